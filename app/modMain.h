#pragma once

#include "platform/claIni1_3.h"

#include <QString>
#include <QStringList>
#include <memory>

class claZariadenie;

// Application globals, set once by Main (Zariadenie is replaced as a whole
// by the main window only).
extern QString AdresarAplikacie;          // ends with "/"
extern claIni1_3 Ini;
extern std::shared_ptr<claZariadenie> Zariadenie;
extern QString SuborHromadnyProtokolVzor;
extern QString SuborJednotlivyProtokolVzor;

// Name of the program file without its extension ("tebo").
QString NazovProgramu();

// The application directory: the option --appdir DIR (or --appdir=DIR), else
// the environment variable TEBO_APPDIR, else the executable's directory; for
// an installed program (see modInstalacia) the user's configuration folder
// instead, and *nainstalovany tells so. Always absolute and ending with "/".
QString UrcitAdresarAplikacie(const QStringList &arguments, bool *nainstalovany = nullptr);

// Prepares the globals in their fixed order. Main then shows the main window;
// tests call this part alone.
void PripravitAplikaciu(const QString &adresarAplikacie);
// Start-up without a window: the application directory (an installed
// program's first start included), the globals and the language. Returns
// the message of a configuration folder that could not be prepared.
QString PripravitSpustenie(const QStringList &arguments);

// "TEBO"
QString TitulAplikacie();

// The last database as the settings keep it: a file inside the application
// folder relative to it, so that a copy of the folder opens its own copy;
// any other file by its absolute path. CestaPoslednejDatabazy reads it back
// as an absolute path (empty stays empty).
QString ZapisPoslednejDatabazy(const QString &subor);
QString CestaPoslednejDatabazy(const QString &zapis);
