#pragma once

#include "model/colKolekciaIdentifikatorov.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;
class claZariadenie;

// Key files of pocket 1-Wire readers (.ibtn): "Key: value" lines, "#"
// starts a comment, beginning with "Filetype: Flipper iButton key" and
// "Version: N". Version 1 carries "Key type: Dallas" and "Data: ..",
// version 2 "Protocol: DS1990" and "Rom Data: ..": 8 bytes in hexadecimal,
// blank-separated, in wire order (family first, CRC last), which is the
// order of the 16 digits of a code.

// What one file holds.
struct KlucIbtn {
    // The code in lower case (empty when the file holds none we can use).
    QString kod;
    // The owner text of the file's "# Owner:" comment, empty when none.
    QString vlastnik;
    // Why the file is not taken (translated), empty when kod is set.
    QString chyba;
    // 1-based line of the fault, 0 when it concerns the whole file.
    int riadok = 0;
};

// A key file is a few hundred bytes; anything past this is no key file.
constexpr qint64 kIbtnMaxVelkost = 64 * 1024;

// Reads one file's content. The code is not checked here.
KlucIbtn PrecitatIbtn(const QByteArray &data);

struct PreskocenySuborIbtn {
    QString subor;
    QString kod;
    QString dovod; // translated
};

struct VysledokIbtn {
    std::vector<IdentifikatorPtr> nove; // in the order of the files
    std::vector<PreskocenySuborIbtn> preskocene;
};

// Reads the files and sorts them into the keys to add and the skipped
// files: each key passes the code check and the duplicate test against
// the database and the files before it. A file with no owner text gives
// its name (without ".ibtn") as the surname. The database is only read.
VysledokIbtn NacitatIbtn(const QStringList &subory, const colKolekciaIdentifikatorov &databaza);

// Summary: keys to add, skipped files with the reason (the first 20 listed).
QString SuhrnIbtn(const VysledokIbtn &vysledok);

// Adds the keys read; returns how many. Marks the database changed.
int PridatZIbtn(const VysledokIbtn &vysledok, claZariadenie &zariadenie);

// The whole import as a command does it: read, one summary (a question
// when there is anything to add), add on Yes. Returns the number added.
int ImportovatIbtn(const QStringList &subory, claZariadenie &zariadenie, QWidget *parent = nullptr,
                   VysledokIbtn *precitane = nullptr);

// A version 2 file of one identifier.
QByteArray ZostavitIbtn(const claIdentifikator &id);
// The file's name: owner and code, without path separators or control
// characters, and never a hidden file.
QString NazovSuboruIbtn(const claIdentifikator &id);

struct VysledokExportuIbtn {
    QStringList zapisane;                        // paths written
    std::vector<PreskocenySuborIbtn> preskocene; // not written, with the reason
};

// Writes one file per identifier into the folder; an existing file is
// never replaced (the identifier is skipped and named).
VysledokExportuIbtn ExportovatIbtn(const std::vector<IdentifikatorPtr> &identifikatory, const QString &adresar);
QString SuhrnExportuIbtn(const VysledokExportuIbtn &vysledok);
