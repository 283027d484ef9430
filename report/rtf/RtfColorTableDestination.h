#pragma once

#include "RtfHeaderTableDestination.h"

// \colortbl: each entry is \redN\greenN\blueN up to ';', none of them for
// "auto".
class RtfColorTableDestination : public RtfHeaderTableDestination
{
public:
    using RtfHeaderTableDestination::RtfHeaderTableDestination;

    void begin() override;
    // \binN is not read here: its bytes are read as the table's text.
    void controlWord(RtfKeyword kw, bool hasParam, int param) override;
    void text(unsigned char byte) override;

private:
    void tableEnd(qsizetype offset) override;

    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_set = false; // the entry in the making has a component
};
