/*
 * Turns a journal's events into rows of six text columns, newest first, narrowed by a filter.
 * Naplnit keeps the events, each event's codes and each code's current owner, then reapplies the
 * filter. Filtrovat builds the rows, and bunky makes a row's words on first request and caches
 * them. Words are cached per event and survive a filter change, except for a row whose code the
 * filter picked out of many, which gets its own words. Text, Csv and Json read the rows, and
 * ZaznamyNaObnovenie gives the records of a deletion row.
 */
#include "model/claZoznamDennika.h"

#include "model/claDennik.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "model/modCsvIdentifikatorov.h"
#include "model/modTextyDennika.h"
#include "platform/modLokalizacia2_0.h"


namespace {

// NavrhHlavicky returns these texts as written, and Hlavicka passes them through LokalizujText.
const char *const kHlavicky[claZoznamDennika::PocetStlpcov] = {
    NA_PREKLAD("Čas"),           NA_PREKLAD("Operátor"), NA_PREKLAD("Akcia"),
    NA_PREKLAD("Identifikátor"), NA_PREKLAD("Vlastník"), NA_PREKLAD("Podrobnosti")};

} // namespace

void claZoznamDennika::Naplnit(QList<claUdalostDennika> udalosti, const colKolekciaIdentifikatorov *databaza)
{
    m_udalosti = std::move(udalosti);
    m_kody.clear();
    m_kody.reserve(size_t(m_udalosti.size()));
    m_vlastnici.clear();
    // Each code's owner is looked up once. A summary that is just the code itself, or a code
    // missing from the database, is stored as empty.
    for (const claUdalostDennika &u : std::as_const(m_udalosti)) {
        m_kody.push_back(u.Kody());
        if (!databaza)
            continue;
        for (const QString &k : m_kody.back()) {
            if (m_vlastnici.contains(k))
                continue;
            const IdentifikatorPtr id = databaza->Item(k);
            const QString popis = id ? id->SuhrnnyPopis() : QString();
            m_vlastnici.insert(k, popis == k ? QString() : popis);
        }
    }
    // New events discard every cached word. The time format and the unsaved mark are fetched once
    // here for all rows.
    m_bunkyUdalosti.assign(size_t(m_udalosti.size()), std::nullopt);
    m_formatCasu = FormatCasuDennika();
    m_neulozene = LokalizujText(QStringLiteral("(neuložené)"));
    // The filter set last applies to the new events.
    Filtrovat(m_filter);
}

void claZoznamDennika::Filtrovat(const claFilterDennika &filter)
{
    m_filter = filter;
    m_riadky.clear();
    m_bunky.clear();
    const bool lenKod = !filter.kod.trimmed().isEmpty();
    // Walking backwards gives newest first. A row with one code stands for it; when the filter
    // names a code and the event has many, the filter's match becomes the row's code and the row
    // gets words of its own.
    for (int i = int(m_udalosti.size()) - 1; i >= 0; --i) {
        const QStringList &kody = m_kody[size_t(i)];
        if (!filter.ZodpovedaUdalosti(m_udalosti.at(i).cas, kody))
            continue;
        Riadok r;
        r.udalost = i;
        r.kod = kody.size() == 1 ? kody.front() : QString();
        if (lenKod && kody.size() > 1) {
            r.kod = filter.KodUdalosti(kody);
            r.vlastneSlova = true;
        }
        m_riadky.push_back(r);
    }
    // m_bunky must match m_riadky in length before bunky runs, because rows with their own words
    // index it.
    m_bunky.resize(m_riadky.size());
    if (filter.text.trimmed().isEmpty())
        return;
    // Text is matched against a row's words, so every row is put into words here. The matching
    // rows carry their own cached words along, keeping the two lists in step.
    std::vector<Riadok> zhodne;
    std::vector<std::optional<Bunky>> zhodneBunky;
    for (size_t r = 0; r < m_riadky.size(); ++r) {
        const Bunky &b = bunky(int(r));
        if (!filter.ZodpovedaTextu(QStringList(b.begin(), b.end())))
            continue;
        zhodne.push_back(m_riadky[r]);
        zhodneBunky.push_back(std::move(m_bunky[r]));
    }
    m_riadky = std::move(zhodne);
    m_bunky = std::move(zhodneBunky);
}

QString claZoznamDennika::NavrhHlavicky(int stlpec)
{
    return stlpec >= 0 && stlpec < PocetStlpcov ? QString::fromUtf8(kHlavicky[stlpec]) : QString();
}

QString claZoznamDennika::Hlavicka(int stlpec)
{
    return LokalizujText(NavrhHlavicky(stlpec));
}

claZoznamDennika::Bunky claZoznamDennika::vytvoritBunky(int udalost, const QString &kod) const
{
    const claUdalostDennika &u = m_udalosti.at(udalost);
    const QStringList &kody = m_kody[size_t(udalost)];
    Bunky b;
    b[StlpecCas] = LokalitaDennika().toString(u.cas.toLocalTime(), m_formatCasu);
    b[StlpecOperator] = u.kto.Popis();
    b[StlpecAkcia] = NazovAkcieDennika(u.akcia);
    if (u.neulozena)
        b[StlpecAkcia] += QLatin1Char(' ') + m_neulozene;
    // An owner named in the event wins; otherwise the current database's owner fills in.
    if (!kod.isEmpty()) {
        b[StlpecKod] = kod;
        b[StlpecVlastnik] = VlastnikVUdalosti(u, kod);
        if (b[StlpecVlastnik].isEmpty())
            b[StlpecVlastnik] = m_vlastnici.value(kod);
    } else if (!kody.isEmpty()) {
        // With no single code, the cell shows the first code and how many more, e.g. three codes
        // give "a (+2)".
        b[StlpecKod] = kody.front() + QStringLiteral(" (+") + QString::number(kody.size() - 1) + QLatin1Char(')');
    }
    b[StlpecPodrobnosti] = PopisUdalostiDennika(u, kod);
    return b;
}

const claZoznamDennika::Bunky &claZoznamDennika::bunky(int riadok) const
{
    const Riadok &r = m_riadky[size_t(riadok)];
    // Rows with their own words cache by row and others by event, so an event's words survive a
    // new filter.
    std::optional<Bunky> &b = r.vlastneSlova ? m_bunky[size_t(riadok)] : m_bunkyUdalosti[size_t(r.udalost)];
    if (!b)
        b = vytvoritBunky(r.udalost, r.kod);
    return *b;
}

QString claZoznamDennika::Text(int riadok, int stlpec) const
{
    // Out-of-range rows or columns give empty text.
    if (riadok < 0 || riadok >= Pocet() || stlpec < 0 || stlpec >= PocetStlpcov)
        return QString();
    return bunky(riadok)[size_t(stlpec)];
}

const claUdalostDennika &claZoznamDennika::Udalost(int riadok) const
{
    return m_udalosti.at(m_riadky.at(size_t(riadok)).udalost);
}

QString claZoznamDennika::Kod(int riadok) const
{
    return riadok >= 0 && riadok < Pocet() ? m_riadky[size_t(riadok)].kod : QString();
}

QList<QJsonObject> claZoznamDennika::ZaznamyNaObnovenie(int riadok) const
{
    QList<QJsonObject> zaznamy;
    // Only deletion events can be restored. A row for one code gives just that code's records,
    // compared trimmed and lowercased.
    if (riadok < 0 || riadok >= Pocet() || Udalost(riadok).akcia != QLatin1String(claDennik::kVymazany))
        return zaznamy;
    const QString kod = Kod(riadok);
    for (const QJsonObject &z : Udalost(riadok).Zaznamy())
        if (kod.isEmpty() || z.value(QStringLiteral("code")).toString().trimmed().toLower() == kod)
            zaznamy << z;
    return zaznamy;
}

QByteArray claZoznamDennika::Csv(QChar oddelovac, bool bom) const
{
    QStringList hlavicka;
    for (int c = 0; c < PocetStlpcov; ++c)
        hlavicka << Hlavicka(c);
    QString text = RiadokCsv(hlavicka, oddelovac);
    for (int r = 0; r < Pocet(); ++r) {
        const Bunky &b = bunky(r);
        text += RiadokCsv(QStringList(b.begin(), b.end()), oddelovac);
    }
    // The byte order mark goes before the UTF-8 text only when bom is set.
    return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

bool claZoznamDennika::ExportovatCsv(const QString &subor, QChar oddelovac, QString *chyba) const
{
    // Uses Csv's default, which includes the byte order mark.
    return ZapisatSuborCsv(subor, Csv(oddelovac), chyba);
}

QJsonArray claZoznamDennika::Json() const
{
    QJsonArray pole;
    // Covers only the shown rows, in their order, newest first.
    for (int r = 0; r < Pocet(); ++r) {
        const claUdalostDennika &u = Udalost(r);
        QJsonObject o = u.Json();
        if (u.neulozena)
            o.insert(QStringLiteral("unsaved"), true);
        pole.append(o);
    }
    return pole;
}
