/*
 * Drives frmKomunikacia through its send, read, compare and chip tasks against a simulated door
 * unit or chip writer. Each test starts a SimProcess and stores its path under COM_PORT_DEVICE or
 * COM_PORT_READERWRITER in Ini. It scripts the message boxes with DialogScript, then calls one of
 * the window's task methods, which return once the task has ended. PocasUlohy looks into the
 * window while it is the active modal widget, so progress, labels and aborts can be observed or
 * triggered mid-task. Afterwards the test checks the messages, the simulator's logged requests and
 * codes, the shared Zariadenie and the redraw timer m_tim.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/frmKomunikacia.h"
#include "model/claPorovnanieZoznamov.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/modKomunikacnyPort.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"
#include "app/timPrekresliIdentifikatory.h"

#include "AppDir.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "SimProcess.h"
#include "ZaznamUlohy.h"

#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The closing warnings of the send, read and chip tasks, expected as the last message when that
// task fails.
const QString kChybaPosielania = QStringLiteral("Chyba bola počas posielania identifikátorov na zariadenie");
const QString kChybaNacitania = QStringLiteral("Chyba bola počas načítania identifikátorov zo zariadenia");
const QString kChybaCipu = QStringLiteral("Chyba bola počas prípravy prenosového čipu");
// The send's warning with the state of the door's list on its own line.
const QString kNedotknuty = kChybaPosielania + QStringLiteral(
    "\r\nZoznam identifikátorov v zariadení sa nezmenil: dvere otvárajú tie isté kľúče ako pred posielaním.");
// For a line lost during the clear, when the door's list is neither the old one nor the new one.
const QString kNeznamy = kChybaPosielania + QStringLiteral(
    "\r\nNie je známe, ktoré identifikátory zariadenie teraz má. Pošlite zoznam znova.");
// Warning for a send that stopped partway; neuplny(2, 5) says the device now has only 2 of the 5
// identifiers.
QString neuplny(int k, int n)
{
    return kChybaPosielania + QStringLiteral("\r\nZariadenie má teraz len %1 z %2 identifikátorov: ostatné kľúče "
                                             "dvere neotvoria. Pošlite zoznam znova.").arg(k).arg(n);
}

// Runs fn on every event loop pass of the window's task, with the window.
class PocasUlohy
{
public:
    // The 5 ms timer keeps firing while the window runs its task in a modal loop. fn is called
    // only while a frmKomunikacia is the active modal widget, so ticks during message boxes or the
    // line dialog are skipped.
    explicit PocasUlohy(std::function<void(frmKomunikacia *)> fn) : m_fn(std::move(fn))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *w = qobject_cast<frmKomunikacia *>(QApplication::activeModalWidget()))
                m_fn(w);
        });
        m_timer.start();
    }

private:
    // Owned by the object, so watching stops when the object goes out of scope at the end of the
    // test.
    QTimer m_timer;
    std::function<void(frmKomunikacia *)> m_fn;
};

} // namespace

class TestFrmKomunikacia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }
    // Each test gets a fresh application directory, a new shared Zariadenie with a password, and a
    // new redraw timer.
    void init()
    {
        QVERIFY(freshAppDir(m_dir));
        Zariadenie = std::make_shared<claZariadenie>();
        Zariadenie->setPmHeslo(QStringLiteral("heslo"));
        m_tim = std::make_unique<timPrekresliIdentifikatory>();
    }
    void cleanup()
    {
        m_tim.reset();
        Zariadenie.reset();
    }

    void cancelledPortSelectionShowsNothing()
    {
        // No port stored: the selection dialog comes and is cancelled.
        DialogScript dlg;
        ModalScript<frmUrcenieSeriovejLinky> vyber;
        int okien = 0;
        // Counts ticks on which the communication window was the active modal widget; zero means
        // it never ran modally.
        PocasUlohy pocitaj([&](frmKomunikacia *) { ++okien; });
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        QCOMPARE(vyber.shown(), 1);
        QCOMPARE(okien, 0);
        QVERIFY(dlg.messages.isEmpty());
    }

    // The line dialog comes while the communication window is still
    // loading; it opens over the main window, not in the screen's corner.
    void lineDialogOverTheMainWindow()
    {
        QMainWindow hlavne;
        // The main window is shown and exposed first, so its frame geometry is real when the
        // dialog is placed.
        hlavne.setGeometry(230, 150, 480, 360);
        hlavne.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hlavne));
        DialogScript dlg;
        ModalScript<frmUrcenieSeriovejLinky> vyber;
        // Starts far off, so the check fails if the dialog callback never ran.
        QPoint odchylka(1000, 1000);
        vyber.then([&](frmUrcenieSeriovejLinky *d) {
            odchylka = d->frameGeometry().center() - hlavne.frameGeometry().center();
            // Cancelling the line dialog ends the task without a port.
            d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        frmKomunikacia w(&hlavne);
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        QCOMPARE(vyber.shown(), 1);
        QVERIFY2(qAbs(odchylka.x()) <= 3 && qAbs(odchylka.y()) <= 3,
                 qPrintable(QStringLiteral("off by %1,%2").arg(odchylka.x()).arg(odchylka.y())));
    }

    // Elapsed time, and the time left at the pace of the counted steps.
    void timeLine_data()
    {
        // Columns: elapsed ms, ms spent on the counted steps, steps counted, steps left, and the
        // expected text.
        QTest::addColumn<qint64>("uplynulo");
        QTest::addColumn<qint64>("pocitanie");
        QTest::addColumn<int>("pribudlo");
        QTest::addColumn<int>("zostava");
        QTest::addColumn<QString>("text");
        // The estimate is pocitanie / pribudlo * zostava: 10000 / 5 * 15 = 30000 ms shows 0:30,
        // and 1000 / 3 * 1 = 333 ms rounds up to 0:01. Elapsed time rounds down, so 4500 ms shows
        // 0:04. No estimate is shown when nothing is counted or nothing is left, and an hours
        // field appears from one hour on.
        QTest::newRow("start") << qint64(0) << qint64(0) << 0 << 0 << "0:00";
        QTest::newRow("nothing counted yet") << qint64(4500) << qint64(4000) << 0 << 20 << "0:04";
        QTest::newRow("a quarter done") << qint64(12000) << qint64(10000) << 5 << 15 << "0:12, zostáva asi 0:30";
        QTest::newRow("part of a second is a second") << qint64(1000) << qint64(1000) << 3 << 1
                                                      << "0:01, zostáva asi 0:01";
        QTest::newRow("all done") << qint64(61000) << qint64(60000) << 20 << 0 << "1:01";
        QTest::newRow("hours") << qint64(3723000) << qint64(3600000) << 1 << 1 << "1:02:03, zostáva asi 1:00:00";
    }
    void timeLine()
    {
        QFETCH(qint64, uplynulo);
        QFETCH(qint64, pocitanie);
        QFETCH(int, pribudlo);
        QFETCH(int, zostava);
        QFETCH(QString, text);
        QCOMPARE(frmKomunikacia::TextCasu(uplynulo, pocitanie, pribudlo, zostava), text);
    }

    void sendThroughTheWindow()
    {
        NaplnitZariadenie(*Zariadenie, 20);
        SimProcess sim;
        // The simulated door splits its replies with delays, so the window has to put split
        // replies back together.
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--split"), QStringLiteral("3"),
                                                   QStringLiteral("--split-delay"), QStringLiteral("2")}));
        // The send task takes its port from COM_PORT_DEVICE.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        QString titulok;
        QStringList popisy;
        // Each step of the bar with the label and the bar's text at that moment.
        QList<int> kroky;
        QStringList popisyPriKroku, textyBaru;
        // Bar maximum as of the last step; -1 until a step is seen.
        int najviac = -1;
        QString cas;
        bool pripojene = false;
        PocasUlohy sleduj([&](frmKomunikacia *w) {
            titulok = w->windowTitle();
            auto *bar = w->findChild<QProgressBar *>(QStringLiteral("prgPriebeh"));
            auto *log = w->findChild<QLabel *>(QStringLiteral("lblLog"));
            // Connected only once: the callback runs on every tick, and a second connect would
            // record each step twice.
            if (!pripojene) {
                pripojene = true;
                // bar is the connection's context, so the slot is dropped when the window's bar is
                // destroyed.
                QObject::connect(bar, &QProgressBar::valueChanged, bar, [&, bar, log](int v) {
                    kroky << v;
                    popisyPriKroku << log->text();
                    textyBaru << bar->text();
                    najviac = bar->maximum();
                });
            }
            cas = w->findChild<QLabel *>(QStringLiteral("lblCas"))->text();
            const QString t = log->text();
            // Keeps each label text once per change, in the order seen.
            if (popisy.isEmpty() || popisy.last() != t)
                popisy << t;
        });
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        QCOMPARE(dlg.texts(), QStringList{QStringLiteral("Identifikátory boli úspešne poslané na zariadenie")});
        // The door received exactly the non-lost identifiers, in order.
        QCOMPARE(sim.values(QStringLiteral("code")), KodyNestratenych(*Zariadenie));
        // The title names the port in brackets.
        QCOMPARE(titulok, QStringLiteral("Komunikácia... [") + sim.path() + QStringLiteral("]"));
        // The bar counts what the label counts: the identifiers, each once
        // the device took it, while the label names that one.
        QCOMPARE(najviac, 20);
        QCOMPARE(kroky.last(), 20);
        QCOMPARE(textyBaru.last(), QStringLiteral("20 z 20"));
        // Only positive steps are compared with the label and the bar text at that moment.
        for (qsizetype i = 0; i < kroky.size(); ++i) {
            if (kroky[i] <= 0)
                continue;
            QCOMPARE(popisyPriKroku[i], QStringLiteral("Konfigurovanie identifikátora %1/20").arg(kroky[i]));
            QCOMPARE(textyBaru[i], QStringLiteral("%1 z 20").arg(kroky[i]));
        }
        QVERIFY(!popisy.filter(QStringLiteral("Konfigurovanie identifikátora")).isEmpty());
        // The time label starts with the elapsed m:ss, with any estimate after it.
        QVERIFY2(cas.contains(QRegularExpression(QStringLiteral("^\\d+:\\d\\d"))), qPrintable(cas));
        // The port was closed: it opens again at once.
        claComm6_9 znova;
        znova.setPortname(sim.path());
        QVERIFY(znova.OpenPort());
    }

    void abortWhileTheDeviceIsSilent_data()
    {
        QTest::addColumn<QString>("ako");
        QTest::newRow("abort button") << "button";
        // While a task runs, the close box and Escape abort it too.
        QTest::newRow("close box") << "close";
        QTest::newRow("escape") << "escape";
    }
    void abortWhileTheDeviceIsSilent()
    {
        QFETCH(QString, ako);
        NaplnitZariadenie(*Zariadenie, 3);
        SimProcess sim;
        // The door stays silent, so the task is still waiting on the version query when the abort
        // comes.
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--silent"), QStringLiteral("1000")}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        bool kliknute = false;
        PocasUlohy klik([&](frmKomunikacia *w) {
            // Acts once, and only after the first request has reached the simulator.
            if (!kliknute && sim.values(QStringLiteral("request")).size() >= 1) {
                kliknute = true;
                if (ako == QLatin1String("button"))
                    w->findChild<QPushButton *>(QStringLiteral("cmdPrerusit"))->click();
                else if (ako == QLatin1String("close"))
                    w->close();
                else
                    QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        QVERIFY(kliknute);
        // No retry question, only the task's warning; the one request sent.
        QCOMPARE(dlg.texts(), QStringList{kNedotknuty});
        // The warning uses the exclamation icon.
        QCOMPARE(dlg.messages.first().icon, UiDialogs::Exclamation);
        QCOMPARE(sim.values(QStringLiteral("request")), QStringList{QStringLiteral("?")});
        // The port is closed on this path too.
        claComm6_9 znova;
        znova.setPortname(sim.path());
        QVERIFY(znova.OpenPort());
    }

    void vanishingDeviceEndsTheTask_data()
    {
        // Each task with its simulator mode and the warning it must end with; the chip task reads
        // COM_PORT_READERWRITER instead.
        QTest::addColumn<int>("uloha");
        QTest::addColumn<QString>("rezim");
        QTest::addColumn<QString>("varovanie");
        QTest::newRow("send") << int(frmKomunikacia::UlohaPoslat) << "door" << kNedotknuty;
        QTest::newRow("read") << int(frmKomunikacia::UlohaNacitat) << "door" << kChybaNacitania;
        QTest::newRow("chip") << int(frmKomunikacia::UlohaPrenosovyCip) << "writer" << kChybaCipu;
    }
    void vanishingDeviceEndsTheTask()
    {
        QFETCH(int, uloha);
        QFETCH(QString, rezim);
        QFETCH(QString, varovanie);
        NaplnitZariadenie(*Zariadenie, 8);
        SimProcess sim;
        // The simulator disappears partway through the task.
        QVERIFY(sim.start(rezim, {QStringLiteral("--vanish-after"), QStringLiteral("2")}));
        Ini.setIniString(QStringLiteral("MAIN"),
                         rezim == QLatin1String("door") ? QStringLiteral("COM_PORT_DEVICE")
                                                        : QStringLiteral("COM_PORT_READERWRITER"),
                         sim.path());
        DialogScript dlg;
        // Only the chip task asks the family question, so only it gets a scripted answer.
        if (uloha == frmKomunikacia::UlohaPrenosovyCip)
            dlg.answers = {UiDialogs::AnswerNo};
        frmKomunikacia w;
        if (uloha == frmKomunikacia::UlohaPoslat)
            w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        else if (uloha == frmKomunikacia::UlohaNacitat)
            w.NacitatIdentifikatoryZoZariadenia(m_tim.get());
        else
            w.PripravitPrenosovyCip(m_tim.get());
        // The simulator confirms it vanished, so the warning follows a real loss of the line.
        QCOMPARE(sim.value(QStringLiteral("vanished")), QStringLiteral("1"));
        // The warning at once, no retry question before it.
        QCOMPARE(dlg.texts().last(), varovanie);
        QVERIFY(!dlg.texts().contains(QStringLiteral("Neprijatá odpoveď. Skúsiť znova?")));
    }

    void taskRunsOnceAlthoughActivatedAgain()
    {
        NaplnitZariadenie(*Zariadenie, 2);
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door")));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        int aktivacie = 0;
        // Each message box sends the window a WindowActivate while the window is still modal, as a
        // real focus change would.
        UiDialogs::setMessageHandler([&](const UiDialogs::MessageRequest &) {
            // A message box takes the focus and gives it back.
            if (auto *w = qobject_cast<frmKomunikacia *>(QApplication::activeModalWidget())) {
                QEvent a(QEvent::WindowActivate);
                QCoreApplication::sendEvent(w, &a);
                ++aktivacie;
            }
            return UiDialogs::AnswerOk;
        });
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        UiDialogs::setMessageHandler({});
        // Exactly one message box came while the window was the active modal widget.
        QCOMPARE(aktivacie, 1);
        // Delivers any work the activation may have queued before the requests are counted.
        QCoreApplication::processEvents();
        // One version query and two codes: the activation did not run the send a second time.
        QCOMPARE(sim.values(QStringLiteral("request")).count(QStringLiteral("?")), 1);
        QCOMPARE(sim.values(QStringLiteral("code")).size(), 2);
    }

    void chipPromptWhileNoChip()
    {
        NaplnitZariadenie(*Zariadenie, 2);
        SimProcess sim;
        // --no-chip makes the writer report no chip until the test sends it the "chip" command.
        QVERIFY(sim.start(QStringLiteral("writer"), {QStringLiteral("--no-chip")}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_READERWRITER"), sim.path());
        DialogScript dlg;
        dlg.answers = {UiDialogs::AnswerNo};
        bool videne = false;
        PocasUlohy sleduj([&](frmKomunikacia *w) {
            auto *l = w->findChild<QLabel *>(QStringLiteral("lblPrilozteCipKDotykovejPloche"));
            // On the first tick that shows the prompt, its text is checked and the chip is put in
            // place.
            if (!videne && l->isVisible()) {
                videne = true;
                QCOMPARE(l->text(), QStringLiteral("Priložte prenosový čip k dotykovej ploche!!!"));
                sim.command("chip");
            }
        });
        frmKomunikacia w;
        w.PripravitPrenosovyCip(m_tim.get());
        QVERIFY(videne);
        // The writer answered at once every time; the window asked again
        // only after a pause.
        const int chyb = sim.value(QStringLiteral("chyba")).toInt();
        QVERIFY(chyb >= 1);
        const QStringList casy = sim.values(QStringLiteral("request_ms"));
        for (int i = 1; i <= chyb; ++i)
            QVERIFY2(casy[i + 1].toLongLong() - casy[i].toLongLong() >= 200, qPrintable(casy.join(QLatin1Char(' '))));
        // The prompt is hidden again once the chip is found.
        QVERIFY(!w.findChild<QLabel *>(QStringLiteral("lblPrilozteCipKDotykovejPloche"))->isVisibleTo(&w));
        QVERIFY(dlg.texts().last().startsWith(QStringLiteral("Prenosový čip bol úspešne pripravený")));
        // Two identifiers fit block 00, then block fe follows.
        QCOMPARE(sim.value(QStringLiteral("written")), QStringLiteral("00,fe"));
    }

    void readMergesAndAsksForTheRedraw()
    {
        // The device holds codes 1 to 3 and the database only code 2, with the change flag cleared
        // so the read must set it.
        const QStringList naZariadeni{PlatnyKod(1), PlatnyKod(2), PlatnyKod(3)};
        Zariadenie->Identifikatory().Add(PlatnyKod(2), false, 0, {}, {}, {}, {}, {});
        Zariadenie->setZmenyBoli(false);
        // The tag is set beforehand to see that a read leaves it as it is.
        m_tim->setTag(QStringLiteral("ponechat"));
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--codes"), naZariadeni.join(QLatin1Char(','))}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        frmKomunikacia w;
        w.NacitatIdentifikatoryZoZariadenia(m_tim.get());
        // The two missing codes are merged in, the change flag is set, and the redraw timer is
        // enabled with its tag kept.
        QCOMPARE(Zariadenie->Identifikatory().Count(), 3);
        QVERIFY(Zariadenie->ZmenyBoli());
        QVERIFY(m_tim->Enabled());
        QCOMPARE(m_tim->Tag(), QStringLiteral("ponechat"));
        QCOMPARE(dlg.texts().size(), 1);
        QVERIFY(dlg.texts().first().endsWith(QStringLiteral("Počet nových identifikátorov: 2")));
    }

    void invalidCodeIsSelectedInTheMainWindow()
    {
        NaplnitZariadenie(*Zariadenie, 3);
        // Added next to three valid identifiers; the send stops on it before any request reaches
        // the simulator.
        Zariadenie->Identifikatory().Add(QStringLiteral("01aabbccdd5a0000"), false, 0, {}, {}, {}, {}, {});
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door")));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        // The redraw timer is enabled and tagged with the rejected code, the value the main window
        // takes from it.
        QCOMPARE(m_tim->Tag(), QStringLiteral("01aabbccdd5a0000"));
        QVERIFY(m_tim->Enabled());
        // The last of the two messages says the door is untouched, and the simulator logged no
        // request.
        QCOMPARE(dlg.texts().size(), 2);
        QCOMPARE(dlg.texts().last(), kNedotknuty);
        QVERIFY(sim.values(QStringLiteral("request")).isEmpty());
    }

    void compareHandsBackTheComparison_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("spravy");
        QTest::newRow("compared") << QStringList{} << true << QStringList{};
        // The simulated door reports version X1_, which is refused; the version message is
        // followed by the compare task's warning.
        QTest::newRow("unsupported device")
            << QStringList{"--version", "X1_"} << false
            << QStringList{"Nepodporovaná verzia zariadenia\r\nX1_", "Chyba bola počas porovnania so zariadením"};
    }
    void compareHandsBackTheComparison()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, ok);
        QFETCH(QStringList, spravy);
        // Three identifiers with index 2 marked lost, while the door reports codes 1 and 3.
        NaplnitZariadenie(*Zariadenie, 3, {2});
        Zariadenie->setZmenyBoli(false);
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"),
                          simArgs + QStringList{QStringLiteral("--codes"), PlatnyKod(1) + QLatin1Char(',') + PlatnyKod(3)}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        // A comparison from before stays when the task fails.
        claPorovnanieZoznamov porovnanie;
        // This earlier comparison has 1 code only on the device, 2 only in the database and none
        // matching; a failed task must leave those counts as they are.
        porovnanie.Porovnat(Zariadenie->Identifikatory(), {PlatnyKod(9)}, 1);
        frmKomunikacia w;
        QCOMPARE(w.PorovnatSoZariadenim(m_tim.get(), porovnanie), ok);
        QCOMPARE(dlg.texts(), spravy);
        // On success the comparison is replaced: 0 only on the device, 1 lost, 1 only in the
        // database and 1 matching.
        QCOMPARE(porovnanie.Pocet(claPorovnanieZoznamov::NaZariadeniNieVDatabaze), ok ? 0 : 1);
        QCOMPARE(porovnanie.Pocet(claPorovnanieZoznamov::StrateneNaZariadeni), ok ? 1 : 0);
        QCOMPARE(porovnanie.Pocet(claPorovnanieZoznamov::VDatabazeNieNaZariadeni), ok ? 1 : 2);
        QCOMPARE(porovnanie.Zhodne(), ok ? 1 : 0);
        // Comparing changes nothing: the redraw timer stays off and the change flag stays clear.
        QVERIFY(!m_tim->Enabled());
        QVERIFY(!Zariadenie->ZmenyBoli());
    }

    // After a failed send the warning says what the door's list is now.
    void sendFailureTellsTheDoorState_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QStringList>("spravy");
        // --store-limit caps how many codes the door keeps, and the first message reports what it
        // kept.
        QTest::newRow("the device keeps two of five")
            << QStringList{"--store-limit", "2"}
            << QStringList{"Zariadenie uložilo 2 z 5 identifikátorov", neuplny(2, 5)};
        // With a limit of 4 and ERR as the reply, the fifth code's Z= command is refused, and the
        // message names the code together with its owner.
        QTest::newRow("the device refuses a code")
            << QStringList{"--store-limit", "4", "--full-reply", "ERR"}
            << QStringList{"Zariadenie odmietlo príkaz Z=" + PlatnyKod(5) + "\r\n<owner>", neuplny(4, 5)};
        // A refused V leaves the door's earlier list in place, so the warning is the unchanged
        // one.
        QTest::newRow("the device refuses the clear")
            << QStringList{"--refuse", "V", "--codes", PlatnyKod(77)}
            << QStringList{"Zariadenie odmietlo príkaz V", kNedotknuty};
        // Losing the line during the clear leaves the list unknown, with no separate message
        // before the warning.
        QTest::newRow("the line goes during the clear") << QStringList{"--vanish-after", "5"} << QStringList{kNeznamy};
    }
    void sendFailureTellsTheDoorState()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QStringList, spravy);
        NaplnitZariadenie(*Zariadenie, 5);
        // The refused identifier is named with its owner.
        spravy.replaceInStrings(QStringLiteral("<owner>"), Zariadenie->Identifikatory().Item(PlatnyKod(5))->SuhrnnyPopis());
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), simArgs));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        QCOMPARE(dlg.texts(), spravy);
        // Every message of a failed send uses the exclamation icon.
        for (const auto &m : dlg.messages)
            QCOMPARE(m.icon, UiDialogs::Exclamation);
    }

    void readStopsAListThatNeverEnds()
    {
        Zariadenie->Identifikatory().Add(PlatnyKod(9), false, 0, {}, {}, {}, {}, {});
        Zariadenie->setZmenyBoli(false);
        SimProcess sim;
        // The door announces 2 codes but never ends the list, and reading is stopped past 12
        // lines.
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--codes"), PlatnyKod(1) + "," + PlatnyKod(2),
                                                   QStringLiteral("--endless"), QStringLiteral("5")}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        frmKomunikacia w;
        w.NacitatIdentifikatoryZoZariadenia(m_tim.get());
        QCOMPARE(dlg.texts(), (QStringList{QStringLiteral("Zariadenie neukončilo zoznam: ohlásilo 2 identifikátorov, "
                                                          "ale poslalo viac ako 12 riadkov. Čítanie bolo zastavené."),
                                           kChybaNacitania}));
        // The database keeps its single entry, the change flag stays clear and no redraw is asked
        // for.
        QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
        QVERIFY(!Zariadenie->ZmenyBoli());
        QVERIFY(!m_tim->Enabled());
    }

    void readRefusesLinesThatAreNoCode()
    {
        SimProcess sim;
        // Two valid codes mixed with two lines that are not accepted as codes.
        QVERIFY(sim.start(QStringLiteral("door"),
                          {QStringLiteral("--codes"), PlatnyKod(1) + ",01aabbccdd5a0000," + PlatnyKod(2) + ",xyz"}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        frmKomunikacia w;
        w.NacitatIdentifikatoryZoZariadenia(m_tim.get());
        // Rejected lines are counted, then each is listed in quotes on its own line.
        QCOMPARE(dlg.texts(), QStringList{QStringLiteral(
                                  "Identifikátory boli úspešne načítané zo zariadenia\r\nPočet nových identifikátorov: 2"
                                  "\r\nNeplatné riadky zo zariadenia (neboli pridané): 2\r\n\"01aabbccdd5a0000\"\r\n\"xyz\"")});
        QCOMPARE(KodyNestratenych(*Zariadenie), (QStringList{PlatnyKod(1), PlatnyKod(2)}));
    }

    // The chip: the family is asked once, the bar counts the blocks written
    // and read back ("3 z 4"), whatever the percentage in the label says.
    void chipCountsBlocksAndAsksOnce()
    {
        NaplnitZariadenie(*Zariadenie, 10);
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("writer")));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_READERWRITER"), sim.path());
        DialogScript dlg;
        // Yes to the family question, which must be asked only once.
        dlg.answers = {UiDialogs::AnswerYes};
        QStringList textyBaru;
        bool pripojene = false;
        PocasUlohy sleduj([&](frmKomunikacia *w) {
            auto *bar = w->findChild<QProgressBar *>(QStringLiteral("prgPriebeh"));
            if (!pripojene) {
                pripojene = true;
                QObject::connect(bar, &QProgressBar::valueChanged, bar, [&, bar] { textyBaru << bar->text(); });
            }
        });
        frmKomunikacia w;
        w.PripravitPrenosovyCip(m_tim.get());
        QCOMPARE(dlg.texts().count(QStringLiteral("Zariadenie ktoré si želáte konfigurovať je 'Sorvel'?")), 1);
        QCOMPARE(dlg.texts().size(), 2);
        QVERIFY(dlg.texts().last().startsWith(QStringLiteral("Prenosový čip bol úspešne pripravený")));
        // Ten identifiers fill blocks 00 to 02, then fe follows.
        QCOMPARE(sim.value(QStringLiteral("written")), QStringLiteral("00,01,02,fe"));
        // One bar step per block, four in all, so the texts run from "1 z 4" to "4 z 4".
        QCOMPARE(textyBaru, (QStringList{QStringLiteral("1 z 4"), QStringLiteral("2 z 4"), QStringLiteral("3 z 4"),
                                         QStringLiteral("4 z 4")}));
    }

    void chipBlockThatReadsBackOtherwise()
    {
        NaplnitZariadenie(*Zariadenie, 2);
        SimProcess sim;
        // Block fe (254) always reads back different.
        QVERIFY(sim.start(QStringLiteral("writer"), {QStringLiteral("--bad-readback"), QStringLiteral("254")}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_READERWRITER"), sim.path());
        DialogScript dlg;
        dlg.answers = {UiDialogs::AnswerNo};
        frmKomunikacia w;
        w.PripravitPrenosovyCip(m_tim.get());
        // After the family question come the block failure and then the chip warning.
        QCOMPARE(dlg.texts().mid(1),
                 (QStringList{QStringLiteral("Blok údajov #254 prečítaný z čipu sa líši od zapísaného ani po opätovnom "
                                             "zápise. Čip je asi poškodený, skúste iný čip."),
                              kChybaCipu}));
        // fe is written once more, and then the task gives up.
        QCOMPARE(sim.value(QStringLiteral("written")), QStringLiteral("00,fe,fe"));
    }

    // The window asks whether to send only the new identifiers; Cancel
    // leaves the door as it was without a warning and without an event.
    void onlyNewThroughTheWindow_data()
    {
        // Columns: the answer to the only-new question, the expected messages, the Z= requests
        // sent, and the journal entries afterwards.
        QTest::addColumn<int>("odpoved");
        QTest::addColumn<QStringList>("spravy");
        QTest::addColumn<int>("poslanychZ");
        QTest::addColumn<int>("udalosti");
        const QString otazka = QStringLiteral("Poslať len 2 nové identifikátory?\r\nVoľba 'Nie' pošle celý zoznam "
                                              "znova (vymazanie zoznamu zariadenia a všetky identifikátory).");
        QTest::newRow("yes") << int(UiDialogs::AnswerYes)
                             << QStringList{otazka, QStringLiteral("Identifikátory boli úspešne poslané na zariadenie")}
                             << 2 << 2;
        QTest::newRow("no") << int(UiDialogs::AnswerNo)
                            << QStringList{otazka, QStringLiteral("Identifikátory boli úspešne poslané na zariadenie")}
                            << 4 << 2;
        // Cancel sends nothing and shows no warning, and the journal keeps only the seeded entry.
        QTest::newRow("cancel") << int(UiDialogs::AnswerCancel) << QStringList{otazka} << 0 << 1;
    }

    void onlyNewThroughTheWindow()
    {
        QFETCH(int, odpoved);
        QFETCH(QStringList, spravy);
        QFETCH(int, poslanychZ);
        QFETCH(int, udalosti);
        NaplnitZariadenie(*Zariadenie, 4);
        const QStringList kody = KodyNestratenych(*Zariadenie);
        const QString db = m_dir->filePath(QStringLiteral("dvere.qz.xml"));
        Zariadenie->setFileName(db);
        claDennik dennik;
        // The journal is tied to the same database file as the device.
        QVERIFY(dennik.setDatabaza(db));
        // A verified send of the first two codes is journalled, and the door holds just those two,
        // so the other two count as new.
        QVERIFY(dennik.Zapisat(QString::fromLatin1(claDennik::kOdoslanie),
                               {{"result", "verified"}, {"codes", QJsonArray::fromStringList(kody.mid(0, 2))}}));
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--codes"), kody.mid(0, 2).join(QLatin1Char(','))}));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        DialogScript dlg;
        // The scripted reply to the only-new question.
        dlg.answers.push_back(UiDialogs::Answer(odpoved));
        frmKomunikacia w;
        w.PoslatIdentifikatoryNaZariadenia(m_tim.get());
        QCOMPARE(dlg.texts(), spravy);
        // Yes sends only the 2 new codes, while No clears the door and sends all 4.
        QCOMPARE(sim.values(QStringLiteral("request")).filter(QRegularExpression(QStringLiteral("^Z="))).size(),
                 poslanychZ);
        // After Yes or No the door holds all four codes; after Cancel it keeps the first two.
        QCOMPARE(sim.values(QStringLiteral("code")), odpoved == UiDialogs::AnswerCancel ? kody.mid(0, 2) : kody);
        // Yes and No each add one journal entry to the seeded one.
        QCOMPARE(claDennik::Nacitat(db).size(), udalosti);
    }

private:
    // Temporary application directory, recreated in init.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Redraw timer handed to each task; the tests read its tag and its enabled state.
    std::unique_ptr<timPrekresliIdentifikatory> m_tim;
};

QTEST_MAIN(TestFrmKomunikacia)
#include "test_frmKomunikacia.moc"
