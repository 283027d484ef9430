/*
 * Computes the 1-Wire CRC-8 a byte at a time through a 256-entry table that is filled on first
 * use, and checks identifier codes with it. The 16 hex digits, read as 8 bytes, must leave the
 * running CRC at 0, which holds when the last byte is the CRC of the first seven.
 */
#include "model/modDowCRC.h"

#include "platform/modLokalizacia2_0.h"
#include "platform/NumberText.h"
#include "platform/UiDialogs.h"

#include <array>

namespace {

std::array<std::uint8_t, 256> &tabulka()
{
    static std::array<std::uint8_t, 256> t{};
    return t;
}

bool &naplnena()
{
    static bool b = false;
    return b;
}

void varovanie(const QString &text)
{
    UiDialogs::message(text, UiDialogs::Ok, UiDialogs::Exclamation);
}

} // namespace

void DowCRCInit()
{
    auto &t = tabulka();
    // Each entry is the index byte shifted right eight times, xored with the bit-reversed
    // polynomial of this CRC whenever a 1 bit falls out.
    for (int i = 0; i < 256; ++i) {
        std::uint8_t c = std::uint8_t(i);
        for (int b = 0; b < 8; ++b)
            c = (c & 1) ? std::uint8_t((c >> 1) ^ 0x8C) : std::uint8_t(c >> 1);
        t[size_t(i)] = c;
    }
    naplnena() = true;
}

void DowCRCByte(std::uint8_t &crc, std::uint8_t byte)
{
    if (!naplnena())
        DowCRCInit();
    // One table lookup replaces the eight bit steps: the new CRC is the entry at crc xor byte.
    crc = tabulka()[crc ^ byte];
}

std::uint8_t DowCRCTabulka(int i)
{
    if (!naplnena())
        DowCRCInit();
    return tabulka()[size_t(i & 0xFF)];
}

QString ChybaIdentifikatora(const QString &kod)
{
    // The length as typed: no case mapping, which may change a text's length
    // ("ß" becomes "SS").
    const QString &k = kod;
    if (k.size() != 16)
        return LokalizujText(QStringLiteral("Identifikátor musí mať dĺžku ~!1 znakov"), {16});
    for (QChar c : k) {
        if (NumberText::hexDigit(c.unicode()) < 0)
            return LokalizujText(QStringLiteral("Identifikátor môže obsahovať len znaky 0..9, A..F"));
    }
    std::uint8_t crc = 0;
    // Digit pairs make the bytes high nibble first: "1A" gives 1*16+10 = 26.
    for (int i = 0; i < 16; i += 2)
        DowCRCByte(crc, std::uint8_t(NumberText::hexDigit(k[i].unicode()) * 16 + NumberText::hexDigit(k[i + 1].unicode())));
    if (crc != 0)
        return LokalizujText(QStringLiteral("Kontrolná suma identifikátora je nesprávna"));
    return QString();
}

QString KodBezOddelovacov(const QString &text)
{
    QString kod;
    kod.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char(':'))
            kod += c;
    return kod;
}

bool KontrolaIdentifikatora(const QString &kod, bool ZobrazitSpravy)
{
    const QString chyba = ChybaIdentifikatora(kod);
    if (!chyba.isEmpty() && ZobrazitSpravy)
        varovanie(chyba);
    return chyba.isEmpty();
}
