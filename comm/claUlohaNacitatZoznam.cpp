/*
 * Reads the door device's list without writing to it. nacitatRaz asks for the version ("?"), the
 * announced count ("P?") and then the list through the protocol object, and sorts each line into
 * valid codes or refused lines. NacitatZoznamZariadenia repeats that read while the operator asks
 * for it whenever the list's length differs from the count. Vykonat then adds the codes the
 * database lacks and reports how many it added. The comparison task derives from this class and
 * reuses the same read.
 */
#include "comm/claUlohaNacitatZoznam.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

claUlohaNacitatZoznam::claUlohaNacitatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie)
{
}

bool claUlohaNacitatZoznam::KodZRiadku(const QString &riadok, QString &kod)
{
    // Trimmed and lowered before the check, so " AB12 " and "ab12" give the same code.
    kod = riadok.trimmed().toLower();
    return KontrolaIdentifikatora(kod, false);
}

QString claUlohaNacitatZoznam::PopisOdmietnutych(const QStringList &odmietnute)
{
    // The headline carries the full count: 25 refused lines give the count 25, the first 20 lines,
    // and then "and 5 more".
    QString t = LokalizujText(QStringLiteral("Neplatné riadky zo zariadenia (neboli pridané): ~!1"),
                              {int(odmietnute.size())});
    for (qsizetype i = 0; i < odmietnute.size() && i < kNajviacOdmietnutych; ++i) {
        // Quoted, so a blank line shows; control characters and an endless
        // line would only garble the message.
        QString r = odmietnute[i];
        for (QChar &c : r) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = QLatin1Char('?');
        }
        // A longer line keeps its first 40 characters followed by an ellipsis.
        if (r.size() > 40)
            r = r.left(40) + QChar(0x2026);
        t += kCrLf + QLatin1Char('"') + r + QLatin1Char('"');
    }
    if (odmietnute.size() > kNajviacOdmietnutych)
        t += kCrLf + LokalizujText(QStringLiteral("a ďalších ~!1"), {int(odmietnute.size() - kNajviacOdmietnutych)});
    return t;
}

QString claUlohaNacitatZoznam::prikaz(const QString &prikaz, const QString &odpoved, const QString &popis)
{
    const QString r = m_protokol.VykonatPrikaz(prikaz, odpoved, popis);
    // Only a refusal by the device is reported here; callers stop on any empty answer.
    if (r.isEmpty() && m_protokol.Odmietnuty())
        odmietnutie(prikaz);
    return r;
}

bool claUlohaNacitatZoznam::nacitatRaz(ZoznamZariadenia &zoznam)
{
    // Reset first, so a repeated read starts with no codes, refused lines or counts left from the
    // previous one.
    zoznam = ZoznamZariadenia();
    ui().ZobrazitPriebeh(0, 0);
    const QString verzia = prikaz(QStringLiteral("?"), QStringLiteral("?="), LokalizujText(QStringLiteral("Zistenie verzie")));
    if (verzia.isEmpty())
        return false;
    // Drops the two-character "?=" prefix of the answer.
    zoznam.verzia = verzia.mid(2);
    if (RodinaZariadenia(zoznam.verzia) == Nepodporovana) {
        nepodporovanaVerzia(zoznam.verzia);
        return false;
    }
    const QString pocty = prikaz(QStringLiteral("P?"), QStringLiteral("P="),
                                 LokalizujText(QStringLiteral("Zistenie počtu identifikátorov")));
    if (pocty.isEmpty())
        return false;
    int maximum = 0;
    PrecitatPocty(pocty, zoznam.ohlasene, maximum);
    const int ohlasene = zoznam.ohlasene;
    ui().ZobrazitPriebeh(0, ohlasene);
    // The maximum is raised to the received count, so the bar never runs past its end when the
    // device sends more lines than it announced. The callback is cleared right after the read, so
    // the protocol keeps no reference to this task.
    m_protokol.PriNacitanomKode = [this, ohlasene](int n) { ui().ZobrazitPriebeh(n, qMax(ohlasene, n)); };
    claProtokolZariadenia::Zoznam zoznamP;
    const bool ok = m_protokol.NacitatZoznam(
        ohlasene, LokalizujText(QStringLiteral("Načítanie zoznamu identifikátorov")), zoznamP);
    m_protokol.PriNacitanomKode = nullptr;
    if (!ok) {
        if (m_protokol.Odmietnuty())
            odmietnutie(QStringLiteral("P"));
        return false;
    }
    // A device that does not stop sending is not read any further: what it
    // sent cannot be trusted to be its list.
    if (zoznamP.koniec == claProtokolZariadenia::Zoznam::PrilisVelaRiadkov) {
        varovanie(LokalizujText(QStringLiteral("Zariadenie neukončilo zoznam: ohlásilo ~!1 identifikátorov, ale "
                                               "poslalo viac ako ~!2 riadkov. Čítanie bolo zastavené."),
                                {ohlasene, ohlasene + claProtokolZariadenia::kRezervaRiadkov}));
        return false;
    }
    // The time limit is rounded up to whole seconds: 2500 ms is shown as 3 s.
    if (zoznamP.koniec == claProtokolZariadenia::Zoznam::PrilisDlho) {
        varovanie(LokalizujText(QStringLiteral("Zariadenie neukončilo zoznam ani po ~!1 s (ohlásilo ~!2 "
                                               "identifikátorov). Čítanie bolo zastavené."),
                                {int((claProtokolZariadenia::LimitZoznamuMs(ohlasene) + 999) / 1000), ohlasene}));
        return false;
    }
    // prijate counts every line, valid or not, so refused lines also count toward the announced
    // number.
    zoznam.prijate = int(zoznamP.riadky.size());
    for (const QString &riadok : std::as_const(zoznamP.riadky)) {
        QString kod;
        if (KodZRiadku(riadok, kod))
            zoznam.kody << kod;
        else
            zoznam.odmietnute << riadok;
    }
    return true;
}

bool claUlohaNacitatZoznam::NacitatZoznamZariadenia(ZoznamZariadenia &zoznam, const QString &otazkaPoctu)
{
    for (;;) {
        if (!nacitatRaz(zoznam))
            return false;
        // A list as long as announced is taken at once. Otherwise Yes reads everything again, No
        // accepts what was read (true), and Cancel or any other answer stops the task (false).
        if (zoznam.prijate == zoznam.ohlasene)
            return true;
        const UiDialogs::Answer a = ui().Sprava(
            otazkaPoctu + QStringLiteral("\r\n") + QString::number(zoznam.prijate) + QLatin1Char('/')
                + QString::number(zoznam.ohlasene),
            UiDialogs::YesNoCancel, UiDialogs::Exclamation);
        if (a == UiDialogs::AnswerYes)
            continue;
        return a == UiDialogs::AnswerNo;
    }
}

bool claUlohaNacitatZoznam::Vykonat()
{
    ZoznamZariadenia zariadenie;
    if (!NacitatZoznamZariadenia(
            zariadenie, LokalizujText(QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? "
                                                     "(Voľba 'Nie' znamená vloženie aktuálne načítaných "
                                                     "identifikátorov do zoznamu)"))))
        return false;

    ui().ZobrazitPopis(LokalizujText(QStringLiteral("Vloženie načítaných identifikátorov do zoznamu...")));
    int nove = 0;
    colKolekciaIdentifikatorov &zoznam = m_zariadenie.Identifikatory();
    for (const QString &kod : std::as_const(zariadenie.kody)) {
        // Codes the database already holds are skipped, so a second run adds nothing. Only a
        // successful Add marks the device as changed and counts as new.
        if (zoznam.Item(kod))
            continue;
        if (zoznam.Add(kod, false, 0, QString(), QString(), QString(), QString(), QString())) {
            m_zariadenie.setZmenyBoli(true);
            ++nove;
        }
    }
    QString sprava;
    if (nove > 0) {
        // The list is redrawn only when something was added.
        ui().PoziadatPrekreslenie(QString(), false);
        sprava = LokalizujText(QStringLiteral("Identifikátory boli úspešne načítané zo zariadenia")) + QStringLiteral("\r\n")
                 + LokalizujText(QStringLiteral("Počet nových identifikátorov:")) + QLatin1Char(' ') + QString::number(nove);
    } else {
        sprava = LokalizujText(QStringLiteral("Nie sú nové identifikátory"));
    }
    // Refused lines turn the final message into a warning, but the task still counts as run to its
    // end.
    if (zariadenie.odmietnute.isEmpty()) {
        informacia(sprava);
    } else {
        varovanie(sprava + kCrLf + PopisOdmietnutych(zariadenie.odmietnute));
    }
    return true;
}
