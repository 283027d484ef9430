#include "RtfTableGrid.h"

#include "RtfLimits.h"

#include <QtGlobal>

#include <algorithm>

using namespace RtfLimits;

RtfTableGrid::RtfTableGrid(std::vector<RtfRow> &rows, int textWidth)
{
    for (RtfRow &row : rows)
        completeDefinitions(row);
    for (const RtfRow &row : rows) {
        m_bounds.push_back(row.def.left);
        for (const RtfCellDef &d : row.def.cells)
            m_bounds.push_back(d.right);
    }
    std::sort(m_bounds.begin(), m_bounds.end());
    m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());
    scaleTo(rows, textWidth);
    if (m_bounds.size() > static_cast<size_t>(kMaxGridColumns + 1)) {
        // Too fine a grid: fall back to one column per cell of the widest row.
        m_bounds.resize(kMaxGridColumns + 1);
    }
    m_columns = std::max<int>(1, static_cast<int>(m_bounds.size()) - 1);
}

// Each row gets as many cell definitions as it has cells, each ending
// right of the one before.
void RtfTableGrid::completeDefinitions(RtfRow &row)
{
    while (row.def.cells.size() < row.cells.size()) {
        RtfCellDef d;
        d.right = (row.def.cells.empty() ? row.def.left : row.def.cells.back().right) + 1440;
        row.def.cells.push_back(d);
    }
    int prev = row.def.left;
    for (RtfCellDef &d : row.def.cells) {
        if (d.right <= prev)
            d.right = prev + 1;
        prev = d.right;
    }
}

// A table running past the right margin is scaled to end there, its
// columns keeping their proportions, as word processors lay it out.
void RtfTableGrid::scaleTo(std::vector<RtfRow> &rows, int textWidth)
{
    if (m_bounds.size() <= 1 || textWidth <= m_bounds.front() || m_bounds.back() <= textWidth)
        return;
    const int origin = m_bounds.front();
    const qreal k = qreal(textWidth - origin) / qreal(m_bounds.back() - origin);
    auto scaled = [&](int x) { return origin + qRound((x - origin) * k); };
    for (RtfRow &row : rows) {
        row.def.left = scaled(row.def.left);
        for (RtfCellDef &d : row.def.cells)
            d.right = scaled(d.right);
    }
    for (int &b : m_bounds)
        b = scaled(b);
    m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());
}

int RtfTableGrid::columnOf(int x) const
{
    const auto it = std::lower_bound(m_bounds.begin(), m_bounds.end(), x);
    return std::min<int>(m_columns, static_cast<int>(it - m_bounds.begin()));
}

int RtfTableGrid::width(int column) const
{
    return m_bounds.size() > static_cast<size_t>(column + 1) ? m_bounds[column + 1] - m_bounds[column] : 1440;
}
