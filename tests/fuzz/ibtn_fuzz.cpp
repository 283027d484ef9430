// libFuzzer target: reading a pocket reader's key file never crashes or
// hangs, and each file gives exactly one key or one reason.
#include "FuzzSupport.h"
#include "model/claZariadenie.h"
#include "model/modKluceIbtn.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("ibtn_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Message boxes raised by the reader are answered by the shared script, which is emptied for
    // each input.
    FuzzSupport::dialogs().messages.clear();
    const QByteArray b(reinterpret_cast<const char *>(data), qsizetype(size));
    const KlucIbtn k = PrecitatIbtn(b);
    // Static, so the pattern is built once for every input rather than per call.
    static const QRegularExpression kod(QStringLiteral("^[0-9a-f]{16}$"));
    // Equal emptiness means both a code and a reason were filled, or neither.
    if (k.kod.isEmpty() == k.chyba.isEmpty())
        FuzzSupport::fail("a file gave both a code and a reason, or neither");
    if (!k.kod.isEmpty() && !kod.match(k.kod).hasMatch())
        FuzzSupport::fail("a code that is not 16 lower-case hexadecimal digits");
    if (k.vlastnik.contains(QLatin1Char('\n')) || k.vlastnik.contains(QLatin1Char('\r')))
        FuzzSupport::fail("an owner text with a line break");
    claZariadenie z;
    // The same bytes are read again through a file name into an empty collection, so exactly one
    // entry must land in new or skipped.
    const VysledokIbtn v = NacitatIbtn({FuzzSupport::inputFile(data, size)}, z.Identifikatory());
    if (v.nove.size() + v.preskocene.size() != 1)
        FuzzSupport::fail("one file did not give exactly one key or one skipped entry");
    // The database began empty, so after adding, its count must equal the new keys.
    if (PridatZIbtn(v, z) != int(v.nove.size()) || z.Identifikatory().Count() != int(v.nove.size()))
        FuzzSupport::fail("the count of added keys differs from the database");
    return 0;
}
