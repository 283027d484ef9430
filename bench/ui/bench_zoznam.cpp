// Rebuild of the main window's identifier list for one redraw request:
// clear, add every identifier, sort by the summary column with the Slovak
// collation, select the requested identifier. Goal: 10,000 within 100 ms.
// Then the door's state of a database of 10,000 identifiers whose journal
// holds 100,000 events: it must not read the whole journal. Last, one edit
// of an identifier with its journal event at 10,000: goal under 5 ms.
#include "app/modMain.h"
#include "app/claUpravyDatabazy.h"
#include "model/claDennik.h"
#include "model/claStavDveri.h"
#include "model/claZoznamDennika.h"
#include "model/claZariadenie.h"
#include "ui/frmMain.h"
#include "app/timPrekresliIdentifikatory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kPriezviska[] = {"Novák", "Kováčová", "Horváth", "Varga", "Tóthová", "Nagy", "Baláž", "Szabóová",
                                   "Molnár", "Čierny", "Cerny", "Dobrý", "Ďurica", "Šimková", "Žitňan", "Ševčík",
                                   "Lukáčová", "Krajčí", "Mikulová", "Oravcová", "Polák", "Urbanová", "Hudák"};
const char *const kMena[] = {"Ján", "Mária", "Peter", "Jozef", "Eva", "Martin", "Michal", "Zuzana", "Tomáš",
                             "Ľubomír", "Štefan", "Katarína", "Anna", "Juraj", "Lucia", "Róbert"};

void naplnit(claZariadenie &z, int pocet)
{
    QRandomGenerator g(12345);
    for (int i = 0; i < pocet; ++i) {
        const QString kod = QStringLiteral("%1").arg(g.generate64(), 16, 16, QLatin1Char('0'));
        z.Identifikatory().Add(kod, g.bounded(20) == 0, qint32(g.bounded(4)), QString::number(g.bounded(200)),
                               QString::number(g.bounded(12)), g.bounded(5) == 0 ? QStringLiteral("Náhradný kľúč\r\nvrátiť") : QString(),
                               QString::fromUtf8(kMena[g.bounded(int(std::size(kMena)))]),
                               QString::fromUtf8(kPriezviska[g.bounded(int(std::size(kPriezviska)))]));
    }
}

template <typename F>
double median5(F f)
{
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[2];
}

// A database of n identifiers saved at db; null (and why) when the save fails.
std::shared_ptr<claZariadenie> ulozenaDatabaza(const QString &db, int n)
{
    auto z = std::make_shared<claZariadenie>();
    naplnit(*z, n);
    QString chyba;
    if (!z->SaveToFile(db, &chyba)) {
        std::printf("save failed: %s\n", qPrintable(chyba));
        return nullptr;
    }
    return z;
}

// A database of 10,000 identifiers and a journal of 100,000 events as a
// door's years give them: edits with their records, a verified send of the
// whole list every 5,000 events, a few changes after the last one.
void stavDveri(const QString &adresar)
{
    constexpr int kIdentifikatorov = 10000;
    constexpr int kUdalosti = 100000;
    const QString db = adresar + QStringLiteral("/dvere.qz.xml");
    const std::shared_ptr<claZariadenie> z = ulozenaDatabaza(db, kIdentifikatorov);
    if (!z)
        return;
    QJsonArray vsetky;
    for (const IdentifikatorPtr &id : z->Identifikatory())
        if (!id->FlagStrateny())
            vsetky.append(id->KodIdentifikatoraLCase());
    {
        // The events wait until the journal has its database, then go out
        // in one append: written by the journal itself, quickly.
        claDennik dennik(claOperatorDennika{QStringLiteral("jan"), QStringLiteral("pc1"), QStringLiteral("Ján")});
        for (int i = 0; i < kUdalosti; ++i) {
            if (i % 5000 == 4000) {
                dennik.Zapisat(claDennik::kOdoslanie, {{"port", "/dev/ttyUSB0"}, {"count", vsetky.size()},
                                                        {"result", "verified"}, {"codes", vsetky}});
                continue;
            }
            const IdentifikatorPtr id = z->Identifikatory().Item(i % kIdentifikatorov + 1);
            const QJsonObject zaznam = claUdalostDennika::ZaznamIdentifikatora(*id);
            dennik.Zapisat(i % 3 ? claDennik::kUpraveny : claDennik::kPridany,
                           {{"codes", QJsonArray{id->KodIdentifikatoraLCase()}}, {"records", QJsonArray{zaznam}}});
        }
        dennik.setDatabaza(db);
    }
    const qint64 velkost = QFile(claDennik::CestaPre(db)).size();
    const QString index = claDennik::CestaPre(db) + QStringLiteral(".idx");

    std::printf("\nDoor state of %d identifiers, journal of %d events (%.1f MB), median of 5\n", kIdentifikatorov,
                kUdalosti, velkost / 1e6);
    std::printf("%-52s %10s\n", "step", "ms");
    std::shared_ptr<claZariadenie> otvorena;
    const double nacitanie = median5([&] {
        otvorena = std::make_shared<claZariadenie>();
        otvorena->LoadFile(db);
    });
    std::printf("%-52s %10.1f\n", "open the database (LoadFile, for comparison)", nacitanie);
    claStavDveri stav;
    const double teply = median5([&] { stav = claStavDveri::Zistit(db, otvorena->Identifikatory()); });
    std::printf("%-52s %10.1f\n", "door state, index as the journal keeps it", teply);
    std::printf("%-52s %10.1f\n", "  of which the last sends", median5([&] { claDennik::PosledneOdoslania(db); }));
    claPamatStavuDveri pamat;
    claStavDveri::Zistit(db, otvorena->Identifikatory(), nullptr, &pamat);
    std::printf("%-52s %10.1f\n", "door state again, the journal as it was (a redraw)",
                median5([&] { stav = claStavDveri::Zistit(db, otvorena->Identifikatory(), nullptr, &pamat); }));
    const double studeny = median5([&] {
        QFile::remove(index);
        stav = claStavDveri::Zistit(db, otvorena->Identifikatory());
    });
    std::printf("%-52s %10.1f\n", "door state, no index (a journal of an older program)", studeny);
    const double cely = median5([&] { claDennik::Nacitat(db); });
    std::printf("%-52s %10.1f\n", "the whole journal read (the journal window)", cely);
    // The journal window over the whole journal: its rows, then a text
    // typed into the filter (every row put into words).
    QList<claUdalostDennika> udalosti = claDennik::Nacitat(db);
    claZoznamDennika zoznam;
    QElapsedTimer t;
    t.start();
    zoznam.Naplnit(std::move(udalosti), &otvorena->Identifikatory());
    std::printf("%-52s %10.1f\n", "journal window rows of the whole journal", t.nsecsElapsed() / 1e6);
    claFilterDennika filter;
    filter.text = QStringLiteral("Novák");
    t.restart();
    zoznam.Filtrovat(filter);
    std::printf("%-52s %10.1f\n", "journal window text filter, first time", t.nsecsElapsed() / 1e6);
    filter.text = QStringLiteral("Nováková");
    t.restart();
    zoznam.Filtrovat(filter);
    std::printf("%-52s %10.1f\n", "journal window text filter, again", t.nsecsElapsed() / 1e6);
    std::printf("state: %s\n", qPrintable(stav.Text()));

    // The redraw request of the main window: the list and the state.
    Zariadenie = otvorena;
    frmMain w;
    w.resize(1000, 660);
    w.show();
    QApplication::processEvents();
    const double prekreslenie = median5(
        [&] { QMetaObject::invokeMethod(&w, "timPrekresliIdentifikatory_Timer", Qt::DirectConnection); });
    std::printf("%-52s %10.1f\n", "list rebuild with the door state (one redraw)", prekreslenie);
    // The same without a journal to look at, for comparison.
    otvorena->setFileName(QString());
    const double bezDennika = median5(
        [&] { QMetaObject::invokeMethod(&w, "timPrekresliIdentifikatory_Timer", Qt::DirectConnection); });
    std::printf("%-52s %10.1f\n", "list rebuild of the same database without a journal", bezDennika);
    Zariadenie = std::make_shared<claZariadenie>();
}

// One edit as the identifier's dialog makes it: the record before, the
// change, the record after, the event appended and synced.
void jednaUprava(const QString &adresar)
{
    constexpr int kIdentifikatorov = 10000;
    const QString db = adresar + QStringLiteral("/uprava.qz.xml");
    const std::shared_ptr<claZariadenie> z = ulozenaDatabaza(db, kIdentifikatorov);
    if (!z)
        return;
    claUpravyDatabazy upravy(z);
    int i = 0;
    std::vector<double> t;
    for (int beh = 0; beh < 51; ++beh) {
        const IdentifikatorPtr id = z->Identifikatory().Item((beh * 197) % kIdentifikatorov + 1);
        const QString kod = id->KodIdentifikatoraLCase();
        QElapsedTimer e;
        e.start();
        claZmenaDatabazy zmena = claZmenaDatabazy::Pred(*z, {kod});
        id->setPoschodie(QString::number(++i));
        zmena.Po(*z, {kod});
        upravy.Zapisat(QLatin1String(claDennik::kUpraveny), std::move(zmena));
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    std::printf("\n%-52s %10.2f\n", "one edit with its journal event, 10,000 ids (median)", t[t.size() / 2]);
    std::printf("%-52s %10.2f\n", "  slowest of 51", t.back());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QTemporaryDir dir;
    PripravitAplikaciu(dir.path());

    std::printf("List rebuild for one redraw request (median of 5 runs, Slovak collation)\n");
    std::printf("%12s %14s %14s\n", "identifiers", "rebuild [ms]", "+ paint [ms]");
    for (const int pocet : {1000, 10000, 100000}) {
        Zariadenie = std::make_shared<claZariadenie>();
        naplnit(*Zariadenie, pocet);
        frmMain w;
        w.resize(1000, 660);
        w.show();
        QApplication::processEvents();
        const QString vybrany = Zariadenie->Identifikatory().Item(pocet / 2)->KodIdentifikatoraLCase();
        std::vector<double> prestavba, sKreslenim;
        for (int beh = 0; beh < 5; ++beh) {
            w.timPrekreslenie()->setTag(vybrany);
            QElapsedTimer t;
            t.start();
            // What the timer's timeout runs, called at once instead of 100 ms later.
            QMetaObject::invokeMethod(&w, "timPrekresliIdentifikatory_Timer", Qt::DirectConnection);
            prestavba.push_back(t.nsecsElapsed() / 1e6);
            w.findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"))->viewport()->repaint();
            sKreslenim.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(prestavba.begin(), prestavba.end());
        std::sort(sKreslenim.begin(), sKreslenim.end());
        std::printf("%12d %14.1f %14.1f\n", pocet, prestavba[2], sKreslenim[2]);
        Zariadenie->setZmenyBoli(false);
    }
    Zariadenie = std::make_shared<claZariadenie>();
    stavDveri(dir.path());
    jednaUprava(dir.path());
    return 0;
}
