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
#include "comm/modKomunikacnyPort.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "model/modDowCRC.h"
#include "platform/TerminationSignals.h"
#include "platform/UiDialogs.h"
#include "tools/claKonzolaUlohy.h"
#include "model/claHladanieVSuboroch.h"
#include "model/claZoznamIdentifikatorov.h"
#include "model/modImportKlucov.h"
#include "model/modZoznamAdresarov.h"
#include "app/claUlozenieDatabazy.h"

#include <QCoreApplication>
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
#include <vector>

namespace {

enum Vysledok { Hotovo = 0, Problem = 1, ChybaPouzitia = 2 };


void zapisat(std::FILE *f, const QString &text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    const QByteArray b = t.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
}

void vypis(const QString &riadok) { zapisat(stdout, riadok + QLatin1Char('\n')); }
void hlasenie(const QString &riadok) { claKonzolaUlohy::Hlasenie(riadok); }

// One translated line per help line, so a translation file can carry them.
// The localization drops spaces around a translation: an indented line
// keeps its indentation.
QString pomoc(std::initializer_list<const char *> riadky)
{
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

struct Volby {
    bool ano = false;                 // --yes
    QStringList pozicne;              // arguments that are no option
    QHash<QString, QString> hodnoty;  // --name VALUE
    bool pomoc = false;
};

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
    auto z = std::make_shared<claZariadenie>();
    if (!z->LoadFile(subor))
        return nullptr;
    return z;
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
                  NA_PREKLAD("Návratový kód: 0 bez nálezu, 1 nájdený problém, 2 súbor sa nedá načítať.")});
}

int check(const Volby &v)
{
    if (v.pozicne.isEmpty()) {
        hlasenie(pomocCheck());
        return ChybaPouzitia;
    }
    int vysledok = Hotovo;
    static const QRegularExpression duplikat(QStringLiteral("^(.*)\\((\\d+)\\):(.*)$"));
    for (const QString &subor : v.pozicne) {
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
        for (const IdentifikatorPtr &id : z->Identifikatory())
            stratene += id->FlagStrateny() ? 1 : 0;
        vypis(subor + QStringLiteral(": ")
              + LokalizujText(QStringLiteral("identifikátorov ~!1, stratených ~!2"),
                              {z->Identifikatory().Count(), stratene}));
        int duplicitne = 0;
        for (const QString &t : zachytenie().texty) {
            for (const QString &riadok : t.split(kCrLf)) {
                const QRegularExpressionMatch m = duplikat.match(riadok);
                if (!m.hasMatch())
                    continue;
                ++duplicitne;
                vypis(subor + QStringLiteral(": ")
                      + LokalizujText(QStringLiteral("duplicitný kód ~!1 v prvku ~!2 bol vynechaný"),
                                      {m.captured(1), m.captured(2).toInt()}));
            }
        }
        int chybne = 0;
        for (const IdentifikatorPtr &id : z->Identifikatory()) {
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
    }
    return vysledok;
}

// ------------------------------------------------------------------ list

QString pomocList()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli list SÚBOR [--format table|csv|json]"),
                  NA_PREKLAD("Vypíše identifikátory databázy v poradí, v akom ich ukazuje hlavné okno."),
                  NA_PREKLAD("table: stĺpce zoznamu; csv: rovnaké stĺpce ako export do CSV; json: polia databázy.")});
}

int list(const Volby &v)
{
    const QString format = v.hodnoty.value(QStringLiteral("--format"), QStringLiteral("table"));
    if (v.pozicne.size() != 1
        || !QStringList{QStringLiteral("table"), QStringLiteral("csv"), QStringLiteral("json")}.contains(format)) {
        hlasenie(pomocList());
        return ChybaPouzitia;
    }
    const std::shared_ptr<claZariadenie> z = nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;

    // The main window's default order: the summary column, ascending.
    claZoznamIdentifikatorov model;
    model.Naplnit(z->Identifikatory(), claZoznamIdentifikatorov::StlpecSuhrn, true);
    std::vector<IdentifikatorPtr> poradie;
    for (int r = 0; r < model.Pocet(); ++r)
        poradie.push_back(z->Identifikatory().Item(model.Kod(r)));

    if (format == QLatin1String("csv")) {
        // As the export writes it, CR LF line ends included.
        const QByteArray b = ZostavitCsv(poradie, OddelovacCsv(), false);
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    } else if (format == QLatin1String("json")) {
        QJsonArray pole;
        for (const IdentifikatorPtr &id : poradie) {
            QJsonObject o;
            o.insert(QStringLiteral("Kod"), id->KodIdentifikatoraLCase());
            o.insert(QStringLiteral("Strateny"), id->FlagStrateny());
            o.insert(QStringLiteral("Priezvisko"), id->Priezvisko());
            o.insert(QStringLiteral("Pc"), id->PoradoveCisloPreDanePriezvisko());
            o.insert(QStringLiteral("Meno"), id->Meno());
            o.insert(QStringLiteral("Poschodie"), id->Poschodie());
            o.insert(QStringLiteral("CisloBK"), id->CisloBytuKancelarie());
            o.insert(QStringLiteral("Poznamky"), id->Poznamky());
            pole.append(o);
        }
        zapisat(stdout, QString::fromUtf8(QJsonDocument(pole).toJson(QJsonDocument::Indented)));
    } else {
        const int stlpce = claZoznamIdentifikatorov::StlpecSuhrn; // the visible ones
        std::vector<int> sirky(size_t(stlpce), 0);
        for (int c = 0; c < stlpce; ++c) {
            sirky[size_t(c)] = int(model.Hlavicka(c).size());
            for (int r = 0; r < model.Pocet(); ++r)
                sirky[size_t(c)] = qMax(sirky[size_t(c)], int(model.Text(r, c).size()));
        }
        auto riadok = [&](const std::function<QString(int)> &bunka) {
            QString t;
            for (int c = 0; c < stlpce; ++c)
                t += bunka(c).leftJustified(sirky[size_t(c)] + 2);
            while (t.endsWith(QLatin1Char(' ')))
                t.chop(1);
            vypis(t);
        };
        riadok([&](int c) { return model.Hlavicka(c); });
        for (int r = 0; r < model.Pocet(); ++r)
            riadok([&](int c) { return model.Text(r, c); });
    }
    return Hotovo;
}

// ------------------------------------------------------------------ import

QString pomocImport()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli import SÚBOR --csv VSTUP.csv [--new] [--yes]"),
                  NA_PREKLAD("        tebo-cli import SÚBOR --legacy KĽÚČE.zm [--new]"),
                  NA_PREKLAD("Pridá identifikátory zo súboru CSV (po súhrne, ktorý sa pýta; bez --yes sa nepridá nič)"),
                  NA_PREKLAD("alebo zo starého súboru kľúčov a databázu uloží tak ako program (so zálohou .bak)."),
                  NA_PREKLAD("--new založí databázu SÚBOR, ak ešte neexistuje."),
                  NA_PREKLAD("Návratový kód: 0 všetko pridané, 1 riadky preskočené alebo nič nepridané, 2 chyba súboru.")});
}

std::shared_ptr<claZariadenie> nacitatAleboZalozit(const QString &subor, bool nova)
{
    if (nova && !QFileInfo::exists(subor)) {
        auto z = std::make_shared<claZariadenie>();
        z->setFileName(QFileInfo(subor).absoluteFilePath());
        hlasenie(LokalizujText(QStringLiteral("Nová databáza:")) + QLatin1Char(' ') + z->FileName());
        return z;
    }
    return nacitat(subor);
}

int import(const Volby &v)
{
    const bool csv = v.hodnoty.contains(QStringLiteral("--csv"));
    const bool legacy = v.hodnoty.contains(QStringLiteral("--legacy"));
    if (v.pozicne.size() != 1 || csv == legacy) {
        hlasenie(pomocImport());
        return ChybaPouzitia;
    }
    const QString vstup = v.hodnoty.value(csv ? QStringLiteral("--csv") : QStringLiteral("--legacy"));
    if (!QFileInfo(vstup).isFile()) {
        hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje súbor"), vstup));
        return ChybaPouzitia;
    }
    const std::shared_ptr<claZariadenie> z =
        nacitatAleboZalozit(v.pozicne.front(), v.hodnoty.contains(QStringLiteral("--new")));
    if (!z)
        return ChybaPouzitia;

    int vysledok = Hotovo;
    int pridane = 0;
    if (csv) {
        VysledokCsv precitane;
        pridane = ImportovatCsv(vstup, *z, nullptr, &precitane);
        if (pridane < 0)
            return ChybaPouzitia;
        if (!precitane.preskocene.empty() || pridane < int(precitane.nove.size()))
            vysledok = Problem;
    } else {
        pridane = ImportovatKluceZoSuboru(vstup, *z);
        UiDialogs::message(LokalizujText(QStringLiteral("Počet importovaných identifikátorov:")) + QLatin1Char(' ')
                               + QString::number(pridane),
                           UiDialogs::Ok, UiDialogs::Information);
    }
    if (pridane > 0 && !claUlozenieDatabazy::Ulozit(*z, nullptr))
        return ChybaPouzitia;
    return vysledok;
}

// ------------------------------------------------------------------ export

QString pomocExport()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli export SÚBOR --csv VÝSTUP.csv [--separator ';'|','|tab]"),
                  NA_PREKLAD("Zapíše identifikátory databázy do súboru CSV (UTF-8 so značkou BOM). Oddeľovač je ';',"),
                  NA_PREKLAD("keď desatinná čiarka miestnych nastavení je ',', inak ','; --separator ho určí.")});
}

int exportovat(const Volby &v)
{
    const QString vystup = v.hodnoty.value(QStringLiteral("--csv"));
    QChar oddelovac = OddelovacCsv();
    if (v.hodnoty.contains(QStringLiteral("--separator"))) {
        const QString s = v.hodnoty.value(QStringLiteral("--separator"));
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
    hlasenie(LokalizujText(QStringLiteral("Počet exportovaných identifikátorov:")) + QLatin1Char(' ')
             + QString::number(z->Identifikatory().Count()));
    return Hotovo;
}

// ------------------------------------------------------------------ find

QString pomocFind()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli find KÓD [PRIEČINOK...]"),
                  NA_PREKLAD("Hľadá identifikátor v databázových súboroch (*.qz.xml) priečinkov aj ich podpriečinkov,"),
                  NA_PREKLAD("tak ako hľadanie v súboroch: skryté priečinky vynechá, do slučky symbolických odkazov nevojde."),
                  NA_PREKLAD("Bez priečinkov prehľadá zoznam adresárov hľadania (searchdirs.txt, inak +.)."),
                  NA_PREKLAD("Vypíše každý súbor s identifikátorom: cesta, tabulátor, vlastník."),
                  NA_PREKLAD("Návratový kód: 0 nájdený, 1 nenájdený, 2 nesprávny kód alebo chýbajúci priečinok.")});
}

int find(const Volby &v)
{
    if (v.pozicne.isEmpty()) {
        hlasenie(pomocFind());
        return ChybaPouzitia;
    }
    const QString kod = v.pozicne.front().trimmed().toLower();
    if (!KontrolaIdentifikatora(kod, true))
        return ChybaPouzitia;

    claHladanieVSuboroch hladanie(kod);
    hladanie.Najdene = [](const claHladanieVSuboroch::Nalez &n) {
        vypis(n.cesta + QLatin1Char('\t') + n.popis);
        std::fflush(stdout);
    };
    bool chyba = false;
    const auto chybajuce = [&](const QStringList &zapisy) {
        if (zapisy.isEmpty())
            return;
        hlasenie(SpravaSuboru(NA_PREKLAD("Neexistuje adresár"), zapisy.join(kCrLf)));
        chyba = true;
    };
    if (v.pozicne.size() == 1) {
        // The search dialog's own list of folders.
        QString zoznam = NacitatZoznamAdresarov(SuborZoznamuAdresarov(AdresarAplikacie));
        if (zoznam.trimmed().isEmpty())
            zoznam = PredvolenyZoznamAdresarov();
        chybajuce(ChybajuceAdresare(zoznam, AdresarAplikacie));
        hladanie.PrehladatZoznam(zoznam, AdresarAplikacie);
    } else {
        QStringList chybaju;
        for (const QString &adresar : v.pozicne.mid(1)) {
            if (QFileInfo(adresar).isDir())
                hladanie.PrehladatAdresar(adresar, true);
            else
                chybaju << adresar;
        }
        chybajuce(chybaju);
    }
    if (!hladanie.Nalezy().isEmpty()) {
        hlasenie(LokalizujText(QStringLiteral("Požadovaný identifikátor bol nájdený v uvedených súboroch")));
        return Hotovo;
    }
    hlasenie(LokalizujText(QStringLiteral("Požadovaný identifikátor nebol nájdený v súboroch")));
    return chyba ? ChybaPouzitia : Problem;
}

// ------------------------------------------------------------------ device tasks

QString pomocSend()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli send SÚBOR --port PORT [--yes] [--retries N]"),
                  NA_PREKLAD("Pošle zoznam identifikátorov databázy na zariadenie (heslo, čas otvárania, vymazanie"),
                  NA_PREKLAD("zoznamu zariadenia, identifikátory) tak ako okno komunikácie. Databázu nezmení.")});
}

QString pomocRead()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli read SÚBOR --port PORT [--merge] [--new] [--yes] [--retries N]"),
                  NA_PREKLAD("Načíta zoznam identifikátorov zo zariadenia a doplní do databázy nové kódy; databázu"),
                  NA_PREKLAD("uloží tak ako program (so zálohou .bak), len ak úloha skončila a pribudli identifikátory."),
                  NA_PREKLAD("--merge: doplní aj databázu, ktorá už identifikátory má (inak sa nezmení nič)."),
                  NA_PREKLAD("--new: založí databázu SÚBOR, ak ešte neexistuje.")});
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

// Text after the task commands' help: what they have in common.
QString pomocUloh()
{
    return pomoc({NA_PREKLAD("Priebeh ide na štandardný chybový výstup: jeden riadok na termináli, inak riadky záznamu."),
                  NA_PREKLAD("Otázku 'Neprijatá odpoveď. Skúsiť znova?' s --yes odpovie kladne najviac --retries krát (3)."),
                  NA_PREKLAD("Ctrl+C preruší úlohu: port sa zatvorí a databáza ostane bez zmeny."),
                  NA_PREKLAD("Návratový kód: 0 úloha skončila, 1 úloha zlyhala alebo bola prerušená, 2 chyba použitia,"),
                  NA_PREKLAD("súboru alebo portu.")});
}

// A whole number of at least 0 from an option; false when it is something else.
bool cislo(const Volby &v, const QString &volba, int &hodnota)
{
    if (!v.hodnoty.contains(volba))
        return true;
    bool ok = false;
    const int n = v.hodnoty.value(volba).trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    hodnota = n;
    return true;
}

int ulohaZariadenia(const Volby &v, int uloha, const std::function<QString()> &pomocPrikazu)
{
    const auto pouzitie = [&] {
        hlasenie(pomocPrikazu() + pomocUloh());
        return int(ChybaPouzitia);
    };
    const QString port = v.hodnoty.value(QStringLiteral("--port"));
    if (v.pozicne.size() != 1 || port.trimmed().isEmpty())
        return pouzitie();

    claKonzolaUlohy::Nastavenia nastavenia;
    nastavenia.ano = v.ano;
    if (!cislo(v, QStringLiteral("--retries"), nastavenia.opakovania)
        || !cislo(v, QStringLiteral("--chip-wait"), nastavenia.cakanieNaCipSek))
        return pouzitie();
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
    nastavenia.terminalVystup = ::isatty(STDERR_FILENO) == 1;
    nastavenia.terminalVstup = ::isatty(STDIN_FILENO) == 1;

    const std::shared_ptr<claZariadenie> z =
        uloha == claUlohaKomunikacie::UlohaNacitat
            ? nacitatAleboZalozit(v.pozicne.front(), v.hodnoty.contains(QStringLiteral("--new")))
            : nacitat(v.pozicne.front());
    if (!z)
        return ChybaPouzitia;
    if (uloha == claUlohaKomunikacie::UlohaNacitat && z->Identifikatory().Count() > 0
        && !v.hodnoty.contains(QStringLiteral("--merge"))) {
        hlasenie(LokalizujText(QStringLiteral(
            "Už existujú identifikátory v zozname. Doplniť zoznam s identifikátormi načítanými zo zariadenia?")));
        hlasenie(LokalizujText(QStringLiteral("Odpoveď:")) + QLatin1Char(' ') + LokalizujText(QStringLiteral("Nie"))
                 + QStringLiteral(" (") + LokalizujText(QStringLiteral("--merge doplní zoznam")) + QLatin1Char(')'));
        return Problem;
    }

    QString sprava;
    std::unique_ptr<claComm6_9> spojenyPort =
        OtvoritPortLinky(port, KlucPortu(claUlohaKomunikacie::TypPortu(uloha)), Ini, &sprava);
    if (!spojenyPort) {
        hlasenie(sprava);
        return ChybaPouzitia;
    }
    claKonzolaUlohy konzola(nastavenia);
    bool ok = false;
    QString varovanie = claUlohaKomunikacie::ChybaUlohy(uloha);
    {
        // Ctrl+C and kill end the task through its abort; a second one ends
        // the program at once.
        TerminationSignals::install();
        TerminationSignals signaly;
        QObject::connect(&signaly, &TerminationSignals::requested, &konzola, [&konzola] {
            TerminationSignals::restoreDefaults();
            konzola.PrerusitUlohu();
        });
        claSpojenie spojenie(*spojenyPort, konzola);
        konzola.NastavitSpojenie(&spojenie);
        const std::unique_ptr<claUlohaKomunikacie> u =
            claUlohaKomunikacie::Vytvorit(uloha, spojenie, *z, AdresarAplikacie);
        ok = u && u->Vykonat();
        konzola.NastavitSpojenie(nullptr);
        // The task tells what it left on the device, as in the window.
        if (!ok && u)
            varovanie = u->ChybaPoUlohe();
    }
    spojenyPort->ClosePort();
    spojenyPort.reset();
    konzola.Ukoncit();
    if (!ok) {
        if (konzola.Prerusene())
            hlasenie(LokalizujText(QStringLiteral("Úloha bola prerušená.")));
        hlasenie(varovanie);
        return Problem;
    }
    // Only the read task changes the database, and only once it has ended.
    if (z->ZmenyBoli() && !claUlozenieDatabazy::Ulozit(*z, nullptr))
        return ChybaPouzitia;
    return Hotovo;
}

int send(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaPoslat, pomocSend); }
int read(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaNacitat, pomocRead); }
int chip(const Volby &v) { return ulohaZariadenia(v, claUlohaKomunikacie::UlohaPrenosovyCip, pomocChip); }

// ------------------------------------------------------------------ frame

QString pomocCelkova()
{
    return pomoc({NA_PREKLAD("Použitie: tebo-cli [--appdir PRIEČINOK] [--yes] PRÍKAZ ..."),
                  "",
                  NA_PREKLAD("Príkazy:"),
                  NA_PREKLAD("  check SÚBOR...                         kontrola databáz, nič nezapíše"),
                  NA_PREKLAD("  list SÚBOR [--format table|csv|json]   identifikátory v poradí hlavného okna"),
                  NA_PREKLAD("  import SÚBOR --csv VSTUP.csv           pridanie zo súboru CSV"),
                  NA_PREKLAD("  import SÚBOR --legacy KĽÚČE.zm         pridanie zo starého súboru kľúčov"),
                  NA_PREKLAD("  export SÚBOR --csv VÝSTUP.csv          zápis do súboru CSV"),
                  NA_PREKLAD("  find KÓD [PRIEČINOK...]                hľadanie identifikátora v súboroch"),
                  NA_PREKLAD("  send SÚBOR --port PORT                 poslanie zoznamu na zariadenie"),
                  NA_PREKLAD("  read SÚBOR --port PORT [--merge]       načítanie zoznamu zo zariadenia"),
                  NA_PREKLAD("  chip SÚBOR --port PORT --family F      príprava prenosového čipu"),
                  "",
                  NA_PREKLAD("Každý príkaz má --help. Hlásenia idú na štandardný chybový výstup; otázky dostanú"),
                  NA_PREKLAD("bezpečnú odpoveď (Nie, Zrušiť), ak nie je zadané --yes."),
                  NA_PREKLAD("--appdir: priečinok s tebo.ini a lokalizacia.txt (inak TEBO_APPDIR alebo priečinok programu)."),
                  NA_PREKLAD("Návratový kód: 0 hotovo, 1 nájdený problém, 2 chyba použitia alebo súboru.")});
}

const std::vector<Prikaz> &prikazy()
{
    static const std::vector<Prikaz> p = {
        {"check", {}, {}, pomocCheck, check},
        {"list", {QStringLiteral("--format")}, {}, pomocList, list},
        {"import", {QStringLiteral("--csv"), QStringLiteral("--legacy")}, {QStringLiteral("--new")}, pomocImport,
         import},
        {"export", {QStringLiteral("--csv"), QStringLiteral("--separator")}, {}, pomocExport, exportovat},
        {"find", {}, {}, pomocFind, find},
        {"send", {QStringLiteral("--port"), QStringLiteral("--retries")}, {}, [] { return pomocSend() + pomocUloh(); },
         send},
        {"read", {QStringLiteral("--port"), QStringLiteral("--retries")}, {QStringLiteral("--merge"), QStringLiteral("--new")},
         [] { return pomocRead() + pomocUloh(); }, read},
        {"chip",
         {QStringLiteral("--port"), QStringLiteral("--retries"), QStringLiteral("--family"), QStringLiteral("--chip-wait")},
         {},
         [] { return pomocChip() + pomocUloh(); },
         chip},
    };
    return p;
}

void nastavitDialogy(bool ano)
{
    UiDialogs::setMessageHandler([ano](const UiDialogs::MessageRequest &r) {
        const UiDialogs::Answer a = claKonzolaUlohy::BezpecnaOdpoved(r.buttons, ano);
        if (zachytenie().aktivne)
            zachytenie().texty << r.text;
        else
            hlasenie(r.text);
        const QString odpoved = claKonzolaUlohy::RiadokOdpovede(r.buttons, a, ano);
        if (!odpoved.isEmpty())
            hlasenie(odpoved);
        return a;
    });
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
    PripravitAplikaciu(UrcitAdresarAplikacie(argumenty));
    // The settings are the program's own, whatever this file is called.
    Ini.setFileName(AdresarAplikacie + QStringLiteral("tebo.ini"));

    Volby volby;
    QStringList zvysok;
    for (int i = 1; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        if (a == QLatin1String("--yes") || a == QLatin1String("-y"))
            volby.ano = true;
        else if (a == QLatin1String("--appdir"))
            ++i;
        else if (!a.startsWith(QLatin1String("--appdir=")))
            zvysok << a;
    }
    nastavitDialogy(volby.ano);

    if (zvysok.isEmpty()) {
        zapisat(stderr, pomocCelkova());
        return ChybaPouzitia;
    }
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
    if (volby.pomoc) {
        zapisat(stdout, prikaz->text());
        return Hotovo;
    }
    const int vysledok = prikaz->spustit(volby);
    std::fflush(stdout);
    return vysledok;
}
