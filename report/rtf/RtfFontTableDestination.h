#pragma once

#include "RtfHeaderTableDestination.h"

#include <QByteArray>

// \fonttbl: each entry is a number, a character set and a name up to ';'.
class RtfFontTableDestination : public RtfHeaderTableDestination
{
public:
    using RtfHeaderTableDestination::RtfHeaderTableDestination;

    void begin() override;
    void controlWord(RtfKeyword kw, bool hasParam, int param) override;
    void text(unsigned char byte) override;
    void character(QChar c) override;
    void groupEnd(const RtfGroupState &closing, const RtfGroupState &parent) override;

private:
    void tableEnd(qsizetype offset) override;
    void finishEntry();

    int m_number = -1;
    int m_charset = -1;
    QByteArray m_name;
};
