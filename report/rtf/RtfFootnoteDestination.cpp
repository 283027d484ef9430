/*
 * Reads footnote text by the document's rules, but each paragraph goes to m_notes instead of the
 * output. open() sets aside the paragraph being built, and close() keeps the footnote's last
 * paragraph, if any, and restores the set-aside one, so the body's text goes on where it stopped.
 * writeNotes() writes all the notes after a rule.
 */
#include "RtfFootnoteDestination.h"

#include "RtfFormats.h"
#include "RtfOutput.h"
#include "RtfParagraphBuilder.h"
#include "RtfParser.h"

void RtfFootnoteDestination::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    switch (kw) {
    case RtfKeyword::Footnote:
        // A footnote in a footnote has no place to go.
        m_parser.enter(RtfGroupState::Dest::Skipped);
        return;
    case RtfKeyword::Chftn: addNumber(m_count); return; // its own mark
    // A table in a footnote is read as paragraphs.
    case RtfKeyword::Cell: endParagraph(); return;
    case RtfKeyword::Row: return;
    default: RtfDocumentDestination::controlWord(kw, hasParam, param);
    }
}

void RtfFootnoteDestination::open()
{
    m_interrupted = m_text.interrupt();
    state().footnote = true;
    ++m_count;
    m_text.markDirty();
}

void RtfFootnoteDestination::close(const RtfGroupState &closing)
{
    m_text.flushRun();
    if (!m_text.isEmpty())
        m_notes.push_back(m_text.take(closing));
    m_text.resume(std::move(m_interrupted));
    m_interrupted = RtfParagraph();
    m_text.markDirty();
}

void RtfFootnoteDestination::endParagraph()
{
    m_notes.push_back(m_text.take(state()));
}

void RtfFootnoteDestination::writeNotes()
{
    if (m_notes.empty())
        return;
    RtfParagraph rule;
    // The rule paragraph sits 240 twips below the text and draws a line one third of the width.
    rule.fmt.setTopMargin(240 * m_formats.unitsPerTwip());
    rule.fmt.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                         QTextLength(QTextLength::PercentageLength, 33));
    m_output.paragraph(std::move(rule));
    for (RtfParagraph &p : m_notes)
        m_output.paragraph(std::move(p));
    m_notes.clear();
}
