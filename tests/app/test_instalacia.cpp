// Installs the build into a temporary prefix and runs the installed program
// as a user would: first start, its files, its command line.
#include "app/modInstalacia.h"
#include "platform/claLuReport1_4Interface.h"
#include "platform/ComponentFactory.h"
#include "platform/Win1250Codec.h"

#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The source root with a trailing slash, so relative paths can be appended directly.
const QString kSource = QStringLiteral(TEBO_SOURCE_DIR "/");

// kod stays -1 when the tool fails to start, hangs or crashes; the text streams are decoded in the
// local 8-bit encoding.
struct Vysledok {
    int kod = -1;
    QString vystup;
    QString chyby;
};

// Runs a tool to its end; a tool that is missing or hangs fails the test.
Vysledok spustit(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    Vysledok v;
    // Up to 60 s to start and 300 s to finish. On a timeout the error text goes into chyby and the
    // process is killed and reaped.
    if (!p.waitForStarted(60000) || !p.waitForFinished(300000)) {
        v.chyby = program + QStringLiteral(": ") + p.errorString();
        p.kill();
        p.waitForFinished();
        return v;
    }
    // A crash yields -1 even if an exit code is available, so a kod == 0 check only passes after a
    // normal exit with code 0.
    v.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    v.vystup = QString::fromLocal8Bit(p.readAllStandardOutput());
    v.chyby = QString::fromLocal8Bit(p.readAllStandardError());
    return v;
}

// Returns an empty path when the tool isn't on PATH; the callers QVERIFY that the path is
// non-empty.
QString nastroj(const char *meno)
{
    const QString cesta = QStandardPaths::findExecutable(QLatin1String(meno));
    if (cesta.isEmpty())
        qWarning("%s is missing: scripts/install-deps.sh installs it", meno);
    return cesta;
}

} // namespace

// initTestCase installs the build once into m_dir. Every other test reads that installed tree
// through prefix(), and firstStart also writes missing templates and a localization into it.
class TestInstalacia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void icons_data();
    void icons();
    void desktopEntry();
    void mimeType();
    void componentOfTheInstalledProgram();
    void firstStart_data();
    void firstStart();
    void commandLineWithoutDisplay_data();
    void commandLineWithoutDisplay();

private:
    // All paths lie under m_dir/usr, the prefix given to cmake --install.
    QString prefix(const QString &relative) const { return m_dir.filePath(QStringLiteral("usr/") + relative); }
    QString program() const { return prefix(QStringLiteral("bin/tebo")); }
    // The environment of a user session: nothing of the build or the tests.
    QProcessEnvironment pouzivatel(const QString &home) const;

    // Holds the installed tree for the whole run and is removed along with the test object.
    QTemporaryDir m_dir;
};

void TestInstalacia::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Installs the build directory into the temporary prefix; on failure both output streams are
    // shown.
    const Vysledok v = spustit(QStringLiteral(TEBO_CMAKE_COMMAND),
                               {QStringLiteral("--install"), QStringLiteral(TEBO_BUILD_DIR), QStringLiteral("--prefix"),
                                m_dir.filePath(QStringLiteral("usr"))});
    QVERIFY2(v.kod == 0, qPrintable(v.vystup + v.chyby));
    // Registration records of this machine must not help.
    qputenv("TEBO_COMPONENT_REGISTRY", m_dir.filePath(QStringLiteral("registry/none.ini")).toLocal8Bit());
}

// Starts from the system environment and removes the variables that would point the program at the
// build, the tests, the registry, a display or a language. It then sets HOME and the offscreen
// platform; callers add LANG and XDG_CONFIG_HOME themselves.
QProcessEnvironment TestInstalacia::pouzivatel(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *n : {"TEBO_APPDIR", "TEBO_COMPONENT_REGISTRY", "TEBO_TEST_DATA", "XDG_CONFIG_HOME", "LANGUAGE",
                          "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(n));
    env.insert(QStringLiteral("HOME"), home);
    // Offscreen lets the window start without a display; commandLineWithoutDisplay removes this
    // setting again.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Each row gives a path under the prefix and a path in the source tree; an empty source path
// checks only that the file is present and can run.
void TestInstalacia::installedFiles_data()
{
    QTest::addColumn<QString>("nainstalovany");
    QTest::addColumn<QString>("zdroj"); // empty: only its presence counts
    QTest::newRow("program") << "bin/tebo" << "";
    QTest::newRow("component") << TEBO_INSTALL_COMPONENTDIR "/liblureport1_4.so" << "";
    QTest::newRow("demo database") << "share/tebo/demo.qz.xml" << "scripts/demo/demo.qz.xml";
    QTest::newRow("desktop entry") << "share/applications/tebo.desktop" << "app/desktop/tebo.desktop";
    QTest::newRow("file type") << "share/mime/packages/tebo.xml" << "app/desktop/tebo-mime.xml";
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/tebo.svg" << "app/icons/tebo.svg";
    QTest::newRow("48 icon") << "share/icons/hicolor/48x48/apps/tebo.png" << "app/icons/tebo-48.png";
    QTest::newRow("128 icon") << "share/icons/hicolor/128x128/apps/tebo.png" << "app/icons/tebo-128.png";
    // Templates and translations as far as this checkout has them.
    for (const QString &s : SablonyProtokolu())
        if (QFileInfo::exists(kSource + QStringLiteral("scripts/demo/") + s))
            QTest::newRow(qPrintable(s)) << QStringLiteral("share/tebo/") + s << QStringLiteral("scripts/demo/") + s;
    // Every file under translations and help becomes a row at the same relative path under
    // share/tebo; for example help/sk/index.html maps to share/tebo/help/sk/index.html.
    for (const char *data : {"translations", "help"}) {
        QDirIterator it(kSource + QLatin1String(data), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = QDir(kSource).relativeFilePath(it.next());
            QTest::newRow(qPrintable(rel)) << QStringLiteral("share/tebo/") + rel << rel;
        }
    }
    // Named again explicitly, so the two guides are required even if the source tree lacks them.
    QTest::newRow("Slovak guide") << "share/tebo/help/sk/index.html" << "help/sk/index.html";
    QTest::newRow("English guide") << "share/tebo/help/en/index.html" << "help/en/index.html";
}

void TestInstalacia::installedFiles()
{
    QFETCH(QString, nainstalovany);
    QFETCH(QString, zdroj);
    const QFileInfo fi(prefix(nainstalovany));
    QVERIFY2(fi.isFile(), qPrintable(fi.filePath()));
    // A program must be executable; a shared library is accepted by its ".so" ending alone.
    if (zdroj.isEmpty())
        QVERIFY(fi.isExecutable() || nainstalovany.endsWith(QLatin1String(".so")));
    else
        QCOMPARE(readFile(fi.filePath()), readFile(kSource + zdroj));
}

void TestInstalacia::icons_data()
{
    QTest::addColumn<int>("velkost");
    QTest::newRow("48") << 48;
    QTest::newRow("128") << 128;
}

void TestInstalacia::icons()
{
    QFETCH(int, velkost);
    // Both %1 take the same value, so 48 gives "48x48".
    const QImage ikona(prefix(QStringLiteral("share/icons/hicolor/%1x%1/apps/tebo.png").arg(velkost)));
    QCOMPARE(ikona.size(), QSize(velkost, velkost));
    QVERIFY(ikona.hasAlphaChannel());
    // Drawn, not blank: the corners are clear and the middle is not.
    QCOMPARE(qAlpha(ikona.pixel(0, 0)), 0);
    QVERIFY(qAlpha(ikona.pixel(velkost / 2, velkost / 2)) > 200);
    const QString xmllint = nastroj("xmllint");
    QVERIFY(!xmllint.isEmpty());
    // With --noout, xmllint only checks that the SVG is well-formed XML.
    const Vysledok v = spustit(xmllint, {QStringLiteral("--noout"), prefix(QStringLiteral("share/icons/hicolor/scalable/apps/tebo.svg"))});
    QVERIFY2(v.kod == 0, qPrintable(v.chyby));
}

void TestInstalacia::desktopEntry()
{
    const QString validate = nastroj("desktop-file-validate");
    QVERIFY(!validate.isEmpty());
    const QString subor = prefix(QStringLiteral("share/applications/tebo.desktop"));
    const Vysledok v = spustit(validate, {subor});
    // Validation must exit with 0 and print nothing, so warnings on standard output also fail.
    QVERIFY2(v.kod == 0 && v.vystup.trimmed().isEmpty(), qPrintable(v.vystup + v.chyby));
    const QString text = QString::fromUtf8(readFile(subor));
    // Each key is matched after a newline, so it must begin a line; "GenericName=" only needs the
    // key to be present.
    for (const char *riadok : {"Exec=tebo %f", "Icon=tebo", "Categories=Office;", "MimeType=application/x-tebo-database;",
                               "GenericName=", "GenericName[sk]=", "Comment=", "Comment[sk]=", "Name=TEBO"})
        QVERIFY2(text.contains(QLatin1Char('\n') + QLatin1String(riadok)), riadok);
}

void TestInstalacia::mimeType()
{
    const QString xmllint = nastroj("xmllint");
    const QString update = nastroj("update-mime-database");
    QVERIFY(!xmllint.isEmpty() && !update.isEmpty());
    const Vysledok v = spustit(xmllint, {QStringLiteral("--noout"), prefix(QStringLiteral("share/mime/packages/tebo.xml"))});
    QVERIFY2(v.kod == 0, qPrintable(v.chyby));
    // The database the desktop builds from it maps *.qz.xml to the type.
    const Vysledok u = spustit(update, {QStringLiteral("-V"), prefix(QStringLiteral("share/mime"))});
    // "rror" and "arning" match both the capitalised and lowercase forms of error and warning.
    QVERIFY2(u.kod == 0 && !u.chyby.contains(QLatin1String("rror")) && !u.chyby.contains(QLatin1String("arning")),
             qPrintable(u.vystup + u.chyby));
    const QString globs = QString::fromUtf8(readFile(prefix(QStringLiteral("share/mime/globs2"))));
    // globs2 lines read weight:type:pattern, so the check leaves out the weight.
    QVERIFY2(globs.contains(QStringLiteral(":application/x-tebo-database:*.qz.xml")), qPrintable(globs));
    const QString typ = QString::fromUtf8(readFile(prefix(QStringLiteral("share/mime/application/x-tebo-database.xml"))));
    QVERIFY2(typ.contains(QStringLiteral("Databáza kľúčov TEBO")), qPrintable(typ));
}

void TestInstalacia::componentOfTheInstalledProgram()
{
    // With the registry pointed at a file that doesn't exist, the library must be found from the
    // installed layout next to bin. The expected name has neither the "lib" prefix nor the ".so"
    // that installedFiles checks for.
    const QString kniznica = ComponentFactory::libraryFor(CLSID_claLuReport1_4, prefix(QStringLiteral("bin")));
    QCOMPARE(kniznica, prefix(QStringLiteral(TEBO_INSTALL_COMPONENTDIR "/lureport1_4")));
    void *o = nullptr;
    QString chyba;
    // On failure the object pointer stays null and chyba holds the reason, which the next check
    // prints.
    QCOMPARE(ComponentFactory::createInstanceFrom(kniznica, CLSID_claLuReport1_4, IID__claLuReport1_4, &o, &chyba),
             TEBO_S_OK);
    QVERIFY2(o, qPrintable(chyba));
    // A Caption round trip shows that a working object came from the installed library.
    TeboComPtr<_claLuReport1_4> report(static_cast<_claLuReport1_4 *>(o));
    report->put_Caption(QStringLiteral("Protokol"));
    QCOMPARE(report->get_Caption(), QStringLiteral("Protokol"));
}

void TestInstalacia::firstStart_data()
{
    QTest::addColumn<bool>("xdg");        // XDG_CONFIG_HOME set, else ~/.config
    QTest::addColumn<QString>("jazyk");   // LANG of the session
    QTest::addColumn<bool>("preklad");    // the English localization lands in the folder
    QTest::newRow("XDG_CONFIG_HOME, English") << true << "en_US.UTF-8" << true;
    QTest::newRow("~/.config, Slovak") << false << "sk_SK.UTF-8" << false;
    // No German file: English, which more people read than Slovak.
    QTest::newRow("XDG_CONFIG_HOME, German") << true << "de_DE.UTF-8" << true;
}

// The installed program makes its folder under the user's configuration,
// copies the shipped templates and the translation there, opens the file of
// its command line and, ended by SIGTERM, leaves its settings there.
void TestInstalacia::firstStart()
{
    QFETCH(bool, xdg);
    QFETCH(QString, jazyk);
    QFETCH(bool, preklad);
    QTemporaryDir pouzivatelDir;
    QVERIFY(pouzivatelDir.isValid());
    const QString home = pouzivatelDir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // The trailing slash lets template names be appended directly.
    const QString konfiguracia = xdg ? pouzivatelDir.filePath(QStringLiteral("cfg/tebo/")) : home + QStringLiteral("/.config/tebo/");

    // Stand-ins for what this checkout does not ship yet, in the installed tree.
    const QString share = prefix(QStringLiteral("share/tebo/"));
    // Each missing template gets a minimal RTF body carrying its own name, so every copy compared
    // later has distinct content.
    for (const QString &s : SablonyProtokolu())
        if (!QFileInfo::exists(share + s))
            QVERIFY(writeFile(share + s, "{\\rtf1 " + s.toLatin1() + "}"));
    const QString preklady = share + QStringLiteral("translations/en/");
    // A one-line tab-separated English localization with a CRLF ending is written only if the
    // installed tree has none.
    if (!QFileInfo::exists(preklady + QStringLiteral("lokalizacia.txt"))) {
        QVERIFY(QDir().mkpath(preklady));
        QVERIFY(writeFile(preklady + QStringLiteral("lokalizacia.txt"), "Koniec\tEnd\r\n"));
    }

    // The name contains a space and a non-ASCII letter. The program gets only the file name, with
    // its folder as the working directory, so LAST_FILE must show that the program resolved it to
    // the full path.
    const QString databaza = pouzivatelDir.filePath(QStringLiteral("data/moja databáza.qz.xml"));
    QVERIFY(QDir().mkpath(QFileInfo(databaza).path()));
    QVERIFY(QFile::copy(kSource + QStringLiteral("scripts/demo/demo.qz.xml"), databaza));

    QProcessEnvironment env = pouzivatel(home);
    if (xdg)
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), pouzivatelDir.filePath(QStringLiteral("cfg")));
    env.insert(QStringLiteral("LANG"), jazyk);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QFileInfo(databaza).path());
    p.start(program(), {QFileInfo(databaza).fileName()});
    QVERIFY2(p.waitForStarted(60000), qPrintable(p.errorString()));

    // The templates are copied before the window opens.
    for (const QString &s : SablonyProtokolu())
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(konfiguracia + s), 60000);
    QVERIFY(p.state() == QProcess::Running);
    // Sends SIGTERM. The program must end normally with exit code 0, and the settings checked
    // below are the ones written on that exit.
    p.terminate();
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

    for (const QString &s : SablonyProtokolu())
        QCOMPARE(readFile(konfiguracia + s), readFile(share + s));
    // The English and German sessions receive the English file; the Slovak session doesn't.
    QCOMPARE(QFileInfo::exists(konfiguracia + QStringLiteral("lokalizacia.txt")), preklad);
    if (preklad)
        QCOMPARE(readFile(konfiguracia + QStringLiteral("lokalizacia.txt")), readFile(preklady + QStringLiteral("lokalizacia.txt")));
    // The settings: the file of the command line is the last file now.
    const QString ini = Win1250Codec::toUnicode(readFile(konfiguracia + QStringLiteral("tebo.ini")));
    QVERIFY2(ini.startsWith(QStringLiteral("[MAIN]\r\n")), qPrintable(ini));
    // The leading newline makes LAST_FILE start a line, and the value must be the full path of
    // databaza.
    QVERIFY2(ini.contains(QStringLiteral("\nLAST_FILE=") + databaza + QStringLiteral("\r\n")), qPrintable(ini));
    // The settings dialog shows the language taken at the first start.
    QCOMPARE(ini.contains(QStringLiteral("\nLANGUAGE=en\r\n")), preklad);
    // Nothing of the user's lands beside the program.
    QVERIFY(!QFileInfo::exists(prefix(QStringLiteral("bin/tebo.ini"))));
    // Every file left in bin must be executable, so no settings or data file lands there.
    for (const QFileInfo &fi : QDir(prefix(QStringLiteral("bin"))).entryInfoList(QDir::Files))
        QVERIFY2(fi.isExecutable(), qPrintable(fi.filePath()));
}

// Refusals exit with 2 and write to standard error; for successful runs the expected text must
// appear on standard output.
void TestInstalacia::commandLineWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("vystup");
    QTest::addColumn<QString>("chyby");
    // The expected text is built from the build's version macros; with major 2 and minor 5 it
    // would be "tebo 2.5\n".
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QStringLiteral("tebo %1.%2\n").arg(TEBO_VERSION_MAJOR).arg(TEBO_VERSION_MINOR) << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0
                        << QStringLiteral("tebo %1.%2\n").arg(TEBO_VERSION_MAJOR).arg(TEBO_VERSION_MINOR) << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--appdir" << "";
    QTest::newRow("unknown option") << QStringList{"--bogus", "x.qz.xml"} << 2 << "" << "Neznáma voľba: --bogus";
    QTest::newRow("two files") << QStringList{"a.qz.xml", "b.qz.xml"} << 2 << "" << "Nadbytočný argument: b.qz.xml";
    // Without a value, the error message must name the option itself.
    QTest::newRow("--appdir without value") << QStringList{"--appdir"} << 2 << "" << "--appdir";
}

// Printing and refusing need no display: no platform is set and none is there.
void TestInstalacia::commandLineWithoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, kod);
    QFETCH(QString, vystup);
    QFETCH(QString, chyby);
    QTemporaryDir home;
    QProcessEnvironment env = pouzivatel(home.path());
    // No platform plugin is set and no display variable is left, so anything needing a window
    // would fail here; LANG is fixed so the session's language doesn't vary.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    const Vysledok v = spustit(program(), args, env);
    QCOMPARE(v.kod, kod);
    if (kod == 0) {
        // For --help, only "--appdir" has to appear somewhere in the printed text.
        QVERIFY2(v.vystup.startsWith(vystup) || v.vystup.contains(vystup), qPrintable(v.vystup));
        QVERIFY2(v.chyby.isEmpty(), qPrintable(v.chyby));
    } else {
        QVERIFY(v.vystup.isEmpty());
        // Every refusal must also point the user to --help.
        QVERIFY2(v.chyby.contains(chyby) && v.chyby.contains(QLatin1String("--help")), qPrintable(v.chyby));
    }
    // Asking is no start: nothing is made in the user's folders.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestInstalacia)
#include "test_instalacia.moc"
