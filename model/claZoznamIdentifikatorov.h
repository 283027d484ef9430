#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <vector>

class claIdentifikator;
class colKolekciaIdentifikatorov;

// The identifier list as the main window shows it and tebo-cli prints it:
// nine text columns per identifier, rebuilt as a whole and sorted by one
// column's text with the locale's collation, case-insensitive, numbers in
// the texts by their value.
class claZoznamIdentifikatorov
{
public:
    enum Stlpec {
        StlpecIdentifikator = 0,
        StlpecStrateny,
        StlpecPc,
        StlpecPriezvisko,
        StlpecMeno,
        StlpecPoschodie,
        StlpecCb,
        StlpecPoznamky,
        StlpecSuhrn,
        PocetStlpcov
    };

    claZoznamIdentifikatorov();

    // Clears the rows, takes every identifier of the collection in its order
    // and sorts by the column (stable: equal texts keep the collection order).
    // The default order is the summary column, ascending.
    void Naplnit(const colKolekciaIdentifikatorov &identifikatory, int stlpecTriedenia = StlpecSuhrn,
                 bool vzostupne = true);

    // The locale whose collation orders the list: the regional settings,
    // Slovak where there are none (the C locale).
    static QLocale KolaciaZoznamu();

    // Design text of a column header; "suhrn" is never translated.
    static QString NavrhHlavicky(int stlpec);
    // Header text as displayed (translated).
    QString Hlavicka(int stlpec) const;
    // A cell as the list shows it; textStrateny is the displayed header of the lost column.
    static QString TextBunky(const claIdentifikator &id, int stlpec, const QString &textStrateny);

    int Pocet() const { return int(m_poradie.size()); }
    QString Text(int riadok, int stlpec) const;
    QString Kod(int riadok) const { return Text(riadok, StlpecIdentifikator); }
    bool Strateny(int riadok) const;
    // First row in the sorted order whose code equals kod exactly, or -1.
    int NajstKod(const QString &kod) const;

private:
    struct Riadok {
        std::array<QString, PocetStlpcov> bunky;
        bool strateny = false;
    };
    const Riadok *riadok(int r) const;

    std::vector<Riadok> m_riadky;    // collection order
    std::vector<int> m_poradie;      // sorted order: indices into m_riadky
    std::array<QString, PocetStlpcov> m_hlavicky;
};
