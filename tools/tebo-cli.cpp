// tebo-cli: the program's database work for scripts, without a window.
// Message boxes become lines on standard error; questions take their safe
// answer unless --yes is given. Exit status: 0 done, 1 a problem found,
// 2 a usage or file error.

#include "app/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "model/modDowCRC.h"
#include "platform/UiDialogs.h"
#include "ui/claModelZoznamuIdentifikatorov.h"
#include "ui/modImportKlucov.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

enum Vysledok { Hotovo = 0, Problem = 1, ChybaPouzitia = 2 };

const QString kCrLf = QStringLiteral("\r\n");

void zapisat(std::FILE *f, const QString &text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    const QByteArray b = t.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), f);
}

void vypis(const QString &riadok) { zapisat(stdout, riadok + QLatin1Char('\n')); }
void hlasenie(const QString &riadok) { zapisat(stderr, riadok + QLatin1Char('\n')); }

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
    claModelZoznamuIdentifikatorov model;
    model.Naplnit(z->Identifikatory(), claModelZoznamuIdentifikatorov::StlpecSuhrn, true);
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
        const int stlpce = claModelZoznamuIdentifikatorov::StlpecSuhrn; // the visible ones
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
        hlasenie(LokalizujText(QStringLiteral("Neexistuje súbor")) + kCrLf + vstup);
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
    if (pridane > 0 && !z->SaveFile())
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
                  "",
                  NA_PREKLAD("Každý príkaz má --help. Hlásenia idú na štandardný chybový výstup; otázky dostanú"),
                  NA_PREKLAD("bezpečnú odpoveď (Nie, Zrušiť), ak nie je zadané --yes."),
                  NA_PREKLAD("--appdir: priečinok s tebo.ini a lokalizacia.txt (inak TEBO_APPDIR alebo priečinok programu)."),
                  NA_PREKLAD("Návratový kód: 0 hotovo, 1 nájdený problém, 2 chyba použitia alebo súboru.")});
}

const std::vector<Prikaz> &prikazy()
{
    static const std::vector<Prikaz> p = {
        {"check", {}, pomocCheck, check},
        {"list", {QStringLiteral("--format")}, pomocList, list},
        {"import", {QStringLiteral("--csv"), QStringLiteral("--legacy")}, pomocImport, import},
        {"export", {QStringLiteral("--csv"), QStringLiteral("--separator")}, pomocExport, exportovat},
    };
    return p;
}

QString nazovOdpovede(UiDialogs::Answer a)
{
    switch (a) {
    case UiDialogs::AnswerOk: return QStringLiteral("OK");
    case UiDialogs::AnswerCancel: return LokalizujText(QStringLiteral("Zrušiť"));
    case UiDialogs::AnswerAbort: return LokalizujText(QStringLiteral("Prerušiť"));
    case UiDialogs::AnswerRetry: return LokalizujText(QStringLiteral("Opakovať"));
    case UiDialogs::AnswerIgnore: return LokalizujText(QStringLiteral("Ignorovať"));
    case UiDialogs::AnswerYes: return LokalizujText(QStringLiteral("Áno"));
    case UiDialogs::AnswerNo: return LokalizujText(QStringLiteral("Nie"));
    case UiDialogs::None: break;
    }
    return QString();
}

// A question's safe answer leaves everything as it is; --yes agrees.
UiDialogs::Answer odpoved(UiDialogs::Buttons b, bool ano)
{
    switch (b) {
    case UiDialogs::Ok: return UiDialogs::AnswerOk;
    case UiDialogs::OkCancel: return ano ? UiDialogs::AnswerOk : UiDialogs::AnswerCancel;
    case UiDialogs::YesNo: return ano ? UiDialogs::AnswerYes : UiDialogs::AnswerNo;
    case UiDialogs::YesNoCancel: return ano ? UiDialogs::AnswerYes : UiDialogs::AnswerCancel;
    case UiDialogs::AbortRetryIgnore: return UiDialogs::AnswerAbort;
    case UiDialogs::RetryCancel: return UiDialogs::AnswerCancel;
    }
    return UiDialogs::AnswerCancel;
}

void nastavitDialogy(bool ano)
{
    UiDialogs::setMessageHandler([ano](const UiDialogs::MessageRequest &r) {
        const UiDialogs::Answer a = odpoved(r.buttons, ano);
        if (zachytenie().aktivne)
            zachytenie().texty << r.text;
        else
            hlasenie(r.text);
        if (r.buttons != UiDialogs::Ok) {
            QString t = LokalizujText(QStringLiteral("Odpoveď:")) + QLatin1Char(' ') + nazovOdpovede(a);
            if (!ano && r.buttons != UiDialogs::AbortRetryIgnore && r.buttons != UiDialogs::RetryCancel)
                t += QStringLiteral(" (") + LokalizujText(QStringLiteral("--yes odpovie kladne")) + QLatin1Char(')');
            hlasenie(t);
        }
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
        } else if (a == QLatin1String("--new") && qstrcmp(prikaz->meno, "import") == 0) {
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
