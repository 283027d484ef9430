#pragma once

#include "RtfDestination.h"

#include <map>
#include <vector>

// A paragraph style of the style sheet: the formatting words of its entry
// and the style it is based on.
struct RtfStyle {
    struct Word {
        RtfKeyword kw;
        bool hasParam;
        int param;
    };
    int basedOn = -1;
    std::vector<Word> words;
};

// \stylesheet: each entry is a group {\sN \sbasedonM words name;}; an entry
// without \sN is style 0. Character, section and table styles are \*
// groups and never get here.
class RtfStyleSheetDestination : public RtfDestination
{
public:
    void begin() override;
    void controlWord(RtfKeyword kw, bool hasParam, int param) override;
    void text(unsigned char byte) override;
    void groupEnd(const RtfGroupState &closing, const RtfGroupState &parent) override;

    // Null when the sheet has no such style.
    const RtfStyle *style(int number) const;

private:
    void finishEntry();

    std::map<int, RtfStyle> m_styles;
    RtfStyle m_entry;
    int m_number = 0;
    bool m_open = false; // the entry has a word
};
