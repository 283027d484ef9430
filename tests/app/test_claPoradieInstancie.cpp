/*
 * Tests claPoradieInstancie, which gives each instance opened on a folder the first free place
 * (Poradie) and a window offset (Posun) of place times Krok on both axes. Places are checked
 * within one process, across two real processes, and for folders that cannot be written. For the
 * cross-process case the same executable works as a helper: when kDrzat is set, main skips the
 * test runner and holds a place in the named folder, prints it, and keeps it until its input
 * closes. spustit starts that helper and reads back its place, so a test can hold places in a
 * second process.
 */
#include "app/claPoradieInstancie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
// Name of the environment variable that switches main into helper mode; its value is the folder
// whose place the helper holds.
constexpr char kDrzat[] = "TEBO_TEST_PORADIE";

// The other program: takes its place in the folder, says which, and keeps
// it until its input closes.
int drzatPoradie(const QString &adresar)
{
    // The instance lives until the function returns, so the place stays taken for the whole time
    // the loop waits.
    claPoradieInstancie p(adresar);
    std::printf("poradie %d\n", p.Poradie());
    // Output to a pipe is buffered, so without the flush the parent's waitForReadyRead would see
    // nothing and spustit would time out.
    std::fflush(stdout);
    char buf[64];
    // read returns 0 at end of input, after the parent calls closeWriteChannel, or -1 on error;
    // either one ends the loop and releases the place.
    while (::read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    return 0;
}
} // namespace

class TestClaPoradieInstancie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void instancesTakeTheFirstFreePlace();
    void anotherProcessHoldsThePlace();
    void folderThatCannotBeWritten_data();
    void folderThatCannotBeWritten();

private:
    static int spustit(QProcess &p, const QString &adresar);
};

// Starts this executable as a helper on the folder and returns the place it reports, or -1 if it
// fails to start, prints nothing within 30 s, or prints a line without the expected prefix.
int TestClaPoradieInstancie::spustit(QProcess &p, const QString &adresar)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kDrzat), adresar);
    p.setProcessEnvironment(env);
    // No arguments are passed; the helper needs only the environment, and main returns before it
    // reads any test options.
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForStarted(30000))
        return -1;
    QByteArray vystup;
    // Output may arrive in pieces, so reading goes on until a full line is in.
    while (!vystup.contains('\n')) {
        if (!p.waitForReadyRead(30000))
            return -1;
        vystup += p.readAllStandardOutput();
    }
    const QByteArray riadok = vystup.left(vystup.indexOf('\n'));
    if (!riadok.startsWith("poradie "))
        return -1;
    // Skips the 8 characters of "poradie "; for example "poradie 1" gives 1.
    return riadok.mid(8).toInt();
}

void TestClaPoradieInstancie::instancesTakeTheFirstFreePlace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto prva = std::make_unique<claPoradieInstancie>(dir.path());
    auto druha = std::make_unique<claPoradieInstancie>(dir.path());
    auto tretia = std::make_unique<claPoradieInstancie>(dir.path());
    QCOMPARE(prva->Poradie(), 0);
    QCOMPARE(druha->Poradie(), 1);
    QCOMPARE(tretia->Poradie(), 2);
    QCOMPARE(prva->Posun(), QPoint(0, 0));
    QCOMPARE(druha->Posun(), QPoint(claPoradieInstancie::Krok, claPoradieInstancie::Krok));
    QCOMPARE(tretia->Posun(), QPoint(2 * claPoradieInstancie::Krok, 2 * claPoradieInstancie::Krok));
    // The first closes: the next one takes its place, the stored one.
    prva.reset();
    // The temporary is destroyed at the end of the statement, so place 0 is free again for the
    // loop below.
    QCOMPARE(claPoradieInstancie(dir.path()).Poradie(), 0);
    // Beyond the last place they share it.
    std::vector<std::unique_ptr<claPoradieInstancie>> dalsie;
    // Places 1 and 2 are still held, so MaxPoradie + 2 new instances are more than the free
    // places; those past the end all report MaxPoradie.
    for (int i = 0; i < claPoradieInstancie::MaxPoradie + 2; ++i)
        dalsie.push_back(std::make_unique<claPoradieInstancie>(dir.path()));
    QCOMPARE(dalsie.back()->Poradie(), claPoradieInstancie::MaxPoradie);
}

// Two real programs: the second opens beside the first; once the first
// has ended, its place is free again, also when it left its lock behind.
void TestClaPoradieInstancie::anotherProcessHoldsThePlace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess prvy;
    QCOMPARE(spustit(prvy, dir.path()), 0);
    // The in-process instance takes place 1 only for this statement, then frees it, so the second
    // helper gets 1 as well.
    QCOMPARE(claPoradieInstancie(dir.path()).Poradie(), 1);
    QProcess druhy;
    QCOMPARE(spustit(druhy, dir.path()), 1);
    // Closing the helper's input ends its read loop, so it returns normally and releases its
    // place.
    druhy.closeWriteChannel();
    QVERIFY(druhy.waitForFinished(30000));
    // Killed, not ended: the lock file stays with a pid that is gone.
    prvy.kill();
    QVERIFY(prvy.waitForFinished(30000));
    // The stale lock file must still exist; otherwise the next check would pass without proving a
    // dead holder's place is reused.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("tebo-okno-0.lock"))));
    QCOMPARE(claPoradieInstancie(dir.path()).Poradie(), 0);
}

void TestClaPoradieInstancie::folderThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("adresar");
    QTest::newRow("no folder given") << QString();
    QTest::newRow("missing folder") << QStringLiteral("/nonexistent/tebo");
    // "@ro" is a marker that the test body replaces with a temporary folder made read-only.
    QTest::newRow("read-only folder") << QStringLiteral("@ro");
}

void TestClaPoradieInstancie::folderThatCannotBeWritten()
{
    QFETCH(QString, adresar);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (adresar == QLatin1String("@ro")) {
        // Root ignores the permission bits, so the folder would stay writable and the case would
        // prove nothing.
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        adresar = dir.path();
        // Owner may list and enter the folder but not create files in it.
        QVERIFY(QFile::setPermissions(adresar, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    claPoradieInstancie a(adresar);
    claPoradieInstancie b(adresar);
    // No place can be recorded, so both instances fall back to 0 rather than failing or counting
    // up.
    QCOMPARE(a.Poradie(), 0);
    QCOMPARE(b.Poradie(), 0);
    // Gives back write permission so that QTemporaryDir can remove the folder when it is
    // destroyed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication is built, so helper mode never starts the test runner.
    const QByteArray drzat = qgetenv(kDrzat);
    if (!drzat.isEmpty())
        return drzatPoradie(QString::fromLocal8Bit(drzat));
    QCoreApplication app(argc, argv);
    TestClaPoradieInstancie t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_claPoradieInstancie.moc"
