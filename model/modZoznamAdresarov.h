#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The list of folders that the search in files walks: its text (one entry
// per line, "+" in front for the sub-folders too, relative entries taken
// from the application directory) and its file searchdirs.txt.

struct PolozkaZoznamuAdresarov {
    QString zapis;     // the entry as written, trimmed, without "+"
    bool podadresare;  // "+": the sub-folders too
    QString cesta;     // absolute and clean, without a trailing separator
};

// The entry proposed when the list is empty.
QString PredvolenyZoznamAdresarov();
// Full path of searchdirs.txt in the application directory.
QString SuborZoznamuAdresarov(const QString &adresarAplikacie);

// The non-empty entries of a list text, in order. Line ends may be CR LF,
// CR or LF.
QList<PolozkaZoznamuAdresarov> RozobratZoznamAdresarov(const QString &zoznam, const QString &adresarAplikacie);
// An entry as an absolute clean path: relative to the application directory,
// "." and ".." resolved, trailing separators and "/." removed.
QString CestaAdresara(const QString &zapis, const QString &adresarAplikacie);
// An entry as the operator reads it: the absolute folder, followed by
// "(aj podpriečinky)" when its sub-folders are searched too.
QString CitatelnaPolozka(const PolozkaZoznamuAdresarov &polozka);
// The entries (as written) that name no existing folder.
QStringList ChybajuceAdresare(const QString &zoznam, const QString &adresarAplikacie);

// The file's text: Windows-1250, or UTF-8 when it starts with a UTF-8 byte
// order mark. Empty when the file is missing, unreadable or not a plain file.
QString NacitatZoznamAdresarov(const QString &subor);
// Replaces the file's content with the text, never leaving a half-written
// file. Windows-1250 when every character fits, otherwise UTF-8 with a byte
// order mark so that no folder name is lost.
bool UlozitZoznamAdresarov(const QString &subor, const QString &zoznam);
