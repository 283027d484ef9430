// libFuzzer target: loading a database file never crashes or hangs, a file
// that is refused says so, and what was loaded survives the identifier XML
// writer and reader unchanged.
#include "FuzzSupport.h"
#include "model/claZariadenie.h"
#include "model/modSchrankaIdentifikatorov.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("database_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    DialogScript &dialogs = FuzzSupport::dialogs();
    dialogs.messages.clear();
    claZariadenie z;
    const bool loaded = z.LoadFile(FuzzSupport::inputFile(data, size));
    if (!loaded) {
        if (dialogs.messages.isEmpty())
            FuzzSupport::fail("a refused file without a message");
        return 0;
    }
    const float cas = z.CasOtvaraniaSec();
    if (!(cas > 0 && cas <= 30))
        FuzzSupport::fail("opening time outside (0, 30]");

    // An element without a code is kept by the database but never copied.
    QStringList kody;
    for (const auto &id : z.Identifikatory())
        if (!id->KodIdentifikatoraLCase().isEmpty())
            kody << id->KodIdentifikatoraLCase();
    QString chyba;
    const QString xml = IdentifikatoryDoXml(z.Identifikatory(), kody, &chyba);
    if (!chyba.isEmpty())
        FuzzSupport::fail("a loaded identifier could not be written");
    claZariadenie kopia;
    const int pridane = VlozitIdentifikatoryZXml(xml, kopia);
    if (pridane != (kody.isEmpty() ? 0 : kody.size()) && !(kody.isEmpty() && pridane == -1))
        FuzzSupport::fail("written identifiers do not read back");
    FuzzSupport::expectSameIdentifiers(z.Identifikatory(), kopia.Identifikatory(), "an identifier changed on its way through XML");
    return 0;
}
