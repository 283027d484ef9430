#pragma once

#include "model/claZmenaDatabazy.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class claZariadenie;
class claZamokDatabazy;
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
    ~claPrikazySuborov() override;

    // Where the file dialogs of the commands open: the open database's
    // folder, else the application directory.
    static QString PociatocnyAdresar();

    // Asks for a database file and loads it into a fresh record that takes
    // the place of Zariadenie; true when it did. A file that cannot be
    // loaded is reported by the loader and changes nothing.
    bool VolbaDatabazy();
    // The open database is locked for this window while it is open; when
    // another program has it open, the user chooses to open it read-only,
    // open it anyway or cancel.
    bool OtvoritSubor(const QString &subor);
    // The database was opened read-only: saving is refused, saving under
    // another name works and ends it.
    bool LenNaCitanie() const { return m_lenNaCitanie; }
    // Loads the open database's file again into a fresh record (another
    // program saved it); the lock and the read-only state stay. False when
    // it cannot be loaded (the loader said why): the database stays.
    bool NacitatZnova();
    // The window no longer shows the database (another one, a new one, the
    // window closes): its lock goes.
    void Zavriet();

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
    // Key files of pocket 1-Wire readers: one or many in, one per
    // identifier out (into a folder the operator picks).
    void ImportIbtn();
    void ExportIbtn(const QStringList &kody);
    // Merges another database file into the open one (an unsaved change).
    void ZlucitSDatabazou();
    // The same with the file given; false when it could not be read or the
    // merge was cancelled.
    bool ZlucitSoSuborom(const QString &subor);
    // Puts the identifiers with these codes on the clipboard; nothing
    // selected leaves the clipboard as it is.
    void Kopirovat(const QStringList &kody);
    void Vlozit();

private:
    // Journals the change of an action and hands it to the undo steps.
    void zapisatZmenu(const char *akcia, claZmenaDatabazy zmena, const QJsonObject &detaily);
    // After a save: a database saved under another name is locked there.
    void sledovatSubor();
    QWidget *m_okno;
    timPrekresliIdentifikatory *m_prekreslenie;
    std::unique_ptr<claZamokDatabazy> m_zamok;
    bool m_lenNaCitanie = false;
    RiesenieKonfliktov m_riesenie;
};
