/*
 * Qt Test suite for the application layer: the claIni1_3 settings store with typed values,
 * case-insensitive names and failure messages, the tab-separated localization table applied to
 * strings, forms and report objects, command-line parsing through claPrikazovyRiadok, detection of
 * installed versus portable layouts, preparing the configuration folder, and hex conversion. init
 * and cleanup run around every test function and reset the default locale and the localization, so
 * no table or locale carries from one test into the next. Data-driven tests pair a _data function
 * that adds rows with a body that QFETCHes them. Tests that change process globals such as
 * AdresarAplikacie, environment variables or the default locale set them back before returning.
 */
#include "platform/claIni1_3.h"
#include "app/claPrikazovyRiadok.h"
#include "app/modInstalacia.h"
#include "platform/modLokalizacia2_0.h"
#include "ui/modLokalizaciaFormularov.h"
#include "app/modMain.h"
#include "platform/NumberText.h"
#include "platform/claLuReport1_4Interface.h"
#include "model/modDowCRC.h"
#include "platform/BoundedFile.h"
#include "platform/Win1250Codec.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QDir>
#include <QtTest>


namespace {

// Stands in for the report component: only the two properties that the
// translation uses.
class ReportStandIn : public _claLuReport1_4
{
public:
    // Starts as a text that localizeReport's table has an entry for, so the test can see
    // put_Caption receive the translation.
    QString caption = QStringLiteral("Report");
    // Four texts, and only one of them has an entry in localizeReport's table, so the test shows
    // that the untranslated ones keep their place and wording.
    QStringList buttons{QStringLiteral("Uložiť do RTF..."), QStringLiteral("Tip uloženia"),
                        QStringLiteral("Tlač..."), QStringLiteral("Zatvoriť")};
    // QueryInterface offers no interface, and AddRef and Release return 1 without counting, which
    // suits an object that lives on the stack of localizeReport.
    TeboHResult QueryInterface(const TeboGuid &, void **) override { return TEBO_E_NOINTERFACE; }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    // The remaining setters discard their values and the getters return fixed defaults; only
    // caption and buttons keep state.
    void put_PageNumEnabled(bool) override {}
    bool get_PageNumEnabled() override { return false; }
    void AddText(const QString &) override {}
    void AddPictureFile(const QString &) override {}
    void put_Bold(bool) override {}
    bool get_Bold() override { return false; }
    void put_Caption(const QString &c) override { caption = c; }
    QString get_Caption() override { return caption; }
    void put_Color(std::uint32_t) override {}
    std::uint32_t get_Color() override { return 0; }
    void put_FontName(const QString &) override {}
    QString get_FontName() override { return {}; }
    void put_FontSize(float) override {}
    float get_FontSize() override { return 0; }
    TeboRichTextControl *get_RichText() override { return nullptr; }
    void put_Italic(bool) override {}
    bool get_Italic() override { return false; }
    void put_Landscape(bool) override {}
    bool get_Landscape() override { return false; }
    void Show() override {}
    // Replaces the whole list, so the test compares all four entries, in order.
    void put_ButtonTexts(const QStringList &t) override { buttons = t; }
    QStringList get_ButtonTexts() override { return buttons; }
    void put_FileName(const QString &) override {}
    QString get_FileName() override { return QString(); }
};

} // namespace

// Each private slot is one test function that QTEST_MAIN runs in order; a slot ending in _data
// adds the rows for the slot with the same name minus that suffix.
class TestApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hexToBytes_data();
    void hexToBytes();
    void bytesToHex();
    void iniBool_data();
    void iniBool();
    void iniNumeric_data();
    void iniNumeric();
    void iniDateTimeRoundTrip();
    void iniDateTimeMalformedFails();
    void iniStringCutAt254AndAbsentDefaults();
    void iniDeleteAndCaseInsensitive();
    void unreadableSettingsKeepTheirFileAndSaySoOnce_data();
    void unreadableSettingsKeepTheirFileAndSaySoOnce();
    void unreadableLocalizationIsRefused_data();
    void unreadableLocalizationIsRefused();
    void localizeText_data();
    void localizeText();
    void localizeWithoutFile();
    void localizeForm();
    void localizeReport();
    void applicationDirectory();
    void startUpPreparesGlobals();
    void commandLine_data();
    void commandLine();
    void helpAndVersionTexts();
    void installedRule_data();
    void installedRule();
    void installedLayoutOnDisk();
    void configurationFolder();
    void configurationFolderLanguage_data();
    void configurationFolderLanguage();
    void configurationFolderThatCannotBeMade();
    void lastDatabaseRelativeToTheFolder_data();
    void lastDatabaseRelativeToTheFolder();

private:
    // One temporary folder for the object's whole life, so its files outlive single rows and test
    // functions; the ini tests each use their own file name, and rows of one test overwrite the
    // same keys.
    QTemporaryDir m_dir;
    // Writes content byte for byte as lokalizacia.txt in m_dir and loads it. A failed QVERIFY here
    // returns only from this helper, so the calling test goes on after the failure is recorded.
    void loadTable(const QByteArray &content);
};

// The Slovak default locale makes numbers format with a decimal comma, which the "decimal
// parameter" and iniNumeric rows expect, and loading from an empty path resets the localization
// before every test.
void TestApp::init()
{
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    NacitajLokalizaciu(QString());
}

void TestApp::cleanup()
{
    // Sets the C locale back and resets the localization again, so nothing a test loaded remains
    // once it ends.
    QLocale::setDefault(QLocale::c());
    NacitajLokalizaciu(QString());
}

void TestApp::loadTable(const QByteArray &content)
{
    const QString p = m_dir.filePath(QStringLiteral("lokalizacia.txt"));
    QVERIFY(writeFile(p, content));
    NacitajLokalizaciu(p);
}

// An invalid digit anywhere gives an empty array, even in a late pair like "00112x". With odd
// length the last digit becomes a byte of its own: "ABC" gives 0xAB from "AB", then 0x0C from "C".
void TestApp::hexToBytes_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");
    // Upper- and lower-case digits are both read: "0A1b" gives 0x0A and 0x1B.
    QTest::newRow("mixed case") << "0A1b" << QByteArray("\x0a\x1b", 2);
    QTest::newRow("invalid digit") << "0G" << QByteArray();
    QTest::newRow("odd length") << "ABC" << QByteArray("\xab\x0c", 2);
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("invalid late pair") << "00112x" << QByteArray();
    // Sixteen digits give eight bytes, three of them zero; the expected array gets an explicit
    // length so the zero bytes are part of it and must come out of the conversion.
    QTest::newRow("identifier") << "021CB801000000A2" << QByteArray("\x02\x1c\xb8\x01\x00\x00\x00\xa2", 8);
}

void TestApp::hexToBytes()
{
    QFETCH(QString, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(HexNaRetazec(hex), bytes);
}

// Output uses lower-case digits, two per byte with the leading zero kept (0x01 gives "01"), and
// empty input gives an empty string.
void TestApp::bytesToHex()
{
    QCOMPARE(RetazecNaHex(QByteArray("\x00\xff", 2)), QStringLiteral("00ff"));
    QCOMPARE(RetazecNaHex(QByteArray("\x01\xab\x10", 3)), QStringLiteral("01ab10"));
    QCOMPARE(RetazecNaHex(QByteArray()), QString());
}

// Read as true: TRUE, YES, Y, ANO and A in any case, with surrounding spaces trimmed as in " ano
// ". Everything else is false, including "1", "NIE", an empty value and "truth", whose prefix
// "true" does not count. An empty text cannot name a row, hence "empty".
void TestApp::iniBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    for (const char *t : {"TRUE", "true", "Yes", "y", " ano ", "A", "a"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    for (const char *t : {"FALSE", "NO", "N", "NIE", "1", "JA", "", "truth"})
        QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t) << false;
}

// After reading the row's text as a bool, the same value is written back as a bool and must be
// stored as upper-case TRUE or FALSE.
void TestApp::iniBool()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    claIni1_3 ini;
    ini.setFileName(m_dir.filePath(QStringLiteral("bool.ini")));
    ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("B"), text);
    QCOMPARE(ini.IniBool(QStringLiteral("MAIN"), QStringLiteral("B")), expected);
    ini.setIniBool(QStringLiteral("MAIN"), QStringLiteral("W"), expected);
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("W")),
             expected ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// Every text is tried under Slovak and US English: both '.' and ',' are read as the decimal
// separator whatever the locale, spaces are trimmed, and text that is not a number, or is empty,
// reads as 0.
void TestApp::iniNumeric_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    const QLocale sk(QLocale::Slovak, QLocale::Slovakia), en(QLocale::English, QLocale::UnitedStates);
    for (const auto &[name, loc] : {std::pair<const char *, QLocale>{"sk", sk}, {"en", en}}) {
        QTest::addRow("%s 0.5", name) << loc << "0.5" << 0.5;
        QTest::addRow("%s 0,5", name) << loc << "0,5" << 0.5;
        QTest::addRow("%s spaces", name) << loc << "  2,25 " << 2.25;
        QTest::addRow("%s integer", name) << loc << "42" << 42.0;
        QTest::addRow("%s not a number", name) << loc << "abc" << 0.0;
        QTest::addRow("%s empty", name) << loc << "" << 0.0;
    }
}

void TestApp::iniNumeric()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, expected);
    // Changes the process-wide default for this row only; cleanup sets the C locale back.
    QLocale::setDefault(locale);
    claIni1_3 ini;
    ini.setFileName(m_dir.filePath(QStringLiteral("num.ini")));
    ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("N"), text);
    QCOMPARE(ini.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("N")), expected);
    // A key that is absent reads as 0, with no error.
    QCOMPARE(ini.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("absent")), 0.0);

    // Written with the regional separator, read back as the number.
    ini.setIniNumeric(QStringLiteral("MAIN"), QStringLiteral("W"), 2.5);
    // Writing uses the default locale's separator, so 2.5 is stored as "2,5" under Slovak and
    // "2.5" under English, and either form reads back as 2.5.
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("W")),
             locale.language() == QLocale::Slovak ? QStringLiteral("2,5") : QStringLiteral("2.5"));
    QCOMPARE(ini.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("W")), 2.5);
}

// Date-times are stored as fourteen digits, year to second: 29 Feb 2024 23:59:59 becomes
// "20240229235959", and the leap day must read back as a valid date.
void TestApp::iniDateTimeRoundTrip()
{
    claIni1_3 ini;
    ini.setFileName(m_dir.filePath(QStringLiteral("dt.ini")));
    const QDateTime leap(QDate(2024, 2, 29), QTime(23, 59, 59));
    ini.setIniDateTime(QStringLiteral("MAIN"), QStringLiteral("T"), leap);
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("T")), QStringLiteral("20240229235959"));
    bool ok = false;
    QCOMPARE(ini.IniDateTime(QStringLiteral("MAIN"), QStringLiteral("T"), &ok), leap);
    QVERIFY(ok);
    // An absent key reads as this fixed date with ok set true, so a missing value counts as no
    // error, unlike a malformed one.
    QCOMPARE(ini.IniDateTime(QStringLiteral("MAIN"), QStringLiteral("absent"), &ok),
             QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    QVERIFY(ok);
}

// Letters among the digits, month 13, a value of only four digits and a word all give an invalid
// QDateTime with ok false.
void TestApp::iniDateTimeMalformedFails()
{
    claIni1_3 ini;
    ini.setFileName(m_dir.filePath(QStringLiteral("dtbad.ini")));
    for (const char *bad : {"2024AB29235959", "20241329000000", "2024", "yesterday"}) {
        ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("T"), QString::fromLatin1(bad));
        // ok starts true so the check proves the call itself sets it false.
        bool ok = true;
        QVERIFY(!ini.IniDateTime(QStringLiteral("MAIN"), QStringLiteral("T"), &ok).isValid());
        QVERIFY2(!ok, bad);
    }
}

// Strings are cut to 254 characters: 300 x's read back as the first 254. Absent keys read as an
// empty string and as false.
void TestApp::iniStringCutAt254AndAbsentDefaults()
{
    claIni1_3 ini;
    ini.setFileName(m_dir.filePath(QStringLiteral("str.ini")));
    const QString longValue = QString(300, QLatin1Char('x'));
    ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("S"), longValue);
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("S")), longValue.left(254));
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("none")), QString());
    QCOMPARE(ini.IniBool(QStringLiteral("MAIN"), QStringLiteral("none")), false);

    // A folder that is not there: the write fails, and says so.
    DialogScript script;
    claIni1_3 unwritable;
    const QString nowhere = m_dir.filePath(QStringLiteral("no/such/file.ini"));
    unwritable.setFileName(nowhere);
    unwritable.setIniString(QStringLiteral("MAIN"), QStringLiteral("S"), QStringLiteral("not lost quietly"));
    // The value is not kept in memory either: reading it back gives the empty default.
    QCOMPARE(unwritable.IniString(QStringLiteral("MAIN"), QStringLiteral("S")), QString());
    QCOMPARE(script.messages.size(), 1);
    // Only the start is compared: the fixed text, CRLF, the path and CRLF, since a reason follows
    // it.
    QVERIFY2(script.messages[0].text.startsWith(QStringLiteral("Nastavenia nie je možné uložiť do súboru\r\n") + nowhere
                                                + QStringLiteral("\r\n")),
             qPrintable(script.messages[0].text));
}

void TestApp::unreadableSettingsKeepTheirFileAndSaySoOnce_data()
{
    // Rows come from the shared helper; each gives a kind of file and the reason text the message
    // must end with.
    oddFileRows(33554432);
}

void TestApp::unreadableSettingsKeepTheirFileAndSaySoOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("tebo.ini"));
    const QByteArray settings = "[MAIN]\r\nCOM_PORT_DEVICE=/dev/ttyS1\r\nDEBUG_FILE_ON=TRUE\r\n";
    // For the oversize kinds real settings are written first and makeOddFile then works on that
    // file, so the test can check later that their bytes are untouched.
    if (kind.startsWith(QLatin1String("oversize")))
        QVERIFY(writeFile(p, settings));
    QVERIFY(makeOddFile(kind, p));
    const BoundedFile::Identity before = BoundedFile::identityOf(p);

    DialogScript script;
    claIni1_3 ini;
    ini.setFileName(p);
    // Reads give the defaults.
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), QString());
    QCOMPARE(ini.IniBool(QStringLiteral("MAIN"), QStringLiteral("DEBUG_FILE_ON")), false);
    QVERIFY(script.messages.isEmpty());
    // Writes leave the file as it is and say so once.
    ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), QStringLiteral("/data/dom.qz.xml"));
    ini.setIniBool(QStringLiteral("MAIN"), QStringLiteral("DEBUG_FILE_ON"), false);
    ini.DeleteKey(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"));
    ini.DeleteSection(QStringLiteral("MAIN"));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Nastavenia nie je možné uložiť do súboru\r\n") + p
                                         + QStringLiteral("\r\n") + reason});
    QCOMPARE(script.messages[0].icon, UiDialogs::Exclamation);
    // The file's identity, taken before any call, must be unchanged, and for the oversize kinds
    // its first bytes must still be the original settings.
    QVERIFY(BoundedFile::identityOf(p) == before);
    if (kind.startsWith(QLatin1String("oversize"))) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(settings.size()), settings);
    }
}

void TestApp::unreadableLocalizationIsRefused_data()
{
    oddFileRows(33554432);
}

// A refused localization file returns false and fills chyba with the fixed text, path and reason,
// each separated by CRLF; the table stays empty and texts come back unchanged.
void TestApp::unreadableLocalizationIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("lokalizacia.txt"));
    if (kind.startsWith(QLatin1String("oversize")))
        QVERIFY(writeFile(p, "Stratený\tLost\r\n"));
    QVERIFY(makeOddFile(kind, p));
    QString chyba;
    QVERIFY(!NacitajLokalizaciu(p, &chyba));
    QCOMPARE(chyba, QStringLiteral("Nie je možné načítať súbor\r\n") + p + QStringLiteral("\r\n") + reason);
    QCOMPARE(LokalizacnyText(), QString());
    QCOMPARE(LokalizujText(QStringLiteral("Stratený")), QStringLiteral("Stratený"));

    // At start the program says it and goes on in Slovak.
    DialogScript script;
    // At start the same message is shown once as a dialog, and setup goes on: the settings file
    // name is still set. dir.path() has no trailing slash, so the expected name adds one.
    PripravitAplikaciu(dir.path());
    QCOMPARE(script.texts(), QStringList{chyba});
    QCOMPARE(Ini.FileName(), dir.path() + QLatin1Char('/') + NazovProgramu() + QStringLiteral(".ini"));
}

// subor is relative to the application folder; zapis is what the settings keep, and "*" stands for
// the absolute path. Files inside the folder or below it are kept relative; "../" paths, paths
// elsewhere and the empty name are kept as the absolute path or empty.
void TestApp::lastDatabaseRelativeToTheFolder_data()
{
    QTest::addColumn<QString>("subor");  // relative: inside the application folder
    QTest::addColumn<QString>("zapis");  // as the settings keep it; "*" = the absolute path
    QTest::newRow("in the folder") << "dom.qz.xml" << "dom.qz.xml";
    QTest::newRow("below it") << "data/dom.qz.xml" << "data/dom.qz.xml";
    QTest::newRow("beside it") << "../inde/dom.qz.xml" << "*";
    QTest::newRow("elsewhere") << "/srv/dvere/dom.qz.xml" << "*";
    QTest::newRow("none") << "" << "";
}

// A copy of the application folder opens its own database: the settings
// name one inside the folder relative to it, any other absolutely.
void TestApp::lastDatabaseRelativeToTheFolder()
{
    QFETCH(QString, subor);
    QFETCH(QString, zapis);
    // AdresarAplikacie is a process global; its value is saved here and set back at the end.
    const QString predtym = AdresarAplikacie;
    AdresarAplikacie = QStringLiteral("/opt/tebo/");
    // cleanPath folds "..": "/opt/tebo/" with "../inde/dom.qz.xml" gives "/opt/inde/dom.qz.xml",
    // which is then the value to keep as is.
    const QString absolutna =
        subor.isEmpty() ? QString() : QDir::cleanPath(QDir(AdresarAplikacie).absoluteFilePath(subor));
    const QString ocakavany = zapis == QLatin1String("*") ? absolutna : zapis;
    QCOMPARE(ZapisPoslednejDatabazy(absolutna), ocakavany);
    QCOMPARE(CestaPoslednejDatabazy(ocakavany), absolutna);
    // The same record in another copy of the folder names that copy's file.
    AdresarAplikacie = QStringLiteral("/kopia/tebo/");
    // With the folder moved, a relative record follows it: "data/dom.qz.xml" now names
    // "/kopia/tebo/data/dom.qz.xml", while an absolute record still names the old path.
    const QString vKopii = zapis == QLatin1String("*") || subor.isEmpty() ? absolutna
                                                                          : QStringLiteral("/kopia/tebo/") + subor;
    QCOMPARE(CestaPoslednejDatabazy(ocakavany), vKopii);
    AdresarAplikacie = predtym;
}

// Section and key names match in any case: written as "Main"/"Com_Port_Device", read as
// "main"/"COM_PORT_DEVICE". DeleteKey removes only that key, and DeleteSection removes MAIN's
// remaining key while Other's key still reads back as "OTHER"/"K".
void TestApp::iniDeleteAndCaseInsensitive()
{
    claIni1_3 ini;
    ini.setFileName(m_dir.filePath(QStringLiteral("del.ini")));
    ini.setIniString(QStringLiteral("Main"), QStringLiteral("Com_Port_Device"), QStringLiteral("ttyUSB0"));
    ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), QStringLiteral("/x.qz.xml"));
    ini.setIniString(QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v"));
    QCOMPARE(ini.IniString(QStringLiteral("main"), QStringLiteral("COM_PORT_DEVICE")), QStringLiteral("ttyUSB0"));
    ini.DeleteKey(QStringLiteral("MAIN"), QStringLiteral("com_port_device"));
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), QString());
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE")), QStringLiteral("/x.qz.xml"));
    ini.DeleteSection(QStringLiteral("main"));
    QCOMPARE(ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE")), QString());
    QCOMPARE(ini.IniString(QStringLiteral("OTHER"), QStringLiteral("K")), QStringLiteral("v"));
}

// The table is encoded with Win1250Codec, and keys with Slovak letters such as "Prvý" must still
// match. Each line is source, tab, translation and CRLF; in a translation ~!N takes the Nth
// parameter and ~@ becomes CRLF.
void TestApp::localizeText_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("expected");

    const QByteArray t = Win1250Codec::fromUnicode(QStringLiteral(
        "Prvý\tFirst\r\n"
        "Identifikátor musí mať dĺžku ~!1 znakov\tThe identifier must be ~!1 characters long\r\n"
        "Riadky\tLine one~@line two\r\n"
        "Medzery\t   \r\n"
        "Prázdny\t\r\n"
        "Dvakrát\tfirst wins\r\n"
        "Dvakrát\tsecond\r\n"
        "Bez tabulátora\r\n"
        "LfOnly\tLF ended\n"
        "AfterLf\tnot found\r\n"
        "Posledný\t  Last  "));
    const QVariantList none;
    QTest::newRow("first line") << t << "Prvý" << none << "First";
    // The last line needs no line break, and its translation is trimmed: "  Last  " gives "Last".
    QTest::newRow("last line without line break") << t << "Posledný" << none << "Last";
    QTest::newRow("parameter in translation") << t << "Identifikátor musí mať dĺžku ~!1 znakov"
                                              << QVariantList{16} << "The identifier must be 16 characters long";
    QTest::newRow("marker in translation") << t << "Riadky" << none << "Line one\r\nline two";
    // A translation that is empty or only spaces counts as missing, so the source text is
    // returned.
    QTest::newRow("spaces only keeps the text") << t << "Medzery" << none << "Medzery";
    QTest::newRow("empty translation keeps the text") << t << "Prázdny" << none << "Prázdny";
    // With a duplicate source text the first line wins.
    QTest::newRow("first entry wins") << t << "Dvakrát" << none << "first wins";
    QTest::newRow("different case is not used") << t << "prvý" << none << "prvý";
    QTest::newRow("line without tab never matches") << t << "Bez tabulátora" << none << "Bez tabulátora";
    // Lines split only at CRLF, so "LfOnly\tLF ended\nAfterLf\tnot found" is one line and
    // "AfterLf" never starts an entry of its own.
    QTest::newRow("entry after LF-only line not found") << t << "AfterLf" << none << "AfterLf";
    // Parameter values go in literally: the ~@ and ~!1 inside them are not expanded again.
    QTest::newRow("parameter text unchanged") << t << "A ~!1 B ~!2" << QVariantList{"x~@y", "~!1"}
                                              << "A x~@y B ~!1";
    // "~!10" takes the tenth parameter, not the first followed by "0": "~!10/~!1" gives "ten/1".
    QTest::newRow("ten parameters") << t << "~!10/~!1" << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"}
                                    << "ten/1";
    // Numbers are formatted with the default locale, Slovak from init, so 0.5 becomes "0,5".
    QTest::newRow("decimal parameter") << t << "~!1 s" << QVariantList{0.5} << "0,5 s";
    // A marker with no matching parameter (~!3 with one parameter) and one without a number (~!x)
    // are left as written.
    QTest::newRow("unknown marker left") << t << "~!3 ~!x" << QVariantList{1} << "~!3 ~!x";
    QTest::newRow("empty text") << t << "" << QVariantList{1} << "";
}

void TestApp::localizeText()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, text);
    QFETCH(QVariantList, params);
    QFETCH(QString, expected);
    loadTable(table);
    QCOMPARE(LokalizujText(text, params), expected);
}

// With no file there is no table, yet parameters and ~@ are still replaced; an empty file also
// leaves the table text empty.
void TestApp::localizeWithoutFile()
{
    NacitajLokalizaciu(m_dir.filePath(QStringLiteral("nothing-here.txt")));
    QCOMPARE(LokalizacnyText(), QString());
    QCOMPARE(LokalizujText(QStringLiteral("Identifikátor musí mať dĺžku ~!1 znakov"), {16}),
             QStringLiteral("Identifikátor musí mať dĺžku 16 znakov"));
    QCOMPARE(LokalizujText(QStringLiteral("a~@b")), QStringLiteral("a\r\nb"));
    loadTable(QByteArray());
    QCOMPARE(LokalizacnyText(), QString());
}

// The window title, label, button, check box and group box texts, the tooltips, and menu and
// action texts are translated, with the '&' being part of the key.
void TestApp::localizeForm()
{
    loadTable(Win1250Codec::fromUnicode(QStringLiteral(
        "Okno\tWindow\r\nPopis\tLabel\r\nTip\tTip!\r\nTlačidlo\tButton\r\nVoľba\tOption\r\nRám\tFrame\r\n"
        "&Súbor\t&File\r\n&Koniec\t&Exit\r\nPodmenu\tSubmenu\r\nStĺpec\tColumn\r\nText\tTEXT\r\n")));
    QMainWindow form;
    form.setWindowTitle(QStringLiteral("Okno"));
    auto *central = new QWidget(&form);
    form.setCentralWidget(central);
    auto *label = new QLabel(QStringLiteral("Popis"), central);
    label->setToolTip(QStringLiteral("Tip"));
    auto *button = new QPushButton(QStringLiteral("Tlačidlo"), central);
    button->setToolTip(QStringLiteral("Tip"));
    auto *check = new QCheckBox(QStringLiteral("Voľba"), central);
    auto *frame = new QGroupBox(QStringLiteral("Rám"), central);
    auto *edit = new QLineEdit(QStringLiteral("Text"), central);
    edit->setToolTip(QStringLiteral("Tip"));
    auto *list = new QTreeWidget(central);
    list->setHeaderLabels({QStringLiteral("Stĺpec")});
    list->setToolTip(QStringLiteral("Tip"));
    QMenu *file = form.menuBar()->addMenu(QStringLiteral("&Súbor"));
    QAction *exit = file->addAction(QStringLiteral("&Koniec"));
    // The separator puts an action with no text between the action and the submenu, and the
    // submenu after it must still be translated.
    file->addSeparator();
    QMenu *sub = file->addMenu(QStringLiteral("Podmenu"));

    LokalizujFormular(&form);

    QCOMPARE(form.windowTitle(), QStringLiteral("Window"));
    QCOMPARE(label->text(), QStringLiteral("Label"));
    QCOMPARE(label->toolTip(), QStringLiteral("Tip!"));
    QCOMPARE(button->text(), QStringLiteral("Button"));
    QCOMPARE(button->toolTip(), QStringLiteral("Tip!"));
    QCOMPARE(check->text(), QStringLiteral("Option"));
    QCOMPARE(frame->title(), QStringLiteral("Frame"));
    QCOMPARE(edit->toolTip(), QStringLiteral("Tip!"));
    // The edit's tooltip is translated, but its content is not.
    QCOMPARE(edit->text(), QStringLiteral("Text")); // the content is data, not a caption
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Stĺpec")); // list views set their own texts
    // The tree's tooltip keeps its text too, so the tree is left out as a whole, not just its
    // header.
    QCOMPARE(list->toolTip(), QStringLiteral("Tip"));
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QCOMPARE(exit->text(), QStringLiteral("&Exit"));
    QCOMPARE(sub->title(), QStringLiteral("Submenu"));
}

void TestApp::localizeReport()
{
    loadTable(Win1250Codec::fromUnicode(QStringLiteral("Report\tProtocol\r\nTlač...\tPrint...\r\n")));
    ReportStandIn r;
    // The caption and just the one button with a table entry change; the other three button texts
    // stay as they were.
    LokalizujReport(&r);
    QCOMPARE(r.caption, QStringLiteral("Protocol"));
    QCOMPARE(r.buttons, (QStringList{QStringLiteral("Uložiť do RTF..."), QStringLiteral("Tip uloženia"),
                                      QStringLiteral("Print..."), QStringLiteral("Zatvoriť")}));
    // A null report must be accepted; the test only needs the call to return.
    LokalizujReport(nullptr);
}

// Without an option or TEBO_APPDIR the folder is the executable's folder plus '/'. --appdir works
// as a separate argument or with '=', one trailing slash is added ("/tmp/b" gives "/tmp/b/", "/"
// stays "/"), the variable is used when there is no option, and the option beats the variable.
void TestApp::applicationDirectory()
{
    const QString own = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    qunsetenv("TEBO_APPDIR");
    QCOMPARE(UrcitAdresarAplikacie({QStringLiteral("tebo")}), own);
    QCOMPARE(UrcitAdresarAplikacie({QStringLiteral("tebo"), QStringLiteral("--appdir"), QStringLiteral("/tmp/a/")}),
             QStringLiteral("/tmp/a/"));
    QCOMPARE(UrcitAdresarAplikacie({QStringLiteral("tebo"), QStringLiteral("--appdir=/tmp/b")}),
             QStringLiteral("/tmp/b/"));
    QCOMPARE(UrcitAdresarAplikacie({QStringLiteral("tebo"), QStringLiteral("--appdir=/")}), QStringLiteral("/"));
    qputenv("TEBO_APPDIR", "/tmp/env");
    QCOMPARE(UrcitAdresarAplikacie({QStringLiteral("tebo")}), QStringLiteral("/tmp/env/"));
    QCOMPARE(UrcitAdresarAplikacie({QStringLiteral("tebo"), QStringLiteral("--appdir"), QStringLiteral("/tmp/c")}),
             QStringLiteral("/tmp/c/"));
    qunsetenv("TEBO_APPDIR");
}

// Setup from a folder given without a trailing slash stores it with one, derives the settings and
// both template paths from it, loads its lokalizacia.txt and fills the CRC table, of which one
// entry is checked. No settings file is created.
void TestApp::startUpPreparesGlobals()
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    QVERIFY(writeFile(d + QStringLiteral("lokalizacia.txt"), "Koniec\tEnd\r\n"));
    PripravitAplikaciu(dir.path());
    QCOMPARE(AdresarAplikacie, d);
    QCOMPARE(Ini.FileName(), d + NazovProgramu() + QStringLiteral(".ini"));
    QCOMPARE(SuborHromadnyProtokolVzor, d + QStringLiteral("hromadny_preberaci_protokol_vzor.rtf"));
    QCOMPARE(SuborJednotlivyProtokolVzor, d + QStringLiteral("jednotlivy_preberaci_protokol_vzor.rtf"));
    QCOMPARE(LokalizujText(QStringLiteral("Koniec")), QStringLiteral("End"));
    QCOMPARE(DowCRCTabulka(1), std::uint8_t(94));
    QVERIFY(!QFileInfo::exists(Ini.FileName())); // nothing is read or written yet
}

// The action column is an int because the enum values are compared as ints. Relative files resolve
// against the current folder, absolute ones are cleaned, and a percent-encoded file URL becomes a
// local path. The first error wins over a later --help, a second file is an error while the first
// is kept, and "--" ends the options. Toolkit options are skipped together with their values, so
// "offscreen" is not taken as the file.
void TestApp::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("akcia");
    QTest::addColumn<QString>("appdir");
    QTest::addColumn<QString>("subor"); // "@/" stands for the current folder
    QTest::addColumn<QString>("chyba");
    const int S = claPrikazovyRiadok::Spustit, P = claPrikazovyRiadok::Pomoc, V = claPrikazovyRiadok::Verzia,
              C = claPrikazovyRiadok::Chyba;
    QTest::newRow("nothing") << QStringList{} << S << "" << "" << "";
    QTest::newRow("relative file") << QStringList{"dom.qz.xml"} << S << "" << "@/dom.qz.xml" << "";
    QTest::newRow("absolute file") << QStringList{"/data/./a/../dom.qz.xml"} << S << "" << "/data/dom.qz.xml" << "";
    QTest::newRow("file URL") << QStringList{"file:///data/d%C3%B4m.qz.xml"} << S << "" << "/data/dôm.qz.xml" << "";
    QTest::newRow("appdir and file") << QStringList{"--appdir", "/tmp/a", "x.qz.xml"} << S << "/tmp/a" << "@/x.qz.xml"
                                     << "";
    QTest::newRow("appdir=") << QStringList{"--appdir=/tmp/b"} << S << "/tmp/b" << "" << "";
    QTest::newRow("appdir without value") << QStringList{"--appdir"} << C << "" << ""
                                          << "Voľba --appdir potrebuje hodnotu.";
    QTest::newRow("appdir= empty") << QStringList{"--appdir="} << C << "" << "" << "Voľba --appdir potrebuje hodnotu.";
    QTest::newRow("--help") << QStringList{"--help"} << P << "" << "" << "";
    QTest::newRow("-h after a file") << QStringList{"dom.qz.xml", "-h"} << P << "" << "@/dom.qz.xml" << "";
    QTest::newRow("--version") << QStringList{"--version"} << V << "" << "" << "";
    QTest::newRow("-v") << QStringList{"-v"} << V << "" << "" << "";
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << C << "" << "" << "Neznáma voľba: --bogus";
    QTest::newRow("unknown short option") << QStringList{"-x", "dom.qz.xml"} << C << "" << "" << "Neznáma voľba: -x";
    QTest::newRow("near our option") << QStringList{"--appdirs=/t"} << C << "" << "" << "Neznáma voľba: --appdirs=/t";
    QTest::newRow("error before help") << QStringList{"--bogus", "--help"} << C << "" << "" << "Neznáma voľba: --bogus";
    QTest::newRow("two files") << QStringList{"a.qz.xml", "b.qz.xml"} << C << "" << "@/a.qz.xml"
                               << "Nadbytočný argument: b.qz.xml";
    QTest::newRow("empty file name") << QStringList{""} << C << "" << "" << "Prázdny názov súboru.";
    QTest::newRow("file after --") << QStringList{"--", "-x.qz.xml"} << S << "" << "@/-x.qz.xml" << "";
    QTest::newRow("toolkit option with value") << QStringList{"-platform", "offscreen", "dom.qz.xml"} << S << ""
                                               << "@/dom.qz.xml" << "";
    QTest::newRow("toolkit option, two dashes") << QStringList{"--style=fusion"} << S << "" << "" << "";
    QTest::newRow("toolkit flag") << QStringList{"-reverse"} << S << "" << "" << "";
    QTest::newRow("toolkit option without value") << QStringList{"-style"} << C << "" << ""
                                                  << "Voľba -style potrebuje hodnotu.";
}

void TestApp::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, akcia);
    QFETCH(QString, appdir);
    QFETCH(QString, subor);
    QFETCH(QString, chyba);
    // Replaces the "@/" marker with the current folder, which differs between runs.
    subor.replace(QStringLiteral("@/"), QDir::currentPath() + QLatin1Char('/'));
    // The parser is given argv-style lists, with the program name first.
    args.prepend(QStringLiteral("tebo"));
    const claPrikazovyRiadok r(args);
    QCOMPARE(int(r.akcia()), akcia);
    QCOMPARE(r.AdresarAplikacie(), appdir);
    QCOMPARE(r.Subor(), subor);
    QCOMPARE(r.TextChyby(), chyba);
}

// The version text is the program name, a space, major.minor and a newline. The help must name
// every option and TEBO_APPDIR.
void TestApp::helpAndVersionTexts()
{
    QCOMPARE(claPrikazovyRiadok::TextVerzie(),
             NazovProgramu() + QStringLiteral(" %1.%2\n").arg(TEBO_VERSION_MAJOR).arg(TEBO_VERSION_MINOR));
    const QString pomoc = claPrikazovyRiadok::TextPomoci();
    for (const char *volba : {"--appdir", "--help", "--version", "TEBO_APPDIR"})
        QVERIFY2(pomoc.contains(QLatin1String(volba)), volba);
    QVERIFY(pomoc.contains(QStringLiteral("vypíše verziu a skončí")));
    // The texts go through the localization.
    loadTable("vyp\xed\x9a" "e verziu a skon\xe8\xed\tprints the version and exits\r\n"
              "Nezn\xe1ma vo\xbe" "ba: ~!1\tUnknown option: ~!1\r\n");
    QVERIFY(claPrikazovyRiadok::TextPomoci().contains(QStringLiteral("-v, --version")));
    QVERIFY(claPrikazovyRiadok::TextPomoci().contains(QStringLiteral("prints the version and exits")));
    QCOMPARE(claPrikazovyRiadok({QStringLiteral("tebo"), QStringLiteral("--x")}).TextChyby(),
             QStringLiteral("Unknown option: --x"));
}

// Columns: a settings file beside the program, a shared folder beside it, a writable folder, and
// the expected result. In these rows a settings file always means portable; otherwise the program
// is installed when there is a shared folder or the folder is not writable.
void TestApp::installedRule_data()
{
    QTest::addColumn<bool>("maNastavenia");
    QTest::addColumn<bool>("maZdielany");
    QTest::addColumn<bool>("zapisovatelny");
    QTest::addColumn<bool>("nainstalovany");
    QTest::newRow("portable folder") << false << false << true << false;
    QTest::newRow("portable folder with settings") << true << false << true << false;
    QTest::newRow("read-only folder with settings") << true << false << false << false;
    QTest::newRow("read-only folder") << false << false << false << true;
    QTest::newRow("beside share, writable (root)") << false << true << true << true;
    QTest::newRow("beside share, read-only") << false << true << false << true;
    QTest::newRow("beside share with settings") << true << true << false << false;
}

void TestApp::installedRule()
{
    QFETCH(bool, maNastavenia);
    QFETCH(bool, maZdielany);
    QFETCH(bool, zapisovatelny);
    QFETCH(bool, nainstalovany);
    QCOMPARE(JeNainstalovanyProgram(maNastavenia, maZdielany, zapisovatelny), nainstalovany);
}

// The shared folder is share/<name>/ next to bin's parent, returned with a trailing slash, and a
// slash after bin changes nothing. A settings file named after the program keeps it portable;
// under another name ("ine") that file does not count.
void TestApp::installedLayoutOnDisk()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("usr/bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(!JeNainstalovanyProgram(bin, QStringLiteral("tebo")));
    QCOMPARE(ZdielanyAdresar(bin), QString());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("usr/share/tebo"))));
    QCOMPARE(ZdielanyAdresar(bin), dir.filePath(QStringLiteral("usr/share/tebo/")));
    QCOMPARE(ZdielanyAdresar(bin + QLatin1Char('/')), dir.filePath(QStringLiteral("usr/share/tebo/")));
    QVERIFY(JeNainstalovanyProgram(bin, QStringLiteral("tebo")));
    // A settings file beside the program keeps it portable.
    QVERIFY(writeFile(bin + QStringLiteral("/tebo.ini"), "[MAIN]\r\n"));
    QVERIFY(!JeNainstalovanyProgram(bin, QStringLiteral("tebo")));
    QVERIFY(JeNainstalovanyProgram(bin, QStringLiteral("ine")));

    // XDG_CONFIG_HOME is honored, and without it ~/.config is used; the old value is put back only
    // when it was non-empty.
    const QByteArray povodny = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")).toLocal8Bit());
    QCOMPARE(KonfiguracnyAdresar(), dir.filePath(QStringLiteral("cfg/tebo/")));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(KonfiguracnyAdresar(), QDir::homePath() + QStringLiteral("/.config/tebo/"));
    if (!povodny.isEmpty())
        qputenv("XDG_CONFIG_HOME", povodny);
}

// Both shipped templates are copied, and each copy gets owner write permission though its source
// is read-only. An empty return means success. A template the user changed is kept, a deleted one
// is copied again, and a missing source folder still yields an empty target folder.
void TestApp::configurationFolder()
{
    QTemporaryDir dir;
    const QString zdroj = dir.filePath(QStringLiteral("share/tebo/"));
    const QString ciel = dir.filePath(QStringLiteral("cfg/tebo/"));
    const QStringList sablony = SablonyProtokolu();
    QCOMPARE(sablony.size(), 2);
    QVERIFY(QDir().mkpath(zdroj));
    for (const QString &s : sablony) {
        QVERIFY(writeFile(zdroj + s, "{\\rtf1 " + s.toLatin1() + "}"));
        // Shipped files are read-only; the user's copy must not be.
        QVERIFY(QFile::setPermissions(zdroj + s, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    QCOMPARE(PripravitKonfiguracnyAdresar(ciel, zdroj, {}), QString());
    for (const QString &s : sablony) {
        QCOMPARE(readFile(ciel + s), "{\\rtf1 " + s.toLatin1() + "}");
        QVERIFY(QFile::permissions(ciel + s) & QFileDevice::WriteOwner);
    }
    // The user's own template stays; a deleted one comes back.
    QVERIFY(writeFile(ciel + sablony[0], "moja"));
    QVERIFY(QFile::remove(ciel + sablony[1]));
    QCOMPARE(PripravitKonfiguracnyAdresar(ciel, zdroj, {}), QString());
    QCOMPARE(readFile(ciel + sablony[0]), QByteArray("moja"));
    QCOMPARE(readFile(ciel + sablony[1]), "{\\rtf1 " + sablony[1].toLatin1() + "}");
    // Without shipped files the folder is still made.
    const QString druhy = dir.filePath(QStringLiteral("cfg2/tebo"));
    QCOMPARE(PripravitKonfiguracnyAdresar(druhy, dir.filePath(QStringLiteral("nic")), {}), QString());
    QVERIFY(QFileInfo(druhy).isDir());
    QCOMPARE(QDir(druhy).entryList(QDir::Files), QStringList());
}

void TestApp::configurationFolderLanguage_data()
{
    QTest::addColumn<QStringList>("jazyky");
    // The languages come in order of preference. On a first start the first language with a
    // translations/<lang> folder is copied, and a region like "en-US" counts by its language.
    // Slovak before any such language, "C", or no language copies nothing. "fr-FR" alone still
    // gets English, and an existing settings file copies nothing.
    QTest::addColumn<bool>("uzBezal"); // the settings file exists already
    QTest::addColumn<QByteArray>("lokalizacia");
    QTest::newRow("English") << QStringList{"en-US", "en"} << false << QByteArray("en");
    QTest::newRow("English, region only") << QStringList{"en-US"} << false << QByteArray("en");
    QTest::newRow("German, region only") << QStringList{"de-DE"} << false << QByteArray("de");
    QTest::newRow("only a language without a file") << QStringList{"fr-FR"} << false << QByteArray("en");
    QTest::newRow("unset language") << QStringList{"C"} << false << QByteArray();
    QTest::newRow("English, then Slovak") << QStringList{"en_GB", "en", "sk"} << false << QByteArray("en");
    QTest::newRow("German before English") << QStringList{"de-AT", "de", "en"} << false << QByteArray("de");
    QTest::newRow("language without a file") << QStringList{"fr-FR", "fr", "en"} << false << QByteArray("en");
    QTest::newRow("Slovak") << QStringList{"sk-SK", "sk", "en"} << false << QByteArray();
    QTest::newRow("Slovak without region") << QStringList{"sk", "en"} << false << QByteArray();
    QTest::newRow("no language") << QStringList{} << false << QByteArray();
    QTest::newRow("not the first start") << QStringList{"en-US", "en"} << true << QByteArray();
}

void TestApp::configurationFolderLanguage()
{
    QFETCH(QStringList, jazyky);
    QFETCH(bool, uzBezal);
    QFETCH(QByteArray, lokalizacia);
    QTemporaryDir dir;
    const QString zdroj = dir.filePath(QStringLiteral("share/tebo/"));
    const QString ciel = dir.filePath(QStringLiteral("cfg/tebo/"));
    for (const char *jazyk : {"en", "de"}) {
        QVERIFY(QDir().mkpath(zdroj + QStringLiteral("translations/") + QLatin1String(jazyk)));
        // Each translation file holds just its language code, so the copied lokalizacia.txt shows
        // which one was chosen.
        QVERIFY(writeFile(zdroj + QStringLiteral("translations/%1/lokalizacia.txt").arg(QLatin1String(jazyk)), jazyk));
    }
    if (uzBezal) {
        QVERIFY(QDir().mkpath(ciel));
        QVERIFY(writeFile(ciel + NazovProgramu() + QStringLiteral(".ini"), "[MAIN]\r\n"));
    }
    // Starts as "?" so the test proves the call sets the language, to empty when nothing is
    // copied.
    QString jazyk = QStringLiteral("?");
    QCOMPARE(PripravitKonfiguracnyAdresar(ciel, zdroj, jazyky, &jazyk), QString());
    QCOMPARE(jazyk, QString::fromLatin1(lokalizacia));
    QCOMPARE(QFileInfo::exists(ciel + QStringLiteral("lokalizacia.txt")), !lokalizacia.isEmpty());
    if (!lokalizacia.isEmpty())
        QCOMPARE(readFile(ciel + QStringLiteral("lokalizacia.txt")), lokalizacia);
}

void TestApp::configurationFolderThatCannotBeMade()
{
    QTemporaryDir dir;
    const QString subor = dir.filePath(QStringLiteral("subor"));
    QVERIFY(writeFile(subor, "x"));
    // The target lies below a regular file, so the folder cannot be made; the message ends with
    // the path plus a trailing slash.
    const QString chyba = PripravitKonfiguracnyAdresar(subor + QStringLiteral("/tebo"), dir.path(), {});
    QCOMPARE(chyba, QStringLiteral("Nie je možné vytvoriť adresár\r\n") + subor + QStringLiteral("/tebo/"));
}

// QTEST_MAIN builds the application object and runs every slot; the moc include is needed because
// TestApp, which has Q_OBJECT, is defined in this .cpp file.
QTEST_MAIN(TestApp)
#include "test_app.moc"
