// The open database's file watched while tebo-cli, a real second process,
// saves it in the same folder; the copies synchronisation services leave.
#include "app/claSledovanieDatabazy.h"
#include "app/claUlozenieDatabazy.h"
#include "app/modMain.h"
#include "model/claZariadenie.h"

#include "DialogScript.h"
#include "ProcesCli.h"
#include "TestFiles.h"

#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// A minimal database with one identifier, kKodDb; init writes it as the open file, and tests reuse
// it as the content of copies and replacements.
const QByteArray kDatabaza = "<Root><Identifikatory><Id><Kod>021cb801000000a2</Kod><Priezvisko>Varga</Priezvisko>"
                             "</Id></Identifikatory></Root>";
const QString kKodDb = QStringLiteral("021cb801000000a2");
// kKodCli is added on disk only by importCli through a.csv, and kKodMoj only in memory as an
// unsaved change, so finding either one shows which version a record or file holds.
const QString kKodCli = QStringLiteral("013f721fcb1971d2");
const QString kKodMoj = QStringLiteral("0000000000000042");

// One day in milliseconds; used as the check interval it keeps the periodic check from firing
// during a test, so only change notices or explicit checks can find a change.
constexpr int kDen = 24 * 3600 * 1000;

// Expected Oznam texts, compared whole: one for an unsaved database whose file changed, one for a
// database that was reloaded.
const QString kZmeneny = QStringLiteral("Databázu medzičasom zmenil iný program; pri uložení sa zmeny zlúčia.");
const QString kNacitany = QStringLiteral("Databázu medzičasom zmenil iný program; je načítaná znova.");

// Another program's save: the new content replaces the file whole.
bool nahradit(const QString &subor, const QByteArray &obsah)
{
    // Writes beside the target and renames it over the target, so the path gets a new file in one
    // step instead of being rewritten in place.
    const QString docasny = subor + QStringLiteral(".novy");
    // rename returns 0 on success; a failed write or rename makes the helper return false.
    return writeFile(docasny, obsah) && ::rename(QFile::encodeName(docasny).constData(),
                                                 QFile::encodeName(subor).constData()) == 0;
}

} // namespace

class TestClaSledovanieDatabazy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recognisesCopiesOfSyncServices_data();
    void recognisesCopiesOfSyncServices();
    void anotherProgramsSave_data();
    void anotherProgramsSave();
    void ownSaveIsNoChange();
    void fileDeletedOrMovedAway_data();
    void fileDeletedOrMovedAway();
    void unreadableVersionIsTriedOnce();
    void syncCopiesOfferedOncePerSession();

private:
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }
    // tebo-cli adds kKodCli to the database as another operator's program.
    void importCli()
    {
        // tebo-cli runs as a separate process on the app folder prepared in init and imports a.csv
        // into the open database file; on a nonzero exit code both outputs are shown.
        const Beh b = SpustitCli(m_dir->path(), cesta(QStringLiteral("app")),
                                 {QStringLiteral("--yes"), QStringLiteral("import"), m_subor, QStringLiteral("--csv"),
                                  cesta(QStringLiteral("a.csv"))});
        QVERIFY2(b.kod == 0, qPrintable(b.out + b.err));
    }
    // The watcher reloads as the window does: a fresh record in place of
    // the open one.
    void pripojit(claSledovanieDatabazy &s)
    {
        // Counts the call before loading, so a file that fails to load still counts once; on
        // failure the open record is kept, on success the global Zariadenie is replaced by a new
        // object, which tests detect by comparing pointers.
        s.setNacitatZnova([this] {
            ++m_nacitania;
            auto novy = std::make_shared<claZariadenie>();
            if (!novy->LoadFile(m_subor))
                return false;
            Zariadenie = novy;
            return true;
        });
    }

    // Each of these is created fresh in init; cleanup resets m_script before m_dir.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Collects the message boxes requested while it exists; tests check its messages to see
    // whether anything was shown.
    std::unique_ptr<DialogScript> m_script;
    QString m_subor;
    // Number of reload callback calls; reset at the end of init so that init's own direct load is
    // not counted.
    int m_nacitania = 0;
};

void TestClaSledovanieDatabazy::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestClaSledovanieDatabazy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
    PripravitAplikaciu(cesta(QStringLiteral("app")));
    m_script = std::make_unique<DialogScript>();
    m_subor = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(m_subor, kDatabaza));
    // Semicolon-separated CSV with CRLF line ends: a header row, then one row giving kKodCli the
    // name A.
    QVERIFY(writeFile(cesta(QStringLiteral("a.csv")), "Kód;Meno\r\n" + kKodCli.toUtf8() + ";A\r\n"));
    // The watcher and its reload callback both work on this global record, which starts as a fresh
    // load of the file on disk.
    Zariadenie = std::make_shared<claZariadenie>();
    QVERIFY(Zariadenie->LoadFile(m_subor));
    m_nacitania = 0;
}

void TestClaSledovanieDatabazy::cleanup()
{
    // Global state is put back so the next test does not inherit this test's merge setting or
    // loaded database.
    claUlozenieDatabazy::setZlucovanie({});
    Zariadenie = std::make_shared<claZariadenie>();
    m_script.reset();
    m_dir.reset();
}

void TestClaSledovanieDatabazy::recognisesCopiesOfSyncServices_data()
{
    QTest::addColumn<QString>("meno");
    QTest::addColumn<QString>("databaza");
    QTest::addColumn<bool>("kopia");
    const QString db = QStringLiteral("dom.qz.xml");
    // The database name must match literally and with the same case. A sync-conflict marker needs
    // an eight-digit date, a six-digit time and a device id of seven characters in either case,
    // placed before the whole extension or before its last part. A "conflicted copy" parenthesis
    // may also carry an owner and a time. Names that only start alike, temporary files, lock files
    // and backups do not count.
    QTest::newRow("marker before the whole extension") << "dom.sync-conflict-20261213-141500-ABCDEF1.qz.xml" << db
                                                       << true;
    QTest::newRow("marker before the last extension") << "dom.qz.sync-conflict-20261213-141500-7Q2XK4M.xml" << db
                                                      << true;
    QTest::newRow("lower-case device") << "dom.sync-conflict-20261213-141500-abcdef1.qz.xml" << db << true;
    QTest::newRow("conflicted copy") << "dom (conflicted copy 2026-12-13).qz.xml" << db << true;
    QTest::newRow("someone's conflicted copy") << "dom (Ján's conflicted copy 2026-12-13).qz.xml" << db << true;
    QTest::newRow("with the time") << "dom (conflicted copy 2026-12-13 141500).qz.xml" << db << true;
    QTest::newRow("before the last extension") << "dom.qz (conflicted copy 2026-12-13).xml" << db << true;
    QTest::newRow("name with spaces and dots") << "Byt 2.a (conflicted copy 2026-12-13).qz.xml" << "Byt 2.a.qz.xml"
                                               << true;
    QTest::newRow("name with regex characters") << "a+b (conflicted copy 1).qz.xml" << "a+b.qz.xml" << true;
    QTest::newRow("other extension") << "dom.sync-conflict-20261213-141500-ABCDEF1.xml" << "dom.xml" << true;
    QTest::newRow("the database itself") << "dom.qz.xml" << db << false;
    QTest::newRow("another database's copy") << "domy.sync-conflict-20261213-141500-ABCDEF1.qz.xml" << db << false;
    QTest::newRow("another name that starts alike") << "do (conflicted copy 2026-12-13).qz.xml" << db << false;
    QTest::newRow("other case of the name") << "DOM (conflicted copy 2026-12-13).qz.xml" << db << false;
    QTest::newRow("backup") << "dom.qz.xml.bak" << db << false;
    QTest::newRow("short device id") << "dom.sync-conflict-20261213-141500-ABC.qz.xml" << db << false;
    QTest::newRow("date not digits") << "dom.sync-conflict-2026121x-141500-ABCDEF1.qz.xml" << db << false;
    QTest::newRow("marker after the extension") << "dom.qz.xml.sync-conflict-20261213-141500-ABCDEF1" << db << false;
    QTest::newRow("other parenthesis") << "dom (copy 2).qz.xml" << db << false;
    QTest::newRow("the sync service's temporary file") << ".syncthing.dom.qz.xml.tmp" << db << false;
    QTest::newRow("a copy of the copy's lock") << ".~lock.dom (conflicted copy 1).qz.xml#" << db << false;
}

// The names Syncthing and Dropbox-like services give the copy that keeps
// one computer's version beside the other's.
void TestClaSledovanieDatabazy::recognisesCopiesOfSyncServices()
{
    QFETCH(QString, meno);
    QFETCH(QString, databaza);
    QFETCH(bool, kopia);
    // Static call: only the two names are compared, and no file or watcher is needed.
    QCOMPARE(claSledovanieDatabazy::JeKopiaSynchronizacie(meno, databaza), kopia);
}

void TestClaSledovanieDatabazy::anotherProgramsSave_data()
{
    QTest::addColumn<bool>("upozornenia"); // the system's change notices (off: a network folder)
    QTest::addColumn<bool>("neulozene");   // the open database has unsaved changes
    QTest::newRow("notices, nothing unsaved") << true << false;
    QTest::newRow("notices, unsaved changes") << true << true;
    QTest::newRow("periodic check, nothing unsaved") << false << false;
    QTest::newRow("periodic check, unsaved changes") << false << true;
}

// tebo-cli saves the database: a clean one is loaded again at once; one
// with unsaved changes is only noted, and its next save merges both.
void TestClaSledovanieDatabazy::anotherProgramsSave()
{
    QFETCH(bool, upozornenia);
    QFETCH(bool, neulozene);
    // Each row runs on a fresh watcher; with notices off, only the periodic check can find the
    // change.
    claSledovanieDatabazy s;
    pripojit(s);
    s.setSystemoveUpozornenia(upozornenia);
    // With notices, they alone find the change.
    if (upozornenia)
        s.setInterval(kDen);
    // The first check records the file as it is now, so the import below counts as a change made
    // after opening.
    s.Skontrolovat();
    if (neulozene) {
        // Adds kKodMoj in memory only and marks the record as changed, which makes the watcher
        // note the change instead of reloading.
        Zariadenie->Identifikatory().Add(kKodMoj, false, 0, QString(), QString(), QString(), QString(),
                                         QStringLiteral("Moja"));
        Zariadenie->setZmenyBoli(true);
    }
    QCOMPARE(s.Oznam(), QString());
    // Kept to tell whether the watcher replaced the record or left it alone.
    const std::shared_ptr<claZariadenie> povodny = Zariadenie;
    importCli();

    if (!neulozene) {
        // A clean database is reloaded exactly once: a new object that holds kKodCli, has no
        // unsaved changes, shows the reload note and opens no box.
        QTRY_COMPARE_WITH_TIMEOUT(m_nacitania, 1, 30000);
        QVERIFY(Zariadenie != povodny);
        QVERIFY(Zariadenie->Identifikatory().Item(kKodCli));
        QVERIFY(!Zariadenie->ZmenyBoli());
        QCOMPARE(s.Oznam(), kNacitany);
        QVERIFY(m_script->messages.isEmpty());
        return;
    }
    // With unsaved changes, only the note appears; the record is neither reloaded nor replaced,
    // and it still lacks kKodCli.
    QTRY_COMPARE_WITH_TIMEOUT(s.Oznam(), kZmeneny, 30000);
    QCOMPARE(m_nacitania, 0);
    QVERIFY(Zariadenie == povodny);
    QVERIFY(!Zariadenie->Identifikatory().Item(kKodCli));
    QVERIFY(m_script->messages.isEmpty()); // a line to read, no box
    // The save merges the file's new content with the unsaved change, so the file then holds both
    // kKodCli and kKodMoj.
    QVERIFY(claUlozenieDatabazy::Ulozit(*Zariadenie, nullptr));
    const QByteArray obsah = readFile(m_subor);
    QVERIFY(obsah.contains(kKodCli.toUtf8()) && obsah.contains(kKodMoj.toUtf8()));
    // The note clears only once the watcher has seen this save, so the check retries; the save is
    // this program's own, so nothing is reloaded.
    QTRY_COMPARE_WITH_TIMEOUT(s.Oznam(), QString(), 30000);
    QCOMPARE(m_nacitania, 0);
}

// This program's saves are its own: neither a reload nor a note; the next
// save of another program is found as before.
void TestClaSledovanieDatabazy::ownSaveIsNoChange()
{
    claSledovanieDatabazy s;
    pripojit(s);
    // Counts every OznamZmeneny emission; this program's own saves must cause none.
    QSignalSpy oznamy(&s, &claSledovanieDatabazy::OznamZmeneny);
    s.Skontrolovat();
    // Three saves, each followed by a check, show that every own save is recognised, not only the
    // first.
    for (int i = 0; i < 3; ++i) {
        Zariadenie->setPoznamky(QStringLiteral("zmena %1").arg(i));
        Zariadenie->setZmenyBoli(true);
        QVERIFY(claUlozenieDatabazy::Ulozit(*Zariadenie, nullptr));
        s.Skontrolovat();
    }
    QCOMPARE(m_nacitania, 0);
    QCOMPARE(oznamy.count(), 0);
    // After own saves, the record reloaded after the import keeps "zmena 2", which was on disk
    // before tebo-cli saved, and also holds kKodCli.
    importCli();
    QTRY_COMPARE_WITH_TIMEOUT(m_nacitania, 1, 30000);
    QCOMPARE(Zariadenie->Poznamky(), QStringLiteral("zmena 2"));
    QVERIFY(Zariadenie->Identifikatory().Item(kKodCli));
}

void TestClaSledovanieDatabazy::fileDeletedOrMovedAway_data()
{
    QTest::addColumn<bool>("upozornenia");
    QTest::addColumn<bool>("presunuty");
    QTest::newRow("deleted") << true << false;
    QTest::newRow("moved away") << true << true;
    QTest::newRow("deleted, periodic check") << false << false;
}

// A file gone is said once; the data stays; a save puts the file back.
void TestClaSledovanieDatabazy::fileDeletedOrMovedAway()
{
    QFETCH(bool, upozornenia);
    QFETCH(bool, presunuty);
    claSledovanieDatabazy s;
    pripojit(s);
    s.setSystemoveUpozornenia(upozornenia);
    // With notices, they alone find the change.
    if (upozornenia)
        s.setInterval(kDen);
    QSignalSpy zmizol(&s, &claSledovanieDatabazy::SuborZmizol);
    s.Skontrolovat();
    // Both a rename within the folder and a removal leave no file at the watched path.
    QVERIFY(presunuty ? QFile::rename(m_subor, cesta(QStringLiteral("inde.qz.xml"))) : QFile::remove(m_subor));
    // SuborZmizol is emitted once, with the missing path as its first argument.
    QTRY_COMPARE_WITH_TIMEOUT(zmizol.count(), 1, 30000);
    QCOMPARE(zmizol.first().first().toString(), m_subor);
    QVERIFY(s.Oznam().contains(m_subor));
    QVERIFY(s.Oznam().contains(QStringLiteral("vymazal alebo presunul iný program")));
    // Further checks while the file is still missing emit nothing more.
    s.Skontrolovat();
    s.Skontrolovat();
    QCOMPARE(zmizol.count(), 1);
    // Nothing is reloaded and the record in memory keeps its data.
    QCOMPARE(m_nacitania, 0);
    QVERIFY(Zariadenie->Identifikatory().Item(kKodDb));

    // Saving writes the file back at the same path, and the next check clears the note.
    QVERIFY(claUlozenieDatabazy::Ulozit(*Zariadenie, nullptr));
    QVERIFY(readFile(m_subor).contains(kKodDb.toUtf8()));
    s.Skontrolovat();
    QCOMPARE(s.Oznam(), QString());
    // Gone again: said again.
    QVERIFY(QFile::remove(m_subor));
    QTRY_COMPARE_WITH_TIMEOUT(zmizol.count(), 2, 30000);
}

// Another program left a file that cannot be loaded: the loader says so
// once, not at every check; its next save is loaded.
void TestClaSledovanieDatabazy::unreadableVersionIsTriedOnce()
{
    claSledovanieDatabazy s;
    pripojit(s);
    s.Skontrolovat();
    // Truncated XML that cannot be loaded: the reload is tried once and exactly one message
    // appears.
    QVERIFY(nahradit(m_subor, "<Root><Identifikatory><Id><Kod>"));
    QTRY_COMPARE_WITH_TIMEOUT(m_nacitania, 1, 30000);
    QCOMPARE(m_script->messages.size(), 1);
    // More checks of the same unchanged bad file neither retry the load nor show another message.
    s.Skontrolovat();
    s.Skontrolovat();
    QCOMPARE(m_nacitania, 1);
    QCOMPARE(m_script->messages.size(), 1);
    // The failed reload left the previous record in place.
    QVERIFY(Zariadenie->Identifikatory().Item(kKodDb));
    // The added newline makes the content differ from the first version, so the file counts as a
    // new save and is loaded, with the reload note.
    QVERIFY(nahradit(m_subor, kDatabaza + "\n"));
    QTRY_COMPARE_WITH_TIMEOUT(m_nacitania, 2, 30000);
    QCOMPARE(s.Oznam(), kNacitany);
}

// A copy lying beside the database when it is opened, and one that appears
// later, are each offered once in a session; copies of other databases
// never.
void TestClaSledovanieDatabazy::syncCopiesOfferedOncePerSession()
{
    // Both copies are in place before the watcher is created; the one named after iny must never
    // be offered.
    const QString skorsia = cesta(QStringLiteral("dom (conflicted copy 2026-12-13).qz.xml"));
    QVERIFY(writeFile(skorsia, kDatabaza));
    QVERIFY(writeFile(cesta(QStringLiteral("iny.sync-conflict-20261213-141500-ABCDEF1.qz.xml")), kDatabaza));
    claSledovanieDatabazy s;
    pripojit(s);
    // With a one-day interval, the first copy is found by the explicit check below and the later
    // one by a change notice.
    s.setInterval(kDen);
    QSignalSpy kopie(&s, &claSledovanieDatabazy::KopiaNajdena);
    s.Skontrolovat();
    QCOMPARE(kopie.count(), 1);
    QCOMPARE(kopie.at(0).first().toString(), skorsia);

    const QString neskorsia = cesta(QStringLiteral("dom.sync-conflict-20261213-141500-ABCDEF1.qz.xml"));
    // Created by rename, so the copy appears in the folder in one step.
    QVERIFY(nahradit(neskorsia, kDatabaza));
    QTRY_COMPARE_WITH_TIMEOUT(kopie.count(), 2, 30000);
    QCOMPARE(kopie.at(1).first().toString(), neskorsia);
    // The static listing returns both copies of this database, in this order, and leaves out iny's
    // copy.
    QCOMPARE(claSledovanieDatabazy::KopieSynchronizacie(m_subor), (QStringList{skorsia, neskorsia}));

    // The folder changes again; neither copy is offered a second time.
    QVERIFY(writeFile(cesta(QStringLiteral("ine.txt")), "x"));
    // The folder changes twice more and the database is reloaded, yet the count stays at 2 even
    // after an explicit check.
    importCli();
    QTRY_COMPARE_WITH_TIMEOUT(m_nacitania, 1, 30000);
    s.Skontrolovat();
    QCOMPARE(kopie.count(), 2);
}

QTEST_GUILESS_MAIN(TestClaSledovanieDatabazy)
#include "test_claSledovanieDatabazy.moc"
