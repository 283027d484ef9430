#pragma once

#include "model/claFilterDennika.h"
#include "model/claUdalostDennika.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class colKolekciaIdentifikatorov;

// A database's journal as the journal window shows it and tebo-cli prints
// it: one row an event, newest first, six columns of words, narrowed by a
// filter. The words of a row are made when it is first asked for, so a
// long journal opens without putting every event into words.
class claZoznamDennika
{
public:
    enum Stlpec {
        StlpecCas = 0,
        StlpecOperator,
        StlpecAkcia,
        StlpecKod,
        StlpecVlastnik,
        StlpecPodrobnosti,
        PocetStlpcov
    };

    // The events as the journal holds them, oldest first. An owner that
    // the event does not name is taken from databaza (may be null), as it
    // is now. Shows every event.
    void Naplnit(QList<claUdalostDennika> udalosti, const colKolekciaIdentifikatorov *databaza = nullptr);
    void Filtrovat(const claFilterDennika &filter);
    const claFilterDennika &Filter() const { return m_filter; }

    static QString NavrhHlavicky(int stlpec);
    // Header text as displayed (translated).
    static QString Hlavicka(int stlpec);

    // Rows shown, and events in the journal.
    int Pocet() const { return int(m_riadky.size()); }
    int PocetVsetkych() const { return int(m_udalosti.size()); }
    QString Text(int riadok, int stlpec) const;
    const claUdalostDennika &Udalost(int riadok) const;
    // The identifier a row stands for: the code the filter found, or the
    // event's only code; empty for an event of many codes or none.
    QString Kod(int riadok) const;

    // What "Obnoviť" brings back from a row: the deleted records of the
    // row's identifier, or all the event's when it stands for many; empty
    // for a row that is no deletion.
    QList<QJsonObject> ZaznamyNaObnovenie(int riadok) const;

    // The rows shown, under the header row, by the rules of the program's
    // spreadsheet files (UTF-8, CR LF, the byte order mark when asked).
    QByteArray Csv(QChar oddelovac, bool bom = true) const;
    // Writes Csv to the file, which is replaced only once the new content
    // is complete. False with the message on failure.
    bool ExportovatCsv(const QString &subor, QChar oddelovac, QString *chyba) const;
    // The events shown as the journal holds them, each with "unsaved":
    // true when it is a change made after the last save.
    QJsonArray Json() const;

private:
    using Bunky = std::array<QString, PocetStlpcov>;
    struct Riadok {
        int udalost = 0;
        QString kod;
        // The filter's code is one of the event's many: words of its own.
        bool vlastneSlova = false;
    };
    const Bunky &bunky(int riadok) const;
    Bunky vytvoritBunky(int udalost, const QString &kod) const;

    QList<claUdalostDennika> m_udalosti;   // oldest first
    std::vector<QStringList> m_kody;       // codes of each event
    QHash<QString, QString> m_vlastnici;   // owners in the database now
    claFilterDennika m_filter;
    std::vector<Riadok> m_riadky;          // newest first
    // Words once made: of each event as it shows unfiltered (they stay
    // while the filter changes), and of the rows that have words of their own.
    mutable std::vector<std::optional<Bunky>> m_bunkyUdalosti;
    mutable std::vector<std::optional<Bunky>> m_bunky;
    // The translated texts every row uses.
    QString m_formatCasu;
    QString m_neulozene;
};
