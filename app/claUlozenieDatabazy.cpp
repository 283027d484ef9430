#include "app/claUlozenieDatabazy.h"

#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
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

bool claUlozenieDatabazy::Ulozit(claZariadenie &z, QWidget *okno, claDennik *dennik)
{
    const QString subor = z.FileName();
    if (subor.trimmed().isEmpty())
        return UlozitAko(z, okno, dennik);
    if (z.ChangedByAnotherProgram()) {
        const UiDialogs::Answer a = UiDialogs::message(
            LokalizujText(QStringLiteral("Súbor ~!1 medzičasom zmenil iný program. Prepísať ho?"), {subor}),
            UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, okno);
        if (a == UiDialogs::AnswerNo)
            return UlozitAko(z, okno, dennik);
        if (a != UiDialogs::AnswerYes)
            return false;
    }
    return ulozitAleboVybratInyNazov(z, subor, subor, okno, dennik);
}

bool claUlozenieDatabazy::UlozitAko(claZariadenie &z, QWidget *okno, claDennik *dennik)
{
    return ulozitAleboVybratInyNazov(z, QString(), z.FileName(), okno, dennik);
}
