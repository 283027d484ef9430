// libFuzzer target: reading the settings file never crashes or hangs, and a
// value written into any file reads back as written.
#include "FuzzSupport.h"
#include "platform/claIni1_3.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("settings_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzSupport::dialogs().messages.clear();
    claIni1_3 ini;
    // The fuzzed file is read and written in place; the reads below only need to finish without a
    // crash or hang, so their values are discarded.
    ini.setFileName(FuzzSupport::inputFile(data, size));
    const QString sekcia = QStringLiteral("MAIN");
    (void)ini.IniString(sekcia, QStringLiteral("Subor"));
    (void)ini.IniBool(sekcia, QStringLiteral("DEBUG_FILE_ON"));
    (void)ini.IniNumeric(sekcia, QStringLiteral("Cas"));
    // The date reader takes a flag to report failure; its result is not checked.
    bool ok = true;
    (void)ini.IniDateTime(sekcia, QStringLiteral("Datum"), &ok);

    const QString hodnota = QStringLiteral("C:\\cesta\\súbor.qz.xml");
    ini.setIniString(sekcia, QStringLiteral("Subor"), hodnota);
    if (ini.IniString(sekcia, QStringLiteral("Subor")) != hodnota)
        FuzzSupport::fail("a written value does not read back");
    // A section whose name has a space and a non-ASCII letter, likely absent from the input,
    // exercises creating a section.
    ini.setIniNumeric(QStringLiteral("Nová sekcia"), QStringLiteral("Cas"), 2.5);
    if (ini.IniNumeric(QStringLiteral("Nová sekcia"), QStringLiteral("Cas")) != 2.5)
        FuzzSupport::fail("a written number does not read back");
    // Writing the new section must not disturb the string written earlier in MAIN.
    if (ini.IniString(sekcia, QStringLiteral("Subor")) != hodnota)
        FuzzSupport::fail("a write of another section changed a value");
    return 0;
}
