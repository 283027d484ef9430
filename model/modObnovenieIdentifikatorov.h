#pragma once

#include "model/colKolekciaIdentifikatorov.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

class claZariadenie;

// Deleted identifiers come back from the journal, whole, as the deletion
// event keeps them.
struct VysledokObnovenia {
    // The codes that came back, in the order of the records.
    QStringList obnovene;
    // The records whose code the database holds again, and who holds it now.
    struct Obsadeny {
        QString kod;
        QString drzitel; // the summary of the identifier that holds the code
    };
    QList<Obsadeny> obsadene;

    // What the operator is told: who holds each code that could not come
    // back; empty when every record came back.
    QString Sprava() const;
};

// Adds every record whose code the database does not hold, with all its
// fields; the others are reported with their holder. Marks the database
// changed when anything came back. Records without a code are skipped.
VysledokObnovenia ObnovitIdentifikatory(claZariadenie &zariadenie, const QList<QJsonObject> &zaznamy);
