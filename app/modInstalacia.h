#pragma once

#include <QString>
#include <QStringList>

// Where an installed program keeps its files. A portable program keeps
// everything in its own folder; an installed one (bin/ beside share/tebo,
// or a folder it cannot write) keeps the user's files in the configuration
// folder and takes the shipped ones from share/tebo.

// The decision from the facts about the program's folder: installed when no
// settings file lies beside the program and it either sits beside share/tebo
// or cannot write its folder.
bool JeNainstalovanyProgram(bool maNastavenia, bool maZdielanyAdresar, bool zapisovatelny);
// The same for a real program folder and program name.
bool JeNainstalovanyProgram(const QString &adresarProgramu, const QString &nazovProgramu);

// "<program folder>/../share/tebo/" when that folder exists, else empty.
QString ZdielanyAdresar(const QString &adresarProgramu);
// $XDG_CONFIG_HOME/tebo/ (by default ~/.config/tebo/), ending with "/".
QString KonfiguracnyAdresar();

// Creates the configuration folder and copies into it, when absent, the
// handover protocol templates from zdroj; before the first settings are
// written, also the localization of the first of the user's languages that
// zdroj/translations/<language>/ ships (none for Slovak; English for a
// language that ships none); *jazyk gets the code of the copied one.
// Returns an empty text or what went wrong (translated, lines joined by CR LF).
QString PripravitKonfiguracnyAdresar(const QString &adresar, const QString &zdroj, const QStringList &jazyky,
                                     QString *jazyk = nullptr);

// The files the user may change that come from the shipped ones.
QStringList SablonyProtokolu();
