/*
 * Carries out the main window's file and clipboard commands on the shared open database
 * Zariadenie. Imports and paste take a claZmenaDatabazy snapshot of the whole database before the
 * change and complete it after. Merges get their change from the merge itself. Each change goes
 * with its journal details through zapisatZmenu, and then m_prekreslenie redraws the list. Opening
 * and saving keep a claZamokDatabazy lock on the file in m_zamok, or set m_lenNaCitanie when the
 * lock could not be had, and sledovatSubor brings both in line with the file name after each save.
 * Merge conflicts, from a save or from the merge command, go to m_riesenie.
 */
#include "ui/claPrikazySuborov.h"

#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "app/claUlozenieDatabazy.h"
#include "app/claUpravyDatabazy.h"
#include "app/claZamokDatabazy.h"
#include "model/claZariadenie.h"
#include "model/claZlucenieDatabaz.h"
#include "ui/frmKonfliktyZlucenia.h"
#include "model/modCsvIdentifikatorov.h"
#include "platform/HourglassGuard.h"
#include "platform/UiDialogs.h"
#include "model/modImportKlucov.h"
#include "model/modKluceIbtn.h"
#include "model/modSchrankaIdentifikatorov.h"
#include "app/timPrekresliIdentifikatory.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace {

// A single-file dialog that starts in the open database's folder. Callers treat an empty result as
// no file chosen.
QString otvorit(const QString &titul, const QString &filter, QWidget *okno)
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::OpenFile;
    req.title = titul;
    req.initialDir = claPrikazySuborov::PociatocnyAdresar();
    req.filter = filter;
    return UiDialogs::chosenFile(req, okno);
}

// Label and pattern pairs joined by bars, the form UiDialogs takes here; the last pair lets the
// user pick any file.
QString filterCsv()
{
    return QStringLiteral("CSV (*.csv)|*.csv|") + LokalizujText(QStringLiteral("Všetky súbory"))
           + QStringLiteral(" (*.*)|*.*");
}

void upozornit(const QString &text, QWidget *okno)
{
    UiDialogs::message(text, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
}

void oznamit(const QString &text, QWidget *okno)
{
    UiDialogs::message(text, UiDialogs::Ok, UiDialogs::Information, UiDialogs::None, okno);
}

} // namespace

claPrikazySuborov::claPrikazySuborov(QWidget *okno, timPrekresliIdentifikatory *prekreslenie, QObject *parent)
    : QObject(parent), m_okno(okno), m_prekreslenie(prekreslenie)
{
    setObjectName(QStringLiteral("claPrikazySuborov"));
    // Bound here so that a save's merge and ZlucitSoSuborom ask the same resolver, until
    // setRiesenieKonfliktov replaces it.
    m_riesenie = &frmKonfliktyZlucenia::Riesit;
}

void claPrikazySuborov::zapisatZmenu(const char *akcia, claZmenaDatabazy zmena, const QJsonObject &detaily)
{
    QString chyba;
    // Errors come back through chyba, not a return value. The change is moved on, so the caller's
    // zmena must not be used after this call. A failed record only shows a message; the change
    // already made to the database stays.
    claUpravyDatabazy::Aktualne()->Zapisat(QLatin1String(akcia), std::move(zmena), detaily, &chyba);
    if (!chyba.isEmpty())
        upozornit(chyba, m_okno);
}

claPrikazySuborov::~claPrikazySuborov() = default;

bool claPrikazySuborov::Ulozit()
{
    // Only a read-only database that has a file name is refused; with no name the save goes on to
    // claUlozenieDatabazy.
    if (m_lenNaCitanie && !Zariadenie->FileName().trimmed().isEmpty()) {
        upozornit(LokalizujText(QStringLiteral("Databáza je otvorená len na čítanie. Uložiť ju možno len ako iný "
                                               "súbor (Uložiť ako).")),
                  m_okno);
        return false;
    }
    // What another program saved meanwhile is merged in: one undo step and
    // one journal event, and the list shows it.
    claUlozenieDatabazy::Zlucovanie zlucovanie;
    // The merge hooks are set on claUlozenieDatabazy for this save alone. zapisat journals the
    // merged change as a merge with an empty source and redraws the list.
    zlucovanie.riesit = m_riesenie;
    zlucovanie.zapisat = [this](claZmenaDatabazy zmena) {
        zapisatZmenu(claDennik::kZlucenie, std::move(zmena), {{"source", QString()}});
        m_prekreslenie->Prekreslit(QString());
    };
    claUlozenieDatabazy::setZlucovanie(zlucovanie);
    const bool ulozene = claUlozenieDatabazy::Ulozit(*Zariadenie, m_okno, &claUpravyDatabazy::Aktualne()->Dennik());
    // The hooks hold this window's commands: none once the save is over.
    claUlozenieDatabazy::setZlucovanie({});
    // Runs after every save, successful or not, so the lock matches whatever name the database now
    // has.
    sledovatSubor();
    return ulozene;
}

bool claPrikazySuborov::UlozitAko()
{
    const QString predtym = Zariadenie->FileName();
    const bool ok = claUlozenieDatabazy::UlozitAko(*Zariadenie, m_okno, &claUpravyDatabazy::Aktualne()->Dennik());
    // Only a successful save under a different name ends the read-only state. Saving as the same
    // path, or a failed save, keeps it.
    if (ok && Zariadenie->FileName() != predtym)
        m_lenNaCitanie = false;
    sledovatSubor();
    return ok;
}

void claPrikazySuborov::Zavriet()
{
    // The lock and the read-only flag are both cleared, so the next database starts with neither.
    m_zamok.reset();
    m_lenNaCitanie = false;
}

void claPrikazySuborov::sledovatSubor()
{
    const QString subor = Zariadenie->FileName();
    // With no file name there is nothing to lock, so the state is dropped as on close.
    if (subor.trimmed().isEmpty()) {
        Zavriet();
        return;
    }
    // Nothing to do when the database is read-only (the file is left to the other program) or when
    // the held lock is already for this path. Absolute paths make two spellings of one file
    // compare equal.
    if (m_lenNaCitanie || (m_zamok && m_zamok->Databaza() == QFileInfo(subor).absoluteFilePath()))
        return;
    // The old lock is kept until the new one is acquired; on success the assignment replaces it.
    auto zamok = std::make_unique<claZamokDatabazy>(QFileInfo(subor).absoluteFilePath());
    if (zamok->Ziskat() == claZamokDatabazy::Stav::Ziskany) {
        m_zamok = std::move(zamok);
        return;
    }
    // Saved over a file another program has open: that program's own save
    // checks what it would replace; this window leaves the file to it.
    m_zamok.reset();
    m_lenNaCitanie = true;
    // The message describes the lock's holder, then a line break, then the read-only notice.
    upozornit(claZamokDatabazy::Popis(zamok->DrzitelZamku()) + QLatin1Char('.') + kCrLf
                  + LokalizujText(QStringLiteral("Databáza zostáva otvorená len na čítanie.")),
              m_okno);
}

QString claPrikazySuborov::PociatocnyAdresar()
{
    // Trimmed so that a blank name counts as none.
    const QString subor = Zariadenie->FileName().trimmed();
    return subor.isEmpty() ? AdresarAplikacie : QFileInfo(subor).absolutePath();
}

bool claPrikazySuborov::VolbaDatabazy()
{
    const QString subor =
        otvorit(LokalizujText(QStringLiteral("Otvoriť databázu")), claZariadenie::FilterSuborov(), m_okno);
    // A cancelled dialog loads nothing.
    return !subor.isEmpty() && OtvoritSubor(subor);
}

bool claPrikazySuborov::OtvoritSubor(const QString &subor)
{
    // The file loads into a fresh record, and Zariadenie is replaced only after LoadFile succeeds,
    // so a failed load leaves the open database untouched.
    auto novy = std::make_shared<claZariadenie>();
    // Asked before a long load; a file that is not there is the loader's
    // message alone.
    const QString cesta = QFileInfo(subor).absoluteFilePath();
    std::unique_ptr<claZamokDatabazy> zamok;
    bool lenNaCitanie = false;
    // ten: the file is the one this window already holds locked and writable. No new lock is asked
    // for, and the current lock and flag stay.
    const bool ten = m_zamok && !m_lenNaCitanie && m_zamok->Databaza() == cesta;
    // A path that does not exist gets no lock and no question; LoadFile reports it.
    if (!ten && QFileInfo::exists(subor)) {
        zamok = std::make_unique<claZamokDatabazy>(cesta);
        // Cancel stops before anything is loaded. Read-only drops the new lock and marks the
        // state. The remaining answer keeps the lock object as it is.
        switch (zamok->OtvoritVOkne(m_okno)) {
        case claZamokDatabazy::Otvorenie::Zrusene:
            return false;
        case claZamokDatabazy::Otvorenie::LenNaCitanie:
            zamok.reset();
            lenNaCitanie = true;
            break;
        case claZamokDatabazy::Otvorenie::Zamknuta:
            break;
        }
    }
    // If the load fails after a lock was taken, the local zamok is destroyed on return, and
    // m_zamok and m_lenNaCitanie stay as they were.
    if (!novy->LoadFile(subor))
        return false;
    Zariadenie = novy;
    // For a different file, the previous lock is replaced by the new one, or by none when opened
    // read-only.
    if (!ten) {
        m_zamok = std::move(zamok);
        m_lenNaCitanie = lenNaCitanie;
    }
    m_prekreslenie->Prekreslit(QString());
    return true;
}

bool claPrikazySuborov::NacitatZnova()
{
    auto novy = std::make_shared<claZariadenie>();
    // Reloads from the same name into a fresh record; m_zamok and m_lenNaCitanie are not touched,
    // and a failed load keeps the old record.
    if (!novy->LoadFile(Zariadenie->FileName()))
        return false;
    Zariadenie = novy;
    m_prekreslenie->Prekreslit(QString());
    return true;
}

void claPrikazySuborov::ImportKlucov()
{
    const QString subor = otvorit(LokalizujText(QStringLiteral("Import kľúčov")), QStringLiteral("*.zm';*.az|*.zm;*.az|")
                                      + LokalizujText(QStringLiteral("Všetky súbory")) + QStringLiteral(" (*.*)|*.*"),
                                  m_okno);
    if (subor.isEmpty())
        return;
    int pocet = 0;
    QString chyba;
    NeplatneKluce neplatne;
    {
        HourglassGuard hodiny;
        // Snapshot before the import, with Po after it, so one undo step covers every imported
        // key.
        claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*Zariadenie);
        pocet = ImportovatKluceZoSuboru(subor, *Zariadenie, &chyba, &neplatne);
        zmena.Po(*Zariadenie);
        // Journalled and redrawn even when the import failed or brought in nothing, still under
        // the hourglass.
        zapisatZmenu(claDennik::kImport, std::move(zmena),
                     {{"source", QStringLiteral("legacy")}, {"file", subor}, {"count", pocet}});
        m_prekreslenie->Prekreslit(QString());
    }
    // A load error is shown alone. The summary follows only a successful import, as a warning when
    // some keys were invalid.
    if (!chyba.isEmpty()) {
        upozornit(chyba, m_okno);
        return;
    }
    const QString sprava = SpravaImportuKlucov(pocet, neplatne);
    if (neplatne.pocet > 0)
        upozornit(sprava, m_okno);
    else
        oznamit(sprava, m_okno);
}

void claPrikazySuborov::ZlucitSDatabazou()
{
    const QString subor =
        otvorit(LokalizujText(QStringLiteral("Zlúčiť s databázou")), claZariadenie::FilterSuborov(), m_okno);
    if (!subor.isEmpty())
        ZlucitSoSuborom(subor);
}

bool claPrikazySuborov::ZlucitSoSuborom(const QString &subor)
{
    // The other database loads into a local record that lives only for this merge.
    claZariadenie iny;
    if (!iny.LoadFile(subor))
        return false;
    claZlucenieDatabaz zlucenie(nullptr, *Zariadenie, iny);
    // Without conflicts the merge applies at once. With conflicts it needs a resolver that returns
    // true and a merge that then reports Vyriesene; otherwise nothing changes.
    if (!zlucenie.Konflikty().empty() && !(m_riesenie && m_riesenie(zlucenie, m_okno) && zlucenie.Vyriesene()))
        return false;
    claZmenaDatabazy zmena = zlucenie.Pouzit(*Zariadenie);
    // The summary is built before zmena is moved into the journal.
    const QString suhrn = claUlozenieDatabazy::SuhrnZlucenia(zmena, subor);
    // An empty merge is neither journalled nor redrawn, but its summary is still shown.
    if (!zmena.Prazdna()) {
        zapisatZmenu(claDennik::kZlucenie, std::move(zmena), {{"source", subor}});
        m_prekreslenie->Prekreslit(QString());
    }
    oznamit(suhrn, m_okno);
    return true;
}

void claPrikazySuborov::ImportCsv()
{
    const QString subor = otvorit(LokalizujText(QStringLiteral("Import zo súboru CSV")), filterCsv(), m_okno);
    if (subor.isEmpty())
        return;
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*Zariadenie);
    // ImportovatCsv may return a negative count. It is still journalled, with the count clamped to
    // zero, and only a positive count redraws the list.
    const int pocet = ImportovatCsv(subor, *Zariadenie, m_okno);
    zmena.Po(*Zariadenie);
    zapisatZmenu(claDennik::kImport, std::move(zmena),
                 {{"source", QStringLiteral("csv")}, {"file", subor}, {"count", qMax(pocet, 0)}});
    if (pocet > 0)
        m_prekreslenie->Prekreslit(QString());
}

void claPrikazySuborov::ExportCsv()
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::SaveFile;
    req.title = LokalizujText(QStringLiteral("Exportovať do CSV"));
    req.initialDir = PociatocnyAdresar();
    // The database's name with the spreadsheet's extension.
    QString meno = QFileInfo(Zariadenie->FileName()).fileName();
    // Example: "sklad.qz.xml" loses its seven-character suffix and becomes "sklad", so the
    // suggestion is "sklad.csv" in the database's folder.
    if (meno.endsWith(QStringLiteral(".qz.xml"), Qt::CaseInsensitive))
        meno.chop(7);
    // A database without a name gives no suggested file name.
    if (!meno.isEmpty())
        req.fileName = QFileInfo(Zariadenie->FileName()).dir().filePath(meno + QStringLiteral(".csv"));
    req.filter = filterCsv();
    req.defaultSuffix = QStringLiteral("csv");
    req.overwritePrompt = true;
    const QString subor = UiDialogs::chosenFile(req, m_okno);
    if (subor.isEmpty())
        return;
    QString chyba;
    bool ok = false;
    {
        HourglassGuard hodiny;
        // Exports the identifiers held in memory, not the file on disk.
        ok = ExportovatCsv(Zariadenie->Identifikatory(), subor, OddelovacCsv(), &chyba);
    }
    if (!ok) {
        upozornit(chyba, m_okno);
        return;
    }
    // The count shown is the database's whole identifier count, not a count returned by the
    // export.
    oznamit(LokalizujText(QStringLiteral("Počet exportovaných identifikátorov:")) + QLatin1Char(' ')
                + QString::number(Zariadenie->Identifikatory().Count()),
            m_okno);
}

void claPrikazySuborov::ImportIbtn()
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::OpenFiles;
    req.title = LokalizujText(QStringLiteral("Import kľúčov iButton"));
    req.initialDir = PociatocnyAdresar();
    req.filter = QStringLiteral("iButton (*.ibtn)|*.ibtn|") + LokalizujText(QStringLiteral("Všetky súbory"))
                 + QStringLiteral(" (*.*)|*.*");
    const UiDialogs::FileResult vyber = UiDialogs::fileDialog(req, m_okno);
    // A cancelled dialog, or one with no file chosen, does nothing.
    if (!vyber.accepted || vyber.files.isEmpty())
        return;
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*Zariadenie);
    // All chosen files go to ImportovatIbtn at once, one snapshot covers them all, and the journal
    // lists the files joined by commas.
    const int pocet = ImportovatIbtn(vyber.files, *Zariadenie, m_okno);
    zmena.Po(*Zariadenie);
    zapisatZmenu(claDennik::kImport, std::move(zmena),
                 {{"source", QStringLiteral("ibtn")}, {"file", vyber.files.join(QStringLiteral(", "))}, {"count", pocet}});
    if (pocet > 0)
        m_prekreslenie->Prekreslit(QString());
}

void claPrikazySuborov::ExportIbtn(const QStringList &kody)
{
    std::vector<IdentifikatorPtr> identifikatory;
    // Codes not found in the database are skipped silently. If none is found, no folder is asked
    // for.
    for (const QString &kod : kody)
        if (IdentifikatorPtr id = Zariadenie->Identifikatory().Item(kod))
            identifikatory.push_back(id);
    if (identifikatory.empty())
        return;
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::PickFolder;
    req.title = LokalizujText(QStringLiteral("Priečinok pre súbory iButton"));
    req.initialDir = PociatocnyAdresar();
    const QString adresar = UiDialogs::chosenFile(req, m_okno);
    if (adresar.isEmpty())
        return;
    VysledokExportuIbtn v;
    {
        HourglassGuard hodiny;
        v = ExportovatIbtn(identifikatory, adresar);
    }
    const QString suhrn = SuhrnExportuIbtn(v);
    // Shown as a warning instead of information when any identifier was skipped.
    if (v.preskocene.empty())
        oznamit(suhrn, m_okno);
    else
        upozornit(suhrn, m_okno);
}

void claPrikazySuborov::Kopirovat(const QStringList &kody)
{
    if (kody.isEmpty())
        return;
    QString chyba;
    // An error here does not stop the copy: the clipboard gets whatever XML came back, and the
    // message follows.
    const QString xml = IdentifikatoryDoXml(Zariadenie->Identifikatory(), kody, &chyba);
    QClipboard *schranka = QGuiApplication::clipboard();
    if (!schranka)
        return;
    schranka->clear();
    schranka->setText(xml);
    if (!chyba.isEmpty())
        upozornit(LokalizujText(chyba), m_okno);
}

void claPrikazySuborov::Vlozit()
{
    QClipboard *schranka = QGuiApplication::clipboard();
    if (!schranka)
        return;
    const QString text = schranka->text();
    // Empty clipboard text does nothing.
    if (text.isEmpty())
        return;
    int existujuce = 0;
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*Zariadenie);
    // existujuce counts the codes already in the database, reported as skipped.
    const int pridane = VlozitIdentifikatoryZXml(text, *Zariadenie, &existujuce);
    // A negative result means the text could not be pasted at all: the snapshot is dropped with no
    // journal entry and no redraw.
    if (pridane < 0)
        return;
    zmena.Po(*Zariadenie);
    // Journalled and redrawn even when nothing new was added.
    zapisatZmenu(claDennik::kVlozenie, std::move(zmena), {{"count", pridane}, {"skipped", existujuce}});
    m_prekreslenie->Prekreslit(QString());
    oznamit(SpravaVlozenia(pridane, existujuce), m_okno);
}
