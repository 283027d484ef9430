#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class claIdentifikator;

// Who made a change: the system's user and host, and for shared accounts a
// name the operator set in the settings.
struct claOperatorDennika
{
    QString pouzivatel;
    QString pocitac;
    QString meno;

    // The user and host this program runs as, with the given name.
    static claOperatorDennika Aktualny(const QString &meno = QString());
    // "meno" when set, else "user@host".
    QString Popis() const;
};

// One line of a database's journal: when, who, what and its details.
//
//   {"time":"2026-12-13T10:14:03.120Z","user":"jan","host":"pc1",
//    "operator":"Ján","action":"added","details":{...}}
class claUdalostDennika
{
public:
    QDateTime cas; // UTC
    claOperatorDennika kto;
    QString akcia;
    QJsonObject detaily;
    // Set when read: a change made after the last save event of the
    // journal, so the database file may not hold it.
    bool neulozena = false;
    // Set when read: where the line starts in the journal file.
    qint64 pozicia = -1;

    // The event as a JSON object, as its line holds it.
    QJsonObject Json() const;
    // One JSON object on one line, without the line end.
    QByteArray RiadokJson() const;
    // Empty for a line that is not a whole event (a torn last line, text
    // that is no JSON object, an event without time or action).
    static std::optional<claUdalostDennika> ZRiadku(const QByteArray &riadok);

    // Every code the event touches, lower case, first seen first: its
    // "codes", then the codes of its records and changes.
    QStringList Kody() const;
    // The records the event carries ("records"), as written.
    QList<QJsonObject> Zaznamy() const;

    // A whole identifier as an event carries it: {"code","surname","name",
    // "floor","flat","notes","seq","lost"}, empty fields left out.
    static QJsonObject ZaznamIdentifikatora(const claIdentifikator &id);
    static claIdentifikator IdentifikatorZoZaznamu(const QJsonObject &zaznam);
};
