#pragma once

#include "comm/claProtokol.h"

#include <QString>
#include <QStringList>
#include <functional>

// The door device's line protocol: requests "@" command CR LF, reply lines
// "@" reply CR LF, and the list of the command "P". A reply that carries a
// value is found by its prefix ending in "=" ("?=", "P="); any other reply
// ("OK") is the whole line, so "@OK_BUT_FULL" is no "OK". The line "@ERR"
// is the device's refusal of the command.
class claProtokolZariadenia : public claProtokol
{
public:
    using claProtokol::claProtokol;

    // Sends prikaz and returns its reply line (without "@" and CR LF), or
    // empty on give-up, abort, refusal (Odmietnuty) or a vanished device.
    // For "P" only the reply line is taken; NacitatZoznam takes the list.
    QString VykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis);
    // The same with one attempt and no retry question: for a look at the
    // device after a failure, which must not keep the user waiting.
    QString SkusitPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis);

    // What the list of "P" gave.
    struct Zoznam {
        // The text after "@" of each list line, in the order received.
        QStringList riadky;
        // Why the collection ended: the line went quiet, more lines came
        // than announced plus kRezervaRiadkov, or the time limit passed.
        enum Koniec { Ticho, PrilisVelaRiadkov, PrilisDlho } koniec = Ticho;
    };
    // Sends "P" and collects the list after its reply "P=" until the line
    // is quiet for kTichoZoznamuMs, more than ohlasene + kRezervaRiadkov
    // lines came, or LimitZoznamuMs(ohlasene) passed. False on give-up,
    // abort, refusal or a vanished device.
    bool NacitatZoznam(int ohlasene, const QString &popis, Zoznam &zoznam);

    // Called with the number of code lines received so far of the list.
    std::function<void(int)> PriNacitanomKode;

    static QString Poziadavka(const QString &prikaz);
    // Takes the lines of the buffer up to the reply to a command awaiting
    // odpoved: Odpoved with riadok (without "@" and CR LF), Odmietnutie for
    // "@ERR", or Nic while neither has come; lines before are dropped.
    static Nalez NajstOdpoved(QString &buffer, const QString &odpoved, QString &riadok);
    // Takes the complete lines of the list of "P" out of the buffer and
    // appends each code line, without "@" and with CR LF, to zoznam; returns
    // how many it appended.
    static int VybratRiadkyZoznamu(QString &buffer, QString &zoznam);
    // The list ends after this long without data.
    static constexpr int kTichoZoznamuMs = 500;
    // Lines a list may bring beyond the count announced before it ends.
    static constexpr int kRezervaRiadkov = 10;
    // The longest a list of ohlasene codes may take: three times the wire
    // time of its lines (and the margin) at 9600 baud, and 5 s more.
    static qint64 LimitZoznamuMs(int ohlasene);

private:
    QString vykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis, bool jedenPokus);
    // After a command that had to be sent again, the device may still
    // answer the earlier sending: the line has to go quiet before the next
    // command, or that late reply would be taken for the next one's.
    void dockatTicho();
};
