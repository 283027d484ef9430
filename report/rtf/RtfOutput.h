#pragma once

#include "RtfParagraph.h"
#include "RtfRow.h"

#include <QImage>

// A picture as the document shows it.
struct RtfImage {
    QImage image;
    qreal width = 0, height = 0; // document units
};

// Where the reader puts what it read, in the order of the text. Rows that
// follow each other form one table; the next paragraph ends it.
class RtfOutput
{
public:
    virtual ~RtfOutput() = default;

    virtual void setDefaultTabWidth(qreal width) = 0;
    // Keeps a picture; runs show it by the index returned.
    virtual int addImage(RtfImage image) = 0;
    // The next paragraph or table starts a new page.
    virtual void pageBreak() = 0;
    virtual void paragraph(RtfParagraph p) = 0;
    virtual void row(RtfRow row) = 0;
};
