#pragma once

#include "model/colKolekciaIdentifikatorov.h"

#include <QString>
#include <QStringList>
#include <array>

// The door device's list against the database, in three groups: codes the
// device holds that the database does not know, identifiers the database
// holds (not lost) that the device lacks, and codes the device holds that
// the database marks as lost, which still open the door. Codes compare
// trimmed and in lower case, as the database keeps them.
class claPorovnanieZoznamov
{
public:
    enum Skupina { NaZariadeniNieVDatabaze = 0, VDatabazeNieNaZariadeni, StrateneNaZariadeni, PocetSkupin };

    // kodyZariadenia: the code lines the device sent, in its order; empty
    // lines carry no code and a code listed twice counts once. ohlasene: the
    // count the device announced, -1 when not known.
    void Porovnat(const colKolekciaIdentifikatorov &databaza, const QStringList &kodyZariadenia, int ohlasene = -1);

    // The identifiers of a group as copies of the database's records, so the
    // owner goes with each; a code the database does not know has none. In
    // the device's order, the database's order for VDatabazeNieNaZariadeni.
    const colKolekciaIdentifikatorov &Identifikatory(Skupina s) const { return m_skupiny[size_t(s)]; }
    int Pocet(Skupina s) const { return m_skupiny[size_t(s)].Count(); }
    // Identifiers the database holds, not lost, that the device holds too.
    int Zhodne() const { return m_zhodne; }
    // Distinct codes on the device.
    int NaZariadeni() const { return m_naZariadeni; }
    // Code lines received, and the count the device announced (-1 unknown).
    int Prijate() const { return m_prijate; }
    int Ohlasene() const { return m_ohlasene; }
    // Fewer or more lines came than the device announced: the groups may
    // be wrong.
    bool Neuplne() const { return m_ohlasene >= 0 && m_prijate != m_ohlasene; }
    // The device holds exactly the database's identifiers that are not lost.
    bool Zhoduju() const;

    // The group's heading, translated.
    static QString Nadpis(Skupina s);
    // The group's name in csv and json output; never translated.
    static QString Kluc(Skupina s);

private:
    std::array<colKolekciaIdentifikatorov, PocetSkupin> m_skupiny;
    int m_zhodne = 0;
    int m_naZariadeni = 0;
    int m_prijate = 0;
    int m_ohlasene = -1;
};
