/*
 * Sends the database's identifiers to the door device and records what the device's list holds at
 * each step. poslat checks identifiers, version, password and capacity, then sends the password
 * and the opening time. It then either clears the list with "V" and sends every code with "Z=",
 * or, when the journal allows it and the operator agrees, lets poslatNove add only the new codes.
 * overitPocet compares the device's own count with the planned one. m_stav, m_vZariadeni and
 * m_zoZariadenia hold the outcome; zistitStavPoChybe refines it after a failure, and PopisStavu
 * and UdalostDennika turn it into the warning and the journal event.
 */
#include "comm/claUlohaPoslatZoznam.h"

#include "platform/modLokalizacia2_0.h"
#include "comm/claRozhranieUlohy.h"
#include "model/claPrirastkoveOdoslanie.h"
#include "model/claZariadenie.h"
#include "model/modTextyDennika.h"

#include <QJsonArray>
#include <QSet>

claUlohaPoslatZoznam::claUlohaPoslatZoznam(claSpojenie &spojenie, claZariadenie &zariadenie)
    : claUlohaKomunikacie(spojenie, zariadenie), m_protokol(spojenie)
{
}

QString claUlohaPoslatZoznam::prikaz(const QString &prikaz, const QString &odpoved, const QString &popis,
                                     const QString &nazov, const claIdentifikator *id)
{
    const QString r = m_protokol.VykonatPrikaz(prikaz, odpoved, popis);
    // The refusal names nazov when it is given, which lets the password command be reported as
    // "H=" without the password itself.
    if (r.isEmpty() && m_protokol.Odmietnuty())
        odmietnutie(nazov.isEmpty() ? prikaz : nazov, id ? id->SuhrnnyPopis() : QString());
    return r;
}

QString claUlohaPoslatZoznam::PopisStavu(StavZariadenia stav, int vZariadeni, int naPoslanie)
{
    switch (stav) {
    case StavZariadenia::Nedotknuty:
        return LokalizujText(QStringLiteral(
            "Zoznam identifikátorov v zariadení sa nezmenil: dvere otvárajú tie isté kľúče ako pred posielaním."));
    case StavZariadenia::Neuplny:
        return LokalizujText(QStringLiteral("Zariadenie má teraz len ~!1 z ~!2 identifikátorov: ostatné kľúče "
                                            "dvere neotvoria. Pošlite zoznam znova."),
                             {vZariadeni, naPoslanie});
    case StavZariadenia::Neznamy:
        return LokalizujText(
            QStringLiteral("Nie je známe, ktoré identifikátory zariadenie teraz má. Pošlite zoznam znova."));
    // A verified list needs no explanation and gives an empty text.
    case StavZariadenia::Overeny:
        break;
    }
    return QString();
}

QString claUlohaPoslatZoznam::PopisStavu() const
{
    return PopisStavu(m_stav, m_vZariadeni, m_naPoslanie);
}

QString claUlohaPoslatZoznam::OtazkaLenNovych(int pocet)
{
    return TvarPoctu(pocet, NA_PREKLAD("Poslať len ~!1 nový identifikátor?"),
                     NA_PREKLAD("Poslať len ~!1 nové identifikátory?"),
                     NA_PREKLAD("Poslať len ~!1 nových identifikátorov?"))
           + kCrLf
           + LokalizujText(QStringLiteral("Voľba 'Nie' pošle celý zoznam znova (vymazanie zoznamu zariadenia a všetky "
                                          "identifikátory)."));
}

bool claUlohaPoslatZoznam::JeOtazkaLenNovych(const QString &text)
{
    // Recognised only by the trailing sentence OtazkaLenNovych appends, so the two texts must stay
    // identical.
    return text.endsWith(kCrLf
                         + LokalizujText(QStringLiteral("Voľba 'Nie' pošle celý zoznam znova (vymazanie zoznamu "
                                                        "zariadenia a všetky identifikátory).")));
}

claUlohaKomunikacie::UdalostUlohy claUlohaPoslatZoznam::UdalostDennika(bool ok) const
{
    // A send the operator cancelled at the question leaves no event.
    if (m_zrusena)
        return {};
    // The result counts as verified only when the run succeeded and the device's own count
    // confirmed it.
    QJsonObject d{{"port", NazovPortu()},
                  {"version", m_verzia},
                  {"count", int(m_kody.size())},
                  {"result", VysledokDennika(ok && m_stav == StavZariadenia::Overeny)},
                  {"codes", QJsonArray::fromStringList(m_kody)}};
    if (m_stav != StavZariadenia::Overeny || !ok) {
        // Indexed by the enum's value, so this order must follow the declaration order of
        // StavZariadenia.
        static const char *const stavy[] = {"untouched", "incomplete", "unknown", "verified"};
        d.insert(QStringLiteral("door_state"), QLatin1String(stavy[int(m_stav)]));
    }
    // The stored count is logged when it came from the device, or when it is the acknowledged
    // count of an incomplete list.
    if (m_zoZariadenia || m_stav == StavZariadenia::Neuplny)
        d.insert(QStringLiteral("stored"), m_vZariadeni);
    if (m_lenNove)
        d.insert(QStringLiteral("incremental"), true);
    return {QString::fromLatin1(claDennik::kOdoslanie), d};
}

bool claUlohaPoslatZoznam::Vykonat()
{
    // Every field is reset so the same object can run again without state from an earlier run.
    m_stav = StavZariadenia::Nedotknuty;
    m_vZariadeni = 0;
    m_naPoslanie = 0;
    m_zoZariadenia = false;
    m_lenNove = false;
    m_zrusena = false;
    m_verzia.clear();
    m_kody.clear();
    if (poslat())
        return true;
    zistitStavPoChybe();
    return false;
}

void claUlohaPoslatZoznam::zistitStavPoChybe()
{
    // Only an incomplete list is examined. With 10 planned, suppose all 10 were acknowledged but
    // no count could be read, or the device reports 12: the state becomes Neznamy. A reported 8
    // keeps Neuplny with 8 of 10.
    if (m_stav != StavZariadenia::Neuplny)
        return;
    // Not after an abort (the user wants out) nor on a line that is gone.
    if (!m_zoZariadenia && !ui().Prerusit() && !m_protokol.Strateny()) {
        // Asked once more only when the count is not yet the device's own.
        const QString pocty = m_protokol.SkusitPrikaz(QStringLiteral("P?"), QStringLiteral("P="),
                                                      LokalizujText(QStringLiteral("Zistenie počtu identifikátorov")));
        if (!pocty.isEmpty()) {
            int maximum = 0;
            PrecitatPocty(pocty, m_vZariadeni, maximum);
            m_zoZariadenia = true;
        }
    }
    // All acknowledged but not confirmed, or more than sent: what the
    // device holds is not known.
    if (m_vZariadeni >= m_naPoslanie)
        m_stav = StavZariadenia::Neznamy;
}

bool claUlohaPoslatZoznam::poslat()
{
    int pocet = 0;
    // pocet is the number of identifiers that are not lost, the same ones collected into m_kody
    // below.
    if (!SkontrolovatIdentifikatory(pocet))
        return false;
    m_naPoslanie = pocet;
    for (const auto &id : m_zariadenie.Identifikatory())
        if (!id->FlagStrateny())
            m_kody << id->KodIdentifikatoraLCase();
    // Read before the port is touched: what the door holds by the journal.
    const claPrirastkoveOdoslanie prirastok =
        claPrirastkoveOdoslanie::Zistit(m_zariadenie.FileName(), m_zariadenie.Identifikatory());
    // The progress counts identifiers, as the label does.
    ui().ZobrazitPriebeh(0, pocet);

    const QString verzia = prikaz(QStringLiteral("?"), QStringLiteral("?="),
                                  LokalizujText(QStringLiteral("Zistenie verzie")));
    if (verzia.isEmpty())
        return false;
    const QString text = verzia.mid(2);
    m_verzia = text;
    const Rodina rodina = RodinaZariadenia(text);
    if (rodina == Nepodporovana) {
        nepodporovanaVerzia(text);
        return false;
    }
    const bool sorvel = rodina == Sorvel;
    QString heslo;
    // Only the Tavelino and Sorvel families get a password; without one the task stops before the
    // device is changed.
    if (MaKrokHesla(rodina)) {
        heslo = PripravitHeslo(m_zariadenie.PmHeslo());
        if (heslo.isEmpty()) {
            varovanie(LokalizujText(
                QStringLiteral("Nie je definované heslo pre zariadenie. Nastavte vo vlastnostiach zariadenia.")));
            return false;
        }
    }

    const QString kapacita = prikaz(QStringLiteral("P?"), QStringLiteral("P="),
                                    LokalizujText(QStringLiteral("Zistenie max.počtu identifikátorov")));
    if (kapacita.isEmpty())
        return false;
    int ulozene = 0, maximum = 0;
    PrecitatPocty(kapacita, ulozene, maximum);
    // The full count is checked against capacity even when only new codes are sent later, since
    // the device will then hold all of them.
    if (pocet > maximum) {
        varovanie(SpravaKapacity(pocet, maximum));
        return false;
    }

    // Only new codes when the door, by its own count, still holds what the
    // journal says it was sent; the operator may always take the full send.
    if (prirastok.JeMozne() && ulozene == prirastok.vZariadeni) {
        // Yes is the default answer. Yes replaces m_kody with the new codes and rescales progress
        // to them; No keeps the full send. Cancel or any other answer marks the task cancelled, so
        // no warning or journal event follows.
        switch (ui().Sprava(OtazkaLenNovych(int(prirastok.nove.size())), UiDialogs::YesNoCancel,
                            UiDialogs::Question, UiDialogs::AnswerYes)) {
        case UiDialogs::AnswerYes:
            m_lenNove = true;
            m_kody = prirastok.nove;
            ui().ZobrazitPriebeh(0, int(m_kody.size()));
            break;
        case UiDialogs::AnswerNo:
            break;
        default:
            m_zrusena = true;
            return false;
        }
    }

    // The password and the opening time go with every send: two short
    // commands, and the journal need not know anything of the password.
    // The password is not shown in a refusal.
    if (MaKrokHesla(rodina)
        && prikaz(QStringLiteral("H=") + heslo, QStringLiteral("OK"), LokalizujText(QStringLiteral("Konfigurácia hesla")),
                  QStringLiteral("H=")).isEmpty())
        return false;
    // Two hex digits with a leading zero: 5 becomes "05" and 10 becomes "0a".
    const QString kod = QStringLiteral("%1").arg(KodCasuOtvarania(sorvel), 2, 16, QLatin1Char('0'));
    if (prikaz(QStringLiteral("C=") + kod, QStringLiteral("OK"), LokalizujText(QStringLiteral("Čas otvárania")))
            .isEmpty())
        return false;

    if (m_lenNove)
        return poslatNove(ulozene, pocet);

    // From the clear on, the device's list is changed; until "V" is
    // acknowledged nobody knows whether it was.
    m_stav = StavZariadenia::Neznamy;
    if (prikaz(QStringLiteral("V"), QStringLiteral("OK"),
               LokalizujText(QStringLiteral("Vymazanie zoznamu identifikátorov"))).isEmpty()) {
        // A refusal means the device answered without clearing, so its list is untouched; an
        // unanswered "V" leaves the state Neznamy.
        if (m_protokol.Odmietnuty())
            m_stav = StavZariadenia::Nedotknuty;
        return false;
    }
    // From here m_vZariadeni counts the acknowledged codes, starting from zero.
    m_stav = StavZariadenia::Neuplny;

    const QString konfigurovanie = LokalizujText(QStringLiteral("Konfigurovanie identifikátora"));
    int poradie = 0;
    // Walks the database in its own order and skips lost identifiers exactly as pocet and m_kody
    // did, so poradie ends at pocet.
    for (const auto &id : m_zariadenie.Identifikatory()) {
        if (id->FlagStrateny())
            continue;
        ++poradie;
        const QString popis = konfigurovanie + QLatin1Char(' ') + QString::number(poradie) + QLatin1Char('/')
            + QString::number(pocet);
        if (prikaz(QStringLiteral("Z=") + id->KodIdentifikatoraLCase(), QStringLiteral("OK"), popis, QString(),
                   id.get()).isEmpty())
            return false;
        ++m_vZariadeni;
        ui().ZobrazitPriebeh(poradie, pocet);
    }

    return overitPocet(pocet);
}

bool claUlohaPoslatZoznam::poslatNove(int ulozene, int pocet)
{
    // The door keeps its list; from the first new code on it holds more.
    m_stav = StavZariadenia::Neuplny;
    // The count starts from what the device reported. With 8 stored and 2 new, m_vZariadeni
    // reaches 10 once both are acknowledged, and overitPocet expects the full pocet of 10.
    m_vZariadeni = ulozene;
    const QSet<QString> nove(m_kody.cbegin(), m_kody.cend());
    const QString konfigurovanie = LokalizujText(QStringLiteral("Konfigurovanie identifikátora"));
    int poradie = 0;
    for (const auto &id : m_zariadenie.Identifikatory()) {
        if (id->FlagStrateny() || !nove.contains(id->KodIdentifikatoraLCase()))
            continue;
        ++poradie;
        const QString popis = konfigurovanie + QLatin1Char(' ') + QString::number(poradie) + QLatin1Char('/')
            + QString::number(m_kody.size());
        if (prikaz(QStringLiteral("Z=") + id->KodIdentifikatoraLCase(), QStringLiteral("OK"), popis, QString(),
                   id.get()).isEmpty())
            return false;
        ++m_vZariadeni;
        ui().ZobrazitPriebeh(poradie, int(m_kody.size()));
    }
    return overitPocet(pocet);
}

bool claUlohaPoslatZoznam::overitPocet(int pocet)
{
    int maximum = 0;
    // Every "OK" came, but only the device's own count shows what it holds:
    // a full device may acknowledge codes it does not keep.
    const QString pocty = prikaz(QStringLiteral("P?"), QStringLiteral("P="),
                                 LokalizujText(QStringLiteral("Overenie počtu identifikátorov v zariadení")));
    // An unanswered count leaves the state as it was: Neuplny with the acknowledged number.
    if (pocty.isEmpty())
        return false;
    int vZariadeni = 0;
    PrecitatPocty(pocty, vZariadeni, maximum);
    m_vZariadeni = vZariadeni;
    m_zoZariadenia = true;
    // A mismatch keeps Neuplny with the device's own number, so zistitStavPoChybe does not ask
    // again; more than pocet becomes Neznamy there.
    if (vZariadeni != pocet) {
        varovanie(LokalizujText(QStringLiteral("Zariadenie uložilo ~!1 z ~!2 identifikátorov"), {vZariadeni, pocet}));
        return false;
    }
    m_stav = StavZariadenia::Overeny;
    informacia(LokalizujText(QStringLiteral("Identifikátory boli úspešne poslané na zariadenie")));
    return true;
}
