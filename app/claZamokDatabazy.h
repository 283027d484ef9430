#pragma once

#include "platform/FileDescriptor.h"

#include <QDateTime>
#include <QString>

class QWidget;

// "Who has the database open": a lock file beside the database
// (".~lock.NAME#", the office suites' convention) naming the user, the
// host, the program and the time. It is no save lock (that one is held only
// while a save checks and replaces the file), so holding it never blocks
// one's own saves. The holder keeps an flock on it: on this host a lock
// whose flock is free belongs to a program that died and is taken over.
// Released when the object goes.
class claZamokDatabazy
{
public:
    // Who holds a lock, as its file says.
    struct Drzitel {
        QString pouzivatel;
        QString pocitac;
        QString program;
        qint64 pid = 0;
        QDateTime od; // UTC
    };
    enum class Stav {
        Ziskany,   // held by this object now
        Obsadeny,  // another program holds it
        Zastaraly, // from another host and older than a day: probably left behind
        Chyba      // the lock file cannot be made (read-only folder, say)
    };

    explicit claZamokDatabazy(const QString &databaza);
    ~claZamokDatabazy();
    claZamokDatabazy(const claZamokDatabazy &) = delete;
    claZamokDatabazy &operator=(const claZamokDatabazy &) = delete;

    // One attempt. A lock of a program that died on this host is taken over
    // silently. Otherwise Drzitel() tells who holds it.
    Stav Ziskat();
    // Attempts until the lock is taken or the time is up (for scripts).
    Stav Cakat(int milisekundy);
    // Takes the lock whoever holds it ("open anyway", a stale lock): the
    // holder's lock file is replaced by this one.
    bool Prevziat();
    void Uvolnit();

    bool Drzi() const { return m_fd.valid(); }
    QString Databaza() const { return m_databaza; }
    const Drzitel &DrzitelZamku() const { return m_drzitel; }
    // Why Chyba (an operating system message).
    QString Chyba() const { return m_chyba; }

    // The lock file of the database at path (links followed).
    static QString Cesta(const QString &databaza);
    // "Databázu má otvorenú jan na počítači pc1 od 9:14", with the date when
    // the lock is not from today.
    static QString Popis(const Drzitel &d);

    // How the window opens a database another program holds.
    enum class Otvorenie { Zamknuta, LenNaCitanie, Zrusene };
    // Takes the lock of the database for the window; when another program
    // holds it, asks through the dialog seam whether to open it read-only,
    // open it anyway (taking the lock) or cancel. A lock that cannot be
    // made at all (no right to write the folder) opens read-only, said so.
    Otvorenie OtvoritVOkne(QWidget *okno);

private:
    bool vytvorit();
    bool prepisatNaMieste(int fd);

    QString m_databaza;
    QString m_cesta;
    FileDescriptor m_fd;
    Drzitel m_drzitel;
    QString m_chyba;
};
