#include "comm/claUlohaNacitatZoznam.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claNacitanieZoznamu.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claZariadenie.h"

claUlohaNacitatZoznam::claUlohaNacitatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie)
{
}

bool claUlohaNacitatZoznam::Vykonat()
{
    claNacitanieZoznamu nacitanie(m_protokol, ui());
    claNacitanieZoznamu::Zoznam zariadenie;
    if (!nacitanie.Nacitat(LokalizujText(QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? "
                                                        "(Voľba 'Nie' znamená vloženie aktuálne načítaných "
                                                        "identifikátorov do zoznamu)")),
                           zariadenie))
        return false;
    const QStringList &kody = zariadenie.kody;

    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Vloženie načítaných identifikátorov do zoznamu...")));
    int nove = 0;
    colKolekciaIdentifikatorov &zoznam = m_zariadenie.Identifikatory();
    for (const QString &riadok : kody) {
        // Codes are kept trimmed, so they are looked up trimmed; an empty
        // line carries no code at all.
        const QString kod = riadok.trimmed().toLower();
        if (kod.isEmpty() || zoznam.Item(kod))
            continue;
        if (zoznam.Add(kod, false, 0, QString(), QString(), QString(), QString(), QString())) {
            m_zariadenie.setZmenyBoli(true);
            ++nove;
        }
    }
    if (nove > 0) {
        ui().PoziadatPrekreslenie(QString(), false);
        informacia(LokalizujText(QStringLiteral("Identifikátory boli úspešne načítané zo zariadenia")) + QStringLiteral("\r\n")
                   + LokalizujText(QStringLiteral("Počet nových identifikátorov:")) + QLatin1Char(' ')
                   + QString::number(nove));
    } else {
        informacia(LokalizujText(QStringLiteral("Nie sú nové identifikátory")));
    }
    return true;
}
