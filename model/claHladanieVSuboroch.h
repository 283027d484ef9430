#pragma once

#include "platform/BoundedFile.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>

// The search in files: walks folders (optionally with their sub-folders)
// and lists every database file ("*.qz.xml") that holds one code, with the
// owner's summary. Never changes the current directory; skips sub-folders
// whose names begin with "."; enters no folder twice, so a symbolic link
// loop ends. Below the folders it is given it goes from folder to folder by
// open descriptors and names as bytes, so a name that is no text of the
// locale and a path longer than the system takes at once are searched as
// any other. Needs no window: progress, yielding to the window system and
// the hits go through the callbacks.
class claHladanieVSuboroch
{
public:
    struct Nalez {
        // The database file for a line of text: quoted as the shell reads
        // it back when the name holds control characters or bytes that are
        // no UTF-8 (TerminalText::path).
        QString cesta;
        QString popis;    // the owner's summary of the identifier
        QByteArray bajty; // the file's path as the file system has it
        bool strateny = false; // the identifier is marked lost there
    };

    // kod: the code to look for (trimmed and lower-cased here).
    explicit claHladanieVSuboroch(const QString &kod);

    // The folder or file being searched now.
    std::function<void(const QString &)> Priebeh;
    // Called before each file, so that a window can process its events
    // (and a cancel button can call Prerusit()).
    std::function<void()> Udalosti;
    // Called for each hit as it is found.
    std::function<void(const Nalez &)> Najdene;
    // Called for each database file that may hold the code but cannot be
    // read or loaded; popis says why.
    std::function<void(const Nalez &)> Nenacitane;

    // Every entry of a folder list text (see modZoznamAdresarov), in order;
    // entries that name no folder are skipped.
    void PrehladatZoznam(const QString &zoznam, const QString &adresarAplikacie);
    // One folder; with podadresare all folders below it too.
    void PrehladatAdresar(const QString &adresar, bool podadresare);
    // One database file; true when it holds the code.
    bool PrehladatSubor(const QString &cesta);

    void Prerusit() { m_prerusene = true; }
    bool Prerusene() const { return m_prerusene; }
    QString HladanyKod() const { return m_kod; }
    const QList<Nalez> &Nalezy() const { return m_nalezy; }
    // Database files looked at so far.
    int PocetSuborov() const { return m_pocetSuborov; }

    // True when a database file with this name would be searched.
    static bool JeDatabazovySubor(const QString &meno);

private:
    void priebeh(const QString &text);
    // The open folder (taken over) at the path cesta.
    void prehladat(int adresar, const QByteArray &cesta, bool podadresare);
    bool prehladatObsah(BoundedFile subor, const QByteArray &cesta);
    // False when the content surely does not hold the code, so that it need
    // not be loaded; true when it may (or cannot be told without loading).
    bool mozeObsahovat(const QByteArray &obsah);

    QString m_kod;
    QByteArray m_kodBajty;
    bool m_prerusene = false;
    QList<Nalez> m_nalezy;
    int m_pocetSuborov = 0;
    // Folders (device and inode) whose files were searched, and whose sub-folders.
    using Identita = QPair<quint64, quint64>;
    QSet<Identita> m_suboryHotove;
    QSet<Identita> m_podadresareHotove;
    QByteArray m_buffer;
};
