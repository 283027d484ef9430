#pragma once

#include "model/claDennik.h"

#include <QSet>
#include <QString>
#include <QStringList>

class colKolekciaIdentifikatorov;

// Whether a send may add only the new identifiers to the door instead of
// clearing and rewriting its whole list: the journal must show that the
// door holds exactly the codes of the last verified send (the newest send
// was verified), and since then identifiers were only added. The device's
// own count is checked by the send itself, once it is connected.
class claPrirastkoveOdoslanie
{
public:
    enum Dovod {
        Mozne,          // only new identifiers to send
        NebolOdoslany,  // no verified send in the journal (or no journal)
        Neoverene,      // the newest send failed or was aborted
        Zmenene,        // a code of the door was deleted or marked lost since
        ZiadneNove,     // nothing was added since
        ChybaDennika    // the journal cannot be read
    };

    static claPrirastkoveOdoslanie Zistit(const claDennik::Odoslania &odoslania, const QSet<QString> &vZariadeni,
                                          const colKolekciaIdentifikatorov &databaza);
    // From the journal of the database file subor, read now.
    static claPrirastkoveOdoslanie Zistit(const QString &subor, const colKolekciaIdentifikatorov &databaza);

    bool JeMozne() const { return dovod == Mozne; }

    Dovod dovod = NebolOdoslany;
    // The codes the door holds by the journal.
    int vZariadeni = 0;
    // The codes not lost that the door does not hold, lower case, in the
    // database's order.
    QStringList nove;
};
