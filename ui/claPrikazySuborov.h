#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class claZariadenie;
class timPrekresliIdentifikatory;

// The commands of the main window that work with files and the clipboard:
// open, save and save as of the database, import of legacy key files and
// of spreadsheet files, export to a spreadsheet file, copy and paste of
// identifiers. They work on the open database Zariadenie, ask through the
// dialog seam (platform/UiDialogs) with the window as the dialogs' owner
// and request the list's redraw; they need nothing else of the window and
// no widget, so tebo-cli saves through the same procedure.
class claPrikazySuborov : public QObject
{
    Q_OBJECT
public:
    // okno owns the dialogs (may be null); prekreslenie is the window's
    // redraw request.
    claPrikazySuborov(QWidget *okno, timPrekresliIdentifikatory *prekreslenie, QObject *parent = nullptr);

    // Saves the database to its file. Without a file name the name is
    // chosen first. When another program changed the file since it was
    // loaded or saved here, the user is asked first: Yes overwrites it, No
    // chooses another name, Cancel keeps the changes unsaved. A save that
    // fails is reported and another name is asked for, until a save
    // succeeds or the choice is cancelled. False when nothing was saved.
    static bool Ulozit(claZariadenie &zariadenie, QWidget *okno);
    // Chooses a name and saves there, with the same retries.
    static bool UlozitAko(claZariadenie &zariadenie, QWidget *okno);

    // Where the file dialogs of the commands open: the open database's
    // folder, else the application directory.
    static QString PociatocnyAdresar();

    // Asks for a database file and loads it into a fresh record that takes
    // the place of Zariadenie; true when it did. A file that cannot be
    // loaded is reported by the loader and changes nothing.
    bool VolbaDatabazy();
    bool OtvoritSubor(const QString &subor);

public Q_SLOTS:
    bool Ulozit();
    bool UlozitAko();
    void ImportKlucov();
    void ImportCsv();
    void ExportCsv();
    // Puts the identifiers with these codes on the clipboard; nothing
    // selected leaves the clipboard as it is.
    void Kopirovat(const QStringList &kody);
    void Vlozit();

private:
    QWidget *m_okno;
    timPrekresliIdentifikatory *m_prekreslenie;
};
