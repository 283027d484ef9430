#pragma once

#include "RtfRow.h"

#include <vector>

// The columns of a table: every cell boundary of its rows is a column's
// edge. Making the grid completes and orders the rows' cell definitions and
// scales a table that runs past the right margin.
class RtfTableGrid
{
public:
    RtfTableGrid(std::vector<RtfRow> &rows, int textWidth);

    int columns() const { return m_columns; }
    // The column that starts at or after x (twips).
    int columnOf(int x) const;
    int width(int column) const; // twips

private:
    static void completeDefinitions(RtfRow &row);
    void scaleTo(std::vector<RtfRow> &rows, int textWidth);

    std::vector<int> m_bounds;
    int m_columns = 1;
};
