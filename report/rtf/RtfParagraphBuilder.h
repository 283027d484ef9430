#pragma once

#include "RtfGroupState.h"
#include "RtfParagraph.h"

class RtfFormats;

// The paragraph in the making. Characters in one format gather into a run;
// the format is worked out again only after the state may have changed.
class RtfParagraphBuilder
{
public:
    explicit RtfParagraphBuilder(const RtfFormats &formats) : m_formats(formats) {}

    // The character state may differ from the run's from here on.
    void markDirty() { m_fmtDirty = true; }
    void addChar(QChar c, const RtfCharState &ch);
    // Surrogate halves come as two \u words; they go in as they are.
    void addSurrogate(QChar c) { m_runText.append(c); }
    void addImage(int image);
    void flushRun();
    bool isEmpty() const { return m_runText.isEmpty() && m_para.runs.empty(); }
    // The paragraph so far, finished with the group's formatting; the next
    // one starts empty.
    RtfParagraph take(const RtfGroupState &s);
    // A footnote interrupts the paragraph and hands it back afterwards.
    RtfParagraph interrupt();
    void resume(RtfParagraph p) { m_para = std::move(p); }

private:
    const RtfFormats &m_formats;
    RtfParagraph m_para;
    QString m_runText;
    QTextCharFormat m_runFmt;
    bool m_fmtDirty = true;
};
