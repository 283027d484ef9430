#pragma once

#include <QString>
#include <QStringList>

// The program's command line, read without any window:
//   tebo [--appdir DIR] [FILE.qz.xml]   start, opening FILE instead of LAST_FILE
//   tebo --help | --version             print and exit
// Qt's own options (-platform, -style, ...) pass through to the toolkit.
class claPrikazovyRiadok
{
public:
    enum Akcia { Spustit, Pomoc, Verzia, Chyba };

    // arguments[0] is the program.
    explicit claPrikazovyRiadok(const QStringList &arguments);

    Akcia akcia() const { return m_akcia; }
    // The value of --appdir as given, or empty.
    QString AdresarAplikacie() const { return m_adresarAplikacie; }
    // The database file to open, absolute, or empty.
    QString Subor() const { return m_subor; }
    // What was wrong, translated, for Chyba.
    QString TextChyby() const { return m_chyba; }

    // Translated usage text and the version line ("tebo 1.0").
    static QString TextPomoci();
    static QString TextVerzie();

private:
    void precitat(const QStringList &arguments);
    void chyba(const QString &text, const QString &parameter);

    Akcia m_akcia = Spustit;
    QString m_adresarAplikacie;
    QString m_subor;
    QString m_chyba;
};
