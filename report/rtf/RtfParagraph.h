#pragma once

#include <QString>
#include <QTextFormat>

#include <optional>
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
    // The format of the lines after each line break, when they are written
    // as paragraphs of their own: the layout measures tab stops from where
    // each line starts and aligns decimal stops line by line.
    std::optional<QTextBlockFormat> nextLines;
    std::vector<RtfRun> runs;
};
