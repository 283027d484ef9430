#include "comm/claUlohaPoslatZoznam.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claZariadenie.h"

claUlohaPoslatZoznam::claUlohaPoslatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie)
{
}

QString claUlohaPoslatZoznam::prikaz(const QString &prikaz, const QString &odpoved, const QString &popis)
{
    const QString r = m_protokol.VykonatPrikaz(prikaz, odpoved, popis);
    if (!r.isEmpty())
        ui().ZobrazitPriebeh(++m_hotovo, m_planovane);
    return r;
}

bool claUlohaPoslatZoznam::Vykonat()
{
    int pocet = 0;
    if (!SkontrolovatIdentifikatory(pocet))
        return false;
    m_hotovo = 0;
    m_planovane = pocet + 5;
    ui().ZobrazitPriebeh(0, m_planovane);

    const QString verzia = prikaz(QStringLiteral("?"), QStringLiteral("?="),
                                  LokalizujText(QStringLiteral("Zistenie verzie")));
    if (verzia.isEmpty())
        return false;
    const QString text = verzia.mid(2);
    const Rodina rodina = RodinaZariadenia(text);
    if (rodina == Nepodporovana) {
        nepodporovanaVerzia(text);
        return false;
    }
    const bool sorvel = rodina == Sorvel;
    QString heslo;
    if (MaKrokHesla(rodina)) {
        heslo = PripravitHeslo(m_zariadenie.PmHeslo());
        if (heslo.isEmpty()) {
            varovanie(LokalizujText(
                QStringLiteral("Nie je definované heslo pre zariadenie. Nastavte vo vlastnostiach zariadenia.")));
            return false;
        }
    } else {
        m_planovane = pocet + 4;
        ui().ZobrazitPriebeh(m_hotovo, m_planovane);
    }

    const QString kapacita = prikaz(QStringLiteral("P?"), QStringLiteral("P="),
                                    LokalizujText(QStringLiteral("Zistenie max.počtu identifikátorov")));
    if (kapacita.isEmpty())
        return false;
    int ulozene = 0, maximum = 0;
    PrecitatPocty(kapacita, ulozene, maximum);
    if (pocet > maximum) {
        varovanie(LokalizujText(QStringLiteral("Prekročený maximálny počet identifikátorov")) + QStringLiteral("\r\n")
                  + QString::number(pocet) + QStringLiteral(">") + QString::number(maximum));
        return false;
    }

    if (MaKrokHesla(rodina)
        && prikaz(QStringLiteral("H=") + heslo, QStringLiteral("OK"),
                  LokalizujText(QStringLiteral("Konfigurácia hesla"))).isEmpty())
        return false;
    const QString kod = QStringLiteral("%1").arg(KodCasuOtvarania(sorvel), 2, 16, QLatin1Char('0'));
    if (prikaz(QStringLiteral("C=") + kod, QStringLiteral("OK"), LokalizujText(QStringLiteral("Čas otvárania")))
            .isEmpty())
        return false;
    if (prikaz(QStringLiteral("V"), QStringLiteral("OK"),
               LokalizujText(QStringLiteral("Vymazanie zoznamu identifikátorov"))).isEmpty())
        return false;

    const QString konfigurovanie = LokalizujText(QStringLiteral("Konfigurovanie identifikátora"));
    int poradie = 0;
    for (const auto &id : m_zariadenie.Identifikatory()) {
        if (id->FlagStrateny())
            continue;
        ++poradie;
        const QString popis = konfigurovanie + QLatin1Char(' ') + QString::number(poradie) + QLatin1Char('/')
            + QString::number(pocet);
        if (prikaz(QStringLiteral("Z=") + id->KodIdentifikatoraLCase(), QStringLiteral("OK"), popis).isEmpty())
            return false;
    }
    informacia(LokalizujText(QStringLiteral("Identifikátory boli úspešne poslané na zariadenie")));
    return true;
}
