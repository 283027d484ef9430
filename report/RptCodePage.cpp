/*
 * Converts single bytes of 8-bit code pages to Unicode and back. ASCII maps to itself, 1250 goes
 * through Win1250Codec, 1252 uses its own table for 0x80..0x9F, and everything else is Latin-1.
 */
#include "RptCodePage.h"

#include "platform/Win1250Codec.h"

#include <array>

namespace {

// 1252 differs from Latin-1 only in 0x80..0x9F.
const std::array<char16_t, 32> k1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar RptCodePage::toUnicode(int codePage, unsigned char byte)
{
    if (byte < 0x80)
        return QChar(char16_t(byte));
    if (codePage == 1250)
        return Win1250Codec::toUnicode(byte);
    // Bytes 0xA0..0xFF of 1252 fall through to the Latin-1 mapping below.
    if (codePage == 1252 && byte < 0xA0)
        return QChar(k1252[byte - 0x80]);
    return QChar(char16_t(byte));
}

int RptCodePage::fromUnicode(int codePage, QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (codePage == 1250)
        return Win1250Codec::toByte(c);
    if (codePage == 1252) {
        // A linear search of the 32 entries inverts the table.
        for (int i = 0; i < 32; ++i)
            if (k1252[i] == u)
                return 0x80 + i;
        return (u >= 0xA0 && u <= 0xFF) ? int(u) : -1;
    }
    return u <= 0xFF ? int(u) : -1;
}

int RptCodePage::forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;   // ANSI
    case 238: return 1250; // Eastern European
    // Returning 0 makes toUnicode and fromUnicode use Latin-1.
    default: return 0;
    }
}
