/*
 * Merges another program's save of a door database into the one open here, field by field, against
 * a common base when one exists. The constructor takes the base-to-theirs change and lists each
 * identifier code it touches with its base, mine and theirs versions. It records a Konflikt for
 * every field that the two sides changed differently, then does the same for the device
 * properties; each record's conflicts form one contiguous run of m_konflikty. The caller sets each
 * conflict's volba, and Pouzit then writes the outcome into mine and returns the change it made.
 */
#include "model/claZlucenieDatabaz.h"

#include "model/claZariadenie.h"
#include "platform/modLokalizacia2_0.h"

#include <memory>

namespace {

// One mergeable field of an identifier: kluc is the key stored in a Konflikt, nazov the
// untranslated label, hodnota reads the field as text for comparing and showing, and prevziat
// copies that field from zdroj to ciel.
struct Pole
{
    const char *kluc;
    const char *nazov;
    QString (*hodnota)(const claIdentifikator &);
    void (*prevziat)(claIdentifikator &ciel, const claIdentifikator &zdroj);
};

// The fields of a record that a merge takes one by one (the code is the key).
const Pole kPolia[] = {
    {"surname", NA_PREKLAD("Priezvisko"), [](const claIdentifikator &i) { return i.Priezvisko(); },
     [](claIdentifikator &c, const claIdentifikator &z) { c.setPriezvisko(z.Priezvisko()); }},
    {"name", NA_PREKLAD("Meno"), [](const claIdentifikator &i) { return i.Meno(); },
     [](claIdentifikator &c, const claIdentifikator &z) { c.setMeno(z.Meno()); }},
    {"seq", NA_PREKLAD("P.č."),
     [](const claIdentifikator &i) { return QString::number(i.PoradoveCisloPreDanePriezvisko()); },
     [](claIdentifikator &c, const claIdentifikator &z) {
         c.setPoradoveCisloPreDanePriezvisko(z.PoradoveCisloPreDanePriezvisko());
     }},
    {"floor", NA_PREKLAD("Poschodie"), [](const claIdentifikator &i) { return i.Poschodie(); },
     [](claIdentifikator &c, const claIdentifikator &z) { c.setPoschodie(z.Poschodie()); }},
    {"flat", NA_PREKLAD("Č.b."), [](const claIdentifikator &i) { return i.CisloBytuKancelarie(); },
     [](claIdentifikator &c, const claIdentifikator &z) { c.setCisloBytuKancelarie(z.CisloBytuKancelarie()); }},
    {"notes", NA_PREKLAD("Poznámky"), [](const claIdentifikator &i) { return i.Poznamky(); },
     [](claIdentifikator &c, const claIdentifikator &z) { c.setPoznamky(z.Poznamky()); }},
    {"lost", NA_PREKLAD("Stratený"),
     [](const claIdentifikator &i) { return i.FlagStrateny() ? QStringLiteral("1") : QStringLiteral("0"); },
     [](claIdentifikator &c, const claIdentifikator &z) { c.setFlagStrateny(z.FlagStrateny()); }},
};

struct PoleVlastnosti
{
    const char *kluc;
    const char *nazov;
    QString (*hodnota)(const claZmenaDatabazy::Vlastnosti &);
};

// The order matters: prevziatVlastnost picks the member by index into this table, so 0 is the
// time, 1 the password and 2 the notes.
const PoleVlastnosti kVlastnosti[] = {
    {"opening_time", NA_PREKLAD("Čas otvárania"),
     [](const claZmenaDatabazy::Vlastnosti &v) { return claZariadenie::FormatovatCas(v.cas); }},
    {"password", NA_PREKLAD("Heslo"), [](const claZmenaDatabazy::Vlastnosti &v) { return v.heslo; }},
    {"notes", NA_PREKLAD("Poznámky"), [](const claZmenaDatabazy::Vlastnosti &v) { return v.poznamky; }},
};

// Any index other than 0 or 1 copies the notes.
void prevziatVlastnost(claZmenaDatabazy::Vlastnosti &ciel, const claZmenaDatabazy::Vlastnosti &zdroj, int i)
{
    if (i == 0)
        ciel.cas = zdroj.cas;
    else if (i == 1)
        ciel.heslo = zdroj.heslo;
    else
        ciel.poznamky = zdroj.poznamky;
}

// Compares every field in kPolia through its text form, and never the code, which is the key. So
// sequence numbers compare as decimal text.
bool rovnake(const claIdentifikator &a, const claIdentifikator &b)
{
    for (const Pole &p : kPolia)
        if (p.hodnota(a) != p.hodnota(b))
            return false;
    return true;
}

// Only the key "lost" turns "1"/"0" into a localized yes/no, so property conflicts, passed with an
// empty key, skip it. Line breaks become spaces so a value fits on one line, and an empty value
// shows as a dash.
QString zobrazit(const QString &pole, const QString &hodnota)
{
    if (pole == QLatin1String("lost"))
        return LokalizujText(hodnota == QLatin1String("1") ? QStringLiteral("áno") : QStringLiteral("nie"));
    QString t = hodnota;
    t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.isEmpty() ? QStringLiteral("—") : t;
}

// A record that one side no longer holds shows as the localized word for deleted.
QString zaznam(const std::optional<claIdentifikator> &z)
{
    return z ? z->SuhrnnyPopis() : LokalizujText(QStringLiteral("vymazaný"));
}

// Which of mine and theirs a field of a three-way merge takes without a
// question: 0 mine, 1 theirs, -1 a conflict.
int bezKonfliktu(const QString &zaklad, bool jeZaklad, const QString &moje, const QString &ich)
{
    // With base "A", mine "A" and theirs "B", mine is unchanged, so 1 (theirs). With base "A",
    // mine "B" and theirs "C", the result is -1. Without a base, only equal values avoid a
    // conflict.
    if (moje == ich)
        return 0;
    if (jeZaklad && ich == zaklad)
        return 0;
    if (jeZaklad && moje == zaklad)
        return 1;
    return -1;
}

} // namespace

claZlucenieDatabaz::claZlucenieDatabaz(const claZmenaDatabazy *zaklad, const claZariadenie &moje,
                                       const claZariadenie &ich)
{
    // A null base means only two versions are known, so no side can be judged unchanged.
    m_dveVerzie = zaklad == nullptr;
    // Each side's change of the base; without one, mine is the base.
    claZmenaDatabazy zIch = zaklad ? *zaklad : claZmenaDatabazy::PredVsetkymi(moje);
    zIch.Po(ich);
    // The properties' base and theirs come from the change, but mine is read from the record
    // itself. CasOtvaraniaSec returns the corrected time.
    m_vlZaklad = zIch.VlastnostiPred();
    m_vlIch = zIch.VlastnostiPo();
    m_vlMoje = {moje.CasOtvaraniaSec(), moje.PmHeslo(), moje.Poznamky()};

    auto aktualne = [&](const QString &kod) -> std::optional<claIdentifikator> {
        if (const IdentifikatorPtr id = moje.Identifikatory().Item(kod))
            return *id;
        return std::nullopt;
    };
    // Codes added by theirs have no base; mine may hold the same code, added independently.
    for (const claZmenaDatabazy::Zaznam &p : zIch.Pridane())
        m_kody.push_back({p.id.KodIdentifikatoraLCase(), std::nullopt, aktualne(p.id.KodIdentifikatoraLCase()), p.id});
    for (const claZmenaDatabazy::Uprava &u : zIch.Upravene())
        m_kody.push_back({u.po.KodIdentifikatoraLCase(), u.pred, aktualne(u.po.KodIdentifikatoraLCase()), u.po});
    // Without a base, what only mine holds is mine's addition.
    if (!m_dveVerzie)
        for (const claZmenaDatabazy::Zaznam &v : zIch.Vymazane())
            m_kody.push_back({v.id.KodIdentifikatoraLCase(), v.id, aktualne(v.id.KodIdentifikatoraLCase()), std::nullopt});

    for (Kod &k : m_kody) {
        // This record's conflicts start here and run for pocetKonfliktov entries; volbaPola relies
        // on that range.
        k.prvyKonflikt = m_konflikty.size();
        // In two-version mode the "base" of an edit is mine itself, so it is not used to settle
        // fields.
        const bool mamZaklad = !m_dveVerzie && k.zaklad;
        if (k.moje && k.ich) {
            for (const Pole &p : kPolia) {
                const QString m = p.hodnota(*k.moje), t = p.hodnota(*k.ich);
                if (bezKonfliktu(mamZaklad ? p.hodnota(*k.zaklad) : QString(), mamZaklad, m, t) < 0)
                    m_konflikty.push_back({k.kod, QLatin1String(p.kluc), zobrazit(QLatin1String(p.kluc), m),
                                           zobrazit(QLatin1String(p.kluc), t)});
            }
        } else if (k.moje || k.ich) {
            // One side deleted it: a question only when the other changed it.
            const bool druhaZmenena = k.zaklad && !rovnake(*k.zaklad, k.moje ? *k.moje : *k.ich);
            // Deletion against an unchanged copy needs no question: vysledok drops the record. If
            // the surviving side edited it, one "record" conflict covers the whole identifier.
            if (k.zaklad && druhaZmenena)
                m_konflikty.push_back({k.kod, QStringLiteral("record"), zaznam(k.moje), zaznam(k.ich)});
        }
        k.pocetKonfliktov = m_konflikty.size() - k.prvyKonflikt;
    }

    // Property conflicts follow all record conflicts and have an empty kod.
    m_prvyKonfliktVlastnosti = m_konflikty.size();
    for (const PoleVlastnosti &p : kVlastnosti) {
        const QString m = p.hodnota(m_vlMoje), t = p.hodnota(m_vlIch);
        if (bezKonfliktu(p.hodnota(m_vlZaklad), !m_dveVerzie, m, t) < 0)
            m_konflikty.push_back({QString(), QLatin1String(p.kluc), zobrazit(QString(), m), zobrazit(QString(), t)});
    }
}

// Overwrites every choice, including those already made.
void claZlucenieDatabaz::ZvolitVsetky(Volba v)
{
    for (Konflikt &k : m_konflikty)
        k.volba = v;
}

// True as well when there are no conflicts.
bool claZlucenieDatabaz::Vyriesene() const
{
    for (const Konflikt &k : m_konflikty)
        if (k.volba == Volba::Nezvolene)
            return false;
    return true;
}

// Unknown keys come back unchanged. "notes" is found in kPolia before kVlastnosti.
QString claZlucenieDatabaz::NazovPola(const QString &pole)
{
    if (pole == QLatin1String("record"))
        return LokalizujText(QStringLiteral("Identifikátor"));
    for (const Pole &p : kPolia)
        if (pole == QLatin1String(p.kluc))
            return LokalizujText(QString::fromUtf8(p.nazov));
    for (const PoleVlastnosti &p : kVlastnosti)
        if (pole == QLatin1String(p.kluc))
            return LokalizujText(QString::fromUtf8(p.nazov));
    return pole;
}

QStringList claZlucenieDatabaz::PopisKonfliktov() const
{
    QStringList riadky;
    for (const Konflikt &k : m_konflikty) {
        // Property conflicts have no code, so they are labelled as the device's properties. The
        // four values fill the ~!1 to ~!4 places in the localized template.
        const QString kto = k.kod.isEmpty() ? LokalizujText(QStringLiteral("Vlastnosti zariadenia")) : k.kod;
        riadky << LokalizujText(QStringLiteral("~!1, ~!2: moje ~!3, ich ~!4"), {kto, NazovPola(k.pole), k.moje, k.ich});
    }
    return riadky;
}

// Nezvolene when the field had no conflict; callers then keep mine.
claZlucenieDatabaz::Volba claZlucenieDatabaz::volbaPola(const Kod &k, const QString &pole) const
{
    for (size_t i = k.prvyKonflikt; i < k.prvyKonflikt + k.pocetKonfliktov; ++i)
        if (m_konflikty[i].pole == pole)
            return m_konflikty[i].volba;
    return Volba::Nezvolene;
}

// The merged identifier for one code, or nullopt when it should not exist.
std::optional<claIdentifikator> claZlucenieDatabaz::vysledok(const Kod &k) const
{
    if (k.moje && k.ich) {
        const bool mamZaklad = !m_dveVerzie && k.zaklad;
        claIdentifikator r = *k.moje;
        for (const Pole &p : kPolia) {
            const int b = bezKonfliktu(mamZaklad ? p.hodnota(*k.zaklad) : QString(), mamZaklad, p.hodnota(*k.moje),
                                       p.hodnota(*k.ich));
            // Fields start as mine. Theirs is taken when only theirs changed the field, or when
            // the conflict was resolved to Ich; an unresolved conflict keeps mine.
            if (b == 1 || (b < 0 && volbaPola(k, QLatin1String(p.kluc)) == Volba::Ich))
                p.prevziat(r, *k.ich);
        }
        return r;
    }
    if (!k.moje && !k.ich)
        return std::nullopt;
    if (!k.zaklad) // added by the other alone
        return k.moje ? k.moje : k.ich;
    // One side deleted it: the other side's edit asks, else it goes.
    const std::optional<claIdentifikator> &zostal = k.moje ? k.moje : k.ich;
    // The surviving side never edited it, so the deletion wins.
    if (rovnake(*k.zaklad, *zostal))
        return std::nullopt;
    // Choosing Ich when theirs deleted it yields nullopt, which removes the record. Any other
    // choice, including none, keeps mine's version.
    return volbaPola(k, QStringLiteral("record")) == Volba::Ich ? k.ich : k.moje;
}

claZmenaDatabazy claZlucenieDatabaz::Pouzit(claZariadenie &moje) const
{
    QStringList kody;
    kody.reserve(qsizetype(m_kody.size()));
    for (const Kod &k : m_kody)
        kody.append(k.kod);
    // Snapshot of mine for just these codes, taken before any edit, so zmena can describe what the
    // merge changes.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(moje, kody);
    colKolekciaIdentifikatorov &ids = moje.Identifikatory();
    QStringList vymazat;
    for (const Kod &k : m_kody) {
        const std::optional<claIdentifikator> r = vysledok(k);
        const IdentifikatorPtr teraz = ids.Item(k.kod);
        // Deletions are collected and removed in one RemoveMany call after the loop. Records that
        // already equal the result are left untouched.
        if (!r) {
            if (teraz)
                vymazat.append(k.kod);
        } else if (teraz) {
            if (!rovnake(*teraz, *r))
                *teraz = *r;
        } else {
            ids.Vlozit(std::make_shared<claIdentifikator>(*r));
        }
    }
    if (!vymazat.isEmpty())
        ids.RemoveMany(vymazat);

    // Properties start from mine and take theirs with the same rule as identifier fields. Equality
    // of the opening time is judged by its formatted text.
    claZmenaDatabazy::Vlastnosti v = m_vlMoje;
    for (int i = 0; i < int(std::size(kVlastnosti)); ++i) {
        const PoleVlastnosti &p = kVlastnosti[i];
        const int b = bezKonfliktu(p.hodnota(m_vlZaklad), !m_dveVerzie, p.hodnota(m_vlMoje), p.hodnota(m_vlIch));
        Volba volba = Volba::Nezvolene;
        // Scans every property conflict for the key; if several matched, the last one's choice
        // would be kept.
        for (size_t j = m_prvyKonfliktVlastnosti; j < m_konflikty.size(); ++j)
            if (m_konflikty[j].pole == QLatin1String(p.kluc))
                volba = m_konflikty[j].volba;
        if (b == 1 || (b < 0 && volba == Volba::Ich))
            prevziatVlastnost(v, m_vlIch, i);
    }
    // The setter stores the merged time as is; only reads of CasOtvaraniaSec correct it.
    moje.setCasOtvaraniaSec(v.cas);
    moje.setPmHeslo(v.heslo);
    moje.setPoznamky(v.poznamky);
    // Completes the change with mine's state after the merge, for the same codes as the snapshot.
    zmena.Po(moje, kody);
    return zmena;
}
