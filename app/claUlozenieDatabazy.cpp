/*
 * Saves the open database while guarding against overwriting another program's save: Ulozit tries
 * a conditional save, merges the other version in when merging is enabled, otherwise asks whether
 * to overwrite, and falls back to a user-chosen name when the save fails. Each successful save
 * reports a failed dated backup and writes a save event into the journal moved to the new file.
 * Merge behaviour is set program-wide through a static Zlucovanie, and the overwrite question's
 * text is held in a static while its dialog is open so JeOtazkaPrepisania can recognise that
 * dialog.
 */
#include "app/claUlozenieDatabazy.h"

#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "model/claZlucenieDatabaz.h"
#include "model/claZmenaDatabazy.h"
#include "model/modTextyDennika.h"
#include "platform/BoundedFile.h"
#include "platform/UiDialogs.h"
#include "platform/modLokalizacia2_0.h"

#include <QDir>

namespace {

// The save succeeded; a dated copy that failed is said all the same.
void hlasitZalohu(const claZariadenie &z, QWidget *okno)
{
    const QString chyba = claUlozenieDatabazy::ChybaZalohy(z);
    if (!chyba.isEmpty())
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
}

// The journal follows the file: events that waited for one go there, and
// the save is the event that marks the changes before it saved.
void zapisatUlozenie(const claZariadenie &z, const QString &predtym, QWidget *okno, claDennik *dennik)
{
    // Without a journal no event is recorded.
    if (!dennik)
        return;
    QString chyba;
    // A file name that changed with this save makes it a save-as event carrying both the new and
    // the former name.
    const bool ako = z.FileName() != predtym;
    // The journal is moved to the saved file first; if that fails, no event is written and the
    // error is shown.
    bool ok = dennik->setDatabaza(z.FileName(), &chyba);
    if (ok)
        ok = ako ? dennik->Zapisat(QLatin1String(claDennik::kUlozenieAko),
                                   {{"file", z.FileName()}, {"from", predtym}}, &chyba)
                 : dennik->Zapisat(QLatin1String(claDennik::kUlozenie), {{"file", z.FileName()}}, &chyba);
    if (!ok)
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
}

// Saves to the file, or, when it is empty or the save fails, to a name the
// user chooses, as long as the user goes on choosing. navrh is the name the
// dialog proposes.
bool ulozitAleboVybratInyNazov(claZariadenie &z, QString subor, QString navrh, QWidget *okno, claDennik *dennik)
{
    const QString predtym = z.FileName();
    // A failed save shows its error and reopens the dialog with the failed name proposed; only
    // cancelling the dialog ends the loop, with false.
    for (;;) {
        if (subor.trimmed().isEmpty()) {
            UiDialogs::FileRequest req;
            req.kind = UiDialogs::SaveFile;
            req.title = LokalizujText(QStringLiteral("Uložiť databázu ako"));
            req.initialDir = AdresarAplikacie;
            req.fileName = navrh;
            req.filter = claZariadenie::FilterSuborov();
            req.defaultSuffix = QStringLiteral("qz.xml");
            // The dialog asks before a file the user chose is overwritten.
            req.overwritePrompt = true;
            subor = UiDialogs::chosenFile(req, okno);
            if (subor.isEmpty())
                return false;
        }
        QString chyba;
        if (z.SaveToFile(subor, &chyba)) {
            hlasitZalohu(z, okno);
            zapisatUlozenie(z, predtym, okno, dennik);
            return true;
        }
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
        navrh = subor;
        subor.clear();
    }
}

} // namespace

claUlozenieDatabazy::Zlucovanie &claUlozenieDatabazy::zlucovanie()
{
    // Function-local static: one setting for the whole program, created on first use.
    static Zlucovanie z;
    return z;
}

void claUlozenieDatabazy::setZlucovanie(Zlucovanie z)
{
    zlucovanie() = std::move(z);
}

QString claUlozenieDatabazy::SuhrnZlucenia(const claZmenaDatabazy &zmena, const QString &zdroj)
{
    const QString pridane = TvarPoctu(zmena.PocetPridanych(), NA_PREKLAD("~!1 pridaný"), NA_PREKLAD("~!1 pridané"),
                                      NA_PREKLAD("~!1 pridaných"));
    const QString zmenene = TvarPoctu(zmena.PocetUpravenych(), NA_PREKLAD("~!1 zmenený"), NA_PREKLAD("~!1 zmenené"),
                                      NA_PREKLAD("~!1 zmenených"));
    const QString vymazane = TvarPoctu(zmena.PocetVymazanych(), NA_PREKLAD("~!1 vymazaný"),
                                       NA_PREKLAD("~!1 vymazané"), NA_PREKLAD("~!1 vymazaných"));
    // An empty zdroj names another program as the source; otherwise the file name fills ~!4.
    QString t = zdroj.isEmpty()
                    ? LokalizujText(QStringLiteral("Zlúčené: ~!1, ~!2 a ~!3 iným programom"), {pridane, zmenene, vymazane})
                    : LokalizujText(QStringLiteral("Zlúčené zo súboru ~!4: ~!1, ~!2 a ~!3"),
                                    {pridane, zmenene, vymazane, zdroj});
    if (zmena.VlastnostiZmenene())
        t += kCrLf + LokalizujText(QStringLiteral("Zmenené vlastnosti zariadenia."));
    return t;
}

QString &claUlozenieDatabazy::otazka()
{
    static QString text;
    return text;
}

bool claUlozenieDatabazy::JeOtazkaPrepisania(const QString &text)
{
    // An empty stored text never matches, so no text is recognised while no question is open.
    return !otazka().isEmpty() && text == otazka();
}

bool claUlozenieDatabazy::Ulozit(claZariadenie &z, QWidget *okno, claDennik *dennik, bool *neprepisany)
{
    // Reset first, so every return path leaves a defined value.
    if (neprepisany)
        *neprepisany = false;
    NastavitZalohy(z);
    const QString subor = z.FileName();
    // A database without a file name goes straight to choosing one.
    if (subor.trimmed().isEmpty())
        return UlozitAko(z, okno, dennik);
    const QString predtym = z.FileName();
    // The file is replaced only while it is the one loaded here, or the one
    // the user then agreed to overwrite; the question is asked without the
    // save's lock, so the file is checked again after the answer.
    BoundedFile::Identity suhlas;
    bool prepisat = false;
    for (;;) {
        QString chyba;
        BoundedFile::Identity teraz;
        // On the first pass the file is replaced only if unchanged since load; after a Yes, the
        // identity seen when asking is passed as agreed, so a further change after the answer
        // leads to another question.
        const claZariadenie::Ulozenie u = z.UlozitAkNezmeneny(subor, prepisat ? &suhlas : nullptr, &teraz, &chyba);
        if (u == claZariadenie::Ulozenie::Ulozene) {
            hlasitZalohu(z, okno);
            zapisatUlozenie(z, predtym, okno, dennik);
            return true;
        }
        if (u == claZariadenie::Ulozenie::Chyba) {
            UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
            // An unrecoverable save error falls back to choosing another name, proposing the
            // current one.
            return ulozitAleboVybratInyNazov(z, QString(), subor, okno, dennik);
        }
        // Another program's save is merged in: read the file as it is now,
        // merge, and save only while it is still that file.
        if (!zlucovanie().bezZlucenia) {
            claZariadenie ich;
            // A file that cannot be loaded, or loads without a name, skips the merge and goes to
            // the overwrite question.
            if (ich.LoadFile(subor) && !ich.FileName().isEmpty()) {
                // Three-way merge with the database's stored base: our data against the file as it
                // is now.
                claZlucenieDatabaz zlucenie(z.Zaklad().get(), z, ich);
                // Conflicts pass only when the installed riesit callback returns true and leaves
                // every conflict resolved; otherwise nothing is saved and neprepisany is set.
                const bool vyriesene = zlucenie.Konflikty().empty()
                                       || (zlucovanie().riesit && zlucovanie().riesit(zlucenie, okno)
                                           && zlucenie.Vyriesene());
                if (!vyriesene) {
                    if (neprepisany)
                        *neprepisany = true;
                    return false;
                }
                claZmenaDatabazy zmena = zlucenie.Pouzit(z);
                // Taking over the other file's identity lets the next conditional save accept the
                // file as it now stands, so the loop retries with the merged data.
                z.PrevzatSubor(ich);
                const QString suhrn = SuhrnZlucenia(zmena);
                if (!zmena.Prazdna()) {
                    // The merge change goes to the installed zapisat callback when there is one,
                    // otherwise into the journal with an empty source.
                    if (zlucovanie().zapisat) {
                        zlucovanie().zapisat(std::move(zmena));
                    } else if (dennik) {
                        QJsonObject d = zmena.Detaily(QLatin1String(claDennik::kZlucenie));
                        d.insert(QStringLiteral("source"), QString());
                        QString chybaDennika;
                        if (!dennik->Zapisat(QLatin1String(claDennik::kZlucenie), d, &chybaDennika))
                            UiDialogs::message(chybaDennika, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None,
                                               okno);
                    }
                }
                UiDialogs::message(suhrn, UiDialogs::Ok, UiDialogs::Information, UiDialogs::None, okno);
                // The agreed identity is dropped, so the retry again saves only over the file just
                // merged.
                prepisat = false;
                continue;
            }
        }
        // The text is kept only while the dialog is open, for JeOtazkaPrepisania.
        otazka() = LokalizujText(QStringLiteral("Súbor ~!1 medzičasom zmenil iný program. Prepísať ho?"), {subor});
        const UiDialogs::Answer a =
            UiDialogs::message(otazka(), UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, okno);
        otazka().clear();
        if (a != UiDialogs::AnswerYes) {
            if (neprepisany)
                *neprepisany = true;
            // No offers saving under another name; Cancel saves nothing and returns false.
            return a == UiDialogs::AnswerNo && UlozitAko(z, okno, dennik);
        }
        // The identity seen when asking becomes the agreed one, so only that version of the file
        // may be overwritten.
        suhlas = teraz;
        prepisat = true;
    }
}

bool claUlozenieDatabazy::UlozitAko(claZariadenie &z, QWidget *okno, claDennik *dennik)
{
    NastavitZalohy(z);
    return ulozitAleboVybratInyNazov(z, QString(), z.FileName(), okno, dennik);
}

void claUlozenieDatabazy::NastavitZalohy(claZariadenie &z)
{
    NastavenieZaloh n;
    const QString adresar = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR")).trimmed();
    // A relative BACKUP_DIR is taken from the application folder: "backup" with /opt/t as that
    // folder gives /opt/t/backup; an absolute value stays as given.
    if (!adresar.isEmpty())
        n.adresar = QDir::cleanPath(QDir(AdresarAplikacie).absoluteFilePath(adresar));
    bool ok = false;
    const int ponechat = Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_KEEP")).trimmed().toInt(&ok);
    // Only a positive integer sets the count kept; anything else leaves the NastavenieZaloh
    // default.
    if (ok && ponechat > 0)
        n.ponechat = ponechat;
    z.setDatovaneZalohy(n);
}

QString claUlozenieDatabazy::ChybaZalohy(const claZariadenie &z)
{
    return z.ChybaDatovanejZalohy();
}
