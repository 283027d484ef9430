#include "RtfReader.h"

#include "RptCodePage.h"
#include "rtf/RtfDocumentWriter.h"
#include "rtf/RtfFormats.h"
#include "rtf/RtfGroupState.h"
#include "rtf/RtfKeyword.h"
#include "rtf/RtfLimits.h"
#include "rtf/RtfParagraphBuilder.h"
#include "rtf/RtfPictureDecoder.h"
#include "rtf/RtfTableBuilder.h"
#include "rtf/RtfTokenizer.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace RtfLimits;
using Kw = RtfKeyword;

using Dest = RtfGroupState::Dest;

class Parser
{
public:
    Parser(const QByteArray &data, QTextDocument *doc, qreal unitsPerInch)
        : m_tokens(data), m_k(unitsPerInch / 1440.0), m_formats(m_info, unitsPerInch), m_writer(doc, m_formats, m_info),
          m_text(m_formats)
    {
    }

    RtfDocInfo run();

private:
    // Input
    void read();
    void handleWord(Kw kw, bool hasParam, int param);
    void handleSymbol(char c);
    void openGroup();
    void closeGroup();
    void skipBinary(qint64 n);

    // Content
    RtfGroupState &st() { return m_stack.back(); }
    void addChar(QChar c);
    void addUnicode(int code);
    void addByte(unsigned char b);
    void endFootnote(const RtfGroupState &closing);
    void emitFootnotes();
    void endParagraph();
    void endCell();
    void endRow();
    void finishPicture(const RtfGroupState &s);
    void finishFontEntry();

    RtfTokenizer m_tokens;
    const qreal m_k;
    RtfDocInfo m_info;
    RtfFormats m_formats;
    RtfDocumentWriter m_writer;

    std::vector<RtfGroupState> m_stack;
    int m_overflowDepth = 0;
    int m_skipChars = 0;

    // Font and colour table in the making
    size_t m_fontTableDepth = 0, m_colorTableDepth = 0;
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    QByteArray m_fontName;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    // Picture in the making
    RtfPictureDecoder m_pict;
    int m_picw = 0, m_pich = 0, m_picwGoal = 0, m_pichGoal = 0, m_scaleX = 100, m_scaleY = 100;

    // Paragraph and table row in the making
    RtfParagraphBuilder m_text;
    RtfTableBuilder m_row;

    // Footnotes are shown after the document's text.
    int m_footnoteCount = 0;
    RtfParagraph m_paraBeforeFootnote;
    std::vector<RtfParagraph> m_footnotes;
    int m_picturesKept = 0;
    qint64 m_imageBytes = 0;
};

RtfDocInfo Parser::run()
{
    m_stack.reserve(kMaxStateDepth + 1);
    m_stack.push_back(RtfGroupState());

    read();
    if (m_info.documentEnd < 0)
        m_info.documentEnd = m_tokens.size();

    // Whatever is still open is shown as read so far.
    m_overflowDepth = 0;
    m_skipChars = 0;
    while (m_stack.size() > 2)
        closeGroup();
    m_text.flushRun();
    if (m_row.rowHasText() || (st().para.inTable && !m_text.isEmpty())) {
        endCell();
        endRow();
    }
    m_info.lastParagraphOpen = !m_text.isEmpty();
    m_writer.paragraph(m_text.take(st()));
    emitFootnotes();
    return m_info;
}

// Up to the brace that closes the document group; text outside it is not
// the document's.
void Parser::read()
{
    int depth = 0;
    for (;;) {
        const RtfToken t = m_tokens.next();
        switch (t.kind) {
        case RtfToken::End:
            m_info.damaged = true;
            return;
        case RtfToken::OpenGroup:
            ++depth;
            openGroup();
            break;
        case RtfToken::CloseGroup:
            if (depth <= 1) {
                if (depth == 1 && m_info.documentEnd < 0)
                    m_info.documentEnd = t.offset;
                if (depth == 0)
                    m_info.damaged = true;
                return;
            }
            if (st().dest == Dest::FontTable && m_stack.size() == m_fontTableDepth
                && m_info.fontTableEnd < 0 && m_overflowDepth == 0)
                m_info.fontTableEnd = t.offset;
            if (st().dest == Dest::ColorTable && m_stack.size() == m_colorTableDepth
                && m_info.colorTableEnd < 0 && m_overflowDepth == 0) {
                m_info.colorTableEnd = t.offset;
                m_info.colorTableOpenEntry = m_colorSet;
            }
            --depth;
            closeGroup();
            break;
        case RtfToken::Word: handleWord(t.keyword, t.hasParam, t.param); break;
        case RtfToken::Symbol: handleSymbol(t.symbol); break;
        case RtfToken::HexByte: addByte(t.byte); break;
        case RtfToken::BadHex:
            m_info.damaged = true;
            if (m_skipChars > 0)
                --m_skipChars;
            break;
        case RtfToken::Truncated: m_info.damaged = true; break;
        case RtfToken::Text:
            if (depth > 0)
                for (char c : t.text)
                    addByte(static_cast<unsigned char>(c));
            break;
        }
    }
}

void Parser::skipBinary(qint64 n)
{
    const std::optional<QByteArrayView> bytes = m_tokens.binary(n);
    if (!bytes) {
        // A length past the end is no binary data: what follows is read as RTF.
        m_info.damaged = true;
        return;
    }
    if (st().dest == Dest::Picture)
        m_pict.addBinary(*bytes);
}

void Parser::openGroup()
{
    if (m_skipChars > 0)
        m_skipChars = 0;
    m_text.flushRun();
    if (m_stack.size() >= static_cast<size_t>(kMaxStateDepth)) {
        ++m_overflowDepth;
        return;
    }
    RtfGroupState s = st();
    s.starred = false;
    s.fresh = true;
    m_stack.push_back(std::move(s));
    m_text.markDirty();
}

void Parser::closeGroup()
{
    m_skipChars = 0;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return;
    m_text.flushRun();
    const RtfGroupState closing = st();
    m_stack.pop_back();
    m_text.markDirty();
    if (closing.dest == Dest::Picture && st().dest != Dest::Picture)
        finishPicture(closing);
    if (closing.footnote && !st().footnote)
        endFootnote(closing);
    // An entry whose ';' is missing still counts.
    if (closing.dest == Dest::FontTable && !m_fontName.isEmpty())
        finishFontEntry();
}

// The font name collected so far becomes the entry of the current number;
// the first definition of a number counts.
void Parser::finishFontEntry()
{
    if (m_fontNumber >= 0) {
        RtfFontEntry e;
        e.charset = m_fontCharset;
        int cp = RptCodePage::forCharset(m_fontCharset);
        if (cp == 0) cp = m_info.ansiCodePage;
        for (char b : m_fontName) e.name.append(RptCodePage::toUnicode(cp, static_cast<unsigned char>(b)));
        e.name = e.name.trimmed();
        m_info.fontNumberMax = std::max(m_info.fontNumberMax, m_fontNumber);
        if (!m_info.fonts.contains(m_fontNumber) && m_info.fonts.size() < kMaxFonts)
            m_info.fonts.insert(m_fontNumber, e);
    }
    m_fontName.clear();
}

void Parser::handleSymbol(char c)
{
    RtfGroupState &s = st();
    switch (c) {
    case '\\':
    case '{':
    case '}':
        addChar(QChar(char16_t(static_cast<unsigned char>(c))));
        return;
    case '*':
        s.starred = true;
        return;
    case '~':
        addChar(QChar(0x00A0));
        return;
    case '_':
        addChar(QChar(0x2011));
        return;
    case '-':
        if (m_skipChars > 0) --m_skipChars;
        return;
    case '\r':
    case '\n':
        handleWord(Kw::Par, false, 0);
        return;
    default:
        if (m_skipChars > 0) --m_skipChars;
        return;
    }
}

void Parser::handleWord(Kw kw, bool hasParam, int param)
{
    RtfGroupState &s = st();

    // The first word of a group decides whether it is a destination.
    const bool first = s.fresh;
    s.fresh = false;
    if (first && m_stack.size() > 1) {
        if (kw == Kw::SkipDest || (s.starred && kw != Kw::FontTbl && kw != Kw::ColorTbl
                                   && kw != Kw::Pict && kw != Kw::Transparent && kw != Kw::Footnote)) {
            s.dest = Dest::Skipped;
            return;
        }
    }
    if (s.dest == Dest::Skipped) {
        if (kw == Kw::Bin && hasParam)
            skipBinary(param);
        return;
    }
    if (m_skipChars > 0 && kw != Kw::Bin) {
        --m_skipChars;
        return;
    }

    if (s.dest == Dest::FontTable) {
        switch (kw) {
        case Kw::F:
            if (!m_fontName.isEmpty())
                finishFontEntry();
            m_fontNumber = param;
            m_fontCharset = -1;
            m_fontName.clear();
            break;
        case Kw::Fcharset: m_fontCharset = param; break;
        case Kw::Bin: if (hasParam) skipBinary(param); break;
        default: break;
        }
        return;
    }
    if (s.dest == Dest::ColorTable) {
        switch (kw) {
        case Kw::Red: m_red = std::clamp(param, 0, 255); m_colorSet = true; break;
        case Kw::Green: m_green = std::clamp(param, 0, 255); m_colorSet = true; break;
        case Kw::Blue: m_blue = std::clamp(param, 0, 255); m_colorSet = true; break;
        default: break;
        }
        return;
    }
    if (s.dest == Dest::Picture) {
        switch (kw) {
        case Kw::PngBlip: m_pict.setFormat(RtfPictureDecoder::Format::Png); break;
        case Kw::JpegBlip: m_pict.setFormat(RtfPictureDecoder::Format::Jpeg); break;
        case Kw::OtherBlip: m_pict.setFormat(RtfPictureDecoder::Format::Other); break;
        case Kw::Picw: m_picw = param; break;
        case Kw::Pich: m_pich = param; break;
        case Kw::Picwgoal: m_picwGoal = param; break;
        case Kw::Pichgoal: m_pichGoal = param; break;
        case Kw::Picscalex: m_scaleX = param; break;
        case Kw::Picscaley: m_scaleY = param; break;
        case Kw::Bin: if (hasParam) skipBinary(param); break;
        default: break;
        }
        return;
    }

    if (m_row.controlWord(kw, param))
        return;
    RtfParaState &p = s.para;
    RtfCharState &ch = s.ch;
    const int onOff = hasParam ? param : 1;
    switch (kw) {
    case Kw::None:
        return;
    case Kw::Rtf:
        if (m_info.headerEnd < 0) {
            m_info.isRtf = true;
            m_info.headerEnd = m_tokens.position();
        }
        return;
    case Kw::Ansi: m_info.ansiCodePage = 1252; return;
    case Kw::AnsiCpg: if (param > 0) m_info.ansiCodePage = param; return;
    case Kw::Deff: m_info.defaultFont = param; return;
    case Kw::Deftab:
        if (param > 0) {
            m_formats.setDefaultTab(std::min(param, kMaxTwips));
            m_writer.setDefaultTabWidth(m_formats.defaultTab() * m_k);
        }
        return;
    case Kw::Paperw: if (param > 0) m_formats.setPaperWidth(std::min(param, kMaxTwips)); return;
    case Kw::Margl: m_formats.setLeftMargin(std::clamp(param, 0, kMaxTwips)); return;
    case Kw::Margr: m_formats.setRightMargin(std::clamp(param, 0, kMaxTwips)); return;
    case Kw::Footnote:
        if (s.footnote || s.dest != Dest::Body) {
            s.dest = Dest::Skipped; // a footnote in a footnote has no place to go
            return;
        }
        m_paraBeforeFootnote = m_text.interrupt();
        s.footnote = true;
        ++m_footnoteCount;
        m_text.markDirty();
        return;
    case Kw::Chftn: {
        // In the text the mark of the footnote that follows, in the footnote its own.
        const QString n = QString::number(s.footnote ? m_footnoteCount : m_footnoteCount + 1);
        for (QChar c : n)
            addChar(c);
        return;
    }
    case Kw::Uc: s.uc = std::clamp(param, 0, 10); return;
    case Kw::U: {
        int code = param;
        if (code < 0) code += 65536;
        addUnicode(code);
        m_skipChars = s.uc;
        return;
    }
    case Kw::Bin: if (hasParam) skipBinary(param); return;
    case Kw::FontTbl:
        m_text.flushRun();
        s.dest = Dest::FontTable;
        if (m_fontTableDepth == 0)
            m_fontTableDepth = m_stack.size();
        m_fontNumber = -1;
        m_fontName.clear();
        return;
    case Kw::ColorTbl:
        m_text.flushRun();
        s.dest = Dest::ColorTable;
        if (m_colorTableDepth == 0)
            m_colorTableDepth = m_stack.size();
        m_info.colors.clear();
        m_info.colorEntries = 0;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return;
    case Kw::Pict:
        m_text.flushRun();
        s.dest = Dest::Picture;
        m_pict.reset();
        m_picw = m_pich = m_picwGoal = m_pichGoal = 0;
        m_scaleX = m_scaleY = 100;
        return;
    case Kw::Transparent:
    case Kw::SkipDest:
        return;
    case Kw::F: ch.font = param; break;
    case Kw::Fcharset: return;
    case Kw::Red: case Kw::Green: case Kw::Blue: return;
    case Kw::Plain: ch = RtfCharState(); break;
    case Kw::B: ch.bold = onOff != 0; break;
    case Kw::I: ch.italic = onOff != 0; break;
    case Kw::Ul: ch.underline = onOff != 0; break;
    case Kw::UlNone: ch.underline = false; break;
    case Kw::Strike: ch.strike = onOff != 0; break;
    case Kw::Fs: if (param > 0) ch.fontSize = std::min(param, 3276); break;
    case Kw::Cf: ch.fg = param; break;
    case Kw::Cb: case Kw::Highlight: ch.bg = param; break;
    case Kw::Super: ch.vertical = 1; break;
    case Kw::Sub: ch.vertical = -1; break;
    case Kw::NoSuperSub: ch.vertical = 0; break;
    case Kw::V: ch.hidden = onOff != 0; break;
    case Kw::Caps: ch.caps = onOff != 0; break;
    case Kw::Scaps: ch.smallCaps = onOff != 0; break;
    case Kw::Par: endParagraph(); return;
    case Kw::Sect: endParagraph(); return;
    case Kw::Page:
        endParagraph();
        m_writer.pageBreak();
        return;
    case Kw::Line: addChar(QChar(QChar::LineSeparator)); return;
    case Kw::Tab: addChar(QChar('\t')); return;
    case Kw::Pard: p = RtfParaState(); break;
    case Kw::Ql: p.align = Qt::AlignLeft; break;
    case Kw::Qr: p.align = Qt::AlignRight; break;
    case Kw::Qc: p.align = Qt::AlignHCenter; break;
    case Kw::Qj: p.align = Qt::AlignJustify; break;
    case Kw::Li: p.li = std::clamp(param, -kMaxTwips, kMaxTwips); break;
    case Kw::Ri: p.ri = std::clamp(param, -kMaxTwips, kMaxTwips); break;
    case Kw::Fi: p.fi = std::clamp(param, -kMaxTwips, kMaxTwips); break;
    case Kw::Sb: p.sb = std::clamp(param, 0, kMaxTwips); break;
    case Kw::Sa: p.sa = std::clamp(param, 0, kMaxTwips); break;
    case Kw::Sl: p.sl = std::clamp(param, -kMaxTwips, kMaxTwips); break;
    case Kw::SlMult: p.slMult = param != 0; break;
    case Kw::PageBB: p.pageBreakBefore = onOff != 0; break;
    case Kw::Tqr: p.pendingTab = QTextOption::RightTab; break;
    case Kw::Tqc: p.pendingTab = QTextOption::CenterTab; break;
    case Kw::Tqdec: p.pendingTab = QTextOption::DelimiterTab; break;
    case Kw::Tx:
        if (p.tabs.size() < static_cast<size_t>(kMaxTabs))
            p.tabs.push_back({std::clamp(param, 0, kMaxTwips), p.pendingTab});
        p.pendingTab = QTextOption::LeftTab;
        break;
    case Kw::Intbl: p.inTable = true; break;
    case Kw::Itap:
        p.nestLevel = std::max(0, param);
        p.inTable = p.nestLevel > 0;
        break;
    case Kw::Cell:
        if (s.footnote) endParagraph(); else endCell();
        return;
    case Kw::Row:
        if (!s.footnote) endRow();
        return;
    case Kw::NestCell: addChar(QChar('\t')); return;
    case Kw::NestRow: addChar(QChar(QChar::LineSeparator)); return;
    case Kw::PngBlip: case Kw::JpegBlip: case Kw::OtherBlip: case Kw::Picw: case Kw::Pich:
    case Kw::Picwgoal: case Kw::Pichgoal: case Kw::Picscalex: case Kw::Picscaley:
        return;
    case Kw::Emdash: addChar(QChar(0x2014)); return;
    case Kw::Endash: addChar(QChar(0x2013)); return;
    case Kw::Bullet: addChar(QChar(0x2022)); return;
    case Kw::Lquote: addChar(QChar(0x2018)); return;
    case Kw::Rquote: addChar(QChar(0x2019)); return;
    case Kw::Ldblquote: addChar(QChar(0x201C)); return;
    case Kw::Rdblquote: addChar(QChar(0x201D)); return;
    case Kw::Emspace: addChar(QChar(0x2003)); return;
    case Kw::Enspace: addChar(QChar(0x2002)); return;
    case Kw::Qmspace: addChar(QChar(0x2005)); return;
    case Kw::Zwj: addChar(QChar(0x200D)); return;
    case Kw::Zwnj: addChar(QChar(0x200C)); return;
    case Kw::Ltrmark: case Kw::Rtlmark: return;
    default: return; // the table builder's words
    }
    m_text.markDirty();
}

void Parser::addByte(unsigned char b)
{
    RtfGroupState &s = st();
    switch (s.dest) {
    case Dest::Skipped:
        return;
    case Dest::FontTable:
        if (b == ';') {
            finishFontEntry();
        } else if (m_fontName.size() < 256) {
            m_fontName.append(static_cast<char>(b));
        }
        return;
    case Dest::ColorTable:
        if (b == ';') {
            ++m_info.colorEntries;
            if (m_info.colors.size() < kMaxColors)
                m_info.colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_colorSet = false;
            m_red = m_green = m_blue = 0;
        }
        return;
    case Dest::Picture:
        m_pict.addHex(b);
        return;
    case Dest::Body:
        break;
    }
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (b == '\t') {
        addChar(QChar('\t'));
        return;
    }
    if (b < 0x20)
        return;
    addChar(RptCodePage::toUnicode(m_formats.codePageFor(s.ch), b));
}

void Parser::addUnicode(int code)
{
    if (st().dest != Dest::Body)
        return;
    if (code <= 0 || code > 0xFFFF)
        return;
    const QChar c(static_cast<char16_t>(code));
    if (c.isSurrogate()) {
        m_text.addSurrogate(c);
        return;
    }
    addChar(c);
}

void Parser::addChar(QChar c)
{
    RtfGroupState &s = st();
    if (s.dest == Dest::FontTable) {
        if (c.unicode() < 0x80)
            addByte(static_cast<unsigned char>(c.unicode()));
        return;
    }
    if (s.dest != Dest::Body)
        return;
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (s.ch.hidden)
        return;
    m_text.addChar(c, s.ch);
}

void Parser::endFootnote(const RtfGroupState &closing)
{
    m_text.flushRun();
    if (!m_text.isEmpty())
        m_footnotes.push_back(m_text.take(closing));
    m_text.resume(std::move(m_paraBeforeFootnote));
    m_paraBeforeFootnote = RtfParagraph();
    m_text.markDirty();
}

// The footnotes follow the text under a short rule.
void Parser::emitFootnotes()
{
    if (m_footnotes.empty())
        return;
    RtfParagraph rule;
    rule.fmt.setTopMargin(240 * m_k);
    rule.fmt.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                         QTextLength(QTextLength::PercentageLength, 33));
    m_writer.paragraph(std::move(rule));
    for (RtfParagraph &p : m_footnotes)
        m_writer.paragraph(std::move(p));
    m_footnotes.clear();
}

void Parser::endParagraph()
{
    if (st().dest != Dest::Body)
        return;
    // A paragraph whose text and mark are all hidden is not there at all;
    // the rows of a table around it stay one table.
    if (st().ch.hidden && !st().para.inTable && !st().footnote && m_text.isEmpty())
        return;
    RtfParagraph para = m_text.take(st());
    if (st().footnote) {
        m_footnotes.push_back(std::move(para));
        return;
    }
    if (st().para.inTable) {
        m_row.addParagraph(std::move(para));
        return;
    }
    m_writer.paragraph(std::move(para));
}

void Parser::endCell()
{
    if (st().dest != Dest::Body)
        return;
    m_row.endCell(m_text.take(st()));
}

void Parser::endRow()
{
    if (st().dest != Dest::Body)
        return;
    m_text.flushRun();
    // Text after the last \cell of the row belongs to no cell; keep it.
    if (m_row.cellHasText() || !m_text.isEmpty())
        endCell();
    if (std::optional<RtfRow> row = m_row.endRow())
        m_writer.row(std::move(*row));
}

void Parser::finishPicture(const RtfGroupState &s)
{
    Q_UNUSED(s);
    ++m_info.pictures;
    if (m_picturesKept >= kMaxPictures || m_imageBytes >= kMaxImageBytes) {
        m_pict.clear();
        return;
    }
    QImage img = m_pict.decode(kMaxImageBytes - m_imageBytes);
    m_pict.clear();

    // Size in twips: the goal size wins, then the picture's own size.
    qreal wTw = m_picwGoal, hTw = m_pichGoal;
    if (wTw <= 0 || hTw <= 0) {
        if (!img.isNull()) {
            wTw = img.width() * 15.0;
            hTw = img.height() * 15.0;
        } else if (m_pict.format() == RtfPictureDecoder::Format::Other) {
            wTw = m_picw * 1440.0 / 2540.0; // metafiles give hundredths of a millimetre
            hTw = m_pich * 1440.0 / 2540.0;
        } else {
            wTw = m_picw * 15.0;
            hTw = m_pich * 15.0;
        }
    }
    wTw = wTw * std::clamp(m_scaleX, 1, 1000) / 100.0;
    hTw = hTw * std::clamp(m_scaleY, 1, 1000) / 100.0;
    wTw = std::clamp<qreal>(wTw, 15, kMaxTwips);
    hTw = std::clamp<qreal>(hTw, 15, kMaxTwips);

    RtfImage pi;
    pi.width = wTw * m_k;
    pi.height = hTw * m_k;
    if (img.isNull()) {
        // A picture we cannot show keeps its place as an empty frame.
        const int fw = std::clamp(qRound(pi.width), 1, kFramePixelLimit);
        const int fh = std::clamp(qRound(pi.height), 1, kFramePixelLimit);
        if (qint64(fw) * fh * 4 > kMaxImageBytes - m_imageBytes)
            return;
        img = QImage(fw, fh, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        painter.setPen(QPen(QColor(160, 160, 160), 1));
        painter.drawRect(0, 0, fw - 1, fh - 1);
    }
    m_imageBytes += img.sizeInBytes();
    pi.image = std::move(img);
    const int index = m_writer.addImage(std::move(pi));
    ++m_picturesKept;

    if (st().dest == Dest::Body && !st().ch.hidden)
        m_text.addImage(index);
}

} // namespace

RtfDocInfo RtfReader::read(const QByteArray &rtf, QTextDocument *doc, qreal unitsPerInch)
{
    Parser parser(rtf, doc, unitsPerInch);
    return parser.run();
}

void RtfReader::setFontSize(QTextCharFormat &format, qreal points, qreal unitsPerInch)
{
    format.setFontPointSize(points);
    const qreal exact = points * unitsPerInch / 72.0;
    const qreal made = std::round(exact);
    if (made >= 1 && std::abs(exact - made) > 1e-6) {
        format.setFontLetterSpacingType(QFont::PercentageSpacing);
        format.setFontLetterSpacing(100.0 * exact / made);
    }
}

void RtfReader::readPlain(const QString &text, QTextDocument *doc)
{
    doc->clear();
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(doc);
    cursor.insertText(t);
}
