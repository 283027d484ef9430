#pragma once

#include <QTextOption>

#include <vector>

struct RtfCharState {
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    bool caps = false, smallCaps = false;
    int fontSize = 24; // half-points
    int font = -1;     // -1: the document's default font
    int fg = 0;        // colour table index, 0 = auto
    int bg = -1;
    int vertical = 0;  // 1 super, -1 sub
};

struct RtfTabStop {
    int pos = 0;
    QTextOption::TabType type = QTextOption::LeftTab;
};

struct RtfParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slMult = false, pageBreakBefore = false, inTable = false;
    int nestLevel = 1;
    std::vector<RtfTabStop> tabs;
    QTextOption::TabType pendingTab = QTextOption::LeftTab;
};

// What a group sets; the groups inside it start with a copy.
struct RtfGroupState {
    // Where the group's content goes. A footnote's text is body text.
    enum class Dest { Body, Skipped, FontTable, ColorTable, StyleSheet, Picture };

    Dest dest = Dest::Body;
    RtfCharState ch;
    RtfParaState para;
    int uc = 1;
    bool starred = false;   // the group began with \*
    bool fresh = true;      // no word seen yet in this group
    bool footnote = false;  // inside a footnote's text
    // Inside a list item's number or bullet as written for readers without
    // lists: its \plain is the paragraph's formatting, leading spaces are
    // no part of it.
    bool listLabel = false;
    bool labelText = false; // the label has shown a character
    RtfCharState labelBase;
};
