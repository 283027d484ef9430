// tebo-cli: the program's database work, the search in files and the device
// tasks for scripts, without a window.
// Message boxes become lines on standard error; questions take their safe
// answer unless --yes is given. Exit status: 0 done, 1 a problem found,
// 2 a usage or file error.

#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaKomunikacie.h"
#include "comm/claUlohaPorovnanie.h"
#include "comm/modKomunikacnyPort.h"
#include "comm/claOwfsCitacka.h"
#include "comm/modRiadkyCitacky.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "model/modDowCRC.h"
#include "platform/TerminalText.h"
#include "platform/TerminationSignals.h"
#include "platform/UiDialogs.h"
#include "tools/claKonzolaUlohy.h"
#include "model/claHladanieVSuboroch.h"
#include "model/claPorovnanieZoznamov.h"
#include "model/claZoznamIdentifikatorov.h"
#include "model/modImportKlucov.h"
#include "model/modKluceIbtn.h"
#include "model/modZoznamAdresarov.h"
#include "app/claUlozenieDatabazy.h"
#include "app/claSledovanieDatabazy.h"
#include "app/claZamokDatabazy.h"
#include "app/claStrataVsade.h"
#include "app/modDennikUloh.h"
#include "app/claUpravyDatabazy.h"
#include "model/claZlucenieDatabaz.h"
#include "model/claDennik.h"
#include "model/claStavDveri.h"
#include "model/claZoznamDennika.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Exit statuses. check raises its result with qMax, so a file error (2) is not lowered by a later
// finding (1).
enum Vysledok { Hotovo = 0, Problem = 1, ChybaPouzitia = 2 };


// Converts CR LF to a plain line break and writes the UTF-8 bytes without flushing; main flushes
// standard output before returning.
void zapisat(std::FILE *f, const QString &text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    const QByteArray b = t.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
}

// Results go to standard output and messages go through hlasenie to standard error, so a script
// can capture the results alone.
void vypis(const QString &riadok) { zapisat(stdout, riadok + QLatin1Char('\n')); }
// JSON with the controls Qt leaves as they are (DEL, C1) escaped too.
void vypisatJson(const QJsonDocument &d)
{
    const QByteArray b = TerminalText::jsonEscaped(d.toJson(QJsonDocument::Indented));
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}
void hlasenie(const QString &riadok) { claKonzolaUlohy::Hlasenie(riadok); }

// One translated line per help line, so a translation file can carry them.
// The localization drops spaces around a translation: an indented line
// keeps its indentation.
QString pomoc(std::initializer_list<const char *> riadky)
{
    // Leading spaces are counted on the original; a translation that differs and starts without a
    // space gets them back. For example, an original indented by 8 spaces whose translation comes
    // back unindented is printed with the same 8 spaces. An untranslated line is kept as it is.
    QString t;
    for (const char *r : riadky) {
        const QString riadok = QString::fromUtf8(r);
        QString preklad = LokalizujText(riadok);
        qsizetype odsadenie = 0;
        while (odsadenie < riadok.size() && riadok[odsadenie] == QLatin1Char(' '))
            ++odsadenie;
        if (preklad != riadok && !preklad.startsWith(QLatin1Char(' ')))
            preklad.prepend(riadok.left(odsadenie));
        t += preklad + QLatin1Char('\n');
    }
    return t;
}

// Filled by main: the global options first, then the command's. A switch is stored in hodnoty with
// an empty value, so its presence is tested with contains.
struct Volby {
    bool ano = false;                 // --yes
    bool prepisat = false;            // --overwrite
    QString prednost;                 // --prefer mine|theirs
    QStringList pozicne;              // arguments that are no option
    QHash<QString, QString> hodnoty;  // --name VALUE
    bool pomoc = false;
};

// main parses a command's arguments by these lists: an option in neither list is a usage error,
// and only those in volbySHodnotou take a value.
struct Prikaz {
    const char *meno;
    QStringList volbySHodnotou;       // the options that take a value
    QStringList prepinace;            // the options that take none
    std::function<QString()> text;   // help
    std::function<int(const Volby &)> spustit;
};

// Loads a database file as the main window does; its messages go to
// standard error. Null when it cannot be used.
std::shared_ptr<claZariadenie> nacitat(const QString &subor)
{
    // LoadFile reports its problems through the UiDialogs handler set in nastavitDialogy, so they
    // reach standard error or, during check, the capture.
    auto z = std::make_shared<claZariadenie>();
    if (!z->LoadFile(subor))
        return nullptr;
    return z;
}

// The lock of the database for the time a command that writes it works:
// while another program has it open, the command waits --wait seconds (5
// by default), then fails (1) naming who has it; null then, with *vysledok
// the exit status.
std::unique_ptr<claZamokDatabazy> zamknut(const QString &subor, const Volby &v, int *vysledok)
{
    // --wait defaults to 5 s and must lie between 0 and a day; !(sekundy >= 0) also rejects NaN,
    // which compares false. "--wait 2.5" waits 2500 ms.
    bool ok = true;
    const double sekundy = v.hodnoty.contains(QStringLiteral("--wait"))
                               ? v.hodnoty.value(QStringLiteral("--wait")).trimmed().toDouble(&ok)
                               : 5.0;
    if (!ok || !(sekundy >= 0) || sekundy > 24 * 3600) {
        hlasenie(LokalizujText(QStringLiteral("Neznáma alebo neúplná voľba:")) + QStringLiteral(" --wait ")
                 + v.hodnoty.value(QStringLiteral("--wait")));
        *vysledok = ChybaPouzitia;
        return nullptr;
    }
    // The absolute path makes the lock the same whatever form of path names the database.
    auto zamok = std::make_unique<claZamokDatabazy>(QFileInfo(subor).absoluteFilePath());
    claZamokDatabazy::Stav s = zamok->Ziskat();
    // Only a lock held by another program is waited for, and not with --wait 0; a stale lock
    // (Zastaraly) or a failure is reported without waiting. After the wait, a lock still held ends
    // in status 1 and a lock error in status 2.
    if (s == claZamokDatabazy::Stav::Obsadeny && sekundy > 0) {
        hlasenie(claZamokDatabazy::Popis(zamok->DrzitelZamku()) + QStringLiteral(". ")
                 + LokalizujText(QStringLiteral("Čaká sa najviac ~!1 s, kým ju zatvorí."), {sekundy}));
        s = zamok->Cakat(int(sekundy * 1000));
    }
    if (s == claZamokDatabazy::Stav::Ziskany)
        return zamok;
    if (s == claZamokDatabazy::Stav::Chyba) {
        hlasenie(SpravaSuboru(NA_PREKLAD("Databázu nie je možné zamknúť"), subor, zamok->Chyba()));
        *vysledok = ChybaPouzitia;
        return nullptr;
    }
    QString text = claZamokDatabazy::Popis(zamok->DrzitelZamku()) + QLatin1Char('.');
    if (s == claZamokDatabazy::Stav::Zastaraly)
        text += QLatin1Char(' ') + LokalizujText(QStringLiteral("Zámok je z iného počítača a starší ako deň: program, "
                                                                "ktorý ho vytvoril, už asi nebeží."));
    hlasenie(text);
    hlasenie(LokalizujText(QStringLiteral("Databáza ~!1 sa nezmenila."), {subor}));
    *vysledok = Problem;
    return nullptr;
}

// Messages shown while a database loads, kept for the report of check.
struct Zachytenie {
    QStringList texty;
    bool aktivne = false;
};
Zachytenie &zachytenie()
{
    static Zachytenie z;
    return z;
}

// ------------------------------------------------------------------ check

QString pomocCheck()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli check SÚBOR..."),
                  NA_PREKLAD("Načíta každú databázu tak ako program a vypíše počty, vynechané duplicitné kódy"),
                  NA_PREKLAD("a kódy, ktoré neprejdú kontrolou identifikátora. Nič nezapíše."),
                  NA_PREKLAD("Nálezom je aj kópia, ktorú vedľa databázy zanechala synchronizácia súborov;"),
                  NA_PREKLAD("zlúči ju tebo-cli merge SÚBOR KÓPIA --yes."),
                  NA_PREKLAD("Návratový kód: 0 bez nálezu, 1 nájdený problém, 2 súbor sa nedá načítať.")});
}

int check(const Volby &v)
{
    if (v.pozicne.isEmpty()) {
        hlasenie(pomocCheck());
        return ChybaPouzitia;
    }
    int vysledok = Hotovo;
    for (const QString &subor : v.pozicne) {
        // Reset for each file, so an earlier file's messages are never shown with a later one.
        zachytenie() = Zachytenie();
        zachytenie().aktivne = true;
        const std::shared_ptr<claZariadenie> z = nacitat(subor);
        zachytenie().aktivne = false;
        if (!z) {
            for (const QString &t : zachytenie().texty)
                hlasenie(t);
            vysledok = ChybaPouzitia;
            continue;
        }
        int stratene = 0;
        // Lost identifiers are only counted here; they are not a finding.
        for (const IdentifikatorPtr &id : z->Identifikatory())
            stratene += id->FlagStrateny() ? 1 : 0;
        vypis(subor + QStringLiteral(": ")
              + LokalizujText(QStringLiteral("identifikátorov ~!1, stratených ~!2"),
                              {z->Identifikatory().Count(), stratene}));
        // The loader keeps the first duplicates and counts the rest.
        const claZariadenie::VynechaneDuplicity &duplicity = z->Duplicity();
        for (const auto &[kod, prvok] : duplicity.prve)
            vypis(subor + QStringLiteral(": ")
                  + LokalizujText(QStringLiteral("duplicitný kód ~!1 v prvku ~!2 bol vynechaný"), {kod, prvok}));
        // prve names some duplicates and pocet counts all of them: pocet 7 with 5 named adds one
        // line about 2 more.
        const qint64 dalsie = duplicity.pocet - qint64(duplicity.prve.size());
        if (dalsie > 0)
            vypis(subor + QStringLiteral(": ")
                  + LokalizujText(QStringLiteral("... a ďalšie vynechané duplicitné identifikátory: ~!1"), {dalsie}));
        // All skipped duplicates, named or not, count toward the finding.
        const qint64 duplicitne = duplicity.pocet;
        int chybne = 0;
        for (const IdentifikatorPtr &id : z->Identifikatory()) {
            // Every stored code is checked again; an empty text from ChybaIdentifikatora means the
            // code passes.
            const QString chyba = ChybaIdentifikatora(id->KodIdentifikatoraLCase());
            if (chyba.isEmpty())
                continue;
            ++chybne;
            vypis(subor + QStringLiteral(": ") + id->KodIdentifikatoraLCase() + QStringLiteral(": ") + chyba);
        }
        if (duplicitne == 0 && chybne == 0) {
            vypis(subor + QStringLiteral(": ") + LokalizujText(QStringLiteral("v poriadku")));
        } else {
            vypis(subor + QStringLiteral(": ")
                  + LokalizujText(QStringLiteral("duplicitných ~!1, chybných kódov ~!2"), {duplicitne, chybne}));
            vysledok = qMax(vysledok, int(Problem));
        }
        // Two computers changed the database at once: the other version
        // waits beside it for a merge.
        for (const QString &kopia : claSledovanieDatabazy::KopieSynchronizacie(subor)) {
            // Each synchronization copy makes the file a finding, even when its own content is in
            // order.
            vypis(subor + QStringLiteral(": ")
                  + LokalizujText(QStringLiteral("kópia zo synchronizácie súborov ~!1 (zlúči ju: tebo-cli merge ~!2 ~!1 "
                                                 "--yes)"),
                                  {kopia, subor}));
            vysledok = qMax(vysledok, int(Problem));
        }
    }
    return vysledok;
}

// ------------------------------------------------------------------ list

// The values of --format.
const QStringList &formaty()
{
    // Shared by list and the device tasks; compare prints in all three, while the other device
    // tasks only check the value.
    static const QStringList f = {QStringLiteral("table"), QStringLiteral("csv"), QStringLiteral("json")};
    return f;
}

// The fields of the database, for --format json.
QJsonObject jsonIdentifikatora(const claIdentifikator &id)
{
    // The keys are the database's field names; compare's json output uses the same objects.
    QJsonObject o;
    o.insert(QStringLiteral("Kod"), id.KodIdentifikatoraLCase());
    o.insert(QStringLiteral("Strateny"), id.FlagStrateny());
    o.insert(QStringLiteral("Priezvisko"), id.Priezvisko());
    o.insert(QStringLiteral("Pc"), id.PoradoveCisloPreDanePriezvisko());
    o.insert(QStringLiteral("Meno"), id.Meno());
    o.insert(QStringLiteral("Poschodie"), id.Poschodie());
    o.insert(QStringLiteral("CisloBK"), id.CisloBytuKancelarie());
    o.insert(QStringLiteral("Poznamky"), id.Poznamky());
    return o;
}

// Columns as wide as their widest cell, two blanks between them. Control
// characters of the cells (escape sequences) would act on a terminal: there
// they are shown as "?".
void vypisatTabulku(int stlpce, const std::function<QString(int)> &hlavicka, int riadky,
                    const std::function<QString(int, int)> &bunka)
{
    // On a terminal the widths come from the printable form, so the escaped cells still line up.
    // For example, a column whose header has 3 characters and whose widest cell has 8 is padded to
    // 10. leftJustified never cuts a longer cell, and blanks at the end of a row are chopped.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    const auto text = [&](int r, int c) { return terminal ? TerminalText::printable(bunka(r, c)) : bunka(r, c); };
    std::vector<int> sirky(size_t(stlpce), 0);
    for (int c = 0; c < stlpce; ++c) {
        sirky[size_t(c)] = int(hlavicka(c).size());
        for (int r = 0; r < riadky; ++r)
            sirky[size_t(c)] = qMax(sirky[size_t(c)], int(text(r, c).size()));
    }
    auto riadok = [&](const std::function<QString(int)> &bunky) {
        QString t;
        for (int c = 0; c < stlpce; ++c)
            t += bunky(c).leftJustified(sirky[size_t(c)] + 2);
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        vypis(t);
    };
    riadok(hlavicka);
    for (int r = 0; r < riadky; ++r)
        riadok([&](int c) { return text(r, c); });
}

// The list's visible columns under their headers.
void vypisatTabulku(const claZoznamIdentifikatorov &model)
{
    // Shows the model's columns from 0 up to StlpecSuhrn, excluded, with its headers and cell
    // texts.
    vypisatTabulku(
        claZoznamIdentifikatorov::StlpecSuhrn, [&](int c) { return model.Hlavicka(c); }, model.Pocet(),
        [&](int r, int c) { return model.Text(r, c); });
}

QString pomocList()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli list SÚBOR [--format table|csv|json]"),
                  NA_PREKLAD("Vypíše identifikátory databázy v poradí, v akom ich ukazuje hlavné okno."),
                  NA_PREKLAD("table: stĺpce zoznamu; csv: rovnaké stĺpce ako export do CSV; json: polia databázy.")});
}

int list(const Volby &v)
{
    // Needs exactly one database and a known format; otherwise the help is printed with status 2.
    const QString format = v.hodnoty.value(QStringLiteral("--format"), QStringLiteral("table"));
    if (v.pozicne.size() != 1 || !formaty().contains(format)) {
        hlasenie(pomocList());
        return ChybaPouzitia;
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    // Control characters of the fields (escape sequences) would act on a
    // terminal: there they are shown as "?".
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;

    // The main window's default order: the summary column, ascending.
    claZoznamIdentifikatorov model;
    // Sorted as the main window sorts by default; each row's code is then looked up in the
    // database, so csv and json come out in the table's order.
    model.Naplnit(z->Identifikatory(), claZoznamIdentifikatorov::StlpecSuhrn, true);
    std::vector<IdentifikatorPtr> poradie;
    for (int r = 0; r < model.Pocet(); ++r)
        poradie.push_back(z->Identifikatory().Item(model.Kod(r)));

    if (format == QLatin1String("csv")) {
        // As the export writes it, CR LF line ends included.
        QByteArray b = ZostavitCsv(poradie, OddelovacCsv(), false);
        // Piped output keeps the exact bytes; only a terminal gets the printable form.
        if (terminal)
            b = TerminalText::printable(QString::fromUtf8(b), TerminalText::Lines).toUtf8();
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    } else if (format == QLatin1String("json")) {
        QJsonArray pole;
        for (const IdentifikatorPtr &id : poradie)
            pole.append(jsonIdentifikatora(*id));
        vypisatJson(QJsonDocument(pole));
    } else {
        vypisatTabulku(model);
    }
    return Hotovo;
}

// ------------------------------------------------------------------ import

QString pomocImport()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli import SÚBOR --csv VSTUP.csv [--new] [--yes]"),
                  NA_PREKLAD("        tebo-cli import SÚBOR --legacy KĽÚČE.zm [--new]"),
                  NA_PREKLAD("        tebo-cli import SÚBOR --ibtn KĽÚČ.ibtn [KĽÚČ.ibtn...] [--new] [--yes]"),
                  NA_PREKLAD("--ibtn: súbory kľúčov iButton (1-Wire DS1990); každý prejde kontrolou kódu a testom duplicity."),
                  NA_PREKLAD("Pridá identifikátory zo súboru CSV (po súhrne, ktorý sa pýta; bez --yes sa nepridá nič)"),
                  NA_PREKLAD("alebo zo starého súboru kľúčov a databázu uloží tak ako program (so zálohou .bak)."),
                  NA_PREKLAD("--new založí databázu SÚBOR, ak ešte neexistuje; súbor, ktorý medzičasom vytvoril"),
                  NA_PREKLAD("iný program, neprepíše (návratový kód 2). Databázu, ktorú medzičasom zmenil iný program,"),
                  NA_PREKLAD("prepíše len --overwrite; inak sa neuloží a návratový kód je 1."),
                  NA_PREKLAD("Návratový kód: 0 všetko pridané, 1 riadky preskočené, neplatné kódy alebo nič nepridané, 2 chyba súboru.")});
}

std::shared_ptr<claZariadenie> nacitatAleboZalozit(const QString &subor, bool nova)
{
    // --new creates only a file that does not exist; an existing database is loaded as without
    // --new.
    if (nova && !QFileInfo::exists(subor)) {
        auto z = std::make_shared<claZariadenie>();
        // Created by the save, which never replaces a file another program
        // creates meanwhile.
        z->ZalozitNovy(QFileInfo(subor).absoluteFilePath());
        hlasenie(LokalizujText(QStringLiteral("Nová databáza:")) + QLatin1Char(' ') + z->FileName());
        return z;
    }
    return nacitat(subor);
}

// Saves as the window does. A file another program changed since the load
// is overwritten only with --overwrite: that is a problem found (1), other
// failures are file errors (2).
int ulozit(claZariadenie &z, claDennik &dennik)
{
    // No parent window is passed, so questions during the save go through the dialog handler.
    // neprepisany separates a refused overwrite (1) from any other failure (2).
    bool neprepisany = false;
    if (claUlozenieDatabazy::Ulozit(z, nullptr, &dennik, &neprepisany))
        return Hotovo;
    if (neprepisany) {
        hlasenie(LokalizujText(QStringLiteral("Databáza ~!1 sa neuložila: medzičasom ju zmenil iný program a "
                                              "zlúčenie má konflikty (rozhodne --prefer mine|theirs, prepíše ju "
                                              "len --overwrite)."),
                               {z.FileName()}));
        return Problem;
    }
    return ChybaPouzitia;
}

// The key files follow the database: --ibtn A B C gives A as its value
// and B, C as further arguments.
int importIbtn(const Volby &v)
{
    // For "import db --ibtn a.ibtn b.ibtn", main stores a.ibtn as the value and db, b.ibtn as
    // positional, so the files are a.ibtn then b.ibtn. The lock is taken before the load and held
    // until the function returns, through the save.
    const QStringList subory = QStringList{v.hodnoty.value(QStringLiteral("--ibtn"))} + v.pozicne.mid(1);
    int vysledokZamku = Hotovo;
    const std::unique_ptr<claZamokDatabazy> zamok = zamknut(v.pozicne.front(), v, &vysledokZamku);
    if (!zamok)
        return vysledokZamku;
    const std::shared_ptr<claZariadenie> z =
        nacitatAleboZalozit(v.pozicne.front(), v.hodnoty.contains(QStringLiteral("--new")));
    if (!z)
        return ChybaPouzitia;
    claUpravyDatabazy upravy(z);
    // The change is the difference between this snapshot and the state after the import; it
    // becomes one journal event for all the files.
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*z);
    VysledokIbtn precitane;
    const int pridane = ImportovatIbtn(subory, *z, nullptr, &precitane);
    zmena.Po(*z);
    QStringList absolutne;
    for (const QString &s : subory)
        absolutne << QFileInfo(s).absoluteFilePath();
    QString chybaDennika;
    upravy.Zapisat(QLatin1String(claDennik::kImport), std::move(zmena),
                   {{"source", QStringLiteral("ibtn")}, {"file", absolutne.join(QStringLiteral(", "))}, {"count", pridane}},
                   &chybaDennika);
    if (!chybaDennika.isEmpty())
        hlasenie(chybaDennika);
    // The event is handed to upravy whatever the count, but the database is saved only when a key
    // was added.
    if (pridane > 0) {
        const int ulozenie = ulozit(*z, upravy.Dennik());
        if (ulozenie != Hotovo)
            return ulozenie;
    }
    // Returns 0 only when nothing was skipped, every new key was added and there was at least one.
    // For example, three files giving three new keys, all added, is 0; one skipped file, or only
    // duplicates so that nothing is added, is 1.
    return precitane.preskocene.empty() && pridane == int(precitane.nove.size()) && pridane > 0 ? Hotovo : Problem;
}

int import(const Volby &v)
{
    // --ibtn goes its own way and may not be mixed with --csv or --legacy. Otherwise exactly one
    // of those two must be given; csv == legacy catches both none and both.
    const bool csv = v.hodnoty.contains(QStringLiteral("--csv"));
    const bool legacy = v.hodnoty.contains(QStringLiteral("--legacy"));
    if (v.hodnoty.contains(QStringLiteral("--ibtn"))) {
        if (csv || legacy || v.pozicne.isEmpty()) {
            hlasenie(pomocImport());
            return ChybaPouzitia;
        }
        return importIbtn(v);
    }
    if (v.pozicne.size() != 1 || csv == legacy) {
        hlasenie(pomocImport());
        return ChybaPouzitia;
    }
    const QString vstup = v.hodnoty.value(csv ? QStringLiteral("--csv") : QStringLiteral("--legacy"));
    // The input is checked before locking, so a missing file fails at once instead of after a
    // wait.
    if (!QFileInfo(vstup).isFile()) {
        hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje súbor"), vstup));
        return ChybaPouzitia;
    }
    int vysledokZamku = Hotovo;
    const std::unique_ptr<claZamokDatabazy> zamok = zamknut(v.pozicne.front(), v, &vysledokZamku);
    if (!zamok)
        return vysledokZamku;
    const std::shared_ptr<claZariadenie> z =
        nacitatAleboZalozit(v.pozicne.front(), v.hodnoty.contains(QStringLiteral("--new")));
    if (!z)
        return ChybaPouzitia;

    int vysledok = Hotovo;
    int pridane = 0;
    // The same event as the window's import, one for the whole file.
    claUpravyDatabazy upravy(z);
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(*z);
    if (csv) {
        VysledokCsv precitane;
        pridane = ImportovatCsv(vstup, *z, nullptr, &precitane);
        // A negative count means the CSV could not be read at all: status 2 and nothing saved.
        if (pridane < 0)
            return ChybaPouzitia;
        // Skipped rows, or fewer added than the new ones read, make status 1; this happens, for
        // instance, when the summary question was declined without --yes.
        if (!precitane.preskocene.empty() || pridane < int(precitane.nove.size()))
            vysledok = Problem;
    } else {
        QString chyba;
        NeplatneKluce neplatne;
        pridane = ImportovatKluceZoSuboru(vstup, *z, &chyba, &neplatne);
        if (!chyba.isEmpty()) {
            hlasenie(chyba);
            return ChybaPouzitia;
        }
        // The report goes through the dialog handler to standard error; invalid keys make status
        // 1, but valid ones that were added are still saved.
        UiDialogs::message(SpravaImportuKlucov(pridane, neplatne), UiDialogs::Ok,
                           neplatne.pocet > 0 ? UiDialogs::Exclamation : UiDialogs::Information);
        if (neplatne.pocet > 0)
            vysledok = Problem;
    }
    zmena.Po(*z);
    QString chybaDennika;
    upravy.Zapisat(QLatin1String(claDennik::kImport), std::move(zmena),
                   {{"source", csv ? QStringLiteral("csv") : QStringLiteral("legacy")},
                    {"file", QFileInfo(vstup).absoluteFilePath()},
                    {"count", pridane}},
                   &chybaDennika);
    if (!chybaDennika.isEmpty())
        hlasenie(chybaDennika);
    if (pridane > 0) {
        const int ulozenie = ulozit(*z, upravy.Dennik());
        if (ulozenie != Hotovo)
            return ulozenie;
    }
    return vysledok;
}

// ------------------------------------------------------------------ merge

QString pomocMerge()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli merge SÚBOR INÝ [--prefer mine|theirs] [--yes]"),
                  NA_PREKLAD("Zlúči do databázy SÚBOR databázu INÝ: pridá identifikátory, ktoré má len INÝ; každý"),
                  NA_PREKLAD("rozdiel je konflikt, ktorý rozhodne --prefer (mine: SÚBOR, theirs: INÝ)."),
                  NA_PREKLAD("Bez --yes len vypíše, čo by sa zmenilo, a nezapíše nič."),
                  NA_PREKLAD("Návratový kód: 0 hotovo, 1 konflikty bez --prefer alebo neuložené, 2 chyba súboru.")});
}

// Set by main before any command runs; read by merge and by the save's conflict resolver set up in
// main.
QString &prednostVolba()
{
    static QString p;
    return p;
}

// Loads both databases, applies the merge to the first one in memory and prints the summary. Only
// with --yes is the database locked, the event recorded and the file saved. Conflicts without
// --prefer stop with status 1 before anything is applied.
int merge(const Volby &v)
{
    if (v.pozicne.size() != 2) {
        hlasenie(pomocMerge());
        return ChybaPouzitia;
    }
    // Only a merge that writes waits for the database to be closed elsewhere.
    int vysledokZamku = Hotovo;
    std::unique_ptr<claZamokDatabazy> zamok;
    if (v.ano) {
        zamok = zamknut(v.pozicne[0], v, &vysledokZamku);
        if (!zamok)
            return vysledokZamku;
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne[0]);
    if (!z)
        return ChybaPouzitia;
    // The other database is only read, so it is neither locked nor saved.
    claZariadenie iny;
    if (!iny.LoadFile(v.pozicne[1]))
        return ChybaPouzitia;
    claZlucenieDatabaz zlucenie(nullptr, *z, iny);
    const QStringList konflikty = zlucenie.PopisKonfliktov();
    for (const QString &k : konflikty)
        vypis(LokalizujText(QStringLiteral("Konflikt:")) + QLatin1Char(' ') + k);
    if (!konflikty.isEmpty() && prednostVolba().isEmpty()) {
        hlasenie(LokalizujText(QStringLiteral("Konflikty rozhodne --prefer mine|theirs; nič sa nezapísalo.")));
        return Problem;
    }
    // Every conflict takes the same side; with no conflicts the choice changes nothing.
    zlucenie.ZvolitVsetky(prednostVolba() == QLatin1String("theirs") ? claZlucenieDatabaz::Volba::Ich
                                                                     : claZlucenieDatabaz::Volba::Moje);
    const QString zdroj = QFileInfo(v.pozicne[1]).absoluteFilePath();
    claZmenaDatabazy zmena = zlucenie.Pouzit(*z);
    vypis(claUlozenieDatabazy::SuhrnZlucenia(zmena, zdroj));
    for (const QString &kod : zmena.Kody())
        vypis(QStringLiteral("  ") + kod);
    // Without --yes this is a dry run: the changes listed above exist only in memory and the
    // status is 0.
    if (!v.ano) {
        vypis(LokalizujText(QStringLiteral("Bez --yes sa nič nezapísalo.")));
        return Hotovo;
    }
    // An empty merge writes neither the journal nor the file.
    if (zmena.Prazdna())
        return Hotovo;
    claUpravyDatabazy upravy(z);
    QString chybaDennika;
    upravy.Zapisat(QLatin1String(claDennik::kZlucenie), std::move(zmena), {{"source", zdroj}}, &chybaDennika);
    if (!chybaDennika.isEmpty())
        hlasenie(chybaDennika);
    return ulozit(*z, upravy.Dennik());
}

// ------------------------------------------------------------------ export

QString pomocExport()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli export SÚBOR --csv VÝSTUP.csv [--separator ';'|','|tab]"),
                  NA_PREKLAD("        tebo-cli export SÚBOR --ibtn PRIEČINOK [--code KÓD...]"),
                  NA_PREKLAD("--ibtn: jeden súbor kľúča iButton (verzia 2) na identifikátor, pomenovaný podľa vlastníka"),
                  NA_PREKLAD("a kódu; --code ich obmedzí na dané kódy. Existujúci súbor sa neprepíše (návratový kód 1)."),
                  NA_PREKLAD("Zapíše identifikátory databázy do súboru CSV (UTF-8 so značkou BOM). Oddeľovač je ';',"),
                  NA_PREKLAD("keď desatinná čiarka miestnych nastavení je ',', inak ','; --separator ho určí.")});
}

int exportovatIbtn(const Volby &v)
{
    // --code takes its first code as the value and the rest from the positional arguments after
    // the database, as --ibtn does for import; without --code only the database may be positional.
    const QString adresar = v.hodnoty.value(QStringLiteral("--ibtn"));
    QStringList kody;
    if (v.hodnoty.contains(QStringLiteral("--code")))
        kody = QStringList{v.hodnoty.value(QStringLiteral("--code"))} + v.pozicne.mid(1);
    if (v.pozicne.isEmpty() || adresar.isEmpty() || (kody.isEmpty() && v.pozicne.size() != 1)) {
        hlasenie(pomocExport());
        return ChybaPouzitia;
    }
    if (!QFileInfo(adresar).isDir()) {
        hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje adresár"), adresar));
        return ChybaPouzitia;
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    std::vector<IdentifikatorPtr> vybrane;
    if (kody.isEmpty()) {
        for (const IdentifikatorPtr &id : z->Identifikatory())
            vybrane.push_back(id);
    }
    // Codes are trimmed and lowercased before the lookup; any unknown one stops the command with
    // status 2 before a key file is written.
    for (const QString &kod : kody) {
        const IdentifikatorPtr id = z->Identifikatory().Item(kod.trimmed().toLower());
        if (!id) {
            hlasenie(LokalizujText(QStringLiteral("Identifikátor ~!1 nie je v databáze"), {kod}));
            return ChybaPouzitia;
        }
        vybrane.push_back(id);
    }
    const VysledokExportuIbtn vysledok = ExportovatIbtn(vybrane, adresar);
    for (const QString &s : vysledok.zapisane)
        vypis(s);
    hlasenie(SuhrnExportuIbtn(vysledok));
    // Any skipped key file makes status 1.
    return vysledok.preskocene.empty() ? Hotovo : Problem;
}

int exportovat(const Volby &v)
{
    // --ibtn alone selects the iButton export; when it is given together with --csv, the CSV
    // export runs.
    if (v.hodnoty.contains(QStringLiteral("--ibtn")) && !v.hodnoty.contains(QStringLiteral("--csv")))
        return exportovatIbtn(v);
    const QString vystup = v.hodnoty.value(QStringLiteral("--csv"));
    QChar oddelovac = OddelovacCsv();
    if (v.hodnoty.contains(QStringLiteral("--separator"))) {
        const QString s = v.hodnoty.value(QStringLiteral("--separator"));
        // "tab" or a real tab character gives a tab, ";" and "," stand for themselves, and any
        // other value yields a null QChar, which the check below turns into the help and status 2.
        // Without --separator the default from OddelovacCsv is used.
        oddelovac = s == QLatin1String("tab") || s == QLatin1String("\t") ? QLatin1Char('\t')
                    : s == QLatin1String(";") || s == QLatin1String(",") ? s.front()
                                                                           : QChar();
    }
    if (v.pozicne.size() != 1 || vystup.isEmpty() || oddelovac.isNull()) {
        hlasenie(pomocExport());
        return ChybaPouzitia;
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    QString chyba;
    if (!ExportovatCsv(z->Identifikatory(), vystup, oddelovac, &chyba)) {
        hlasenie(chyba);
        return ChybaPouzitia;
    }
    // The count is the whole database, since ExportovatCsv is given all identifiers.
    hlasenie(LokalizujText(QStringLiteral("Počet exportovaných identifikátorov:")) + QLatin1Char(' ')
             + QString::number(z->Identifikatory().Count()));
    return Hotovo;
}

// ------------------------------------------------------------------ find

QString pomocFind()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli find KÓD [PRIEČINOK...] [--format text|json]"),
                  NA_PREKLAD("Hľadá identifikátor v databázových súboroch (*.qz.xml) priečinkov aj ich podpriečinkov,"),
                  NA_PREKLAD("tak ako hľadanie v súboroch: skryté priečinky vynechá, do slučky symbolických odkazov nevojde."),
                  NA_PREKLAD("Bez priečinkov prehľadá zoznam adresárov hľadania (searchdirs.txt, inak +.)."),
                  NA_PREKLAD("Vypíše každý súbor s identifikátorom: cesta, tabulátor, vlastník."),
                  NA_PREKLAD("Cestu s riadiacimi znakmi alebo bajtmi mimo UTF-8 dá do úvodzoviek ako ls ('a'$'\\n''b');"),
                  NA_PREKLAD("riadiace znaky vlastníka nahradí znakom ?."),
                  NA_PREKLAD("json: pole objektov Subor, Popis (a SuborBase64 s bajtmi cesty, ak nie je v UTF-8)."),
                  NA_PREKLAD("Návratový kód: 0 nájdený, 1 nenájdený, 2 nesprávny kód alebo chýbajúci priečinok.")});
}

int find(const Volby &v)
{
    // The code is trimmed and lowercased and must pass KontrolaIdentifikatora before any folder is
    // searched.
    const QString format = v.hodnoty.value(QStringLiteral("--format"), QStringLiteral("text"));
    if (v.pozicne.isEmpty() || !QStringList{QStringLiteral("text"), QStringLiteral("json")}.contains(format)) {
        hlasenie(pomocFind());
        return ChybaPouzitia;
    }
    const bool json = format == QLatin1String("json");
    const QString kod = v.pozicne.front().trimmed().toLower();
    if (!KontrolaIdentifikatora(kod, true))
        return ChybaPouzitia;

    claHladanieVSuboroch hladanie(kod);
    // One line per file: a path or an owner may not break it.
    hladanie.Najdene = [json](const claHladanieVSuboroch::Nalez &n) {
        if (json)
            return;
        vypis(n.cesta + QLatin1Char('\t') + TerminalText::printable(n.popis));
        std::fflush(stdout);
    };
    bool chyba = false;
    // A missing folder is reported but the search goes on; it only turns a final not-found into
    // status 2.
    const auto chybajuce = [&](const QStringList &zapisy) {
        if (zapisy.isEmpty())
            return;
        hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje adresár"), zapisy.join(kCrLf)));
        chyba = true;
    };
    if (v.pozicne.size() == 1) {
        // The search dialog's own list of folders.
        QString zoznam = NacitatZoznamAdresarov(SuborZoznamuAdresarov(AdresarAplikacie));
        // An empty or blank folder list falls back to the default list.
        if (zoznam.trimmed().isEmpty())
            zoznam = PredvolenyZoznamAdresarov();
        chybajuce(ChybajuceAdresare(zoznam, AdresarAplikacie));
        hladanie.PrehladatZoznam(zoznam, AdresarAplikacie);
    } else {
        QStringList chybaju;
        for (const QString &adresar : v.pozicne.mid(1)) {
            // A plain file argument is searched directly; anything else counts as missing.
            if (QFileInfo(adresar).isDir())
                hladanie.PrehladatAdresar(adresar, true);
            else if (QFileInfo(adresar).isFile())
                hladanie.PrehladatSubor(adresar);
            else
                chybaju << adresar;
        }
        chybajuce(chybaju);
    }
    if (json) {
        QJsonArray pole;
        for (const claHladanieVSuboroch::Nalez &n : hladanie.Nalezy()) {
            QJsonObject o;
            // The path is decoded as UTF-8. When re-encoding does not give the same bytes, the raw
            // bytes are added in base64 so a caller can rebuild the exact path.
            o.insert(QStringLiteral("Subor"), QString::fromUtf8(n.bajty));
            o.insert(QStringLiteral("Popis"), n.popis);
            if (QString::fromUtf8(n.bajty).toUtf8() != n.bajty)
                o.insert(QStringLiteral("SuborBase64"), QString::fromLatin1(n.bajty.toBase64()));
            pole.append(o);
        }
        vypisatJson(QJsonDocument(pole));
    }
    // A hit gives 0 even when some folder was missing.
    if (!hladanie.Nalezy().isEmpty()) {
        hlasenie(LokalizujText(QStringLiteral("Požadovaný identifikátor bol nájdený v uvedených súboroch")));
        return Hotovo;
    }
    hlasenie(LokalizujText(QStringLiteral("Požadovaný identifikátor nebol nájdený v súboroch")));
    return chyba ? ChybaPouzitia : Problem;
}

// ------------------------------------------------------------------ identify

QString pomocIdentify()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli identify [--port PORT] [--timeout S] [SÚBOR|PRIEČINOK...]"),
                  NA_PREKLAD("Čaká na jeden kľúč priložený k čítačke identifikátorov (sériová linka alebo zdroj owfs:...),"),
                  NA_PREKLAD("vypíše jeho kód a s databázami alebo priečinkami aj súbory a vlastníkov ako find."),
                  NA_PREKLAD("--port: čítačka (inak COM_PORT_IDREADER z nastavení), napr. ttyUSB0, owfs:-u, owfs:localhost:4304."),
                  NA_PREKLAD("--timeout: najdlhšie čakanie na kľúč v sekundách (inak bez obmedzenia)."),
                  NA_PREKLAD("Návratový kód: 0 kód prečítaný (a nájdený), 1 žiadny kľúč v čase alebo nenájdený,"),
                  NA_PREKLAD("2 chyba použitia, súboru alebo čítačky.")});
}

int identify(const Volby &v)
{
    // -1 stands for no limit; a given --timeout must lie between 0 and a day, as --wait does.
    const QString kluc = KlucPortu(TypPortuCitacka);
    double sekundy = -1;
    if (v.hodnoty.contains(QStringLiteral("--timeout"))) {
        bool ok = false;
        sekundy = v.hodnoty.value(QStringLiteral("--timeout")).trimmed().toDouble(&ok);
        if (!ok || !(sekundy >= 0) || sekundy > 24 * 3600) {
            hlasenie(LokalizujText(QStringLiteral("Neznáma alebo neúplná voľba:")) + QStringLiteral(" --timeout ")
                     + v.hodnoty.value(QStringLiteral("--timeout")));
            hlasenie(pomocIdentify());
            return ChybaPouzitia;
        }
    }
    QStringList chybaju;
    // Every place is checked before the reader is opened.
    for (const QString &miesto : v.pozicne)
        if (!QFileInfo::exists(miesto))
            chybaju << miesto;
    if (!chybaju.isEmpty()) {
        // Known before the wait, not after a key was held to the reader.
        hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje súbor ani priečinok"), chybaju.join(kCrLf)));
        return ChybaPouzitia;
    }
    // --port takes precedence over the setting from tebo.ini; an empty value or NOCOM, in any
    // letter case, means no reader.
    const QString port = v.hodnoty.value(QStringLiteral("--port"), Ini.IniString(kSekciaPortov, kluc)).trimmed();
    if (port.isEmpty() || port.compare(QLatin1String("NOCOM"), Qt::CaseInsensitive) == 0) {
        hlasenie(LokalizujText(QStringLiteral("Čítačka identifikátorov nie je určená; zadajte --port.")));
        return ChybaPouzitia;
    }

    std::unique_ptr<claComm6_9> linka;
    std::unique_ptr<claOwfsCitacka> owfs;
    // A port in the owfs form is handled by claOwfsCitacka; anything else is opened as a serial
    // line.
    if (claOwfsCitacka::IsOwfsPort(port)) {
        if (claOwfsCitacka::OwfsArguments(port).isEmpty()) {
            hlasenie(SpravaPortuOwfs(port, kluc, true, Ini.FileName()));
            return ChybaPouzitia;
        }
        owfs = std::make_unique<claOwfsCitacka>(port);
        owfs->OpenPort();
    } else {
        QString sprava;
        linka = OtvoritPortLinky(port, kluc, Ini, &sprava);
        if (!linka) {
            hlasenie(sprava);
            return ChybaPouzitia;
        }
    }
    hlasenie(LokalizujText(QStringLiteral("Priložte kľúč k čítačke ~!1."), {port}));

    QElapsedTimer cas;
    cas.start();
    QString prijate;
    QString kod;
    // Polls every 10 ms, appending what arrived to prijate and taking the newest code
    // NajnovsiKodCitacky finds there. A lost reader ends with status 2 and an expired --timeout
    // with status 1: with --timeout 1.5 the loop gives up once 1500 ms have passed.
    for (;;) {
        prijate += linka ? linka->CommInput() : owfs->CommInput();
        kod = NajnovsiKodCitacky(prijate);
        if (!kod.isEmpty())
            break;
        if (linka ? linka->Lost() : owfs->Lost()) {
            hlasenie(LokalizujText(QStringLiteral("Čítačka identifikátorov bola odpojená")) + QStringLiteral(" [")
                     + port + QLatin1Char(']'));
            return ChybaPouzitia;
        }
        if (sekundy >= 0 && cas.elapsed() >= qint64(sekundy * 1000)) {
            hlasenie(LokalizujText(QStringLiteral("K čítačke nebol priložený žiadny kľúč.")));
            return Problem;
        }
        QThread::msleep(10);
    }
    if (linka)
        linka->ClosePort();
    if (owfs)
        owfs->ClosePort();
    // The code is printed and flushed before the search, so a script reading standard output gets
    // it first.
    kod = kod.toLower();
    vypis(kod);
    std::fflush(stdout);
    if (v.pozicne.isEmpty())
        return Hotovo;
    // find runs on fresh options: the code first, then the given places, in the default text
    // format. Its status is this command's status.
    Volby hladanie;
    hladanie.pozicne = QStringList{kod} + v.pozicne;
    return find(hladanie);
}

// ------------------------------------------------------------------ device tasks

QString pomocSend()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli send SÚBOR --port PORT [--only-new|--full] [--yes] [--retries N]"),
                  NA_PREKLAD("Pošle zoznam identifikátorov databázy na zariadenie (heslo, čas otvárania, vymazanie"),
                  NA_PREKLAD("zoznamu zariadenia, identifikátory) tak ako okno komunikácie. Databázu nezmení."),
                  NA_PREKLAD("Ak podľa denníka zariadenie má presne identifikátory posledného overeného odoslania,"),
                  NA_PREKLAD("jeho počet súhlasí a odvtedy identifikátory len pribudli, môže poslať len nové."),
                  NA_PREKLAD("--only-new: len nové, keď je to možné (inak celý zoznam); --full: vždy celý zoznam."),
                  NA_PREKLAD("Bez nich pošle len nové s --yes, inak celý zoznam (ten sa na denník nespolieha)."),
                  NA_PREKLAD("Odoslanie sa zapíše do denníka databázy.")});
}

QString pomocRead()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli read SÚBOR --port PORT [--merge] [--new] [--yes] [--retries N]"),
                  NA_PREKLAD("Načíta zoznam identifikátorov zo zariadenia a doplní do databázy nové kódy; databázu"),
                  NA_PREKLAD("uloží tak ako program (so zálohou .bak), len ak úloha skončila a pribudli identifikátory."),
                  NA_PREKLAD("--merge: doplní aj databázu, ktorá už identifikátory má (inak sa nezmení nič)."),
                  NA_PREKLAD("--new: založí databázu SÚBOR, ak ešte neexistuje; súbor, ktorý medzičasom vytvoril"),
                  NA_PREKLAD("iný program, neprepíše (návratový kód 2). Databázu, ktorú medzičasom zmenil iný program,"),
                  NA_PREKLAD("prepíše len --overwrite; inak sa neuloží a návratový kód je 1.")});
}

QString pomocChip()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli chip SÚBOR --port PORT --family sorvel|other [--yes] [--retries N]"),
                  NA_PREKLAD("        [--chip-wait S]"),
                  NA_PREKLAD("Pripraví prenosový čip na zapisovači tak ako okno komunikácie; výpis obrazu je pm.txt"),
                  NA_PREKLAD("v priečinku aplikácie. --family: zariadenie, pre ktoré je čip ('Sorvel' alebo iné)."),
                  NA_PREKLAD("Výzvu na priloženie čipu potvrdí Enter, keď je vstup terminál; inak sa pokračuje"),
                  NA_PREKLAD("len s --yes a na čip sa čaká najviac --chip-wait sekúnd (60).")});
}

QString pomocCompare()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli compare SÚBOR --port PORT [--format table|csv|json] [--yes] [--retries N]"),
                  NA_PREKLAD("Načíta zoznam identifikátorov zo zariadenia a porovná ho s databázou; nezapíše nič"),
                  NA_PREKLAD("do zariadenia ani do databázy. Vypíše stratené identifikátory na zariadení (bezpečnostné"),
                  NA_PREKLAD("riziko), kódy na zariadení, ktoré databáza nemá, a identifikátory databázy (nie stratené),"),
                  NA_PREKLAD("ktoré zariadenie nemá, s vlastníkom, a počet zhodných."),
                  NA_PREKLAD("table: skupiny so stĺpcami zoznamu; csv: stĺpec Rozdiel a stĺpce exportu do CSV;"),
                  NA_PREKLAD("json: skupiny a počty.")});
}

// Text after the task commands' help: what they have in common.
QString pomocPriebehu()
{
    return pomoc({NA_PREKLAD("Priebeh ide na štandardný chybový výstup: jeden riadok na termináli, inak riadky záznamu."),
                  NA_PREKLAD("Otázku 'Neprijatá odpoveď. Skúsiť znova?' s --yes odpovie kladne najviac --retries krát (3)."),
                  NA_PREKLAD("Ctrl+C preruší úlohu: port sa zatvorí a databáza ostane bez zmeny.")});
}

QString pomocUloh()
{
    return pomocPriebehu()
           + pomoc({NA_PREKLAD("Návratový kód: 0 úloha skončila, 1 úloha zlyhala alebo bola prerušená, 2 chyba použitia,"),
                    NA_PREKLAD("súboru alebo portu.")});
}

QString pomocPorovnania()
{
    return pomocPriebehu()
           + pomoc({NA_PREKLAD("Návratový kód: 0 zariadenie má presne identifikátory databázy, ktoré nie sú stratené,"),
                    NA_PREKLAD("1 zoznamy sa líšia (rozdiely na štandardnom výstupe), 2 chyba použitia, súboru alebo"),
                    NA_PREKLAD("portu, alebo sa porovnanie nedokončilo (zariadenie neodpovedá, prerušenie).")});
}

// The comparison on standard output; Hotovo when the device holds exactly
// the database's identifiers that are not lost, Problem otherwise.
int vypisatPorovnanie(const claPorovnanieZoznamov &p, const QString &format)
{
    using P = claPorovnanieZoznamov;
    // The lost keys the door still accepts first, as in the window.
    static const P::Skupina poradie[] = {P::StrateneNaZariadeni, P::NaZariadeniNieVDatabaze,
                                         P::VDatabazeNieNaZariadeni};
    // The summary line, plus a warning comparing announced and received counts that is shown only
    // for an incomplete transfer.
    const QString zhodne = LokalizujText(QStringLiteral("Zhodných identifikátorov: ~!1"), {p.Zhodne()})
                           + QStringLiteral(", ")
                           + LokalizujText(QStringLiteral("na zariadení spolu: ~!1"), {p.NaZariadeni()});
    const QString neuplne =
        LokalizujText(QStringLiteral("Zariadenie ohlásilo ~!1 identifikátorov, prišlo ~!2; porovnanie nemusí byť úplné."),
                      {p.Ohlasene(), p.Prijate()});
    // Each group in the main window's default order.
    auto zoradene = [&p](P::Skupina s) {
        // Builds a fresh model for each group, sorted on the summary column in ascending order.
        claZoznamIdentifikatorov model;
        model.Naplnit(p.Identifikatory(s), claZoznamIdentifikatorov::StlpecSuhrn, true);
        return model;
    };

    if (format == QLatin1String("csv")) {
        const QChar oddelovac = OddelovacCsv();
        // One header row, Rozdiel followed by the export's columns; each data row starts with its
        // group's key. The summary goes to standard error, so standard output holds only CSV.
        QString text = RiadokCsv(QStringList{QStringLiteral("Rozdiel")} + HlavickaCsv(), oddelovac);
        for (P::Skupina s : poradie) {
            const claZoznamIdentifikatorov model = zoradene(s);
            for (int r = 0; r < model.Pocet(); ++r)
                text += RiadokCsv(QStringList{P::Kluc(s)} + PoliaCsv(*p.Identifikatory(s).Item(model.Kod(r))),
                                  oddelovac);
        }
        const QByteArray b = text.toUtf8();
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
        hlasenie(zhodne);
        if (p.Neuplne())
            hlasenie(neuplne);
    } else if (format == QLatin1String("json")) {
        QJsonObject o;
        for (P::Skupina s : poradie) {
            const claZoznamIdentifikatorov model = zoradene(s);
            QJsonArray pole;
            for (int r = 0; r < model.Pocet(); ++r)
                pole.append(jsonIdentifikatora(*p.Identifikatory(s).Item(model.Kod(r))));
            o.insert(P::Kluc(s), pole);
        }
        // The counts travel in the object; Ohlasene and Prijate let a caller spot an incomplete
        // comparison without the warning text.
        o.insert(QStringLiteral("Zhodne"), p.Zhodne());
        o.insert(QStringLiteral("NaZariadeni"), p.NaZariadeni());
        o.insert(QStringLiteral("Ohlasene"), p.Ohlasene());
        o.insert(QStringLiteral("Prijate"), p.Prijate());
        o.insert(QStringLiteral("Zhoduju"), p.Zhoduju());
        vypisatJson(QJsonDocument(o));
    } else {
        for (P::Skupina s : poradie) {
            // Every group gets its heading and count; the table and a blank line follow only when
            // the group has entries.
            vypis(P::Nadpis(s) + QStringLiteral(": ") + QString::number(p.Pocet(s)));
            if (p.Pocet(s) > 0) {
                vypisatTabulku(zoradene(s));
                vypis(QString());
            }
        }
        vypis(zhodne);
        if (p.Neuplne())
            vypis(neuplne);
        if (p.Zhoduju())
            vypis(LokalizujText(QStringLiteral("Zariadenie obsahuje presne identifikátory databázy, ktoré nie sú stratené.")));
    }
    // Zhoduju alone decides between 0 and 1, whatever the format.
    return p.Zhoduju() ? Hotovo : Problem;
}

// A whole number of at least 0 from an option; false when it is something else.
bool cislo(const Volby &v, const QString &volba, int &hodnota)
{
    // An absent option leaves hodnota at its default and counts as valid, while a negative or
    // non-numeric value fails. --retries 0 gives 0, so under --yes the very first retry question
    // is cancelled.
    if (!v.hodnoty.contains(volba))
        return true;
    bool ok = false;
    const int n = v.hodnoty.value(volba).trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    hodnota = n;
    return true;
}

// Shared by send, read, chip and compare. The order is: check the options, build the console
// settings, lock the database (not for compare), load it, refuse a read into a filled database
// without --merge, open the port, run the task, close the port, then print the comparison or
// record and save the read.
int ulohaZariadenia(const Volby &v, int uloha, const std::function<QString()> &pomocPrikazu)
{
    const bool porovnat = uloha == claUlohaKomunikacie::UlohaPorovnat;
    const auto pouzitie = [&] {
        hlasenie(pomocPrikazu() + (porovnat ? pomocPorovnania() : pomocUloh()));
        return int(ChybaPouzitia);
    };
    const QString port = v.hodnoty.value(QStringLiteral("--port"));
    const QString format = v.hodnoty.value(QStringLiteral("--format"), QStringLiteral("table"));
    if (v.pozicne.size() != 1 || port.trimmed().isEmpty() || !formaty().contains(format))
        return pouzitie();

    claKonzolaUlohy::Nastavenia nastavenia;
    nastavenia.ano = v.ano;
    if (!cislo(v, QStringLiteral("--retries"), nastavenia.opakovania)
        || !cislo(v, QStringLiteral("--chip-wait"), nastavenia.cakanieNaCipSek))
        return pouzitie();
    // chip needs --family sorvel or other; anything else, or no value, is a usage error.
    if (uloha == claUlohaKomunikacie::UlohaPrenosovyCip) {
        // Never guessed: the family decides the opening time unit.
        const QString rodina = v.hodnoty.value(QStringLiteral("--family")).trimmed().toLower();
        if (rodina == QLatin1String("sorvel"))
            nastavenia.rodina = claKonzolaUlohy::Nastavenia::Sorvel;
        else if (rodina == QLatin1String("other"))
            nastavenia.rodina = claKonzolaUlohy::Nastavenia::Ina;
        else
            return pouzitie();
    }
    // --only-new and --full exclude each other; with neither, the console decides by --yes.
    if (v.hodnoty.contains(QStringLiteral("--only-new")) && v.hodnoty.contains(QStringLiteral("--full")))
        return pouzitie();
    if (v.hodnoty.contains(QStringLiteral("--only-new")))
        nastavenia.odoslanie = claKonzolaUlohy::Nastavenia::LenNove;
    else if (v.hodnoty.contains(QStringLiteral("--full")))
        nastavenia.odoslanie = claKonzolaUlohy::Nastavenia::Cele;
    // Standard error decides the redrawn progress line, and standard input decides the Enter
    // prompt of chip.
    nastavenia.terminalVystup = ::isatty(STDERR_FILENO) == 1;
    nastavenia.terminalVstup = ::isatty(STDIN_FILENO) == 1;

    // Every task but the comparison may save the database.
    std::unique_ptr<claZamokDatabazy> zamok;
    if (!porovnat) {
        int vysledokZamku = Hotovo;
        zamok = zamknut(v.pozicne.front(), v, &vysledokZamku);
        if (!zamok)
            return vysledokZamku;
    }
    const std::shared_ptr<claZariadenie> z =
        uloha == claUlohaKomunikacie::UlohaNacitat
            ? nacitatAleboZalozit(v.pozicne.front(), v.hodnoty.contains(QStringLiteral("--new")))
            : nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    // Mirrors the window's question with its safe No and ends with status 1 before the port is
    // opened; --merge skips the question.
    if (uloha == claUlohaKomunikacie::UlohaNacitat && z->Identifikatory().Count() > 0
        && !v.hodnoty.contains(QStringLiteral("--merge"))) {
        hlasenie(LokalizujText(QStringLiteral(
            "Už existujú identifikátory v zozname. Doplniť zoznam s identifikátormi načítanými zo zariadenia?")));
        hlasenie(LokalizujText(QStringLiteral("Odpoveď:")) + QLatin1Char(' ') + LokalizujText(QStringLiteral("Nie"))
                 + QStringLiteral(" (") + LokalizujText(QStringLiteral("--merge doplní zoznam")) + QLatin1Char(')'));
        return Problem;
    }

    QString sprava;
    // The settings key depends on the task's port type; on failure, the message from
    // OtvoritPortLinky is printed with status 2.
    std::unique_ptr<claComm6_9> spojenyPort =
        OtvoritPortLinky(port, KlucPortu(claUlohaKomunikacie::TypPortu(uloha)), Ini, &sprava);
    if (!spojenyPort) {
        hlasenie(sprava);
        return ChybaPouzitia;
    }
    // Built after the port opened, so its timer and elapsed time start with the device work.
    claKonzolaUlohy konzola(nastavenia);
    // Only the read changes the database: one event for what it added.
    const bool nacitanie = uloha == claUlohaKomunikacie::UlohaNacitat;
    std::optional<claZmenaDatabazy> zmena;
    // Only the read takes a snapshot; the other tasks record nothing here.
    if (nacitanie)
        zmena = claZmenaDatabazy::PredVsetkymi(*z);
    bool ok = false;
    claPorovnanieZoznamov porovnanie;
    // Starts as the task kind's general failure text. After a failed run it becomes the task's own
    // report, or empty when the task was cancelled.
    QString varovanie = claUlohaKomunikacie::ChybaUlohy(uloha);
    {
        // Ctrl+C and kill end the task through its abort; a second one ends
        // the program at once.
        TerminationSignals::install();
        TerminationSignals signaly;
        // Restoring the default handlers before aborting is what lets a later signal act normally.
        // konzola is the context object, so the connection ends when the console is destroyed.
        QObject::connect(&signaly, &TerminationSignals::requested, &konzola, [&konzola] {
            TerminationSignals::restoreDefaults();
            konzola.PrerusitUlohu();
        });
        // signaly, spojenie and the task live only in this block and are gone before the port
        // closes. The console forgets spojenie before it is destroyed, so a late abort does not
        // reach it.
        claSpojenie spojenie(*spojenyPort, konzola);
        konzola.NastavitSpojenie(&spojenie);
        const std::unique_ptr<claUlohaKomunikacie> u =
            claUlohaKomunikacie::Vytvorit(uloha, spojenie, *z, AdresarAplikacie);
        // A null task from Vytvorit counts as a failed run.
        ok = u && u->Vykonat();
        konzola.NastavitSpojenie(nullptr);
        if (ok && porovnat)
            porovnanie = static_cast<const claUlohaPorovnanie &>(*u).Vysledok();
        // The task tells what it left on the device, as in the window.
        if (!ok && u)
            varovanie = u->Zrusena() ? QString() : u->ChybaPoUlohe();
        QString chybaDennika;
        // The journal records every created task, whether it succeeded or not.
        if (u && !ZapisatUlohuDoDennika(*u, ok, z->FileName(), &chybaDennika))
            hlasenie(chybaDennika);
    }
    // Closed before any result is printed or the database is saved.
    spojenyPort->ClosePort();
    spojenyPort.reset();
    // Clears the progress line before the final messages.
    konzola.Ukoncit();
    if (!ok) {
        if (konzola.Prerusene())
            hlasenie(LokalizujText(QStringLiteral("Úloha bola prerušená.")));
        if (!varovanie.isEmpty())
            hlasenie(varovanie);
        // No comparison was made: 1 would claim differences.
        return porovnat ? ChybaPouzitia : Problem;
    }
    if (porovnat)
        return vypisatPorovnanie(porovnanie, format);
    // Only the read task changes the database, and only once it has ended.
    claUpravyDatabazy upravy(z);
    // The difference to the snapshot becomes one read event carrying the port and the number of
    // added identifiers.
    if (zmena) {
        zmena->Po(*z);
        const int nove = zmena->PocetPridanych();
        QString chybaDennika;
        upravy.Zapisat(QLatin1String(claDennik::kNacitanie), std::move(*zmena), {{"port", port}, {"new", nove}},
                       &chybaDennika);
        if (!chybaDennika.isEmpty())
            hlasenie(chybaDennika);
    }
    // Saved only when something changed; a failed or aborted task returned above, so the database
    // is never saved after one.
    if (z->ZmenyBoli())
        return ulozit(*z, upravy.Dennik());
    return Hotovo;
}

// The four device commands differ only in the task kind and their help.
int send(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaPoslat, pomocSend); }
int read(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaNacitat, pomocRead); }
int chip(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaPrenosovyCip, pomocChip); }
int compare(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaPorovnat, pomocCompare); }

// ------------------------------------------------------------------ journal

QString pomocJournal()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli journal SÚBOR [--code KÓD] [--since DÁTUM] [--until DÁTUM]"),
                  NA_PREKLAD("        [--format table|csv|json]"),
                  NA_PREKLAD("Vypíše denník zmien databázy (SÚBOR.dennik) ako okno Denník zmien, najnovšie udalosti prvé."),
                  NA_PREKLAD("--code: len udalosti identifikátora s kódom (alebo jeho časťou); --since, --until: od a do"),
                  NA_PREKLAD("dňa vrátane, DÁTUM ako RRRR-MM-DD v miestnom čase."),
                  NA_PREKLAD("table: stĺpce okna; csv: tie isté stĺpce; json: udalosti tak, ako ich drží denník."),
                  NA_PREKLAD("Návratový kód: 0 vypísané, 2 chyba použitia alebo súboru.")});
}

int journal(const Volby &v)
{
    // Checks everything before loading: one database, a known format, dates as YYYY-MM-DD, --since
    // not after --until, and a code of 1 to 16 hex digits, so part of a code is accepted.
    const QString format = v.hodnoty.value(QStringLiteral("--format"), QStringLiteral("table"));
    if (v.pozicne.size() != 1
        || !QStringList{QStringLiteral("table"), QStringLiteral("csv"), QStringLiteral("json")}.contains(format)) {
        hlasenie(pomocJournal());
        return ChybaPouzitia;
    }
    claFilterDennika filter;
    for (const QString &volba : {QStringLiteral("--since"), QStringLiteral("--until")}) {
        if (!v.hodnoty.contains(volba))
            continue;
        const QString text = v.hodnoty.value(volba);
        // A reference into the filter, so the parsed date lands in od or po directly.
        QDate &datum = volba == QLatin1String("--since") ? filter.od : filter.po;
        if (!claFilterDennika::PrecitatDatum(text, &datum)) {
            hlasenie(LokalizujText(QStringLiteral("Nesprávny dátum pri ~!1: ~!2 (očakáva sa RRRR-MM-DD)"),
                                   {volba, text}));
            return ChybaPouzitia;
        }
    }
    if (filter.od.isValid() && filter.po.isValid() && filter.od > filter.po) {
        hlasenie(LokalizujText(QStringLiteral("Dátum --since je neskorší ako --until")));
        return ChybaPouzitia;
    }
    if (v.hodnoty.contains(QStringLiteral("--code"))) {
        filter.kod = v.hodnoty.value(QStringLiteral("--code")).trimmed().toLower();
        // Compiled once, on first use.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{1,16}$"));
        if (!hex.match(filter.kod).hasMatch()) {
            hlasenie(LokalizujText(QStringLiteral("Nekorektný kód identifikátora")) + QStringLiteral(": ")
                     + v.hodnoty.value(QStringLiteral("--code")));
            return ChybaPouzitia;
        }
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    QString chyba;
    // The journal is read for the file name the database loaded from; any read error gives status
    // 2.
    QList<claUdalostDennika> udalosti = claDennik::Nacitat(z->FileName(), &chyba);
    if (!chyba.isEmpty()) {
        hlasenie(chyba);
        return ChybaPouzitia;
    }
    claZoznamDennika zoznam;
    zoznam.Naplnit(std::move(udalosti), &z->Identifikatory());
    zoznam.Filtrovat(filter);

    if (format == QLatin1String("csv")) {
        const QByteArray b = zoznam.Csv(OddelovacCsv(), false);
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    } else if (format == QLatin1String("json")) {
        vypisatJson(QJsonDocument(zoznam.Json()));
    } else {
        // Hlavicka is passed as a plain function of the column index.
        vypisatTabulku(claZoznamDennika::PocetStlpcov, &claZoznamDennika::Hlavicka, zoznam.Pocet(),
                       [&](int r, int c) { return zoznam.Text(r, c); });
    }
    return Hotovo;
}

// ------------------------------------------------------------------ lost

QString pomocLost()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli lost KÓD [PRIEČINOK...] [--yes] [--wait S]"),
                  NA_PREKLAD("Označí identifikátor ako stratený v každej databáze (*.qz.xml), ktorá ho obsahuje:"),
                  NA_PREKLAD("priečinky aj podpriečinky, bez priečinkov zoznam adresárov hľadania (searchdirs.txt, inak +.)."),
                  NA_PREKLAD("Každú databázu zamkne, uloží so zálohou a zapíše do jej denníka udalosť straty."),
                  NA_PREKLAD("Bez --yes len vypíše, čo by zmenil, a nezapíše nič."),
                  NA_PREKLAD("Databázu, ktorú má otvorenú iný program, čaká --wait S sekúnd (predvolene 5)."),
                  NA_PREKLAD("Vypíše každú databázu: cesta, tabulátor, vlastník, tabulátor, výsledok."),
                  NA_PREKLAD("Návratový kód: 0 každá databáza s kódom ho má označený ako stratený, 1 niektorú nebolo"),
                  NA_PREKLAD("možné zmeniť (zamknutá, nečitateľná, neuložená), bez --yes niečo treba zmeniť alebo kód"),
                  NA_PREKLAD("nebol nájdený, 2 nesprávny kód, voľba alebo chýbajúci priečinok.")});
}

// Finds every database holding the code, as find does, and with --yes marks the code lost in each.
// The --wait value is not used for a lock here; it is passed to Oznacit in milliseconds.
int lost(const Volby &v)
{
    if (v.pozicne.isEmpty()) {
        hlasenie(pomocLost());
        return ChybaPouzitia;
    }
    const QString kod = v.pozicne.front().trimmed().toLower();
    if (!KontrolaIdentifikatora(kod, true))
        return ChybaPouzitia;
    bool ok = true;
    const double sekundy = v.hodnoty.contains(QStringLiteral("--wait"))
                               ? v.hodnoty.value(QStringLiteral("--wait")).trimmed().toDouble(&ok)
                               : 5.0;
    // Checked as in zamknut: from 0 up to a day, with NaN rejected.
    if (!ok || !(sekundy >= 0) || sekundy > 24 * 3600) {
        hlasenie(LokalizujText(QStringLiteral("Neznáma alebo neúplná voľba:")) + QStringLiteral(" --wait ")
                 + v.hodnoty.value(QStringLiteral("--wait")));
        return ChybaPouzitia;
    }
    claStrataVsade strata(kod);
    // Without folders, the folder list is searched and missing entries are only reported. Given
    // folders must all exist, or the command stops with status 2 before searching.
    if (v.pozicne.size() == 1) {
        QString zoznam = NacitatZoznamAdresarov(SuborZoznamuAdresarov(AdresarAplikacie));
        if (zoznam.trimmed().isEmpty())
            zoznam = PredvolenyZoznamAdresarov();
        const QStringList chybaju = ChybajuceAdresare(zoznam, AdresarAplikacie);
        if (!chybaju.isEmpty())
            hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje adresár"), chybaju.join(kCrLf)));
        strata.HladatVZozname(zoznam, AdresarAplikacie);
    } else {
        QStringList adresare;
        for (const QString &a : v.pozicne.mid(1)) {
            if (!QFileInfo(a).isDir()) {
                hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje adresár"), a));
                return ChybaPouzitia;
            }
            adresare << a;
        }
        strata.HladatVAdresaroch(adresare);
    }
    if (strata.Databazy().isEmpty()) {
        hlasenie(LokalizujText(QStringLiteral("Požadovaný identifikátor nebol nájdený v súboroch")));
        return Problem;
    }
    // Without --yes nothing is marked; the listing below then shows what would change.
    if (v.ano)
        strata.Oznacit(int(sekundy * 1000));
    for (const claStrataVsade::Databaza &d : strata.Databazy()) {
        // One line per database with path, owner and result; the last two are in printable form.
        vypis(d.cesta + QLatin1Char('\t') + TerminalText::printable(d.vlastnik) + QLatin1Char('\t')
              + TerminalText::printable(claStrataVsade::TextVysledku(d)));
    }
    if (!v.ano && strata.NaZmenu() > 0)
        hlasenie(LokalizujText(QStringLiteral("Nič sa nezapísalo; zapíše to --yes.")));
    // Returns 0 only when every database has the code lost and, without --yes, nothing is left to
    // change; anything else is 1.
    if (strata.VsetkyStratene() && (v.ano || strata.NaZmenu() == 0))
        return Hotovo;
    return Problem;
}

// ------------------------------------------------------------------ status

QString pomocStatus()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli status SÚBOR"),
                  NA_PREKLAD("Vypíše stav zariadenia podľa denníka databázy, ten istý riadok ako stavový riadok hlavného okna."),
                  NA_PREKLAD("Návratový kód: 0 zariadenie je aktuálne, 1 nie je (alebo zoznam ešte nebol poslaný),"),
                  NA_PREKLAD("2 chyba použitia alebo súboru.")});
}

int status(const Volby &v)
{
    if (v.pozicne.size() != 1) {
        hlasenie(pomocStatus());
        return ChybaPouzitia;
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    QString chyba;
    // The state comes from the database's journal and its identifiers; a journal error gives
    // status 2.
    const claStavDveri stav = claStavDveri::Zistit(z->FileName(), z->Identifikatory(), &chyba);
    if (!chyba.isEmpty()) {
        hlasenie(chyba);
        return ChybaPouzitia;
    }
    vypis(stav.Text());
    // Returns 0 only when the device is current.
    return stav.JeAktualne() ? Hotovo : Problem;
}

// ------------------------------------------------------------------ frame

QString pomocCelkova()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli [--appdir PRIEČINOK] [--yes] [--overwrite] [--prefer mine|theirs] PRÍKAZ ..."),
                  "",
                  NA_PREKLAD("Príkazy:"),
                  NA_PREKLAD("  check SÚBOR...                         kontrola databáz, nič nezapíše"),
                  NA_PREKLAD("  list SÚBOR [--format table|csv|json]   identifikátory v poradí hlavného okna"),
                  NA_PREKLAD("  import SÚBOR --csv VSTUP.csv           pridanie zo súboru CSV"),
                  NA_PREKLAD("  import SÚBOR --legacy KĽÚČE.zm         pridanie zo starého súboru kľúčov"),
                  NA_PREKLAD("  import SÚBOR --ibtn KĽÚČ.ibtn...       pridanie zo súborov kľúčov iButton"),
                  NA_PREKLAD("  export SÚBOR --csv VÝSTUP.csv          zápis do súboru CSV"),
                  NA_PREKLAD("  export SÚBOR --ibtn PRIEČINOK          súbory kľúčov iButton"),
                  NA_PREKLAD("  merge SÚBOR INÝ [--prefer mine|theirs] zlúčenie inej databázy do databázy"),
                  NA_PREKLAD("  find KÓD [PRIEČINOK...]                hľadanie identifikátora v súboroch"),
                  NA_PREKLAD("  identify [--port PORT] [SÚBOR...]      kód kľúča z čítačky a jeho vlastníci"),
                  NA_PREKLAD("  lost KÓD [PRIEČINOK...] [--yes]        strata identifikátora vo všetkých databázach"),
                  NA_PREKLAD("  send SÚBOR --port PORT                 poslanie zoznamu na zariadenie"),
                  NA_PREKLAD("  read SÚBOR --port PORT [--merge]       načítanie zoznamu zo zariadenia"),
                  NA_PREKLAD("  chip SÚBOR --port PORT --family F      príprava prenosového čipu"),
                  NA_PREKLAD("  compare SÚBOR --port PORT              porovnanie zoznamu zariadenia s databázou"),
                  NA_PREKLAD("  journal SÚBOR [--code KÓD]             denník zmien databázy"),
                  NA_PREKLAD("  status SÚBOR                           stav zariadenia podľa denníka"),
                  "",
                  NA_PREKLAD("Každý príkaz má --help. Hlásenia idú na štandardný chybový výstup; otázky dostanú"),
                  NA_PREKLAD("bezpečnú odpoveď (Nie, Zrušiť), ak nie je zadané --yes."),
                  NA_PREKLAD("Databázu, ktorú medzičasom zmenil iný program, uloženie zlúči s ňou; konflikty rozhodne"),
                  NA_PREKLAD("--prefer mine|theirs, inak sa neuloží, vypíšu sa a návratový kód je 1. Bez zlúčenia"),
                  NA_PREKLAD("ju prepíše len --overwrite (nie --yes). Odkaz, priečinok ani FIFO namiesto"),
                  NA_PREKLAD("načítaného súboru sa neprepíše nikdy. --new nikdy neprepíše existujúci súbor."),
                  NA_PREKLAD("Príkazy, ktoré databázu zapisujú (import, merge --yes, send, read, chip, lost), čakajú --wait S sekúnd"),
                  NA_PREKLAD("(predvolene 5), kým ju iný program zatvorí; potom skončia s kódom 1 a vypíšu, kto ju má otvorenú."),
                  NA_PREKLAD("--appdir: priečinok s tebo.ini a lokalizacia.txt (inak TEBO_APPDIR alebo priečinok programu)."),
                  NA_PREKLAD("Návratový kód: 0 hotovo, 1 nájdený problém, 2 chyba použitia alebo súboru.")});
}

const std::vector<Prikaz> &prikazy()
{
    // The command table main searches by name. --wait is accepted only by the commands that lock.
    // --yes, --overwrite and --prefer are global and are taken out before this table is used.
    static const std::vector<Prikaz> p = {
        {"check", {}, {}, pomocCheck, check},
        {"list", {QStringLiteral("--format")}, {}, pomocList, list},
        {"import", {QStringLiteral("--csv"), QStringLiteral("--legacy"), QStringLiteral("--ibtn"), QStringLiteral("--wait")},
         {QStringLiteral("--new")}, pomocImport, import},
        {"export", {QStringLiteral("--csv"), QStringLiteral("--separator"), QStringLiteral("--ibtn"), QStringLiteral("--code")},
         {}, pomocExport, exportovat},
        {"merge", {QStringLiteral("--wait")}, {}, pomocMerge, merge},
        {"find", {QStringLiteral("--format")}, {}, pomocFind, find},
        {"identify", {QStringLiteral("--port"), QStringLiteral("--timeout")}, {}, pomocIdentify, identify},
        {"lost", {QStringLiteral("--wait")}, {}, pomocLost, lost},
        {"send", {QStringLiteral("--port"), QStringLiteral("--retries"), QStringLiteral("--wait")},
         {QStringLiteral("--only-new"), QStringLiteral("--full")}, [] { return pomocSend() + pomocUloh(); }, send},
        {"read", {QStringLiteral("--port"), QStringLiteral("--retries"), QStringLiteral("--wait")}, {QStringLiteral("--merge"), QStringLiteral("--new")},
         [] { return pomocRead() + pomocUloh(); }, read},
        {"chip",
         {QStringLiteral("--port"), QStringLiteral("--retries"), QStringLiteral("--family"), QStringLiteral("--chip-wait"),
          QStringLiteral("--wait")},
         {},
         [] { return pomocChip() + pomocUloh(); },
         chip},
        {"compare", {QStringLiteral("--port"), QStringLiteral("--retries"), QStringLiteral("--format")}, {},
         [] { return pomocCompare() + pomocPorovnania(); }, compare},
        {"journal",
         {QStringLiteral("--code"), QStringLiteral("--since"), QStringLiteral("--until"), QStringLiteral("--format")},
         {},
         pomocJournal,
         journal},
        {"status", {}, {}, pomocStatus, status},
    };
    return p;
}

void nastavitDialogy(bool ano, bool prepisat)
{
    // Every message box of the program lands here. The overwrite question follows only
    // --overwrite; all other questions get BezpecnaOdpoved under --yes. During check's load the
    // text is captured, but the answer line is printed in any case.
    UiDialogs::setMessageHandler([ano, prepisat](const UiDialogs::MessageRequest &r) {
        // Another program's work is lost only on --overwrite, never on --yes.
        const bool otazkaPrepisania = claUlozenieDatabazy::JeOtazkaPrepisania(r.text);
        const UiDialogs::Answer a = otazkaPrepisania ? (prepisat ? UiDialogs::AnswerYes : UiDialogs::AnswerNo)
                                                     : claKonzolaUlohy::BezpecnaOdpoved(r.buttons, ano);
        if (zachytenie().aktivne)
            zachytenie().texty << r.text;
        else
            hlasenie(r.text);
        const QString odpoved = claKonzolaUlohy::RiadokOdpovede(r.buttons, a, otazkaPrepisania ? prepisat : ano);
        if (!odpoved.isEmpty())
            hlasenie(odpoved);
        return a;
    });
    // No file can be chosen without a window, so an empty result cancels the choice.
    UiDialogs::setFileHandler([](const UiDialogs::FileRequest &) {
        hlasenie(LokalizujText(QStringLiteral("Výber súboru nie je bez okna možný; zrušené.")));
        return UiDialogs::FileResult();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tebo-cli"));
    // A reader that went away (tebo-cli list | head) must not stop a command
    // halfway; the lines it misses are only lost output.
    std::signal(SIGPIPE, SIG_IGN);

    const QStringList argumenty = app.arguments();
    // The application folder is taken from the whole argument list, --appdir included, before
    // settings are read; the loop below then skips --appdir and its value.
    PripravitAplikaciu(UrcitAdresarAplikacie(argumenty));
    // The settings are the program's own, whatever this file is called.
    Ini.setFileName(AdresarAplikacie + QStringLiteral("tebo.ini"));

    Volby volby;
    QStringList zvysok;
    // Global options are taken from anywhere on the line, before or after the command name. For
    // "tebo-cli merge a b --prefer theirs -y" the result is prednost theirs, ano set, and zvysok
    // "merge", "a", "b". --prefer accepts only mine or theirs, given separately or after '='.
    for (int i = 1; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        if (a == QLatin1String("--yes") || a == QLatin1String("-y"))
            volby.ano = true;
        else if (a == QLatin1String("--overwrite"))
            volby.prepisat = true;
        else if (a == QLatin1String("--appdir"))
            ++i;
        else if (a == QLatin1String("--prefer") || a.startsWith(QLatin1String("--prefer="))) {
            volby.prednost = a.contains(QLatin1Char('=')) ? a.section(QLatin1Char('='), 1)
                                                         : (i + 1 < argumenty.size() ? argumenty[++i] : QString());
            if (volby.prednost != QLatin1String("mine") && volby.prednost != QLatin1String("theirs")) {
                hlasenie(LokalizujText(QStringLiteral("Neznáma alebo neúplná voľba:")) + QLatin1Char(' ') + a);
                zapisat(stderr, pomocCelkova());
                return ChybaPouzitia;
            }
        }
        else if (!a.startsWith(QLatin1String("--appdir=")))
            zvysok << a;
    }
    // Installed before any command runs, so messages from the first load already go through the
    // handlers.
    nastavitDialogy(volby.ano, volby.prepisat);
    prednostVolba() = volby.prednost;
    // A save that meets another program's change merges with it, unless --overwrite skips the
    // merge. The resolver prints the conflicts and refuses without --prefer, which makes ulozit
    // return 1; with --prefer, every conflict takes the chosen side.
    claUlozenieDatabazy::Zlucovanie zlucovanie;
    zlucovanie.bezZlucenia = volby.prepisat;
    zlucovanie.riesit = [](claZlucenieDatabaz &zlucenie, QWidget *) {
        if (prednostVolba().isEmpty()) {
            for (const QString &k : zlucenie.PopisKonfliktov())
                hlasenie(LokalizujText(QStringLiteral("Konflikt:")) + QLatin1Char(' ') + k);
            return false;
        }
        zlucenie.ZvolitVsetky(prednostVolba() == QLatin1String("theirs") ? claZlucenieDatabaz::Volba::Ich
                                                                         : claZlucenieDatabaz::Volba::Moje);
        return true;
    };
    claUlozenieDatabazy::setZlucovanie(zlucovanie);

    if (zvysok.isEmpty()) {
        zapisat(stderr, pomocCelkova());
        return ChybaPouzitia;
    }
    // The first remaining argument is the command; the help forms print to standard output with
    // status 0.
    const QString meno = zvysok.takeFirst();
    if (meno == QLatin1String("--help") || meno == QLatin1String("-h") || meno == QLatin1String("help")) {
        zapisat(stdout, pomocCelkova());
        return Hotovo;
    }
    const Prikaz *prikaz = nullptr;
    for (const Prikaz &p : prikazy())
        if (meno == QLatin1String(p.meno))
            prikaz = &p;
    if (!prikaz) {
        hlasenie(LokalizujText(QStringLiteral("Neznámy príkaz:")) + QLatin1Char(' ') + meno);
        zapisat(stderr, pomocCelkova());
        return ChybaPouzitia;
    }

    // After "--" everything is positional, and "-" alone always is. A value comes as
    // "--format=json" or as the next argument. A value option at the end of the line, or one the
    // command does not know, prints the command's help with status 2. A repeated option keeps its
    // last value, since QHash::insert replaces.
    bool lenPozicne = false;
    for (int i = 0; i < zvysok.size(); ++i) {
        const QString &a = zvysok[i];
        if (lenPozicne || !a.startsWith(QLatin1String("-")) || a == QLatin1String("-")) {
            volby.pozicne << a;
        } else if (a == QLatin1String("--")) {
            lenPozicne = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            volby.pomoc = true;
        } else if (prikaz->prepinace.contains(a)) {
            volby.hodnoty.insert(a, QString());
        } else {
            const int rovnasa = a.indexOf(QLatin1Char('='));
            const QString nazov = rovnasa > 0 ? a.left(rovnasa) : a;
            if (!prikaz->volbySHodnotou.contains(nazov) || (rovnasa < 0 && i + 1 >= zvysok.size())) {
                hlasenie(LokalizujText(QStringLiteral("Neznáma alebo neúplná voľba:")) + QLatin1Char(' ') + a);
                zapisat(stderr, prikaz->text());
                return ChybaPouzitia;
            }
            volby.hodnoty.insert(nazov, rovnasa > 0 ? a.mid(rovnasa + 1) : zvysok[++i]);
        }
    }
    // --help is honoured anywhere among the command's arguments once parsing ends; an unknown
    // option before or after it still fails first.
    if (volby.pomoc) {
        zapisat(stdout, prikaz->text());
        return Hotovo;
    }
    const int vysledok = prikaz->spustit(volby);
    // Standard output is flushed here, since zapisat never flushes.
    std::fflush(stdout);
    return vysledok;
}
