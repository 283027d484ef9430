// The Help menu of the main window: the operator's guide in the program's
// language, handed to the desktop, and the program's facts.
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "ui/frmMain.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The source root with a trailing slash, so relative names such as "help/sk/index.html" can be
// appended directly to form the shipped file's path.
const QString kZdroj = QStringLiteral(TEBO_SOURCE_DIR "/");

// Copies the shipped guide into the folder as a portable folder carries it.
bool kopirovatPrirucku(const QString &ciel)
{
    // Walks every file under help, subfolders included. Each path is taken relative to the source
    // root, so it keeps its "help/..." prefix and lands at ciel + "help/sk/index.html", the path
    // the tests expect. ciel must end in '/'.
    QDirIterator it(kZdroj + QStringLiteral("help"), QDir::Files, QDirIterator::Subdirectories);
    // Stays false if the help folder holds no file, so an empty guide fails the test instead of
    // passing with nothing copied.
    bool nieco = false;
    while (it.hasNext()) {
        const QString f = it.next();
        const QString rel = QDir(kZdroj).relativeFilePath(f);
        // Stops at the first folder or file that cannot be made; QFile::copy also fails when the
        // target already exists.
        if (!QDir().mkpath(QFileInfo(ciel + rel).absolutePath()) || !QFile::copy(f, ciel + rel))
            return false;
        nieco = true;
    }
    return nieco;
}

} // namespace

// init gives each test function a fresh folder and DialogScript. The window is made only when a
// test calls otvorit, after writing its files. cleanup undoes this in reverse: window, script,
// device, folder.
class TestPomocnik : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void guideInTheProgramsLanguage_data();
    void guideInTheProgramsLanguage();
    void missingGuideNamesItsPath();
    void guideTheDesktopCannotOpen();
    void aboutNamesVersionComponentsAndPlaces_data();
    void aboutNamesVersionComponentsAndPlaces();
    void demoFolderCarriesBothGuides_data();
    void demoFolderCarriesBothGuides();

private:
    void otvorit();
    // Ends in '/', which kopirovatPrirucku, suborNastaveni and the expected paths all rely on.
    QString adresar() const { return m_dir->path() + QLatin1Char('/'); }
    // The settings file is named after the program.
    QString suborNastaveni() const { return adresar() + NazovProgramu() + QStringLiteral(".ini"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    // Stays null in any test that never calls otvorit; cleanup's reset accepts that.
    std::unique_ptr<frmMain> m_w;
};

void TestPomocnik::init()
{
    // A new folder per row, so a translation, settings file or guide copied for one row never
    // reaches the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_script = std::make_unique<DialogScript>();
}

void TestPomocnik::cleanup()
{
    m_w.reset();
    m_script.reset();
    // Zariadenie is global; a fresh object keeps the next test from inheriting the state the
    // window left in it.
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestPomocnik::otvorit()
{
    // Points the program at the temporary folder before frmMain exists, so the window reads the
    // settings, translation and guide that the test wrote there beforehand.
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_w->activateWindow();
    // The window must be active before any key is sent or any action is triggered; the wait allows
    // up to 30 s.
    QVERIFY(QTest::qWaitForWindowActive(m_w.get(), 30000));
}

void TestPomocnik::guideInTheProgramsLanguage_data()
{
    QTest::addColumn<QString>("jazyk");   // LANGUAGE in the settings, empty: Slovak without a translation
    QTest::addColumn<bool>("klaves");     // F1 rather than the menu item
    QTest::addColumn<QString>("stranka");
    // An empty language writes neither a translation nor a settings file, so the Slovak page is
    // expected.
    QTest::newRow("Slovak, menu") << "" << false << "help/sk/index.html";
    QTest::newRow("Slovak, F1") << "" << true << "help/sk/index.html";
    QTest::newRow("English, menu") << "en" << false << "help/en/index.html";
    QTest::newRow("English, F1") << "en" << true << "help/en/index.html";
}

void TestPomocnik::guideInTheProgramsLanguage()
{
    QFETCH(QString, jazyk);
    QFETCH(bool, klaves);
    QFETCH(QString, stranka);
    QVERIFY(kopirovatPrirucku(adresar()));
    // For "en" this copies translations/en/lokalizacia.txt into the folder and writes
    // "[MAIN]\r\nLANGUAGE=en\r\n", and the row expects help/en/index.html.
    if (!jazyk.isEmpty()) {
        QVERIFY(QFile::copy(kZdroj + QStringLiteral("translations/%1/lokalizacia.txt").arg(jazyk),
                            adresar() + QStringLiteral("lokalizacia.txt")));
        QVERIFY(writeFile(suborNastaveni(), "[MAIN]\r\nLANGUAGE=" + jazyk.toLatin1() + "\r\n"));
    }
    otvorit();
    auto *menu = m_w->findChild<QMenu *>(QStringLiteral("mnuPomocnik"));
    QVERIFY(menu);
    // The menu title shows that the translation really took effect before the guide is opened.
    QCOMPARE(menu->title(), jazyk == QLatin1String("en") ? QStringLiteral("Help") : QStringLiteral("Pomocník"));
    auto *prirucka = m_w->findChild<QAction *>(QStringLiteral("mnuPrirucka"));
    QVERIFY(prirucka);
    QVERIFY(menu->actions().contains(prirucka));
    if (klaves)
        QTest::keyClick(m_w.get(), Qt::Key_F1);
    else
        prirucka->trigger();
    // Exactly one URL, the page as a local-file URL under the folder, and no message box.
    QCOMPARE(m_script->urls, QList<QUrl>{QUrl::fromLocalFile(adresar() + stranka)});
    QVERIFY(m_script->messages.isEmpty());
}

void TestPomocnik::missingGuideNamesItsPath()
{
    // No guide is copied here, so the Slovak page is missing. The test expects no URL and one
    // message naming the page's full path.
    otvorit();
    m_w->findChild<QAction *>(QStringLiteral("mnuPrirucka"))->trigger();
    QVERIFY(m_script->urls.isEmpty());
    QCOMPARE(m_script->messages.size(), 1);
    const QString text = m_script->messages.first().text;
    QVERIFY2(text.contains(adresar() + QStringLiteral("help/sk/index.html")), qPrintable(text));
}

void TestPomocnik::guideTheDesktopCannotOpen()
{
    QVERIFY(kopirovatPrirucku(adresar()));
    // With urlOpens false, DialogScript reports the open as failed. The URL is still recorded
    // once, and a single message names the failure and the path.
    m_script->urlOpens = false;
    otvorit();
    QTest::keyClick(m_w.get(), Qt::Key_F1);
    QCOMPARE(m_script->urls.size(), 1);
    QCOMPARE(m_script->messages.size(), 1);
    const QString text = m_script->messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("nie je možné otvoriť")), qPrintable(text));
    QVERIFY2(text.contains(adresar() + QStringLiteral("help/sk/index.html")), qPrintable(text));
}

void TestPomocnik::aboutNamesVersionComponentsAndPlaces_data()
{
    QTest::addColumn<QByteArray>("nastavenia"); // extra lines of [MAIN]
    QTest::addColumn<QString>("zalohy");        // expected backup line part
    QTest::newRow("no backups") << QByteArray() << "Zálohy: nerobia sa";
    QTest::newRow("relative backup folder")
        << QByteArray("BACKUP_DIR=zalohy\r\nBACKUP_KEEP=4\r\n") << "Zálohy: %1zalohy (ponechá sa 4 najnovších";
    // Without BACKUP_KEEP, the line shows 10 as the number of backups kept.
    QTest::newRow("default count")
        << QByteArray("BACKUP_DIR=zalohy\r\n") << "Zálohy: %1zalohy (ponechá sa 10 najnovších";
}

void TestPomocnik::aboutNamesVersionComponentsAndPlaces()
{
    QFETCH(QByteArray, nastavenia);
    QFETCH(QString, zalohy);
    // LAST_FILE names it relative to the folder; the journal line expects this full path followed
    // by ".dennik".
    const QString databaza = adresar() + QStringLiteral("dom.qz.xml");
    QVERIFY(writeFile(databaza, "<Root><PmHeslo>x</PmHeslo><Identifikatory/></Root>"));
    QVERIFY(writeFile(suborNastaveni(), "[MAIN]\r\nLAST_FILE=dom.qz.xml\r\n" + nastavenia));
    otvorit();
    auto *o = m_w->findChild<QAction *>(QStringLiteral("mnuOPrograme"));
    QVERIFY(o);
    QVERIFY(m_w->findChild<QMenu *>(QStringLiteral("mnuPomocnik"))->actions().contains(o));
    o->trigger();
    QCOMPARE(m_script->messages.size(), 1);
    const QString text = m_script->messages.first().text;
    // Each line is checked as a substring of the message. Only backup rows containing "%1" get the
    // folder, e.g. "Zálohy: <folder>/zalohy (ponechá sa 4 najnovších"; "Zálohy: nerobia sa" is
    // used as it stands.
    const QStringList ocakavane{
        QStringLiteral("TEBO v%1.%2").arg(TEBO_VERSION_MAJOR).arg(TEBO_VERSION_MINOR),
        QStringLiteral("— LGPL 3"),
        QStringLiteral("pugixml — MIT"),
        QStringLiteral("OWFS (libow) — GPL 2"),
        QStringLiteral("Nastavenia: ") + suborNastaveni(),
        QStringLiteral("Denník otvorenej databázy: ") + databaza + QStringLiteral(".dennik"),
        zalohy.contains(QLatin1String("%1")) ? zalohy.arg(adresar()) : zalohy,
        QStringLiteral("Záznam komunikácie sériových liniek: ") + adresar() + QStringLiteral("DEBUG_*/"),
    };
    // On failure, the message prints the missing line followed by the whole text.
    for (const QString &riadok : ocakavane)
        QVERIFY2(text.contains(riadok), qPrintable(riadok + QStringLiteral(" not in:\n") + text));
    // The repository has no licence file of its own, so no line claims one.
    QVERIFY(!text.contains(QLatin1String("LICENSE")));
}

void TestPomocnik::demoFolderCarriesBothGuides_data()
{
    QTest::addColumn<QString>("stranka");
    QTest::newRow("Slovak") << "help/sk/index.html";
    QTest::newRow("English") << "help/en/index.html";
}

// The demo folder and the build's shared data carry the guide as shipped,
// and the guide stands alone: nothing fetched from elsewhere.
void TestPomocnik::demoFolderCarriesBothGuides()
{
    QFETCH(QString, stranka);
    // A non-empty source keeps the two comparisons below from passing with both sides empty.
    const QByteArray zdroj = readFile(kZdroj + stranka);
    QVERIFY(!zdroj.isEmpty());
    // The copies in the demo folder and in the build's share/tebo must match the source byte for
    // byte.
    QCOMPARE(readFile(QStringLiteral(TEBO_DEMO_DIR "/") + stranka), zdroj);
    QCOMPARE(readFile(QStringLiteral(TEBO_BUILD_DIR "/share/tebo/") + stranka), zdroj);
    // A raw substring search: any "src=" at all fails, not only remote ones, and the failure names
    // the marker.
    for (const char *vonku : {"http:", "https:", "src=", "@import"})
        QVERIFY2(!zdroj.contains(vonku), vonku);
}

QTEST_MAIN(TestPomocnik)
#include "test_pomocnik.moc"
