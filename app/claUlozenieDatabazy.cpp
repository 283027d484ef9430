#include "app/claUlozenieDatabazy.h"

#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "platform/BoundedFile.h"
#include "platform/UiDialogs.h"
#include "platform/modLokalizacia2_0.h"

namespace {

// The journal follows the file: events that waited for one go there, and
// the save is the event that marks the changes before it saved.
void zapisatUlozenie(const claZariadenie &z, const QString &predtym, QWidget *okno, claDennik *dennik)
{
    if (!dennik)
        return;
    QString chyba;
    const bool ako = z.FileName() != predtym;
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
            zapisatUlozenie(z, predtym, okno, dennik);
            return true;
        }
        UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
        navrh = subor;
        subor.clear();
    }
}

} // namespace

QString &claUlozenieDatabazy::otazka()
{
    static QString text;
    return text;
}

bool claUlozenieDatabazy::JeOtazkaPrepisania(const QString &text)
{
    return !otazka().isEmpty() && text == otazka();
}

bool claUlozenieDatabazy::Ulozit(claZariadenie &z, QWidget *okno, claDennik *dennik, bool *neprepisany)
{
    if (neprepisany)
        *neprepisany = false;
    const QString subor = z.FileName();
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
        const claZariadenie::Ulozenie u = z.UlozitAkNezmeneny(subor, prepisat ? &suhlas : nullptr, &teraz, &chyba);
        if (u == claZariadenie::Ulozenie::Ulozene) {
            zapisatUlozenie(z, predtym, okno, dennik);
            return true;
        }
        if (u == claZariadenie::Ulozenie::Chyba) {
            UiDialogs::message(chyba, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
            return ulozitAleboVybratInyNazov(z, QString(), subor, okno, dennik);
        }
        otazka() = LokalizujText(QStringLiteral("Súbor ~!1 medzičasom zmenil iný program. Prepísať ho?"), {subor});
        const UiDialogs::Answer a =
            UiDialogs::message(otazka(), UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, okno);
        otazka().clear();
        if (a != UiDialogs::AnswerYes) {
            if (neprepisany)
                *neprepisany = true;
            return a == UiDialogs::AnswerNo && UlozitAko(z, okno, dennik);
        }
        suhlas = teraz;
        prepisat = true;
    }
}

bool claUlozenieDatabazy::UlozitAko(claZariadenie &z, QWidget *okno, claDennik *dennik)
{
    return ulozitAleboVybratInyNazov(z, QString(), z.FileName(), okno, dennik);
}
