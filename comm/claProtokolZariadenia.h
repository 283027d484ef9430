#pragma once

#include "comm/claProtokol.h"

#include <QString>
#include <functional>

// The door device's line protocol: requests "@" command CR LF, reply lines
// "@" reply CR LF found by their prefix, and the list of the command "P".
class claProtokolZariadenia : public claProtokol
{
public:
    using claProtokol::claProtokol;

    // Sends prikaz and returns the reply line that begins with odpoved
    // (without "@" and CR LF), or empty. For "P" the result is the number of
    // code lines, CR LF, and each code followed by CR LF.
    QString VykonatPrikaz(const QString &prikaz, const QString &odpoved, const QString &popis);

    // Called with the number of code lines received so far of the list.
    std::function<void(int)> PriNacitanomKode;

    static QString Poziadavka(const QString &prikaz);
    // Takes the first non-empty reply line "@" + odpoved out of the buffer;
    // riadok is it without "@" and CR LF.
    static bool NajstOdpoved(QString &buffer, const QString &odpoved, QString &riadok);
    // Takes the complete lines of the list of "P" out of the buffer and
    // appends each code line, without "@" and with CR LF, to zoznam; returns
    // how many it appended.
    static int VybratRiadkyZoznamu(QString &buffer, QString &zoznam);
    // The list ends after this long without data.
    static constexpr int kTichoZoznamuMs = 500;

private:
    QString zbieratZoznam();
};
