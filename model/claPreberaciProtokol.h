#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class claIdentifikator;
class colKolekciaIdentifikatorov;

// Composes the handover protocol from an RTF template: the bulk template
// repeats its item part (between the markers $polozka_prolog$ and
// $polozka_epilog$) once per identifier, the individual template is filled
// for one identifier. Templates and documents are RTF bytes; inserted values
// are written as RTF text, so whatever an owner is called prints as typed.
class claPreberaciProtokol
{
public:
    // Replaces "$name$" by the value and the first width form "$name<width>$"
    // by the value filled up to width characters ('.' with bodky, else
    // blanks); an empty value becomes width dots. A width that is not a
    // positive whole number (or is absurdly large) gives the value alone.
    static void NahraditZnacku(const QString &meno, const QString &hodnota, QByteArray &text, bool bodky,
                               int kodovaStranka = 1250);

    // Surname, a blank and first name, trimmed; "(n)" right after it when
    // the sequence number is not 0.
    static QString HodnotaMeno(const claIdentifikator &id);

    // The bulk document: the template unchanged when a marker is missing.
    static QByteArray Hromadny(const QByteArray &vzor, const colKolekciaIdentifikatorov &identifikatory,
                               const QString &datum);
    // The individual document: every placeholder but pc filled.
    static QByteArray Jednotlivy(const QByteArray &vzor, const claIdentifikator &id, const QString &datum);

    // A value as RTF text: \ { } and $ escaped, line breaks as \line,
    // characters outside ASCII as \uN with a fallback byte of the code page.
    static QByteArray RtfHodnota(const QString &hodnota, int kodovaStranka);
    // The code page the template declares (\ansicpgN); 1252, the RTF default, when it says none.
    static int KodovaStrankaVzoru(const QByteArray &vzor);

    // Reads a whole template. False with a message naming the file when it
    // is no regular file, cannot be read or is larger than any template
    // (MaxVelkostVzoru).
    static bool NacitatVzor(const QString &cesta, QByteArray *text, QString *chyba);

    // Today's date, long, in the language of the program's texts (jazyk:
    // "sk", "en", ...), whatever the system's regional settings are:
    // "13. decembra 2026", "13 December 2026".
    static QString DnesnyDatum(const QString &jazyk);
    static QString Datum(const QDate &datum, const QString &jazyk);

    // The question asked before a protocol that hands over lost keys is
    // printed, naming each of them (code and holder); empty when none of
    // the identifiers is lost.
    static QString OtazkaStratene(const colKolekciaIdentifikatorov &identifikatory);
    // The name proposed for the protocol saved as RTF:
    // "preberaci_protokol_YYYY-MM-DD.rtf" in the database's folder, in the
    // fallback folder while the database has no file.
    static QString NavrhovanySubor(const QString &databaza, const QString &nahradnyAdresar, const QDate &datum);

    // Templates larger than this are refused rather than read.
    static constexpr qint64 MaxVelkostVzoru = 32 * 1024 * 1024;
    // Widths of the width form above this are not taken as widths.
    static constexpr int MaxSirka = 1000;

private:
    static void Naplnit(QByteArray &text, const claIdentifikator &id, const QString &datum, int kodovaStranka,
                        int pc);
};
