/*
 * Holds the identifier dialog's logic without a window. NavrhnutPoradoveCislo scans the collection
 * for other identifiers of the same owner to propose a free sequence number. PrecitatPoradoveCislo
 * sorts typed text into the PoradoveCisloStav cases. ZapisatUdaje copies only the changed fields
 * into a record. The functions share no state and may be called in any order.
 */
#include "model/modVlastnostiIdentifikatora.h"

#include "model/colKolekciaIdentifikatorov.h"
#include "platform/NumberText.h"

#include <QSet>
#include <limits>

qint32 NavrhnutPoradoveCislo(const colKolekciaIdentifikatorov &identifikatory, const QString &priezvisko,
                             const QString &meno, const QString &kod)
{
    const QString p = priezvisko.trimmed().toUpper();
    const QString m = meno.trimmed().toUpper();
    const QString k = kod.trimmed().toLower();
    QSet<qint32> pouzite;
    bool bezCisla = false;
    for (const IdentifikatorPtr &id : identifikatory) {
        // Skips other owners and the record being edited (same code), so its own current number
        // never counts as taken.
        if (id->PriezviskoUCase() != p || id->MenoUCase() != m || id->KodIdentifikatoraLCase() == k)
            continue;
        pouzite.insert(id->PoradoveCisloPreDanePriezvisko());
        if (id->PoradoveCisloPreDanePriezvisko() <= 1)
            bezCisla = true;
    }
    // Start at 2 when some other identifier of the owner is the unnumbered one (0, 1 or below).
    // Others holding 0 and 3 give 2; holding 2 and 3 give 1; holding 1 and 2 give 3.
    qint32 n = bezCisla ? 2 : 1;
    // At most Count() numbers are taken, so the loop ends well before overflow.
    while (pouzite.contains(n))
        ++n;
    return n;
}

PoradoveCisloStav PrecitatPoradoveCislo(const QString &text, qint32 *cislo)
{
    if (text.trimmed().isEmpty())
        return PoradoveCisloStav::Prazdne;
    qint64 n = 0;
    // Negatives are accepted here so that they come back as MensieAkoJedna rather than NieJeCislo;
    // the 32-bit bounds keep the cast below lossless.
    if (!NumberText::wholeNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n))
        return PoradoveCisloStav::NieJeCislo;
    *cislo = qint32(n);
    return *cislo <= 0 ? PoradoveCisloStav::MensieAkoJedna : PoradoveCisloStav::Platne;
}

bool ZapisatUdaje(const UdajeIdentifikatora &u, claIdentifikator &c)
{
    // Tells the caller whether the record needs saving; false when every field already matched.
    bool zmena = false;
    if (u.CisloBytuKancelarie != c.CisloBytuKancelarie()) {
        c.setCisloBytuKancelarie(u.CisloBytuKancelarie);
        zmena = true;
    }
    if (u.FlagStrateny != c.FlagStrateny()) {
        c.setFlagStrateny(u.FlagStrateny);
        zmena = true;
    }
    if (!u.KodIdentifikatoraLCase.isEmpty() && u.KodIdentifikatoraLCase != c.KodIdentifikatoraLCase()) {
        c.setKodIdentifikatoraLCase(u.KodIdentifikatoraLCase);
        zmena = true;
    }
    if (u.Meno != c.Meno()) {
        c.setMeno(u.Meno);
        zmena = true;
    }
    if (u.PoradoveCisloPreDanePriezvisko != c.PoradoveCisloPreDanePriezvisko()) {
        c.setPoradoveCisloPreDanePriezvisko(u.PoradoveCisloPreDanePriezvisko);
        zmena = true;
    }
    if (u.Poschodie != c.Poschodie()) {
        c.setPoschodie(u.Poschodie);
        zmena = true;
    }
    if (u.Poznamky != c.Poznamky()) {
        c.setPoznamky(u.Poznamky);
        zmena = true;
    }
    if (u.Priezvisko != c.Priezvisko()) {
        c.setPriezvisko(u.Priezvisko);
        zmena = true;
    }
    return zmena;
}
