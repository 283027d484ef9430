#pragma once

#include <QLocale>
#include <QString>

// The program's language: which lokalizacia.txt lies in the application
// directory and which of Qt's own translations are loaded. Slovak ("sk") is
// the program's own language and needs no file; every other language is a
// folder <code>/ with a lokalizacia.txt in the translations data folder.

// The translations data folder: the environment variable TEBO_TRANSLATIONS
// when set, else ../share/tebo/translations beside the program (installed
// and build trees), else translations/ beside the program (a portable
// folder); empty when there is none.
QString AdresarPrekladov();

// Language of this run: Slovak when no lokalizacia.txt exists, else the
// LANGUAGE key of the settings file, else the system's language (English
// when the system's is unset or Slovak).
QString JazykProgramu();

// Loads Qt's own translations for the language (standard dialogs, file
// dialogs); false when Qt has none for it. English needs none. The report
// component's messages are translated through lokalizacia.txt in any case.
bool NacitatPrekladyQt(const QString &jazyk);

// Puts the language's file in place as lokalizacia.txt in the application
// directory ("sk": removes it) and writes the LANGUAGE key. A file that is
// none of the shipped translations is kept as lokalizacia.txt.bak (or .bak2,
// ...). On failure returns false with the message in *chyba and leaves the
// application directory as it was.
bool ZvolitJazyk(const QString &jazyk, const QString &adresarAplikacie, const QString &adresarPrekladov,
                 QString *chyba);

// Writes the language code into the settings file (LANGUAGE key).
void ZapisatJazyk(const QString &jazyk);
