/*
 * Buffers rows that follow each other and writes them as one QTextTable when flush() runs. addRow
 * counts each row's cells against kMaxTableCells, a budget shared by the whole document. flush
 * builds an RtfTableGrid whose columns can outnumber any row's cells, so it checks the budget
 * again per grid row and writes rows that do not fit as paragraphs after the table. write sets up
 * the table format, writeCells places cells and records merges, and writeCell and setBorders
 * format each cell.
 */
#include "RtfTableWriter.h"

#include "RtfDocumentWriter.h"
#include "RtfFormats.h"
#include "RtfLimits.h"
#include "RtfReader.h"
#include "RtfTableGrid.h"

#include <QTextTable>

#include <algorithm>

using namespace RtfLimits;

void RtfTableWriter::addRow(RtfRow row)
{
    // A row costs the larger of its defined and read cells, so three \cellx words with four cells
    // cost 4.
    const qint64 cells = qint64(std::max(row.def.cells.size(), row.cells.size()));
    if (m_tableCells + m_pendingCells + cells > kMaxTableCells) {
        // Buffered rows are flushed first so they come out as a table before this row's text,
        // keeping the document's order.
        flush();
        writeAsText(row);
        return;
    }
    m_pendingCells += cells;
    m_rows.push_back(std::move(row));
}

// A row past the table budget: its text as plain paragraphs.
void RtfTableWriter::writeAsText(const RtfRow &row)
{
    // The cells' paragraphs simply follow each other, and the row's layout and cell formats are
    // lost.
    for (const RtfCell &cell : row.cells)
        for (const RtfParagraph &p : cell.paras)
            m_out.write(p);
}

void RtfTableWriter::flush()
{
    if (m_rows.empty())
        return;
    // Moving the rows out and clearing m_rows leaves the buffer empty for the next table.
    std::vector<RtfRow> rows = std::move(m_rows);
    m_rows.clear();
    m_pendingCells = 0;
    ++m_info.tables;

    const RtfTableGrid grid(rows, m_formats.textWidth());
    // A finer grid than the rows' own cells costs more: rows past the budget
    // follow the table as text.
    const size_t fit = size_t(std::max<qint64>(0, (kMaxTableCells - m_tableCells) / grid.columns()));
    std::vector<RtfRow> overflow;
    if (rows.size() > fit) {
        overflow.assign(std::make_move_iterator(rows.begin() + qsizetype(fit)), std::make_move_iterator(rows.end()));
        rows.resize(fit);
    }
    if (!rows.empty()) {
        m_tableCells += qint64(rows.size()) * grid.columns();
        write(rows, grid);
    }
    for (const RtfRow &row : overflow)
        writeAsText(row);
}

void RtfTableWriter::write(const std::vector<RtfRow> &rows, const RtfTableGrid &grid)
{
    const qreal k = m_formats.unitsPerTwip();
    // Alignment and left indent come from the first row only, and a negative indent becomes 0.
    const RtfRowDef &firstDef = rows.front().def;
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setBorderCollapse(true);
    tf.setAlignment(firstDef.align);
    tf.setLeftMargin(std::max(0, firstDef.left) * k);
    QVector<QTextLength> widths;
    for (int c = 0; c < grid.columns(); ++c)
        widths.append(QTextLength(QTextLength::FixedLength, grid.width(c) * k));
    tf.setColumnWidthConstraints(widths);
    // Header rows are the leading run of rows with \trhdr; a flagged row after an unflagged one is
    // not a header.
    int header = 0;
    while (header < static_cast<int>(rows.size()) && rows[header].def.header)
        ++header;
    tf.setHeaderRowCount(header);
    // A pending page break is taken and becomes a break before the table.
    if (m_out.takePageBreak())
        tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);

    QTextTable *table = m_out.insertTable(static_cast<int>(rows.size()), grid.columns(), tf);
    writeCells(table, rows, grid);
    m_out.endTable(table);
}

// Cells merged across or down are written once, into the first grid cell
// they cover, and merged when all are written.
void RtfTableWriter::writeCells(QTextTable *table, const std::vector<RtfRow> &rows, const RtfTableGrid &grid)
{
    // The cells whose right and bottom borders a merged cell takes.
    struct Span { int row, col, rows, cols; size_t ci; int rightRow; size_t rightCi; int bottomRow; size_t bottomCi; };
    std::vector<Span> spans;
    const int cols = grid.columns();
    std::vector<int> vOwner(cols, -1); // index into spans of the open vertical merge per column

    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const RtfRow &row = rows[r];
        // Each cell spans from the previous cell's right edge, and the first cell from the row's
        // left edge.
        int left = row.def.left;
        int lastSpan = -1;
        for (size_t ci = 0; ci < row.def.cells.size(); ++ci) {
            const RtfCellDef &d = row.def.cells[ci];
            // With bounds 0, 1440, 2880 and 4320, a cell from 1440 to 4320 gets c0 1 and c1 3,
            // which is two columns; c1 is always at least c0 + 1.
            const int c0 = std::min(grid.columnOf(left), cols - 1);
            const int c1 = std::max(c0 + 1, grid.columnOf(d.right));
            left = d.right;
            // \clmrg widens the span of the cell before it in this row and records itself as the
            // source of the right border; its own text is not written.
            if (d.hMerge && lastSpan >= 0) {
                Span &s = spans[lastSpan];
                s.cols = c1 - s.col;
                s.rightRow = r;
                s.rightCi = ci;
                continue;
            }
            // \clvmrg extends the open vertical merge of the same column down to this row;
            // lastSpan is cleared so a following \clmrg does not widen that merge.
            if (d.vMerge && vOwner[c0] >= 0) {
                Span &s = spans[vOwner[c0]];
                s.rows = r - s.row + 1;
                s.bottomRow = r;
                s.bottomCi = ci;
                lastSpan = -1;
                continue;
            }
            spans.push_back({r, c0, 1, c1 - c0, ci, r, ci, r, ci});
            lastSpan = static_cast<int>(spans.size()) - 1;
            // Only \clvmgf opens a vertical merge, and any other new cell starting in the column
            // closes the merge open there.
            vOwner[c0] = d.vMergeFirst ? lastSpan : -1;
            writeCell(table->cellAt(r, c0), rows, r, ci);
        }
    }
    // Merging waits until every cell is written, so cellAt addresses the unmerged grid while cells
    // are written.
    for (const Span &s : spans) {
        if (s.rows == 1 && s.cols == 1)
            continue;
        table->mergeCells(s.row, s.col, s.rows, s.cols);
        // Its right border is the last merged cell's, its bottom border the
        // lowest one's.
        QTextTableCell cell = table->cellAt(s.row, s.col);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        QTextTableCellFormat right, bottom;
        setBorders(right, rows, s.rightRow, s.rightCi);
        setBorders(bottom, rows, s.bottomRow, s.bottomCi);
        // Only the right and bottom border properties are copied, from formats built for the
        // rightmost and lowest merged cells.
        for (int p : {int(QTextFormat::TableCellRightBorder), int(QTextFormat::TableCellRightBorderStyle),
                      int(QTextFormat::TableCellRightBorderBrush)})
            cf.setProperty(p, right.property(p));
        for (int p : {int(QTextFormat::TableCellBottomBorder), int(QTextFormat::TableCellBottomBorderStyle),
                      int(QTextFormat::TableCellBottomBorderBrush)})
            cf.setProperty(p, bottom.property(p));
        cell.setFormat(cf);
    }
}

// A cell keeps its format in its first block's character format: the
// content goes in first, the cell format on top of it.
void RtfTableWriter::writeCell(QTextTableCell cell, const std::vector<RtfRow> &rows, int r, size_t ci)
{
    const RtfRow &row = rows[r];
    const RtfCellDef &d = row.def.cells[ci];
    // The layout drops the space before a cell's first paragraph and after
    // its last; the cell's padding carries them so the row keeps its height.
    qreal before = 0, after = 0;
    // Definitions can outnumber the cells read, and such a cell gets its format but no text.
    if (ci < row.cells.size() && !row.cells[ci].paras.empty()) {
        const std::vector<RtfParagraph> &paras = row.cells[ci].paras;
        before = paras.front().fmt.topMargin();
        after = paras.back().fmt.bottomMargin();
        QTextCursor cc = cell.firstCursorPosition();
        for (size_t i = 0; i < paras.size(); ++i) {
            // Each paragraph is copied so the row keeps its own margins.
            RtfParagraph p = paras[i];
            if (i == 0)
                p.fmt.setTopMargin(0);
            if (i + 1 == paras.size())
                p.fmt.setBottomMargin(0);
            m_out.writeAt(cc, p, i == 0);
        }
    }
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    setPadding(cf, row.def, d);
    cf.setTopPadding(cf.topPadding() + before);
    cf.setBottomPadding(cf.bottomPadding() + after);
    // Shading index 0 and the default of -1 give no background.
    const QColor shade = m_formats.colorAt(d.shading);
    if (d.shading > 0 && shade.isValid())
        cf.setBackground(shade);
    // valign 0 leaves the default top alignment.
    if (d.valign == 1)
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (d.valign == 2)
        cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
    setBorders(cf, rows, r, ci);
    cell.setFormat(cf);
}

// A cell's own padding, else the row's, else the half gap between cells.
void RtfTableWriter::setPadding(QTextTableCellFormat &cf, const RtfRowDef &row, const RtfCellDef &d) const
{
    const qreal k = m_formats.unitsPerTwip();
    auto padding = [&](int side) {
        const int own = d.pad[side] >= 0 ? d.pad[side] : row.pad[side];
        // With \trgaph108 and no padding words, the left and right padding are 108 twips each and
        // the top and bottom padding 0, all times k.
        return (own >= 0 ? own : side < 2 ? row.gap : 0) * k;
    };
    cf.setLeftPadding(padding(0));
    cf.setRightPadding(padding(1));
    cf.setTopPadding(padding(2));
    cf.setBottomPadding(padding(3));
}

void RtfTableWriter::setBorders(QTextTableCellFormat &cf, const std::vector<RtfRow> &rows, int r, size_t ci) const
{
    const RtfRow &row = rows[r];
    const RtfCellDef &d = row.def.cells[ci];
    const bool lastCell = ci + 1 == row.def.cells.size();
    for (int side = 0; side < 4; ++side) {
        RtfBorder b = d.borders[side];
        if (!b.set) {
            // Borders of the row stand in for cells that have none.
            int rowSide = side;
            // Inside the table the inner row borders stand in: index 4 for a top below the first
            // row or a bottom above the last, and index 5 for a left after the first cell or a
            // right before the last.
            if (side == 0 && r > 0) rowSide = 4;
            if (side == 2 && r + 1 < static_cast<int>(rows.size())) rowSide = 4;
            if (side == 1 && ci > 0) rowSide = 5;
            if (side == 3 && !lastCell) rowSide = 5;
            b = row.def.borders[rowSide];
        }
        // A cell side set by \brdrnone is skipped without looking at the row's border.
        if (!b.set || !b.visible)
            continue;
        // Widths are at least 0.5 units, whatever the twips give.
        const qreal w = std::max<qreal>(0.5, b.width * m_formats.unitsPerTwip());
        QColor bc = m_formats.colorAt(b.color);
        // A colour index of 0 or below, or one without a valid colour, draws black.
        if (!bc.isValid() || b.color <= 0)
            bc = Qt::black;
        switch (side) {
        case 0: cf.setTopBorder(w); cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid); cf.setTopBorderBrush(bc); break;
        case 1: cf.setLeftBorder(w); cf.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid); cf.setLeftBorderBrush(bc); break;
        case 2: cf.setBottomBorder(w); cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid); cf.setBottomBorderBrush(bc); break;
        case 3: cf.setRightBorder(w); cf.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid); cf.setRightBorderBrush(bc); break;
        }
    }
}
