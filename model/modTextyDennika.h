#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

class claUdalostDennika;

// The journal in words of the operator's language: the names of the
// actions, the details of an event, its time and counts. The journal
// window, the door's status line and tebo-cli say the same.

// A journal time (UTC) in local time, written as the operator's language
// writes it ("12. 12. 2026 14:03" in Slovak) whatever the system's locale:
// the format is a text of the translation.
QString CasDennika(const QDateTime &cas);
// That format, and its date part for date fields.
QString FormatCasuDennika();
QString FormatDatumuDennika();
// Month names of the formats come from this locale.
QLocale LokalitaDennika();

// A count in the Slovak form for 1, for 2 to 4 and for the rest (0 too);
// each form is a text with ~!1 for the number.
QString TvarPoctu(qint64 n, const char *jeden, const char *dva, const char *pat);
// "1 identifikátor", "3 identifikátory", "5 identifikátorov".
QString PocetIdentifikatorov(qint64 n);

// The name of an action; an action this program does not know stays as written.
QString NazovAkcieDennika(const QString &akcia);
// The details in words. With kod, those of that identifier where the
// event tells them apart.
QString PopisUdalostiDennika(const claUdalostDennika &u, const QString &kod = QString());
// What the door holds after a send that was not verified ("zariadenie má
// neúplný zoznam (7 z 33)"); empty for a verified one.
QString StavZariadeniaPoOdoslani(const claUdalostDennika &odoslanie);
// The owner of an identifier as the journal knows it: the summary of its
// record in the event; empty when the event carries none with owner data.
QString VlastnikVUdalosti(const claUdalostDennika &u, const QString &kod);
