/*
 * Tests for the identifier reader helper, which turns lines from a serial port or a 1-Wire source
 * into codes in a QLineEdit. The static parser KodZRiadku is checked on single lines. Most other
 * tests give the helper a port opened on a pseudo-terminal or a simulator, stop its timer and call
 * the tick slot by hand once the bytes are buffered. They then check the field text, the
 * textChanged and KodPrijaty counts, and the unfinished text kept in PrijatyText. The last tests
 * open the reader through Otvorit from the COM_PORT_IDREADER setting and check the dialog title,
 * port locking and loss reporting.
 */
#include "app/modMain.h"
#include "comm/modKomunikacnyPort.h"
#include "model/modDowCRC.h"
#include "ui/claCitackaIdentifikatorov.h"

#include "AppDir.h"
#include "DialogScript.h"
#include "PlatneKody.h"
#include "PtyPair.h"
#include "SimProcess.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives nullptr when OpenPort fails; that null is still handed to NastavitPort, and
// newestCodePerTick then fails on its PortCitacky check.
std::unique_ptr<claComm6_9> openOn(const QString &path)
{
    auto c = std::make_unique<claComm6_9>();
    c->setPortname(path);
    if (!c->OpenPort())
        return nullptr;
    return c;
}

} // namespace

class TestClaCitackaIdentifikatorov : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole binary, before any case parses a line.
    void initTestCase() { DowCRCInit(); }
    void init()
    {
        // Each test gets a new temporary application directory held in m_tmp, and stops here if
        // the directory cannot be made.
        QVERIFY(freshAppDir(m_tmp));
    }

    // Each row pairs a received line with the code expected from it, empty when the line is
    // rejected. The accepted rows show the marker may be K=, K1=, K2= or lower-case k1= and may
    // follow other characters. It is followed by 16 hex digits whose case is kept, and anything
    // after them is ignored.
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("code");
        QTest::newRow("K=") << "K=01A2B3C4D5E6F73D" << "01A2B3C4D5E6F73D";
        QTest::newRow("K2= small letters") << "K2=01a2b3c4d5e6f73d" << "01a2b3c4d5e6f73d";
        QTest::newRow("k1= small marker") << "k1=01a2b3c4d5e6f73d" << "01a2b3c4d5e6f73d";
        QTest::newRow("K1=") << "K1=021CB801000000A2" << "021CB801000000A2";
        QTest::newRow("preceded by other characters") << "07K=01A2B3C4D5E6F73D" << "01A2B3C4D5E6F73D";
        QTest::newRow("longer than 16") << "K=01A2B3C4D5E6F73Dzz99" << "01A2B3C4D5E6F73D";
        // K0 needs no equals sign: the 16 digits follow it directly.
        QTest::newRow("K0 with a code") << "K0021cb801000000a2" << "021cb801000000a2";
        QTest::newRow("K0 alone") << "K0" << "";
        // Differs from the accepted K= code above only in its last digit, and is rejected.
        QTest::newRow("wrong checksum") << "K=01A2B3C4D5E6F73E" << "";
        // Valid hex of the right length, but this code is dropped whether written in capitals or
        // small letters.
        QTest::newRow("discarded code, capitals") << "K=0000FFFFFF0000F0" << "";
        QTest::newRow("discarded code, small") << "K1=0000ffffff0000f0" << "";
        QTest::newRow("short code") << "K=01A2B3" << "";
        QTest::newRow("not hexadecimal") << "K=01A2B3C4D5E6F7XY" << "";
        QTest::newRow("blank inside") << "K=01A2B3C4 5E6F73D" << "";
        QTest::newRow("no marker") << "HELLO 01A2B3C4D5E6F73D" << "";
        QTest::newRow("empty") << "" << "";
        // Markers are tried in a fixed order, with K= before K1=, and only the first one found is
        // parsed. Here the bad K= hides the valid K1= code. In the next row, K= is used although
        // it comes after K1=.
        QTest::newRow("first marker decides") << "K=bad K1=01a2b3c4d5e6f73d" << "";
        QTest::newRow("K= wins over K1=") << "K1=zzzz K=021cb801000000a2" << "021cb801000000a2";
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QString, code);
        // KodZRiadku is static, so neither a port nor a field is needed.
        QCOMPARE(claCitackaIdentifikatorov::KodZRiadku(line), code);
    }

    // Every complete line waiting is taken in one tick and the newest code
    // shown at once: a reader that sent faster leaves no backlog.
    void newestCodePerTick_data()
    {
        QTest::addColumn<QByteArray>("burst");
        QTest::addColumn<QString>("code");      // in the field after one tick, empty when none
        QTest::addColumn<QString>("remainder"); // the unfinished line kept

        // Two complete lines in one burst: only the second, newer code reaches the field.
        QTest::newRow("two lines") << QByteArray("K=01A2B3C4D5E6F73D\r\nK2=021cb801000000a2\r\n")
                                   << "021cb801000000a2" << "";
        // The newest line carrying a code wins, not the newest line. K0 alone, HELLO and a wrong
        // checksum carry none, so the first code is shown.
        QTest::newRow("newest lines carry no code")
            << QByteArray("K=01A2B3C4D5E6F73D\r\nK0\r\nHELLO\r\nK=01A2B3C4D5E6F73E\r\n") << "01A2B3C4D5E6F73D" << "";
        // Bytes after the last CR LF are kept unparsed until their line ends.
        QTest::newRow("unfinished line waits") << QByteArray("K=01A2B3C4D5E6F73D\r\nK2=021cb8")
                                               << "01A2B3C4D5E6F73D" << "K2=021cb8";
        // Only the CR LF inside "\n\r\n" ends a line, so the one line is "K=…\rK1=…\n", parsed by
        // its K= marker. The final CR may begin the next CR LF, so it stays as the remainder.
        QTest::newRow("CR or LF alone ends nothing")
            << QByteArray("K=01A2B3C4D5E6F73D\rK1=021cb801000000a2\n\r\n\r") << "01A2B3C4D5E6F73D" << "\r";
        // No line yields a code: the field is untouched and no signal is sent.
        QTest::newRow("only dropped lines") << QByteArray("K=0000ffffff0000f0\r\nK=01A2B3C4D5E6F73E\r\nK0\r\n")
                                            << "" << "";
        // A hundred accepted codes in one burst, of which only the hundredth, PlatnyKod(100), is
        // expected.
        QByteArray sto;
        for (int i = 1; i <= 100; ++i)
            sto += "K=" + PlatnyKod(std::uint64_t(i)).toLatin1() + "\r\n";
        QTest::newRow("a hundred codes") << sto << PlatnyKod(100) << "";
    }
    void newestCodePerTick()
    {
        QFETCH(QByteArray, burst);
        QFETCH(QString, code);
        QFETCH(QString, remainder);
        PtyPair pty;
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        // NastavitPort takes the unique_ptr, so from here the reader owns the port.
        r.NastavitPort(openOn(pty.path()));
        QVERIFY(r.PortCitacky());
        // Setting a port starts the 10 ms timer by itself.
        QVERIFY(r.timZadanieIdentifikatora()->isActive());
        QCOMPARE(r.timZadanieIdentifikatora()->interval(), 10);
        r.timZadanieIdentifikatora()->stop(); // ticks by hand from here
        QSignalSpy changed(&txt, &QLineEdit::textChanged);
        QSignalSpy codes(&r, &claCitackaIdentifikatorov::KodPrijaty);

        QVERIFY(pty.write(burst));
        // Waiting until the whole burst is buffered lets one tick see every line of it.
        QVERIFY(QTest::qWaitFor([&] { return r.PortCitacky()->InBufferCount() >= burst.size(); }, 30000));
        r.timZadanieIdentifikatora_Timer();
        QCOMPARE(txt.text(), code);
        // However many codes the burst held, the field changes and KodPrijaty fires at most once.
        QCOMPARE(changed.count(), code.isEmpty() ? 0 : 1);
        QCOMPARE(codes.count(), code.isEmpty() ? 0 : 1);
        QCOMPARE(r.PrijatyText(), remainder);
        // The tick empties the port even when part of a line is left in PrijatyText.
        QCOMPARE(r.PortCitacky()->InBufferCount(), 0);
    }

    void lineInPieces()
    {
        PtyPair pty;
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        r.NastavitPort(openOn(pty.path()));
        r.timZadanieIdentifikatora()->stop();
        QSignalSpy changed(&txt, &QLineEdit::textChanged);
        // Each tick empties the port, so the count waited for covers only the piece just written.
        auto tickWhenArrived = [&](int bytes) {
            QVERIFY(QTest::qWaitFor([&] { return r.PortCitacky()->InBufferCount() >= bytes; }, 30000));
            r.timZadanieIdentifikatora_Timer();
        };

        // Handled once its CR LF is there; CR alone is not an end.
        QVERIFY(pty.write("xxK=01A2"));
        tickWhenArrived(8);
        QVERIFY(pty.write("B3C4D5E6F73D\r"));
        tickWhenArrived(13);
        QVERIFY(pty.write("K1=021cb801000000a2\n"));
        tickWhenArrived(20);
        // After three pieces the text held is "xxK=01A2B3C4D5E6F73D\rK1=021cb801000000a2\n". It
        // contains no CR LF, so nothing has been handled yet.
        QCOMPARE(changed.count(), 0);
        QVERIFY(pty.write("\r\n"));
        tickWhenArrived(2);
        // The CR LF closes that single line. Its K= marker gives the first code, and the K1= code
        // inside the same line is ignored.
        QCOMPARE(txt.text(), QStringLiteral("01A2B3C4D5E6F73D"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(r.PrijatyText(), QString());

        // A dropped line changes nothing.
        QVERIFY(pty.write("K=0000ffffff0000f0\r\n"));
        // 20 bytes: the two-character marker, 16 digits and CR LF.
        tickWhenArrived(20);
        QCOMPARE(txt.text(), QStringLiteral("01A2B3C4D5E6F73D"));
        QCOMPARE(changed.count(), 1);
    }

    // Codes that follow the last one shown within the hold time wait; the
    // newest of them is shown once it has passed, the others never.
    void codesFasterThanAPersonWait()
    {
        PtyPair pty;
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        // The default hold time is 200 ms; the test overrides it through NastavitOdstupKodov.
        QCOMPARE(claCitackaIdentifikatorov::kOdstupKodovMs, 200);
        r.NastavitPort(openOn(pty.path()));
        r.timZadanieIdentifikatora()->stop();
        r.NastavitOdstupKodov(3600 * 1000); // surely within it on any machine
        QSignalSpy codes(&r, &claCitackaIdentifikatorov::KodPrijaty);
        auto send = [&](const QByteArray &line) {
            QVERIFY(pty.write(line));
            QVERIFY(QTest::qWaitFor([&] { return r.PortCitacky()->InBufferCount() >= line.size(); }, 30000));
            r.timZadanieIdentifikatora_Timer();
        };

        send("K=" + PlatnyKod(1).toLatin1() + "\r\n"); // the first is shown at once
        QCOMPARE(txt.text(), PlatnyKod(1));
        // Arrives within the hold time, so it is held back, not shown.
        send("K=" + PlatnyKod(2).toLatin1() + "\r\n");
        // The K0 line after code 3 carries no code, so code 3 stays the pending newest.
        send("K=" + PlatnyKod(3).toLatin1() + "\r\nK0\r\n");
        QCOMPARE(txt.text(), PlatnyKod(1));
        QCOMPARE(codes.count(), 1);

        // With a zero hold time, the next tick treats the wait as over.
        r.NastavitOdstupKodov(0); // the hold time has passed
        r.timZadanieIdentifikatora_Timer();
        // Code 3 is shown. Code 2 was replaced by it while waiting and is never signalled.
        QCOMPARE(txt.text(), PlatnyKod(3));
        QCOMPARE(codes.count(), 2);
        // Nothing is pending any more, so a further tick signals nothing.
        r.timZadanieIdentifikatora_Timer();
        QCOMPARE(codes.count(), 2);
    }

    // A flood of complete lines: nothing piles up behind it, and the code
    // sent last is in the field once it has arrived.
    void floodOfLinesLeavesNoBacklog()
    {
        PtyPair pty;
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        r.NastavitPort(openOn(pty.path()));
        r.timZadanieIdentifikatora()->stop();
        // Largest unfinished text seen after any tick.
        qsizetype najviac = 0;
        auto tick = [&] {
            r.timZadanieIdentifikatora_Timer();
            najviac = std::max(najviac, r.PrijatyText().size());
        };
        QByteArray kus;
        for (int i = 1; i <= 400; ++i)
            kus += "K=" + PlatnyKod(std::uint64_t(i)).toLatin1() + "\r\n";
        // Each write is 400 lines. The wait ticks inside its predicate until the port is empty, so
        // reading keeps pace with writing.
        for (int i = 0; i < 25; ++i) { // 200 kB, three times the buffer's limit
            QVERIFY(pty.write(kus));
            QVERIFY(QTest::qWaitFor([&] {
                tick();
                return r.PortCitacky()->InBufferCount() == 0;
            }, 30000));
        }
        QVERIFY(pty.write("K=021cb801000000a2\r\n"));
        QVERIFY(QTest::qWaitFor([&] {
            tick();
            return txt.text() == QLatin1String("021cb801000000a2");
        }, 30000));
        // The kept text never grew past 64 KiB during the flood.
        QVERIFY2(najviac <= 64 * 1024, qPrintable(QString::number(najviac)));
        QCOMPARE(r.PrijatyText(), QString());
    }

    // The simulator sends two hundred codes a millisecond apart, with the
    // timer running as in a dialog: the field ends with the last code soon
    // after it arrived, and codes were shown no faster than the hold time.
    void floodingReaderSimulator()
    {
        QStringList kody;
        for (int i = 1; i <= 200; ++i)
            kody << PlatnyKod(std::uint64_t(i)).toUpper();
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"), kody.join(QLatin1Char(',')),
                                                    QStringLiteral("--interval"), QStringLiteral("1"),
                                                    QStringLiteral("--start-delay"), QStringLiteral("100")}));
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        // The timer is left running here, not ticked by hand.
        QSignalSpy codes(&r, &claCitackaIdentifikatorov::KodPrijaty);
        QElapsedTimer cas;
        cas.start();
        r.NastavitPort(openOn(sim.path()));
        // Waits for the simulator's own count of lines sent.
        QVERIFY(QTest::qWaitFor([&] { return sim.value(QStringLiteral("lines_sent")) == QLatin1String("200"); }, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(txt.text(), kody.last(), 30000);
        const qint64 ms = cas.elapsed();
        // The first code is shown at once, then at most one per hold time. For example, after 1000
        // ms at most 1000 / 200 + 1 = 6 codes may have been signalled.
        QVERIFY2(codes.count() <= ms / claCitackaIdentifikatorov::kOdstupKodovMs + 1,
                 qPrintable(QStringLiteral("%1 codes in %2 ms").arg(codes.count()).arg(ms)));
        // The last signal carries the last code, so no newer code is left pending.
        QCOMPARE(codes.last().at(0).toString(), kody.last());
    }

    void readOnlyFieldLeavesTheBytes()
    {
        PtyPair pty;
        QLineEdit txt;
        txt.setReadOnly(true);
        claCitackaIdentifikatorov r(&txt);
        r.NastavitPort(openOn(pty.path()));
        r.timZadanieIdentifikatora()->stop();
        QVERIFY(pty.write("K=01A2B3C4D5E6F73D\r\n"));
        QVERIFY(QTest::qWaitFor([&] { return r.PortCitacky()->InBufferCount() >= 20; }, 30000));
        r.timZadanieIdentifikatora_Timer();
        QCOMPARE(txt.text(), QString());
        // The tick left all 20 bytes in the port rather than reading them and losing the code.
        QCOMPARE(r.PortCitacky()->InBufferCount(), 20);
        txt.setReadOnly(false);
        // Once the field is writable, the next tick takes the waiting line.
        r.timZadanieIdentifikatora_Timer();
        QCOMPARE(txt.text(), QStringLiteral("01A2B3C4D5E6F73D"));
    }

    void endlessLineIsBounded()
    {
        PtyPair pty;
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        r.NastavitPort(openOn(pty.path()));
        r.timZadanieIdentifikatora()->stop();
        const QByteArray junk(8192, 'j');
        const qsizetype cap = 64 * 1024;
        qsizetype sent = 0;
        // Twelve pieces of 8192 bytes make 98304, past the 65536 cap. After eight pieces the kept
        // text is full, and it stays at the cap for the last four.
        for (int i = 0; i < 12; ++i) {
            QVERIFY(pty.write(junk));
            sent += junk.size();
            // Every byte taken in before the next piece, so the cap is
            // really reached (12 pieces are more than it holds).
            QVERIFY(QTest::qWaitFor([&] {
                r.timZadanieIdentifikatora_Timer();
                return r.PrijatyText().size() == std::min(sent, cap);
            }, 30000));
        }
        QVERIFY(sent > cap);
        QCOMPARE(r.PrijatyText().size(), cap);
        // The CR LF ends the capped junk line, and the line after it is still parsed and shown.
        QVERIFY(pty.write("\r\nK=021cb801000000a2\r\n"));
        QVERIFY(QTest::qWaitFor([&] {
            r.timZadanieIdentifikatora_Timer();
            return txt.text() == QLatin1String("021cb801000000a2");
        }, 30000));
    }

    void openingWithTheDialog()
    {
        PtyPair pty;
        DialogScript msgs;
        QDialog dlg;
        dlg.setWindowTitle(QStringLiteral("Vlastnosti identifikátora"));
        auto *txt = new QLineEdit(&dlg);
        // The reader, like the field, is a child of the dialog.
        auto *r = new claCitackaIdentifikatorov(txt, &dlg);

        // No reader (NOCOM): typing only.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
        // With NOCOM, Otvorit returns false, leaves no port and no running timer, and keeps the
        // title as set.
        QVERIFY(!r->Otvorit(&dlg));
        QVERIFY(!r->PortCitacky());
        QVERIFY(!r->timZadanieIdentifikatora()->isActive());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vlastnosti identifikátora"));

        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), pty.path());
        // With a usable path, the port is opened, the timer started and the path appended to the
        // title in brackets.
        QVERIFY(r->Otvorit(&dlg));
        QVERIFY(r->PortCitacky() && r->PortCitacky()->Opened());
        QVERIFY(r->timZadanieIdentifikatora()->isActive());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vlastnosti identifikátora [") + pty.path() + QLatin1Char(']'));
        // While the reader holds the port, a trial open reports EBUSY; after Zatvorit it reports
        // 0.
        QCOMPARE(claComm6_9::TrialOpen(pty.path()), EBUSY);

        // The timer delivers on its own.
        QVERIFY(pty.write("K=021cb801000000a2\r\n"));
        QVERIFY(QTest::qWaitFor([&] { return txt->text() == QLatin1String("021cb801000000a2"); }, 30000));

        r->Zatvorit();
        QVERIFY(!r->PortCitacky());
        QCOMPARE(claComm6_9::TrialOpen(pty.path()), 0);
        // The DialogScript recorded no message during opening, delivery or closing.
        QVERIFY(msgs.messages.isEmpty());
    }

    // A simulated 1-Wire adapter as the stored reader: its key fills the
    // field once, however long it stays on the bus.
    void owfsAdapterThroughTheDialog()
    {
        const QString zdroj = QStringLiteral("owfs:--fake=01.A54DCA182500");
        DialogScript msgs;
        QDialog dlg;
        dlg.setWindowTitle(QStringLiteral("Vlastnosti identifikátora"));
        auto *txt = new QLineEdit(&dlg);
        auto *r = new claCitackaIdentifikatorov(txt, &dlg);
        QSignalSpy codes(r, &claCitackaIdentifikatorov::KodPrijaty);
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), zdroj);
        QVERIFY(r->Otvorit(&dlg));
        // An owfs: source is read through ZdrojOwfs, with no serial port.
        QVERIFY(!r->PortCitacky());
        QVERIFY(r->ZdrojOwfs() && r->ZdrojOwfs()->Opened());
        // As with a serial port, the title shows the source string in brackets.
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Vlastnosti identifikátora [") + zdroj + QLatin1Char(']'));
        QTRY_COMPARE_WITH_TIMEOUT(txt->text(), QStringLiteral("01A54DCA182500FC"), 30000);
        // Three more listings and a tick after them: what they found is handled.
        const std::uint64_t od = r->ZdrojOwfs()->Listings();
        QTRY_VERIFY_WITH_TIMEOUT(r->ZdrojOwfs()->Listings() >= od + 3, 30000);
        QSignalSpy ticks(r->timZadanieIdentifikatora(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, 30000);
        // The key still on the bus after those listings and ticks is not signalled again: one
        // KodPrijaty in all.
        QCOMPARE(codes.count(), 1);
        r->Zatvorit();
        // Zatvorit drops the owfs source too.
        QVERIFY(!r->ZdrojOwfs());
        QVERIFY(msgs.messages.isEmpty());
    }

    void owfsSourceThatCannotOpen()
    {
        const QString zdroj = QStringLiteral("owfs:-d /nonexistent");
        DialogScript msgs;
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        QSignalSpy lost(&r, &claCitackaIdentifikatorov::CitackaStratena);
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), zdroj);
        // Otvorit still returns true; the failure comes later, through CitackaStratena.
        QVERIFY(r.Otvorit());
        // Reported once, after which the reader counts as lost and its timer is stopped.
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 30000);
        QVERIFY(r.Stratena());
        QVERIFY(!r.timZadanieIdentifikatora()->isActive());
        // The loss message names the source in brackets.
        QCOMPARE(r.SpravaOStrate(), QStringLiteral("Čítačka identifikátorov bola odpojená [") + zdroj + QLatin1Char(']'));
        QVERIFY(msgs.messages.isEmpty());
    }

    void readerSimulatorEndToEnd()
    {
        SimProcess sim;
        // Five codes: the second is the dropped code, the fourth differs from an accepted code
        // only in its last digit, and the fifth repeats the first in lower case.
        QVERIFY(sim.start(QStringLiteral("reader"),
                          {QStringLiteral("--codes"),
                           QStringLiteral("01A2B3C4D5E6F73D,0000ffffff0000f0,021cb801000000a2,021CB801000000A3,01a2b3c4d5e6f73d"),
                           QStringLiteral("--marker"), QStringLiteral("cycle"), QStringLiteral("--garbage"),
                           QStringLiteral("--pieces"), QStringLiteral("5"), QStringLiteral("--split-delay"),
                           QStringLiteral("5"), QStringLiteral("--interval"), QStringLiteral("40"),
                           QStringLiteral("--start-delay"), QStringLiteral("100"), QStringLiteral("--pace")}));
        QLineEdit txt;
        claCitackaIdentifikatorov r(&txt);
        // Every code shown, however close they follow: the lines are the point here.
        r.NastavitOdstupKodov(0);
        QSignalSpy codes(&r, &claCitackaIdentifikatorov::KodPrijaty);
        r.NastavitPort(openOn(sim.path()));
        // Nine lines, as counted by the simulator.
        QVERIFY(QTest::qWaitFor([&] { return sim.value(QStringLiteral("lines_sent")) == QLatin1String("9"); }, 30000));
        // The last line sent is the last code: once it is in the field,
        // every line before it has been handled.
        QTRY_COMPARE_WITH_TIMEOUT(txt.text(), QStringLiteral("01a2b3c4d5e6f73d"), 30000);
        QStringList got;
        for (const auto &args : codes)
            got << args.at(0).toString();
        // Only the three accepted codes, in order. The lower-case repeat of the first is signalled
        // as a code of its own, with its case kept.
        QCOMPARE(got, (QStringList{QStringLiteral("01A2B3C4D5E6F73D"), QStringLiteral("021cb801000000a2"),
                                   QStringLiteral("01a2b3c4d5e6f73d")}));
        QCOMPARE(txt.text(), QStringLiteral("01a2b3c4d5e6f73d"));
    }

private:
    // Replaced by init before each test.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

// Runs every private slot above as a test case.
QTEST_MAIN(TestClaCitackaIdentifikatorov)
#include "test_claCitackaIdentifikatorov.moc"
