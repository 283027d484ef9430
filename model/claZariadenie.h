#pragma once

#include "model/colKolekciaIdentifikatorov.h"
#include "model/modDatovaneZalohy.h"
#include "platform/BoundedFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A door device: its transfer password, opening time, notes and identifiers,
// loaded from and saved to one XML database file.
class claZmenaDatabazy;

class claZariadenie
{
public:
    claZariadenie();

    // Reads are corrected into (0, 30]: not above 0 gives 5, above 30 gives 30.
    float CasOtvaraniaSec() const;
    void setCasOtvaraniaSec(float v) { m_casOtvarania = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }
    bool ZmenyBoli() const { return m_zmenyBoli; }
    void setZmenyBoli(bool v) { m_zmenyBoli = v; }

    // Saves to the file at path; once that has succeeded, path is the
    // record's FileName and ZmenyBoli is false. Never asks anything: a save
    // that fails leaves FileName and ZmenyBoli as they were and puts the
    // message naming the step and the file into *error. The previous file
    // is never lost: the new content goes to a temporary file of its own
    // beside it first and replaces it by an atomic rename; the old content
    // stays in path.bak. A link is saved through to its target, and the file
    // keeps its mode and group.
    bool SaveToFile(const QString &path, QString *error);
    // What a checked save found.
    enum class Ulozenie { Ulozene, Chyba, ZmenenyInymProgramom };
    // Saves as SaveToFile, but replaces the file only when, under the
    // save's lock, it is still the one expected: with ocakavana null the one
    // loaded or saved here (any file when path is another one), else exactly
    // *ocakavana (the file the user agreed to overwrite). Otherwise nothing
    // is written, *teraz is the file found and ZmenenyInymProgramom is
    // returned with *error empty.
    Ulozenie UlozitAkNezmeneny(const QString &path, const BoundedFile::Identity *ocakavana,
                               BoundedFile::Identity *teraz, QString *error);
    // Dated copies of the content each save replaces (beside the .bak);
    // none while the folder is empty.
    void setDatovaneZalohy(const NastavenieZaloh &n) { m_zalohy = n; }
    const NastavenieZaloh &DatovaneZalohy() const { return m_zalohy; }
    // Why the last save made no dated copy (or kept too many): the save
    // itself succeeded. Empty when all went well.
    QString ChybaDatovanejZalohy() const { return m_chybaZalohy; }
    // A new database for path: its first save creates the file and never
    // replaces one that exists by then, whoever created it.
    void ZalozitNovy(const QString &path);
    // The lock file that saves of the database at path hold while they
    // check and replace it (beside the file that holds the data).
    static QString ZamokUlozenia(const QString &path);
    // True when the file at FileName was loaded or saved by this record and
    // another program (another operator on a shared folder) has written it
    // since: saving over it would lose that program's content.
    bool ChangedByAnotherProgram() const;
    // The database as it was at the last load or save here (a snapshot of
    // all records and the properties): what a merge with another program's
    // save compares both sides with. Null before either.
    std::shared_ptr<const claZmenaDatabazy> Zaklad() const { return m_zaklad; }
    // The file ich (loaded from FileName) was merged into this record: it
    // is the file loaded here now, and its content the base of the next
    // merge.
    void PrevzatSubor(const claZariadenie &ich);
    // Reads a database file into this (fresh) record; shows its own message.
    bool LoadFile(const QString &fname);
    // The same for a file read already (the search reads names that are no
    // text of the locale by their bytes); fname names it in the messages.
    bool LoadFile(BoundedFile subor, const QString &fname);

    // The identifier elements the load left out because their code was
    // there already: how many, and the first kMaxVypisanychDuplicit of them
    // (code, 1-based number of the element), which the message lists.
    struct VynechaneDuplicity {
        qint64 pocet = 0;
        std::vector<std::pair<QString, qint64>> prve;
    };
    static constexpr int kMaxVypisanychDuplicit = 50;
    const VynechaneDuplicity &Duplicity() const { return m_duplicity; }
    // Adds the identifiers whose codes the list does not hold yet (an
    // import's new rows); the count added.
    int PridatNove(const std::vector<IdentifikatorPtr> &nove);

    colKolekciaIdentifikatorov &Identifikatory() { return m_identifikatory; }
    const colKolekciaIdentifikatorov &Identifikatory() const { return m_identifikatory; }
    QString PmHeslo() const { return m_pmHeslo; }
    void setPmHeslo(const QString &v) { m_pmHeslo = v; }
    QString Poznamky() const { return m_poznamky; }
    void setPoznamky(const QString &v) { m_poznamky = v; }

    // The file dialogs' filter: database files first, then all files.
    static QString FilterSuborov();
    // Opening time as the file writes it: shortest form, regional separator.
    static QString FormatovatCas(float sekundy);
    // Either separator is accepted; false for text that is no finite number.
    static bool PrecitatCas(const QString &text, float *sekundy);

    // Test seam: called with the step name ("temp": creating the temporary
    // file, "write", "backup", "rename") before each step of a save;
    // returning a non-empty text makes that step fail with it as the error
    // description.
    using SaveFault = std::function<QString(const QString &step)>;
    static void setSaveFault(SaveFault fault);

private:
    Ulozenie saveOnce(const QString &fileName, bool kontrolovat, const BoundedFile::Identity *ocakavana,
                      BoundedFile::Identity *teraz, QString *message);
    void ulozeneDo(const QString &path);

    QString m_pmHeslo;
    QString m_poznamky;
    float m_casOtvarania = 0;
    QString m_fileName;
    bool m_zmenyBoli = false;
    colKolekciaIdentifikatorov m_identifikatory;
    VynechaneDuplicity m_duplicity;
    // The file as it was on disk after the last load or save here, and the
    // FileName it belongs to.
    BoundedFile::Identity m_identita;
    QString m_identitaSuboru;
    // That file was a symbolic link then; one that became a link since is
    // refused.
    bool m_bolOdkaz = false;
    // m_identitaSuboru is still to be created.
    bool m_novy = false;
    std::shared_ptr<const claZmenaDatabazy> m_zaklad;
    void zapamatatZaklad();
    NastavenieZaloh m_zalohy;
    QString m_chybaZalohy;
};
