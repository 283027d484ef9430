#include "comm/modKomunikacnyPort.h"

#include "app/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "platform/UiDialogs.h"


namespace {

const QString kSekcia = QStringLiteral("MAIN");

} // namespace

QString KlucPortu(int typ_portu)
{
    switch (typ_portu) {
    case TypPortuNapalovacka: return QStringLiteral("COM_PORT_READERWRITER");
    case TypPortuCitacka: return QStringLiteral("COM_PORT_IDREADER");
    case TypPortuZariadenie: return QStringLiteral("COM_PORT_DEVICE");
    }
    return QString();
}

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

QString SpravaNeotvorenehoPortu(const QString &port, const QString &kluc, int sysErrno,
                                const QString &devicePath)
{
    QStringList riadky;
    riadky << LokalizujText(QStringLiteral("Nebolo možné inicializovať komunikačný port ~!1.~@Preverte konfiguráciu prípadne zastavte aplikáciu, ktorá obsadzuje port."),
                            {port});
    const QString dovod = DovodNeotvoreniaPortu(sysErrno, devicePath);
    if (!dovod.isEmpty())
        riadky << dovod;
    riadky << QString() << Ini.FileName() << QStringLiteral("[") + kSekcia + QStringLiteral("]")
           << QStringLiteral("...") << kluc + QLatin1Char('=') + port << QStringLiteral("...");
    return riadky.join(QStringLiteral("\r\n"));
}

std::unique_ptr<claComm6_9> OtvoritKomunikacnyPort(int typ_portu, bool flag_vzdy_vybrat,
                                                   bool flag_povoleny_nocom, QWidget *parent)
{
    const QString kluc = KlucPortu(typ_portu);
    if (kluc.isEmpty())
        return nullptr;
    const QString prompt = LokalizujText(PromptPortu(typ_portu));
    QString port = Ini.IniString(kSekcia, kluc).trimmed();
    bool vybrat = false;
    if (port.isEmpty()) {
        port = QStringLiteral("COM1");
        vybrat = true;
    } else {
        vybrat = flag_vzdy_vybrat;
    }

    std::unique_ptr<claComm6_9> comm;
    for (;;) {
        if (vybrat) {
            frmUrcenieSeriovejLinky dlg(parent);
            port = dlg.Ukaz(port, prompt, flag_povoleny_nocom);
            if (port.isEmpty())
                break;
        }
        vybrat = true;
        if (flag_povoleny_nocom && port.toUpper() == QLatin1String("NOCOM")) {
            Ini.setIniString(kSekcia, kluc, port);
            break;
        }
        if (Ini.IniString(kSekcia, QStringLiteral("DEBUG_FILE_ON")).isEmpty())
            Ini.setIniBool(kSekcia, QStringLiteral("DEBUG_FILE_ON"), false);
        QString sprava;
        comm = OtvoritPortLinky(port, kluc, &sprava);
        if (!comm) {
            UiDialogs::message(sprava, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, parent);
            continue;
        }
        if (Ini.IniString(kSekcia, kluc) != port)
            Ini.setIniString(kSekcia, kluc, port);
        return comm;
    }
    return nullptr;
}

std::unique_ptr<claComm6_9> OtvoritPortLinky(const QString &port, const QString &kluc, QString *sprava)
{
    auto comm = std::make_unique<claComm6_9>();
    comm->setBaudRate(9600);
    comm->setPortname(port);
    comm->setDebugFileOn(Ini.IniBool(kSekcia, QStringLiteral("DEBUG_FILE_ON")));
    if (!comm->OpenPort()) {
        if (sprava)
            *sprava = SpravaNeotvorenehoPortu(port, kluc, comm->LastSystemErrno(), comm->DevicePath());
        return nullptr;
    }
    comm->setDtrControl(1);
    comm->setRtsControl(1);
    return comm;
}
