#pragma once

#include "model/claIdentifikator.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

using IdentifikatorPtr = std::shared_ptr<claIdentifikator>;

// The identifiers of one device: keyed by code without regard to case, in
// the order they were added, positions 1-based. Failures are plain results
// (a null record or false) with a description, never exceptions.
class colKolekciaIdentifikatorov
{
public:
    // Stores a new record under KodIdentifikatoraLCase as passed. Null (and
    // the collection unchanged) when the key is present already.
    IdentifikatorPtr Add(const QString &KodIdentifikatoraLCase, bool FlagStrateny,
                         qint32 PoradoveCisloPreDanePriezvisko, const QString &CisloBytuKancelarie,
                         const QString &Poschodie, const QString &Poznamky, const QString &Meno,
                         const QString &Priezvisko, const QString &sKey = QString(),
                         QString *error = nullptr);

    void Reserve(int count);
    // Stores an existing record under its code; false on a duplicate.
    bool Vlozit(const IdentifikatorPtr &id, QString *error = nullptr);

    // Stores the records in their order, each under its code, as Vlozit
    // would one by one; faster for many. The records stored are moved out
    // of ids (their places become null); those refused because their code
    // was taken, also by an earlier one of ids, stay, and their indexes are
    // returned.
    std::vector<size_t> VlozitVsetky(std::vector<IdentifikatorPtr> &ids);

    // Null when absent or out of range.
    IdentifikatorPtr Item(const QString &kod, QString *error = nullptr) const;
    IdentifikatorPtr Item(int pozicia, QString *error = nullptr) const;
    int Count() const { return int(m_poradie.size()); }
    bool Remove(const QString &kod, QString *error = nullptr);
    bool Remove(int pozicia, QString *error = nullptr);
    // Removes every record whose code is among kody in one pass over the
    // collection; absent codes are ignored. The number removed.
    int RemoveMany(const QStringList &kody);

    // All records in collection order.
    const std::vector<IdentifikatorPtr> &NewEnum() const { return m_poradie; }
    std::vector<IdentifikatorPtr>::const_iterator begin() const { return m_poradie.begin(); }
    std::vector<IdentifikatorPtr>::const_iterator end() const { return m_poradie.end(); }

    static QString ChybaDuplicitnyKluc();
    static QString ChybaNeplatnyArgument();
    static QString ChybaMimoRozsahu();

private:
    // One slot of the index: part of the key's hash, and the position of
    // the record (0-based) plus one; 0 marks a free slot. Eight bytes a
    // record, so a look-up costs one cache miss at most and compares keys
    // only when their hashes agree.
    struct Miesto {
        quint32 hash = 0;
        quint32 pozicia = 0;
    };

    static QString kluc(const QString &kod) { return kod.toLower(); }
    static quint32 hashKluca(const QString &k);
    // The slot that holds k, or the free slot where it would go.
    size_t najstMiesto(const QString &k, quint32 h) const;
    // The 1-based position of the record under kod in any case; 0 when absent.
    quint32 poziciaKodu(const QString &kod) const;
    // Stores id under k unless k is taken; one look-up.
    bool vlozitPodKlucom(const QString &k, IdentifikatorPtr id, QString *error);
    // The same with the key's hash known and the index large enough; id is
    // moved from when it is stored.
    bool vlozitSHashom(const QString &k, quint32 h, IdentifikatorPtr &id);
    // Frees slot i and moves up the slots behind it that would otherwise
    // be cut off from their keys (linear probing keeps no tombstones).
    void uvolnitMiesto(size_t i);
    // Room for at least n keys at most half full.
    void zvacsitIndex(size_t n);
    void prestavatIndex();

    std::vector<IdentifikatorPtr> m_poradie;
    std::vector<QString> m_kluce; // key of each position
    std::vector<Miesto> m_index;  // power-of-two size, at most half full
};
