// libFuzzer target: the identifier reader's stream is cut into lines and
// the newest code taken from each piece; only checked codes come out, no
// complete line stays behind and the buffer of an unfinished line stays
// bounded. The first byte sets the size of the pieces the port delivers.
#include "FuzzSupport.h"
#include "model/modDowCRC.h"
#include "platform/Win1250Codec.h"
#include "ui/claCitackaIdentifikatorov.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("reader_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype kus = qsizetype(data[0]) + 1;
    const QString prud = Win1250Codec::toUnicode(FuzzSupport::bytes(data + 1, size - 1));
    QString prijate;
    for (qsizetype od = 0; od < prud.size(); od += kus) {
        prijate += prud.mid(od, kus);
        // The newest code the plain way: every complete line in order.
        QString ocakavany;
        const qsizetype koniec = prijate.lastIndexOf(QLatin1String("\r\n"));
        if (koniec >= 0) {
            for (const QString &riadok : prijate.left(koniec).split(QLatin1String("\r\n"))) {
                const QString k = claCitackaIdentifikatorov::KodZRiadku(riadok);
                if (!k.isEmpty())
                    ocakavany = k;
            }
        }
        const QString kod = claCitackaIdentifikatorov::NajnovsiKod(prijate);
        if (kod != ocakavany)
            FuzzSupport::fail("the code taken is not the one of the newest line that carries one");
        if (!kod.isEmpty() && (kod.size() != 16 || !KontrolaIdentifikatora(kod, false)))
            FuzzSupport::fail("a code that fails the check was accepted");
        if (prijate.contains(QLatin1String("\r\n")))
            FuzzSupport::fail("a complete line was left for a later tick");
        if (prijate.size() > 64 * 1024)
            FuzzSupport::fail("the buffer of an unfinished line grew without bound");
    }
    return 0;
}
