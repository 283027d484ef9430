// libFuzzer target: pasting clipboard text never crashes or hangs, reports
// what it added, and what it added survives being copied again.
#include "FuzzSupport.h"
#include "model/claZariadenie.h"
#include "model/modSchrankaIdentifikatorov.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("clipboard_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The message script is static and shared by every input, so its messages are emptied first
    // and none carry over from an earlier input.
    FuzzSupport::dialogs().messages.clear();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    claZariadenie z;
    // -1 means the text was refused; any other result must equal the identifier count, since the
    // fresh device started empty.
    const int pridane = VlozitIdentifikatoryZXml(text, z);
    if (pridane != -1 && pridane != z.Identifikatory().Count())
        FuzzSupport::fail("the count of pasted identifiers differs from the database");
    if (pridane == -1 && z.Identifikatory().Count() != 0)
        FuzzSupport::fail("refused text added identifiers");
    if (z.Identifikatory().Count() == 0)
        return 0;

    QStringList kody;
    for (const auto &id : z.Identifikatory())
        kody << id->KodIdentifikatoraLCase();
    // Every pasted code is listed, so the writer puts every identifier into the XML and a paste
    // into an empty copy must add exactly that many.
    const QString xml = IdentifikatoryDoXml(z.Identifikatory(), kody);
    claZariadenie kopia;
    if (VlozitIdentifikatoryZXml(xml, kopia) != kody.size())
        FuzzSupport::fail("copied identifiers do not paste back");
    // Only identifiers with a code are compared field by field, including the CR kept in texts.
    FuzzSupport::expectSameIdentifiers(z.Identifikatory(), kopia.Identifikatory(), "an identifier changed on its way through the clipboard");
    return 0;
}
