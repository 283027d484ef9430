/*
 * Keeps records in insertion order in m_poradie, each key in m_kluce at the same index, and finds
 * them through m_index. m_index is an open-addressed hash table with linear probing whose slots
 * hold a hash and a 1-based position. Every key is the lower-cased code, so look-ups ignore case.
 * Inserts grow the index first and then store in all three structures at once. A single removal
 * shifts the later positions down in every slot, while RemoveMany compacts the vectors and
 * rebuilds the index; the index is a power of two in size and at most half full, which lets every
 * probe end at a free slot.
 */
#include "model/colKolekciaIdentifikatorov.h"

#include "platform/modLokalizacia2_0.h"
#include "model/SipHash.h"

#include <QHash>

#include <algorithm>

QString colKolekciaIdentifikatorov::ChybaDuplicitnyKluc()
{
    return NA_PREKLAD(QStringLiteral("Tento kľúč je už priradený prvku tejto kolekcie"));
}

QString colKolekciaIdentifikatorov::ChybaNeplatnyArgument()
{
    return NA_PREKLAD(QStringLiteral("Neplatné volanie procedúry alebo argument"));
}

QString colKolekciaIdentifikatorov::ChybaMimoRozsahu()
{
    return NA_PREKLAD(QStringLiteral("Index je mimo rozsahu"));
}

quint32 colKolekciaIdentifikatorov::hashKluca(const QString &k)
{
    // Keyed per process from Qt's hash seed: a file of codes chosen to
    // collide cannot make loading quadratic. (Qt's own string hash does the
    // same, at several times the cost here.)
    static const quint64 k0 = quint64(QHashSeed::globalSeed());
    // A second key half derived from the first by a fixed mix, so the two halves differ; both are
    // computed once per process.
    static const quint64 k1 = (k0 ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    // Hashes the raw UTF-16 bytes, two per QChar, and keeps the low 32 bits of the result, which
    // is all a slot stores.
    return quint32(SipHash::hash13(k.constData(), size_t(k.size()) * sizeof(QChar), k0, k1));
}

size_t colKolekciaIdentifikatorov::najstMiesto(const QString &k, quint32 h) const
{
    // Needs a non-empty index with at least one free slot, which zvacsitIndex guarantees by
    // keeping it at most half full. With 16 slots and h = 0x23 the probe starts at slot 3 and
    // walks 4, 5, ... until it meets the key or a free slot. Keys are compared only where the
    // stored hash agrees.
    const size_t maska = m_index.size() - 1;
    for (size_t i = h & maska;; i = (i + 1) & maska) {
        const Miesto &m = m_index[i];
        if (m.pozicia == 0 || (m.hash == h && m_kluce[m.pozicia - 1] == k))
            return i;
    }
}

quint32 colKolekciaIdentifikatorov::poziciaKodu(const QString &kod) const
{
    // Before anything is stored the index is empty and has no mask, so absence is answered
    // directly.
    if (m_index.empty())
        return 0;
    const QString k = kluc(kod);
    return m_index[najstMiesto(k, hashKluca(k))].pozicia;
}

void colKolekciaIdentifikatorov::uvolnitMiesto(size_t i)
{
    const size_t maska = m_index.size() - 1;
    // Backward-shift deletion walks the cluster after the gap and moves back each entry whose home
    // lies at or before the gap. With 16 slots and gap 5, an entry at 6 whose home is 6 stays (0 <
    // 1), while one at 7 whose home is 5 moves into 5 (2 ≥ 2) and slot 7 becomes the gap. The walk
    // ends at the first free slot, where the cluster ends.
    for (size_t j = (i + 1) & maska; m_index[j].pozicia != 0; j = (j + 1) & maska) {
        // A slot may fill the gap when the gap lies on its way from home.
        const size_t domov = m_index[j].hash & maska;
        if (((j - domov) & maska) >= ((j - i) & maska)) {
            m_index[i] = m_index[j];
            i = j;
        }
    }
    m_index[i] = Miesto();
}

void colKolekciaIdentifikatorov::zvacsitIndex(size_t n)
{
    // The smallest power of two, at least 16, with 2n slots or more: n = 10 needs 20, giving 32.
    // The index never shrinks.
    size_t velkost = 16;
    while (velkost < 2 * n)
        velkost *= 2;
    if (velkost <= m_index.size())
        return;
    std::vector<Miesto> stary(velkost);
    stary.swap(m_index);
    const size_t maska = velkost - 1;
    // Entries move without key comparisons: the keys in the table are distinct, so each needs only
    // the first free slot from its home.
    for (const Miesto &m : stary) {
        if (m.pozicia == 0)
            continue;
        size_t i = m.hash & maska;
        while (m_index[i].pozicia != 0)
            i = (i + 1) & maska;
        m_index[i] = m;
    }
}

void colKolekciaIdentifikatorov::prestavatIndex()
{
    // Clears every slot but keeps the size, since zvacsitIndex only grows; positions are then
    // assigned anew from the compacted m_kluce.
    std::fill(m_index.begin(), m_index.end(), Miesto());
    zvacsitIndex(m_kluce.size());
    for (size_t p = 0; p < m_kluce.size(); ++p) {
        const quint32 h = hashKluca(m_kluce[p]);
        m_index[najstMiesto(m_kluce[p], h)] = Miesto{h, quint32(p + 1)};
    }
}

void colKolekciaIdentifikatorov::Reserve(int count)
{
    if (count <= 0)
        return;
    // Sizes the vectors and the index for count records at once, so the inserts that follow do not
    // regrow the table.
    m_poradie.reserve(size_t(count));
    m_kluce.reserve(size_t(count));
    zvacsitIndex(size_t(count));
}

bool colKolekciaIdentifikatorov::vlozitSHashom(const QString &k, quint32 h, IdentifikatorPtr &id)
{
    // The caller must have made room already; the slot found is either the key's own or the free
    // one where it is written.
    Miesto &m = m_index[najstMiesto(k, h)];
    if (m.pozicia != 0)
        return false;
    m_kluce.push_back(k); // before the move: k may be the record's own code
    m_poradie.push_back(std::move(id));
    // The slot gets the new size of m_kluce, which is the record's 1-based position.
    m = Miesto{h, quint32(m_kluce.size())};
    return true;
}

bool colKolekciaIdentifikatorov::vlozitPodKlucom(const QString &k, IdentifikatorPtr id, QString *error)
{
    // Grows before the look-up, since a regrowth would invalidate the slot the look-up returns.
    zvacsitIndex(m_kluce.size() + 1);
    if (vlozitSHashom(k, hashKluca(k), id))
        return true;
    if (error)
        *error = ChybaDuplicitnyKluc();
    return false;
}

std::vector<size_t> colKolekciaIdentifikatorov::VlozitVsetky(std::vector<IdentifikatorPtr> &ids)
{
    // Called for one part of a large file after another: grow by half at
    // least, or each call would copy all that came before.
    const size_t treba = m_kluce.size() + ids.size();
    // With capacity 1000 and 1000 records stored, a part of 100 reserves 1500, not 1100.
    if (treba > m_kluce.capacity()) {
        const size_t n = std::max(treba, m_kluce.capacity() + m_kluce.capacity() / 2);
        m_poradie.reserve(n);
        m_kluce.reserve(n);
    }
    zvacsitIndex(treba);
    // All codes are hashed first so the prefetch below can find a later record's slot. Each
    // element of ids must be non-null, since its code is read.
    std::vector<quint32> hashe(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        hashe[i] = hashKluca(ids[i]->KodIdentifikatoraLCase());
    // The slots are spread over the whole index: ask for a later record's
    // slot while this one is stored, so that the memory is not waited on.
    constexpr size_t kDopredu = 8;
    const size_t maska = m_index.size() - 1;
    std::vector<size_t> odmietnute;
    for (size_t i = 0; i < ids.size(); ++i) {
#if defined(__GNUC__)
        if (i + kDopredu < ids.size())
            __builtin_prefetch(&m_index[hashe[i + kDopredu] & maska]);
#endif
        // A refused record is not moved from, so it stays in ids. A code repeated within ids is
        // refused from its second occurrence on, because its first already holds the slot.
        if (!vlozitSHashom(ids[i]->KodIdentifikatoraLCase(), hashe[i], ids[i]))
            odmietnute.push_back(i);
    }
    return odmietnute;
}

IdentifikatorPtr colKolekciaIdentifikatorov::Add(const QString &kod, bool strateny, qint32 pc,
                                                 const QString &cisloBK, const QString &poschodie,
                                                 const QString &poznamky, const QString &meno,
                                                 const QString &priezvisko, const QString &,
                                                 QString *error)
{
    // Checked before the record is built, so a duplicate leaves the collection untouched.
    if (poziciaKodu(kod) != 0) {
        if (error)
            *error = ChybaDuplicitnyKluc();
        return nullptr;
    }
    auto id = std::make_shared<claIdentifikator>();
    id->setKodIdentifikatoraLCase(kod);
    id->setFlagStrateny(strateny);
    id->setPoradoveCisloPreDanePriezvisko(pc);
    id->setCisloBytuKancelarie(cisloBK);
    id->setPoschodie(poschodie);
    id->setPoznamky(poznamky);
    id->setMeno(meno);
    id->setPriezvisko(priezvisko);
    vlozitPodKlucom(kluc(kod), id, error);
    return id;
}

bool colKolekciaIdentifikatorov::Vlozit(const IdentifikatorPtr &id, QString *error)
{
    // The record's code is kept in lower case already: it is the key.
    return vlozitPodKlucom(id->KodIdentifikatoraLCase(), id, error);
}

IdentifikatorPtr colKolekciaIdentifikatorov::Item(const QString &kod, QString *error) const
{
    // Any case of kod finds the record, as the key is lower-cased.
    if (const quint32 p = poziciaKodu(kod))
        return m_poradie[p - 1];
    if (error)
        *error = ChybaNeplatnyArgument();
    return nullptr;
}

IdentifikatorPtr colKolekciaIdentifikatorov::Item(int pozicia, QString *error) const
{
    // Positions are 1-based, from 1 to Count().
    if (pozicia < 1 || pozicia > Count()) {
        if (error)
            *error = ChybaMimoRozsahu();
        return nullptr;
    }
    return m_poradie[size_t(pozicia - 1)];
}

bool colKolekciaIdentifikatorov::Remove(const QString &kod, QString *error)
{
    if (const quint32 p = poziciaKodu(kod))
        return Remove(int(p), error);
    if (error)
        *error = ChybaNeplatnyArgument();
    return false;
}

bool colKolekciaIdentifikatorov::Remove(int pozicia, QString *error)
{
    // Item does the range check and fills error when it fails.
    if (!Item(pozicia, error))
        return false;
    // The key leaves the index before the vectors are erased, while this reference into m_kluce is
    // still valid.
    const QString &k = m_kluce[size_t(pozicia - 1)];
    uvolnitMiesto(najstMiesto(k, hashKluca(k)));
    m_poradie.erase(m_poradie.begin() + (pozicia - 1));
    m_kluce.erase(m_kluce.begin() + (pozicia - 1));
    // The records behind it moved up by one.
    for (Miesto &m : m_index)
        if (m.pozicia > quint32(pozicia))
            --m.pozicia;
    return true;
}

int colKolekciaIdentifikatorov::RemoveMany(const QStringList &kody)
{
    if (m_index.empty())
        return 0;
    // One flag per position, so a code given twice, or in two cases, is removed and counted once.
    std::vector<bool> prec(m_kluce.size());
    int pocet = 0;
    for (const QString &kod : kody) {
        const quint32 p = poziciaKodu(kod);
        if (p != 0 && !prec[p - 1]) {
            prec[p - 1] = true;
            ++pocet;
        }
    }
    if (pocet == 0)
        return 0;
    // Compacts in place, keeping the surviving records in their order.
    size_t ciel = 0;
    for (size_t i = 0; i < m_poradie.size(); ++i) {
        if (prec[i])
            continue;
        if (ciel != i) {
            m_poradie[ciel] = std::move(m_poradie[i]);
            m_kluce[ciel] = std::move(m_kluce[i]);
        }
        ++ciel;
    }
    m_poradie.resize(ciel);
    m_kluce.resize(ciel);
    // Every later position shifted, so the index is rebuilt rather than patched slot by slot.
    prestavatIndex();
    return pocet;
}
