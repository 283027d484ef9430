#include "RtfReader.h"

#include "RptCodePage.h"
#include "platform/NumberText.h"
#include "rtf/RtfDocumentWriter.h"
#include "rtf/RtfFormats.h"
#include "rtf/RtfGroupState.h"
#include "rtf/RtfKeyword.h"
#include "rtf/RtfLimits.h"
#include "rtf/RtfTokenizer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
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
        : m_tokens(data), m_k(unitsPerInch / 1440.0), m_formats(m_info, unitsPerInch), m_writer(doc, m_formats, m_info)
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
    void flushRun();
    RtfParagraph takePara(const RtfGroupState &s);
    void endFootnote(const RtfGroupState &closing);
    void emitFootnotes();
    void endParagraph();
    void endCell();
    void endRow();
    QImage decodePicture();
    void finishPicture(const RtfGroupState &s);
    void finishFontEntry();
    RtfBorder *borderTarget();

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
    QByteArray m_pict;
    int m_pictNibble = -1;
    int m_pictKind = 0; // 0 unknown, 1 png, 2 jpeg, 3 other
    int m_picw = 0, m_pich = 0, m_picwGoal = 0, m_pichGoal = 0, m_scaleX = 100, m_scaleY = 100;
    bool m_pictOverflow = false;

    // Paragraph, cell, row and table in the making
    RtfParagraph m_para;
    QString m_runText;
    QTextCharFormat m_runFmt;
    bool m_fmtDirty = true;
    RtfCell m_cell;
    std::vector<RtfCell> m_rowCells;
    RtfRowDef m_rowDef;
    RtfCellDef m_cellDef;
    int m_borderTarget = -1; // 0..3 cell, 10..15 row, -1 none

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
    flushRun();
    if (!m_rowCells.empty() || !m_cell.paras.empty()
        || (st().para.inTable && !m_para.runs.empty())) {
        endCell();
        endRow();
    }
    m_info.lastParagraphOpen = !m_para.runs.empty();
    m_writer.paragraph(takePara(st()));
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
    if (st().dest == Dest::Picture && !m_pictOverflow) {
        if (m_pict.size() + bytes->size() > kMaxPictureBytes)
            m_pictOverflow = true;
        else
            m_pict.append(*bytes);
    }
}

void Parser::openGroup()
{
    if (m_skipChars > 0)
        m_skipChars = 0;
    flushRun();
    if (m_stack.size() >= static_cast<size_t>(kMaxStateDepth)) {
        ++m_overflowDepth;
        return;
    }
    RtfGroupState s = st();
    s.starred = false;
    s.fresh = true;
    m_stack.push_back(std::move(s));
    m_fmtDirty = true;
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
    flushRun();
    const RtfGroupState closing = st();
    m_stack.pop_back();
    m_fmtDirty = true;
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

RtfBorder *Parser::borderTarget()
{
    if (m_borderTarget >= 0 && m_borderTarget < 4)
        return &m_cellDef.borders[m_borderTarget];
    if (m_borderTarget >= 10 && m_borderTarget < 16)
        return &m_rowDef.borders[m_borderTarget - 10];
    return nullptr;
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
        case Kw::PngBlip: m_pictKind = 1; break;
        case Kw::JpegBlip: m_pictKind = 2; break;
        case Kw::OtherBlip: m_pictKind = 3; break;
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
        flushRun();
        m_paraBeforeFootnote = std::move(m_para);
        m_para = RtfParagraph();
        s.footnote = true;
        ++m_footnoteCount;
        m_fmtDirty = true;
        return;
    case Kw::Chftn: {
        // In the text the mark of the footnote that follows, in the footnote its own.
        const QString n = QString::number(s.footnote ? m_footnoteCount : m_footnoteCount + 1);
        for (QChar c : n)
            addChar(c);
        return;
    }
    case Kw::Clpadl: m_cellDef.pad[0] = std::clamp(param, 0, 1440); return;
    case Kw::Clpadr: m_cellDef.pad[1] = std::clamp(param, 0, 1440); return;
    case Kw::Clpadt: m_cellDef.pad[2] = std::clamp(param, 0, 1440); return;
    case Kw::Clpadb: m_cellDef.pad[3] = std::clamp(param, 0, 1440); return;
    case Kw::Trpaddl: m_rowDef.pad[0] = std::clamp(param, 0, 1440); return;
    case Kw::Trpaddr: m_rowDef.pad[1] = std::clamp(param, 0, 1440); return;
    case Kw::Trpaddt: m_rowDef.pad[2] = std::clamp(param, 0, 1440); return;
    case Kw::Trpaddb: m_rowDef.pad[3] = std::clamp(param, 0, 1440); return;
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
        flushRun();
        s.dest = Dest::FontTable;
        if (m_fontTableDepth == 0)
            m_fontTableDepth = m_stack.size();
        m_fontNumber = -1;
        m_fontName.clear();
        return;
    case Kw::ColorTbl:
        flushRun();
        s.dest = Dest::ColorTable;
        if (m_colorTableDepth == 0)
            m_colorTableDepth = m_stack.size();
        m_info.colors.clear();
        m_info.colorEntries = 0;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return;
    case Kw::Pict:
        flushRun();
        s.dest = Dest::Picture;
        m_pict.clear();
        m_pictNibble = -1;
        m_pictKind = 0;
        m_picw = m_pich = m_picwGoal = m_pichGoal = 0;
        m_scaleX = m_scaleY = 100;
        m_pictOverflow = false;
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
    case Kw::Trowd:
        m_rowDef = RtfRowDef();
        m_cellDef = RtfCellDef();
        m_borderTarget = -1;
        return;
    case Kw::Trgaph: m_rowDef.gap = std::clamp(param, 0, 1440); return;
    case Kw::Trleft: m_rowDef.left = std::clamp(param, -kMaxTwips, kMaxTwips); return;
    case Kw::Trqc: m_rowDef.align = Qt::AlignHCenter; return;
    case Kw::Trqr: m_rowDef.align = Qt::AlignRight; return;
    case Kw::Cellx:
        if (m_rowDef.cells.size() < static_cast<size_t>(kMaxCellsPerRow)) {
            m_cellDef.right = std::clamp(param, -kMaxTwips, 4 * kMaxTwips);
            m_rowDef.cells.push_back(m_cellDef);
        }
        m_cellDef = RtfCellDef();
        m_borderTarget = -1;
        return;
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
    case Kw::Clmgf: m_cellDef.hMergeFirst = true; return;
    case Kw::Clmrg: m_cellDef.hMerge = true; return;
    case Kw::Clvmgf: m_cellDef.vMergeFirst = true; return;
    case Kw::Clvmrg: m_cellDef.vMerge = true; return;
    case Kw::Clcbpat: m_cellDef.shading = param; return;
    case Kw::Clvertalt: m_cellDef.valign = 0; return;
    case Kw::Clvertalc: m_cellDef.valign = 1; return;
    case Kw::Clvertalb: m_cellDef.valign = 2; return;
    case Kw::Clbrdrt: m_borderTarget = 0; return;
    case Kw::Clbrdrl: m_borderTarget = 1; return;
    case Kw::Clbrdrb: m_borderTarget = 2; return;
    case Kw::Clbrdrr: m_borderTarget = 3; return;
    case Kw::Trbrdrt: m_borderTarget = 10; return;
    case Kw::Trbrdrl: m_borderTarget = 11; return;
    case Kw::Trbrdrb: m_borderTarget = 12; return;
    case Kw::Trbrdrr: m_borderTarget = 13; return;
    case Kw::Trbrdrh: m_borderTarget = 14; return;
    case Kw::Trbrdrv: m_borderTarget = 15; return;
    case Kw::BrdrNone:
        if (RtfBorder *b = borderTarget()) { b->set = true; b->visible = false; }
        return;
    case Kw::BrdrStyle:
        if (RtfBorder *b = borderTarget()) { b->set = true; b->visible = true; }
        return;
    case Kw::Brdrw:
        if (RtfBorder *b = borderTarget()) b->width = std::clamp(param, 1, 1440);
        return;
    case Kw::Brdrcf:
        if (RtfBorder *b = borderTarget()) b->color = param;
        return;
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
    }
    m_fmtDirty = true;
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
    case Dest::Picture: {
        const int v = NumberText::hexDigit(b);
        if (v < 0 || m_pictOverflow)
            return;
        if (m_pictNibble < 0) {
            m_pictNibble = v;
        } else {
            if (m_pict.size() >= kMaxPictureBytes)
                m_pictOverflow = true;
            else
                m_pict.append(static_cast<char>(m_pictNibble * 16 + v));
            m_pictNibble = -1;
        }
        return;
    }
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
        // Surrogate halves come as two \u words; keep them as they are.
        m_runText.append(c);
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
    if (m_fmtDirty) {
        const QTextCharFormat f = m_formats.charFormat(s.ch);
        if (f != m_runFmt) {
            flushRun();
            m_runFmt = f;
        }
        m_fmtDirty = false;
    }
    m_runText.append(c);
}

void Parser::flushRun()
{
    if (m_runText.isEmpty())
        return;
    RtfRun r;
    r.text = std::move(m_runText);
    r.fmt = m_runFmt;
    m_para.runs.push_back(std::move(r));
    m_runText.clear();
}

// The paragraph in the making, finished with the current formatting.
RtfParagraph Parser::takePara(const RtfGroupState &s)
{
    flushRun();
    RtfParagraph para = std::move(m_para);
    m_para = RtfParagraph();
    para.fmt = m_formats.blockFormat(s.para);
    para.mark = m_formats.charFormat(s.ch);
    const bool tab = std::any_of(para.runs.begin(), para.runs.end(),
                                 [](const RtfRun &r) { return r.text.contains(QLatin1Char('\t')); });
    if (tab)
        m_formats.setTabs(para.fmt, s.para);
    return para;
}

void Parser::endFootnote(const RtfGroupState &closing)
{
    flushRun();
    if (!m_para.runs.empty())
        m_footnotes.push_back(takePara(closing));
    m_para = std::move(m_paraBeforeFootnote);
    m_paraBeforeFootnote = RtfParagraph();
    m_fmtDirty = true;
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
    if (st().ch.hidden && !st().para.inTable && !st().footnote && m_runText.isEmpty() && m_para.runs.empty()) {
        m_para = RtfParagraph();
        return;
    }
    RtfParagraph para = takePara(st());
    if (st().footnote) {
        m_footnotes.push_back(std::move(para));
        return;
    }
    if (st().para.inTable) {
        m_cell.paras.push_back(std::move(para));
        return;
    }
    m_writer.paragraph(std::move(para));
}

void Parser::endCell()
{
    if (st().dest != Dest::Body)
        return;
    m_cell.paras.push_back(takePara(st()));
    if (m_rowCells.size() < static_cast<size_t>(kMaxCellsPerRow))
        m_rowCells.push_back(std::move(m_cell));
    m_cell = RtfCell();
}

void Parser::endRow()
{
    if (st().dest != Dest::Body)
        return;
    flushRun();
    if (!m_cell.paras.empty() || !m_para.runs.empty()) {
        // Text after the last \cell of the row belongs to no cell; keep it.
        endCell();
    }
    RtfRow row;
    row.def = m_rowDef;
    row.cells = std::move(m_rowCells);
    m_rowCells.clear();
    if (row.cells.empty())
        return;
    m_writer.row(std::move(row));
}

// The picture data as an image when it fits what is left of the budget;
// its size is read before any pixel is decoded.
QImage Parser::decodePicture()
{
    if ((m_pictKind != 1 && m_pictKind != 2) || m_pict.isEmpty() || m_pictOverflow)
        return QImage();
    QBuffer buffer(&m_pict);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_pictKind == 1 ? "PNG" : "JPEG");
    const QSize size = reader.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > kMaxImageBytes - m_imageBytes)
        return QImage();
    reader.setAllocationLimit(int((kMaxImageBytes - m_imageBytes) / (1024 * 1024)) + 1);
    return reader.read();
}

void Parser::finishPicture(const RtfGroupState &s)
{
    Q_UNUSED(s);
    ++m_info.pictures;
    if (m_picturesKept >= kMaxPictures || m_imageBytes >= kMaxImageBytes) {
        m_pict.clear();
        return;
    }
    QImage img = decodePicture();
    m_pict.clear();
    m_pict.squeeze();

    // Size in twips: the goal size wins, then the picture's own size.
    qreal wTw = m_picwGoal, hTw = m_pichGoal;
    if (wTw <= 0 || hTw <= 0) {
        if (!img.isNull()) {
            wTw = img.width() * 15.0;
            hTw = img.height() * 15.0;
        } else if (m_pictKind == 3) {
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

    if (st().dest == Dest::Body && !st().ch.hidden) {
        flushRun();
        RtfRun r;
        r.image = index;
        m_para.runs.push_back(std::move(r));
    }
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
