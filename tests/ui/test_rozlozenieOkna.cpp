// Every command of the main window and the report preview's Close button can
// be reached: on a 1280x1024 screen at the scale the test runs with (ctest
// runs it at 1 and at 2, QT_SCALE_FACTOR), in Slovak and in English, at the
// window's design size, at 800x600, at its least size, maximised, and with a
// remembered size larger than the screen.
#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "report/RichTextBox.h"
#include "report/frmReport.h"
#include "ui/claTlacidloSObrazkom.h"
#include "ui/frmDennik.h"
#include "ui/frmMain.h"
#include "app/timPrekresliIdentifikatory.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// Two identifiers, a password and an opening time. Written as dom.qz.xml and set as LAST_FILE, it
// makes the main window open with rows in its list.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>0000000000000001</Kod><Priezvisko>Varga</Priezvisko><Meno>Jozef</Meno></Id>"
    "<Id><Kod>0000000000000002</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "</Identifikatory></Root>";

// The screen the test is meant for, in device pixels.
const QSize kObrazovka(1280, 1024);

// Gives the object name plus the size, e.g. "lstUdalosti 400x200", for failure messages.
QString opis(const QWidget *w)
{
    return w->objectName() + QLatin1Char(' ') + QString::number(w->width()) + QLatin1Char('x')
           + QString::number(w->height());
}

// The widget's rectangle in the window's coordinates.
QRect vOkne(const QWidget *w)
{
    // Every rectangle compared below is taken this way, so all comparisons share the top-level
    // window's coordinates.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

} // namespace

// initTestCase checks the screen once. init gives each row a fresh folder, application setup,
// device and DialogScript. cleanup unloads any translation, so an English row cannot leak into a
// Slovak one.
class TestRozlozenieOkna : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyCommandCanBeReached_data();
    void everyCommandCanBeReached();
    void previewKeepsCloseOnTheScreen_data();
    void previewKeepsCloseOnTheScreen();
    void journalWindowFitsTheScreen_data();
    void journalWindowFitsTheScreen();

private:
    void nastavitJazyk(const QString &jazyk);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    QRect m_plocha;
};

void TestRozlozenieOkna::initTestCase()
{
    // Every row uses the Slovak locale, whatever the machine's own locale is.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    const QScreen *s = QGuiApplication::primaryScreen();
    QVERIFY(s);
    // Run by ctest with its offscreen screen; another screen tests nothing
    // of what this test is about.
    QVERIFY2((QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize() == kObrazovka,
             "needs QT_QPA_PLATFORM=offscreen:configfile=tests/data/offscreen-1280x1024.json");
    // Logical pixels: 1280x1024 at scale 1 and 640x512 at scale 2, so at scale 2 the 800x600 row
    // cannot keep its size.
    m_plocha = s->availableGeometry();
    qInfo("screen %dx%d at scale %g", m_plocha.width(), m_plocha.height(), s->devicePixelRatio());
}

void TestRozlozenieOkna::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
}

void TestRozlozenieOkna::cleanup()
{
    // Clears the translation that nastavitJazyk loaded for the whole process.
    NacitajLokalizaciu(QString());
    m_script.reset();
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestRozlozenieOkna::nastavitJazyk(const QString &jazyk)
{
    // Slovak is the untranslated text, so there is nothing to load.
    if (jazyk == QLatin1String("sk"))
        return;
    // AdresarAplikacie is the temporary folder set in init; because that folder is new each row,
    // the copy never meets an existing file.
    const QString subor = AdresarAplikacie + QStringLiteral("lokalizacia.txt");
    QVERIFY(QFile::copy(QStringLiteral(TEBO_SOURCE_DIR "/translations/") + jazyk + QStringLiteral("/lokalizacia.txt"),
                        subor));
    QVERIFY(NacitajLokalizaciu(subor));
    // One known word proves the lookup works before any layout is measured in English.
    QCOMPARE(LokalizujText(QStringLiteral("Uložiť")), QStringLiteral("Save"));
}

void TestRozlozenieOkna::everyCommandCanBeReached_data()
{
    QTest::addColumn<QString>("jazyk");
    QTest::addColumn<QRect>("ulozena"); // remembered geometry; empty: none
    QTest::addColumn<QString>("potom");  // "", "least" or "maximised"
    for (const char *jazyk : {"sk", "en"}) {
        const QString j = QLatin1String(jazyk);
        QTest::addRow("%s, design size", jazyk) << j << QRect() << "";
        QTest::addRow("%s, 800x600", jazyk) << j << QRect(0, 0, 800, 600) << "";
        QTest::addRow("%s, least size", jazyk) << j << QRect() << "least";
        QTest::addRow("%s, maximised", jazyk) << j << QRect() << "maximised";
        // Starts off the screen's top-left and is larger than the screen at either scale, so the
        // window must be pulled back onto it.
        QTest::addRow("%s, remembered larger than the screen", jazyk) << j << QRect(-100, -50, 2000, 1320) << "";
    }
}

void TestRozlozenieOkna::everyCommandCanBeReached()
{
    QFETCH(QString, jazyk);
    QFETCH(QRect, ulozena);
    QFETCH(QString, potom);
    nastavitJazyk(jazyk);
    const QString subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), subor);
    // QRect() is null; the 800x600 and oversized rows write all four window settings.
    if (!ulozena.isNull()) {
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("WINDOW_LEFT"), QString::number(ulozena.x()));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("WINDOW_TOP"), QString::number(ulozena.y()));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("WINDOW_WIDTH"), QString::number(ulozena.width()));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("WINDOW_HEIGHT"), QString::number(ulozena.height()));
    }
    frmMain w;
    w.Zobrazit();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    // Measuring starts only after the redraw timer has stopped, i.e. once the list is filled.
    QTRY_VERIFY_WITH_TIMEOUT(!w.timPrekreslenie()->isActive(), 30000);
    QVERIFY(m_script->messages.isEmpty());
    if (potom == QLatin1String("least")) {
        // A 1x1 request is clamped to minimumSize; the compare checks that the clamp happened.
        w.resize(1, 1);
        QTRY_COMPARE_WITH_TIMEOUT(w.size(), w.minimumSize(), 30000);
    } else if (potom == QLatin1String("maximised")) {
        w.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), 30000);
    }
    // The window and its frame lie on the screen, whatever was remembered.
    QTRY_VERIFY2_WITH_TIMEOUT(m_plocha.contains(w.frameGeometry()),
                              qPrintable(QStringLiteral("window %1,%2 %3x%4")
                                             .arg(w.frameGeometry().x())
                                             .arg(w.frameGeometry().y())
                                             .arg(w.frameGeometry().width())
                                             .arg(w.frameGeometry().height())),
                              30000);
    // Exact size is required only with at least 4 pixels to spare: at scale 1 (1280 wide) the
    // window must be 800x600, and at scale 2 (640 wide) the check is skipped.
    if (ulozena.width() == 800 && m_plocha.width() >= 800 + 4)
        QCOMPARE(w.size(), QSize(800, 600));
    // Whatever size it gets, the least one fits the screen.
    QVERIFY(w.minimumSize().width() <= m_plocha.width() && w.minimumSize().height() <= m_plocha.height());

    // Buttons and list must lie inside the central widget, not under the menu bar or off its edge.
    const QRect klient = vOkne(w.centralWidget());
    const QList<claTlacidloSObrazkom *> tlacidla = w.findChildren<claTlacidloSObrazkom *>();
    // Exactly 12 buttons; adding or removing one means changing this count.
    QCOMPARE(tlacidla.size(), 12);
    // The one button that may drop its caption keeps it where there is room.
    const auto *porovnat = w.findChild<claTlacidloSObrazkom *>(QStringLiteral("cmdPorovnatSoZariadenim"));
    QVERIFY(porovnat);
    // Only cmdPorovnatSoZariadenim may hide its caption, and only when the window is narrower than
    // 800.
    if (w.width() >= 800)
        QVERIFY2(porovnat->PopisZobrazeny(), qPrintable(opis(porovnat)));
    for (const claTlacidloSObrazkom *b : tlacidla) {
        const QRect r = vOkne(b);
        QVERIFY2(b->isVisibleTo(&w), qPrintable(opis(b)));
        QVERIFY2(klient.contains(r), qPrintable(opis(b)));
        // The caption whole: no word cut, no line below the button's edge.
        QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(opis(b)));
        // heightForWidth covers a caption wrapped onto several lines at the button's present
        // width.
        QVERIFY2(b->height() >= b->heightForWidth(b->width()), qPrintable(opis(b)));
        // A button whose action is hidden counts as an unreachable command.
        QVERIFY2(b->defaultAction() && b->defaultAction()->isVisible(), qPrintable(opis(b)));
        // Each pair is compared both ways: 12 x 12 checks, skipping a button against itself.
        for (const claTlacidloSObrazkom *iny : tlacidla)
            QVERIFY2(iny == b || !r.intersects(vOkne(iny)), qPrintable(opis(b) + QStringLiteral(" / ") + opis(iny)));
    }

    // The list shows some rows; the counts show whole at the panel's bottom.
    const auto *list = w.findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QVERIFY(klient.contains(vOkne(list)));
    // At least three text lines fit in the viewport.
    QVERIFY2(list->viewport()->height() >= 3 * list->fontMetrics().height(), qPrintable(opis(list)));
    const auto *lbl = w.findChild<QLabel *>(QStringLiteral("lblPocetIdentifikatorov"));
    QVERIFY(klient.contains(vOkne(lbl)));
    // size(0, text) measures every line of the text; adding the margins, it must fit inside the
    // label.
    const QSize text = lbl->fontMetrics().size(0, lbl->text());
    const QMargins m = lbl->contentsMargins();
    QVERIFY2(text.width() + m.left() + m.right() <= lbl->width() && text.height() + m.top() + m.bottom() <= lbl->height(),
             qPrintable(opis(lbl)));
    // The count label must not lie under any button.
    for (const QWidget *b : tlacidla)
        QVERIFY(!vOkne(lbl).intersects(vOkne(b)));

    // Every menu of the bar shows.
    const QMenuBar *lista = w.menuBar();
    // Each menu title's rectangle must lie within the bar's own rectangle.
    for (QAction *a : lista->actions())
        QVERIFY2(lista->rect().contains(lista->actionGeometry(a)), qPrintable(a->text()));
    // Leaves the device marked unchanged before the window goes out of scope.
    Zariadenie->setZmenyBoli(false);
}

void TestRozlozenieOkna::previewKeepsCloseOnTheScreen_data()
{
    QTest::addColumn<QString>("jazyk");
    QTest::newRow("sk") << "sk";
    QTest::newRow("en") << "en";
}

// The preview is as wide as the printer's line: on a screen narrower than
// that it is made to fit, and its buttons stay whole and apart.
void TestRozlozenieOkna::previewKeepsCloseOnTheScreen()
{
    QFETCH(QString, jazyk);
    nastavitJazyk(jazyk);
    // The report window's captions are localised here with LokalizujText and set back before it is
    // shown.
    frmReport w;
    QStringList texty = w.buttonTexts();
    for (QString &t : texty)
        t = LokalizujText(t);
    w.setButtonTexts(texty);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, 30000));
    QVERIFY2(m_plocha.contains(w.frameGeometry()), qPrintable(opis(&w)));
    const QList<QPushButton *> tlacidla{w.cmdDoSuboru, w.cmdVytlacit, w.cmdCancel};
    for (const QPushButton *b : tlacidla) {
        QVERIFY2(b->isVisible() && w.rect().contains(b->geometry()), qPrintable(opis(b)));
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(opis(b)));
        // Mapped to global coordinates, so a button can be outside the screen even when it is
        // inside the window.
        QVERIFY2(m_plocha.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())), qPrintable(opis(b)));
    }
    QVERIFY(!w.cmdCancel->geometry().intersects(w.cmdVytlacit->geometry()));
    QVERIFY(!w.cmdVytlacit->geometry().intersects(w.cmdDoSuboru->geometry()));
    // The gap to the right of Cancel equals its top offset. E.g. with y 8 and window width 640,
    // Cancel must end at x 631, since 631 + 1 + 8 = 640.
    QCOMPARE(w.cmdCancel->geometry().right() + 1 + w.cmdCancel->y(), w.width());
    // The report text starts below the buttons and stays within the window.
    QVERIFY(w.rtfReport->geometry().top() > w.cmdCancel->geometry().bottom());
    QVERIFY(w.rect().contains(w.rtfReport->geometry()));
}

void TestRozlozenieOkna::journalWindowFitsTheScreen_data()
{
    QTest::addColumn<QString>("jazyk");
    QTest::newRow("sk") << "sk";
    QTest::newRow("en") << "en";
}

// The journal window opens over the main window whole: its filter fields,
// its buttons with their whole captions and some rows of the table.
void TestRozlozenieOkna::journalWindowFitsTheScreen()
{
    QFETCH(QString, jazyk);
    nastavitJazyk(jazyk);
    const QString subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), subor);
    frmMain hlavne;
    hlavne.Zobrazit();
    QVERIFY(QTest::qWaitForWindowExposed(&hlavne, 30000));

    // The callback runs while the journal is shown modally. Failures are collected in chyby
    // because a QVERIFY inside the lambda would return only from the lambda.
    ModalScript<frmDennik> okno;
    QStringList chyby;
    okno.then([&](frmDennik *w) {
        // Records the description of each widget that fails a check; everything is reported
        // together after the window closes.
        auto over = [&](bool ok, const QWidget *c) {
            if (!ok)
                chyby << opis(c);
        };
        over(m_plocha.contains(w->frameGeometry()), w);
        const QList<QWidget *> ovladacie{
            w->findChild<QLineEdit *>(QStringLiteral("txtText")),   w->findChild<QLineEdit *>(QStringLiteral("txtKod")),
            w->findChild<QCheckBox *>(QStringLiteral("chkOd")),     w->findChild<QDateEdit *>(QStringLiteral("dtpOd")),
            w->findChild<QCheckBox *>(QStringLiteral("chkDo")),     w->findChild<QDateEdit *>(QStringLiteral("dtpDo")),
            w->findChild<QPushButton *>(QStringLiteral("cmdObnovit")), w->findChild<QPushButton *>(QStringLiteral("cmdExport")),
            w->findChild<QPushButton *>(QStringLiteral("cmdZatvorit"))};
        for (const QWidget *c : ovladacie) {
            over(c && c->isVisible() && w->rect().contains(vOkne(c)), c);
            over(c->width() >= c->minimumSizeHint().width(), c);
            for (const QWidget *iny : ovladacie)
                over(iny == c || !vOkne(c).intersects(vOkne(iny)), c);
        }
        // sizeHint is stricter than the minimumSizeHint checked above: the three buttons must show
        // their captions whole.
        for (const char *meno : {"cmdObnovit", "cmdExport", "cmdZatvorit"}) {
            const auto *b = w->findChild<QPushButton *>(QLatin1String(meno));
            over(b->width() >= b->sizeHint().width(), b);
        }
        const auto *t = w->findChild<QTableView *>(QStringLiteral("lstUdalosti"));
        over(t->viewport()->height() >= 3 * t->fontMetrics().height(), t);
        // Closing ends the modal run, so the trigger below returns.
        w->close();
    });
    hlavne.findChild<QAction *>(QStringLiteral("mnuDennik"))->trigger();
    // The journal must open exactly once for the collected checks to mean anything.
    QCOMPARE(okno.shown(), 1);
    QVERIFY2(chyby.isEmpty(), qPrintable(chyby.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRozlozenieOkna)
#include "test_rozlozenieOkna.moc"
