#pragma once

#include "comm/claProtokolZariadenia.h"
#include "comm/claUlohaKomunikacie.h"

#include <QStringList>

class claIdentifikator;

// Configures the door device with the database: version, capacity,
// password, opening time, clearing its list, then every identifier that is
// not lost, and at last the device's count, which must be the number sent.
// Progress: commands done out of commands planned.
class claUlohaPoslatZoznam : public claUlohaKomunikacie
{
public:
    claUlohaPoslatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie);
    bool Vykonat() override;
    // PoslatZoznamIdentifikatorov
    bool PoslatZoznamIdentifikatorov() { return Vykonat(); }
    int Druh() const override { return UlohaPoslat; }
    QString PopisStavu() const override;
    bool Zrusena() const override { return m_zrusena; }
    UdalostUlohy UdalostDennika(bool ok) const override;

    // The question before a send of only the new identifiers (Yes: only
    // those, No: the whole list, Cancel: nothing), and whether a text is it.
    static QString OtazkaLenNovych(int pocet);
    static bool JeOtazkaLenNovych(const QString &text);
    // Only the new identifiers were sent (the list was not cleared).
    bool LenNove() const { return m_lenNove; }

    // What the device's list is after the task.
    enum class StavZariadenia {
        Nedotknuty, // not touched: the task stopped before the device acknowledged "V"
        Neuplny,    // cleared and holds PocetVZariadeni() of PocetNaPoslanie() identifiers
        Neznamy,    // cannot be told: the line failed during "V", or the count could not be confirmed
        Overeny,    // holds exactly the identifiers sent, by its own count
    };
    StavZariadenia Stav() const { return m_stav; }
    // The identifiers the device holds: its own count when PocetZoZariadenia,
    // otherwise the ones it acknowledged.
    int PocetVZariadeni() const { return m_vZariadeni; }
    // The identifiers that are not lost, which the task sends.
    int PocetNaPoslanie() const { return m_naPoslanie; }
    // PocetVZariadeni is the count the device reported.
    bool PocetZoZariadenia() const { return m_zoZariadenia; }
    // The state in words for the operator, translated; empty for Overeny.
    static QString PopisStavu(StavZariadenia stav, int vZariadeni, int naPoslanie);

private:
    // One command; counts it as done when it was answered. A refusal is
    // reported with the command's name (nazov, else prikaz) and the
    // identifier's summary when there is one.
    QString prikaz(const QString &prikaz, const QString &odpoved, const QString &popis, const QString &nazov = {},
                   const claIdentifikator *id = nullptr);
    bool poslat();
    // Adds the codes of m_kody to the ulozene the door holds; pocet in all.
    bool poslatNove(int ulozene, int pocet);
    // The device's final count must be pocet.
    bool overitPocet(int pocet);
    // After a failure once the list was cleared: asks the device for its
    // count once, so the operator hears what it holds.
    void zistitStavPoChybe();

    claProtokolZariadenia m_protokol;
    StavZariadenia m_stav = StavZariadenia::Nedotknuty;
    int m_vZariadeni = 0;
    int m_naPoslanie = 0;
    bool m_zoZariadenia = false;
    bool m_lenNove = false;
    bool m_zrusena = false;
    QString m_verzia;
    // The codes of this send: all not lost, or only the new ones.
    QStringList m_kody;
};
