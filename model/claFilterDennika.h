#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Which events of a journal are shown: those whose words hold a text, that
// touch a key code and that happened between two local dates (both days
// included). An empty part lets every event through.
class claFilterDennika
{
public:
    QString text;
    // Whole or part of a code; compared without regard to case.
    QString kod;
    QDate od;
    QDate po;

    // The code and the dates; kody are the event's codes (claUdalostDennika::Kody).
    bool ZodpovedaUdalosti(const QDateTime &cas, const QStringList &kody) const;
    // The text, among the words a row shows.
    bool ZodpovedaTextu(const QStringList &bunky) const;
    // The first of the event's codes that the code part matches; empty
    // when it has none or the part is empty.
    QString KodUdalosti(const QStringList &kody) const;

    // A date as YYYY-MM-DD, nothing else; false for any other text or a
    // day the calendar has not.
    static bool PrecitatDatum(const QString &text, QDate *datum);
};
