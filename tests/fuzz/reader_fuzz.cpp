// libFuzzer target: the identifier reader's stream is cut into lines and a
// code taken from each; only checked codes come out and the buffer of an
// unfinished line stays bounded. The first byte sets the size of the pieces
// the port delivers.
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
        QString riadok;
        while (claCitackaIdentifikatorov::VybratRiadok(prijate, &riadok)) {
            if (riadok.contains(QLatin1String("\r\n")))
                FuzzSupport::fail("a line still holds a line end");
            const QString kod = claCitackaIdentifikatorov::KodZRiadku(riadok);
            if (!kod.isEmpty() && (kod.size() != 16 || !KontrolaIdentifikatora(kod, false)))
                FuzzSupport::fail("a code that fails the check was accepted");
        }
        if (prijate.size() > 64 * 1024)
            FuzzSupport::fail("the buffer of an unfinished line grew without bound");
    }
    return 0;
}
