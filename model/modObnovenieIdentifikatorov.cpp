/*
 * Brings deleted identifiers back from journal records and words the outcome for the operator.
 * ObnovitIdentifikatory rebuilds each record into a new identifier and inserts it only when its
 * code is free. Sprava then turns the codes found taken into one line per code.
 */
#include "model/modObnovenieIdentifikatorov.h"

#include "model/claUdalostDennika.h"
#include "model/claZariadenie.h"
#include "platform/modLokalizacia2_0.h"

#include <memory>

QString VysledokObnovenia::Sprava() const
{
    QStringList riadky;
    for (const Obsadeny &o : obsadene)
        riadky << LokalizujText(QStringLiteral("Identifikátor ~!1 nie je možné obnoviť: kód už má ~!2"),
                                {o.kod, o.drzitel});
    return riadky.join(kCrLf);
}

VysledokObnovenia ObnovitIdentifikatory(claZariadenie &zariadenie, const QList<QJsonObject> &zaznamy)
{
    VysledokObnovenia v;
    for (const QJsonObject &z : zaznamy) {
        auto id = std::make_shared<claIdentifikator>(claUdalostDennika::IdentifikatorZoZaznamu(z));
        const QString kod = id->KodIdentifikatoraLCase();
        if (kod.isEmpty())
            continue;
        // A taken code is reported with its holder's summary and is never replaced.
        if (const IdentifikatorPtr drzitel = zariadenie.Identifikatory().Item(kod)) {
            v.obsadene.append({kod, drzitel->SuhrnnyPopis()});
            continue;
        }
        if (zariadenie.Identifikatory().Vlozit(id))
            v.obnovene << kod;
    }
    if (!v.obnovene.isEmpty())
        zariadenie.setZmenyBoli(true);
    return v;
}
