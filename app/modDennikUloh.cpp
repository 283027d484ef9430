/*
 * Turns a finished device task's outcome into one journal entry, written beside the task's
 * database.
 */
#include "app/modDennikUloh.h"

#include "app/modMain.h"
#include "comm/claUlohaKomunikacie.h"
#include "model/claDennik.h"

bool ZapisatUlohuDoDennika(const claUlohaKomunikacie &uloha, bool ok, const QString &databaza, QString *chyba)
{
    const claUlohaKomunikacie::UdalostUlohy udalost = uloha.UdalostDennika(ok);
    // With no action or no database file there is nothing to record, and that counts as success.
    if (udalost.akcia.isEmpty() || databaza.isEmpty())
        return true;
    claDennik dennik(claOperatorDennika::Aktualny(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("OPERATOR"))));
    return dennik.setDatabaza(databaza, chyba) && dennik.Zapisat(udalost.akcia, udalost.detaily, chyba);
}
