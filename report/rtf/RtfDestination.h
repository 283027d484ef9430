#pragma once

#include "RtfKeyword.h"

#include <QChar>
#include <QtGlobal>

struct RtfGroupState;

// Where a group's content goes: the text, a font or colour table, a picture,
// nowhere. The parser hands each token to the destination of the group it
// stands in; the groups inside a group share its destination unless their
// first word names another.
class RtfDestination
{
public:
    virtual ~RtfDestination() = default;

    // The current group is of this destination from here on.
    virtual void begin() {}
    virtual void controlWord(RtfKeyword kw, bool hasParam, int param) = 0;
    // A byte of text, as written or as \'hh.
    virtual void text(unsigned char) {}
    // A character that a control word or symbol stands for.
    virtual void character(QChar) {}
    // The '}' at this offset is about to close a group of this destination.
    virtual void closingBrace(qsizetype) {}
    // A group of this destination has closed; parent is the group around it.
    virtual void groupEnd(const RtfGroupState &, const RtfGroupState &) {}
    // A picture ended in a group inside this destination's group.
    virtual void picture(int) {}
};
