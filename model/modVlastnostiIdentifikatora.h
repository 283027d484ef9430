#pragma once

#include <QString>

class claIdentifikator;
class colKolekciaIdentifikatorov;

// What the identifier dialog computes without its window: the proposed
// sequence number, the reading of a typed sequence number, and the copying
// of the fields into a record.

// The smallest free sequence number for the owner (surname P and first name
// M compared in upper case) among the identifiers other than the one with
// code K: numbering starts at 2 when another identifier of the owner has no
// number (0) or the number 1 or less, otherwise at 1.
qint32 NavrhnutPoradoveCislo(const colKolekciaIdentifikatorov &identifikatory, const QString &priezvisko,
                             const QString &meno, const QString &kod);

enum class PoradoveCisloStav {
    Prazdne,        // empty after trimming
    Platne,         // a number of at least 1
    MensieAkoJedna, // 0 or negative
    NieJeCislo,     // not a number, or beyond 32 bits
};
// A typed sequence number: either decimal separator, a fraction rounded to
// the nearest integer with halves to the even one.
PoradoveCisloStav PrecitatPoradoveCislo(const QString &text, qint32 *cislo);

// The dialog's field values as they go into a record (already trimmed).
struct UdajeIdentifikatora {
    QString CisloBytuKancelarie;
    bool FlagStrateny = false;
    QString KodIdentifikatoraLCase; // empty: the code is not touched
    QString Meno;
    qint32 PoradoveCisloPreDanePriezvisko = 0;
    QString Poschodie;
    QString Poznamky;
    QString Priezvisko;
};
// Copies each field that differs (exact comparison); true when any did.
bool ZapisatUdaje(const UdajeIdentifikatora &udaje, claIdentifikator &ciel);
