/*
 * Turns the body's tokens into formatted text. Each control word is tried in turn as a character
 * word, a paragraph word, a style, a break or special character, a table word, a word that opens
 * another destination, and last as a document setting. Formatting lives in the parser's current
 * group state, so it ends with the group. Characters go through the shared paragraph builder.
 * Paragraph, cell and row ends move what it built into the table builder or to the output, and
 * finish() closes what is still open at the end of input.
 */
#include "RtfDocumentDestination.h"

#include "RptCodePage.h"
#include "RtfFootnoteDestination.h"
#include "RtfFormats.h"
#include "RtfLimits.h"
#include "RtfOutput.h"
#include "RtfParagraphBuilder.h"
#include "RtfParser.h"
#include "RtfReader.h"
#include "RtfTableBuilder.h"

#include <algorithm>

using namespace RtfLimits;
using K = RtfKeyword;
using Dest = RtfGroupState::Dest;

RtfGroupState &RtfDocumentDestination::state()
{
    return m_parser.state();
}

// Formatting words make the next character's format be worked out again;
// other words leave it as it is.
void RtfDocumentDestination::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    // A word with no parameter means on, so \b gives 1 and \b0 gives 0. Only switching words read
    // onOff; the others read param.
    const int onOff = hasParam ? param : 1;
    // These words change the group's format, so the builder has to work out the run's format again
    // before the next character.
    if (characterWord(kw, onOff, param) || paragraphWord(kw, onOff, param)) {
        m_text.markDirty();
        return;
    }
    // \sN lays the style's words over the current state; it does not reset the state first.
    if (kw == K::S) {
        applyStyle(param, 0);
        m_text.markDirty();
        return;
    }
    // The checks stop at the first one that takes the word, so a word the table builder claims
    // never reaches destinationWord or documentWord.
    if (textWord(kw, param) || m_table.controlWord(kw, param) || destinationWord(kw))
        return;
    documentWord(kw, hasParam, param);
}

// A paragraph style sets what its entry in the style sheet sets, on top of
// the style it is based on; the words after \sN change it further.
void RtfDocumentDestination::applyStyle(int number, int depth)
{
    const RtfStyle *style = m_parser.styles().style(number);
    // An unknown number stops here. So does a chain of basedOn links deeper than kMaxStyleDepth,
    // which also ends loops such as style 1 based on 2 based on 1.
    if (!style || depth > kMaxStyleDepth)
        return;
    // The base is applied first, so the style's own words override it. A style based on itself is
    // not applied twice.
    if (style->basedOn >= 0 && style->basedOn != number)
        applyStyle(style->basedOn, depth + 1);
    for (const RtfStyle::Word &w : style->words) {
        const int onOff = w.hasParam ? w.param : 1;
        // Only character and paragraph words of a style take effect; any other stored word is
        // passed over.
        if (!characterWord(w.kw, onOff, w.param))
            paragraphWord(w.kw, onOff, w.param);
    }
}

bool RtfDocumentDestination::characterWord(RtfKeyword kw, int onOff, int param)
{
    RtfCharState &ch = state().ch;
    switch (kw) {
    case K::F: ch.font = param; return true;
    // Inside a list label, \plain returns to the format the label began with, not to the default.
    case K::Plain: ch = state().listLabel ? state().labelBase : RtfCharState(); return true;
    case K::B: ch.bold = onOff != 0; return true;
    case K::I: ch.italic = onOff != 0; return true;
    case K::Ul: ch.underline = onOff != 0; return true;
    case K::UlNone: ch.underline = false; return true;
    case K::Strike: ch.strike = onOff != 0; return true;
    // A size of zero or less is ignored, and a large one is capped: \fs0 keeps the current size,
    // and \fs99999 gives 3276.
    case K::Fs: if (param > 0) ch.fontSize = std::min(param, 3276); return true;
    case K::Cf: ch.fg = param; return true;
    case K::Cb: case K::Highlight: ch.bg = param; return true;
    case K::Super: ch.vertical = 1; return true;
    case K::Sub: ch.vertical = -1; return true;
    case K::NoSuperSub: ch.vertical = 0; return true;
    case K::V: ch.hidden = onOff != 0; return true;
    case K::Caps: ch.caps = onOff != 0; return true;
    case K::Scaps: ch.smallCaps = onOff != 0; return true;
    default: return false;
    }
}

bool RtfDocumentDestination::paragraphWord(RtfKeyword kw, int onOff, int param)
{
    RtfParaState &p = state().para;
    switch (kw) {
    case K::Pard: p = RtfParaState(); return true;
    case K::Ql: p.align = Qt::AlignLeft; return true;
    case K::Qr: p.align = Qt::AlignRight; return true;
    case K::Qc: p.align = Qt::AlignHCenter; return true;
    case K::Qj: p.align = Qt::AlignJustify; return true;
    case K::Li: p.li = std::clamp(param, -kMaxTwips, kMaxTwips); return true;
    case K::Ri: p.ri = std::clamp(param, -kMaxTwips, kMaxTwips); return true;
    case K::Fi: p.fi = std::clamp(param, -kMaxTwips, kMaxTwips); return true;
    case K::Sb: p.sb = std::clamp(param, 0, kMaxTwips); return true;
    case K::Sa: p.sa = std::clamp(param, 0, kMaxTwips); return true;
    case K::Sl: p.sl = std::clamp(param, -kMaxTwips, kMaxTwips); return true;
    case K::SlMult: p.slMult = param != 0; return true;
    case K::PageBB: p.pageBreakBefore = onOff != 0; return true;
    // The tab kind waits for the next \tx and is reset after it, so \tqr\tx2000\tx4000 gives a
    // right tab and then a left tab.
    case K::Tqr: p.pendingTab = QTextOption::RightTab; return true;
    case K::Tqc: p.pendingTab = QTextOption::CenterTab; return true;
    case K::Tqdec: p.pendingTab = QTextOption::DelimiterTab; return true;
    case K::Tx:
        // Tab stops past kMaxTabs are dropped, but the pending kind is still reset.
        if (p.tabs.size() < static_cast<size_t>(kMaxTabs))
            p.tabs.push_back({std::clamp(param, 0, kMaxTwips), p.pendingTab});
        p.pendingTab = QTextOption::LeftTab;
        return true;
    case K::Intbl: p.inTable = true; return true;
    case K::Itap:
        // \itap0 takes the paragraph out of any table, and a negative level counts as 0.
        p.nestLevel = std::max(0, param);
        p.inTable = p.nestLevel > 0;
        return true;
    default: return false;
    }
}

// Breaks and the characters that words stand for. A nested table's cells
// and rows are shown as tabs and lines of the outer cell.
bool RtfDocumentDestination::textWord(RtfKeyword kw, int param)
{
    switch (kw) {
    case K::Par: case K::Sect: endParagraph(); return true;
    case K::Page:
        endParagraph();
        m_output.pageBreak();
        return true;
    case K::Cell: endCell(); return true;
    case K::Row: endRow(); return true;
    case K::Line: case K::NestRow: character(QChar(QChar::LineSeparator)); return true;
    case K::Tab: case K::NestCell: character(QChar('\t')); return true;
    case K::Emdash: character(QChar(0x2014)); return true;
    case K::Endash: character(QChar(0x2013)); return true;
    case K::Bullet: character(QChar(0x2022)); return true;
    case K::Lquote: character(QChar(0x2018)); return true;
    case K::Rquote: character(QChar(0x2019)); return true;
    case K::Ldblquote: character(QChar(0x201C)); return true;
    case K::Rdblquote: character(QChar(0x201D)); return true;
    case K::Emspace: character(QChar(0x2003)); return true;
    case K::Enspace: character(QChar(0x2002)); return true;
    case K::Qmspace: character(QChar(0x2005)); return true;
    case K::Zwj: character(QChar(0x200D)); return true;
    case K::Zwnj: character(QChar(0x200C)); return true;
    case K::U:
        unicode(param < 0 ? param + 65536 : param);
        // The next uc characters of text are the fallback for readers without Unicode;
        // takeFallback() in text() and character() drops them.
        m_parser.setFallback(state().uc);
        return true;
    default: return false;
    }
}

bool RtfDocumentDestination::destinationWord(RtfKeyword kw)
{
    switch (kw) {
    // Text read so far is flushed as a run before another destination takes the group, so it keeps
    // the format it was read in.
    case K::FontTbl: m_text.flushRun(); m_parser.enter(Dest::FontTable); return true;
    case K::ColorTbl: m_text.flushRun(); m_parser.enter(Dest::ColorTable); return true;
    case K::ListText:
        state().listLabel = true;
        // The label's starting format is kept so that \plain inside the label returns to it.
        state().labelBase = state().ch;
        return true;
    case K::StyleSheet: m_text.flushRun(); m_parser.enter(Dest::StyleSheet); return true;
    case K::Pict: m_text.flushRun(); m_parser.enter(Dest::Picture); return true;
    case K::Footnote: m_parser.footnotes().open(); return true;
    // The mark of the footnote that follows.
    case K::Chftn: addNumber(m_parser.footnotes().count() + 1); return true;
    default: return false;
    }
}

// Settings of the whole document. Words of the other destinations and
// unknown words are passed over.
void RtfDocumentDestination::documentWord(RtfKeyword kw, bool hasParam, int param)
{
    switch (kw) {
    case K::Rtf:
        // Only the first \rtf counts; headerEnd records the parser's position at it.
        if (m_info.headerEnd < 0) {
            m_info.isRtf = true;
            m_info.headerEnd = m_parser.position();
        }
        return;
    // \ansi means code page 1252; a later \ansicpgN with N > 0 replaces it.
    case K::Ansi: m_info.ansiCodePage = 1252; return;
    case K::AnsiCpg: if (param > 0) m_info.ansiCodePage = param; return;
    case K::Deff: m_info.defaultFont = param; return;
    case K::Deftab:
        if (param > 0) {
            m_formats.setDefaultTab(std::min(param, kMaxTwips));
            // The output gets the default tab in its own units, which is twips times unitsPerTwip.
            m_output.setDefaultTabWidth(m_formats.defaultTab() * m_formats.unitsPerTwip());
        }
        return;
    case K::Paperw: if (param > 0) m_formats.setPaperWidth(std::min(param, kMaxTwips)); return;
    case K::Margl: m_formats.setLeftMargin(std::clamp(param, 0, kMaxTwips)); return;
    case K::Margr: m_formats.setRightMargin(std::clamp(param, 0, kMaxTwips)); return;
    case K::Uc: state().uc = std::clamp(param, 0, 10); return;
    // \bin with no parameter is ignored; with one, the parser reads that many bytes as binary.
    case K::Bin: if (hasParam) m_parser.binary(param); return;
    default: return;
    }
}

void RtfDocumentDestination::text(unsigned char byte)
{
    if (m_parser.takeFallback())
        return;
    if (byte == '\t') {
        character(QChar('\t'));
        return;
    }
    // Other control bytes, such as the source's line ends, carry no text.
    if (byte < 0x20)
        return;
    // The byte is decoded with the code page of the current font, so the same byte can give
    // different characters in different fonts.
    character(RptCodePage::toUnicode(m_formats.codePageFor(state().ch), byte));
}

void RtfDocumentDestination::character(QChar c)
{
    if (m_parser.takeFallback())
        return;
    if (state().ch.hidden)
        return;
    RtfGroupState &s = state();
    // Spaces at the start of a list label are skipped until the label's first other character.
    if (s.listLabel && !s.labelText) {
        if (c == QLatin1Char(' '))
            return;
        s.labelText = true;
    }
    m_text.addChar(c, s.ch);
}

void RtfDocumentDestination::unicode(int code)
{
    // Zero and anything past 0xFFFF are dropped.
    if (code <= 0 || code > 0xFFFF)
        return;
    const QChar c(static_cast<char16_t>(code));
    // A surrogate half goes to addSurrogate rather than character(), so the hidden and label
    // checks do not see it.
    if (c.isSurrogate())
        m_text.addSurrogate(c);
    else
        character(c);
}

void RtfDocumentDestination::addNumber(int n)
{
    // Each digit goes through character(), so a footnote mark is hidden or shown like other text.
    for (QChar c : QString::number(n))
        character(c);
}

void RtfDocumentDestination::picture(int image)
{
    if (!state().ch.hidden)
        m_text.addImage(image);
}

void RtfDocumentDestination::endParagraph()
{
    const RtfGroupState &s = state();
    // A paragraph whose text and mark are all hidden is not there at all;
    // the rows of a table around it stay one table.
    if (s.ch.hidden && !s.para.inTable && m_text.isEmpty())
        return;
    RtfParagraph para = m_text.take(s);
    // Paragraphs in a table are held by the table builder until their cell ends; the others go to
    // the output at once.
    if (s.para.inTable)
        m_table.addParagraph(std::move(para));
    else
        m_output.paragraph(std::move(para));
}

void RtfDocumentDestination::endCell()
{
    m_table.endCell(m_text.take(state()));
}

void RtfDocumentDestination::endRow()
{
    // The pending run is flushed first so isEmpty() sees text typed just before \row.
    m_text.flushRun();
    // Text after the last \cell of the row belongs to no cell; keep it.
    if (m_table.cellHasText() || !m_text.isEmpty())
        endCell();
    if (std::optional<RtfRow> row = m_table.endRow())
        m_output.row(std::move(*row));
}

void RtfDocumentDestination::finish()
{
    m_text.flushRun();
    const RtfGroupState &s = state();
    // A table row left open in the body at the end of input is closed as if \cell\row followed.
    if (s.dest == Dest::Body && (m_table.rowHasText() || (s.para.inTable && !m_text.isEmpty()))) {
        endCell();
        endRow();
    }
    m_info.lastParagraphOpen = !m_text.isEmpty();
    // The last paragraph is written even when it is empty.
    m_output.paragraph(m_text.take(s));
}
