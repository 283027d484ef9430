// libFuzzer target: the chip writer's replies, delivered in pieces after
// noise. "CHYBA" empties the buffer; a reply taken begins with the awaited
// start; a frame built from the input after the noise is always found with
// its content unchanged. The first byte sets the size of the pieces, the
// second how much of the rest is noise.
#include "FuzzSupport.h"
#include "comm/claProtokolNapalovacky.h"
#include "platform/Win1250Codec.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("chipwriter_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    using Nalez = claProtokol::Nalez;
    const qsizetype kus = qsizetype(data[0]) + 1;
    const QString vstup = Win1250Codec::toUnicode(FuzzSupport::bytes(data + 2, size - 2));
    const qsizetype sumu = vstup.size() * data[1] / 255;
    const QString odpoved = QStringLiteral("01");
    const QString obsahRamca = odpoved + vstup.mid(sumu, 1000);
    if (claProtokolNapalovacky::Unescape(claProtokolNapalovacky::Escape(obsahRamca)) != obsahRamca)
        FuzzSupport::fail("escaping does not come back");

    const QString ramec = QStringLiteral("eeff") + obsahRamca;
    const QString nas = QStringLiteral("@") + claProtokolNapalovacky::Escape(ramec + claProtokolNapalovacky::KontrolnySucet(ramec))
                        + QStringLiteral("\r\n");
    // Noise ends with a line end, as a writer's stray output does before a
    // reply is sent.
    const QString prud = vstup.left(sumu) + QStringLiteral("\r\n") + nas;

    QString buffer;
    QString posledny;
    bool chyba = prud.contains(QLatin1String("CHYBA"));
    for (qsizetype od = 0; od < prud.size(); od += kus) {
        buffer += prud.mid(od, kus);
        for (;;) {
            QString obsah;
            const Nalez n = claProtokolNapalovacky::NajstOdpoved(buffer, odpoved, obsah);
            if (n == Nalez::Nic)
                break;
            if (n == Nalez::ZnovaOdZaciatku) {
                if (!buffer.isEmpty())
                    FuzzSupport::fail("\"CHYBA\" left the buffer filled");
                if (!chyba)
                    FuzzSupport::fail("\"CHYBA\" seen where it never came");
                continue;
            }
            if (!obsah.startsWith(odpoved, Qt::CaseInsensitive))
                FuzzSupport::fail("a reply without the awaited start");
            posledny = obsah;
        }
        if (buffer.size() > claProtokol::kNajdlhsiRiadok + kus)
            FuzzSupport::fail("the buffer grew without bound");
    }
    // Our frame cannot be missed unless "CHYBA" came with it or just before.
    if (!chyba && posledny != obsahRamca)
        FuzzSupport::fail("the frame after the noise was not found unchanged");
    return 0;
}
