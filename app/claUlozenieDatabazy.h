#pragma once

#include <QString>

#include <functional>

class QWidget;
class claDennik;
class claZariadenie;
class claZlucenieDatabaz;
class claZmenaDatabazy;

// How the program and tebo-cli save a database: the model only writes to a
// path; the choice of a name, the question about a file that another program
// changed and the retries after a failed save are asked here, through the
// dialog seam, with okno as the dialogs' owner (may be null).
class claUlozenieDatabazy
{
public:
    // How a save merges the file another program saved meanwhile.
    struct Zlucovanie
    {
        // Chooses mine or theirs for each conflict; false cancels the save
        // (nothing is written). None: a merge with conflicts is cancelled.
        std::function<bool(claZlucenieDatabaz &, QWidget *okno)> riesit;
        // Takes the merge made in the database (its journal event, the
        // window's undo step and redraw). None: the journal given to the
        // save gets the event.
        std::function<void(claZmenaDatabazy)> zapisat;
        // Asks the overwrite question instead of merging (tebo-cli's
        // --overwrite, which then answers it).
        bool bezZlucenia = false;
    };
    static void setZlucovanie(Zlucovanie z);

    // Saves the database to its file. Without a file name the name is
    // chosen first. When another program changed the file since it was
    // loaded or saved here, its content is merged into this database (the
    // operator chooses in each conflict) and the merge is saved; a merge
    // cancelled keeps the changes unsaved and *neprepisany true. A file
    // that cannot be read for the merge is asked about: Yes overwrites it,
    // No chooses another name, Cancel keeps the changes unsaved. The check
    // and the replacement hold the file's save lock, so no other save
    // comes between them; a file changed again meanwhile is merged (or
    // asked about) again. A file that was swapped for a
    // link, a FIFO or a folder is never replaced. A save that
    // fails is reported and another name is asked for, until a save
    // succeeds or the choice is cancelled. False when nothing was saved.
    // With dennik, the journal follows the file and gets the "saved" event
    // ("saved_as" when the file changed).
    static bool Ulozit(claZariadenie &zariadenie, QWidget *okno, claDennik *dennik = nullptr,
                       bool *neprepisany = nullptr);
    // True for the text of the question about a file another program
    // changed while it is asked (tebo-cli answers it by --overwrite alone).
    static bool JeOtazkaPrepisania(const QString &text);
    // Chooses a name and saves there, with the same retries.
    static bool UlozitAko(claZariadenie &zariadenie, QWidget *okno, claDennik *dennik = nullptr);

    // "Zlúčené: 3 pridané, 1 zmenený a 1 vymazaný iným programom": what the
    // merge took from the other side (zdroj: the file merged in; empty for
    // another program's save).
    static QString SuhrnZlucenia(const claZmenaDatabazy &zmena, const QString &zdroj = QString());
    // The dated copies of the settings (BACKUP_DIR, a folder relative to
    // the application folder, and BACKUP_KEEP in MAIN) for the database's
    // next saves. Ulozit and UlozitAko take them themselves.
    static void NastavitZalohy(claZariadenie &zariadenie);
    // Why the last save of the database made no dated copy; empty when it
    // made one or none was asked for.
    static QString ChybaZalohy(const claZariadenie &zariadenie);

private:
    static QString &otazka();
    static Zlucovanie &zlucovanie();
};
