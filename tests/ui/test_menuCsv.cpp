/*
 * Runs the CSV import and export menu commands of the main window end to end, with DialogScript
 * supplying file names and answers in place of real dialogs. Each test calls otvorit to write a
 * three-identifier database into a fresh temporary folder, open it through LAST_FILE and wait for
 * the list to be drawn. popis turns the global model into comparable lines, so a round trip can be
 * checked field by field. cleanup leaves an empty global model for the next test.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/Win1250Codec.h"
#include "ui/frmMain.h"
#include "app/timPrekresliIdentifikatory.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// The identifiers cover the awkward CSV cases: a lost key, notes holding a semicolon, quotes and a
// line break, a surname with a comma, a first name starting with an equals sign and a negative
// floor.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Strateny>1</Strateny><Priezvisko>Varga</Priezvisko><Meno>Jozef</Meno>"
    "<Poschodie>3</Poschodie><CisloBK>13</CisloBK></Id>"
    "<Id><Kod>021cb801000000a2</Kod><Priezvisko>Novák</Priezvisko><Pc>1</Pc><Meno>Ján</Meno>"
    "<Poznamky>Kľúč vydaný; \"nový\"\nOveriť</Poznamky></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>Čierny, st.</Priezvisko><Meno>=HYPERLINK(\"http://x.example\")</Meno>"
    "<Poschodie>-1</Poschodie></Id>"
    "</Identifikatory></Root>";

// Produces one line per identifier in model order, with its eight fields joined by a bar, so
// comparing two lists checks both the values and their order.
QStringList popis(const claZariadenie &z)
{
    QStringList out;
    for (const IdentifikatorPtr &id : z.Identifikatory())
        out << QStringList{id->KodIdentifikatoraLCase(), id->Priezvisko(), id->Meno(),
                           QString::number(id->PoradoveCisloPreDanePriezvisko()), id->CisloBytuKancelarie(),
                           id->Poschodie(), QString::number(id->FlagStrateny()), id->Poznamky()}
                   .join(QLatin1Char('|'));
    return out;
}

} // namespace

class TestMenuCsv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
    void init();
    void cleanup();

    void exportThenImportIntoANewDatabase();
    void declinedImportChangesNothing_data();
    void declinedImportChangesNothing();
    void menuTextsAreTranslated();

private:
    void otvorit();
    // The list is redrawn on a timer, so counts and rows are checked only after it stops, waiting
    // up to 30 seconds.
    void pockat() { QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000); }
    QAction *akcia(const char *meno) const { return m_w->findChild<QAction *>(QLatin1String(meno)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    QString m_subor;
};

// The window is not opened here, so menuTextsAreTranslated can write its localisation file into
// the folder before otvorit runs.
void TestMenuCsv::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
}

// The change flag is cleared before the window is destroyed, and a new empty model replaces the
// global one; the folder is removed only after the window is gone.
void TestMenuCsv::cleanup()
{
    if (m_w) {
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_script.reset();
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestMenuCsv::otvorit()
{
    // The folder, the database file and LAST_FILE are all set before the window exists, so
    // Zobrazit opens this database.
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
    QVERIFY(writeFile(m_subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    pockat();
    QCOMPARE(Zariadenie->Identifikatory().Count(), 3);
}

void TestMenuCsv::exportThenImportIntoANewDatabase()
{
    otvorit();
    const QStringList povodna = popis(*Zariadenie);
    const QString csv = m_dir->filePath(QStringLiteral("zoznam.csv"));

    m_script->files = {csv};
    akcia("mnuExportCsv")->trigger();
    QCOMPARE(m_script->fileRequests.size(), 1);
    const UiDialogs::FileRequest &req = m_script->fileRequests.first();
    QCOMPARE(req.kind, UiDialogs::SaveFile);
    // The proposed name is the database's base name with .csv in the same folder: dom.qz.xml
    // becomes dom.csv.
    QCOMPARE(req.fileName, m_dir->filePath(QStringLiteral("dom.csv")));
    QCOMPARE(req.filter, QStringLiteral("CSV (*.csv)|*.csv|Všetky súbory (*.*)|*.*"));
    QVERIFY(req.overwritePrompt);
    QCOMPARE(m_script->texts(), QStringList{QStringLiteral("Počet exportovaných identifikátorov: 3")});
    // After the UTF-8 byte order mark, the expected row leaves the comma unquoted because cells
    // are split by semicolons, quotes the formula cell with its inner quotes doubled, and gives
    // the floor -1 an apostrophe too.
    const QByteArray data = readFile(csv);
    QVERIFY(data.startsWith("\xEF\xBB\xBF" "Kód;Priezvisko;"));
    // A spreadsheet shows these cells as text rather than running them.
    QVERIFY2(data.contains("\r\n01bb1d6d132cde35;Čierny, st.;\"'=HYPERLINK(\"\"http://x.example\"\")\";;;'-1;0;\r\n"),
             data.constData());
    QVERIFY(!Zariadenie->ZmenyBoli());

    akcia("mnuNovaInstalacia")->trigger();
    pockat();
    QCOMPARE(Zariadenie->Identifikatory().Count(), 0);

    m_script->messages.clear();
    m_script->files = {csv};
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuImportCsv")->trigger();
    QCOMPARE(m_script->messages.size(), 1);
    QVERIFY(m_script->messages.first().text.contains(QStringLiteral("Počet identifikátorov na pridanie: 3")));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The list refresh is still pending right after the import, so rows are counted only after
    // pockat.
    QVERIFY(m_w->timPrekreslenie()->isActive());
    pockat();
    auto *list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(popis(*Zariadenie), povodna);
    QVERIFY(Zariadenie->ZmenyBoli());
    QVERIFY(m_w->windowTitle().contains(QLatin1Char('*')));
}

void TestMenuCsv::declinedImportChangesNothing_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<QString>("zaciatok");
    // An empty expected start matches any message, so those rows check only that exactly one
    // message appeared. The second file has an unclosed quote and is refused; the third holds a
    // code already present, written in upper case, so its row is skipped.
    QTest::newRow("answered No") << QByteArray("Kód\r\n013f721fcb1971d2\r\n") << int(UiDialogs::AnswerNo)
                                 << "";
    QTest::newRow("file refused") << QByteArray("Kód\r\n\"013f721fcb1971d2\r\n") << int(UiDialogs::AnswerYes)
                                  << "Súbor nie je možné importovať";
    QTest::newRow("all rows skipped") << QByteArray("Kód\r\n021CB801000000A2\r\n") << int(UiDialogs::AnswerYes)
                                      << "";
}

void TestMenuCsv::declinedImportChangesNothing()
{
    QFETCH(QByteArray, obsah);
    QFETCH(int, odpoved);
    QFETCH(QString, zaciatok);
    otvorit();
    const QString csv = m_dir->filePath(QStringLiteral("vstup.csv"));
    QVERIFY(writeFile(csv, obsah));
    const QStringList povodna = popis(*Zariadenie);
    m_script->files = {csv};
    m_script->answers = {UiDialogs::Answer(odpoved)};
    akcia("mnuImportCsv")->trigger();
    QCOMPARE(m_script->messages.size(), 1);
    QVERIFY(m_script->messages.first().text.startsWith(zaciatok));
    QVERIFY(!m_w->timPrekreslenie()->isActive());
    QCOMPARE(popis(*Zariadenie), povodna);
    QVERIFY(!Zariadenie->ZmenyBoli());
}

void TestMenuCsv::menuTextsAreTranslated()
{
    // Written in Windows-1250 before otvorit, with one Slovak text and its English replacement per
    // line, separated by a tab.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("lokalizacia.txt")),
                      Win1250Codec::fromUnicode(QStringLiteral("Import zo súboru CSV...\tImport from CSV...\r\n"
                                                               "Export do súboru CSV...\tExport to CSV...\r\n"))));
    otvorit();
    QCOMPARE(akcia("mnuImportCsv")->text(), QStringLiteral("Import from CSV..."));
    QCOMPARE(akcia("mnuExportCsv")->text(), QStringLiteral("Export to CSV..."));
    // Points the application at a subfolder that is never created, so it holds no lokalizacia.txt.
    PripravitAplikaciu(m_dir->path() + QStringLiteral("/inde"));
}

QTEST_MAIN(TestMenuCsv)
#include "test_menuCsv.moc"
