/*
 * Runs the main window end to end against real database files, from a fresh temporary folder for
 * each test and data row. The areas covered are loading, sorting, selection, save and merge,
 * delete, the clipboard, import, device commands, window placement and the layout. Most tests
 * build the window through otvorit, which writes the XML, stores it as LAST_FILE in the settings,
 * shows the window and waits for the first redraw. After a change, pockat waits for the redraw
 * timer. Message boxes and file dialogs go through a DialogScript that records each request and
 * hands out queued answers, and ModalScript handlers close the modal dialogs that commands open.
 */
#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"

#include <QDir>
#include <QFile>
#include "platform/modLokalizacia2_0.h"
#include "comm/frmNastavenia.h"
#include "ui/frmHladanieMain.h"
#include "ui/frmKonfliktyZlucenia.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/frmKomunikacia.h"
#include "comm/modKomunikacnyPort.h"
#include "ui/claTlacidloSObrazkom.h"
#include "ui/frmMain.h"
#include "app/claPoradieInstancie.h"
#include "ui/claModelZoznamuIdentifikatorov.h"
#include "ui/frmPorovnanieSoZariadenim.h"
#include "ui/frmVlastnostiIdentifikatora.h"
#include "ui/frmVlastnostiZariadenia.h"
#include "app/timPrekresliIdentifikatory.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "PlatneKody.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QUndoStack>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

namespace {

// Sorted by the summary: Cerny, Čierny, Dobrý, Novák, Varga.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><Poznamky>Dom</Poznamky><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>0000000000000001</Kod><Strateny>1</Strateny><Priezvisko>Varga</Priezvisko><Meno>Jozef</Meno>"
    "<Poschodie>3</Poschodie><CisloBK>13</CisloBK></Id>"
    "<Id><Kod>0000000000000002</Kod><Priezvisko>Novák</Priezvisko><Pc>1</Pc><Meno>Ján</Meno>"
    "<Poznamky>Kľúč vydaný\nOveriť</Poznamky></Id>"
    "<Id><Kod>0000000000000003</Kod><Priezvisko>Čierny</Priezvisko><Meno>Ľubomír</Meno></Id>"
    "<Id><Kod>0000000000000004</Kod><Priezvisko>Cerny</Priezvisko><Meno>Adam</Meno></Id>"
    "<Id><Kod>0000000000000005</Kod><Priezvisko>Dobrý</Priezvisko><Meno>Vladimír</Meno></Id>"
    "</Identifikatory></Root>";

// A second database whose two codes are in no row of kDatabaza. That tells a freshly opened
// database from the first one, and pastes into it skip nothing but what a test adds. Sorted by
// surname, its rows come out in the reverse of their file order.
const QByteArray kDruhaDatabaza =
    "<Root><PmHeslo>x</PmHeslo><CasOtvaraniaSec>3</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>00000000000000aa</Kod><Priezvisko>Žitňan</Priezvisko></Id>"
    "<Id><Kod>00000000000000bb</Kod><Priezvisko>Adamec</Priezvisko></Id>"
    "</Identifikatory></Root>";

// The caption prefix from the build's version numbers, ending in a blank. The caption is this
// alone with no file, this plus the path in brackets, or this plus "*[" while changes are unsaved.
QString verzia()
{
    return QStringLiteral("TEBO v%1.%2 ").arg(TEBO_VERSION_MAJOR).arg(TEBO_VERSION_MINOR);
}

} // namespace

// Helpers share the window, its identifier list and the database path through the members, which
// init and cleanup rebuild for every test function and data row.
class TestFrmMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listAfterLoad();
    void startupHoldsUserInput();
    void emptyDatabase();
    void missingLastFileGivesEmptyDatabase();
    void windowShowsTheProgramPicture_data();
    void windowShowsTheProgramPicture();
    void fileFromCommandLine_data();
    void fileFromCommandLine();
    void repeatedIdentifiersGiveAShortMessage();
    void lastFileTheSettingsCannotHold_data();
    void lastFileTheSettingsCannotHold();
    void sortByColumnClicks();
    void columnClickKeepsFirstSelected();
    void countsFollowTheSelection();
    void captionFollowsChangesAndSave();
    void saveAsThroughTheMenu();
    void saveOfAFileChangedByAnotherProgram_data();
    void saveOfAFileChangedByAnotherProgram();
    void mergeWithAnotherDatabase();
    void deleteAsks_data();
    void deleteAsks();
    void deleteKeyWithNothingSelectedAsksNothing();
    void closeWithUnsavedChanges_data();
    void closeWithUnsavedChanges();
    void openAnotherDatabase_data();
    void openAnotherDatabase();
    void newInstallationKeepsSortState();
    void clipboardBetweenDatabases();
    void pasteOfForeignTextDoesNothing_data();
    void pasteOfForeignTextDoesNothing();
    void importThroughTheMenu();
    void commandsFollowTheSelection();
    void selectionCommandsFollowAtOnce_data();
    void selectionCommandsFollowAtOnce();
    void everyCommandHasAMenuItemAndKey_data();
    void everyCommandHasAMenuItemAndKey();
    void copyWithNothingSelectedLeavesTheClipboard();
    void protocolItemNeedsBothTemplates_data();
    void protocolItemNeedsBothTemplates();
    void redrawSelectsRequestedIdentifier();
    void layoutFollowsTheWindow();
    void devicePropertiesDialogIsKept();
    void settingsCommandOpensPortSettings();
    void windowGeometryIsRemembered_data();
    void windowGeometryIsRemembered();
    void windowFromAScreenThatIsGone();
    void secondInstanceOpensBeside_data();
    void secondInstanceOpensBeside();
    void listFitsItsWidth();
    void countsDoNotWrap_data();
    void countsDoNotWrap();
    void lostRowKeepsItsMarkWhenSelected();
    void sortIndicatorAlwaysShows();
    void summaryNeverShows();
    void enterOpensTheSelectedIdentifier_data();
    void enterOpensTheSelectedIdentifier();
    void rowsMenuOffersTheIdentifierCommands();
    void markLostAndFound_data();
    void markLostAndFound();
    void markLostOffersEveryOtherDoor();
    void fileDialogsHaveTheirOwnTitles_data();
    void fileDialogsHaveTheirOwnTitles();
    void copyOfTheFolderOpensItsOwnDatabase();
    void deviceCommandsAskFirst_data();
    void deviceCommandsAskFirst();
    void sendShowsInTheDoorStatus();
    void compareShowsTheDoorAndOffersTheSend_data();
    void compareShowsTheDoorAndOffersTheSend();

private:
    // An empty array writes no file and leaves LAST_FILE as it is, for tests that set up what the
    // window must find themselves.
    void otvorit(const QByteArray &databaza = kDatabaza);
    void pockat();
    // An unsaved change: the first row deleted and the list redrawn.
    void zmenit();
    // Display texts of one column, top to bottom, in the list's current sort order.
    QStringList stlpec(int c) const;
    // Replaces the selection with whole rows at the given view rows; an empty list leaves nothing
    // selected.
    void oznacit(const QList<int> &riadky);
    // Clicks a header section as a user would and returns only after the redraw the click must
    // start.
    void klikHlavicka(int stlpec);
    QString popisok() const;
    // Selected codes joined by commas, in the order OznaceneKody gives them.
    QString oznacene() const { return m_w->OznaceneKody().join(QLatin1Char(',')); }

    // Held by pointer so that init can make a new folder each time and cleanup can remove it after
    // the window is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated for every test, so recorded messages, file requests and unused answers never carry
    // over.
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    // Borrowed from m_w and set by otvorit; cleanup clears it so it never outlives the window.
    QTreeView *m_list = nullptr;
    QString m_subor;
};

void TestFrmMain::initTestCase()
{
    // The expected orders put Č right after C, as Slovak collation does, not after every plain
    // letter as code-point order would. The Slovak locale is set once for all tests.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestFrmMain::init()
{
    // Each test gets its own folder, settings and empty global database, so files and the stored
    // last file never leak from one test to the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
    // The default database path; tests that need another folder change it before otvorit.
    m_subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
}

void TestFrmMain::cleanup()
{
    // The changed flag is cleared first, so tearing the window down has no unsaved change to deal
    // with. The window goes before the folder, so it never outlives the files it names.
    if (m_w) {
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_list = nullptr;
    m_script.reset();
    // A fresh empty database replaces the one the test left, before its folder is removed.
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestFrmMain::otvorit(const QByteArray &databaza)
{
    // With an empty array no file is written and the setting is not touched, so the window starts
    // with whatever LAST_FILE init or the test left.
    if (!databaza.isEmpty()) {
        QVERIFY(writeFile(m_subor, databaza));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    }
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QVERIFY(m_list);
    // Keys are sent to the list, so the window must be the active one; the timeout is in
    // milliseconds.
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get(), 30000));
    // Returns after the first redraw, so every caller finds the list filled and sorted.
    pockat();
}

void TestFrmMain::zmenit()
{
    // Row 0 of the default order is code 0004; one Yes answers the delete question.
    oznacit({0});
    m_script->answers = {UiDialogs::AnswerYes};
    QTest::keyClick(m_list, Qt::Key_Delete);
    pockat();
    QVERIFY(Zariadenie->ZmenyBoli());
    // The delete question is dropped from the record, so callers count only their own messages.
    m_script->messages.clear();
}

void TestFrmMain::pockat()
{
    // List refreshes run through the redraw timer; the list matches the database only once the
    // timer has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000);
}

QStringList TestFrmMain::stlpec(int c) const
{
    QStringList t;
    const QAbstractItemModel *m = m_list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        t << m->index(r, c).data().toString();
    return t;
}

void TestFrmMain::oznacit(const QList<int> &riadky)
{
    // Starts from an empty selection and adds each row whole, so the result is exactly the rows
    // given.
    m_list->clearSelection();
    for (int r : riadky)
        m_list->selectionModel()->select(m_list->model()->index(r, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestFrmMain::klikHlavicka(int stlpec)
{
    QHeaderView *h = m_list->header();
    // The point is the section's centre in viewport coordinates, away from the resize handles at
    // its edges.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(stlpec) + h->sectionSize(stlpec) / 2, h->height() / 2));
    // The click must start a redraw at once; pockat then waits for it to finish.
    QVERIFY(m_w->timPrekreslenie()->isActive());
    pockat();
}

QString TestFrmMain::popisok() const
{
    return m_w->findChild<QLabel *>(QStringLiteral("lblPocetIdentifikatorov"))->text();
}

// A key pressed while the window draws itself before the load is held until
// the window holds its database, then delivered.
void TestFrmMain::startupHoldsUserInput()
{
    // The database and LAST_FILE are set up by hand, because otvorit would show the window and
    // wait before any key could be queued.
    QVERIFY(writeFile(m_subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    m_w = std::make_unique<frmMain>();
    m_w->winId(); // input can be queued for the window only once it has one
    QWindow *okno = m_w->windowHandle();
    QVERIFY(okno);

    // Counts F13 presses that reach any object of the application. Returning false passes every
    // event on, so the filter only watches.
    struct Klavesy : QObject {
        int stlacene = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F13)
                ++stlacene;
            return false;
        }
    } klavesy;
    // Installed on the application, so it sees the press whichever widget it is delivered to.
    qApp->installEventFilter(&klavesy);
    // Queued as the window system queues a real key press.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(okno, QEvent::KeyPress,
                                                                                          Qt::Key_F13, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(okno, QEvent::KeyRelease,
                                                                                          Qt::Key_F13, Qt::NoModifier);
    // Zobrazit loads the database. The count of zero right after it, together with the five
    // identifiers already there, shows that the queued press waited for the load.
    m_w->Zobrazit();
    QCOMPARE(klavesy.stlacene, 0);
    QCOMPARE(Zariadenie->Identifikatory().Count(), 5);
    // Once the event loop runs again, the held press is delivered.
    QTRY_VERIFY_WITH_TIMEOUT(klavesy.stlacene > 0, 30000);
    qApp->removeEventFilter(&klavesy);
}

// The state after an ordinary load: columns, cell texts, colours, default sort, caption and
// counts.
void TestFrmMain::listAfterLoad()
{
    otvorit();
    QVERIFY(m_script->messages.isEmpty());
    const QAbstractItemModel *m = m_list->model();
    // Nine columns: eight shown, and the summary, which sorts by default and stays hidden.
    QCOMPARE(m->columnCount(), 9);
    const QStringList hlavicky{"Identifikátor", "Stratený", "P.č.", "Priezvisko", "Meno",
                               "Poschodie", "Č.b.", "Poznámky", "suhrn"};
    for (int c = 0; c < 9; ++c)
        QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), hlavicky[c]);
    QVERIFY(m_list->isColumnHidden(8));
    // The code column is at least as wide as a full 16-digit code in the list's font.
    QVERIFY(m_list->columnWidth(0) >= m_list->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000001")));

    // The default order follows the hidden summary, so view row 4 holds code 0001, the one marked
    // lost in the file.
    QCOMPARE(stlpec(3), (QStringList{"Cerny", "Čierny", "Dobrý", "Novák", "Varga"}));
    QCOMPARE(stlpec(0), (QStringList{"0000000000000004", "0000000000000003", "0000000000000005",
                                     "0000000000000002", "0000000000000001"}));
    // A flag that is clear and an empty number show as empty cells, and the lost flag shows as its
    // word.
    QCOMPARE(stlpec(1), (QStringList{"", "", "", "", "Stratený"}));
    QCOMPARE(stlpec(2), (QStringList{"", "", "", "1", ""}));
    QCOMPARE(stlpec(5), (QStringList{"", "", "", "", "3"}));
    QCOMPARE(stlpec(6), (QStringList{"", "", "", "", "13"}));
    // The line break in the notes shows as a slash, so every row stays one line high.
    QCOMPARE(stlpec(7), (QStringList{"", "", "", "Kľúč vydaný/Overiť", ""}));
    // Every visible column of the lost row is red. A row that is not lost has no foreground set at
    // all and keeps the style's colour.
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(m->index(4, c).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        QVERIFY(!m->index(0, c).data(Qt::ForegroundRole).isValid());
    }
    // Column 8 is the summary, sorted ascending before any header click.
    QCOMPARE(m_w->StlpecTriedenia(), 8);
    QVERIFY(m_w->TriedenieVzostupne());
    QVERIFY(m_list->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(m_w->windowTitle(), verzia() + QLatin1Char('[') + m_subor + QLatin1Char(']'));
    // Four lines: each caption with its value indented on the next line.
    QCOMPARE(popisok(), QStringLiteral("Celkový počet:\n  5\nPočet označených:\n  0"));
}

// A start with no last file: an empty list that keeps all nine headers, and the selection commands
// off.
void TestFrmMain::emptyDatabase()
{
    otvorit(QByteArray());
    QVERIFY(m_script->messages.isEmpty());
    QCOMPARE(m_list->model()->rowCount(), 0);
    QCOMPARE(m_list->model()->columnCount(), 9);
    QCOMPARE(m_list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Identifikátor"));
    QCOMPARE(popisok(), QStringLiteral("Celkový počet:\n  0\nPočet označených:\n  0"));
    // No file name, so the caption is the version prefix alone.
    QCOMPARE(m_w->windowTitle(), verzia());
    for (const char *n : {"cmdVlastnostiIdentifikatora", "cmdVymazzatIdentifikator"})
        QVERIFY(!m_w->findChild<QPushButton *>(QLatin1String(n))->isEnabled());
    // With no row to select, the protocol item is off too.
    QVERIFY(!m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->isEnabled());
}

// A remembered database that no longer exists opens an empty database after the loader's message,
// and closing forgets the old name.
void TestFrmMain::missingLastFileGivesEmptyDatabase()
{
    // LAST_FILE names a file that was never written.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_dir->filePath(QStringLiteral("zmazany.qz.xml")));
    otvorit(QByteArray());
    QCOMPARE(m_script->messages.size(), 1); // the loader's own message
    QCOMPARE(m_list->model()->rowCount(), 0);
    QCOMPARE(Zariadenie->FileName(), QString());
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(m_w->windowTitle(), verzia());
    QVERIFY(m_w->close());
    // Closing stores the current file name, which is empty here, in place of the name that was not
    // found.
    QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE")), QString());
}

// Sizes at which a desktop asks a window for its icon, and the installed file to match where there
// is one.
void TestFrmMain::windowShowsTheProgramPicture_data()
{
    QTest::addColumn<int>("velkost");
    QTest::addColumn<QString>("nainstalovany"); // the picture installed for the desktop at this size, if any
    // What panels, task switchers and the menu ask a window for.
    for (const int v : {16, 24, 32, 64})
        QTest::addRow("%d", v) << v << QString();
    // At 48 and 128 pixels the icon must equal the installed PNG pixel for pixel.
    QTest::newRow("48, as installed") << 48 << QStringLiteral(TEBO_SOURCE_DIR "/app/icons/tebo-48.png");
    QTest::newRow("128, as installed") << 128 << QStringLiteral(TEBO_SOURCE_DIR "/app/icons/tebo-128.png");
}

// The window, and the dialogs it opens, show the program's picture at every
// size a desktop asks for: drawn at that size, not an empty square, and at
// the installed sizes the same picture as the desktop's menu entry.
void TestFrmMain::windowShowsTheProgramPicture()
{
    QFETCH(int, velkost);
    QFETCH(QString, nainstalovany);
    // A window that is neither shown nor loaded is enough to read its icon.
    frmMain w;
    QVERIFY(!w.windowIcon().isNull());
    const QImage obraz = w.windowIcon().pixmap(QSize(velkost, velkost)).toImage();
    // The image must have the asked size itself, neither smaller nor larger.
    QCOMPARE(obraz.size(), QSize(velkost, velkost));
    int nepriehladne = 0;
    QSet<QRgb> farby;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x) {
            const QRgb p = obraz.pixel(x, y);
            // Pixels more than half opaque count as drawn, and their colours are collected, to
            // tell a picture from an empty or flat square.
            if (qAlpha(p) > 128) {
                ++nepriehladne;
                farby.insert(p);
            }
        }
    // More than a quarter of the square must be drawn, e.g. over 64 of the 256 pixels at 16, and
    // at least three colours used.
    QVERIFY2(nepriehladne > velkost * velkost / 4, qPrintable(QString::number(nepriehladne)));
    QVERIFY(farby.size() > 2);
    if (!nainstalovany.isEmpty()) {
        const QImage subor(nainstalovany);
        QVERIFY(!subor.isNull());
        // The installed file is converted to the rendered image's format first, so that pixels are
        // compared in one format.
        QCOMPARE(obraz, subor.convertToFormat(obraz.format()));
    }
    // The device properties dialog, parented to the window, shows the same picture at this size.
    frmVlastnostiZariadenia dialog(&w);
    QCOMPARE(dialog.windowIcon().pixmap(QSize(velkost, velkost)).toImage(), obraz);
}

void TestFrmMain::fileFromCommandLine_data()
{
    QTest::addColumn<QByteArray>("obsah"); // empty: the file does not exist
    QTest::addColumn<QString>("sprava");   // start of the loader's message, empty when it opens
    QTest::newRow("database") << kDruhaDatabaza << QString();
    // The missing row writes no file at all, and its message starts with its reason.
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("Neexistuje súbor\r\n");
    QTest::newRow("broken file") << QByteArray("<Root><Identifikatory>")
                                 << QStringLiteral("Nie je možné rozparsovať súbor\r\n");
}

// A file named on the command line takes the place of LAST_FILE and opens
// as the open command opens it.
void TestFrmMain::fileFromCommandLine()
{
    QFETCH(QByteArray, obsah);
    QFETCH(QString, sprava);
    // LAST_FILE names a valid database. A refused command-line file therefore shows that the
    // window does not fall back to the last one.
    QVERIFY(writeFile(m_subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    const QString subor = m_dir->filePath(QStringLiteral("z prikazoveho riadka.qz.xml"));
    // Left absent for the missing-file row.
    if (!obsah.isEmpty())
        QVERIFY(writeFile(subor, obsah));

    m_w = std::make_unique<frmMain>();
    // The path passed to Zobrazit takes the place of LAST_FILE for this start.
    m_w->Zobrazit(subor);
    m_list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QVERIFY(m_list);
    pockat();
    if (sprava.isEmpty()) {
        QVERIFY(m_script->messages.isEmpty());
        QCOMPARE(Zariadenie->FileName(), subor);
        // In summary order the two surnames come alphabetically, the reverse of their order in the
        // file.
        QCOMPARE(stlpec(3), (QStringList{"Adamec", "Žitňan"}));
        QCOMPARE(m_w->windowTitle(), verzia() + QLatin1Char('[') + subor + QLatin1Char(']'));
    } else {
        QCOMPARE(m_script->messages.size(), 1);
        // The message begins with its reason and also names the file, so the operator sees which
        // one failed.
        QVERIFY2(m_script->messages.first().text.startsWith(sprava), qPrintable(m_script->messages.first().text));
        QVERIFY(m_script->messages.first().text.contains(subor));
        QCOMPARE(Zariadenie->FileName(), QString());
        QCOMPARE(m_list->model()->rowCount(), 0);
        QCOMPARE(m_w->windowTitle(), verzia());
    }
    QVERIFY(m_w->close());
    // CestaPoslednejDatabazy turns the stored setting back into a path. After a refused file
    // nothing is remembered, not even the LAST_FILE the test set.
    QCOMPARE(CestaPoslednejDatabazy(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"))), sprava.isEmpty() ? subor : QString());
}

// A file of a thousand repeats of one code opens with one identifier and a
// message of fifty lines and a count, not one line per repeat.
void TestFrmMain::repeatedIdentifiersGiveAShortMessage()
{
    // One entry with a surname and then 999 bare repeats of the same code: a thousand entries in
    // all.
    otvorit("<Root><Identifikatory><Id><Kod>021cb801000000a2</Kod><Priezvisko>Prvý</Priezvisko></Id>"
            + QByteArray("<Id><Kod>021cb801000000a2</Kod></Id>").repeated(999) + "</Identifikatory></Root>");
    // The first entry is kept, with its surname.
    QCOMPARE(m_list->model()->rowCount(), 1);
    QCOMPARE(stlpec(3), QStringList{QStringLiteral("Prvý")});
    QCOMPARE(m_script->messages.size(), 1);
    const QStringList riadky = m_script->messages.first().text.split(QStringLiteral("\r\n"));
    // Fifty lines of repeats plus the count line: 51 pieces when split on CR LF.
    QCOMPARE(riadky.size(), 51);
    // Piece 49 is the fiftieth repeat. Its bracketed number is 51, which fits a count of entries
    // from 1 with the kept first entry before it.
    QVERIFY2(riadky.at(49).startsWith(QStringLiteral("021cb801000000a2(51):")), qPrintable(riadky.at(49)));
    // 999 repeats less the 50 listed leaves 949 for the count line.
    QCOMPARE(riadky.last(), QStringLiteral("... a ďalšie vynechané duplicitné identifikátory: 949"));
    // Dropping the repeats is an unsaved change, so the caption has its asterisk.
    QVERIFY(m_w->windowTitle().contains(QStringLiteral(" *[")));
}

// A database whose name the settings would give back changed is not
// remembered as the last file (a name with a line break came back with a
// blank and was never found again): the operator is told, and the next
// start opens no database rather than another one.
void TestFrmMain::lastFileTheSettingsCannotHold_data()
{
    QTest::addColumn<QString>("meno"); // of the database file in the test folder
    QTest::addColumn<bool>("zapamata");
    QTest::newRow("plain name") << QStringLiteral("dom č. 5.qz.xml") << true;
    QTest::newRow("line break") << QStringLiteral("dom\n[MAIN].qz.xml") << false;
    QTest::newRow("CR") << QStringLiteral("dom\r5.qz.xml") << false;
    QTest::newRow("outside the code page") << QStringLiteral("dom 日本.qz.xml") << false;
    QTest::newRow("blank at the end") << QStringLiteral("dom.qz.xml ") << false;
    // A 120-character folder and a 130-character file name inside the test folder.
    QTest::newRow("longer than a setting holds")
        << QStringLiteral("d").repeated(120) + QLatin1Char('/') + QStringLiteral("d").repeated(130) + QStringLiteral(".qz.xml")
        << false;
}

void TestFrmMain::lastFileTheSettingsCannotHold()
{
    QFETCH(QString, meno);
    QFETCH(bool, zapamata);
    // LAST_FILE first names another path, so a name that cannot be stored must clear the setting
    // rather than leave the old one.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    const QString subor = m_dir->filePath(meno);
    // Makes the subfolder that the long-name row needs; for the other rows the folder exists
    // already.
    QVERIFY(QDir().mkpath(QFileInfo(subor).path()));
    QVERIFY(writeFile(subor, kDruhaDatabaza));
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit(subor);
    pockat();
    QCOMPARE(Zariadenie->FileName(), subor);
    // The database opens as usual, and the warning waits for the close, when the name would be
    // stored.
    QVERIFY(m_script->messages.isEmpty());
    QVERIFY(m_w->close());
    QCOMPARE(CestaPoslednejDatabazy(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"))), zapamata ? subor : QString());
    if (zapamata) {
        QVERIFY(m_script->messages.isEmpty());
        return;
    }
    QCOMPARE(m_script->messages.size(), 1);
    // The reason and then the full path on the next line, joined by CR LF.
    QCOMPARE(m_script->messages.first().text,
             QStringLiteral("Názov súboru databázy nie je možné uložiť do nastavení, pri ďalšom spustení sa databáza "
                            "neotvorí\r\n")
                 + subor);
}

// Header clicks pick the column and flip the direction: the first click on a new column keeps the
// current direction, and a repeat click flips it.
void TestFrmMain::sortByColumnClicks()
{
    otvorit();
    klikHlavicka(0); // first click on the code: ascending
    QCOMPARE(m_w->StlpecTriedenia(), 0);
    QVERIFY(m_w->TriedenieVzostupne());
    // Codes compare as text, so ascending runs from 0001 to 0005.
    QCOMPARE(stlpec(0), (QStringList{"0000000000000001", "0000000000000002", "0000000000000003",
                                     "0000000000000004", "0000000000000005"}));
    klikHlavicka(0); // same column: the other direction
    QVERIFY(!m_w->TriedenieVzostupne());
    QCOMPARE(stlpec(0).first(), QStringLiteral("0000000000000005"));
    klikHlavicka(3); // another column keeps the direction
    QCOMPARE(m_w->StlpecTriedenia(), 3);
    QVERIFY(!m_w->TriedenieVzostupne());
    QCOMPARE(stlpec(3), (QStringList{"Varga", "Novák", "Dobrý", "Čierny", "Cerny"}));
    klikHlavicka(3);
    QVERIFY(m_w->TriedenieVzostupne());
    QCOMPARE(stlpec(3), (QStringList{"Cerny", "Čierny", "Dobrý", "Novák", "Varga"}));
}

// A sort keeps only the first selected identifier, takes it to its new row and scrolls it into
// view.
void TestFrmMain::columnClickKeepsFirstSelected()
{
    otvorit();
    // Rows of Čierny, Novák and Varga; Čierny comes first in this order.
    oznacit({4, 1, 3});
    // In the default order view rows 4, 1 and 3 hold codes 0001, 0003 and 0002; the first of them
    // in list order is 0003, from row 1.
    QCOMPARE(m_w->PrvyOznacenyKod(), QStringLiteral("0000000000000003"));
    // After the sort only that first code is still selected.
    klikHlavicka(0);
    QCOMPARE(oznacene(), QStringLiteral("0000000000000003"));
    const QModelIndexList vybrane = m_list->selectionModel()->selectedRows();
    QCOMPARE(vybrane.size(), 1);
    // Sorted by code, 0003 lands at row 2, and its row is in the visible part of the list.
    QCOMPARE(vybrane.first().row(), 2);
    QVERIFY(m_list->visualRect(vybrane.first()).intersects(m_list->viewport()->rect()));
    QCOMPARE(popisok(), QStringLiteral("Celkový počet:\n  5\nPočet označených:\n  1"));

    m_list->clearSelection();
    // With nothing selected, a sort selects nothing.
    klikHlavicka(3);
    QVERIFY(m_list->selectionModel()->selectedRows().isEmpty());
}

// The count label follows selections made with the mouse and the keyboard.
void TestFrmMain::countsFollowTheSelection()
{
    otvorit();
    const QRect r0 = m_list->visualRect(m_list->model()->index(0, 3));
    const QRect r2 = m_list->visualRect(m_list->model()->index(2, 3));
    // A plain click selects one row.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, r0.center());
    QCOMPARE(popisok(), QStringLiteral("Celkový počet:\n  5\nPočet označených:\n  1"));
    // Shift with a click extends from row 0 through row 2: three rows.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ShiftModifier, r2.center());
    QTRY_COMPARE_WITH_TIMEOUT(popisok(), QStringLiteral("Celkový počet:\n  5\nPočet označených:\n  3"), 30000);
    QTest::keyClick(m_list, Qt::Key_Down);
    // Down moves the current row and selects it alone, so the count drops back to 1.
    QCOMPARE(popisok(), QStringLiteral("Celkový počet:\n  5\nPočet označených:\n  1"));
}

// The caption shows an unsaved change only after the redraw and drops it when Ctrl+S saves.
void TestFrmMain::captionFollowsChangesAndSave()
{
    otvorit();
    const QString bezZmien = verzia() + QLatin1Char('[') + m_subor + QLatin1Char(']');
    QCOMPARE(m_w->windowTitle(), bezZmien);
    oznacit({0});
    m_script->answers = {UiDialogs::AnswerYes};
    QTest::keyClick(m_list, Qt::Key_Delete);
    QCOMPARE(m_w->windowTitle(), bezZmien); // the redraw shows it
    pockat();
    QCOMPARE(m_w->windowTitle(), verzia() + QStringLiteral("*[") + m_subor + QLatin1Char(']'));
    // Ctrl+S saves to the same file and clears both the asterisk and the changed flag at once.
    QTest::keyClick(m_list, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_w->windowTitle(), bezZmien);
    QVERIFY(!Zariadenie->ZmenyBoli());
    // Read back into a separate device object, the file shows that code 0004, row 0 of the default
    // order, is gone on disk.
    claZariadenie ulozeny;
    QVERIFY(ulozeny.LoadFile(m_subor));
    QCOMPARE(ulozeny.Identifikatory().Count(), 4);
    QVERIFY(!ulozeny.Identifikatory().Item(QStringLiteral("0000000000000004")));
}

// Save as: the window asks for the name, the database is written there
// and the caption names it; a cancelled dialog changes nothing.
void TestFrmMain::saveAsThroughTheMenu()
{
    otvorit();
    // The original bytes, to show at the end that Save as leaves the old file as it was.
    const QByteArray povodny = readFile(m_subor);
    zmenit();
    QAction *ulozitAko = m_w->findChild<QAction *>(QStringLiteral("mnuSaveAs"));

    // No file is queued in the script, so the dialog counts as cancelled and nothing may change.
    ulozitAko->trigger();
    QCOMPARE(m_script->fileRequests.size(), 1);
    QCOMPARE(m_script->fileRequests[0].kind, UiDialogs::SaveFile);
    // The dialog starts at the current file's name.
    QCOMPARE(m_script->fileRequests[0].fileName, m_subor);
    QCOMPARE(m_script->fileRequests[0].filter, QStringLiteral("TEBO (*.qz.xml)|*.qz.xml|Všetky súbory (*.*)|*.*"));
    QVERIFY(Zariadenie->ZmenyBoli());
    QCOMPARE(Zariadenie->FileName(), m_subor);
    QVERIFY(m_w->windowTitle().contains(QStringLiteral(" *[")));

    const QString novy = m_dir->filePath(QStringLiteral("kopia.qz.xml"));
    // This time the dialog answers with a new name in the same folder.
    m_script->files = {novy};
    ulozitAko->trigger();
    QVERIFY(m_script->messages.isEmpty());
    QCOMPARE(Zariadenie->FileName(), novy);
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(m_w->windowTitle(), verzia() + QLatin1Char('[') + novy + QLatin1Char(']'));
    claZariadenie ulozeny;
    QVERIFY(ulozeny.LoadFile(novy));
    QCOMPARE(ulozeny.Identifikatory().Count(), 4);
    QCOMPARE(readFile(m_subor), povodny);
    QVERIFY(m_w->close());
    // After the close, the new file is the remembered last database.
    QCOMPARE(CestaPoslednejDatabazy(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"))), novy);
}

namespace {

// The database as another program saved it after the window loaded it:
// 0002's surname changed, 0004's name (zmenit deletes it) changed,
// 00aa added.
QByteArray cudziaZmena()
{
    // Each replaced text occurs once in kDatabaza, so each replace changes exactly one place.
    QByteArray d = kDatabaza;
    d.replace("<Priezvisko>Novák</Priezvisko>", "<Priezvisko>Nováková</Priezvisko>");
    d.replace("<Meno>Adam</Meno>", "<Meno>Adamko</Meno>");
    d.replace("</Identifikatory>", "<Id><Kod>00000000000000aa</Kod><Priezvisko>Žitňan</Priezvisko></Id></Identifikatory>");
    return d;
}

// Answers the conflict dialog: the side chosen in each row, then OK; an
// empty choice cancels it.
void odpovedat(frmKonfliktyZlucenia *d, const QString &strana)
{
    // An empty side rejects the dialog and stores nothing.
    if (strana.isEmpty()) {
        d->reject();
        return;
    }
    auto *ok = d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    if (ok->isEnabled()) { // nothing may be chosen before the operator chose
        d->reject();
        return;
    }
    // Clicks the chosen side's radio button in each row, counting from 0 until no button of that
    // name exists.
    for (int i = 0;; ++i) {
        auto *r = d->findChild<QRadioButton *>((strana == QLatin1String("mine") ? QStringLiteral("optMoje%1")
                                                                                : QStringLiteral("optIch%1"))
                                               .arg(i));
        if (!r)
            break;
        r->click();
    }
    // OK is clicked only if every row now has a side; otherwise the dialog is left open.
    if (ok->isEnabled())
        ok->click();
}

} // namespace

void TestFrmMain::saveOfAFileChangedByAnotherProgram_data()
{
    QTest::addColumn<QString>("strana"); // the conflict's answer: "mine", "theirs", "" cancels
    QTest::addColumn<int>("riadky");     // in the list afterwards
    QTest::addColumn<QString>("sprava");
    // Mine: the window's deletion of 0004 wins over the other program's edit, while 00aa and the
    // surname change of 0002 come in, so 4 rows become 5.
    QTest::newRow("mine") << "mine" << 5 << "Zlúčené: 1 pridaný, 1 zmenený a 0 vymazaných iným programom";
    // Theirs: 0004 comes back as they changed it, so 2 are added and 6 rows remain.
    QTest::newRow("theirs") << "theirs" << 6 << "Zlúčené: 2 pridané, 1 zmenený a 0 vymazaných iným programom";
    // Cancel keeps the 4 rows and the unsaved deletion, with no message.
    QTest::newRow("cancel keeps the changes") << "" << 4 << "";
}

// Another program saved the open database: the save merges its changes, the
// conflict dialog decides where both changed one identifier, and the merge
// is one undo step that the list shows.
void TestFrmMain::saveOfAFileChangedByAnotherProgram()
{
    QFETCH(QString, strana);
    QFETCH(int, riadky);
    QFETCH(QString, sprava);
    otvorit();
    zmenit();
    const QByteArray cudzi = cudziaZmena();
    // Written after the window loaded the file, as another program would.
    QVERIFY(writeFile(m_subor, cudzi));
    // The number of undo steps before the save, so the merge must add exactly one.
    const int krokyPred = m_w->ZasobnikUprav()->count();
    ModalScript<frmKonfliktyZlucenia> konflikty;
    // One handler, for the one conflict dialog this save opens.
    konflikty.then([strana](frmKonfliktyZlucenia *d) { odpovedat(d, strana); });

    QTest::keyClick(m_list, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(konflikty.shown(), 1);
    QCOMPARE(m_script->texts(), sprava.isEmpty() ? QStringList() : QStringList{sprava});
    // A merge that finished is also saved; only a cancelled one leaves the change unsaved.
    QCOMPARE(Zariadenie->ZmenyBoli(), strana.isEmpty());
    QTRY_COMPARE(m_list->model()->rowCount(), riadky);
    QCOMPARE(Zariadenie->FileName(), m_subor);
    if (strana.isEmpty()) {
        // After cancel, the other program's file stays as it wrote it and no undo step is added.
        QCOMPARE(readFile(m_subor), cudzi);
        QCOMPARE(m_w->ZasobnikUprav()->count(), krokyPred);
        return;
    }
    const QByteArray obsah = readFile(m_subor);
    QVERIFY(obsah.contains("Nováková") && obsah.contains("00000000000000aa"));
    // Code 0004 is in the saved file only when their changed version was taken.
    QCOMPARE(obsah.contains("0000000000000004"), strana == QLatin1String("theirs"));
    QCOMPARE(m_w->ZasobnikUprav()->count(), krokyPred + 1);
    QCOMPARE(m_w->ZasobnikUprav()->text(krokyPred), QStringLiteral("zlúčenie databáz"));
    // Undone, the list is as before the save, and unsaved.
    m_w->ZasobnikUprav()->undo();
    // Undo brings back the 4 rows of the deletion, and the database is unsaved again.
    QTRY_COMPARE(m_list->model()->rowCount(), 4);
    QVERIFY(Zariadenie->ZmenyBoli());
}

// Another database file merged in: two versions, what only it holds is
// added, differences ask; an unsaved change of one undo step and one event.
void TestFrmMain::mergeWithAnotherDatabase()
{
    // Merging a second file into the open database: additions, a conflict dialog, a summary
    // message and one undo step, with nothing saved.
    otvorit();
    const QString iny = m_dir->filePath(QStringLiteral("iny.qz.xml"));
    // The other file is kDatabaza with the other program's changes; the window's own file keeps
    // its content.
    QVERIFY(writeFile(iny, cudziaZmena()));
    m_script->files = {iny};
    const int krokyPred = m_w->ZasobnikUprav()->count();
    ModalScript<frmKonfliktyZlucenia> konflikty;
    // Their side for every row of the one conflict dialog.
    konflikty.then([](frmKonfliktyZlucenia *d) { odpovedat(d, QStringLiteral("theirs")); });
    auto *prikaz = m_w->findChild<QAction *>(QStringLiteral("mnuZlucit"));
    QVERIFY(prikaz);
    QCOMPARE(prikaz->text(), QStringLiteral("Zlúčiť s databázou…"));
    prikaz->trigger();
    QCOMPARE(konflikty.shown(), 1);
    // One added, 00aa, and two changed, the surname of 0002 and the first name of 0004, counted
    // against the open database.
    QCOMPARE(m_script->texts(),
             QStringList{QStringLiteral("Zlúčené zo súboru %1: 1 pridaný, 2 zmenené a 0 vymazaných").arg(iny)});
    // The five rows plus 00aa.
    QTRY_COMPARE(m_list->model()->rowCount(), 6);
    QVERIFY(Zariadenie->ZmenyBoli());
    QCOMPARE(Zariadenie->Identifikatory().Item(QStringLiteral("0000000000000002"))->Priezvisko(),
             QStringLiteral("Nováková"));
    QCOMPARE(m_w->ZasobnikUprav()->count(), krokyPred + 1);
    QCOMPARE(readFile(m_subor), kDatabaza); // not saved
    // One undo removes 00aa and restores the surname of 0002.
    m_w->ZasobnikUprav()->undo();
    QTRY_COMPARE(m_list->model()->rowCount(), 5);
    QCOMPARE(Zariadenie->Identifikatory().Item(QStringLiteral("0000000000000002"))->Priezvisko(),
             QStringLiteral("Novák"));
}

void TestFrmMain::deleteAsks_data()
{
    QTest::addColumn<QList<int>>("riadky");
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<QString>("otazka");
    QTest::addColumn<int>("zostava");
    const QString jeden = QStringLiteral("Vymazať označený identifikátor?");
    const QString tri = QStringLiteral("Vymazať označené identifikátory? (3)");
    // Rows are view rows in the default order, and zostava is the count of identifiers left
    // afterwards.
    QTest::newRow("one, yes") << QList<int>{1} << int(UiDialogs::AnswerYes) << jeden << 4;
    QTest::newRow("one, no") << QList<int>{1} << int(UiDialogs::AnswerNo) << jeden << 5;
    QTest::newRow("three, yes") << QList<int>{0, 2, 4} << int(UiDialogs::AnswerYes) << tri << 2;
    // No and Cancel both keep every row.
    QTest::newRow("three, no") << QList<int>{0, 2, 4} << int(UiDialogs::AnswerNo) << tri << 5;
    QTest::newRow("three, cancel") << QList<int>{0, 2, 4} << int(UiDialogs::AnswerCancel) << tri << 5;
}

void TestFrmMain::deleteAsks()
{
    QFETCH(QList<int>, riadky);
    QFETCH(int, odpoved);
    QFETCH(QString, otazka);
    QFETCH(int, zostava);
    otvorit();
    oznacit(riadky);
    // The codes are read before the delete, to check afterwards that none of them is still in the
    // list.
    const QStringList kody = m_w->OznaceneKody();
    m_script->answers = {UiDialogs::Answer(odpoved)};
    auto *tlacidlo = m_w->findChild<QPushButton *>(QStringLiteral("cmdVymazzatIdentifikator"));
    // The button follows the selection, so the test waits until it is on.
    QTRY_VERIFY_WITH_TIMEOUT(tlacidlo->isEnabled(), 30000);
    tlacidlo->click();
    QCOMPARE(m_script->messages.size(), 1);
    const UiDialogs::MessageRequest &q = m_script->messages.first();
    QCOMPARE(q.text, otazka);
    // Yes, No and Cancel are offered, with No as the default button.
    QCOMPARE(q.buttons, UiDialogs::YesNoCancel);
    QCOMPARE(q.icon, UiDialogs::Question);
    QCOMPARE(q.defaultButton, UiDialogs::AnswerNo);
    // The database changes at the click; the list follows only after the redraw.
    QCOMPARE(Zariadenie->Identifikatory().Count(), zostava);
    QCOMPARE(Zariadenie->ZmenyBoli(), zostava < 5);
    pockat();
    QCOMPARE(m_list->model()->rowCount(), zostava);
    if (zostava < 5) {
        for (const QString &k : kody)
            QVERIFY(!stlpec(0).contains(k));
        // Once the rows are deleted, their selection does not pass to other rows.
        QVERIFY(m_list->selectionModel()->selectedRows().isEmpty());
        QVERIFY(m_w->windowTitle().contains(QStringLiteral(" *[")));
    }
}

// Delete with no selection neither asks nor deletes.
void TestFrmMain::deleteKeyWithNothingSelectedAsksNothing()
{
    otvorit();
    // The key goes to the list with nothing selected.
    QTest::keyClick(m_list, Qt::Key_Delete);
    QVERIFY(m_script->messages.isEmpty());
    QCOMPARE(Zariadenie->Identifikatory().Count(), 5);
}

void TestFrmMain::closeWithUnsavedChanges_data()
{
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<bool>("ulozenieZlyha");
    QTest::addColumn<bool>("zatvorene");
    QTest::addColumn<bool>("suborZmeneny");
    QTest::addColumn<bool>("klavesom"); // Ctrl+Q instead of the close box
    QTest::newRow("yes, saved") << int(UiDialogs::AnswerYes) << false << true << true << false;
    // A failed save, whose save-as is then cancelled, keeps the window open and the file absent.
    QTest::newRow("yes, save fails") << int(UiDialogs::AnswerYes) << true << false << false << false;
    // No closes without saving, and the changed flag stays set.
    QTest::newRow("no") << int(UiDialogs::AnswerNo) << false << true << false << false;
    QTest::newRow("cancel") << int(UiDialogs::AnswerCancel) << false << false << false << false;
    QTest::newRow("Ctrl+Q, yes") << int(UiDialogs::AnswerYes) << false << true << true << true;
    QTest::newRow("Ctrl+Q, cancel") << int(UiDialogs::AnswerCancel) << false << false << false << true;
}

// Closing with an unsaved change asks to save, and each answer decides whether the window closes
// and the file is written.
void TestFrmMain::closeWithUnsavedChanges()
{
    QFETCH(int, odpoved);
    QFETCH(bool, ulozenieZlyha);
    QFETCH(bool, zatvorene);
    QFETCH(bool, suborZmeneny);
    QFETCH(bool, klavesom);
    // The database sits in a subfolder so that the failure row can remove the folder under it.
    QDir().mkpath(m_dir->filePath(QStringLiteral("data")));
    m_subor = m_dir->filePath(QStringLiteral("data/dom.qz.xml"));
    otvorit();
    const QByteArray predtym = readFile(m_subor);
    oznacit({0});
    m_script->answers = {UiDialogs::AnswerYes};
    QTest::keyClick(m_list, Qt::Key_Delete);
    pockat();
    m_script->messages.clear();
    if (ulozenieZlyha) // the folder is gone: the save fails, save-as is cancelled
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("data"))).removeRecursively());

    m_script->answers = {UiDialogs::Answer(odpoved)};
    if (klavesom)
        QTest::keyClick(m_list, Qt::Key_Q, Qt::ControlModifier);
    else
        QCOMPARE(m_w->close(), zatvorene);
    QVERIFY(!m_script->messages.isEmpty());
    QCOMPARE(m_script->messages.first().text, QStringLiteral("Súbor bol zmenený. Uložiť?"));
    QCOMPARE(m_script->messages.first().buttons, UiDialogs::YesNoCancel);
    QCOMPARE(m_script->messages.first().icon, UiDialogs::Question);
    // Unlike the delete question, the save question defaults to Yes.
    QCOMPARE(m_script->messages.first().defaultButton, UiDialogs::AnswerYes);
    QCOMPARE(m_w->isVisible(), !zatvorene);
    // The changed flag stays set exactly when nothing was written.
    QCOMPARE(Zariadenie->ZmenyBoli(), !suborZmeneny);
    if (ulozenieZlyha) {
        QCOMPARE(m_script->messages.size(), 2); // the save's failure
        QCOMPARE(m_script->fileRequests.size(), 1); // save as, cancelled
        // Neither the save nor the cancelled save-as wrote anything, so the file is still absent.
        QVERIFY(!QFile::exists(m_subor));
    } else {
        // The file differs from its first content only when Yes saved it.
        QCOMPARE(readFile(m_subor) != predtym, suborZmeneny);
    }
    if (zatvorene)
        QCOMPARE(CestaPoslednejDatabazy(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"))), m_subor);
}

void TestFrmMain::openAnotherDatabase_data()
{
    QTest::addColumn<bool>("zmeny");
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<QString>("subor"); // "" cancels the dialog
    QTest::addColumn<bool>("otvorena");
    // An answer of 0 means no question is expected, so none is queued.
    QTest::newRow("no changes, cancelled dialog") << false << 0 << "" << false;
    QTest::newRow("no changes, valid file") << false << 0 << "druha.qz.xml" << true;
    QTest::newRow("changes, cancel") << true << int(UiDialogs::AnswerCancel) << "druha.qz.xml" << false;
    QTest::newRow("changes, no, valid file") << true << int(UiDialogs::AnswerNo) << "druha.qz.xml" << true;
    // No to the save question, then a file that fails to load: the first database stays, with its
    // unsaved change.
    QTest::newRow("changes, no, broken file") << true << int(UiDialogs::AnswerNo) << "zla.qz.xml" << false;
    QTest::newRow("changes, yes, valid file") << true << int(UiDialogs::AnswerYes) << "druha.qz.xml" << true;
}

// Ctrl+O asks to save first when there are changes, opens the file dialog in the database's
// folder, and swaps the database only if the file loads.
void TestFrmMain::openAnotherDatabase()
{
    QFETCH(bool, zmeny);
    QFETCH(int, odpoved);
    QFETCH(QString, subor);
    QFETCH(bool, otvorena);
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("druha.qz.xml")), kDruhaDatabaza));
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("zla.qz.xml")), "<Root><Identifikatory>"));
    otvorit();
    klikHlavicka(3);
    klikHlavicka(3); // Priezvisko descending
    if (zmeny) {
        oznacit({0});
        m_script->answers = {UiDialogs::AnswerYes};
        QTest::keyClick(m_list, Qt::Key_Delete);
        pockat();
    }
    m_script->messages.clear();
    // The shared pointer before the open; a successful open replaces the global object, a failed
    // one keeps it.
    const std::shared_ptr<claZariadenie> povodny = Zariadenie;
    if (odpoved)
        m_script->answers = {UiDialogs::Answer(odpoved)};
    // An empty name makes the file dialog cancel.
    m_script->files = {subor.isEmpty() ? QString() : m_dir->filePath(subor)};

    QTest::keyClick(m_list, Qt::Key_O, Qt::ControlModifier);

    if (zmeny)
        QCOMPARE(m_script->messages.first().text, QStringLiteral("Súbor bol zmenený. Uložiť?"));
    // Cancel to the save question stops before the file dialog opens.
    if (odpoved == UiDialogs::AnswerCancel) {
        QVERIFY(m_script->fileRequests.isEmpty());
    } else {
        QCOMPARE(m_script->fileRequests.size(), 1);
        const UiDialogs::FileRequest &r = m_script->fileRequests.first();
        QCOMPARE(r.kind, UiDialogs::OpenFile);
        QCOMPARE(r.filter, QStringLiteral("TEBO (*.qz.xml)|*.qz.xml|Všetky súbory (*.*)|*.*"));
        // The dialog starts in the open database's folder.
        QCOMPARE(r.initialDir, QFileInfo(m_subor).absolutePath());
    }
    pockat();
    if (otvorena) {
        QVERIFY(Zariadenie != povodny);
        QCOMPARE(Zariadenie->FileName(), m_dir->filePath(subor));
        QCOMPARE(stlpec(3), (QStringList{"Adamec", "Žitňan"})); // sort back to the summary, ascending
        // A newly opened database resets the sort to the summary, ascending, while a failed open
        // keeps the user's sort by surname, descending.
        QCOMPARE(m_w->StlpecTriedenia(), 8);
        QVERIFY(m_w->TriedenieVzostupne());
        QCOMPARE(m_w->windowTitle(), verzia() + QLatin1Char('[') + m_dir->filePath(subor) + QLatin1Char(']'));
    } else {
        QVERIFY(Zariadenie == povodny);
        QCOMPARE(Zariadenie->ZmenyBoli(), zmeny);
        QCOMPARE(Zariadenie->Identifikatory().Count(), zmeny ? 4 : 5);
        QCOMPARE(m_w->StlpecTriedenia(), 3);
        QVERIFY(!m_w->TriedenieVzostupne());
        // Two messages: the save question and the loader's report.
        if (subor == QLatin1String("zla.qz.xml"))
            QCOMPARE(m_script->messages.size(), 2); // the loader reports the broken file
    }
    // Yes saved the deletion to the first file before the other one was opened.
    if (odpoved == UiDialogs::AnswerYes) {
        claZariadenie ulozeny;
        QVERIFY(ulozeny.LoadFile(m_subor));
        QCOMPARE(ulozeny.Identifikatory().Count(), 4);
    }
}

// A new installation empties the database and the caption, but unlike opening a file it keeps the
// sort column and direction.
void TestFrmMain::newInstallationKeepsSortState()
{
    otvorit();
    // Two clicks on the code column: sorted by code, descending.
    klikHlavicka(0);
    klikHlavicka(0);
    // No question, as there were no unsaved changes.
    m_w->findChild<QAction *>(QStringLiteral("mnuNovaInstalacia"))->trigger();
    QVERIFY(m_script->messages.isEmpty());
    pockat();
    QCOMPARE(m_list->model()->rowCount(), 0);
    QCOMPARE(Zariadenie->FileName(), QString());
    QCOMPARE(m_w->windowTitle(), verzia());
    QCOMPARE(m_w->StlpecTriedenia(), 0);
    QVERIFY(!m_w->TriedenieVzostupne());
}

// Copy in one database and paste in another: the pasted identifiers keep all their fields, codes
// already there are skipped and counted, and a repeat paste adds nothing.
void TestFrmMain::clipboardBetweenDatabases()
{
    otvorit();
    QClipboard *cb = QGuiApplication::clipboard();
    cb->setText(QStringLiteral("nedotknuté"));
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier); // nothing selected
    QCOMPARE(cb->text(), QStringLiteral("nedotknuté"));

    oznacit({1, 3, 4}); // Čierny, Novák and the lost Varga
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
    const QString xml = cb->text();
    // The copy is XML of the selected identifiers, starting with 0003, the first of them in list
    // order.
    QVERIFY2(xml.startsWith(QLatin1String("<Identifikatory><Id><Kod>0000000000000003</Kod>")), qPrintable(xml));
    // Copying does not change the database.
    QVERIFY(!Zariadenie->ZmenyBoli());

    // Another database: the second one, opened in this window.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("druha.qz.xml")), kDruhaDatabaza));
    // Opening goes through the menu, with the file's name queued in the script.
    m_script->files = {m_dir->filePath(QStringLiteral("druha.qz.xml"))};
    m_w->findChild<QAction *>(QStringLiteral("mnuVolbaDatabazy"))->trigger();
    pockat();
    // One of the pasted codes is there already with its own owner.
    Zariadenie->Identifikatory().Add(QStringLiteral("0000000000000002"), false, 0, {}, {}, {}, {},
                                     QStringLiteral("Iný majiteľ"));
    // The flag is cleared so that the paste alone must set it.
    Zariadenie->setZmenyBoli(false);
    // A row is selected before the paste, to show that the paste clears the selection.
    m_list->selectionModel()->select(m_list->model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QTest::keyClick(m_list, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(Zariadenie->ZmenyBoli());
    // Three identifiers were there (00aa, 00bb and the added 0002); 0003 and 0001 are added and
    // 0002 skipped, giving 5.
    QCOMPARE(Zariadenie->Identifikatory().Count(), 5);
    QCOMPARE(m_script->texts(), QStringList{QStringLiteral("Počet vložených identifikátorov: 2\r\n"
                                                           "Počet preskočených identifikátorov, ktoré už existujú: 1")});
    QCOMPARE(m_script->messages.first().icon, UiDialogs::Information);
    pockat();
    // The skipped 0002 keeps its own owner's name.
    QCOMPARE(stlpec(3), (QStringList{"Adamec", "Čierny", "Iný majiteľ", "Varga", "Žitňan"}));
    QVERIFY(m_list->selectionModel()->selectedRows().isEmpty());
    const QAbstractItemModel *m = m_list->model();
    // Row 3 is the pasted lost identifier: still marked lost and red, with its floor and number.
    QCOMPARE(m->index(3, 1).data().toString(), QStringLiteral("Stratený"));
    QCOMPARE(m->index(3, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    QCOMPARE(m->index(3, 5).data().toString(), QStringLiteral("3"));
    QCOMPARE(m->index(3, 6).data().toString(), QStringLiteral("13"));
    QCOMPARE(m->index(1, 4).data().toString(), QStringLiteral("Ľubomír"));
    QVERIFY(m_w->windowTitle().contains(QStringLiteral(" *[")));

    // The same text again adds nothing and says so.
    Zariadenie->setZmenyBoli(false);
    // Only the second paste's message is to be counted.
    m_script->messages.clear();
    QTest::keyClick(m_list, Qt::Key_V, Qt::ControlModifier);
    pockat();
    QCOMPARE(Zariadenie->Identifikatory().Count(), 5);
    QVERIFY(!Zariadenie->ZmenyBoli());
    // All three codes exist now, so all are skipped and the flag stays clear.
    QCOMPARE(m_script->texts(), QStringList{QStringLiteral("Počet vložených identifikátorov: 0\r\n"
                                                           "Počet preskočených identifikátorov, ktoré už existujú: 3")});
}

void TestFrmMain::pasteOfForeignTextDoesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << QStringLiteral("Novák Ján, kľúč 0000000000000009");
    QTest::newRow("other root") << QStringLiteral("<Root><Id><Kod>0000000000000009</Kod></Id></Root>");
    QTest::newRow("broken XML") << QStringLiteral("<Identifikatory><Id><Kod>0000000000000009");
}

// Text that is not a copied identifier list, pasted with a row selected, changes nothing and says
// nothing.
void TestFrmMain::pasteOfForeignTextDoesNothing()
{
    QFETCH(QString, text);
    otvorit();
    oznacit({2});
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(m_list, Qt::Key_V, Qt::ControlModifier);
    // No redraw starts, and the selection on row 2, code 0005, is kept.
    QVERIFY(!m_w->timPrekreslenie()->isActive());
    QCOMPARE(Zariadenie->Identifikatory().Count(), 5);
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(m_w->OznaceneKody(), QStringList{QStringLiteral("0000000000000005")});
    QVERIFY(m_script->messages.isEmpty());
}

// Importing an old key file: new codes are added even when they fail the check, and the operator
// is told about them, while existing codes keep their data.
void TestFrmMain::importThroughTheMenu()
{
    otvorit();
    const QString zm = m_dir->filePath(QStringLiteral("stary.zm"));
    // Three keys: two new codes, one of them in capitals, and 0001, which the database already
    // holds under another surname.
    QVERIFY(writeFile(zm, "[Inicializacia]\r\nPocetKlucov=3\r\n1=00000000000000A1 Nov\xe1kov\xe1 Jana\r\n1_PCK=2\r\n"
                          "2=00000000000000a2 Hud\xe1k\r\n3=0000000000000001 Varga Jozef ml.\r\n"));
    QAction *import = m_w->findChild<QAction *>(QStringLiteral("mnuImportModulTav"));
    QCOMPARE(import->text(), QStringLiteral("&Import *.zm,*.am..."));

    m_script->files = {zm};
    import->trigger();
    // One file request, started in the database's folder.
    QCOMPARE(m_script->fileRequests.size(), 1);
    QCOMPARE(m_script->fileRequests.first().filter, QStringLiteral("*.zm';*.az|*.zm;*.az|Všetky súbory (*.*)|*.*"));
    QCOMPARE(m_script->fileRequests.first().initialDir, QFileInfo(m_subor).absolutePath());
    // Both new codes fail the check: imported, and the operator learns it now.
    QCOMPARE(m_script->messages.size(), 1);
    // The codes are listed in lower case, each with its name.
    QCOMPARE(m_script->messages.first().text,
             QStringLiteral("Počet importovaných identifikátorov: 2\r\n"
                            "Počet importovaných identifikátorov s neplatným kódom: 2\r\n"
                            "00000000000000a1 Nováková Jana\r\n00000000000000a2 Hudák"));
    QCOMPARE(m_script->messages.first().icon, UiDialogs::Exclamation);
    // The wait cursor is gone by the time the command returns.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(Zariadenie->ZmenyBoli());
    pockat();
    // Five rows plus the two new ones; 0001 keeps its surname, so an import does not overwrite an
    // existing code.
    QCOMPARE(m_list->model()->rowCount(), 7);
    QVERIFY(stlpec(3).contains(QStringLiteral("Nováková Jana")));
    QCOMPARE(Zariadenie->Identifikatory().Item(QStringLiteral("0000000000000001"))->Priezvisko(),
             QStringLiteral("Varga"));

    // Again: nothing new, the database not marked by it.
    Zariadenie->setZmenyBoli(false);
    m_script->files = {zm};
    import->trigger();
    // All three codes exist now: nothing imported, an information message instead of a warning,
    // and no change flag.
    QCOMPARE(m_script->messages.last().text, QStringLiteral("Počet importovaných identifikátorov: 0"));
    QCOMPARE(m_script->messages.last().icon, UiDialogs::Information);
    QVERIFY(!Zariadenie->ZmenyBoli());

    // A cancelled dialog ends it silently.
    const int sprav = m_script->messages.size();
    import->trigger();
    // No file is queued this time, so the dialog cancels and no message follows.
    QCOMPARE(m_script->messages.size(), sprav);

    // A FIFO chosen in the dialog: refused at once with its name, nothing
    // added, no count.
    const QString fifo = m_dir->filePath(QStringLiteral("rura.zm"));
    // makeOddFile creates a FIFO under a key file's name.
    QVERIFY(makeOddFile(QStringLiteral("fifo"), fifo));
    Zariadenie->setZmenyBoli(false);
    m_script->files = {fifo};
    import->trigger();
    // Exactly one new message, with no count after it.
    QCOMPARE(m_script->messages.size(), sprav + 1);
    QCOMPARE(m_script->messages.last().text,
             QStringLiteral("Nie je možné načítať súbor\r\n") + fifo + QStringLiteral("\r\nNie je to obyčajný súbor."));
    QCOMPARE(m_script->messages.last().icon, UiDialogs::Exclamation);
    QVERIFY(!Zariadenie->ZmenyBoli());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Delete and properties follow the selection while adding, search and the device commands stay on.
// Insert, a double click and the search open their dialogs with the right code.
void TestFrmMain::commandsFollowTheSelection()
{
    // The protocol item is visible, and so can be enabled, with both templates there.
    QVERIFY(writeFile(SuborHromadnyProtokolVzor, "{\\rtf1 }"));
    // With both template files present the protocol item is visible, and so can be enabled.
    QVERIFY(writeFile(SuborJednotlivyProtokolVzor, "{\\rtf1 }"));
    otvorit();
    QVERIFY(m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->isVisible());
    auto *vymazat = m_w->findChild<QPushButton *>(QStringLiteral("cmdVymazzatIdentifikator"));
    auto *vlastnosti = m_w->findChild<QPushButton *>(QStringLiteral("cmdVlastnostiIdentifikatora"));
    auto *mnuVymazat = m_w->findChild<QAction *>(QStringLiteral("mnuVymazatIdentifikator"));
    // Delete is off, as button and as menu item, until a row is selected.
    QVERIFY(!vymazat->isEnabled());
    QVERIFY(!mnuVymazat->isEnabled());
    oznacit({2});
    QTRY_VERIFY_WITH_TIMEOUT(vymazat->isEnabled(), 30000);
    QVERIFY(mnuVymazat->isEnabled());
    // Identifier properties and the protocol follow the selection; adding,
    // the search and the device tasks are always there.
    QTRY_VERIFY_WITH_TIMEOUT(vlastnosti->isEnabled(), 30000);
    QVERIFY(m_w->findChild<QAction *>(QStringLiteral("mnuVlastnostiIdentifikatora"))->isEnabled());
    for (const char *n : {"cmdPridatIdentifikator", "cmdHladanieIdentifikatora"})
        QVERIFY2(m_w->findChild<QPushButton *>(QLatin1String(n))->isEnabled(), n);
    QVERIFY(m_w->findChild<QAction *>(QStringLiteral("mnuPridatNovyIdentifikatorDoZoznamu"))->isEnabled());
    QVERIFY(m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->isEnabled());
    for (const char *n : {"cmdPoslatIdentifikatoryNaZariadenie", "cmdPripravitPrenosovyCip",
                          "cmdNacitatIdentifikatoryZoZariadenia", "cmdPorovnatSoZariadenim"})
        QVERIFY2(m_w->findChild<QPushButton *>(QLatin1String(n))->isEnabled(), n);
    for (const char *n : {"mnuPoslatIdentifikatoryNaZariadenie", "mnuPripravitPrenosovyCip",
                          "mnuNacitatIdentifikatoryZoZariadenia", "mnuPorovnatSoZariadenim"})
        QVERIFY2(m_w->findChild<QAction *>(QLatin1String(n))->isEnabled(), n);

    // Insert opens a new identifier, the double click the clicked one, the
    // search the first selected one (fresh dialogs, gone afterwards).
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
    // The number of top-level widgets before, to show that every dialog opened is gone afterwards.
    const int okna = QApplication::topLevelWidgets().size();
    QStringList videne;
    ModalScript<frmVlastnostiIdentifikatora> vlastnostiScript;
    // Two handlers for each dialog type, used in the order the dialogs open: Insert and the double
    // click, then the two searches.
    for (int i = 0; i < 2; ++i)
        vlastnostiScript.then([&](frmVlastnostiIdentifikatora *d) {
            videne << d->windowTitle() + QLatin1Char('|')
                          + d->findChild<QLineEdit *>(QStringLiteral("txtIdentifikator"))->text();
            d->reject();
        });
    ModalScript<frmHladanieMain> hladanieScript;
    for (int i = 0; i < 2; ++i)
        hladanieScript.then([&](frmHladanieMain *d) {
            videne << d->windowTitle() + QLatin1Char('|')
                          + d->findChild<QLineEdit *>(QStringLiteral("txtIdentifikator"))->text();
            d->reject();
        });
    // Row 2's code, which the double click and the search must both use.
    const QString kod2 = m_w->PrvyOznacenyKod();
    QVERIFY(!kod2.isEmpty());
    QTest::keyClick(m_list, Qt::Key_Insert);
    // A double click as a person's: the item is pressed first.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, m_list->visualRect(m_list->model()->index(2, 3)).center());
    // The double click opens the properties of the clicked row.
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, m_list->visualRect(m_list->model()->index(2, 3)).center());
    m_w->findChild<QPushButton *>(QStringLiteral("cmdHladanieIdentifikatora"))->click();
    // Insert starts with an empty code; the double click and the search use the selected one.
    QCOMPARE(videne, (QStringList{QStringLiteral("Nový identifikátor|"),
                                  QStringLiteral("Vlastnosti identifikátora|") + kod2,
                                  QStringLiteral("Hľadanie identifikátora|") + kod2}));
    // No dialog is left behind.
    QCOMPARE(QApplication::topLevelWidgets().size(), okna);
    QVERIFY(m_script->messages.isEmpty());
    m_list->clearSelection();
    QTRY_VERIFY_WITH_TIMEOUT(!vymazat->isEnabled(), 30000);
    QVERIFY(!vlastnosti->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->isEnabled(), 30000);
    // The search with nothing selected starts with an empty code.
    m_w->findChild<QPushButton *>(QStringLiteral("cmdHladanieIdentifikatora"))->click();
    // With nothing selected, the search dialog opens with an empty code.
    QCOMPARE(videne.last(), QStringLiteral("Hľadanie identifikátora|"));

    // Menu items read as their buttons.
    QCOMPARE(m_w->findChild<QAction *>(QStringLiteral("mnuVlastnostiZariadenia"))->text(),
             QStringLiteral("Vlastnosti zariadenia"));
    // The menu item has the same text as its button.
    QCOMPARE(m_w->findChild<QAction *>(QStringLiteral("mnuPridatNovyIdentifikatorDoZoznamu"))->text(),
             QStringLiteral("Pridať nový identifikátor do zoznamu"));
    // Saving and opening have their usual Ctrl keys.
    QCOMPARE(m_w->findChild<QAction *>(QStringLiteral("mnuSave"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(m_w->findChild<QAction *>(QStringLiteral("mnuVolbaDatabazy"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+O")));
}

void TestFrmMain::selectionCommandsFollowAtOnce_data()
{
    QTest::addColumn<bool>("prazdna");       // an empty database
    QTest::addColumn<QList<int>>("riadky");  // rows selected first
    QTest::addColumn<QString>("potom");      // then: "", "clear", "redraw" or "redraw:<code>"
    QTest::addColumn<int>("oznacenych");
    QTest::newRow("empty database") << true << QList<int>{} << "" << 0;
    QTest::newRow("nothing selected") << false << QList<int>{} << "" << 0;
    QTest::newRow("one row") << false << QList<int>{2} << "" << 1;
    QTest::newRow("three rows") << false << QList<int>{0, 2, 4} << "" << 3;
    QTest::newRow("selection cleared") << false << QList<int>{1, 3} << "clear" << 0;
    // A redraw with no code clears the selection.
    QTest::newRow("redraw drops the selection") << false << QList<int>{2} << "redraw" << 0;
    // A redraw naming a code selects that code's row.
    QTest::newRow("redraw selects a code") << false << QList<int>{} << "redraw:0000000000000002" << 1;
}

// The commands that work on the selection are enabled exactly while there
// is one, at the moment it changes; the others always are.
void TestFrmMain::selectionCommandsFollowAtOnce()
{
    QFETCH(bool, prazdna);
    QFETCH(QList<int>, riadky);
    QFETCH(QString, potom);
    QFETCH(int, oznacenych);
    // Both protocol templates are written, so the protocol item can be enabled.
    QVERIFY(writeFile(SuborHromadnyProtokolVzor, "{\\rtf1 }"));
    QVERIFY(writeFile(SuborJednotlivyProtokolVzor, "{\\rtf1 }"));
    otvorit(prazdna ? QByteArray("<Root><Identifikatory></Identifikatory></Root>") : kDatabaza);
    oznacit(riadky);
    if (potom == QLatin1String("clear")) {
        m_list->clearSelection();
    } else if (potom.startsWith(QLatin1String("redraw"))) {
        // section(':', 1) gives the code after the colon, or an empty string for a plain redraw.
        m_w->timPrekreslenie()->Prekreslit(potom.section(QLatin1Char(':'), 1));
        pockat();
    }
    // No waiting here: the enabled states are checked right after the change.
    QCOMPARE(m_list->selectionModel()->selectedRows().size(), oznacenych);
    const bool vyber = oznacenych > 0;
    for (const char *n : {"mnuVlastnostiIdentifikatora", "mnuVymazatIdentifikator", "mnuKopirovatDoSchranky",
                          "mnuPreberaciProtokol"})
        QVERIFY2(m_w->findChild<QAction *>(QLatin1String(n))->isEnabled() == vyber, n);
    for (const char *n : {"cmdVlastnostiIdentifikatora", "cmdVymazzatIdentifikator"})
        QVERIFY2(m_w->findChild<QPushButton *>(QLatin1String(n))->isEnabled() == vyber, n);
    // Commands that need no selection stay on, even with an empty database.
    for (const char *n : {"mnuPridatNovyIdentifikatorDoZoznamu", "mnuVlozitZoSchranky", "mnuHladanieIdentifikatora",
                          "mnuSave", "mnuVolbaDatabazy", "mnuPoslatIdentifikatoryNaZariadenie"})
        QVERIFY2(m_w->findChild<QAction *>(QLatin1String(n))->isEnabled(), n);
    for (const char *n : {"cmdPridatIdentifikator", "cmdHladanieIdentifikatora", "cmdUlozit",
                          "cmdPoslatIdentifikatoryNaZariadenie", "cmdNastavenieAplikacie"})
        QVERIFY2(m_w->findChild<QPushButton *>(QLatin1String(n))->isEnabled(), n);
    // The count label's last line shows the number selected.
    QVERIFY(popisok().endsWith(QStringLiteral("Počet označených:\n  ") + QString::number(oznacenych)));
}

void TestFrmMain::everyCommandHasAMenuItemAndKey_data()
{
    QTest::addColumn<QString>("akcia");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("tlacidlo"); // the button of the same command, or empty
    QTest::addColumn<QKeySequence>("klaves");
    QTest::addColumn<QString>("text");
    QTest::newRow("search") << "mnuHladanieIdentifikatora" << "mnuIdentifikator" << "cmdHladanieIdentifikatora"
                            << QKeySequence(Qt::CTRL | Qt::Key_F) << "Hľadanie identifikátora";
    QTest::newRow("copy") << "mnuKopirovatDoSchranky" << "mnuIdentifikator" << "" << QKeySequence(Qt::CTRL | Qt::Key_C)
                          << "Kopírovať do schránky";
    QTest::newRow("paste") << "mnuVlozitZoSchranky" << "mnuIdentifikator" << "" << QKeySequence(Qt::CTRL | Qt::Key_V)
                           << "Vložiť zo schránky";
    QTest::newRow("add") << "mnuPridatNovyIdentifikatorDoZoznamu" << "mnuIdentifikator" << "cmdPridatIdentifikator"
                         << QKeySequence(Qt::Key_Insert) << "Pridať nový identifikátor do zoznamu";
    QTest::newRow("delete") << "mnuVymazatIdentifikator" << "mnuIdentifikator" << "cmdVymazzatIdentifikator"
                            << QKeySequence(Qt::Key_Delete) << "Vymazať identifikátor";
    QTest::newRow("save") << "mnuSave" << "mnuSubor" << "cmdUlozit" << QKeySequence(Qt::CTRL | Qt::Key_S) << "&Uložiť";
    QTest::newRow("open") << "mnuVolbaDatabazy" << "mnuSubor" << "cmdVolbaDatabazovehoSuboru"
                          << QKeySequence(Qt::CTRL | Qt::Key_O) << "&Voľba databázy";
}

// One action per command: it is the menu item, its key works in the list,
// and the command's button triggers the same action.
void TestFrmMain::everyCommandHasAMenuItemAndKey()
{
    QFETCH(QString, akcia);
    QFETCH(QString, menu);
    QFETCH(QString, tlacidlo);
    QFETCH(QKeySequence, klaves);
    QFETCH(QString, text);
    // The identifier reader's port is set before any dialog opens, as in the other tests that open
    // identifier properties.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
    otvorit();
    // Row 1 is selected so that commands needing a selection run.
    oznacit({1});
    auto *a = m_w->findChild<QAction *>(akcia);
    QVERIFY(a);
    // The action sits in the named menu.
    QVERIFY(m_w->findChild<QMenu *>(menu)->actions().contains(a));
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), klaves);
    // The dialogs the commands open are closed at once.
    ModalScript<frmHladanieMain> hladanie;
    ModalScript<frmVlastnostiIdentifikatora> vlastnosti;
    QSignalSpy spusteny(a, &QAction::triggered);
    // The key's first chord, sent to the list, must trigger the action exactly once.
    QTest::keyClick(m_list, klaves[0].key(), klaves[0].keyboardModifiers());
    QCOMPARE(spusteny.count(), 1);
    if (!tlacidlo.isEmpty()) {
        auto *b = m_w->findChild<claTlacidloSObrazkom *>(tlacidlo);
        QVERIFY(b);
        // The button's default action is this same QAction, so clicking it triggers the action
        // again.
        QCOMPARE(b->defaultAction(), a);
        // Selected again, as the command run by the key may have changed the selection.
        oznacit({1});
        b->click();
        QCOMPARE(spusteny.count(), 2);
    }
    // The search and add commands each open one of these two dialogs per trigger, two in all with
    // key and button; the other rows open neither.
    QCOMPARE(hladanie.shown() + vlastnosti.shown(), akcia == QLatin1String("mnuHladanieIdentifikatora")
                                                               || akcia.startsWith(QLatin1String("mnuPridat"))
                                                           ? 2
                                                           : 0);
}

// The list itself would put its current cell on the clipboard; with
// nothing selected Ctrl+C leaves the clipboard alone.
void TestFrmMain::copyWithNothingSelectedLeavesTheClipboard()
{
    otvorit();
    // NoUpdate makes row 2 current without selecting it.
    m_list->selectionModel()->setCurrentIndex(m_list->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    QVERIFY(m_list->currentIndex().isValid());
    QVERIFY(!m_list->selectionModel()->hasSelection());
    QClipboard *cb = QGuiApplication::clipboard();
    cb->setText(QStringLiteral("nedotknuté"));
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(cb->text(), QStringLiteral("nedotknuté"));
    oznacit({2});
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
    // Once a row is selected, Ctrl+C puts the identifier XML on the clipboard.
    QVERIFY(cb->text().startsWith(QLatin1String("<Identifikatory><Id><Kod>")));
}

void TestFrmMain::protocolItemNeedsBothTemplates_data()
{
    QTest::addColumn<bool>("hromadny");
    QTest::addColumn<bool>("jednotlivy");
    QTest::newRow("none") << false << false;
    QTest::newRow("bulk only") << true << false;
    QTest::newRow("both") << true << true;
}

// The protocol item is visible only when both template files exist before the window opens.
void TestFrmMain::protocolItemNeedsBothTemplates()
{
    QFETCH(bool, hromadny);
    QFETCH(bool, jednotlivy);
    if (hromadny)
        QVERIFY(writeFile(SuborHromadnyProtokolVzor, "{\\rtf1 }"));
    if (jednotlivy)
        QVERIFY(writeFile(SuborJednotlivyProtokolVzor, "{\\rtf1 }"));
    otvorit();
    // The rows with no template and with one template expect it hidden.
    QCOMPARE(m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->isVisible(), hromadny && jednotlivy);
}

// Redraw requests made in a row give one redraw, which selects the last code requested.
void TestFrmMain::redrawSelectsRequestedIdentifier()
{
    otvorit();
    timPrekresliIdentifikatory *t = m_w->timPrekreslenie();
    // Counts model resets, to show that two requests give one redraw.
    QSignalSpy resety(m_list->model(), &QAbstractItemModel::modelReset);
    t->Prekreslit(QStringLiteral("0000000000000002"));
    t->Prekreslit(QStringLiteral("  0000000000000005 ")); // the last Tag wins, trimmed
    pockat();
    QCOMPARE(resety.count(), 1);
    // Once the redraw has used the stored Tag, the Tag is cleared.
    QCOMPARE(t->Tag(), QString());
    QCOMPARE(oznacene(), QStringLiteral("0000000000000005"));
    // An unknown code leaves nothing selected.
    t->Prekreslit(QStringLiteral("ffffffffffffffff"));
    pockat();
    QVERIFY(m_list->selectionModel()->selectedRows().isEmpty());
}

// The layout keeps its shape at several window sizes: file band on top, device panel on the right,
// list filling the rest.
void TestFrmMain::layoutFollowsTheWindow()
{
    otvorit();
    auto *pas = m_w->findChild<QWidget *>(QStringLiteral("picSuboroveMenu"));
    auto *panel = m_w->findChild<QWidget *>(QStringLiteral("picMenuZariadenia"));
    auto *nastavenie = m_w->findChild<QPushButton *>(QStringLiteral("cmdNastavenieAplikacie"));
    auto *nacitat = m_w->findChild<QPushButton *>(QStringLiteral("cmdNacitatIdentifikatoryZoZariadenia"));
    auto *lbl = m_w->findChild<QLabel *>(QStringLiteral("lblPocetIdentifikatorov"));
    // The band height and panel width at the start, the reference for each size.
    const int vyskaPasu = pas->height();
    const int sirkaPanelu = panel->width();
    // Smaller than the window can be: it keeps the least size at which
    // every command is there, and lays that out as any other.
    const QSize najmensia = m_w->minimumSize();
    // The minimum size is real, well above a bare frame.
    QVERIFY(najmensia.width() > 300 && najmensia.height() > 200);
    // 300×200 is under the minimum, so that size is raised to the minimum.
    for (const QSize s : {QSize(800, 600), QSize(1200, 800), QSize(300, 200)}) {
        m_w->resize(s);
        const QSize ocakavana = s.expandedTo(najmensia);
        QTRY_COMPARE_WITH_TIMEOUT(m_w->size(), ocakavana, 30000);
        const QWidget *c = m_w->centralWidget();
        // At 800 wide or more the band keeps its first height; narrower, it may grow taller but
        // never shorter.
        const int vyska = s.width() >= 800 ? vyskaPasu : pas->height();
        QVERIFY(vyska >= vyskaPasu);
        // Band across the top, panel down the right under the band, and the list taking the rest
        // to the left of the panel.
        QCOMPARE(pas->geometry(), QRect(0, 0, c->width(), vyska));
        QCOMPARE(panel->geometry(), QRect(c->width() - sirkaPanelu, vyska, sirkaPanelu, c->height() - vyska));
        QCOMPARE(m_list->geometry(), QRect(0, vyska, panel->x(), c->height() - vyska));
        // The settings button ends at the band's right edge, and the load button ends right before
        // it.
        QCOMPARE(nastavenie->geometry().right(), pas->width() - 1);
        QCOMPARE(nacitat->geometry().right() + 1, nastavenie->x());
        QCOMPARE(nastavenie->height(), vyska);
        // The count label sits at the panel's bottom, as wide as the panel.
        QCOMPARE(lbl->geometry().bottom(), panel->height() - 1);
        QCOMPARE(lbl->width(), sirkaPanelu);
        // No band button is squeezed below its size hint or below its height for its width.
        for (auto *b : pas->findChildren<QPushButton *>())
            QVERIFY2(b->width() >= b->minimumSizeHint().width() && b->height() >= b->heightForWidth(b->width()),
                     qPrintable(b->objectName()));
    }
}

// The button and the menu item open the same kept device properties dialog, and closing it changes
// nothing.
void TestFrmMain::devicePropertiesDialogIsKept()
{
    otvorit();
    // The dialog is one kept instance, so it is recognised by showing up as
    // the active modal window, not by being new.
    QList<QWidget *> videne;
    // The dialog runs its own event loop inside the click. A timer every 10 ms records and closes
    // whatever modal window is up, so the click can return.
    QTimer zatvarac;
    zatvarac.setInterval(10);
    connect(&zatvarac, &QTimer::timeout, this, [&videne] {
        QWidget *d = QApplication::activeModalWidget();
        if (d && d->isVisible()) {
            videne << d;
            d->close();
        }
    });
    zatvarac.start();
    m_w->findChild<QPushButton *>(QStringLiteral("cmdVlastnostiZariadenia"))->click();
    m_w->findChild<QAction *>(QStringLiteral("mnuVlastnostiZariadenia"))->trigger();
    zatvarac.stop();
    // Two opens, the same object both times.
    QCOMPARE(videne.size(), 2);
    QVERIFY(videne[0]);
    QCOMPARE(videne[0]->objectName(), QStringLiteral("frmVlastnostiZariadenia"));
    QCOMPARE(videne[0], videne[1]);
    QVERIFY(!Zariadenie->ZmenyBoli());
}

// The settings button and menu item both open the settings dialog as a child of the main window,
// and the dialog is not kept afterwards.
void TestFrmMain::settingsCommandOpensPortSettings()
{
    otvorit();
    auto *tlacidlo = m_w->findChild<QPushButton *>(QStringLiteral("cmdNastavenieAplikacie"));
    auto *polozka = m_w->findChild<QAction *>(QStringLiteral("mnuNastaveniaAplikacie"));
    QVERIFY(tlacidlo->isEnabled());
    QVERIFY(polozka->isEnabled());
    ModalScript<frmNastavenia> script;
    QList<QWidget *> rodicia;
    auto zavriet = [&rodicia](frmNastavenia *d) {
        rodicia << d->parentWidget();
        // cmdCancel_Click closes the dialog as its cancel button would.
        d->cmdCancel_Click();
    };
    script.then(zavriet);
    script.then(zavriet);
    tlacidlo->click();
    polozka->trigger();
    QCOMPARE(script.shown(), 2);
    // Both uses parent the dialog to the main window.
    QCOMPARE(rodicia, (QList<QWidget *>{m_w.get(), m_w.get()}));
    QVERIFY(!m_w->findChild<frmNastavenia *>()); // unloaded after each use
}

void TestFrmMain::deviceCommandsAskFirst_data()
{
    QTest::addColumn<QString>("prikaz");      // button or menu item
    QTest::addColumn<bool>("prazdna");        // an empty database
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<QString>("otazka");      // the question asked, empty for none
    QTest::addColumn<int>("ikona");
    QTest::addColumn<int>("port");            // role whose port is asked for, -1 none

    const QString poslat = QStringLiteral("Poslať zoznam identifikátorov na pripojené zariadenie?");
    const QString cip = QStringLiteral("Pripraviť prenosový čip so zoznamom identifikátorov?");
    const QString nacitat =
        QStringLiteral("Už existujú identifikátory v zozname. Doplniť zoznam s identifikátormi načítanými zo zariadenia?");
    // Short names for the answers and icons used in the rows.
    const int Y = UiDialogs::AnswerYes, N = UiDialogs::AnswerNo, C = UiDialogs::AnswerCancel;
    // Reading into a list that is not empty warns with an exclamation; sending and the transfer
    // chip ask with a question.
    const int q = UiDialogs::Question, e = UiDialogs::Exclamation;
    QTest::newRow("send, yes") << "cmdPoslatIdentifikatoryNaZariadenie" << false << Y << poslat << q << int(TypPortuZariadenie);
    // No or Cancel stops the task before it asks for a port.
    QTest::newRow("send, no") << "cmdPoslatIdentifikatoryNaZariadenie" << false << N << poslat << q << -1;
    QTest::newRow("send, cancel") << "cmdPoslatIdentifikatoryNaZariadenie" << false << C << poslat << q << -1;
    QTest::newRow("send menu, yes") << "mnuPoslatIdentifikatoryNaZariadenie" << false << Y << poslat << q
                                    << int(TypPortuZariadenie);
    QTest::newRow("chip, yes") << "cmdPripravitPrenosovyCip" << false << Y << cip << q << int(TypPortuNapalovacka);
    QTest::newRow("chip menu, no") << "mnuPripravitPrenosovyCip" << false << N << cip << q << -1;
    QTest::newRow("read, yes") << "cmdNacitatIdentifikatoryZoZariadenia" << false << Y << nacitat << e
                               << int(TypPortuZariadenie);
    QTest::newRow("read, no") << "cmdNacitatIdentifikatoryZoZariadenia" << false << N << nacitat << e << -1;
    QTest::newRow("read menu, cancel") << "mnuNacitatIdentifikatoryZoZariadenia" << false << C << nacitat << e << -1;
    // Reading into an empty database asks nothing and goes straight on to the port.
    QTest::newRow("read, empty database asks nothing")
        << "cmdNacitatIdentifikatoryZoZariadenia" << true << N << "" << 0 << int(TypPortuZariadenie);
    // Comparing only reads the device.
    QTest::newRow("compare asks nothing") << "cmdPorovnatSoZariadenim" << false << N << "" << 0
                                          << int(TypPortuZariadenie);
    QTest::newRow("compare menu asks nothing") << "mnuPorovnatSoZariadenim" << false << N << "" << 0
                                               << int(TypPortuZariadenie);
}

// Each device command either asks first and goes on only on Yes, or asks nothing, and a task that
// goes on asks for the port of its role.
void TestFrmMain::deviceCommandsAskFirst()
{
    QFETCH(QString, prikaz);
    QFETCH(bool, prazdna);
    QFETCH(int, odpoved);
    QFETCH(QString, otazka);
    QFETCH(int, ikona);
    QFETCH(int, port);
    otvorit(prazdna ? QByteArray("<Root><Identifikatory></Identifikatory></Root>") : kDatabaza);
    QCOMPARE(Zariadenie->Identifikatory().Count(), prazdna ? 0 : 5);
    // The answer is appended to the queue, for the question if there is one.
    m_script->answers.push_back(UiDialogs::Answer(odpoved));
    // No port is stored, so a task that goes on asks for one; the choice is
    // cancelled and the task's window never shows.
    ModalScript<frmUrcenieSeriovejLinky> vyber;
    // The port dialog's prompt, caught by the label that starts with "Zadajte".
    QString vyzva;
    vyber.then([&vyzva](frmUrcenieSeriovejLinky *d) {
        for (auto *l : d->findChildren<QLabel *>())
            if (l->text().startsWith(QStringLiteral("Zadajte")))
                vyzva = l->text();
        // Rejecting the port choice ends the task before its own window opens.
        d->done(QDialog::Rejected);
    });
    if (prikaz.startsWith(QLatin1String("mnu")))
        m_w->findChild<QAction *>(prikaz)->trigger();
    else
        m_w->findChild<QPushButton *>(prikaz)->click();
    if (otazka.isEmpty()) {
        QVERIFY(m_script->messages.isEmpty());
    } else {
        QCOMPARE(m_script->messages.size(), 1);
        const auto &m = m_script->messages.first();
        QCOMPARE(m.text, otazka);
        QCOMPARE(m.buttons, UiDialogs::YesNoCancel);
        QCOMPARE(int(m.icon), ikona);
        // The default button of every question is No.
        QCOMPARE(m.defaultButton, UiDialogs::AnswerNo);
    }
    QCOMPARE(vyber.shown(), port >= 0 ? 1 : 0);
    if (port >= 0)
        QCOMPARE(vyzva, PromptPortu(port));
    // No task reached the device, so the database is as it was loaded.
    QCOMPARE(Zariadenie->Identifikatory().Count(), prazdna ? 0 : 5);
}

// The status bar tells what the send left on the door as soon as the
// window closes: the journal has its event.
void TestFrmMain::sendShowsInTheDoorStatus()
{
    // DowCRCInit runs before PlatnyKod builds the three codes.
    DowCRCInit();
    const QString k1 = PlatnyKod(1), k2 = PlatnyKod(2), k3 = PlatnyKod(3);
    // Three codes, the third marked lost.
    otvorit("<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
            "<Id><Kod>" + k1.toLatin1() + "</Kod></Id><Id><Kod>" + k2.toLatin1() + "</Kod></Id>"
            "<Id><Kod>" + k3.toLatin1() + "</Kod><Strateny>1</Strateny></Id></Identifikatory></Root>");
    auto *stav = m_w->findChild<QLabel *>(QStringLiteral("lblStavDveri"));
    // Before any send the status says the list was never sent.
    QCOMPARE(stav->text(), QStringLiteral("Zoznam ešte nebol poslaný na zariadenie"));
    auto *poslat = m_w->findChild<QAbstractButton *>(QStringLiteral("cmdPoslatIdentifikatoryNaZariadenie"));
    {
        SimProcess sim;
        // A door simulator started with --store-limit 1; this send ends in failure, as the status
        // shows.
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--store-limit"), QStringLiteral("1")}));
        // The device port setting points at the simulator's path.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        m_script->answers.push_back(UiDialogs::AnswerYes);
        poslat->click();
        QVERIFY2(stav->text().startsWith(QStringLiteral("Posledné odoslanie zlyhalo: ")), qPrintable(stav->text()));
    }
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door")));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        m_script->answers.push_back(UiDialogs::AnswerYes);
        poslat->click();
        QVERIFY2(stav->text().startsWith(QStringLiteral("Zariadenie aktuálne: odoslané ")), qPrintable(stav->text()));
        // Two identifiers sent: the lost third one is left out.
        QVERIFY2(stav->text().endsWith(QStringLiteral(", 2 identifikátory")), qPrintable(stav->text()));
    }
    // The journal for the database holds both sends, failed first and verified second.
    const QList<claUdalostDennika> u = claDennik::Nacitat(m_subor);
    QCOMPARE(u.size(), 2);
    QCOMPARE(u[0].detaily.value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
    QCOMPARE(u[1].detaily.value(QStringLiteral("result")).toString(), QStringLiteral("verified"));
}

void TestFrmMain::compareShowsTheDoorAndOffersTheSend_data()
{
    QTest::addColumn<bool>("poslat");  // the send offered by the comparison is taken
    QTest::addColumn<int>("odpoved"); // the answer to the send command's question
    QTest::newRow("send, yes") << true << int(UiDialogs::AnswerYes);
    QTest::newRow("send, no") << true << int(UiDialogs::AnswerNo);
    QTest::newRow("closed without sending") << false << int(UiDialogs::AnswerYes);
}

// The menu item reads the door in the communication window, the comparison
// shows the three groups, and its send is the send command with its question.
void TestFrmMain::compareShowsTheDoorAndOffersTheSend()
{
    // Whether the comparison's send is taken, and the answer given to its question.
    QFETCH(bool, poslat);
    QFETCH(int, odpoved);
    DowCRCInit();
    const QString k1 = PlatnyKod(1), k2 = PlatnyKod(2), k3 = PlatnyKod(3), k9 = PlatnyKod(9);
    otvorit("<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
            "<Id><Kod>" + k1.toLatin1() + "</Kod><Priezvisko>Novák</Priezvisko></Id>"
            "<Id><Kod>" + k2.toLatin1() + "</Kod><Priezvisko>Varga</Priezvisko></Id>"
            "<Id><Kod>" + k3.toLatin1() + "</Kod><Strateny>1</Strateny><Priezvisko>Kováč</Priezvisko></Id>"
            "</Identifikatory></Root>");
    SimProcess sim;
    // The door holds k9, which the database lacks, the lost k3, and k1; k2 is only in the
    // database.
    const QStringList naDverach{k9, k3, k1};
    QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--codes"), naDverach.join(QLatin1Char(','))}));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
    auto *polozka = m_w->findChild<QAction *>(QStringLiteral("mnuPorovnatSoZariadenim"));
    QVERIFY(m_w->findChild<QMenu *>(QStringLiteral("mnuZariadenie"))->actions().contains(polozka));
    QCOMPARE(polozka->text(), QStringLiteral("Porovnať so zariadením"));

    // Counts ticks during which the communication window is the active modal window, to show that
    // the read goes through it.
    int komunikacia = 0;
    QTimer sledovac;
    sledovac.setInterval(5);
    connect(&sledovac, &QTimer::timeout, this, [&komunikacia] {
        if (qobject_cast<frmKomunikacia *>(QApplication::activeModalWidget()))
            ++komunikacia;
    });
    sledovac.start();
    ModalScript<frmPorovnanieSoZariadenim> porovnanie;
    QMap<QString, QStringList> skupiny;
    // Collects each group's rows as the code and column 3, keyed by the tree's object name.
    porovnanie.then([&](frmPorovnanieSoZariadenim *d) {
        for (QTreeView *t : d->findChildren<QTreeView *>())
            for (int r = 0; r < t->model()->rowCount(); ++r)
                skupiny[t->objectName()] << t->model()->index(r, 0).data().toString() + QLatin1Char(' ')
                                                + t->model()->index(r, 3).data().toString();
        QCOMPARE(d->parentWidget(), m_w.get());
        // cmdPoslat takes the offered send; cmdZatvorit closes without it.
        d->findChild<QPushButton *>(QLatin1String(poslat ? "cmdPoslat" : "cmdZatvorit"))->click();
    });
    m_script->answers.push_back(UiDialogs::Answer(odpoved));
    polozka->trigger();
    sledovac.stop();

    QVERIFY(komunikacia > 0);
    QCOMPARE(porovnanie.shown(), 1);
    QCOMPARE(skupiny.value("lstStrateneNaZariadeni"), QStringList{k3 + QStringLiteral(" Kováč")});
    QCOMPARE(skupiny.value("lstNaZariadeniNieVDatabaze"), QStringList{k9 + QLatin1Char(' ')});
    QCOMPARE(skupiny.value("lstVDatabazeNieNaZariadeni"), QStringList{k2 + QStringLiteral(" Varga")});
    QStringList otazky;
    // Questions are the messages with buttons other than a plain OK.
    for (const auto &m : m_script->messages)
        if (m.buttons != UiDialogs::Ok)
            otazky << m.text;
    // The door is written only when the send is taken and its question answered Yes.
    const bool poslane = poslat && odpoved == UiDialogs::AnswerYes;
    QCOMPARE(otazky, poslat ? QStringList{QStringLiteral("Poslať zoznam identifikátorov na pripojené zariadenie?")}
                            : QStringList());
    // The comparison itself wrote nothing; the send wrote the database's list.
    QCOMPARE(sim.values(QStringLiteral("code")), poslane ? (QStringList{k1, k2}) : naDverach);
    // The simulator logs a V request only in the rows that sent.
    QCOMPARE(sim.values(QStringLiteral("request")).contains(QStringLiteral("V")), poslane);
    // Neither reading nor sending changes the database.
    QCOMPARE(Zariadenie->Identifikatory().Count(), 3);
    QVERIFY(!Zariadenie->ZmenyBoli());
}

QTEST_MAIN(TestFrmMain)
void TestFrmMain::windowGeometryIsRemembered_data()
{
    QTest::addColumn<bool>("maximalizovane");
    QTest::newRow("normal") << false;
    QTest::newRow("maximized") << true;
}

// Position, size and maximized state are stored on close and given back to the next window.
void TestFrmMain::windowGeometryIsRemembered()
{
    QFETCH(bool, maximalizovane);
    otvorit();
    const QRect plocha = QGuiApplication::primaryScreen()->availableGeometry();
    // Offset from the screen's corner and two thirds of its size, but never under the window's
    // minimum.
    const QRect r(plocha.x() + 37, plocha.y() + 41, qMax(plocha.width() * 2 / 3, m_w->minimumWidth()),
                  qMax(plocha.height() * 2 / 3, m_w->minimumHeight()));
    m_w->setGeometry(r);
    QTRY_COMPARE_WITH_TIMEOUT(m_w->geometry(), r, 30000);
    // Maximized after the normal geometry is set, so the stored rectangle must still be r, not the
    // maximized one.
    if (maximalizovane) {
        m_w->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(m_w->isMaximized(), 30000);
    }
    // Closing writes the geometry to the MAIN section.
    QVERIFY(m_w->close());
    const QString s = QStringLiteral("MAIN");
    QCOMPARE(Ini.IniString(s, QStringLiteral("WINDOW_LEFT")), QString::number(r.x()));
    QCOMPARE(Ini.IniString(s, QStringLiteral("WINDOW_TOP")), QString::number(r.y()));
    QCOMPARE(Ini.IniString(s, QStringLiteral("WINDOW_WIDTH")), QString::number(r.width()));
    QCOMPARE(Ini.IniString(s, QStringLiteral("WINDOW_HEIGHT")), QString::number(r.height()));
    QCOMPARE(Ini.IniBool(s, QStringLiteral("WINDOW_MAXIMIZED")), maximalizovane);
    m_w.reset();

    // Read back by the next window.
    otvorit(QByteArray());
    // The next window, built with no database, starts maximized exactly when the last one closed
    // that way.
    QTRY_COMPARE_WITH_TIMEOUT(m_w->isMaximized(), maximalizovane, 30000);
    // The normal geometry is r in both cases, and the shown geometry is r too when not maximized.
    QCOMPARE(m_w->normalGeometry(), r);
    if (!maximalizovane)
        QCOMPARE(m_w->geometry(), r);
}

// A stored place far off every screen puts the window back on the primary screen, keeping its size
// where it fits.
void TestFrmMain::windowFromAScreenThatIsGone()
{
    const QString s = QStringLiteral("MAIN");
    // Coordinates far outside any screen.
    Ini.setIniString(s, QStringLiteral("WINDOW_LEFT"), QStringLiteral("50000"));
    Ini.setIniString(s, QStringLiteral("WINDOW_TOP"), QStringLiteral("-40000"));
    Ini.setIniString(s, QStringLiteral("WINDOW_WIDTH"), QStringLiteral("640"));
    Ini.setIniString(s, QStringLiteral("WINDOW_HEIGHT"), QStringLiteral("480"));
    otvorit();
    const QRect plocha = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(plocha.contains(m_w->geometry().center()), "the window is off every screen");
    // The stored size is kept, cut down only to the screen's available size.
    QCOMPARE(m_w->size(), QSize(640, 480).boundedTo(plocha.size()));
}

void TestFrmMain::secondInstanceOpensBeside_data()
{
    QTest::addColumn<int>("others");
    QTest::newRow("alone") << 0;
    QTest::newRow("one other instance") << 1;
    QTest::newRow("two other instances") << 2;
}

// Other running instances (their places in the settings folder held) move
// the window from the stored place, one step each.
void TestFrmMain::secondInstanceOpensBeside()
{
    QFETCH(int, others);
    std::vector<std::unique_ptr<claPoradieInstancie>> ine;
    // Each object held here takes one place in the application folder, as another running instance
    // would.
    for (int i = 0; i < others; ++i)
        ine.push_back(std::make_unique<claPoradieInstancie>(AdresarAplikacie));
    const QRect plocha = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect r(plocha.x() + 40, plocha.y() + 50, 640, 480);
    const QString s = QStringLiteral("MAIN");
    Ini.setIniString(s, QStringLiteral("WINDOW_LEFT"), QString::number(r.x()));
    Ini.setIniString(s, QStringLiteral("WINDOW_TOP"), QString::number(r.y()));
    Ini.setIniString(s, QStringLiteral("WINDOW_WIDTH"), QString::number(r.width()));
    Ini.setIniString(s, QStringLiteral("WINDOW_HEIGHT"), QString::number(r.height()));
    otvorit();
    // The window moves right and down by Krok times the number of other instances from the stored
    // place.
    const int krok = claPoradieInstancie::Krok * others;
    QTRY_COMPARE_WITH_TIMEOUT(m_w->geometry(), r.translated(krok, krok), 30000);
}

// At two window widths the columns end at the list's right edge.
void TestFrmMain::listFitsItsWidth()
{
    otvorit();
    for (const int sirka : {700, 1100}) {
        m_w->resize(sirka, 500);
        QTRY_COMPARE_WITH_TIMEOUT(m_w->width(), sirka, 30000);
        QHeaderView *h = m_list->header();
        // The notes take the rest: the columns end at the list's right edge.
        QTRY_COMPARE_WITH_TIMEOUT(h->length(), qMax(m_list->viewport()->width(), h->length()), 30000);
        int ostatne = 0;
        // The sum of the first seven columns, all but the notes and the hidden summary.
        for (int c = 0; c < 7; ++c)
            ostatne += h->sectionSize(c);
        // When those fit, the notes take exactly the rest and there is nothing to scroll sideways.
        if (ostatne < m_list->viewport()->width()) {
            QCOMPARE(h->length(), m_list->viewport()->width());
            QCOMPARE(m_list->horizontalScrollBar()->maximum(), 0);
        }
    }
}

void TestFrmMain::countsDoNotWrap_data()
{
    QTest::addColumn<QByteArray>("preklad");
    QTest::newRow("Slovak") << QByteArray();
    // A translation given as original text, a tab and the translated text, one pair per line, with
    // much longer captions.
    QTest::newRow("long translation") << QByteArray("Celkový počet:\tNumber of identifiers in the list:\r\n"
                                                    "Počet označených:\tNumber of identifiers selected:\r\n");
}

void TestFrmMain::countsDoNotWrap()
{
    QFETCH(QByteArray, preklad);
    if (!preklad.isEmpty()) {
        QVERIFY(writeFile(AdresarAplikacie + QStringLiteral("lokalizacia.txt"), preklad));
        // The translation is loaded before the window builds its texts.
        NacitajLokalizaciu(AdresarAplikacie + QStringLiteral("lokalizacia.txt"));
    }
    otvorit();
    oznacit({0, 1});
    // Counts updated directly after two rows are selected, so the last line is "  2".
    m_w->AktualizovatPocty();
    auto *lbl = m_w->findChild<QLabel *>(QStringLiteral("lblPocetIdentifikatorov"));
    // The translation is dropped as soon as the label has its text, so the test leaves the Slovak
    // texts in place.
    NacitajLokalizaciu(QString());
    QVERIFY(!lbl->wordWrap());
    const QStringList riadky = lbl->text().split(QLatin1Char('\n'));
    QCOMPARE(riadky.size(), 4);
    QCOMPARE(riadky[3], QStringLiteral("  2"));
    const QMargins m = lbl->contentsMargins();
    // Each line, with the label's margins, fits within its width, so no line needs to wrap.
    for (const QString &r : riadky)
        QVERIFY2(lbl->fontMetrics().horizontalAdvance(r) + m.left() + m.right() <= lbl->width(), qPrintable(r));
}

// The lost row's red mark stays visible when the row is selected, as a bar at the left edge, and
// only on the lost row.
void TestFrmMain::lostRowKeepsItsMarkWhenSelected()
{
    otvorit();
    m_w->resize(900, 500);
    QTRY_COMPARE_WITH_TIMEOUT(m_w->width(), 900, 30000);
    // View rows of the lost code and of a code that is not lost, in the current order.
    const int strateny = stlpec(0).indexOf(QStringLiteral("0000000000000001"));
    const int iny = stlpec(0).indexOf(QStringLiteral("0000000000000002"));
    QVERIFY(strateny >= 0 && iny >= 0);
    const QRect r1 = m_list->visualRect(m_list->model()->index(strateny, 0));
    const QRect r2 = m_list->visualRect(m_list->model()->index(iny, 0));
    // The viewport pixel at x = 1 on the row's centre line, where the bar shows.
    auto farba = [&](const QRect &r) { return m_list->viewport()->grab().toImage().pixelColor(1, r.center().y()); };
    const QColor cervena(255, 0, 0);
    QVERIFY(farba(r1) != cervena); // only the selection needs the bar
    oznacit({strateny, iny});
    QTRY_COMPARE_WITH_TIMEOUT(farba(r1), cervena, 30000);
    // A selected row that is not lost gets no red bar.
    QVERIFY(farba(r2) != cervena);
}

// The header shows by what and which way the list is sorted from the first
// redraw on; the summary's order shows at the surname it begins with.
void TestFrmMain::sortIndicatorAlwaysShows()
{
    otvorit();
    QHeaderView *h = m_list->header();
    QVERIFY(h->isSortIndicatorShown());
    // The default sort is by the hidden summary, yet the indicator sits on the shown surname
    // column.
    QCOMPARE(h->sortIndicatorSection(), int(claModelZoznamuIdentifikatorov::StlpecPriezvisko));
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(!h->isSectionHidden(h->sortIndicatorSection()));
    // The first click on the floor column sorts ascending, and a second click flips it.
    klikHlavicka(claModelZoznamuIdentifikatorov::StlpecPoschodie);
    QCOMPARE(h->sortIndicatorSection(), int(claModelZoznamuIdentifikatorov::StlpecPoschodie));
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    klikHlavicka(claModelZoznamuIdentifikatorov::StlpecPoschodie);
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
}

// The summary column is never seen: not while the message about a damaged
// database is up before the first redraw, not after it.
void TestFrmMain::summaryNeverShows()
{
    QList<bool> skryty;
    // While each message is up, it records whether the summary is hidden and the header holds all
    // its columns.
    m_script->onMessage = [&](const UiDialogs::MessageRequest &) {
        if (auto *l = m_w ? m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov")) : nullptr)
            skryty << (l->isColumnHidden(claModelZoznamuIdentifikatorov::StlpecSuhrn)
                       && l->header()->count() == claModelZoznamuIdentifikatorov::PocetStlpcov);
    };
    // Broken XML, so the loader's message appears before the first redraw.
    otvorit("<Root><Identifikatory><Id><Kod>0000");
    QVERIFY(!m_script->messages.isEmpty());
    // One true per message; any false fails.
    QCOMPARE(skryty, QList<bool>(m_script->messages.size(), true));
    QVERIFY(m_list->isColumnHidden(claModelZoznamuIdentifikatorov::StlpecSuhrn));
}

void TestFrmMain::enterOpensTheSelectedIdentifier_data()
{
    QTest::addColumn<int>("klaves");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
}

// Return and keypad Enter open the properties of the first selected identifier, and nothing opens
// while nothing is selected.
void TestFrmMain::enterOpensTheSelectedIdentifier()
{
    QFETCH(int, klaves);
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
    otvorit();
    ModalScript<frmVlastnostiIdentifikatora> vlastnosti;
    QString otvoreny;
    vlastnosti.then([&](frmVlastnostiIdentifikatora *d) {
        // The code of the identifier the dialog opened with, empty if it opened with none.
        otvoreny = d->AktualnyIdentifikator() ? d->AktualnyIdentifikator()->KodIdentifikatoraLCase() : QString();
        d->done(QDialog::Rejected);
    });
    // Nothing selected: nothing opens.
    m_list->setFocus();
    // Keypad Enter carries the keypad modifier, as a real press does.
    QTest::keyClick(m_list, Qt::Key(klaves), klaves == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(vlastnosti.shown(), 0);
    oznacit({2});
    const QString kod = m_w->PrvyOznacenyKod();
    QTest::keyClick(m_list, Qt::Key(klaves), klaves == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(vlastnosti.shown(), 1);
    // The dialog opened with the first selected code.
    QCOMPARE(otvoreny, kod);
}

// A right click on a row selects it (unless it is selected already) and
// offers the commands on the selection.
void TestFrmMain::rowsMenuOffersTheIdentifierCommands()
{
    otvorit();
    oznacit({0, 1});
    QStringList ponuka;
    // Asks for the row menu at a row and records its items by object name, with " (off)" after
    // each disabled one.
    auto kliknut = [&](int riadok) {
        ponuka.clear();
        // The menu runs its own event loop, so the reading is queued to run inside it; the menu is
        // closed at the end.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            for (QAction *a : m->actions())
                if (!a->isSeparator())
                    ponuka << a->objectName() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
            m->close();
        });
        const QRect r = m_list->visualRect(m_list->model()->index(riadok, 0));
        // The signal is emitted directly with the row's centre, the point the right click would
        // give.
        Q_EMIT m_list->customContextMenuRequested(r.center());
    };
    kliknut(1);
    // Inside the selection: it stays.
    QCOMPARE(m_w->OznaceneKody().size(), 2);
    // Six items, separators left out, in this order.
    const QStringList prikazy{"mnuVlastnostiIdentifikatora", "mnuVymazatIdentifikator", "mnuKopirovatDoSchranky",
                              "mnuOznacitStrateny", "mnuOznacitNajdeny", "mnuHistoriaIdentifikatora"};
    QCOMPARE(ponuka.size(), prikazy.size());
    for (int i = 0; i < prikazy.size(); ++i)
        QCOMPARE(ponuka[i].section(QLatin1Char(' '), 0, 0), prikazy[i]);
    // Outside it: the row clicked alone. The lost one can be found only.
    const int strateny = stlpec(0).indexOf(QStringLiteral("0000000000000001"));
    // A right click outside the selection selects that row alone.
    kliknut(strateny);
    QCOMPARE(m_w->OznaceneKody(), QStringList{QStringLiteral("0000000000000001")});
    // The lost row can only be marked found: marking lost is off.
    QVERIFY(ponuka.contains(QStringLiteral("mnuOznacitStrateny (off)")));
    QVERIFY(ponuka.contains(QStringLiteral("mnuOznacitNajdeny")));
}

void TestFrmMain::markLostAndFound_data()
{
    QTest::addColumn<QStringList>("kody");
    QTest::addColumn<bool>("strateny");
    QTest::addColumn<QStringList>("zmenene");
    QTest::addColumn<QString>("krok");
    QTest::newRow("one lost") << QStringList{"0000000000000002"} << true << QStringList{"0000000000000002"}
                              << "strata identifikátora 0000000000000002";
    // 0001 is lost already, so only 0003 and 0004 change and the step text counts 2.
    QTest::newRow("two lost, one was") << QStringList{"0000000000000001", "0000000000000003", "0000000000000004"}
                                       << true << QStringList{"0000000000000003", "0000000000000004"}
                                       << "strata 2 identifikátorov";
    // Of these two, only 0001 was lost, so found changes it alone and names it.
    QTest::newRow("found") << QStringList{"0000000000000001", "0000000000000002"} << false
                           << QStringList{"0000000000000001"} << "nájdenie identifikátora 0000000000000001";
}

// Marked as one step: the list shows it, undo takes it back.
void TestFrmMain::markLostAndFound()
{
    // Codes to select, the flag to set, the codes that must change, and the undo step's text.
    QFETCH(QStringList, kody);
    QFETCH(bool, strateny);
    QFETCH(QStringList, zmenene);
    QFETCH(QString, krok);
    otvorit();
    QList<int> riadky;
    for (const QString &k : kody)
        riadky << stlpec(0).indexOf(k);
    oznacit(riadky);
    QMap<QString, bool> predtym;
    // The flags before, to compare after the change and after undo.
    for (const IdentifikatorPtr &id : Zariadenie->Identifikatory())
        predtym[id->KodIdentifikatoraLCase()] = id->FlagStrateny();
    auto *a = m_w->findChild<QAction *>(strateny ? QStringLiteral("mnuOznacitStrateny")
                                                : QStringLiteral("mnuOznacitNajdeny"));
    QVERIFY(a && a->isEnabled());
    a->trigger();
    pockat();
    for (const IdentifikatorPtr &id : Zariadenie->Identifikatory()) {
        const QString k = id->KodIdentifikatoraLCase();
        QCOMPARE(id->FlagStrateny(), zmenene.contains(k) ? strateny : predtym[k]);
        const int r = stlpec(0).indexOf(k);
        // The lost column is empty exactly when the flag is clear.
        QCOMPARE(m_list->model()->index(r, claModelZoznamuIdentifikatorov::StlpecStrateny).data().toString().isEmpty(),
                 !id->FlagStrateny());
    }
    QVERIFY(Zariadenie->ZmenyBoli());
    // One undo step, whatever the number of identifiers, titled by the single code or by the
    // count.
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);
    QCOMPARE(m_w->ZasobnikUprav()->undoText(), krok);
    m_w->ZasobnikUprav()->undo();
    pockat();
    // Undo gives every identifier its flag from before.
    for (const IdentifikatorPtr &id : Zariadenie->Identifikatory())
        QCOMPARE(id->FlagStrateny(), predtym[id->KodIdentifikatoraLCase()]);
}

// A key marked lost from the list is offered for blocking on every other
// door whose database holds it; Yes marks it lost there too.
void TestFrmMain::markLostOffersEveryOtherDoor()
{
    const QString kod = QStringLiteral("0000000000000002");
    otvorit();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("vchod-b"))));
    const QString ina = m_dir->filePath(QStringLiteral("vchod-b/dvere.qz.xml"));
    // A copy of the database in a subfolder stands for another door's database holding the same
    // key.
    QVERIFY(QFile::copy(m_subor, ina));
    oznacit({stlpec(0).indexOf(kod)});
    m_script->messages.clear();
    // Yes to the blocking question.
    m_script->answers = {UiDialogs::AnswerYes};
    auto *a = m_w->findChild<QAction *>(QStringLiteral("mnuOznacitStrateny"));
    QVERIFY(a && a->isEnabled());
    a->trigger();
    pockat();
    QVERIFY(!m_script->messages.isEmpty());
    // A Yes/No question that names the other door's folder.
    QCOMPARE(m_script->messages[0].buttons, UiDialogs::YesNo);
    QVERIFY2(m_script->messages[0].text.contains(QStringLiteral("vchod-b")), qPrintable(m_script->messages[0].text));
    claZariadenie druha;
    // Loaded from disk, the copy holds the key marked lost.
    QVERIFY(druha.LoadFile(ina));
    QVERIFY(druha.Identifikatory().Item(kod));
    QVERIFY(druha.Identifikatory().Item(kod)->FlagStrateny());
}

void TestFrmMain::fileDialogsHaveTheirOwnTitles_data()
{
    QTest::addColumn<QString>("akcia");
    QTest::addColumn<QString>("titul");
    QTest::newRow("open") << "mnuVolbaDatabazy" << "Otvoriť databázu";
    QTest::newRow("save as") << "mnuSaveAs" << "Uložiť databázu ako";
    QTest::newRow("csv export") << "mnuExportCsv" << "Exportovať do CSV";
    QTest::newRow("csv import") << "mnuImportCsv" << "Import zo súboru CSV";
    QTest::newRow("key files import") << "mnuImportModulTav" << "Import kľúčov";
    QTest::newRow("iButton import") << "mnuImportIbtn" << "Import kľúčov iButton";
    QTest::newRow("iButton export") << "mnuExportIbtn" << "Priečinok pre súbory iButton";
}

// Each file dialog says what it is for; none is titled by the program's name.
void TestFrmMain::fileDialogsHaveTheirOwnTitles()
{
    QFETCH(QString, akcia);
    QFETCH(QString, titul);
    otvorit();
    // One row is selected so that export commands needing a selection are on.
    oznacit({1});
    auto *a = m_w->findChild<QAction *>(akcia);
    QVERIFY(a && a->isEnabled());
    a->trigger();
    QCOMPARE(m_script->fileRequests.size(), 1);
    // No file is queued, so each dialog cancels once its request and title are recorded.
    QCOMPARE(m_script->fileRequests[0].title, titul);
}

// The application folder carries its database: closed, the window names it
// relative to the folder, and a copy of the folder opens the copy's file.
void TestFrmMain::copyOfTheFolderOpensItsOwnDatabase()
{
    otvorit();
    QVERIFY(m_w->close());
    m_w.reset();
    // The file is in the application folder, so LAST_FILE holds only its name.
    QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE")), QStringLiteral("dom.qz.xml"));
    QTemporaryDir kopia;
    QVERIFY(kopia.isValid());
    // Copies every file of the folder into the second folder.
    for (const QString &n : QDir(m_dir->path()).entryList(QDir::Files))
        QVERIFY(QFile::copy(m_dir->filePath(n), kopia.filePath(n)));
    // The application now runs from the copy, with a new empty database and window.
    PripravitAplikaciu(kopia.path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    pockat();
    // The relative name resolves against the copy's folder, not the first one.
    QCOMPARE(Zariadenie->FileName(), kopia.filePath(QStringLiteral("dom.qz.xml")));
    QCOMPARE(m_list->model()->rowCount(), 5);
    QVERIFY(m_script->messages.isEmpty());
    // Nothing left to save before the window goes.
    Zariadenie->setZmenyBoli(false);
    m_w.reset();
    // The test's own folder is made the application's folder again before cleanup.
    PripravitAplikaciu(m_dir->path());
}

#include "test_frmMain.moc"
