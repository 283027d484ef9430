#pragma once

#include "model/claIdentifikator.h"
#include "model/claZmenaDatabazy.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class claZariadenie;

// A merge of two versions of one database by key code, without a window.
// With a base (the database as both sides had it), each side's change is
// taken: identifiers added on either side stay, one deleted on one side and
// unchanged on the other goes, edits of different fields of one identifier
// are both kept, and the same field changed differently on both sides is a
// conflict (the same change on both is not). The device's properties merge
// field by field the same way. Without a base (another file merged in),
// identifiers only the other has are added and every difference is a
// conflict.
//
//   claZlucenieDatabaz m(moje.Zaklad().get(), moje, ich);
//   ... each conflict's volba set ...
//   claZmenaDatabazy zmena = m.Pouzit(moje); // what came from ich
class claZlucenieDatabaz
{
public:
    enum class Volba { Nezvolene, Moje, Ich };
    struct Konflikt
    {
        QString kod;  // empty for a property of the device
        QString pole; // "surname", ...; "record" when one side deleted it;
                      // "opening_time", "password", "notes" of the device
        QString moje; // both values as the operator reads them
        QString ich;
        Volba volba = Volba::Nezvolene;
    };

    // zaklad null: two versions. moje and ich are only read here.
    claZlucenieDatabaz(const claZmenaDatabazy *zaklad, const claZariadenie &moje, const claZariadenie &ich);

    std::vector<Konflikt> &Konflikty() { return m_konflikty; }
    const std::vector<Konflikt> &Konflikty() const { return m_konflikty; }
    void ZvolitVsetky(Volba v);
    bool Vyriesene() const;
    // The field's name as the operator reads it.
    static QString NazovPola(const QString &pole);
    // One line per conflict: "kód, pole: moje | ich".
    QStringList PopisKonfliktov() const;

    // Makes moje the merged database (conflicts not chosen keep mine) and
    // returns the change that made it so: what came from the other side.
    claZmenaDatabazy Pouzit(claZariadenie &moje) const;

private:
    struct Kod
    {
        QString kod;
        std::optional<claIdentifikator> zaklad;
        std::optional<claIdentifikator> moje; // as mine is now
        std::optional<claIdentifikator> ich;
        size_t prvyKonflikt = 0; // its conflicts, in m_konflikty
        size_t pocetKonfliktov = 0;
    };
    Volba volbaPola(const Kod &k, const QString &pole) const;
    std::optional<claIdentifikator> vysledok(const Kod &k) const;

    bool m_dveVerzie = false;
    std::vector<Kod> m_kody; // the codes ich changed, in its order
    std::vector<Konflikt> m_konflikty;
    claZmenaDatabazy::Vlastnosti m_vlZaklad;
    claZmenaDatabazy::Vlastnosti m_vlMoje;
    claZmenaDatabazy::Vlastnosti m_vlIch;
    size_t m_prvyKonfliktVlastnosti = 0;
};
