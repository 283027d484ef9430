#pragma once

#include "RtfParagraph.h"

#include <Qt>

#include <vector>

struct RtfBorder {
    bool set = false;
    bool visible = false;
    int width = 15; // twips
    int color = 0;
};

struct RtfCellDef {
    int right = 0;
    bool hMergeFirst = false, hMerge = false, vMergeFirst = false, vMerge = false;
    int shading = -1;
    int valign = 0;
    int pad[4] = {-1, -1, -1, -1}; // left, right, top, bottom; -1: the row's
    RtfBorder borders[4]; // top, left, bottom, right
};

struct RtfRowDef {
    int left = 0, gap = 108;
    int pad[4] = {-1, -1, -1, -1}; // left, right, top, bottom; -1: the gap, or none
    Qt::Alignment align = Qt::AlignLeft;
    bool header = false; // repeated at the top of each page the table continues on
    std::vector<RtfCellDef> cells;
    RtfBorder borders[6]; // top, left, bottom, right, inner horizontal, inner vertical
};

struct RtfCell {
    std::vector<RtfParagraph> paras;
};

// A table row as read: its definition and the content of its cells.
struct RtfRow {
    RtfRowDef def;
    std::vector<RtfCell> cells;
};
