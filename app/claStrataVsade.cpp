/*
 * Collects candidate databases through claHladanieVSuboroch, skipping excluded and duplicate
 * files. For each entry not yet settled it takes the database lock, loads the file, sets the lost
 * flag on the code's identifier and saves only while no other program changed the file since that
 * load, then writes the journal events. Each outcome and reason is stored in the entry itself, so
 * one failure leaves the rest to go on. The text methods turn the entries into lines for the
 * operator, and PonuknutVOkne chains search, question, marking and summary for the window.
 */
#include "app/claStrataVsade.h"

#include "app/claUlozenieDatabazy.h"
#include "app/claUpravyDatabazy.h"
#include "app/claZamokDatabazy.h"
#include "app/modMain.h"
#include "model/XmlDokument.h"
#include "model/claHladanieVSuboroch.h"
#include "model/claZariadenie.h"
#include "model/claZmenaDatabazy.h"
#include "model/modZoznamAdresarov.h"
#include "platform/BoundedFile.h"
#include "platform/UiDialogs.h"
#include "platform/modLokalizacia2_0.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Another program may save the database between our load and our save
// (one that does not take the open lock); it is loaded again this often.
constexpr int kPokusov = 3;

QString kanonicka(const QString &subor)
{
    // The canonical path resolves links, so an exclusion matches the same file reached another
    // way; a file with no canonical path, such as one that does not exist, falls back to its
    // absolute path.
    const QString c = QFileInfo(subor).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(subor).absoluteFilePath() : c;
}

} // namespace

// The code is trimmed and lower-cased once; that form is used for the identifier lookup, the
// change record and every message.
claStrataVsade::claStrataVsade(const QString &kod) : m_kod(kod.trimmed().toLower()) {}

void claStrataVsade::Vynechat(const QString &subor)
{
    if (!subor.isEmpty())
        m_vynechane << kanonicka(subor);
}

void claStrataVsade::pridat(const QString &cesta, const QByteArray &bajty, const QString &vlastnik)
{
    // Duplicates are recognised by the raw file-system bytes; the first entry found keeps its path
    // and owner.
    if (m_vynechane.contains(kanonicka(QFile::decodeName(bajty))))
        return;
    // A folder listed twice (or reached by a link) gives one database once.
    for (const Databaza &d : std::as_const(m_databazy))
        if (d.bajty == bajty)
            return;
    Databaza d;
    d.cesta = cesta;
    d.bajty = bajty;
    d.vlastnik = vlastnik;
    m_databazy.append(d);
}

void claStrataVsade::HladatVZozname(const QString &zoznam, const QString &adresarAplikacie)
{
    claHladanieVSuboroch h(m_kod);
    h.Najdene = [this](const claHladanieVSuboroch::Nalez &n) {
        pridat(n.cesta, n.bajty, n.popis);
        // The lost flag is copied only when the last entry carries these bytes, as it does after
        // pridat appended it.
        if (!m_databazy.isEmpty() && m_databazy.last().bajty == n.bajty)
            m_databazy.last().stratena = n.strateny;
    };
    h.Nenacitane = [this](const claHladanieVSuboroch::Nalez &n) {
        // The size comparison tells whether pridat appended; only a new entry is marked
        // unreadable, with the search's text as the reason.
        const qsizetype pred = m_databazy.size();
        pridat(n.cesta, n.bajty, QString());
        if (m_databazy.size() > pred) {
            m_databazy.last().vysledok = Vysledok::Necitatelna;
            m_databazy.last().dovod = n.popis;
        }
    };
    h.PrehladatZoznam(zoznam, adresarAplikacie);
}

void claStrataVsade::HladatVAdresaroch(const QStringList &adresare)
{
    QString zoznam;
    for (const QString &a : adresare)
        zoznam += QLatin1Char('+') + QFileInfo(a).absoluteFilePath() + QLatin1Char('\n');
    HladatVZozname(zoznam, AdresarAplikacie);
}

int claStrataVsade::NaZmenu() const
{
    int n = 0;
    for (const Databaza &d : m_databazy)
        n += d.vysledok == Vysledok::Nezistene && !d.stratena ? 1 : 0;
    return n;
}

void claStrataVsade::Oznacit(int cakanieMs)
{
    // Only untouched entries are processed, so calling this again does not retry an entry that
    // failed.
    for (Databaza &d : m_databazy)
        if (d.vysledok == Vysledok::Nezistene)
            oznacitJednu(d, cakanieMs);
}

void claStrataVsade::oznacitJednu(Databaza &d, int cakanieMs)
{
    const QString subor = QFile::decodeName(d.bajty);
    claZamokDatabazy zamok(QFileInfo(subor).absoluteFilePath());
    claZamokDatabazy::Stav s = zamok.Ziskat();
    // A busy lock is waited for only when cakanieMs is positive; any state other than Ziskany
    // leaves the entry Zamknuta, with the lock error or the holder's description.
    if (s == claZamokDatabazy::Stav::Obsadeny && cakanieMs > 0)
        s = zamok.Cakat(cakanieMs);
    if (s != claZamokDatabazy::Stav::Ziskany) {
        d.vysledok = Vysledok::Zamknuta;
        d.dovod = s == claZamokDatabazy::Stav::Chyba
                      ? SpravaSuboru(NA_PREKLAD("Databázu nie je možné zamknúť"), d.cesta, zamok.Chyba())
                      : claZamokDatabazy::Popis(zamok.DrzitelZamku());
        return;
    }
    // When the save reports that another program changed the file since the load, the file is read
    // and changed again, up to kPokusov times; after that the entry becomes Neulozena.
    for (int pokus = 0; pokus < kPokusov; ++pokus) {
        // The read is bounded by XmlDokument::MaxFileSize; an oversized or unreadable file gives
        // the reader's reason.
        BoundedFile obsah = BoundedFile::read(subor, XmlDokument::MaxFileSize);
        if (!obsah.ok()) {
            d.vysledok = Vysledok::Necitatelna;
            d.dovod = LokalizujText(obsah.reason());
            return;
        }
        auto z = std::make_shared<claZariadenie>();
        if (!z->LoadFile(std::move(obsah), subor)) {
            d.vysledok = Vysledok::Necitatelna;
            d.dovod = LokalizujText(QStringLiteral("Nie je možné rozparsovať súbor"));
            return;
        }
        const IdentifikatorPtr id = z->Identifikatory().Item(m_kod);
        if (!id) {
            d.vysledok = Vysledok::Chyba;
            d.dovod = LokalizujText(QStringLiteral("Identifikátor ~!1 nie je v databáze"), {m_kod});
            return;
        }
        // Already lost in the file itself: nothing is changed or written.
        if (id->FlagStrateny()) {
            d.vysledok = Vysledok::UzStratena;
            return;
        }
        // The change record is taken before and after setting the flag, so the journal entry holds
        // the identifier on both sides.
        claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*z, {m_kod});
        id->setFlagStrateny(true);
        zmena.Po(*z, {m_kod});

        QString chyba;
        BoundedFile::Identity teraz;
        claUlozenieDatabazy::NastavitZalohy(*z);
        // No agreed identity is passed, so the file is replaced only while it is still the one
        // just loaded.
        const claZariadenie::Ulozenie u = z->UlozitAkNezmeneny(subor, nullptr, &teraz, &chyba);
        if (u == claZariadenie::Ulozenie::ZmenenyInymProgramom)
            continue;
        if (u != claZariadenie::Ulozenie::Ulozene) {
            d.vysledok = Vysledok::Neulozena;
            d.dovod = chyba;
            return;
        }
        // The database counts as marked once saved; a journal or backup problem afterwards only
        // becomes the reason shown beside the success.
        d.vysledok = Vysledok::Oznacena;
        // The event with the record, then the save that holds it.
        claUpravyDatabazy upravy(z);
        QString chybaDennika;
        // The save event is written only after the lost event succeeded.
        upravy.Zapisat(QLatin1String(claDennik::kStrateny), std::move(zmena), {}, &chybaDennika);
        if (chybaDennika.isEmpty())
            upravy.ZapisatUdalost(QLatin1String(claDennik::kUlozenie), {{"file", z->FileName()}}, &chybaDennika);
        if (!chybaDennika.isEmpty())
            d.dovod = chybaDennika;
        const QString zaloha = claUlozenieDatabazy::ChybaZalohy(*z);
        if (!zaloha.isEmpty())
            d.dovod = d.dovod.isEmpty() ? zaloha : d.dovod + kCrLf + zaloha;
        return;
    }
    d.vysledok = Vysledok::Neulozena;
    d.dovod = LokalizujText(QStringLiteral("medzičasom ju stále mení iný program"));
}

// Also true for an empty list; an untouched entry counts only when it was already lost when found.
bool claStrataVsade::VsetkyStratene() const
{
    for (const Databaza &d : m_databazy)
        if (d.vysledok != Vysledok::Oznacena && d.vysledok != Vysledok::UzStratena
            && !(d.vysledok == Vysledok::Nezistene && d.stratena))
            return false;
    return true;
}

QString claStrataVsade::TextVysledku(const Databaza &d)
{
    QString stav;
    switch (d.vysledok) {
    case Vysledok::Nezistene:
        // Before marking, the text tells what would happen to the entry.
        stav = d.stratena ? LokalizujText(QStringLiteral("už je označený ako stratený"))
                          : LokalizujText(QStringLiteral("označí sa ako stratený"));
        break;
    case Vysledok::Oznacena:
        stav = LokalizujText(QStringLiteral("označený ako stratený"));
        break;
    case Vysledok::UzStratena:
        stav = LokalizujText(QStringLiteral("už je označený ako stratený"));
        break;
    default:
        // Every failure outcome lands here, shown with its stored reason.
        stav = LokalizujText(QStringLiteral("nezmenená: ~!1"), {d.dovod});
        break;
    }
    // A marked database with a reason had a journal or backup problem after its save; that is
    // added in parentheses.
    if (d.vysledok == Vysledok::Oznacena && !d.dovod.isEmpty())
        stav += QStringLiteral(" (") + d.dovod + QLatin1Char(')');
    return stav;
}

QString claStrataVsade::Riadok(const Databaza &d)
{
    QString riadok = d.cesta;
    if (!d.vlastnik.isEmpty())
        riadok += QStringLiteral(" — ") + d.vlastnik;
    return riadok + QStringLiteral(": ") + TextVysledku(d);
}

QString claStrataVsade::Suhrn() const
{
    QStringList zmenene, nezmenene;
    for (const Databaza &d : m_databazy) {
        // Databases lost before count as changed, since they now mark the code lost too.
        if (d.vysledok == Vysledok::Oznacena || d.vysledok == Vysledok::UzStratena)
            zmenene << Riadok(d);
        else
            nezmenene << Riadok(d);
    }
    QString t;
    if (!zmenene.isEmpty())
        t += LokalizujText(QStringLiteral("Identifikátor ~!1 je stratený v databázach:"), {m_kod}) + kCrLf
             + zmenene.join(kCrLf);
    if (!nezmenene.isEmpty()) {
        if (!t.isEmpty())
            t += kCrLf + kCrLf;
        t += LokalizujText(QStringLiteral("Nezmenené databázy:")) + kCrLf + nezmenene.join(kCrLf);
    }
    return t;
}

void claStrataVsade::PonuknutVOkne(const QString &kod, const QString &otvorena, QWidget *okno)
{
    claStrataVsade s(kod);
    // The database open in the window is excluded, since the operator marked the code there.
    s.Vynechat(otvorena);
    {
        // The busy indicator lives only in this block, so it ends before the question dialog
        // opens.
        const UiDialogs::Busy cakanie;
        QString zoznam = NacitatZoznamAdresarov(SuborZoznamuAdresarov(AdresarAplikacie));
        // A blank folder list falls back to the default list.
        if (zoznam.trimmed().isEmpty())
            zoznam = PredvolenyZoznamAdresarov();
        s.HladatVZozname(zoznam, AdresarAplikacie);
    }
    // Nothing is asked when no database was found, or when every one found already marks the code
    // lost.
    if (s.Databazy().isEmpty() || (s.NaZmenu() == 0 && s.VsetkyStratene()))
        return;
    QStringList riadky;
    for (const Databaza &d : s.Databazy())
        riadky << Riadok(d);
    const QString otazka =
        LokalizujText(QStringLiteral("Identifikátor ~!1 je aj v ďalších databázach. Označiť ho ako stratený aj v nich?"),
                      {s.Kod()})
        + kCrLf + kCrLf + riadky.join(kCrLf);
    if (UiDialogs::message(otazka, UiDialogs::YesNo, UiDialogs::Question, UiDialogs::AnswerYes, okno)
        != UiDialogs::AnswerYes)
        return;
    {
        const UiDialogs::Busy cakanie;
        // 0: a database another program holds is not waited for and is reported as locked.
        s.Oznacit(0);
    }
    // The summary is shown as information only when every database now marks the code lost, as a
    // warning otherwise.
    UiDialogs::message(s.Suhrn(), UiDialogs::Ok, s.VsetkyStratene() ? UiDialogs::Information : UiDialogs::Exclamation,
                       UiDialogs::None, okno);
}
