/*
 * Gathers characters into runs that share one character format, and runs into a paragraph. take
 * finishes the paragraph with the group's block format and tab stops, then starts a new one.
 * interrupt and resume let a footnote borrow the builder and hand the paragraph back.
 */
#include "RtfParagraphBuilder.h"

#include "RtfFormats.h"

#include <algorithm>

void RtfParagraphBuilder::addChar(QChar c, const RtfCharState &ch)
{
    // The format is computed only after markDirty; an equal format continues the current run
    // instead of starting a new one.
    if (m_fmtDirty) {
        const QTextCharFormat f = m_formats.charFormat(ch);
        if (f != m_runFmt) {
            flushRun();
            m_runFmt = f;
        }
        m_fmtDirty = false;
    }
    m_runText.append(c);
}

void RtfParagraphBuilder::addImage(int image)
{
    // Flushing first keeps the picture after the text that came before it.
    flushRun();
    RtfRun r;
    r.image = image;
    m_para.runs.push_back(std::move(r));
}

void RtfParagraphBuilder::flushRun()
{
    if (m_runText.isEmpty())
        return;
    RtfRun r;
    r.text = std::move(m_runText);
    r.fmt = m_runFmt;
    m_para.runs.push_back(std::move(r));
    // After the move, m_runText is in a valid but unspecified state; clear makes it empty for the
    // next run.
    m_runText.clear();
}

RtfParagraph RtfParagraphBuilder::take(const RtfGroupState &s)
{
    RtfParagraph para = interrupt();
    para.fmt = m_formats.blockFormat(s.para);
    para.mark = m_formats.charFormat(s.ch);
    const bool tab = std::any_of(para.runs.begin(), para.runs.end(),
                                 [](const RtfRun &r) { return r.text.contains(QLatin1Char('\t')); });
    // Tab stops are set only for paragraphs whose text holds a tab.
    if (!tab)
        return para;
    m_formats.setTabs(para.fmt, s.para);
    QString text;
    for (const RtfRun &r : para.runs)
        text += r.text;
    // Lines that start elsewhere than the first, or that align their own
    // numbers on decimal stops, become paragraphs of their own.
    const bool decimal = std::any_of(s.para.tabs.begin(), s.para.tabs.end(),
                                     [](const RtfTabStop &t) { return t.type == QTextOption::DelimiterTab; });
    // With a first-line indent or decimal stops and at least one line break, later lines get their
    // own format, with no indent and stops measured for lines after the first.
    if ((s.para.fi != 0 || decimal) && text.contains(QChar(QChar::LineSeparator))) {
        QTextBlockFormat next = para.fmt;
        next.setTextIndent(0);
        m_formats.setTabs(next, s.para, false);
        para.nextLines = next;
    } else {
        // Otherwise the decimal stops are settled once, against the whole paragraph's text.
        RtfFormats::setDecimalTabs(para.fmt, text);
    }
    return para;
}

RtfParagraph RtfParagraphBuilder::interrupt()
{
    flushRun();
    RtfParagraph para = std::move(m_para);
    m_para = RtfParagraph();
    return para;
}
