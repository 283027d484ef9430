#pragma once

#include "comm/claProtokol.h"

#include <QString>

// The chip writer's line protocol: frames "ffee" command checksum out and
// "eeff" reply checksum back, escaped, each as "@" frame CR LF; "CHYBA"
// from the writer means it cannot serve the command (no chip on it).
class claProtokolNapalovacky : public claProtokol
{
public:
    using claProtokol::claProtokol;

    // The reply without "eeff" and its checksum, or empty. While the writer
    // answers "CHYBA" the request is repeated and the chip prompt shown.
    QString VykonatPrikazNapalovacky(const QString &prikaz, const QString &odpoved, const QString &popis);

    // Two lower-case hex digits: the sum of the character codes modulo 256.
    static QString KontrolnySucet(const QString &text);
    static QString Escape(const QString &text);
    static QString Unescape(const QString &text);
    // "@", the escaped frame "ffee" + prikaz + checksum, CR LF.
    static QString Poziadavka(const QString &prikaz);
    // Looks at what the writer sent: "CHYBA" (ZnovaOdZaciatku, the buffer
    // emptied), or the first frame "eeff" + odpoved whose checksum holds
    // (Odpoved, obsah without "eeff" and the checksum), or Nic.
    static Nalez NajstOdpoved(QString &buffer, const QString &odpoved, QString &obsah);
};
