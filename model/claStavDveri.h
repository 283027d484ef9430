#pragma once

#include "model/claDennik.h"
#include "platform/BoundedFile.h"

#include <QDateTime>
#include <QSet>
#include <QString>

class colKolekciaIdentifikatorov;

// What the door held after the last sends of one journal, kept between two
// questions: a window that asks at every redraw reads the journal again
// only when it has grown.
struct claPamatStavuDveri {
    QString dennik;
    BoundedFile::Identity identita;
    claDennik::Odoslania odoslania;
    QSet<QString> vZariadeni;
};

// The state of the door a database belongs to, from its journal's last
// sends and the database as it is now, in one line for the operator:
//
//   Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján), 33 identifikátorov
//   Zariadenie neaktuálne: od posledného odoslania 2 pridané, 1 stratený, 1 vymazaný
//   Posledné odoslanie zlyhalo: zariadenie má neúplný zoznam (7 z 33)
//
// The door holds the codes of the last verified send (with those of the
// verified sends before it, when it sent only new ones). Only the tail of
// the journal is read, through its index of sends.
class claStavDveri
{
public:
    enum Stav {
        NebolOdoslany, // no send in the journal (or no journal)
        Aktualne,      // the door holds exactly the database's codes that are not lost
        Neaktualne,    // codes were added, lost or deleted since the last verified send
        Zlyhalo        // the newest send failed or was aborted
    };

    static claStavDveri Zistit(const claDennik::Odoslania &odoslania, const colKolekciaIdentifikatorov &databaza,
                               const QString &subor = QString());
    // The database's journal read now; a journal that cannot be read
    // gives the message in *chyba (and the state of a door never sent).
    static claStavDveri Zistit(const QString &subor, const colKolekciaIdentifikatorov &databaza,
                               QString *chyba = nullptr, claPamatStavuDveri *pamat = nullptr);
    // The codes the door holds after the last verified send, with those of
    // the verified sends before it when it sent only new ones.
    static QSet<QString> KodyVZariadeni(const claDennik::Odoslania &odoslania, const QString &subor);

    Stav stav = NebolOdoslany;
    // Against the codes of the last verified send: codes in the database
    // that are not lost and were not sent, sent codes now marked lost,
    // sent codes no longer in the database.
    int pridane = 0;
    int stratene = 0;
    int vymazane = 0;
    // Codes the door holds after the last verified send.
    int vZariadeni = 0;
    // The send the line speaks of.
    QDateTime cas;
    QString kto;

    bool JeAktualne() const { return stav == Aktualne; }
    // Shown in red: the door holds what nobody meant it to.
    bool JeVarovanie() const { return stav == Zlyhalo; }
    QString Text() const { return m_text; }

private:
    static claStavDveri vyhodnotit(const claDennik::Odoslania &odoslania, const QSet<QString> &vZariadeni,
                                   const colKolekciaIdentifikatorov &databaza);
    QString m_text;
};
