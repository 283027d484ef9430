/*
 * Records one change of a database as copies of the records it touched, plus the device's
 * properties before and after, and can replay that change in either direction. Pred or
 * PredVsetkymi takes a snapshot before an action. Po, called once afterwards, sorts that snapshot
 * against the database as it now is into added, deleted and edited records, then drops the
 * snapshot. Records are matched by lowercase code, so an edit that changes a code shows up as one
 * deletion plus one addition. Detaily turns these lists into the journal's details for a given
 * action. Spat and Znova rebuild the list through prestavat, then copy the edited records and the
 * properties back.
 */
#include "model/claZmenaDatabazy.h"

#include "model/claUdalostDennika.h"
#include "model/claZariadenie.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

// True when all eight fields match. Po uses it to decide whether a matched record was edited, and
// LenStrata uses it to check that nothing but the lost flag moved.
bool rovnake(const claIdentifikator &a, const claIdentifikator &b)
{
    return a.KodIdentifikatoraLCase() == b.KodIdentifikatoraLCase() && a.Priezvisko() == b.Priezvisko()
           && a.Meno() == b.Meno() && a.Poschodie() == b.Poschodie()
           && a.CisloBytuKancelarie() == b.CisloBytuKancelarie() && a.Poznamky() == b.Poznamky()
           && a.PoradoveCisloPreDanePriezvisko() == b.PoradoveCisloPreDanePriezvisko()
           && a.FlagStrateny() == b.FlagStrateny();
}

// Each field that differs, as the journal's "fields" list holds it.
QJsonArray zmenenePolia(const claIdentifikator &pred, const claIdentifikator &po)
{
    // Compares the journal's own records rather than the getters, so a field counts as changed
    // exactly when its journal value differs.
    const QJsonObject a = claUdalostDennika::ZaznamIdentifikatora(pred);
    const QJsonObject b = claUdalostDennika::ZaznamIdentifikatora(po);
    static const char *const polia[] = {"code", "surname", "name", "floor", "flat", "notes", "seq", "lost"};
    QJsonArray vysledok;
    for (const char *pole : polia) {
        const QString k = QLatin1String(pole);
        if (a.value(k) == b.value(k))
            continue;
        QJsonValue stare = a.value(k), nove = b.value(k);
        // Left out means empty: give the empty value of the field's kind.
        const QJsonValue prazdna = k == QLatin1String("seq") ? QJsonValue(0)
                                   : k == QLatin1String("lost") ? QJsonValue(false)
                                                               : QJsonValue(QString());
        if (stare.isUndefined())
            stare = prazdna;
        if (nove.isUndefined())
            nove = prazdna;
        // For example, if a record leaves empty notes out, clearing notes "x" gives {field: notes,
        // old: "x", new: ""} rather than an undefined new value.
        vysledok.append(QJsonObject{{"field", k}, {"old", stare}, {"new", nove}});
    }
    return vysledok;
}

bool rovnakeVlastnosti(const claZmenaDatabazy::Vlastnosti &a, const claZmenaDatabazy::Vlastnosti &b)
{
    return a.cas == b.cas && a.heslo == b.heslo && a.poznamky == b.poznamky;
}

} // namespace

claZmenaDatabazy::Vlastnosti claZmenaDatabazy::vlastnosti(const claZariadenie &z)
{
    return {z.CasOtvaraniaSec(), z.PmHeslo(), z.Poznamky()};
}

void claZmenaDatabazy::nastavit(claZariadenie &z, const Vlastnosti &v)
{
    z.setCasOtvaraniaSec(v.cas);
    z.setPmHeslo(v.heslo);
    z.setPoznamky(v.poznamky);
}

claZmenaDatabazy claZmenaDatabazy::Pred(const claZariadenie &z, const QStringList &kody)
{
    claZmenaDatabazy c;
    c.m_vlPred = vlastnosti(z);
    // Their places by one pass of pointer comparisons: cheap even in a long list.
    QHash<const claIdentifikator *, size_t> hladane;
    for (const QString &kod : kody)
        if (const IdentifikatorPtr id = z.Identifikatory().Item(kod); id && !hladane.contains(id.get())) {
            hladane.insert(id.get(), c.m_snimka.size());
            c.m_snimka.push_back({-1, *id});
        }
    if (!hladane.isEmpty()) {
        // One walk over the list gives each copied record its 0-based place; the hash maps each
        // record's pointer to its index in m_snimka.
        int i = 0;
        for (const IdentifikatorPtr &id : z.Identifikatory()) {
            const auto it = hladane.constFind(id.get());
            if (it != hladane.cend())
                c.m_snimka[*it].pozicia = i;
            ++i;
        }
    }
    return c;
}

claZmenaDatabazy claZmenaDatabazy::PredVsetkymi(const claZariadenie &z)
{
    claZmenaDatabazy c;
    // A whole snapshot copies every record with its place, so Po can compare the whole list
    // without being told any codes.
    c.m_cela = true;
    c.m_vlPred = vlastnosti(z);
    c.m_snimka.reserve(size_t(z.Identifikatory().Count()));
    int i = 0;
    for (const IdentifikatorPtr &id : z.Identifikatory())
        c.m_snimka.push_back({i++, *id});
    return c;
}

void claZmenaDatabazy::Po(const claZariadenie &z, const QStringList &kodyPo)
{
    m_vlPo = vlastnosti(z);
    const colKolekciaIdentifikatorov &ids = z.Identifikatory();

    // The records after, by code.
    std::vector<Zaznam> po;
    if (m_cela) {
        po.reserve(size_t(ids.Count()));
        int i = 0;
        for (const IdentifikatorPtr &id : ids)
            po.push_back({i++, *id});
    } else {
        // A partial snapshot compares only the snapshot's codes and kodyPo, each trimmed,
        // lowercased and taken once. A code is kept only if it is still in the database, and its
        // place is found later.
        QSet<QString> videne;
        auto pridat = [&](const QString &kod) {
            const QString k = kod.trimmed().toLower();
            if (videne.contains(k))
                return;
            videne.insert(k);
            if (const IdentifikatorPtr id = ids.Item(k))
                po.push_back({-1, *id});
        };
        for (const Zaznam &s : m_snimka)
            pridat(s.id.KodIdentifikatoraLCase());
        for (const QString &kod : kodyPo)
            pridat(kod);
    }

    // Matching is by lowercase code. A snapshot record with no match was deleted and keeps its
    // place from before; a match that differs in any field is an edit; an after record left
    // unmatched was added.
    QHash<QString, size_t> indexPo;
    indexPo.reserve(qsizetype(po.size()));
    for (size_t i = 0; i < po.size(); ++i)
        indexPo.insert(po[i].id.KodIdentifikatoraLCase(), i);
    std::vector<bool> sparovane(po.size(), false);
    // For example, take a partial snapshot of "a", then rename it to "b" and call Po(z, {"b"}).
    // "a" has no match and goes to m_vymazane, while "b" goes to m_pridane.
    for (Zaznam &s : m_snimka) {
        const auto it = indexPo.constFind(s.id.KodIdentifikatoraLCase());
        if (it == indexPo.cend()) {
            m_vymazane.push_back(std::move(s));
            continue;
        }
        sparovane[*it] = true;
        if (!rovnake(s.id, po[*it].id))
            m_upravene.push_back({std::move(s.id), po[*it].id});
    }
    for (size_t i = 0; i < po.size(); ++i)
        if (!sparovane[i])
            m_pridane.push_back(std::move(po[i]));
    // The snapshot is no longer needed and its memory is released, so a stored change holds only
    // what differs.
    m_snimka.clear();
    m_snimka.shrink_to_fit();

    // A part snapshot knows the places of the records before; look up
    // those of the records that came, in one pass.
    if (!m_cela && !m_pridane.empty()) {
        QHash<QString, int> hladane;
        for (const Zaznam &p : m_pridane)
            hladane.insert(p.id.KodIdentifikatoraLCase(), -1);
        if (!hladane.isEmpty()) {
            int i = 0;
            for (const IdentifikatorPtr &id : ids) {
                const auto it = hladane.find(id->KodIdentifikatoraLCase());
                if (it != hladane.end())
                    *it = i;
                ++i;
            }
        }
        // A code not found in the list gets Count(), the end, so prestavat appends it.
        for (Zaznam &p : m_pridane)
            p.pozicia = hladane.value(p.id.KodIdentifikatoraLCase(), ids.Count());
    }
}

bool claZmenaDatabazy::VlastnostiZmenene() const
{
    return !rovnakeVlastnosti(m_vlPred, m_vlPo);
}

bool claZmenaDatabazy::Prazdna() const
{
    return m_pridane.empty() && m_vymazane.empty() && m_upravene.empty() && !VlastnostiZmenene();
}

bool claZmenaDatabazy::LenStrata() const
{
    // Needs at least one edit and nothing else. Each edit must differ in the lost flag and, once
    // that flag is copied over, in nothing else. For example, lost false→true with the same
    // surname gives true; if the surname also changed, the copy still differs and the result is
    // false.
    if (!m_pridane.empty() || !m_vymazane.empty() || m_upravene.empty() || VlastnostiZmenene())
        return false;
    for (const Uprava &u : m_upravene) {
        claIdentifikator a = u.pred;
        a.setFlagStrateny(u.po.FlagStrateny());
        if (!rovnake(a, u.po) || u.pred.FlagStrateny() == u.po.FlagStrateny())
            return false;
    }
    return true;
}

QStringList claZmenaDatabazy::Kody() const
{
    QStringList kody;
    for (const Zaznam &p : m_pridane)
        kody.append(p.id.KodIdentifikatoraLCase());
    for (const Uprava &u : m_upravene)
        kody.append(u.po.KodIdentifikatoraLCase());
    for (const Zaznam &v : m_vymazane)
        kody.append(v.id.KodIdentifikatoraLCase());
    return kody;
}

QJsonObject claZmenaDatabazy::Detaily(const QString &akcia) const
{
    QJsonObject d;
    // Properties carry no codes: only the opening time as old and new numbers, and flags saying
    // the notes or the password changed.
    if (akcia == QLatin1String("properties")) {
        if (m_vlPred.cas != m_vlPo.cas)
            d.insert(QStringLiteral("opening_time"),
                     QJsonObject{{"old", double(m_vlPred.cas)}, {"new", double(m_vlPo.cas)}});
        if (m_vlPred.poznamky != m_vlPo.poznamky)
            d.insert(QStringLiteral("notes_changed"), true);
        // Never the password itself.
        if (m_vlPred.heslo != m_vlPo.heslo)
            d.insert(QStringLiteral("password_changed"), true);
        return d;
    }
    d.insert(QStringLiteral("codes"), QJsonArray::fromStringList(Kody()));
    auto zaznamy = [](const std::vector<Zaznam> &z) {
        QJsonArray a;
        for (const Zaznam &x : z)
            a.append(claUdalostDennika::ZaznamIdentifikatora(x.id));
        return a;
    };
    if (akcia == QLatin1String("deleted")) {
        d.insert(QStringLiteral("records"), zaznamy(m_vymazane));
        return d;
    }
    // Lost and found give each edited record as it is afterwards; added and deleted records are
    // not listed.
    if (akcia == QLatin1String("lost") || akcia == QLatin1String("found")) {
        QJsonArray a;
        for (const Uprava &u : m_upravene)
            a.append(claUdalostDennika::ZaznamIdentifikatora(u.po));
        d.insert(QStringLiteral("records"), a);
        return d;
    }
    // Any other action lists each edit with the fields that changed.
    QJsonArray zmeny;
    for (const Uprava &u : m_upravene)
        zmeny.append(QJsonObject{{"code", u.po.KodIdentifikatoraLCase()}, {"fields", zmenenePolia(u.pred, u.po)}});
    // A code changed in an edit: one record left, one came in its place.
    if (akcia == QLatin1String("edited") && m_vymazane.size() == 1 && m_pridane.size() == 1)
        zmeny.append(QJsonObject{{"code", m_pridane[0].id.KodIdentifikatoraLCase()},
                                 {"fields", zmenenePolia(m_vymazane[0].id, m_pridane[0].id)}});
    else if (!m_pridane.empty())
        d.insert(QStringLiteral("records"), zaznamy(m_pridane));
    if (!zmeny.isEmpty())
        d.insert(QStringLiteral("changes"), zmeny);
    // A merge also reports the three counts and, since this branch otherwise leaves deletions out,
    // the deleted records in full.
    if (akcia == QLatin1String("merged")) {
        d.insert(QStringLiteral("added"), PocetPridanych());
        d.insert(QStringLiteral("changed"), PocetUpravenych());
        d.insert(QStringLiteral("deleted"), PocetVymazanych());
        if (!m_vymazane.empty())
            d.insert(QStringLiteral("deleted_records"), zaznamy(m_vymazane));
    }
    return d;
}

void claZmenaDatabazy::prestavat(claZariadenie &z, const std::vector<Zaznam> &odobrat,
                                 const std::vector<Zaznam> &vlozit)
{
    // With nothing to move, the collection is left untouched.
    if (odobrat.empty() && vlozit.empty())
        return;
    colKolekciaIdentifikatorov &ids = z.Identifikatory();
    // One record at the end: no need to build the list anew.
    if (vlozit.empty() && odobrat.size() == 1) {
        ids.Remove(odobrat[0].id.KodIdentifikatoraLCase());
        return;
    }
    QSet<QString> prec;
    for (const Zaznam &o : odobrat)
        prec.insert(o.id.KodIdentifikatoraLCase());
    std::vector<const Zaznam *> nove;
    for (const Zaznam &v : vlozit)
        nove.push_back(&v);
    // Inserted records go in by ascending place, so each lands at the place it had, counted in the
    // finished list.
    std::stable_sort(nove.begin(), nove.end(),
                     [](const Zaznam *a, const Zaznam *b) { return a->pozicia < b->pozicia; });
    // Each inserted record becomes a new copy, so the stored Zaznam stays unchanged and the change
    // can be applied again.
    std::vector<IdentifikatorPtr> vysledok;
    vysledok.reserve(size_t(ids.Count()) + nove.size());
    size_t n = 0;
    // Before each kept record, every waiting record whose place is at most the current length goes
    // in. For example, with a, b, c, removing b and putting x at 1: a goes in, b is skipped, at c
    // the length is 1 so x goes in, then c, giving a, x, c.
    auto vlozitCakajuce = [&] {
        while (n < nove.size() && nove[n]->pozicia <= int(vysledok.size()))
            vysledok.push_back(std::make_shared<claIdentifikator>(nove[n++]->id));
    };
    for (const IdentifikatorPtr &id : ids) {
        if (prec.contains(id->KodIdentifikatoraLCase()))
            continue;
        vlozitCakajuce();
        vysledok.push_back(id);
    }
    vlozitCakajuce();
    // Places past the end are appended in their sorted order.
    while (n < nove.size())
        vysledok.push_back(std::make_shared<claIdentifikator>(nove[n++]->id));
    // The rebuilt collection replaces the old one, reusing the kept records' pointers.
    colKolekciaIdentifikatorov novy;
    novy.Reserve(int(vysledok.size()));
    novy.VlozitVsetky(vysledok);
    ids = std::move(novy);
}

void claZmenaDatabazy::Spat(claZariadenie &z) const
{
    // Going back, the added records leave and the deleted ones return to their earlier places.
    // Edits are then written into the existing records found by code, followed by the properties.
    prestavat(z, m_pridane, m_vymazane);
    for (const Uprava &u : m_upravene)
        if (const IdentifikatorPtr id = z.Identifikatory().Item(u.po.KodIdentifikatoraLCase()))
            *id = u.pred;
    nastavit(z, m_vlPred);
}

void claZmenaDatabazy::Znova(claZariadenie &z) const
{
    // Going forward is the reverse, with the added records placed where they were after the
    // action.
    prestavat(z, m_vymazane, m_pridane);
    for (const Uprava &u : m_upravene)
        if (const IdentifikatorPtr id = z.Identifikatory().Item(u.pred.KodIdentifikatoraLCase()))
            *id = u.po;
    nastavit(z, m_vlPo);
}
