/*
 * Reads the device's list through the inherited NacitatZoznamZariadenia and merges the non-blank
 * refused lines into what the device holds. claPorovnanieZoznamov then compares that with the
 * database, and its counts become the journal event.
 */
#include "comm/claUlohaPorovnanie.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"

claUlohaPorovnanie::claUlohaPorovnanie(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaNacitatZoznam(spojenie, zariadenie)
{
}

bool claUlohaPorovnanie::Vykonat()
{
    ZoznamZariadenia zariadenie;
    if (!NacitatZoznamZariadenia(zariadenie,
                                 LokalizujText(QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? "
                                                              "(Voľba 'Nie' znamená porovnanie aktuálne načítaných "
                                                              "identifikátorov)"))))
        return false;
    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Porovnanie so zoznamom databázy...")));
    // A line that is no code is still something the door holds: it shows
    // among the codes the database does not know.
    QStringList naZariadeni = zariadenie.kody;
    // Blank lines carry nothing to compare and are dropped; other refused lines go in as they
    // came, untrimmed.
    for (const QString &riadok : std::as_const(zariadenie.odmietnute))
        if (!riadok.trimmed().isEmpty())
            naZariadeni << riadok;
    // The count the device announced is passed along with both lists.
    m_vysledok.Porovnat(m_zariadenie.Identifikatory(), naZariadeni, zariadenie.ohlasene);
    return true;
}

claUlohaKomunikacie::UdalostUlohy claUlohaPorovnanie::UdalostDennika(bool ok) const
{
    // A run that did not reach the comparison gives an empty action, so nothing is journalled.
    if (!ok)
        return {};
    return {QString::fromLatin1(claDennik::kPorovnanie),
            QJsonObject{{"port", NazovPortu()},
                        {"on_device_only", m_vysledok.Pocet(claPorovnanieZoznamov::NaZariadeniNieVDatabaze)},
                        {"in_database_only", m_vysledok.Pocet(claPorovnanieZoznamov::VDatabazeNieNaZariadeni)},
                        {"lost_on_device", m_vysledok.Pocet(claPorovnanieZoznamov::StrateneNaZariadeni)},
                        {"agree", m_vysledok.Zhodne()}}};
}
