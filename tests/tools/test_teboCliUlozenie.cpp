// Saves of tebo-cli next to other programs that save the same database:
// real processes on one folder.
#include "ProcesCli.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A database with an empty identifier list; each round starts from it, so any code found in the
// file afterwards came from a save under test.
const QByteArray kPrazdna = "<Root><Identifikatory></Identifikatory></Root>";
// Two different codes, one per input file, so the result of each import can be told apart in the
// saved database.
const QByteArray kKodA = "013f721fcb1971d2";
const QByteArray kKodB = "021cb801000000a2";

// The save lock of the database db, held as another program's save holds it.
class CudziZamok
{
public:
    // Builds the lock path as a hidden file beside the database, e.g. /tmp/x/db.qz.xml gives
    // /tmp/x/.db.qz.xml.lock, creating it if absent. flock with LOCK_EX blocks until it is
    // granted, and drzany is true only when both open and flock succeed. O_CLOEXEC keeps the
    // descriptor out of tebo-cli processes started later; an inherited descriptor would keep the
    // lock held after uvolnit.
    explicit CudziZamok(const QString &db)
    {
        const QFileInfo f(db);
        const QByteArray p = QFile::encodeName(f.absolutePath() + QStringLiteral("/.") + f.fileName() + QStringLiteral(".lock"));
        m_fd = ::open(p.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        m_drzany = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~CudziZamok() { uvolnit(); }
    bool drzany() const { return m_drzany; }
    // Closing the descriptor drops the flock, which lets a waiting tebo-cli go on to its save.
    // Setting m_fd to -1 makes a second call, such as the one from the destructor, do nothing.
    void uvolnit()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    // Open descriptor of the lock file, or -1 when it failed to open or has been released.
    int m_fd = -1;
    bool m_drzany = false;
};

} // namespace

// All test functions share one temporary folder; initTestCase writes the input files there once,
// and each test writes its own database file.
class TestTeboCliUlozenie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void parallelImportsLoseNothing_data();
    void parallelImportsLoseNothing();
    void fileChangedBeforeTheSave_data();
    void fileChangedBeforeTheSave();
    void newNeverReplacesAFileCreatedMeanwhile();
    void conflictingSaveNeedsPrefer_data();
    void conflictingSaveNeedsPrefer();
    void mergeCommand_data();
    void mergeCommand();

private:
    QString cesta(const QString &meno) const { return m_dir.filePath(meno); }
    // Returns the full path, or an empty string when writing failed, which is why callers check
    // isEmpty().
    QString napisat(const QString &meno, const QByteArray &obsah)
    {
        const QString p = cesta(meno);
        return writeFile(p, obsah) ? p : QString();
    }
    // Starts tebo-cli; when it has asked its questions it waits for the
    // lock that held stands for.
    void spustit(QProcess &p, const QStringList &argumenty)
    {
        PripravitCli(p, m_dir.path(), cesta(QStringLiteral("app")), argumenty);
        // Starts without waiting, so a test can run two processes at once or act on the file while
        // one runs.
        p.start();
    }
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestTeboCliUlozenie::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The app folder must exist before any run, because each run is given its path.
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
    // One header row and one code per CSV file.
    QVERIFY(!napisat(QStringLiteral("a.csv"), "Kód;Meno\r\n" + kKodA + ";A\r\n").isEmpty());
    QVERIFY(!napisat(QStringLiteral("b.csv"), "Kód;Meno\r\n" + kKodB + ";B\r\n").isEmpty());
    // The legacy files carry the codes upper-cased; the checks later look for the lower-case form,
    // so the saved file is expected to hold that form.
    QVERIFY(!napisat(QStringLiteral("a.zm"), "[Inicializacia]\r\nPocetKlucov=1\r\n1=" + kKodA.toUpper() + " A\r\n").isEmpty());
    QVERIFY(!napisat(QStringLiteral("b.zm"), "[Inicializacia]\r\nPocetKlucov=1\r\n1=" + kKodB.toUpper() + " B\r\n").isEmpty());
}

void TestTeboCliUlozenie::parallelImportsLoseNothing_data()
{
    // The argument lists of the two runs that overlap.
    QTest::addColumn<QStringList>("prvy");
    QTest::addColumn<QStringList>("druhy");
    QTest::newRow("csv, --yes") << QStringList{"--yes", "import", "db.qz.xml", "--csv", "a.csv"}
                                << QStringList{"--yes", "import", "db.qz.xml", "--csv", "b.csv"};
    QTest::newRow("legacy") << QStringList{"import", "db.qz.xml", "--legacy", "a.zm"}
                            << QStringList{"import", "db.qz.xml", "--legacy", "b.zm"};
}

// Two imports of different codes at once: the second save merges the
// first's, so both end with 0 and both codes are in the file. Many rounds,
// as the two meet at a different moment each time.
void TestTeboCliUlozenie::parallelImportsLoseNothing()
{
    QFETCH(QStringList, prvy);
    QFETCH(QStringList, druhy);
    const QString db = cesta(QStringLiteral("db.qz.xml"));
    // Each round resets the database to empty, so a code can only be present if its run saved it.
    for (int kolo = 0; kolo < 10; ++kolo) {
        QVERIFY(writeFile(db, kPrazdna));
        QProcess a, b;
        // Both processes are started before either is awaited, so their loads and saves overlap.
        spustit(a, prvy);
        spustit(b, druhy);
        const Beh ba = DokoncitCli(a);
        const Beh bb = DokoncitCli(b);
        const QByteArray obsah = readFile(db);
        // Pairs each run with the code it imported; a failure names the round and that run's
        // stderr.
        for (const auto &[beh, kod] : {std::pair(ba, kKodA), std::pair(bb, kKodB)}) {
            QVERIFY2(beh.kod == 0, qPrintable(QStringLiteral("round %1: %2").arg(kolo).arg(beh.err)));
            QVERIFY2(obsah.contains(kod), qPrintable(QStringLiteral("round %1: %2 lost").arg(kolo).arg(QString::fromLatin1(kod))));
        }
    }
}

void TestTeboCliUlozenie::fileChangedBeforeTheSave_data()
{
    QTest::addColumn<QStringList>("volby");
    // One of file, link, fifo or folder.
    QTest::addColumn<QString>("nahrada");  // what takes the file's place
    QTest::addColumn<int>("kod");
    // Expected stderr text; a %1 in it is filled with the database path.
    QTest::addColumn<QString>("hlasenie");

    // Every non-regular replacement gets this message and exit 2, with or without --overwrite.
    const QString odmietnuty = QStringLiteral("Súbor %1 nahradil iný program odkazom, priečinkom alebo iným "
                                              "neobyčajným súborom. Databáza sa doň neuloží.");
    QTest::newRow("--yes merges") << QStringList{"--yes"} << "file" << 0
                                  << "Zlúčené: 1 pridaný, 0 zmenených a 0 vymazaných iným programom";
    QTest::newRow("--overwrite") << QStringList{"--yes", "--overwrite"} << "file" << 0
                                 << "Súbor %1 medzičasom zmenil iný program. Prepísať ho?\nOdpoveď: Áno";
    QTest::newRow("link") << QStringList{"--yes"} << "link" << 2 << odmietnuty;
    QTest::newRow("fifo") << QStringList{"--yes"} << "fifo" << 2 << odmietnuty;
    QTest::newRow("folder") << QStringList{"--yes"} << "folder" << 2 << odmietnuty;
    QTest::newRow("link, --overwrite") << QStringList{"--yes", "--overwrite"} << "link" << 2 << odmietnuty;
    QTest::newRow("fifo, --overwrite") << QStringList{"--yes", "--overwrite"} << "fifo" << 2 << odmietnuty;
    QTest::newRow("folder, --overwrite") << QStringList{"--yes", "--overwrite"} << "folder" << 2 << odmietnuty;
}

// Another program changes or swaps the file while tebo-cli waits for the
// save's lock, after it loaded the file and took the answers.
void TestTeboCliUlozenie::fileChangedBeforeTheSave()
{
    QFETCH(QStringList, volby);
    QFETCH(QString, nahrada);
    QFETCH(int, kod);
    QFETCH(QString, hlasenie);
    const QString db = cesta(QStringLiteral("zmena.qz.xml"));
    const QString ciel = cesta(QStringLiteral("inde.qz.xml"));
    // A previous row may have left a link, fifo or folder at this path. QFile::remove handles
    // files and links, and removeRecursively handles a folder.
    QFile::remove(db);
    QDir(db).removeRecursively();
    QVERIFY(writeFile(db, kPrazdna));
    // The other program's database, holding only kKodB.
    const QByteArray ich = "<Root><Identifikatory><Id><Kod>" + kKodB + "</Kod></Id></Identifikatory></Root>";
    QVERIFY(writeFile(ciel, ich));

    // The lock is taken before tebo-cli starts, so it stops at its save, after it has loaded the
    // file and asked its questions.
    CudziZamok zamok(db);
    QVERIFY(zamok.drzany());
    QProcess p;
    spustit(p, volby + QStringList{"import", db, "--csv", "a.csv"});
    QByteArray err;
    // Accumulates stderr until the answer line appears, for at most 30 s.
    QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("Odpoveď: Áno"), 30000);
    // The other program's save, or a swap.
    if (nahrada == QLatin1String("file")) {
        // Written beside the database and renamed over it, so the directory entry is replaced in
        // one step, as a save by rename does.
        QVERIFY(writeFile(db + QStringLiteral(".x"), ich));
        QCOMPARE(::rename(QFile::encodeName(db + QStringLiteral(".x")).constData(), QFile::encodeName(db).constData()), 0);
    } else {
        // Removes the database, then puts a link to ciel, a fifo or a folder in its place.
        QVERIFY(QFile::remove(db));
        if (nahrada == QLatin1String("link"))
            QVERIFY(QFile::link(ciel, db));
        else if (nahrada == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0644), 0);
        else
            QVERIFY(QDir().mkdir(db));
    }
    // Releasing the lock lets tebo-cli reach its save, where it meets the change.
    zamok.uvolnit();
    Beh b = DokoncitCli(p);
    // The stderr already read by the wait loop is put in front, so the check covers the whole
    // output.
    b.err.prepend(QString::fromUtf8(err));
    if (hlasenie.contains(QLatin1String("%1")))
        hlasenie = hlasenie.arg(db);
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
    QCOMPARE(b.kod, kod);
    QFileInfo info(db);
    if (nahrada == QLatin1String("file")) {
        // Merged: both; overwritten: only this import's.
        QVERIFY(readFile(db).contains(kKodA));
        // kKodB survives only when the save merged; --overwrite replaces the other program's
        // content.
        QCOMPARE(readFile(db).contains(kKodB), !volby.contains(QStringLiteral("--overwrite")));
    } else {
        // The swapped thing and what a link points to stay as they are.
        QCOMPARE(readFile(ciel), ich);
        // The path must still hold what the swap put there, not a file written by tebo-cli.
        QCOMPARE(info.isSymLink(), nahrada == QLatin1String("link"));
        QCOMPARE(info.isDir(), nahrada == QLatin1String("folder"));
        // Removes the swapped thing so the next row starts clean.
        QFile::remove(db);
        QDir(db).removeRecursively();
    }
}

// A new database is created exclusively: a file another program created
// meanwhile is never replaced.
void TestTeboCliUlozenie::newNeverReplacesAFileCreatedMeanwhile()
{
    // The database does not exist when the run starts; only the lock file does.
    const QString db = cesta(QStringLiteral("nova.qz.xml"));
    const QByteArray cudzi = "<Root><PmHeslo>ich</PmHeslo></Root>";
    CudziZamok zamok(db);
    QVERIFY(zamok.drzany());
    QProcess p;
    // --overwrite is given, yet a file created while tebo-cli waits must not be replaced.
    spustit(p, {"--yes", "--overwrite", "import", db, "--new", "--csv", "a.csv"});
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("Odpoveď: Áno"), 30000);
    QVERIFY(err.contains("Nová databáza:"));
    // The other program creates the database while tebo-cli waits for the lock.
    QVERIFY(writeFile(db, cudzi));
    zamok.uvolnit();
    Beh b = DokoncitCli(p);
    b.err.prepend(QString::fromUtf8(err));
    QCOMPARE(b.kod, 2);
    QVERIFY2(b.err.contains(QStringLiteral("Súbor %1 medzičasom vytvoril iný program. Nová databáza ho neprepíše.").arg(db)),
             qPrintable(b.err));
    QCOMPARE(readFile(db), cudzi);
    // No backup is made either, since nothing was replaced.
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".bak")));
}

void TestTeboCliUlozenie::conflictingSaveNeedsPrefer_data()
{
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QByteArray>("meno"); // the name the file ends with
    QTest::addColumn<QString>("hlasenie");
    // Without --prefer the run exits 1 and the file keeps the other program's name Z for kKodA.
    QTest::newRow("no --prefer") << QStringList{"--yes"} << 1 << QByteArray("<Meno>Z</Meno>")
                                 << "Konflikt: " + QString::fromLatin1(kKodA) + ", Meno: moje A, ich Z";
    QTest::newRow("--prefer mine") << QStringList{"--yes", "--prefer", "mine"} << 0 << QByteArray("<Meno>A</Meno>")
                                   << "Zlúčené: 1 pridaný, 0 zmenených a 0 vymazaných iným programom";
    QTest::newRow("--prefer=theirs") << QStringList{"--yes", "--prefer=theirs"} << 0 << QByteArray("<Meno>Z</Meno>")
                                     << "Zlúčené: 1 pridaný, 1 zmenený a 0 vymazaných iným programom";
}

// Another program saves the same code with another name while tebo-cli
// imports it: the merge has a conflict, which only --prefer decides; without
// it nothing is written and the conflict is listed.
void TestTeboCliUlozenie::conflictingSaveNeedsPrefer()
{
    QFETCH(QStringList, volby);
    QFETCH(int, kod);
    QFETCH(QByteArray, meno);
    QFETCH(QString, hlasenie);
    const QString db = cesta(QStringLiteral("konflikt.qz.xml"));
    QVERIFY(writeFile(db, kPrazdna));
    // The other program's save gives kKodA the name Z, which conflicts with the name A from a.csv,
    // and adds kKodB.
    const QByteArray ich = "<Root><Identifikatory><Id><Kod>" + kKodA + "</Kod><Meno>Z</Meno></Id>"
                           "<Id><Kod>" + kKodB + "</Kod></Id></Identifikatory></Root>";
    CudziZamok zamok(db);
    QVERIFY(zamok.drzany());
    QProcess p;
    spustit(p, volby + QStringList{"import", db, "--csv", "a.csv"});
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("Odpoveď: Áno"), 30000);
    QVERIFY(writeFile(db + QStringLiteral(".x"), ich));
    QCOMPARE(::rename(QFile::encodeName(db + QStringLiteral(".x")).constData(), QFile::encodeName(db).constData()), 0);
    zamok.uvolnit();
    Beh b = DokoncitCli(p);
    b.err.prepend(QString::fromUtf8(err));
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
    QCOMPARE(b.kod, kod);
    const QByteArray obsah = readFile(db);
    // On failure the file is byte for byte what the other program saved.
    if (kod != 0)
        QCOMPARE(obsah, ich);
    QVERIFY2(obsah.contains(meno), obsah.constData());
    QVERIFY(obsah.contains(kKodB));
    // A merge saved is one event of the journal, before the save's.
    const Beh j = SpustitCli(m_dir.path(), cesta(QStringLiteral("app")), {"journal", db, "--format", "json"});
    QCOMPARE(j.out.count(QStringLiteral("\"merged\"")), kod == 0 ? 1 : 0);
    // Removes the journal so the next row counts its events from zero.
    QFile::remove(db + QStringLiteral(".dennik"));
}

void TestTeboCliUlozenie::mergeCommand_data()
{
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<int>("kod");
    QTest::addColumn<bool>("zapisane");
    QTest::addColumn<QByteArray>("meno");
    // Runs without --yes never write, even when --prefer would settle the conflict.
    QTest::newRow("dry run, conflicts") << QStringList{} << 1 << false << QByteArray("<Meno>A</Meno>");
    QTest::newRow("dry run, --prefer theirs") << QStringList{"--prefer", "theirs"} << 0 << false << QByteArray("<Meno>A</Meno>");
    QTest::newRow("--yes, conflicts") << QStringList{"--yes"} << 1 << false << QByteArray("<Meno>A</Meno>");
    QTest::newRow("--yes --prefer mine") << QStringList{"--yes", "--prefer", "mine"} << 0 << true << QByteArray("<Meno>A</Meno>");
    QTest::newRow("--yes --prefer theirs") << QStringList{"--yes", "--prefer", "theirs"} << 0 << true
                                           << QByteArray("<Meno>Z</Meno>");
}

// Another database merged in: what only it holds is added, differences are
// conflicts; without --yes it only prints what it would change.
void TestTeboCliUlozenie::mergeCommand()
{
    QFETCH(QStringList, volby);
    QFETCH(int, kod);
    QFETCH(bool, zapisane);
    QFETCH(QByteArray, meno);
    const QString db = cesta(QStringLiteral("hlavna.qz.xml"));
    const QString iny = cesta(QStringLiteral("iny.qz.xml"));
    // The main database names kKodA A; the other one names it Z and also holds kKodB.
    const QByteArray moje = "<Root><Identifikatory><Id><Kod>" + kKodA + "</Kod><Meno>A</Meno></Id></Identifikatory></Root>";
    QVERIFY(writeFile(db, moje));
    QVERIFY(writeFile(iny, "<Root><Identifikatory><Id><Kod>" + kKodA + "</Kod><Meno>Z</Meno></Id>"
                           "<Id><Kod>" + kKodB + "</Kod></Id></Identifikatory></Root>"));
    // Removes the journal left by earlier rows.
    QFile::remove(db + QStringLiteral(".dennik"));
    const Beh b = SpustitCli(m_dir.path(), cesta(QStringLiteral("app")), volby + QStringList{"merge", db, iny});
    QCOMPARE(b.kod, kod);
    // The conflict is listed in every row, even when --prefer settles it.
    QVERIFY2(b.out.contains("Konflikt: " + QString::fromLatin1(kKodA) + ", Meno: moje A, ich Z"), qPrintable(b.out));
    if (kod == 0)
        QVERIFY2(b.out.contains(QStringLiteral("Zlúčené zo súboru %1: 1 pridaný").arg(iny)), qPrintable(b.out));
    const QByteArray obsah = readFile(db);
    // A dry run or an unsettled conflict leaves the main file unchanged.
    if (!zapisane) {
        QCOMPARE(obsah, moje);
        return;
    }
    QVERIFY(obsah.contains(kKodB));
    QVERIFY2(obsah.contains(meno), obsah.constData());
    const Beh j = SpustitCli(m_dir.path(), cesta(QStringLiteral("app")), {"journal", db, "--format", "json"});
    // The journal records the merge and names the file it came from.
    QVERIFY2(j.out.contains("\"merged\"") && j.out.contains(QFileInfo(iny).fileName()), qPrintable(j.out));
}

QTEST_GUILESS_MAIN(TestTeboCliUlozenie)
#include "test_teboCliUlozenie.moc"
