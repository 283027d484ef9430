/*
 * Turns a collection of identifiers into a table of display texts and a sort order over it.
 * Naplnit builds one Riadok per non-null record, with every cell already formatted by TextBunky.
 * It then fills m_poradie with row indices sorted by one column, while the rows themselves stay in
 * collection order. Every read accessor takes a display row and maps it through m_poradie to the
 * stored row. An out-of-range row or column gives an empty text or false.
 */
#include "model/claZoznamIdentifikatorov.h"

#include "platform/modLokalizacia2_0.h"
#include "model/colKolekciaIdentifikatorov.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {
// Indexed by Stlpec, so the order must match the enum; the last entry is not marked for
// translation and stays as written.
const char *const kHlavicky[claZoznamIdentifikatorov::PocetStlpcov] = {
    NA_PREKLAD("Identifikátor"), NA_PREKLAD("Stratený"), NA_PREKLAD("P.č."),      NA_PREKLAD("Priezvisko"),
    NA_PREKLAD("Meno"),          NA_PREKLAD("Poschodie"), NA_PREKLAD("Č.b."),      NA_PREKLAD("Poznámky"),
    "suhrn"};
}

// Until the first Naplnit, the headers hold the untranslated design texts.
claZoznamIdentifikatorov::claZoznamIdentifikatorov()
{
    for (int i = 0; i < PocetStlpcov; ++i)
        m_hlavicky[size_t(i)] = NavrhHlavicky(i);
}

QString claZoznamIdentifikatorov::NavrhHlavicky(int stlpec)
{
    if (stlpec < 0 || stlpec >= PocetStlpcov)
        return QString();
    return QString::fromUtf8(kHlavicky[stlpec]);
}

QString claZoznamIdentifikatorov::Hlavicka(int stlpec) const
{
    if (stlpec < 0 || stlpec >= PocetStlpcov)
        return QString();
    return m_hlavicky[size_t(stlpec)];
}

// Static and independent of any list, so a single cell can be formatted alone. A sequence number
// of 0 shows as an empty cell. In the notes each CRLF becomes "/" so the cell stays on one line:
// "a\r\nb" gives "a/b", while a lone LF is kept.
QString claZoznamIdentifikatorov::TextBunky(const claIdentifikator &id, int stlpec, const QString &textStrateny)
{
    switch (stlpec) {
    case StlpecIdentifikator:
        return id.KodIdentifikatoraLCase();
    case StlpecStrateny:
        return id.FlagStrateny() ? textStrateny : QString();
    case StlpecPc:
        return id.PoradoveCisloPreDanePriezvisko() != 0 ? QString::number(id.PoradoveCisloPreDanePriezvisko())
                                                        : QString();
    case StlpecPriezvisko:
        return id.Priezvisko();
    case StlpecMeno:
        return id.Meno();
    case StlpecPoschodie:
        return id.Poschodie();
    case StlpecCb:
        return id.CisloBytuKancelarie();
    case StlpecPoznamky: {
        QString p = id.Poznamky();
        if (p.contains(QLatin1String("\r\n")))
            p.replace(QLatin1String("\r\n"), QLatin1String("/"));
        return p;
    }
    case StlpecSuhrn:
        return id.SuhrnnyPopis();
    default:
        return QString();
    }
}

QLocale claZoznamIdentifikatorov::KolaciaZoznamu()
{
    // Without regional settings the C locale would order by code point and
    // put Čierny after Žitňan; the program speaks Slovak, so its lists do too.
    const QLocale l;
    return l.language() == QLocale::C ? QLocale(QLocale::Slovak, QLocale::Slovakia) : l;
}

void claZoznamIdentifikatorov::Naplnit(const colKolekciaIdentifikatorov &identifikatory, int stlpecTriedenia,
                                              bool vzostupne)
{
    // Headers are translated anew at each fill, all but the summary column.
    for (int i = 0; i < PocetStlpcov; ++i)
        m_hlavicky[size_t(i)] = i == StlpecSuhrn ? NavrhHlavicky(i) : LokalizujText(NavrhHlavicky(i));

    m_riadky.clear();
    m_poradie.clear();
    m_riadky.reserve(size_t(identifikatory.Count()));
    // A lost record's cell shows the translated header itself, so this reference is taken only
    // after the headers are set.
    const QString &textStrateny = m_hlavicky[StlpecStrateny];
    for (const IdentifikatorPtr &id : identifikatory) {
        // Null records are skipped, so Pocet can be less than the collection's Count.
        if (!id)
            continue;
        Riadok r;
        for (int c = 0; c < PocetStlpcov; ++c)
            r.bunky[size_t(c)] = TextBunky(*id, c, textStrateny);
        r.strateny = id->FlagStrateny();
        m_riadky.push_back(std::move(r));
    }

    // The identity order; it stays as is when no valid sort column is given or there is at most
    // one row.
    m_poradie.resize(m_riadky.size());
    for (size_t i = 0; i < m_poradie.size(); ++i)
        m_poradie[i] = int(i);

    if (stlpecTriedenia >= 0 && stlpecTriedenia < PocetStlpcov && m_riadky.size() > 1) {
        QCollator collator{KolaciaZoznamu()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Numbers in names, floors and flats read as numbers ("2" before
        // "10"). Codes are hexadecimal of one length, where the text order
        // is already the numeric one and digit runs must not count; the
        // summary is a code where there is no name.
        collator.setNumericMode(stlpecTriedenia != StlpecIdentifikator && stlpecTriedenia != StlpecSuhrn);
        collator.setIgnorePunctuation(false);
        // One key per row: comparing keys is far cheaper than collating
        // the texts again at every comparison.
        std::vector<QCollatorSortKey> kluce;
        kluce.reserve(m_riadky.size());
        for (const Riadok &r : m_riadky)
            kluce.push_back(collator.sortKey(r.bunky[size_t(stlpecTriedenia)]));
        // Descending swaps the arguments rather than reversing the result, so stable_sort keeps
        // equal texts in collection order in both directions.
        if (vzostupne)
            std::stable_sort(m_poradie.begin(), m_poradie.end(),
                             [&kluce](int a, int b) { return kluce[size_t(a)].compare(kluce[size_t(b)]) < 0; });
        else
            std::stable_sort(m_poradie.begin(), m_poradie.end(),
                             [&kluce](int a, int b) { return kluce[size_t(b)].compare(kluce[size_t(a)]) < 0; });
    }
}

// r is a display row; m_poradie turns it into the index of the stored row.
const claZoznamIdentifikatorov::Riadok *claZoznamIdentifikatorov::riadok(int r) const
{
    if (r < 0 || size_t(r) >= m_poradie.size())
        return nullptr;
    return &m_riadky[size_t(m_poradie[size_t(r)])];
}

QString claZoznamIdentifikatorov::Text(int r, int stlpec) const
{
    const Riadok *p = riadok(r);
    if (!p || stlpec < 0 || stlpec >= PocetStlpcov)
        return QString();
    return p->bunky[size_t(stlpec)];
}

bool claZoznamIdentifikatorov::Strateny(int r) const
{
    const Riadok *p = riadok(r);
    return p && p->strateny;
}

// Compares with the code cell, which holds the lower-case code, so kod must be lower case to
// match. A linear scan that returns the display row, not the collection position.
int claZoznamIdentifikatorov::NajstKod(const QString &kod) const
{
    for (size_t i = 0; i < m_poradie.size(); ++i)
        if (m_riadky[size_t(m_poradie[i])].bunky[StlpecIdentifikator] == kod)
            return int(i);
    return -1;
}
