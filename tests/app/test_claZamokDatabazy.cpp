// The lock "who has the database open", between real processes on one
// folder: this test program runs itself as the other program.
#include "app/claZamokDatabazy.h"
#include "platform/TeboClock.h"

#include "TestFiles.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The environment variable that sends main into the holder role instead of running the tests.
constexpr char kDrzat[] = "TEBO_TEST_DRZAT_ZAMOK";

// The other program: holds the lock of the database named in the
// environment until its standard input ends.
int drzatZamok(const QString &databaza)
{
    claZamokDatabazy zamok(databaza);
    // Exit code 3 means the lock was not obtained; the parent then never sees the ready line and
    // times out.
    if (zamok.Ziskat() != claZamokDatabazy::Stav::Ziskany)
        return 3;
    // This line tells the parent that the lock is held; the flush is needed because standard
    // output to a pipe is buffered.
    std::fputs("drzim\n", stdout);
    std::fflush(stdout);
    char buf[64];
    // Blocks until the parent closes its write channel, which ends input, or until the read fails;
    // anotherProcessHoldsIt expects the lock file to be gone after the return that follows.
    while (::read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    return 0;
}

ino_t inode(const QString &path)
{
    struct stat st{};
    // Returns 0 when stat fails, so callers check for a non-zero inode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray zamokSuboru(const QString &pocitac, const QDateTime &od, qint64 pid = 4242)
{
    // A lock file in the key=value form that the tests read back; the time is written in UTC in
    // ISO format.
    return "TEBO-LOCK\nuser=jan\nhost=" + pocitac.toUtf8() + "\nprogram=tebo\npid=" + QByteArray::number(pid)
           + "\nsince=" + od.toUTC().toString(Qt::ISODate).toUtf8() + "\n";
}

} // namespace

class TestClaZamokDatabazy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void anotherProcessHoldsIt();
    void lockOfAKilledProcessIsTakenOver();
    void lockFileFound_data();
    void lockFileFound();
    void releaseLeavesALockTakenOver();
    void description_data();
    void description();

private:
    // The other program, started and holding the lock of db.
    bool spustitDrzitela(QProcess &p, const QString &db);
    QTemporaryDir m_dir;
};

void TestClaZamokDatabazy::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestClaZamokDatabazy::cleanup()
{
    TeboClock::setSource({});
}

bool TestClaZamokDatabazy::spustitDrzitela(QProcess &p, const QString &db)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kDrzat), db);
    p.setProcessEnvironment(env);
    // Starts this same executable; the variable set above makes its main act as the holder.
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForStarted(30000))
        return false;
    QByteArray vystup;
    // Output can arrive in pieces, so it is gathered until the ready line appears; 30 seconds
    // without new output counts as a failure.
    while (!vystup.contains("drzim\n")) {
        if (!p.waitForReadyRead(30000))
            return false;
        vystup += p.readAllStandardOutput();
    }
    return true;
}

// While another program has the database open, it is refused and the
// holder is named; once that program ends, the lock is there to take.
void TestClaZamokDatabazy::anotherProcessHoldsIt()
{
    const QString db = m_dir.filePath(QStringLiteral("drzany.qz.xml"));
    QVERIFY(writeFile(db, "<Root/>"));
    QProcess drzitel;
    QVERIFY(spustitDrzitela(drzitel, db));

    claZamokDatabazy zamok(db);
    // A live holder gives Obsadeny, with the holder's details read from its lock file.
    QCOMPARE(zamok.Ziskat(), claZamokDatabazy::Stav::Obsadeny);
    QVERIFY(!zamok.Drzi());
    QCOMPARE(zamok.DrzitelZamku().pid, drzitel.processId());
    QCOMPARE(zamok.DrzitelZamku().pocitac, QSysInfo::machineHostName());
    QVERIFY(!zamok.DrzitelZamku().pouzivatel.isEmpty());
    QVERIFY(zamok.DrzitelZamku().od.isValid());
    // A zero wait reports the same refusal while the holder still runs.
    QCOMPARE(zamok.Cakat(0), claZamokDatabazy::Stav::Obsadeny);

    // Closing its input ends the holder's read loop, so it exits.
    drzitel.closeWriteChannel();
    QVERIFY(drzitel.waitForFinished(30000));
    QCOMPARE(drzitel.exitCode(), 0);
    QVERIFY(!QFile::exists(claZamokDatabazy::Cesta(db)));
    QCOMPARE(zamok.Ziskat(), claZamokDatabazy::Stav::Ziskany);
    QCOMPARE(zamok.DrzitelZamku().pid, qint64(::getpid()));
    QVERIFY(readFile(claZamokDatabazy::Cesta(db)).contains("pid=" + QByteArray::number(::getpid())));
}

// A program on this host that was killed left its lock file: the next one
// takes it over without asking.
void TestClaZamokDatabazy::lockOfAKilledProcessIsTakenOver()
{
    const QString db = m_dir.filePath(QStringLiteral("mrtvy.qz.xml"));
    QVERIFY(writeFile(db, "<Root/>"));
    QProcess drzitel;
    QVERIFY(spustitDrzitela(drzitel, db));
    const qint64 pid = drzitel.processId();
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(drzitel.waitForFinished(30000));
    QVERIFY(readFile(claZamokDatabazy::Cesta(db)).contains("pid=" + QByteArray::number(pid)));

    claZamokDatabazy zamok(db);
    // The lock belonged to this host and its process is gone, so it is taken over without asking.
    QCOMPARE(zamok.Ziskat(), claZamokDatabazy::Stav::Ziskany);
    QVERIFY(zamok.Drzi());
    QVERIFY(readFile(claZamokDatabazy::Cesta(db)).contains("pid=" + QByteArray::number(::getpid())));
}

void TestClaZamokDatabazy::lockFileFound_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::addColumn<int>("stav_");
    QTest::addColumn<QString>("pocitac");

    const QDateTime teraz = QDateTime::currentDateTimeUtc();
    const QString tu = QSysInfo::machineHostName();
    // On another host only the age decides: two days counts as stale, and an hour counts as held.
    QTest::newRow("another host, two days old: stale")
        << zamokSuboru(QStringLiteral("pc-inde"), teraz.addDays(-2)) << int(claZamokDatabazy::Stav::Zastaraly) << "pc-inde";
    QTest::newRow("another host, an hour old: held")
        << zamokSuboru(QStringLiteral("pc-inde"), teraz.addSecs(-3600)) << int(claZamokDatabazy::Stav::Obsadeny) << "pc-inde";
    // On this host both rows expect a takeover, whatever the lock's age.
    QTest::newRow("this host, nobody holds it: taken over")
        << zamokSuboru(tu, teraz.addSecs(-60)) << int(claZamokDatabazy::Stav::Ziskany) << tu;
    QTest::newRow("this host, two days old: taken over")
        << zamokSuboru(tu, teraz.addDays(-2)) << int(claZamokDatabazy::Stav::Ziskany) << tu;
    // Content that is not a lock, or an empty file, counts as stale and names no host.
    QTest::newRow("not a lock of ours: stale") << QByteArray("garbage\n") << int(claZamokDatabazy::Stav::Zastaraly) << "";
    QTest::newRow("empty: stale") << QByteArray() << int(claZamokDatabazy::Stav::Zastaraly) << "";
}

// Lock files left by programs that no longer hold them.
void TestClaZamokDatabazy::lockFileFound()
{
    QFETCH(QByteArray, obsah);
    QFETCH(int, stav_);
    const auto stav = claZamokDatabazy::Stav(stav_);
    QFETCH(QString, pocitac);
    const QString db = m_dir.filePath(QStringLiteral("subor.qz.xml"));
    QVERIFY(writeFile(db, "<Root/>"));
    const QString cesta = claZamokDatabazy::Cesta(db);
    QVERIFY(writeFile(cesta, obsah));

    claZamokDatabazy zamok(db);
    QCOMPARE(zamok.Ziskat(), stav);
    QCOMPARE(zamok.Drzi(), stav == claZamokDatabazy::Stav::Ziskany);
    if (stav == claZamokDatabazy::Stav::Ziskany) {
        QVERIFY(readFile(cesta).contains("pid=" + QByteArray::number(::getpid())));
        return;
    }
    QCOMPARE(zamok.DrzitelZamku().pocitac, pocitac);
    // A lock that was refused, or found stale, is left untouched on disk.
    QCOMPARE(readFile(cesta), obsah);
    // "Open anyway" takes it.
    QVERIFY(zamok.Prevziat());
    QVERIFY(readFile(cesta).contains("pid=" + QByteArray::number(::getpid())));
    zamok.Uvolnit();
    QVERIFY(!QFile::exists(cesta));
}

// A holder whose lock another program took over ("open anyway") leaves
// that program's lock in place when it closes the database.
void TestClaZamokDatabazy::releaseLeavesALockTakenOver()
{
    const QString db = m_dir.filePath(QStringLiteral("prevzaty.qz.xml"));
    QVERIFY(writeFile(db, "<Root/>"));
    const QString cesta = claZamokDatabazy::Cesta(db);
    QProcess drzitel;
    QVERIFY(spustitDrzitela(drzitel, db));
    // The inode tells which lock file is present; a takeover creates a new file, so the inode
    // changes.
    const ino_t jeho = inode(cesta);
    QVERIFY(jeho != 0);

    claZamokDatabazy zamok(db);
    QCOMPARE(zamok.Ziskat(), claZamokDatabazy::Stav::Obsadeny);
    QVERIFY(zamok.Prevziat());
    const ino_t moj = inode(cesta);
    QVERIFY(moj != jeho);

    drzitel.closeWriteChannel();
    QVERIFY(drzitel.waitForFinished(30000));
    QCOMPARE(drzitel.exitCode(), 0);
    // The old holder's exit leaves our lock file in place, with the same inode.
    QCOMPARE(inode(cesta), moj);
    zamok.Uvolnit();
    QVERIFY(!QFile::exists(cesta));
}

void TestClaZamokDatabazy::description_data()
{
    QTest::addColumn<QDateTime>("od");
    QTest::addColumn<QString>("text");
    // The clock is fixed at noon of this same day, so the first row falls on today and the second
    // on the day before.
    const QDate dnes(2024, 3, 6);
    QTest::newRow("today: the time") << QDateTime(dnes, QTime(9, 14))
                                     << QStringLiteral("Databázu má otvorenú jan na počítači pc1 od 9:14");
    const QDateTime vcera(dnes.addDays(-1), QTime(17, 5));
    QTest::newRow("another day: date and time")
        << vcera
        << QStringLiteral("Databázu má otvorenú jan na počítači pc1 od 5. 3. 2024 17:05");
}

void TestClaZamokDatabazy::description()
{
    QFETCH(QDateTime, od);
    QFETCH(QString, text);
    // The clock source decides what counts as today in the description; cleanup resets it.
    TeboClock::setSource([] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0)); });
    claZamokDatabazy::Drzitel d;
    d.pouzivatel = QStringLiteral("jan");
    d.pocitac = QStringLiteral("pc1");
    // The holder's time is stored in UTC, and the expected text shows it in local time again, so
    // the first row still reads 9:14.
    d.od = od.toUTC();
    QCOMPARE(claZamokDatabazy::Popis(d), text);
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication is created, so the holder child never starts the test
    // framework.
    const QByteArray drzat = qgetenv(kDrzat);
    if (!drzat.isEmpty())
        return drzatZamok(QString::fromLocal8Bit(drzat));
    QCoreApplication app(argc, argv);
    TestClaZamokDatabazy t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_claZamokDatabazy.moc"
