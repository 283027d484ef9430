#pragma once

#include "model/modDowCRC.h"

#include <QString>
#include <cstdint>

// A valid identifier code made from a number: family byte 01, six bytes of
// the number, and the 1-Wire checksum as the last byte (lower case).
inline QString PlatnyKod(std::uint64_t cislo)
{
    std::uint8_t bajty[8];
    bajty[0] = 0x01;
    for (int i = 1; i <= 6; ++i)
        bajty[i] = std::uint8_t(cislo >> (8 * (i - 1)));
    std::uint8_t crc = 0;
    for (int i = 0; i < 7; ++i)
        DowCRCByte(crc, bajty[i]);
    bajty[7] = crc;
    QString kod;
    for (std::uint8_t b : bajty)
        kod += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return kod;
}
