// tebo-cli next to a program that has the database open: this test holds
// the lock as the window holds it, tebo-cli runs as a real process.
#include "app/claZamokDatabazy.h"

#include "ProcesCli.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One code, different from kKod, so an import would change the file.
const QByteArray kDatabaza = "<Root><Identifikatory><Id><Kod>021cb801000000a2</Kod></Id></Identifikatory></Root>";
const QByteArray kKod = "013f721fcb1971d2";

} // namespace

class TestTeboCliZamok : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void writingCommandNamesTheHolder_data();
    void writingCommandNamesTheHolder();
    void readingCommandDoesNotWait_data();
    void readingCommandDoesNotWait();
    void lockReleasedWhileWaiting();
    void badWait_data();
    void badWait();

private:
    QString cesta(const QString &meno) const { return m_dir.filePath(meno); }
    QTemporaryDir m_dir;
    QString m_db;
};

void TestTeboCliZamok::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
    QVERIFY(writeFile(cesta(QStringLiteral("a.csv")), "Kód;Meno\r\n" + kKod + ";A\r\n"));
    QVERIFY(writeFile(cesta(QStringLiteral("a.zm")), "[Inicializacia]\r\nPocetKlucov=1\r\n1=" + kKod.toUpper() + " A\r\n"));
    QVERIFY(writeFile(cesta(QStringLiteral("a.ibtn")),
                      "Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: 01 A5 4D CA 18 25 00 FC\n"));
    m_db = cesta(QStringLiteral("db.qz.xml"));
}

void TestTeboCliZamok::init()
{
    // Runs before each test function and restores the database, so one test's writes never reach
    // the next.
    QVERIFY(writeFile(m_db, kDatabaza));
}

void TestTeboCliZamok::writingCommandNamesTheHolder_data()
{
    QTest::addColumn<QStringList>("argumenty");
    // Every row passes --wait 0 or 0.2, so the run fails at once instead of waiting; both --wait 0
    // and --wait=0 forms appear.
    QTest::newRow("import csv") << QStringList{"--yes", "import", "db.qz.xml", "--csv", "a.csv", "--wait", "0"};
    QTest::newRow("import legacy") << QStringList{"import", "db.qz.xml", "--legacy", "a.zm", "--wait=0"};
    QTest::newRow("import ibtn") << QStringList{"--yes", "import", "db.qz.xml", "--ibtn", "a.ibtn", "--wait", "0"};
    QTest::newRow("import, short wait") << QStringList{"--yes", "import", "db.qz.xml", "--csv", "a.csv", "--wait", "0.2"};
    // The port path does not exist, yet the expected result is still exit 1 with the holder's
    // name.
    QTest::newRow("read") << QStringList{"read", "db.qz.xml", "--port", "/nonexistent/tty", "--merge", "--wait", "0"};
    QTest::newRow("send") << QStringList{"send", "db.qz.xml", "--port", "/nonexistent/tty", "--wait", "0"};
}

// A command that would write the database fails (1) while another program
// has it open, naming who and leaving the file as it was.
void TestTeboCliZamok::writingCommandNamesTheHolder()
{
    QFETCH(QStringList, argumenty);
    // Held in this process for the whole test and released when it is destroyed.
    claZamokDatabazy zamok(m_db);
    QCOMPARE(zamok.Ziskat(), claZamokDatabazy::Stav::Ziskany);

    const Beh b = SpustitCli(m_dir.path(), cesta(QStringLiteral("app")), argumenty);
    QCOMPARE(b.kod, 1);
    // The message names the user recorded by the lock and this machine's host name.
    QVERIFY2(b.err.contains(QStringLiteral("Databázu má otvorenú %1 na počítači %2 od ")
                                .arg(zamok.DrzitelZamku().pouzivatel, QSysInfo::machineHostName())),
             qPrintable(b.err));
    QVERIFY2(b.err.contains(QStringLiteral("Databáza db.qz.xml sa nezmenila.")), qPrintable(b.err));
    QCOMPARE(readFile(m_db), kDatabaza);
    // The run did not take the lock away from its holder.
    QVERIFY(zamok.Drzi());
}

void TestTeboCliZamok::readingCommandDoesNotWait_data()
{
    QTest::addColumn<QStringList>("argumenty");
    // Reading commands run without --wait and must succeed while the lock is held.
    QTest::newRow("list") << QStringList{"list", "db.qz.xml"};
    QTest::newRow("check") << QStringList{"check", "db.qz.xml"};
    QTest::newRow("export") << QStringList{"export", "db.qz.xml", "--csv", "von.csv"};
    QTest::newRow("journal") << QStringList{"journal", "db.qz.xml"};
}

void TestTeboCliZamok::readingCommandDoesNotWait()
{
    QFETCH(QStringList, argumenty);
    claZamokDatabazy zamok(m_db);
    QCOMPARE(zamok.Ziskat(), claZamokDatabazy::Stav::Ziskany);
    const Beh b = SpustitCli(m_dir.path(), cesta(QStringLiteral("app")), argumenty);
    QVERIFY2(b.kod == 0, qPrintable(b.err));
    QVERIFY2(!b.err.contains(QStringLiteral("otvorenú")), qPrintable(b.err));
}

// The holder closes the database while tebo-cli waits: the import goes on.
void TestTeboCliZamok::lockReleasedWhileWaiting()
{
    // Held through a pointer so the test can release it while tebo-cli waits, by destroying it.
    auto zamok = std::make_unique<claZamokDatabazy>(m_db);
    QCOMPARE(zamok->Ziskat(), claZamokDatabazy::Stav::Ziskany);
    QProcess p;
    PripravitCli(p, m_dir.path(), cesta(QStringLiteral("app")),
                 {"--yes", "import", "db.qz.xml", "--csv", "a.csv", "--wait", "600"});
    // Makes waitForReadyRead report data arriving on stderr.
    p.setReadChannel(QProcess::StandardError);
    p.start();
    QVERIFY(p.waitForStarted(30000));
    QByteArray err;
    // Reads until tebo-cli says it is waiting, with each read bounded by 30 s.
    while (!err.contains("Čaká sa najviac 600 s")) {
        QVERIFY2(p.waitForReadyRead(30000), err.constData());
        err += p.readAllStandardError();
    }
    // Destroying the lock object releases the lock.
    zamok.reset();
    QVERIFY(p.waitForFinished(60000));
    err += p.readAllStandardError();
    QVERIFY2(p.exitCode() == 0, err.constData());
    QVERIFY(readFile(m_db).contains(kKod));
    // After the import the lock file at Cesta(m_db) is gone.
    QVERIFY(!QFile::exists(claZamokDatabazy::Cesta(m_db)));
}

void TestTeboCliZamok::badWait_data()
{
    QTest::addColumn<QString>("cakanie");
    // Each value is rejected with exit 2 and a message naming --wait, and the database is left
    // unchanged.
    QTest::newRow("text") << "x";
    QTest::newRow("negative") << "-1";
    QTest::newRow("empty") << "";
    QTest::newRow("nan") << "nan";
}

void TestTeboCliZamok::badWait()
{
    QFETCH(QString, cakanie);
    const Beh b = SpustitCli(m_dir.path(), cesta(QStringLiteral("app")),
                             {"--yes", "import", "db.qz.xml", "--csv", "a.csv", "--wait", cakanie});
    QCOMPARE(b.kod, 2);
    QVERIFY2(b.err.contains(QStringLiteral("--wait")), qPrintable(b.err));
    QCOMPARE(readFile(m_db), kDatabaza);
}

QTEST_GUILESS_MAIN(TestTeboCliZamok)
#include "test_teboCliZamok.moc"
