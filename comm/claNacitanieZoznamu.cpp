/*
 * Reads the device's code list through the protocol object and shows progress and questions
 * through the UI object. Nacitat asks for the version, then the stored count, then the list, and
 * repeats all three when the user asks. The progress callback is set on the protocol only for the
 * list command and cleared right after it. KodyZoZoznamu turns the list reply into codes.
 */
#include "comm/claNacitanieZoznamu.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claProtokolZariadenia.h"
#include "comm/claRozhranieUlohy.h"
#include "comm/claUlohaKomunikacie.h"

claNacitanieZoznamu::claNacitanieZoznamu(claProtokolZariadenia &protokol, claRozhranieUlohy &ui)
    : m_protokol(protokol), m_ui(ui)
{
}

QStringList claNacitanieZoznamu::KodyZoZoznamu(const QString &zoznam, int *pocet)
{
    QStringList riadky = zoznam.split(QStringLiteral("\r\n"));
    // A first line that is not a number gives 0 and an empty list. For "2\r\nA\r\nB\r\n" the count
    // is 2 and mid(1, 2) gives A and B, dropping the trailing empty piece.
    const int n = riadky.value(0).toInt();
    if (pocet)
        *pocet = n;
    return riadky.mid(1, n);
}

bool claNacitanieZoznamu::Nacitat(const QString &otazkaPoctu, Zoznam &vysledok)
{
    for (;;) {
        m_ui.ZobrazitPriebeh(0, 0);
        const QString verzia = m_protokol.VykonatPrikaz(QStringLiteral("?"), QStringLiteral("?="),
                                                        LokalizujText(QStringLiteral("Zistenie verzie")));
        if (verzia.isEmpty())
            return false;
        // The first two characters of the reply are skipped before the family is checked.
        if (claUlohaKomunikacie::RodinaZariadenia(verzia.mid(2)) == claUlohaKomunikacie::Nepodporovana) {
            m_ui.Sprava(claUlohaKomunikacie::ChybaVerzie(verzia.mid(2)), UiDialogs::Ok, UiDialogs::Exclamation);
            return false;
        }
        const QString pocty = m_protokol.VykonatPrikaz(
            QStringLiteral("P?"), QStringLiteral("P="), LokalizujText(QStringLiteral("Zistenie počtu identifikátorov")));
        if (pocty.isEmpty())
            return false;
        int ulozene = 0, maximum = 0;
        claUlohaKomunikacie::PrecitatPocty(pocty, ulozene, maximum);
        m_ui.ZobrazitPriebeh(0, ulozene);
        // qMax keeps the total at least the received count when more codes come than announced.
        m_protokol.PriNacitanomKode = [this, ulozene](int n) { m_ui.ZobrazitPriebeh(n, qMax(ulozene, n)); };
        const QString zoznam = m_protokol.VykonatPrikaz(
            QStringLiteral("P"), QStringLiteral("P="), LokalizujText(QStringLiteral("Načítanie zoznamu identifikátorov")));
        m_protokol.PriNacitanomKode = nullptr;
        if (zoznam.isEmpty())
            return false;
        int prijate = 0;
        vysledok.kody = KodyZoZoznamu(zoznam, &prijate);
        vysledok.ohlasene = ulozene;
        if (prijate == ulozene)
            return true;
        const UiDialogs::Answer a =
            m_ui.Sprava(otazkaPoctu + QStringLiteral("\r\n") + QString::number(prijate) + QLatin1Char('/')
                            + QString::number(ulozene),
                        UiDialogs::YesNoCancel, UiDialogs::Exclamation);
        if (a == UiDialogs::AnswerYes)
            continue;
        // No keeps the partial list and returns true; Cancel and any other answer return false.
        return a == UiDialogs::AnswerNo;
    }
}
