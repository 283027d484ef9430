#pragma once

#include "RtfKeyword.h"
#include "RtfRow.h"

#include <optional>

// The table row in the making: the definitions of the row and its cells,
// which the control words before the row's text give, and the paragraphs
// of the cells read so far.
class RtfTableBuilder
{
public:
    // Applies a word of a row or cell definition; false for any other word.
    bool controlWord(RtfKeyword kw, int param);

    void addParagraph(RtfParagraph p) { m_cell.paras.push_back(std::move(p)); }
    void endCell(RtfParagraph last);
    bool cellHasText() const { return !m_cell.paras.empty(); }
    bool rowHasText() const { return !m_rowCells.empty() || !m_cell.paras.empty(); }
    // The row with the current definition; none when no cell ended.
    std::optional<RtfRow> endRow();

private:
    bool rowWord(RtfKeyword kw, int param);
    bool cellWord(RtfKeyword kw, int param);
    bool borderWord(RtfKeyword kw, int param);
    RtfBorder *borderTarget();

    RtfRowDef m_rowDef;
    RtfCellDef m_cellDef;
    int m_borderTarget = -1; // 0..3 cell, 10..15 row, -1 none
    RtfCell m_cell;
    std::vector<RtfCell> m_rowCells;
};
