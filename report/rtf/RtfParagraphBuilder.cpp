#include "RtfParagraphBuilder.h"

#include "RtfFormats.h"

#include <algorithm>

void RtfParagraphBuilder::addChar(QChar c, const RtfCharState &ch)
{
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
    m_runText.clear();
}

RtfParagraph RtfParagraphBuilder::take(const RtfGroupState &s)
{
    RtfParagraph para = interrupt();
    para.fmt = m_formats.blockFormat(s.para);
    para.mark = m_formats.charFormat(s.ch);
    const bool tab = std::any_of(para.runs.begin(), para.runs.end(),
                                 [](const RtfRun &r) { return r.text.contains(QLatin1Char('\t')); });
    if (tab)
        m_formats.setTabs(para.fmt, s.para);
    return para;
}

RtfParagraph RtfParagraphBuilder::interrupt()
{
    flushRun();
    RtfParagraph para = std::move(m_para);
    m_para = RtfParagraph();
    return para;
}
