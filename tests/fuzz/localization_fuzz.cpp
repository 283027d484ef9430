// libFuzzer target: loading the localization file and translating through
// it never crashes or hangs, whatever the table holds.
#include "FuzzSupport.h"
#include "platform/modLokalizacia2_0.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::start("localization_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzSupport::dialogs().messages.clear();
    NacitajLokalizaciu(FuzzSupport::inputFile(data, size));
    // Texts the table may hold: the program's own and the first entry of
    // the input, so a matching line is found as often as a missing one.
    QStringList texty{QStringLiteral("Neexistuje súbor"), QStringLiteral("Súbor ~!1 nie je možné otvoriť~@~!2")};
    const QString tabulka = LokalizacnyText();
    const qsizetype tab = tabulka.indexOf(QLatin1Char('\t'));
    if (tab > 2)
        texty << tabulka.mid(2, tab - 2);
    for (const QString &t : texty) {
        const QString preklad = LokalizujText(t, {QStringLiteral("x.qz.xml"), 2.5});
        if (preklad.size() > tabulka.size() * 4 + 4096)
            FuzzSupport::fail("a translation grew beyond its table");
    }
    NacitajLokalizaciu(QString());
    return 0;
}
