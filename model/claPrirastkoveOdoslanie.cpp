/*
 * Decides whether a send may add only the new identifiers. The file overload reads the journal's
 * last sends and the codes the door holds, then hands both to the overload that compares them with
 * the database. A journal that cannot be read stops at ChybaDennika before any comparison, and an
 * empty file name leaves the default NebolOdoslany.
 */
#include "model/claPrirastkoveOdoslanie.h"

#include "model/claStavDveri.h"
#include "model/colKolekciaIdentifikatorov.h"

claPrirastkoveOdoslanie claPrirastkoveOdoslanie::Zistit(const QString &subor,
                                                        const colKolekciaIdentifikatorov &databaza)
{
    claPrirastkoveOdoslanie p;
    if (subor.isEmpty())
        return p;
    QString chyba;
    const claDennik::Odoslania odoslania = claDennik::PosledneOdoslania(subor, &chyba);
    if (!chyba.isEmpty()) {
        p.dovod = ChybaDennika;
        return p;
    }
    // KodyVZariadeni walks back through incremental sends to earlier verified ones, so the set
    // holds everything the door received since its last full send.
    return Zistit(odoslania, claStavDveri::KodyVZariadeni(odoslania, subor), databaza);
}

claPrirastkoveOdoslanie claPrirastkoveOdoslanie::Zistit(const claDennik::Odoslania &odoslania,
                                                        const QSet<QString> &vZariadeni,
                                                        const colKolekciaIdentifikatorov &databaza)
{
    claPrirastkoveOdoslanie p;
    if (!odoslania.posledne || !odoslania.overene)
        return p;
    // Anything but a verified newest send leaves the door's list unknown.
    if (odoslania.posledne->pozicia != odoslania.overene->pozicia
        || odoslania.posledne->detaily.value(QStringLiteral("result")).toString() != QLatin1String("verified")) {
        p.dovod = Neoverene;
        return p;
    }
    p.vZariadeni = int(vZariadeni.size());
    // Counts the door's codes that are still in the database and not lost. For example, a door
    // holding 10 codes, with 9 of them still unlost in the database and 2 new codes: ostali is 9,
    // not 10, so the result is Zmenene and nove is emptied.
    int ostali = 0;
    for (const IdentifikatorPtr &id : databaza) {
        const QString kod = id->KodIdentifikatoraLCase();
        const bool vDverach = vZariadeni.contains(kod);
        // A lost identifier is skipped before it is counted, so a lost code still on the door
        // lowers ostali and forces Zmenene.
        if (id->FlagStrateny())
            continue;
        if (vDverach)
            ++ostali;
        else
            p.nove << kod;
    }
    // A code the door opens for that is deleted or lost now: only a full
    // send removes codes.
    if (ostali != p.vZariadeni) {
        p.dovod = Zmenene;
        p.nove.clear();
        return p;
    }
    p.dovod = p.nove.isEmpty() ? ZiadneNove : Mozne;
    return p;
}
