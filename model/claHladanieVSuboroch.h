#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

// The search in files: walks folders (optionally with their sub-folders)
// and lists every database file ("*.qz.xml") that holds one code, with the
// owner's summary. Works with absolute paths and never changes the current
// directory; skips sub-folders whose names begin with "."; enters no folder
// twice, so a symbolic link loop ends. Needs no window: progress, yielding
// to the window system and the hits go through the callbacks.
class claHladanieVSuboroch
{
public:
    struct Nalez {
        QString cesta;  // the database file
        QString popis;  // the owner's summary of the identifier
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
    // False when the file surely does not hold the code, so that it need
    // not be loaded; true when it may (or cannot be told without loading).
    bool mozeObsahovat(const QString &cesta);

    QString m_kod;
    QByteArray m_kodBajty;
    bool m_prerusene = false;
    QList<Nalez> m_nalezy;
    int m_pocetSuborov = 0;
    // Folders (real paths) whose files were searched, and whose sub-folders.
    QSet<QString> m_suboryHotove;
    QSet<QString> m_podadresareHotove;
    QByteArray m_buffer;
};
