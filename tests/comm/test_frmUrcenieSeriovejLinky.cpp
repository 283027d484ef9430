/*
 * Tests frmUrcenieSeriovejLinky, the dialog for choosing a serial line, and the helpers declared
 * with it. It covers name normalisation in KandidatZNazvu, what OK does with accepted and refused
 * names, the question asked on leaving after an edit, and the timed refresh of the port lists. It
 * also covers OWFS sources, which are offered only for the reader role, DS2490 detection over a
 * sysfs-like folder, checking for a local TCP listener, parsing item names, and the form of the
 * system port list. init makes the list source return the member m_ports, so a test changes the
 * ports on offer by editing m_ports while the dialog is open. cleanup clears both list sources.
 */
#include "app/modMain.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/modKomunikacnyPort.h"

#include "AppDir.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "PtyPair.h"
#include "TestFiles.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Dlg = frmUrcenieSeriovejLinky;

QLineEdit *field(Dlg *d) { return d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu")); }
QListWidget *list(Dlg *d, const char *name) { return d->findChild<QListWidget *>(QLatin1String(name)); }
// Returns the item texts in row order, so comparisons also check the order of the list.
QStringList items(QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// These are the exact warning texts the dialog must produce, compared in full.
const QString kNameWarning = QStringLiteral("Názov komunikačného portu musí začínať písmenami 'com' (napr. com1)");
const QString kNumberWarning = QStringLiteral("Číslo komunikačného portu musí byť číslo (napr. com1)");
const QString kOwfsWarning = QStringLiteral("Zdroj OWFS (owfs:...) môže slúžiť len ako čítačka identifikátorov");
const QString kOwfsArgument = QStringLiteral(
    "Za owfs: chýba argument zariadenia OWFS (napr. owfs:-u, owfs:-d /dev/ttyUSB0, owfs:localhost:4304).");

} // namespace

class TestFrmUrcenieSeriovejLinky : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(freshAppDir(m_tmp));
        m_ports.clear();
        // The lambda reads m_ports each time it is called, so later changes to the member reach
        // the next refresh of the dialog.
        NastavitZdrojZoznamuLiniek([this] { return m_ports; });
    }
    void cleanup()
    {
        NastavitZdrojZoznamuLiniek({});
        NastavitZdrojZoznamuOwfs({});
    }

    void nameChecks_data()
    {
        // The typed column is the raw input. nocom marks the reader role, which may go without a
        // port. candidate is the expected normalised name or empty, and warning is the expected
        // message or empty.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("nocom");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("warning");
        // Blanks and leading zeros are dropped, and case is folded, so "com 03" gives "com3".
        QTest::newRow("com 03") << "com 03" << false << "com3" << "";
        QTest::newRow("COM3 capitals") << " COM3 " << false << "com3" << "";
        // A fractional number rounds half to even: 2.5 gives com2 and 3.5 gives com4.
        QTest::newRow("half rounds to even (2.5)") << "com2.5" << false << "com2" << "";
        QTest::newRow("half rounds to even (3.5)") << "com3.5" << false << "com4" << "";
        QTest::newRow("COM alone") << "COM" << false << "" << kNumberWarning;
        QTest::newRow("com x") << "com x" << false << "" << kNumberWarning;
        QTest::newRow("LPT1") << "LPT1" << false << "" << kNameWarning;
        QTest::newRow("empty") << "" << false << "" << kNameWarning;
        QTest::newRow("nocom allowed") << "nocom" << true << "NOCOM" << "";
        QTest::newRow("nocom not allowed") << "NOCOM" << false << "" << kNameWarning;
        QTest::newRow("no reader in words") << " Bez čítačky " << true << "NOCOM" << "";
        QTest::newRow("no reader, other role") << "bez čítačky" << false << "" << kNameWarning;
        QTest::newRow("native name") << "ttyUSB0" << false << "ttyUSB0" << "";
        QTest::newRow("native acm") << "ttyACM1" << false << "ttyACM1" << "";
        // Absolute paths are kept verbatim. A relative one such as "pts/3" is refused with the
        // name warning.
        QTest::newRow("device path") << "/dev/serial/by-id/usb-x" << false << "/dev/serial/by-id/usb-x" << "";
        QTest::newRow("relative path") << "pts/3" << false << "" << kNameWarning;
        // OWFS sources serve the reader, the one role that may go without a port.
        QTest::newRow("owfs usb, reader") << " owfs:-u " << true << "owfs:-u" << "";
        QTest::newRow("owfs serial adapter, reader") << "OWFS:-d /dev/ttyUSB0" << true << "owfs:-d /dev/ttyUSB0" << "";
        // After "owfs:" the blanks are removed and the prefix is lower-cased, so "OWFS:-d
        // /dev/ttyUSB0" keeps its inner blank but loses the one after the colon.
        QTest::newRow("owfs server, reader") << "owfs: localhost:4304" << true << "owfs:localhost:4304" << "";
        QTest::newRow("owfs, other role") << "owfs:-u" << false << "" << kOwfsWarning;
        QTest::newRow("owfs without argument") << "owfs:" << true << "" << kOwfsArgument;
    }
    void nameChecks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, nocom);
        QFETCH(QString, candidate);
        QFETCH(QString, warning);
        QString chyba;
        // The empty QString in chyba equals "", so rows with no warning pass only if nothing
        // non-empty is written to it.
        QCOMPARE(Dlg::KandidatZNazvu(typed, nocom, &chyba), candidate);
        QCOMPARE(chyba, warning);
    }

    void okInTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        // "<pty>" stands for a fresh pty path. "<busy>" is that path after another claComm6_9 has
        // opened it.
        QTest::addColumn<QString>("message");   // "" = accepted
        QTest::newRow("pty path") << "<pty>" << "";
        QTest::newRow("LPT1") << "LPT1" << kNameWarning;
        QTest::newRow("COM") << "COM" << kNumberWarning;
        // The path in this message shows that comN maps to /dev/ttyS(N-1): com3 becomes
        // /dev/ttyS2.
        QTest::newRow("absent com") << "com 03" << "Port com3 (/dev/ttyS2) neexistuje. Je zariadenie pripojené?";
        QTest::newRow("absent native") << "ttyUSB99"
                                       << "Port ttyUSB99 (/dev/ttyUSB99) neexistuje. Je zariadenie pripojené?";
        QTest::newRow("busy pty") << "<busy>" << "Port <pty> používa iný program. Zatvorte ho a skúste znova.";
    }
    void okInTheDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        PtyPair pty;
        claComm6_9 holder;
        if (typed == QLatin1String("<busy>")) {
            holder.setPortname(pty.path());
            QVERIFY(holder.OpenPort());
            typed = QStringLiteral("<pty>");
        }
        typed.replace(QLatin1String("<pty>"), pty.path());
        message.replace(QLatin1String("<pty>"), pty.path());

        DialogScript msgs;
        ModalScript<Dlg> script;
        bool stillOpen = false;
        bool buttonFocused = false;
        bool focused = false;
        script.then([&](Dlg *d) {
            field(d)->setText(typed);
            // The click takes the focus to the button, as a real one does, so
            // the check below sees the dialog put it back. The dialog's own
            // focus widget is asked, which does not depend on when the window
            // manager activates the window.
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("cmdOk"));
            ok->setFocus();
            buttonFocused = d->focusWidget() == ok;
            ok->click();
            // The dialog is still visible after OK only if it refused the name.
            stillOpen = d->isVisible();
            focused = d->focusWidget() == field(d);
            if (stillOpen) {
                // Leaving with the edit asks first; Yes closes.
                msgs.answers.push_back(UiDialogs::AnswerYes);
                d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            }
        });
        Dlg dlg;
        // The arguments are the preset name, the prompt text and the reader-role flag. The result
        // is the accepted name, or empty when the dialog is left.
        const QString result = dlg.Ukaz(QStringLiteral("COM1"), QStringLiteral("prompt"), false);
        QVERIFY(buttonFocused);
        if (message.isEmpty()) {
            // An accepted path comes back exactly as typed.
            QCOMPARE(result, typed);
            QVERIFY(!stillOpen);
            QVERIFY(msgs.messages.isEmpty());
        } else {
            QCOMPARE(result, QString());
            QVERIFY(stillOpen);
            QVERIFY(focused); // back in the field to be corrected
            // The two messages are the refusal and the close question answered Yes.
            QCOMPARE(msgs.messages.size(), 2);
            QCOMPARE(msgs.messages[0].text, message);
            QCOMPARE(msgs.messages[0].icon, UiDialogs::Exclamation);
            QCOMPARE(msgs.messages[1].text, QStringLiteral("Zmeny boli. Zatvoriť okno bez uloženia?"));
        }
    }

    void loadAndCloseQuestion()
    {
        DialogScript msgs;
        ModalScript<Dlg> script;
        QString shownText, prompt, caption;
        int caret = -1;
        bool changedAtLoad = true;
        // Untouched: closes without a question.
        script.then([&](Dlg *d) {
            shownText = field(d)->text();
            caret = field(d)->cursorPosition();
            prompt = d->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
            caption = d->windowTitle();
            changedAtLoad = d->ZmenyBoli();
            d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        Dlg a;
        QCOMPARE(a.Ukaz(QStringLiteral("com5"), QStringLiteral("Vyberte port."), false), QString());
        QCOMPARE(shownText, QStringLiteral("com5"));
        // The caret is placed after the text: "com5" has 4 characters.
        QCOMPARE(caret, 4);
        QCOMPARE(prompt, QStringLiteral("Vyberte port."));
        QCOMPARE(caption, QStringLiteral("Určenie sériovej linky"));
        QVERIFY(!changedAtLoad);
        QVERIFY(msgs.messages.isEmpty());

        // Edited: No keeps it open, Cancel too, Yes closes; the close box asks as well.
        int visibleAfterNo = 0;
        script.then([&](Dlg *d) {
            field(d)->setText(QStringLiteral("com6"));
            // One answer is used per question, in order. The first No and the Cancel come from the
            // two Cancel clicks, the second No from the first close, and Yes from the second
            // close, so the dialog stays visible three times.
            msgs.answers = {UiDialogs::AnswerNo, UiDialogs::AnswerCancel, UiDialogs::AnswerNo, UiDialogs::AnswerYes};
            d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            visibleAfterNo += d->isVisible();
            d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            visibleAfterNo += d->isVisible();
            d->close();
            visibleAfterNo += d->isVisible();
            d->close();
        });
        Dlg b;
        QCOMPARE(b.Ukaz(QStringLiteral("com5"), QStringLiteral("p"), false), QString());
        QCOMPARE(visibleAfterNo, 3);
        // All four questions are alike: Yes/No/Cancel, with the question icon and No as the
        // default.
        QCOMPARE(msgs.messages.size(), 4);
        for (const auto &m : msgs.messages) {
            QCOMPARE(m.buttons, UiDialogs::YesNoCancel);
            QCOMPARE(m.icon, UiDialogs::Question);
            QCOMPARE(m.defaultButton, UiDialogs::AnswerNo);
        }
    }

    void listRefreshAndClick()
    {
        PtyPair pty;
        m_ports = QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)"), QStringLiteral("ttyS1 (/dev/ttyS1)")};
        ModalScript<Dlg> script;
        DialogScript msgs;
        QStringList firstCurrent, firstNew, addedCurrent, addedNew, removedCurrent, removedNew;
        QString clicked, clickedNew;
        bool sameItemsKept = false;
        script.then([&](Dlg *d) {
            // The first list holds the lines present now. The second holds lines that appeared
            // while the dialog was open, so it starts empty.
            QListWidget *cur = list(d, "lstZoznamPortov");
            QListWidget *nov = list(d, "lstNoveKomunikacneLinky");
            auto *tik = d->findChild<QTimer *>(QStringLiteral("timAktualizovatZoznam"));
            QVERIFY(tik);
            // The first fill happens on a timer, so the test polls for it for at most 30 s.
            QVERIFY(QTest::qWaitFor([&] { return cur->count() == 2; }, 30000));
            firstCurrent = items(cur);
            firstNew = items(nov);
            // Unchanged set: the list is not rebuilt (the selection stays)
            // over a whole refresh.
            cur->setCurrentRow(1);
            QListWidgetItem *before = cur->item(1);
            // Waiting for one timeout makes sure a whole refresh ran with the same set, so a kept
            // item pointer and row show the list was not rebuilt.
            QSignalSpy tiky(tik, &QTimer::timeout);
            QVERIFY(tiky.wait(30000));
            sameItemsKept = cur->item(1) == before && cur->currentRow() == 1;
            // A port appears: both lists follow at the next refresh.
            m_ports << QStringLiteral("pts (") + pty.path() + QStringLiteral(", simulator)");
            QVERIFY(QTest::qWaitFor([&] { return cur->count() == 3; }, 30000));
            addedCurrent = items(cur);
            addedNew = items(nov);
            // Clicking an item puts its name part, the text before its first blank, into the
            // field. This is checked for an item in each list.
            QTest::mouseClick(nov->viewport(), Qt::LeftButton, {}, nov->visualItemRect(nov->item(0)).center());
            clickedNew = field(d)->text();
            QTest::mouseClick(cur->viewport(), Qt::LeftButton, {}, cur->visualItemRect(cur->item(0)).center());
            clicked = field(d)->text();
            // One goes away: the current list follows, the new lines empty.
            m_ports.removeAt(1);
            QVERIFY(QTest::qWaitFor([&] { return cur->count() == 2; }, 30000));
            removedCurrent = items(cur);
            removedNew = items(nov);
            msgs.answers.push_back(UiDialogs::AnswerYes);
            d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        Dlg dlg;
        // A failed QVERIFY inside the handler only leaves the lambda, so this closes the modal
        // dialog after 150 s instead of leaving exec running.
        QTimer::singleShot(150000, &dlg, [&] { dlg.done(QDialog::Rejected); }); // never hang on a failed step
        dlg.Ukaz(QStringLiteral("COM1"), QStringLiteral("p"), false);
        QCOMPARE(firstCurrent, (QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)"), QStringLiteral("ttyS1 (/dev/ttyS1)")}));
        QCOMPARE(firstNew, QStringList());
        QVERIFY(sameItemsKept);
        QCOMPARE(addedCurrent.size(), 3);
        QCOMPARE(addedNew, QStringList{QStringLiteral("pts (") + pty.path() + QStringLiteral(", simulator)")});
        QCOMPARE(clickedNew, QStringLiteral("pts"));
        QCOMPARE(clicked, QStringLiteral("ttyS0"));
        QCOMPARE(removedCurrent, (QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)"),
                                              QStringLiteral("pts (") + pty.path() + QStringLiteral(", simulator)")}));
        QCOMPARE(removedNew, QStringList());
    }

    // The OWFS sources found are offered for the reader only; a chosen one
    // is confirmed without a trial opening (the adapter may take seconds).
    void owfsSourcesOfferedToTheReader_data()
    {
        QTest::addColumn<bool>("citacka");
        QTest::addColumn<QStringList>("ponuka");
        QTest::addColumn<QString>("vysledok");
        // The two OWFS sources returned by the OWFS list source installed in the test body.
        const QStringList owfs{QStringLiteral("owfs:-u (adaptér 1-Wire USB DS2490)"),
                               QStringLiteral("owfs:localhost:4304 (owserver)")};
        // For the reader, "bez čítačky" comes first, then the serial lines, then the OWFS sources.
        // Row 2 is "owfs:-u (...)", and clicking it gives "owfs:-u".
        QTest::newRow("reader") << true << QStringList{QStringLiteral("bez čítačky"), QStringLiteral("ttyS0 (/dev/ttyS0)")} + owfs
                                << QStringLiteral("owfs:-u");
        // For another role only the serial lines are offered. Typing owfs by hand is refused, and
        // leaving with Yes returns an empty string.
        QTest::newRow("other role") << false << QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)")} << QString();
    }
    void owfsSourcesOfferedToTheReader()
    {
        QFETCH(bool, citacka);
        QFETCH(QStringList, ponuka);
        QFETCH(QString, vysledok);
        m_ports = QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)")};
        NastavitZdrojZoznamuOwfs([] {
            return QStringList{QStringLiteral("owfs:-u (adaptér 1-Wire USB DS2490)"),
                               QStringLiteral("owfs:localhost:4304 (owserver)")};
        });
        ModalScript<Dlg> script;
        DialogScript msgs;
        QStringList videne;
        script.then([&](Dlg *d) {
            QListWidget *cur = list(d, "lstZoznamPortov");
            // The lists fill on the timer, so the test waits until the expected number of items is
            // there.
            QVERIFY(QTest::qWaitFor([&] { return cur->count() == ponuka.size(); }, 30000));
            videne = items(cur);
            const int posledna = cur->count() - 1;
            QTest::mouseClick(cur->viewport(), Qt::LeftButton, {},
                              cur->visualItemRect(cur->item(citacka ? 2 : posledna)).center());
            if (!citacka) {
                // Typed by hand for another role: refused.
                field(d)->setText(QStringLiteral("owfs:-u"));
            }
            d->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
            // The dialog is still open only after a refusal. It is then left by Cancel, with Yes
            // answering the close question.
            if (d->isVisible()) {
                msgs.answers.push_back(UiDialogs::AnswerYes);
                d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            }
        });
        Dlg dlg;
        const QString result = dlg.Ukaz(QStringLiteral("COM1"), QStringLiteral("p"), citacka);
        QCOMPARE(videne, ponuka);
        QCOMPARE(result, vysledok);
        if (citacka)
            QVERIFY(msgs.messages.isEmpty());
        else
            QCOMPARE(msgs.messages.value(0).text, kOwfsWarning);
    }

    void ds2490Detection_data()
    {
        // Each entry creates a folder with idVendor and idProduct files holding the hex id and a
        // newline, the way sysfs lays them out.
        QTest::addColumn<QStringList>("zariadenia"); // "folder vendor product"
        QTest::addColumn<bool>("najdeny");
        // Only vendor 04fa with product 2490 counts, and the hex is matched without regard to
        // case. Product 2491 or an empty folder gives false.
        QTest::newRow("adapter") << QStringList{"1-1 0bda 8153", "1-2 04fa 2490"} << true;
        QTest::newRow("capital hex") << QStringList{"2-1 04FA 2490"} << true;
        QTest::newRow("other devices") << QStringList{"1-1 0bda 8153", "1-3 04fa 2491"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void ds2490Detection()
    {
        QFETCH(QStringList, zariadenia);
        QFETCH(bool, najdeny);
        QTemporaryDir usb;
        for (const QString &z : zariadenia) {
            const QStringList c = z.split(QLatin1Char(' '));
            QVERIFY(QDir().mkpath(usb.filePath(c[0])));
            QVERIFY(writeFile(usb.filePath(c[0] + QStringLiteral("/idVendor")), c[1].toLatin1() + "\n"));
            QVERIFY(writeFile(usb.filePath(c[0] + QStringLiteral("/idProduct")), c[2].toLatin1() + "\n"));
        }
        QCOMPARE(JeAdapterDs2490(usb.path()), najdeny);
    }

    void localListenerDetection()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(s >= 0);
        // The zeroed address has port 0, so bind takes a free loopback port chosen by the system,
        // and getsockname reads back which one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        socklen_t n = sizeof a;
        QCOMPARE(::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n), 0);
        const quint16 port = ntohs(a.sin_port);
        // Bound but not listening: refused.
        QVERIFY(!PocuvaLokalne(port));
        QCOMPARE(::listen(s, 1), 0);
        QVERIFY(PocuvaLokalne(port));
        ::close(s);
    }

    void itemNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // The name is the text before the first blank. With no blank it is the whole text, and
        // with a leading blank it is empty.
        QTest::newRow("with description") << "ttyUSB0 (/dev/ttyUSB0, FT232R USB UART)" << "ttyUSB0";
        QTest::newRow("no blank") << "ttyS3" << "ttyS3";
        QTest::newRow("leading blank") << " x" << "";
    }
    void itemNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(Dlg::NazovZPolozky(text), name);
    }

    void systemListHasTheDocumentedForm()
    {
        // An empty source makes ZoznamSeriovychLiniek read the machine's own lines, so this test
        // depends on the host and skips when it has none.
        NastavitZdrojZoznamuLiniek({});
        const QStringList l = ZoznamSeriovychLiniek();
        if (l.isEmpty())
            QSKIP("this machine lists no serial ports, so their form cannot be checked here");
        // Each item must be "name (/path…)": a non-empty name, then a blank and an opening bracket
        // followed by a slash, and a closing bracket at the end.
        for (const QString &item : l) {
            const int blank = item.indexOf(QLatin1Char(' '));
            QVERIFY2(blank > 0, qPrintable(item));
            QVERIFY2(item.mid(blank).startsWith(QLatin1String(" (/")), qPrintable(item));
            QVERIFY2(item.endsWith(QLatin1Char(')')), qPrintable(item));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    // This is the port list returned by the source installed in init, empty at the start of each
    // test.
    QStringList m_ports;
};

QTEST_MAIN(TestFrmUrcenieSeriovejLinky)
#include "test_frmUrcenieSeriovejLinky.moc"
