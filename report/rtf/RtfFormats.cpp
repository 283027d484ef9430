/*
 * Turns the character and paragraph state that groups carry into Qt character and block formats,
 * using the document info's font and colour tables. Twip lengths become document units through
 * m_k, which is units per inch divided by 1440. charFormat and blockFormat build a fresh format on
 * each call. setTabs is applied to a block format afterwards, and setDecimalTabs then settles its
 * decimal stops against the paragraph's text. Lookups that find nothing fall back to an invalid
 * colour, the default font, the header's ANSI code page or a fixed family.
 */
#include "RtfFormats.h"

#include "RptCodePage.h"
#include "RtfLimits.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <algorithm>

using namespace RtfLimits;

QColor RtfFormats::colorAt(int index) const
{
    // Negative or out-of-range indices give an invalid QColor, which charFormat reads as no colour
    // at all.
    if (index < 0 || index >= m_info.colors.size())
        return QColor();
    return m_info.colors[index];
}

int RtfFormats::codePageFor(const RtfCharState &c) const
{
    // A font of -1 stands for the document's default font, set by \deff.
    const int font = c.font < 0 ? m_info.defaultFont : c.font;
    const auto it = m_info.fonts.constFind(font);
    if (it != m_info.fonts.constEnd()) {
        // A result of 0 means the charset gives no code page, so the header's ANSI code page is
        // used instead.
        const int cp = RptCodePage::forCharset(it->charset);
        if (cp != 0)
            return cp;
    }
    return m_info.ansiCodePage;
}

QString RtfFormats::familyFor(int font) const
{
    const auto it = m_info.fonts.constFind(font < 0 ? m_info.defaultFont : font);
    const QString name = it == m_info.fonts.constEnd() ? QString() : RtfWriter::familyOf(it->name);
    return name.isEmpty() ? QStringLiteral("Times New Roman") : name;
}

QTextCharFormat RtfFormats::charFormat(const RtfCharState &c) const
{
    QTextCharFormat f;
    f.setFontFamilies({familyFor(c.font)});
    // fontSize is in half-points, and m_k * 1440 is units per inch; for example \fs24 gives 12
    // points.
    RtfReader::setFontSize(f, c.fontSize / 2.0, m_k * 1440.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    const QColor fg = colorAt(c.fg);
    // Index 0 is the auto colour, so only a set, existing entry changes the colour; bg starts at
    // -1 and is skipped the same way.
    if (c.fg > 0 && fg.isValid())
        f.setForeground(fg);
    const QColor bg = colorAt(c.bg);
    if (c.bg > 0 && bg.isValid())
        f.setBackground(bg);
    if (c.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // When both are set, caps wins over small caps.
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.smallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    return f;
}

QTextBlockFormat RtfFormats::blockFormat(const RtfParaState &p) const
{
    QTextBlockFormat f;
    f.setAlignment(p.align);
    // Negative left and right indents are clamped to 0, while fi may stay negative for a hanging
    // first line.
    f.setLeftMargin(std::max(0, p.li) * m_k);
    f.setRightMargin(std::max(0, p.ri) * m_k);
    f.setTextIndent(p.fi * m_k);
    f.setTopMargin(p.sb * m_k);
    f.setBottomMargin(p.sa * m_k);
    if (p.sl != 0) {
        // With \slmult, sl counts 240ths of a line, so 360 gives 150% proportional. A negative sl
        // is an exact height, and a positive one without \slmult is a minimum.
        if (p.slMult && p.sl > 0)
            f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.sl < 0)
            f.setLineHeight(-p.sl * m_k, QTextBlockFormat::FixedHeight);
        else
            f.setLineHeight(p.sl * m_k, QTextBlockFormat::MinimumHeight);
    }
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

// RTF measures tab stops from the text area's left edge, the document's
// layout from where each line starts: the stops are converted for the first
// line, or for the lines after it. Default stops continue after the last
// set one, and a hanging indent is a stop of its own that the default stops
// before it give way to.
void RtfFormats::setTabs(QTextBlockFormat &f, const RtfParaState &p, bool firstLine) const
{
    // This is in twips from the text area's edge; for example, li=720 and fi=-360 give 360 for the
    // first line and 720 for later lines.
    const int lineStart = std::max(0, p.li) + (firstLine ? p.fi : 0);
    std::vector<RtfTabStop> stops = p.tabs;
    const auto byPosition = [](const RtfTabStop &a, const RtfTabStop &b) { return a.pos < b.pos; };
    std::sort(stops.begin(), stops.end(), byPosition);
    int last = stops.empty() ? 0 : stops.back().pos;
    // When the first line hangs left of li and no set stop lies in (lineStart, li], a left stop at
    // li is added.
    if (firstLine && p.fi < 0 && std::none_of(stops.begin(), stops.end(), [&](const RtfTabStop &t) {
            return t.pos > lineStart && t.pos <= std::max(0, p.li);
        }))
    {
        stops.push_back({std::max(0, p.li), QTextOption::LeftTab});
        last = std::max(last, p.li); // no default stop before it
    }
    // Default stops begin at the next multiple of m_deftab past last; last=1000 with a width of
    // 720 gives 1440, 2160 and so on, up to kMaxTwips or kMaxTabs stops.
    for (int x = (last / m_deftab + 1) * m_deftab; x <= kMaxTwips && stops.size() < static_cast<size_t>(kMaxTabs);
         x += m_deftab)
        stops.push_back({x, QTextOption::LeftTab});
    std::sort(stops.begin(), stops.end(), byPosition);
    QList<QTextOption::Tab> tabs;
    // Stops at or before the line start are dropped, and the others count from it: a stop at 1440
    // with lineStart 360 lands at 1080 twips.
    for (const RtfTabStop &t : stops)
        if (t.pos > lineStart)
            tabs.append(QTextOption::Tab((t.pos - lineStart) * m_k, t.type));
    f.setTabPositions(tabs);
}

// RTF leaves the decimal separator to the system's settings: a comma when
// the numbers are written with one, else a point.
void RtfFormats::setDecimalTabs(QTextBlockFormat &f, const QString &text)
{
    QList<QTextOption::Tab> tabs = f.tabPositions();
    // Only paragraphs with at least one decimal (delimiter) stop need any change.
    if (std::none_of(tabs.begin(), tabs.end(), [](const QTextOption::Tab &t) { return t.type == QTextOption::DelimiterTab; }))
        return;
    QChar separator;
    // The scan looks for '.' or ',' between two digits and stops at the first point, so "1,234.5"
    // gives '.' and "3,5" gives ','.
    for (qsizetype i = 1; i + 1 < text.size() && separator != QLatin1Char('.'); ++i) {
        if ((text[i] == QLatin1Char('.') || text[i] == QLatin1Char(',')) && text[i - 1].isDigit() && text[i + 1].isDigit())
            separator = text[i];
    }
    for (QTextOption::Tab &t : tabs) {
        if (t.type != QTextOption::DelimiterTab)
            continue;
        // With no such number in the text, decimal stops become right stops.
        if (separator.isNull())
            t.type = QTextOption::RightTab;
        else
            t.delimiter = separator;
    }
    f.setTabPositions(tabs);
}
