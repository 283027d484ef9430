/*
 * Sorts the differences between the codes read from a door device and the database's records into
 * three groups and keeps the counts. Porovnat first indexes the database by normalized code. It
 * then walks the device's lines, and finally walks the database again for records the device
 * lacks. Results stay in the members until the next call replaces them.
 */
#include "model/claPorovnanieZoznamov.h"

#include "platform/modLokalizacia2_0.h"

#include <QHash>
#include <QSet>

namespace {

QString normalizovat(const QString &kod)
{
    return kod.trimmed().toLower();
}

} // namespace

void claPorovnanieZoznamov::Porovnat(const colKolekciaIdentifikatorov &databaza, const QStringList &kodyZariadenia,
                                     int ohlasene)
{
    // Each call starts from empty groups and fresh counts, so one object can compare again.
    for (colKolekciaIdentifikatorov &s : m_skupiny)
        s = colKolekciaIdentifikatorov();
    m_zhodne = 0;
    m_prijate = int(kodyZariadenia.size());
    m_ohlasene = ohlasene;

    QHash<QString, IdentifikatorPtr> podlaKodu;
    podlaKodu.reserve(databaza.Count());
    // The index keeps one record per code.
    for (const IdentifikatorPtr &id : databaza)
        podlaKodu.insert(normalizovat(id->KodIdentifikatoraLCase()), id);

    // A copy, so the groups keep the owner as it was when the device was read.
    auto pridat = [this](Skupina s, const claIdentifikator &id) {
        m_skupiny[size_t(s)].Vlozit(std::make_shared<claIdentifikator>(id));
    };

    QSet<QString> naZariadeni;
    naZariadeni.reserve(kodyZariadenia.size());
    for (const QString &riadok : kodyZariadenia) {
        const QString kod = normalizovat(riadok);
        // Blank lines and repeats are skipped, so "AB12" and " ab12" count once.
        if (kod.isEmpty() || naZariadeni.contains(kod))
            continue;
        naZariadeni.insert(kod);
        const IdentifikatorPtr id = podlaKodu.value(kod);
        if (!id) {
            // A code the database lacks gets a record holding only the code, so its group entry
            // has no owner.
            claIdentifikator neznamy;
            neznamy.setKodIdentifikatoraLCase(kod);
            pridat(NaZariadeniNieVDatabaze, neznamy);
        } else if (id->FlagStrateny()) {
            // A lost record still on the device is not counted as matching.
            pridat(StrateneNaZariadeni, *id);
        } else {
            ++m_zhodne;
        }
    }
    // Distinct non-empty codes; this can be below m_prijate, which counts every line, blanks and
    // repeats included.
    m_naZariadeni = int(naZariadeni.size());

    for (const IdentifikatorPtr &id : databaza) {
        const QString kod = normalizovat(id->KodIdentifikatoraLCase());
        // The first record of a code decides, as it does on the device side.
        if (!id->FlagStrateny() && !naZariadeni.contains(kod) && podlaKodu.value(kod) == id)
            pridat(VDatabazeNieNaZariadeni, *id);
    }
}

bool claPorovnanieZoznamov::Zhoduju() const
{
    for (const colKolekciaIdentifikatorov &s : m_skupiny)
        if (s.Count() > 0)
            return false;
    // True only when all three groups are empty and the received line count agrees with any
    // announced one.
    return !Neuplne();
}

QString claPorovnanieZoznamov::Nadpis(Skupina s)
{
    switch (s) {
    case NaZariadeniNieVDatabaze:
        return LokalizujText(QStringLiteral("Na zariadení, ale nie v databáze"));
    case VDatabazeNieNaZariadeni:
        return LokalizujText(QStringLiteral("V databáze, ale nie na zariadení"));
    case StrateneNaZariadeni:
        return LokalizujText(QStringLiteral("Bezpečnostné riziko: stratené identifikátory na zariadení"));
    case PocetSkupin:
        break;
    }
    // PocetSkupin, or any value outside the enum, gives an empty heading.
    return QString();
}

QString claPorovnanieZoznamov::Kluc(Skupina s)
{
    switch (s) {
    case NaZariadeniNieVDatabaze:
        return QStringLiteral("NaZariadeniNieVDatabaze");
    case VDatabazeNieNaZariadeni:
        return QStringLiteral("VDatabazeNieNaZariadeni");
    case StrateneNaZariadeni:
        return QStringLiteral("StrateneNaZariadeni");
    case PocetSkupin:
        break;
    }
    // As in Nadpis, anything but the three groups gives an empty key.
    return QString();
}
