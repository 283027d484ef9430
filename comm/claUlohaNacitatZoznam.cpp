#include "comm/claUlohaNacitatZoznam.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claZariadenie.h"

claUlohaNacitatZoznam::claUlohaNacitatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie)
{
}

QStringList claUlohaNacitatZoznam::KodyZoZoznamu(const QString &zoznam, int *pocet)
{
    QStringList riadky = zoznam.split(QStringLiteral("\r\n"));
    const int n = riadky.value(0).toInt();
    if (pocet)
        *pocet = n;
    return riadky.mid(1, n);
}

bool claUlohaNacitatZoznam::Vykonat()
{
    QStringList kody;
    for (;;) {
        ui().ZobrazitPriebeh(0, 0);
        const QString verzia = m_protokol.VykonatPrikaz(QStringLiteral("?"), QStringLiteral("?="),
                                                        LokalizujText(QStringLiteral("Zistenie verzie")));
        if (verzia.isEmpty())
            return false;
        if (RodinaZariadenia(verzia.mid(2)) == Nepodporovana) {
            nepodporovanaVerzia(verzia.mid(2));
            return false;
        }
        const QString pocty = m_protokol.VykonatPrikaz(
            QStringLiteral("P?"), QStringLiteral("P="), LokalizujText(QStringLiteral("Zistenie počtu identifikátorov")));
        if (pocty.isEmpty())
            return false;
        int ulozene = 0, maximum = 0;
        PrecitatPocty(pocty, ulozene, maximum);
        ui().ZobrazitPriebeh(0, ulozene);
        m_protokol.PriNacitanomKode = [this, ulozene](int n) { ui().ZobrazitPriebeh(n, qMax(ulozene, n)); };
        const QString zoznam = m_protokol.VykonatPrikaz(
            QStringLiteral("P"), QStringLiteral("P="), LokalizujText(QStringLiteral("Načítanie zoznamu identifikátorov")));
        m_protokol.PriNacitanomKode = nullptr;
        if (zoznam.isEmpty())
            return false;
        int prijate = 0;
        kody = KodyZoZoznamu(zoznam, &prijate);
        if (prijate == ulozene)
            break;
        const UiDialogs::Answer a = ui().Sprava(
            LokalizujText(QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? (Voľba 'Nie' "
                                         "znamená vloženie aktuálne načítaných identifikátorov do zoznamu)"))
                + QStringLiteral("\r\n") + QString::number(prijate) + QLatin1Char('/') + QString::number(ulozene),
            UiDialogs::YesNoCancel, UiDialogs::Exclamation);
        if (a == UiDialogs::AnswerYes)
            continue;
        if (a != UiDialogs::AnswerNo)
            return false;
        break;
    }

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
