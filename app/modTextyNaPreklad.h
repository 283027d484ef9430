#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The texts that pass through the localization, collected for translators
// and for the check of a translation file. Three sources: the string
// literals handed to LokalizujText(...) or marked NA_PREKLAD(...) in the
// source, the texts every registered window hands to LokalizujText when it
// is built and translated (ui/modZoznamOkien), and the report window's
// texts through LokalizujReport.

struct TextNaPreklad {
    QString text;
    QString zdroj; // "file:line" or the window's name
};

// Literals in one C++ source text: the first argument of LokalizujText(...)
// and the argument of NA_PREKLAD(...) when it is a string literal, also
// wrapped in QStringLiteral/QLatin1String/QString::fromUtf8 and split into
// adjacent literals. Comments are skipped; escapes are decoded.
QList<TextNaPreklad> TextyZKodu(const QString &kod, const QString &subor);

// The same for every .cpp and .h file under the folder, except tests,
// benchmarks, build folders and hidden folders; files in path order.
QList<TextNaPreklad> TextyZoZdrojov(const QString &korenZdrojov);

// Every non-empty text handed to LokalizujText while the action runs.
QStringList ZaznamenatTexty(const std::function<void()> &akcia);

// Texts in first-seen order without repeats, dropping those without a letter
// ("---", "OK" stays: it has letters).
QList<TextNaPreklad> BezOpakovani(const QList<TextNaPreklad> &texty);

struct RiadokPrekladu {
    int cislo = 0; // 1-based line number
    QString text;
    QString preklad;
};

struct VysledokKontroly {
    QStringList chybajuce;   // shown texts without a line
    QStringList nadbytocne;  // lines whose text the program no longer shows
    QStringList parametre;   // translations that drop a ~!N of their text
    QStringList format;      // lines the localization cannot use
    bool v_poriadku() const
    {
        return chybajuce.isEmpty() && nadbytocne.isEmpty() && parametre.isEmpty() && format.isEmpty();
    }
    QString popis() const; // one problem per line, for people
};

// Lines of a localization file (Windows-1250, CR LF); problems of the form
// (a line without TAB, a lone LF, an empty translation, a repeated text,
// characters outside Windows-1250 shown as '?') go to *format.
QList<RiadokPrekladu> RiadkyPrekladu(const QByteArray &subor, QStringList *format);

// Compares a translation file with the texts the program shows.
VysledokKontroly SkontrolovatPreklad(const QStringList &texty, const QByteArray &subor);
