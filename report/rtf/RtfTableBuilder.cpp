/*
 * Turns table control words into the row and cell definitions being built, and collects cell
 * paragraphs until a row ends. controlWord tries the row, cell and border word groups in turn.
 * Each \cellx closes one cell definition and starts the next, so the words before it describe that
 * cell. endCell and endRow move the gathered content out. endRow leaves the row definition in
 * place until the next \trowd, so a row without its own definition reuses the previous one.
 */
#include "RtfTableBuilder.h"

#include "RtfLimits.h"

#include <algorithm>

using namespace RtfLimits;
using K = RtfKeyword;

bool RtfTableBuilder::controlWord(RtfKeyword kw, int param)
{
    // The groups are tried in turn, and the first that knows the word wins.
    return rowWord(kw, param) || cellWord(kw, param) || borderWord(kw, param);
}

bool RtfTableBuilder::rowWord(RtfKeyword kw, int param)
{
    switch (kw) {
    case K::Trowd:
        // \trowd starts a fresh row and cell definition and forgets the border side, so border
        // words before any side word change nothing.
        m_rowDef = RtfRowDef();
        m_cellDef = RtfCellDef();
        m_borderTarget = -1;
        return true;
    case K::Trhdr: m_rowDef.header = true; return true;
    case K::Trgaph: m_rowDef.gap = std::clamp(param, 0, 1440); return true;
    case K::Trleft: m_rowDef.left = std::clamp(param, -kMaxTwips, kMaxTwips); return true;
    case K::Trqc: m_rowDef.align = Qt::AlignHCenter; return true;
    case K::Trqr: m_rowDef.align = Qt::AlignRight; return true;
    case K::Trpaddl: m_rowDef.pad[0] = std::clamp(param, 0, 1440); return true;
    case K::Trpaddr: m_rowDef.pad[1] = std::clamp(param, 0, 1440); return true;
    case K::Trpaddt: m_rowDef.pad[2] = std::clamp(param, 0, 1440); return true;
    case K::Trpaddb: m_rowDef.pad[3] = std::clamp(param, 0, 1440); return true;
    default: return false;
    }
}

bool RtfTableBuilder::cellWord(RtfKeyword kw, int param)
{
    switch (kw) {
    case K::Cellx:
        // A \cellx past kMaxCellsPerRow is dropped, but the pending cell definition is still
        // cleared.
        if (m_rowDef.cells.size() < static_cast<size_t>(kMaxCellsPerRow)) {
            m_cellDef.right = std::clamp(param, -kMaxTwips, 4 * kMaxTwips);
            m_rowDef.cells.push_back(m_cellDef);
        }
        m_cellDef = RtfCellDef();
        m_borderTarget = -1;
        return true;
    case K::Clmgf: m_cellDef.hMergeFirst = true; return true;
    case K::Clmrg: m_cellDef.hMerge = true; return true;
    case K::Clvmgf: m_cellDef.vMergeFirst = true; return true;
    case K::Clvmrg: m_cellDef.vMerge = true; return true;
    case K::Clcbpat: m_cellDef.shading = param; return true;
    // valign 0, 1 and 2 mean top, middle and bottom, as RtfTableWriter reads them.
    case K::Clvertalt: m_cellDef.valign = 0; return true;
    case K::Clvertalc: m_cellDef.valign = 1; return true;
    case K::Clvertalb: m_cellDef.valign = 2; return true;
    case K::Clpadl: m_cellDef.pad[0] = std::clamp(param, 0, 1440); return true;
    case K::Clpadr: m_cellDef.pad[1] = std::clamp(param, 0, 1440); return true;
    case K::Clpadt: m_cellDef.pad[2] = std::clamp(param, 0, 1440); return true;
    case K::Clpadb: m_cellDef.pad[3] = std::clamp(param, 0, 1440); return true;
    default: return false;
    }
}

// A border word names the side; the words after it describe that side.
bool RtfTableBuilder::borderWord(RtfKeyword kw, int param)
{
    switch (kw) {
    // Targets 0..3 index RtfCellDef::borders; targets 10..15 index RtfRowDef::borders after
    // subtracting 10.
    case K::Clbrdrt: m_borderTarget = 0; return true;
    case K::Clbrdrl: m_borderTarget = 1; return true;
    case K::Clbrdrb: m_borderTarget = 2; return true;
    case K::Clbrdrr: m_borderTarget = 3; return true;
    case K::Trbrdrt: m_borderTarget = 10; return true;
    case K::Trbrdrl: m_borderTarget = 11; return true;
    case K::Trbrdrb: m_borderTarget = 12; return true;
    case K::Trbrdrr: m_borderTarget = 13; return true;
    case K::Trbrdrh: m_borderTarget = 14; return true;
    case K::Trbrdrv: m_borderTarget = 15; return true;
    case K::BrdrNone:
    case K::BrdrStyle:
        // \brdrnone sets the side but leaves it invisible, so the row's border is not used for it;
        // when no side is named, the word is still consumed.
        if (RtfBorder *b = borderTarget()) {
            b->set = true;
            b->visible = kw == K::BrdrStyle;
        }
        return true;
    case K::Brdrw:
        if (RtfBorder *b = borderTarget())
            b->width = std::clamp(param, 1, 1440);
        return true;
    case K::Brdrcf:
        if (RtfBorder *b = borderTarget())
            b->color = param;
        return true;
    default: return false;
    }
}

RtfBorder *RtfTableBuilder::borderTarget()
{
    if (m_borderTarget >= 0 && m_borderTarget < 4)
        return &m_cellDef.borders[m_borderTarget];
    if (m_borderTarget >= 10 && m_borderTarget < 16)
        return &m_rowDef.borders[m_borderTarget - 10];
    return nullptr;
}

void RtfTableBuilder::endCell(RtfParagraph last)
{
    // A cell past kMaxCellsPerRow loses its content, but m_cell is reset either way.
    m_cell.paras.push_back(std::move(last));
    if (m_rowCells.size() < static_cast<size_t>(kMaxCellsPerRow))
        m_rowCells.push_back(std::move(m_cell));
    m_cell = RtfCell();
}

std::optional<RtfRow> RtfTableBuilder::endRow()
{
    RtfRow row;
    row.def = m_rowDef;
    row.cells = std::move(m_rowCells);
    // Paragraphs added since the last endCell stay in m_cell, and the row definition is kept for
    // the next row.
    m_rowCells.clear();
    if (row.cells.empty())
        return std::nullopt;
    return row;
}
