#pragma once

#include "comm/claProtokolZariadenia.h"
#include "comm/claUlohaKomunikacie.h"

#include <QStringList>

// Reads the door device's list and adds to the database every code it does
// not hold yet. Progress: codes received out of codes announced.
class claUlohaNacitatZoznam : public claUlohaKomunikacie
{
public:
    claUlohaNacitatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie);
    bool Vykonat() override;
    // NacitatZoznamIdentifikatorov
    bool NacitatZoznamIdentifikatorov() { return Vykonat(); }
    int Druh() const override { return UlohaNacitat; }

    // What one read of the device gave.
    struct ZoznamZariadenia {
        QString verzia;         // the version text (after "?=")
        int ohlasene = 0;       // the count the device reported ("P?")
        int prijate = 0;        // the lines of its list
        QStringList kody;       // the valid codes of the list, lower case, in order
        QStringList odmietnute; // the lines that are no valid code, as they came
    };
    // Version, count and list of the device; read again while the user
    // asks so (otazkaPoctu, with both numbers) when the list's length
    // differs from the count. Nothing is written to the device and nothing
    // added to the database. False when the task has to stop (its message
    // shown).
    bool NacitatZoznamZariadenia(ZoznamZariadenia &zoznam, const QString &otazkaPoctu);

    // The code of a list line: trimmed, lower case, when it passes the
    // identifier check; false otherwise.
    static bool KodZRiadku(const QString &riadok, QString &kod);
    // The refused lines for a message: their number, then at most
    // kNajviacOdmietnutych of them, one a line.
    static QString PopisOdmietnutych(const QStringList &odmietnute);
    static constexpr int kNajviacOdmietnutych = 20;

protected:
    claProtokolZariadenia m_protokol;

private:
    // One read: version, count, list. False when the task has to stop.
    bool nacitatRaz(ZoznamZariadenia &zoznam);
    QString prikaz(const QString &prikaz, const QString &odpoved, const QString &popis);
};
