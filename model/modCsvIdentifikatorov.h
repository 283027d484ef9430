#pragma once

#include "model/colKolekciaIdentifikatorov.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

class QWidget;
class claZariadenie;

// Identifiers in spreadsheet files: one row per identifier under a header
// row (code, surname, first name, sequence number, flat or office, floor,
// lost, notes).

// ';' where the regional decimal separator is ',' (spreadsheets then read
// ',' as part of a number), ',' otherwise.
QChar OddelovacCsv();

// The header names as the file carries them.
QStringList HlavickaCsv();

// The fields of one identifier in the order of the header.
QStringList PoliaCsv(const claIdentifikator &id);
// One row as the files carry it: fields quoted where a spreadsheet needs it
// and kept from running as formulas, CR LF at the end. Other tables of the
// program (the comparison, the journal) write their files through it.
QString RiadokCsv(const QStringList &polia, QChar oddelovac);

// The rows as RFC 4180 text with CR LF line ends, UTF-8, with a byte order
// mark when asked (spreadsheets need it to tell UTF-8 from the ANSI code page).
// A cell that begins with "=", "+", "-", "@", TAB or CR (after any
// apostrophes) gets an apostrophe in front, so that a spreadsheet shows it
// as text rather than running it as a formula.
QByteArray ZostavitCsv(const std::vector<IdentifikatorPtr> &identifikatory, QChar oddelovac, bool bom = true);

// Writes every identifier in collection order; the file is replaced only
// once the new content is complete. False with the message on failure.
bool ExportovatCsv(const colKolekciaIdentifikatorov &identifikatory, const QString &subor, QChar oddelovac,
                   QString *chyba);
// Writes CSV bytes to a file, replacing it only once they are complete.
bool ZapisatSuborCsv(const QString &subor, const QByteArray &data, QString *chyba);

struct PreskocenyRiadokCsv {
    int riadok = 0;      // line of the file where the row starts, 1-based
    QString kod;
    QString dovod;       // translated
};

struct VysledokCsv {
    // Non-empty when the file was refused as a whole: names the file and
    // the line. Nothing of such a file may be used.
    QString chyba;
    QChar oddelovac;
    QString kodovanie;   // "UTF-8", "UTF-16" or "Windows-1250"
    std::vector<IdentifikatorPtr> nove; // rows that pass, in file order
    std::vector<PreskocenyRiadokCsv> preskocene;
};

// Reads the file and sorts its rows into the ones to add and the skipped
// ones: every row passes the code check and the duplicate test against
// the database and the rows before it. The database is only read. One
// leading apostrophe before those characters is taken off every cell, so
// that an exported value comes back as it was.
VysledokCsv NacitatCsv(const QString &subor, const colKolekciaIdentifikatorov &databaza);

// Limits past which a file is refused.
constexpr qint64 kCsvMaxVelkost = 64 * 1024 * 1024;
constexpr int kCsvMaxDlzkaPola = 65536;
constexpr int kCsvMaxRiadkov = 100000;

// Summary text: rows to add, skipped rows with line and reason (the first
// 20 listed, the rest counted).
QString SuhrnCsv(const QString &subor, const VysledokCsv &vysledok);

// Adds the rows of a read file; returns how many. Marks the database changed.
int PridatZCsv(const VysledokCsv &vysledok, claZariadenie &zariadenie);

// The whole import as a command does it: read, one summary (a question
// when there is anything to add), add on Yes. Returns the number added,
// 0 when nothing was or the user declined, -1 when the file was refused.
// The read result goes to precitane when given.
int ImportovatCsv(const QString &subor, claZariadenie &zariadenie, QWidget *parent = nullptr,
                  VysledokCsv *precitane = nullptr);
