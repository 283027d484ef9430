#pragma once

#include <QString>
#include <QTextFormat>

#include <vector>

// Text in one format, or a picture by its index in the output.
struct RtfRun {
    QString text;
    QTextCharFormat fmt;
    int image = -1;
};

struct RtfParagraph {
    QTextBlockFormat fmt;
    QTextCharFormat mark; // the paragraph mark's format, for empty lines
    std::vector<RtfRun> runs;
};
