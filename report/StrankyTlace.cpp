/*
 * Splits a laid-out QTextDocument into pages of a given height and paints each page as a slice of
 * the document. In document coordinates, the constructor gathers each line's extent, the positions
 * where a page may end, forced breaks, ranges that must not be split, and paragraph starts with
 * their space before. For top-level tables it also gathers row boundaries, heading rows and border
 * widths. rozdel then walks down the document, with zlom picking each page's end and zaciatok the
 * next page's start, and each Strana records what to show and how far to draw past its edges.
 * kresli draws a page from that record, repeating a table's heading rows at its top.
 */
#include "StrankyTlace.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Tolerance for comparing positions, in document units.
constexpr qreal kEps = 0.01;
// Glyphs reach a little past their line (accents, descenders); the page
// shows them whole.
constexpr qreal kInk = 2.0;
} // namespace

StrankyTlace::StrankyTlace(QTextDocument *doc, qreal pageHeight)
    : m_doc(doc)
{
    // The layout is lazy; the positions read below need all of it.
    doc->documentLayout()->documentSize();
    zberBlokov(doc->rootFrame(), true);
    // obsahDo binary-searches m_ends, and zlom takes the first forced break in order, so both
    // lists are sorted once here.
    std::sort(m_ends.begin(), m_ends.end());
    std::sort(m_forced.begin(), m_forced.end());
    // Clamping to 1 keeps each page's limit past its start.
    rozdel(std::max<qreal>(1.0, pageHeight));
}

void StrankyTlace::zberRiadkov(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QRectF r = m_doc->documentLayout()->blockBoundingRect(block);
    // Line positions are relative to the layout; origin converts them to document coordinates.
    const qreal origin = r.top() - layout->boundingRect().top();
    const int n = layout->lineCount();
    const QTextBlockFormat f = block.blockFormat();
    // Space before comes from the MedzeraPred property when the block has it, otherwise from the
    // top margin; negative values count as 0.
    const qreal before = f.hasProperty(MedzeraPred) ? f.doubleProperty(MedzeraPred) : f.topMargin();
    // The pair holds the first line's top and the position up to which its paragraph's space
    // before reaches.
    m_starts.append({origin + layout->lineAt(0).y(), origin + layout->lineAt(0).y() - std::max<qreal>(0, before)});
    for (int i = 0; i < n; ++i) {
        const QTextLine line = layout->lineAt(i);
        const Usek u{origin + line.y(), origin + line.y() + line.height()};
        m_lines.append(u);
        // Every line bottom is a place where a page may end.
        m_ends.append(u.bottom);
        m_end = std::max(m_end, u.bottom);
    }
}

void StrankyTlace::zberBlokov(QTextFrame *frame, bool topLevel)
{
    const QTextBlock last = m_doc->lastBlock();
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                zberTabulky(table, topLevel);
            else
                zberBlokov(child, false);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // The paragraph after the last paragraph mark is empty and no word
        // processor shows it.
        if (topLevel && block == last && block.length() <= 1 && block != m_doc->firstBlock())
            continue;
        const int linesBefore = int(m_lines.size());
        zberRiadkov(block);
        // Forced breaks count only for top-level paragraphs with at least one line. A break before
        // falls at the first line's top, a break after just below the last line's bottom.
        if (topLevel && linesBefore < m_lines.size()) {
            const QTextBlockFormat f = block.blockFormat();
            if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                m_forced.append(m_lines[linesBefore].top);
            if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                m_forced.append(m_lines.last().bottom + kEps);
        }
    }
}

void StrankyTlace::zberTabulky(QTextTable *table, bool topLevel)
{
    const QRectF box = m_doc->documentLayout()->frameBoundingRect(table);
    const QTextTableFormat tf = table->format();
    const int rows = table->rows(), cols = table->columns();
    if (rows <= 0 || cols <= 0)
        return;
    // A top-level table asking for a break before it breaks at the inner edge of its top margin.
    if (topLevel && (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        m_forced.append(box.top() + tf.topMargin());

    struct Bunka { int r0, r1; qreal top, bottom, padTop, padBottom; int valign; };
    QVector<Bunka> cells;
    qreal border = 0.5;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell is reached from every position it covers, and only its top-left
            // position is handled.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const int linesBefore = int(m_lines.size());
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame *child = it.currentFrame()) {
                    // Nested tables add only their lines: with topLevel false they return before
                    // any rows or keeps are made.
                    if (auto *inner = qobject_cast<QTextTable *>(child))
                        zberTabulky(inner, false);
                    else
                        zberBlokov(child, false);
                } else {
                    zberRiadkov(it.currentBlock());
                }
            }
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // The widest top or bottom border of any cell, at least 0.5, is used for the whole
            // table.
            border = std::max({border, cf.topBorder(), cf.bottomBorder()});
            Bunka b{r, r + cell.rowSpan() - 1, 0, 0, cf.topPadding(), cf.bottomPadding(), 0};
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                b.valign = 1;
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                b.valign = 2;
            // Cells without lines have no content extent and are left out of cells.
            if (linesBefore == m_lines.size())
                continue;
            b.top = m_lines[linesBefore].top;
            b.bottom = m_lines[linesBefore].bottom;
            for (int i = linesBefore; i < m_lines.size(); ++i) {
                b.top = std::min(b.top, m_lines[i].top);
                b.bottom = std::max(b.bottom, m_lines[i].bottom);
            }
            cells.append(b);
        }
    }
    // Row boundaries, keeps and heading rows exist only for top-level tables.
    if (!topLevel)
        return;

    // Where each row begins. Collapsed borders lie on the line between two
    // rows, half a border above the padding of the row below.
    QVector<qreal> at(rows + 1, 0);
    at[0] = box.top() + tf.topMargin();
    at[rows] = box.bottom() - tf.bottomMargin();
    for (int r = 1; r < rows; ++r) {
        qreal fromBelow = std::numeric_limits<qreal>::max(), fromAbove = std::numeric_limits<qreal>::lowest();
        qreal belowTop = std::numeric_limits<qreal>::max(), aboveBottom = std::numeric_limits<qreal>::lowest();
        for (const Bunka &b : cells) {
            // Only top-aligned cells below and bottom-aligned cells above sit at a known distance
            // from the boundary, padding plus half a border. For example, content top 120, padding
            // 4 and border 1 give 115.5.
            if (b.r0 == r) {
                belowTop = std::min(belowTop, b.top);
                if (b.valign == 0)
                    fromBelow = std::min(fromBelow, b.top - b.padTop - border / 2);
            }
            if (b.r1 == r - 1) {
                aboveBottom = std::max(aboveBottom, b.bottom);
                if (b.valign == 2)
                    fromAbove = std::max(fromAbove, b.bottom + b.padBottom + border / 2);
            }
        }
        qreal y;
        // Top-aligned cells win, then bottom-aligned ones, then the midpoint between the content
        // above and below, and otherwise the boundary above.
        if (fromBelow != std::numeric_limits<qreal>::max())
            y = fromBelow;
        else if (fromAbove != std::numeric_limits<qreal>::lowest())
            y = fromAbove;
        else if (belowTop != std::numeric_limits<qreal>::max() && aboveBottom != std::numeric_limits<qreal>::lowest())
            y = (belowTop + aboveBottom) / 2;
        else
            y = at[r - 1];
        // The boundary never cuts into content of the row above: if that row's content ends at
        // 116, 115.5 becomes 116.
        if (aboveBottom != std::numeric_limits<qreal>::lowest())
            y = std::max(y, aboveBottom);
        // Clamping keeps the boundaries in order and inside the table.
        at[r] = std::clamp(y, at[r - 1], at[rows]);
    }
    // Row boundaries are break positions too.
    for (int r = 0; r <= rows; ++r)
        m_ends.append(at[r]);
    m_end = std::max(m_end, at[rows]);

    // A row (or the rows a merged cell spans) moves whole.
    for (const Bunka &b : cells)
        m_keep.append({at[b.r0], at[std::min(b.r1 + 1, rows)]});
    for (int r = 0; r < rows; ++r)
        m_keep.append({at[r], at[r + 1]});
    // With 1 heading row out of 5, the keeps are at[0]..at[2], at[1]..at[3] and at[3]..at[5].
    const int header = std::clamp(tf.headerRowCount(), 0, rows);
    const int body = rows - header;
    // Heading rows go with the first body row; neither the first nor the
    // last body row stays alone on a page.
    if (header > 0 && body > 0)
        m_keep.append({at[0], at[header + 1]});
    if (body >= 2) {
        m_keep.append({at[header], at[header + 2]});
        m_keep.append({at[rows - 2], at[rows]});
    }
    // Holds the top, the end of the heading rows, the bottom and the border width for rozdel.
    Tabulka t{at[0], at[header], at[rows], border};
    m_tables.append(t);
    // Each bleed pairs a boundary with the border width, to be drawn past a page edge that falls
    // there.
    for (int r = 0; r <= rows; ++r)
        m_bleeds.append({at[r], border});
}

// The content end at or above y, below `above`; y itself when none.
qreal StrankyTlace::obsahDo(qreal y, qreal above) const
{
    // upper_bound on y + kEps finds the first end below y, so the one before it is the last end at
    // or above y. For example, ends 100, 150 and 200 with y 180 and above 50 give 150; with y 90
    // no end lies at or above it, and 90 is returned.
    auto it = std::upper_bound(m_ends.begin(), m_ends.end(), y + kEps);
    while (it != m_ends.begin()) {
        --it;
        if (*it <= above + kEps)
            break;
        // min stops the result from passing y by up to kEps.
        return std::min(*it, y);
    }
    return y;
}

// Where the page that starts at `start` and may reach `limit` ends.
qreal StrankyTlace::zlom(qreal start, qreal limit) const
{
    // The first forced break after the start and within reach ends the page, at the content end
    // above it.
    for (qreal f : m_forced)
        if (f > start + kEps && f <= limit + kEps)
            return obsahDo(f, start);
    // When the rest of the document fits, the page ends at the document end.
    if (limit >= m_end - kEps)
        return m_end;
    qreal y = limit;
    // y moves up to the top of any line or keep range it cuts, unless that range begins at or
    // above the start and would leave the page empty. A move may cut another range, so the scan
    // repeats until nothing moves. For example, with limit 500 a line at 490..505 moves y to 490,
    // then a row kept from 450 to 520 moves it to 450.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Usek &u : m_lines) {
            if (u.top < y - kEps && u.bottom > y + kEps && u.top > start + kEps) {
                y = u.top;
                moved = true;
            }
        }
        for (const Usek &u : m_keep) {
            if (u.top < y - kEps && u.bottom > y + kEps && u.top > start + kEps) {
                y = u.top;
                moved = true;
            }
        }
    }
    y = obsahDo(y, start);
    // If nothing fits above, the page is cut at its limit, even through a line.
    return y > start + kEps ? y : limit;
}

// Where the page after one that ends at `end` starts: the paragraph that
// opens it keeps its own space before, not the space after the one above.
qreal StrankyTlace::zaciatok(qreal end) const
{
    // next is the first line top at or below end.
    qreal next = std::numeric_limits<qreal>::max();
    for (const Usek &u : m_lines)
        if (u.top >= end - kEps)
            next = std::min(next, u.top);
    for (const Usek &s : m_starts)
        if (std::abs(s.top - next) < kEps)
            return std::clamp(s.bottom, end, next);
    return end;
}

// The first page starts its first paragraph's space before above the text,
// which the layout leaves out at the top of the document.
qreal StrankyTlace::prvyZaciatok() const
{
    constexpr qreal none = std::numeric_limits<qreal>::lowest();
    // With the lowest end, zaciatok finds the document's first line. A first line at 0 with 12 of
    // space before starts the first page at -12, and a document without lines starts at 0.
    const qreal start = zaciatok(none);
    return start > none ? std::min<qreal>(0, start) : 0;
}

void StrankyTlace::rozdel(qreal pageHeight)
{
    qreal start = prvyZaciatok();
    qreal drawTop = start;
    while (true) {
        Strana s;
        s.top = start;
        s.drawTop = drawTop;
        for (const Tabulka &t : m_tables) {
            // A page that starts inside a table's body, below its heading rows, repeats those rows
            // on top.
            if (t.headerBottom > t.top + kEps && start >= t.headerBottom - kEps && start < t.bottom - kEps) {
                s.headerTop = t.top;
                s.headerBottom = t.headerBottom;
                break;
            }
        }
        const qreal header = s.headerBottom - s.headerTop;
        // A heading of half the page or more is not repeated, so the page keeps its full height.
        // On a page 1000 high, a 60-unit heading leaves 940, while a 600-unit heading is dropped.
        const qreal room = header < pageHeight / 2 ? pageHeight - header : pageHeight;
        if (header >= pageHeight / 2)
            s.headerTop = s.headerBottom = 0;
        const qreal end = zlom(start, start + room);
        s.bottom = end;
        s.drawBottom = end;
        drawTop = end;
        // When the page ends on a table row boundary, drawBottom reaches further by the border
        // width so that the border line shows.
        for (const Usek &b : m_bleeds) {
            if (std::abs(b.top - end) < kEps) {
                s.drawBottom = end + b.bottom;
                drawTop = end - b.bottom;
            }
        }
        m_strany.append(s);
        // Pages stop at the document end, or after 100001 pages.
        if (end >= m_end - kEps || m_strany.size() > 100000)
            break;
        start = zaciatok(end);
        // Drawing on the next page never starts above that page's own start.
        drawTop = std::max(drawTop, start);
    }
}

void StrankyTlace::kresli(QPainter *painter, int i) const
{
    const Strana &s = m_strany.at(i);
    // With no text width set, the document's laid-out width is used.
    const qreal width = m_doc->textWidth() > 0 ? m_doc->textWidth() : m_doc->size().width();
    auto slice = [&](qreal top, qreal bottom, qreal drawTop, qreal drawBottom, qreal at) {
        painter->save();
        // The translation puts document position top at page position at.
        painter->translate(0, at - top);
        // The painter clip decides where ink shows: from drawTop to drawBottom, widened by kInk on
        // every side.
        painter->setClipRect(QRectF(-kInk, drawTop - kInk, width + 2 * kInk, drawBottom - drawTop + 2 * kInk));
        QAbstractTextDocumentLayout::PaintContext ctx;
        // Lines are chosen by the slice itself; one that only touches its
        // edge belongs to the neighbouring page.
        ctx.clip = QRectF(0, top + 0.25, width, std::max<qreal>(0.5, bottom - top - 0.5));
        ctx.palette.setColor(QPalette::Text, Qt::black);
        m_doc->documentLayout()->draw(painter, ctx);
        painter->restore();
    };
    qreal at = 0;
    // The heading slice is drawn at 0 with the bleed of its lower boundary, and the page's own
    // slice follows right under it.
    if (s.headerBottom > s.headerTop) {
        const Usek *bleed = nullptr;
        for (const Usek &b : m_bleeds)
            if (std::abs(b.top - s.headerBottom) < kEps)
                bleed = &b;
        slice(s.headerTop, s.headerBottom, s.headerTop, s.headerBottom + (bleed ? bleed->bottom : 0), 0);
        at = s.headerBottom - s.headerTop;
    }
    slice(s.top, s.bottom, s.drawTop, s.drawBottom, at);
}
