/*
 * Provides the pieces shared by the port-opening paths. Each role constant maps to its settings
 * key in section MAIN and to an untranslated dialog prompt. OtvoritPortLinky refuses an OWFS
 * source with SpravaPortuOwfs, and otherwise configures and opens a claComm6_9 from the settings
 * file. When a port fails to open, SpravaNeotvorenehoPortu prefers the specific reason from
 * DovodNeotvoreniaPortu over the general sentence.
 */
#include "comm/modKomunikacnyPort.h"

#include "platform/modLokalizacia2_0.h"
#include "platform/claIni1_3.h"
#include "comm/claOwfsCitacka.h"

#include <QFileInfo>


const QString kSekciaPortov = QStringLiteral("MAIN");

// An unknown role yields an empty key, and OtvoritKomunikacnyPort returns at once on that.
QString KlucPortu(int typ_portu)
{
    switch (typ_portu) {
    case TypPortuNapalovacka: return QStringLiteral("COM_PORT_READERWRITER");
    case TypPortuCitacka: return QStringLiteral("COM_PORT_IDREADER");
    case TypPortuZariadenie: return QStringLiteral("COM_PORT_DEVICE");
    }
    return QString();
}

// The prompts are only marked for translation here; the caller translates them with LokalizujText.
QString PromptPortu(int typ_portu)
{
    switch (typ_portu) {
    case TypPortuNapalovacka:
        return NA_PREKLAD(QStringLiteral("Zadajte názov komunikačného portu na komunikáciu s napalovačkou prenosového čipu."));
    case TypPortuCitacka:
        return NA_PREKLAD(QStringLiteral("Zadajte názov komunikačného portu na komunikáciu s čítačkou na zadanie identifikátorov."));
    case TypPortuZariadenie:
        return NA_PREKLAD(QStringLiteral("Zadajte názov komunikačného portu na komunikáciu so zariadením."));
    }
    return QString();
}

QString SpravaNeotvorenehoPortu(const QString &port, int sysErrno, const QString &devicePath)
{
    const QString dovod = DovodNeotvoreniaPortu(sysErrno, devicePath, port);
    // DovodNeotvoreniaPortu is empty only when sysErrno is 0, so the general sentence covers
    // failures with no recorded system error.
    if (!dovod.isEmpty())
        return dovod;
    return LokalizujText(QStringLiteral("Nebolo možné inicializovať komunikačný port ~!1.~@Preverte konfiguráciu prípadne zastavte aplikáciu, ktorá obsadzuje port."),
                         {port});
}

QString SpravaPortuOwfs(const QString &port, const QString &kluc, bool citacka, const QString &suborNastaveni)
{
    QStringList riadky;
    if (!citacka)
        riadky << LokalizujText(QStringLiteral("Zdroj OWFS ~!1 môže slúžiť len ako čítačka identifikátorov, nie ako sériová linka tejto úlohy."),
                                {port});
    else
        riadky << LokalizujText(QStringLiteral("Za owfs: chýba argument zariadenia OWFS (napr. owfs:-u, owfs:-d /dev/ttyUSB0, owfs:localhost:4304)."));
    // After the reason come a blank line, the settings file name and an excerpt showing the
    // section and the line key=port, so the operator can find the entry to edit; the lines are
    // joined by CR LF.
    riadky << QString() << suborNastaveni << QStringLiteral("[") + kSekciaPortov + QStringLiteral("]")
           << QStringLiteral("...") << kluc + QLatin1Char('=') + port << QStringLiteral("...");
    return riadky.join(QStringLiteral("\r\n"));
}

std::unique_ptr<claComm6_9> OtvoritPortLinky(const QString &port, const QString &kluc, claIni1_3 &nastavenia,
                                             QString *sprava)
{
    if (claOwfsCitacka::IsOwfsPort(port)) {
        if (sprava)
            *sprava = SpravaPortuOwfs(port, kluc, false, nastavenia.FileName());
        return nullptr;
    }
    auto comm = std::make_unique<claComm6_9>();
    // The line speed and name are set before OpenPort, which uses them.
    comm->setBaudRate(9600);
    comm->setPortname(port);
    comm->setDebugFileOn(nastavenia.IniBool(kSekciaPortov, QStringLiteral("DEBUG_FILE_ON")));
    // The traffic logs live beside the settings, in the application directory.
    comm->setLogFolder(QFileInfo(nastavenia.FileName()).absolutePath());
    // On failure the message is built from this object's errno and device path before the object
    // is destroyed on return.
    if (!comm->OpenPort()) {
        if (sprava)
            *sprava = SpravaNeotvorenehoPortu(port, comm->LastSystemErrno(), comm->DevicePath());
        return nullptr;
    }
    // DTR and RTS are raised only on a port that has already opened.
    comm->setDtrControl(1);
    comm->setRtsControl(1);
    return comm;
}
