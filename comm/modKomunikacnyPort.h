#pragma once

#include "comm/claComm6_9.h"
#include "comm/modSerioveLinky.h"

#include <QString>
#include <memory>

class claIni1_3;

// Roles of the serial lines (typ_portu).
enum : int {
    TypPortuNapalovacka = 0,   // chip writer for transfer chips
    TypPortuCitacka = 1,       // identifier reader
    TypPortuZariadenie = 2,    // door device
};

// Settings key of a role in the section MAIN ("" for an unknown role).
QString KlucPortu(int typ_portu);
// The untranslated prompt of the selection dialog for a role.
QString PromptPortu(int typ_portu);

// The section of the settings file that holds the ports.
extern const QString kSekciaPortov;

// The message for an OWFS source ("owfs:...") where it cannot serve: a role
// other than the reader (citacka false), or no device argument after "owfs:".
QString SpravaPortuOwfs(const QString &port, const QString &kluc, bool citacka, const QString &suborNastaveni);

// Opens one named line as every role uses it: 9600 8N1, DTR and RTS on, the
// traffic log as DEBUG_FILE_ON of the settings says, in the settings' folder.
// Null when it does not open, with the failure message (see
// SpravaNeotvorenehoPortu) in sprava; an OWFS source is no line and is
// refused with SpravaPortuOwfs. Nothing is stored in the settings.
std::unique_ptr<claComm6_9> OtvoritPortLinky(const QString &port, const QString &kluc, claIni1_3 &nastavenia,
                                             QString *sprava);

// The failure message of a port that did not open: what is wrong and what
// to do (a missing device, no permission, a busy port), from sysErrno and
// devicePath; the general message when the reason is not known.
QString SpravaNeotvorenehoPortu(const QString &port, int sysErrno, const QString &devicePath);
