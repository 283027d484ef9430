#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A lost key blocked on every door: finds the other databases that hold a
// code (the file search's folders) and marks the identifier lost in each,
// one database at a time, under its open lock and its save lock, with the
// "lost" event in its journal. A database that cannot be changed is
// listed with the reason; the others are not held back by it.
//
//   claStrataVsade s(kod);
//   s.HladatVZozname(zoznam, AdresarAplikacie);
//   ... show s.Databazy() and ask ...
//   s.Oznacit(cakanieMs);
//   if (!s.VsetkyStratene()) ... s.Suhrn() ...
class claStrataVsade
{
public:
    enum class Vysledok {
        Nezistene,   // found, not touched yet
        Oznacena,    // marked lost now and saved
        UzStratena,  // marked lost already
        Zamknuta,    // another program has it open
        Necitatelna, // cannot be read or parsed
        Neulozena,   // the save failed (or another program kept changing it)
        Chyba        // the code is no longer in it
    };
    struct Databaza {
        QString cesta;    // for the operator (quoted when no plain text)
        QByteArray bajty; // as the file system has it
        QString vlastnik; // the identifier's owner, as the search tells it
        bool stratena = false; // lost already when found
        Vysledok vysledok = Vysledok::Nezistene;
        QString dovod;    // why it was not changed
    };

    explicit claStrataVsade(const QString &kod);

    QString Kod() const { return m_kod; }
    // A database left out (the one open in the window, marked there).
    void Vynechat(const QString &subor);
    // The folder list of the search (its text, see modZoznamAdresarov).
    void HladatVZozname(const QString &zoznam, const QString &adresarAplikacie);
    // Folders with their sub-folders.
    void HladatVAdresaroch(const QStringList &adresare);

    const QList<Databaza> &Databazy() const { return m_databazy; }
    // Databases that would change (found and not lost yet).
    int NaZmenu() const;

    // Marks the identifier lost in each database found. A database another
    // program has open is waited for at most cakanieMs (0: not at all).
    void Oznacit(int cakanieMs);
    // True when every database found marks the code lost now.
    bool VsetkyStratene() const;

    // What happened to one database, or would happen.
    static QString TextVysledku(const Databaza &d);
    // One database for the operator: path, owner and TextVysledku.
    static QString Riadok(const Databaza &d);
    // What changed and what did not, and why.
    QString Suhrn() const;

    // The window's offer after the operator marked kod lost in the
    // database otvorena: looks for the other databases holding it, asks
    // (through the dialog seam) with the list and their owners, marks it
    // and tells what changed and what did not. Nothing is asked when no
    // other database holds the code.
    static void PonuknutVOkne(const QString &kod, const QString &otvorena, QWidget *okno);

private:
    void oznacitJednu(Databaza &d, int cakanieMs);
    void pridat(const QString &cesta, const QByteArray &bajty, const QString &vlastnik);

    QString m_kod;
    QStringList m_vynechane; // canonical paths
    QList<Databaza> m_databazy;
};
