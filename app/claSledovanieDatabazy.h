#pragma once

#include "platform/BoundedFile.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Watches the file of the open database (the global Zariadenie) for what
// other programs do to it: a save of theirs, the file deleted or moved
// away, a copy a file-synchronisation service left beside it. A save
// replaces the file by a rename, so the folder is watched as well as the
// file; on network folders change notices do not arrive, so the file is
// also checked every few seconds. The file counts as changed when it is no
// longer the one loaded or saved here, so this program's own saves never
// look like another program's.
class claSledovanieDatabazy : public QObject
{
    Q_OBJECT
public:
    explicit claSledovanieDatabazy(QObject *parent = nullptr);

    // Called when another program saved the file and the open database has
    // no unsaved changes: reloads it; false when it could not (the loader
    // said why), and that version of the file is not tried again.
    void setNacitatZnova(std::function<bool()> f) { m_nacitatZnova = std::move(f); }
    // While it answers true (a dialog is open, the database is being
    // saved), nothing is checked; the next check catches up.
    void setPozastavene(std::function<bool()> f) { m_pozastavene = std::move(f); }
    // The periodic check's interval.
    void setInterval(int milisekundy) { m_kontrola.setInterval(milisekundy); }
    // Without the system's change notices the periodic check alone finds
    // changes, as on a network folder.
    void setSystemoveUpozornenia(bool zapnute);

    // The line the operator sees about the file (empty: nothing to say).
    QString Oznam() const { return m_oznam; }

    // True for the name of a copy a synchronisation service leaves when
    // the database databaza was changed on two computers at once:
    // "dom.sync-conflict-20261213-141500-ABCDEF1.qz.xml",
    // "dom (conflicted copy 2026-12-13).qz.xml", "dom (Ján's conflicted
    // copy 2026-12-13).qz.xml", also with the marker before the last
    // extension alone. File names, not paths.
    static bool JeKopiaSynchronizacie(const QString &meno, const QString &databaza);
    // Such copies beside the database at path, sorted.
    static QStringList KopieSynchronizacie(const QString &databaza);

public Q_SLOTS:
    // Looks at the file now.
    void Skontrolovat();
    // Looks at it shortly (notices come in bursts during one save).
    void SkontrolovatCoskoro();

Q_SIGNALS:
    void OznamZmeneny(const QString &text);
    // The file is gone; the data stays in the window, unsaved.
    void SuborZmizol(const QString &subor);
    // A synchronisation copy beside the database, offered once a session.
    void KopiaNajdena(const QString &kopia);

private:
    void setOznam(const QString &text);
    void sledovat(const QString &subor);
    void hladatKopie();

    QFileSystemWatcher m_sledovac;
    QTimer m_kontrola;
    QTimer m_coskoro;
    bool m_systemove = true;
    QString m_subor;
    bool m_zmizol = false;
    BoundedFile::Identity m_neuspesne;
    BoundedFile::Identity m_adresar;
    QSet<QString> m_ponuknute;
    QString m_oznam;
    std::function<bool()> m_nacitatZnova;
    std::function<bool()> m_pozastavene;
};
