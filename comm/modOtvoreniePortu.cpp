/*
 * OtvoritKomunikacnyPort opens the port of a role. It reads the stored name for the role's key
 * from Ini and decides whether the selection dialog must be shown first. It then loops: dialog,
 * "NOCOM" handling, an OWFS source handed over to the caller, or an ordinary opening through
 * OtvoritPortLinky. Every refused or failed name is reported and offered again in the dialog,
 * until a port opens or the operator cancels. A name is written back to Ini only when it is
 * accepted and differs from the stored text.
 */
#include "comm/modOtvoreniePortu.h"

#include "app/modMain.h"
#include "comm/claOwfsCitacka.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/modSerioveLinky.h"
#include "platform/UiDialogs.h"
#include "platform/modLokalizacia2_0.h"

std::unique_ptr<claComm6_9> OtvoritKomunikacnyPort(int typ_portu, bool flag_vzdy_vybrat,
                                                   bool flag_povoleny_nocom, QWidget *parent,
                                                   std::unique_ptr<claOwfsCitacka> *owfs)
{
    const QString kluc = KlucPortu(typ_portu);
    // An unknown role gets neither a dialog nor a port.
    if (kluc.isEmpty())
        return nullptr;
    const QString prompt = LokalizujText(PromptPortu(typ_portu));
    QString port = Ini.IniString(kSekciaPortov, kluc).trimmed();
    bool vybrat = false;
    // When nothing is stored, NavrhPortu suggests the name: the single USB line if there is
    // exactly one, otherwise "NOCOM" or empty. The dialog is then shown anyway.
    if (port.isEmpty()) {
        port = NavrhPortu(flag_povoleny_nocom);
        vybrat = true;
    } else {
        vybrat = flag_vzdy_vybrat;
    }

    std::unique_ptr<claComm6_9> comm;
    for (;;) {
        if (vybrat) {
            frmUrcenieSeriovejLinky dlg(parent);
            port = dlg.Ukaz(port, prompt, flag_povoleny_nocom);
            // Cancelling the dialog ends the loop and leaves the settings unchanged.
            if (port.isEmpty())
                break;
        }
        // After the first pass every retry goes through the dialog, with the failed name
        // preselected.
        vybrat = true;
        // "NOCOM" is stored and no port is returned; when "NOCOM" is not allowed, it falls through
        // to an ordinary opening attempt.
        if (flag_povoleny_nocom && port.toUpper() == QLatin1String("NOCOM")) {
            Ini.setIniString(kSekciaPortov, kluc, port);
            break;
        }
        // A missing DEBUG_FILE_ON is written as false, so the option appears in the settings file.
        if (Ini.IniString(kSekciaPortov, QStringLiteral("DEBUG_FILE_ON")).isEmpty())
            Ini.setIniBool(kSekciaPortov, QStringLiteral("DEBUG_FILE_ON"), false);
        QString sprava;
        if (claOwfsCitacka::IsOwfsPort(port)) {
            // Only a caller that passes owfs gets the source, and only when it carries a device
            // argument; the serial result stays null. Otherwise the message's citacka flag depends
            // on whether owfs was given, which picks the sentence shown.
            if (owfs && !claOwfsCitacka::OwfsArguments(port).isEmpty()) {
                // Whether the adapter answers shows while it is polled.
                *owfs = std::make_unique<claOwfsCitacka>(port);
                if (Ini.IniString(kSekciaPortov, kluc) != port)
                    Ini.setIniString(kSekciaPortov, kluc, port);
                return nullptr;
            }
            UiDialogs::message(SpravaPortuOwfs(port, kluc, owfs != nullptr, Ini.FileName()), UiDialogs::Ok,
                               UiDialogs::Exclamation, UiDialogs::None, parent);
            continue;
        }
        comm = OtvoritPortLinky(port, kluc, Ini, &sprava);
        if (!comm) {
            UiDialogs::message(sprava, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, parent);
            continue;
        }
        // The name is written back only when it differs from the stored text.
        if (Ini.IniString(kSekciaPortov, kluc) != port)
            Ini.setIniString(kSekciaPortov, kluc, port);
        return comm;
    }
    return nullptr;
}
