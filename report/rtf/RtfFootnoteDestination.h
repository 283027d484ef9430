#pragma once

#include "RtfDocumentDestination.h"
#include "RtfParagraph.h"

#include <vector>

// \footnote: text read as the document's is, whose paragraphs are kept
// apart and shown after the document's text under a short rule. The
// footnote interrupts the paragraph it stands in, which then goes on.
class RtfFootnoteDestination : public RtfDocumentDestination
{
public:
    using RtfDocumentDestination::RtfDocumentDestination;

    void controlWord(RtfKeyword kw, bool hasParam, int param) override;

    // Footnotes begun so far.
    int count() const { return m_count; }
    // The current group is a footnote from here on.
    void open();
    // The footnote's group has closed.
    void close(const RtfGroupState &closing);
    void writeNotes();

protected:
    void endParagraph() override;

private:
    int m_count = 0;
    RtfParagraph m_interrupted;
    std::vector<RtfParagraph> m_notes;
};
