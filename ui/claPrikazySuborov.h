#pragma once

#include "model/claZmenaDatabazy.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class claZariadenie;
class claZlucenieDatabaz;
class timPrekresliIdentifikatory;

// The commands of the main window that work with files and the clipboard:
// open, save and save as of the database, import of legacy key files and
// of spreadsheet files, export to a spreadsheet file, copy and paste of
// identifiers. They work on the open database Zariadenie, ask through the
// dialog seam (platform/UiDialogs) with the window as the dialogs' owner
// and request the list's redraw; they need nothing else of the window and
// no widget. Saving is claUlozenieDatabazy's, which tebo-cli shares.
class claPrikazySuborov : public QObject
{
    Q_OBJECT
public:
    // okno owns the dialogs (may be null); prekreslenie is the window's
    // redraw request.
    claPrikazySuborov(QWidget *okno, timPrekresliIdentifikatory *prekreslenie, QObject *parent = nullptr);

    // Where the file dialogs of the commands open: the open database's
    // folder, else the application directory.
    static QString PociatocnyAdresar();

    // Asks for a database file and loads it into a fresh record that takes
    // the place of Zariadenie; true when it did. A file that cannot be
    // loaded is reported by the loader and changes nothing.
    bool VolbaDatabazy();
    bool OtvoritSubor(const QString &subor);

    // Who answers the conflicts of a merge (the save's and the merge
    // command's): the conflict dialog, or a test. False cancels the merge.
    using RiesenieKonfliktov = std::function<bool(claZlucenieDatabaz &, QWidget *okno)>;
    void setRiesenieKonfliktov(RiesenieKonfliktov f) { m_riesenie = std::move(f); }

public Q_SLOTS:
    bool Ulozit();
    bool UlozitAko();
    void ImportKlucov();
    void ImportCsv();
    void ExportCsv();
    // Merges another database file into the open one (an unsaved change).
    void ZlucitSDatabazou();
    // Puts the identifiers with these codes on the clipboard; nothing
    // selected leaves the clipboard as it is.
    void Kopirovat(const QStringList &kody);
    void Vlozit();

private:
    // Journals the change of an action and hands it to the undo steps.
    void zapisatZmenu(const char *akcia, claZmenaDatabazy zmena, const QJsonObject &detaily);
    QWidget *m_okno;
    timPrekresliIdentifikatory *m_prekreslenie;
    RiesenieKonfliktov m_riesenie;
};
