// The main window and the lock of the database it has open: the question
// when another program holds it, the read-only state and the lock's life.
#include "app/claZamokDatabazy.h"
#include "app/modMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "model/claZariadenie.h"
#include "ui/frmMain.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A minimal database with one identifier, enough for the window to open it.
const QByteArray kDatabaza = "<Root><Identifikatory><Id><Kod>021cb801000000a2</Kod><Priezvisko>Varga</Priezvisko>"
                             "</Id></Identifikatory></Root>";

// Returns the file's inode number, or 0 if stat fails. Comparing values from before and after
// shows whether the lock file was replaced by a new file rather than left in place.
ino_t inode(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The caption suffix that marks the read-only state.
const QString kLenNaCitanie = QStringLiteral(" (len na čítanie)");

} // namespace

class TestZamokDatabazyVOkne : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openingADatabaseAnotherProgramHolds_data();
    void openingADatabaseAnotherProgramHolds();
    void readOnlyRefusesSaveAndAllowsSaveAs();
    void staleLockIsOfferedAsStale();
    void windowHoldsTheLockWhileTheDatabaseIsOpen_data();
    void windowHoldsTheLockWhileTheDatabaseIsOpen();

private:
    void otvorit();
    void pockat() { QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000); }
    QAction *ulozit() const { return m_w->findChild<QAction *>(QStringLiteral("mnuSave")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    QString m_subor;
};

void TestZamokDatabazyVOkne::initTestCase()
{
    // The expected time text is built with QLocale(), so the default locale is fixed for the whole
    // run to match the window's formatting.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestZamokDatabazyVOkne::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
    m_subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(m_subor, kDatabaza));
    // The window opens m_subor as soon as it is shown.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
}

void TestZamokDatabazyVOkne::cleanup()
{
    if (m_w) {
        // Clears the change flag before the window is destroyed.
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_script.reset();
    Zariadenie = std::make_shared<claZariadenie>();
    // The temporary directory is removed last, after the window and the device are gone.
    m_dir.reset();
}

void TestZamokDatabazyVOkne::otvorit()
{
    // Unlike the other tests, this one waits only for the redraw timer, not for the window to
    // become active.
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    pockat();
}

void TestZamokDatabazyVOkne::openingADatabaseAnotherProgramHolds_data()
{
    // Each row gives the answer to the lock question, whether the database ends up open, and
    // whether it is read-only.
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<bool>("otvorena");
    QTest::addColumn<bool>("lenNaCitanie");
    QTest::newRow("yes: read-only") << int(UiDialogs::AnswerYes) << true << true;
    QTest::newRow("no: open anyway") << int(UiDialogs::AnswerNo) << true << false;
    QTest::newRow("cancel") << int(UiDialogs::AnswerCancel) << false << false;
}

// The user is told who has the database open and since when, and chooses.
void TestZamokDatabazyVOkne::openingADatabaseAnotherProgramHolds()
{
    QFETCH(int, odpoved);
    QFETCH(bool, otvorena);
    QFETCH(bool, lenNaCitanie);
    // A lock held by this process plays the other program; it must be free before the window
    // opens.
    claZamokDatabazy cudzi(m_subor);
    QCOMPARE(cudzi.Ziskat(), claZamokDatabazy::Stav::Ziskany);
    const QString zamok = claZamokDatabazy::Cesta(m_subor);
    // The inode is recorded so the end of the test can tell whether the window replaced this lock
    // file.
    const ino_t jeho = inode(zamok);
    m_script->answers = {UiDialogs::Answer(odpoved)};
    otvorit();

    // Exactly one Yes/No/Cancel question names the holder, this host and the time since, as a
    // short local time. A fresh lock from the same host carries no stale-lock warning.
    QCOMPARE(m_script->messages.size(), 1);
    const UiDialogs::MessageRequest &otazka = m_script->messages.first();
    QCOMPARE(otazka.buttons, UiDialogs::YesNoCancel);
    const QString kto = QStringLiteral("Databázu má otvorenú %1 na počítači %2 od %3.")
                            .arg(cudzi.DrzitelZamku().pouzivatel, QSysInfo::machineHostName(),
                                 QLocale().toString(cudzi.DrzitelZamku().od.toLocalTime().time(), QLocale::ShortFormat));
    QVERIFY2(otazka.text.startsWith(kto), qPrintable(otazka.text));
    QVERIFY(otazka.text.contains(QStringLiteral("Áno: otvoriť len na čítanie")));
    QVERIFY(!otazka.text.contains(QStringLiteral("starší ako deň")));

    // Cancel leaves no database open; Yes and No both open m_subor.
    QCOMPARE(Zariadenie->FileName(), otvorena ? m_subor : QString());
    QCOMPARE(m_w->windowTitle().endsWith(kLenNaCitanie), lenNaCitanie);
    QCOMPARE(ulozit()->isEnabled(), !lenNaCitanie);
    // Opened anyway: the window's lock took the holder's place.
    QCOMPARE(inode(zamok) != jeho, otvorena && !lenNaCitanie);
}

// Read-only: the save is refused and the file stays; save as works, and
// the new file is the window's, locked by it.
void TestZamokDatabazyVOkne::readOnlyRefusesSaveAndAllowsSaveAs()
{
    claZamokDatabazy cudzi(m_subor);
    QCOMPARE(cudzi.Ziskat(), claZamokDatabazy::Stav::Ziskany);
    m_script->answers = {UiDialogs::AnswerYes};
    otvorit();
    QVERIFY(m_w->windowTitle().endsWith(kLenNaCitanie));
    Zariadenie->setPoznamky(QStringLiteral("moja zmena"));
    // A pending change gives the save something to write.
    Zariadenie->setZmenyBoli(true);
    m_script->messages.clear();

    // The save is refused with one message, the file keeps its bytes, and the change stays
    // pending.
    m_w->cmdUlozit_Click();
    QCOMPARE(m_script->messages.size(), 1);
    QVERIFY2(m_script->messages.first().text.startsWith(QStringLiteral("Databáza je otvorená len na čítanie.")),
             qPrintable(m_script->messages.first().text));
    QCOMPARE(readFile(m_subor), kDatabaza);
    QVERIFY(Zariadenie->ZmenyBoli());

    const QString novy = m_dir->filePath(QStringLiteral("kopia.qz.xml"));
    m_script->messages.clear();
    m_script->files = {novy};
    // Save As raises no message and writes the note to the new file only. It also leaves read-only
    // mode and makes the window hold the new file's lock, while the other holder keeps the old
    // one.
    m_w->mnuSaveAs_Click();
    QVERIFY2(m_script->messages.isEmpty(), qPrintable(m_script->texts().join(QLatin1Char('\n'))));
    QVERIFY(readFile(novy).contains("moja zmena"));
    QCOMPARE(readFile(m_subor), kDatabaza);
    QVERIFY(!m_w->windowTitle().endsWith(kLenNaCitanie));
    QVERIFY(ulozit()->isEnabled());
    claZamokDatabazy druhy(novy);
    QCOMPARE(druhy.Ziskat(), claZamokDatabazy::Stav::Obsadeny);
    QVERIFY(cudzi.Drzi());
}

// A lock another host left a day ago is offered as stale; open anyway
// takes it.
void TestZamokDatabazyVOkne::staleLockIsOfferedAsStale()
{
    const QString zamok = claZamokDatabazy::Cesta(m_subor);
    // A hand-written lock naming another user, host and process, dated three days back.
    QVERIFY(writeFile(zamok, "TEBO-LOCK\nuser=jan\nhost=pc-inde\nprogram=tebo\npid=77\nsince="
                                 + QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODate).toUtf8() + "\n"));
    m_script->answers = {UiDialogs::AnswerNo};
    otvorit();
    QCOMPARE(m_script->messages.size(), 1);
    const UiDialogs::MessageRequest &otazka = m_script->messages.first();
    QVERIFY2(otazka.text.startsWith(QStringLiteral("Databázu má otvorenú jan na počítači pc-inde od ")),
             qPrintable(otazka.text));
    QVERIFY(otazka.text.contains(QStringLiteral("Zámok je z iného počítača a starší ako deň")));
    // For a stale lock the question defaults to No, which opens anyway.
    QCOMPARE(otazka.defaultButton, UiDialogs::AnswerNo);
    QCOMPARE(Zariadenie->FileName(), m_subor);
    QVERIFY(!m_w->windowTitle().endsWith(kLenNaCitanie));
    // Opening anyway replaced the lock with one naming this process's pid.
    QVERIFY(readFile(zamok).contains("pid=" + QByteArray::number(::getpid())));
}

void TestZamokDatabazyVOkne::windowHoldsTheLockWhileTheDatabaseIsOpen_data()
{
    // The three ways the database leaves the window: closing it, opening another database, or
    // starting a new installation.
    QTest::addColumn<QString>("koniec");
    QTest::newRow("window closed") << "close";
    QTest::newRow("another database opened") << "open";
    QTest::newRow("new installation") << "new";
}

// While the window has the database open, nobody else takes its lock and
// the window's own saves go on; the lock goes with the database.
void TestZamokDatabazyVOkne::windowHoldsTheLockWhileTheDatabaseIsOpen()
{
    QFETCH(QString, koniec);
    otvorit();
    QVERIFY(m_script->messages.isEmpty());
    claZamokDatabazy iny(m_subor);
    // While the window has the database open, a second lock on the same file is refused.
    QCOMPARE(iny.Ziskat(), claZamokDatabazy::Stav::Obsadeny);

    Zariadenie->setPoznamky(QStringLiteral("ulozene oknom"));
    Zariadenie->setZmenyBoli(true);
    // The window's own save still works while it holds the lock, and the lock stays held
    // afterwards.
    m_w->cmdUlozit_Click();
    QVERIFY2(m_script->messages.isEmpty(), qPrintable(m_script->texts().join(QLatin1Char('\n'))));
    QVERIFY(readFile(m_subor).contains("ulozene oknom"));
    QCOMPARE(iny.Ziskat(), claZamokDatabazy::Stav::Obsadeny);

    if (koniec == QLatin1String("close")) {
        QVERIFY(m_w->close());
    } else if (koniec == QLatin1String("open")) {
        const QString druhy = m_dir->filePath(QStringLiteral("druhy.qz.xml"));
        QVERIFY(writeFile(druhy, kDatabaza));
        m_script->files = {druhy};
        QAction *a = m_w->findChild<QAction *>(QStringLiteral("mnuVolbaDatabazy"));
        QVERIFY(a);
        a->trigger();
        pockat();
        QCOMPARE(Zariadenie->FileName(), druhy);
        claZamokDatabazy druhyZamok(druhy);
        // The newly opened database is now locked by the window.
        QCOMPARE(druhyZamok.Ziskat(), claZamokDatabazy::Stav::Obsadeny);
    } else {
        QAction *a = m_w->findChild<QAction *>(QStringLiteral("mnuNovaInstalacia"));
        QVERIFY(a);
        a->trigger();
        pockat();
        QCOMPARE(Zariadenie->FileName(), QString());
    }
    // In every case the first database's lock is released, so a new holder gets it.
    QCOMPARE(iny.Ziskat(), claZamokDatabazy::Stav::Ziskany);
}

QTEST_MAIN(TestZamokDatabazyVOkne)
#include "test_zamokDatabazyVOkne.moc"
