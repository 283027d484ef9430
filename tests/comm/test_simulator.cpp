/*
 * Tests a serial-device simulator that runs as a separate process in door, writer or reader mode,
 * with fault options. Most slots start it through SimProcess, point a claComm6_9 at the path it
 * exposes, open the port, exchange lines, and compare both the replies and the state the simulator
 * records, read through value/values or its dump command. The helpers in the anonymous namespace
 * build and parse writer frames (checksum, escaping). They also poll CommInput until the expected
 * text arrives or the timeout passes. A missing reply therefore surfaces as a failed comparison,
 * not as a hang.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/modOtvoreniePortu.h"
#include "platform/TeboClock.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include "SimProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sums the UTF-16 code units and keeps the low byte as two lower-case hex digits. For "ffee?" the
// sum is 102+102+101+101+63 = 469, and 469 % 256 = 213 gives "d5", the ending of the version frame
// checked in writerFraming.
QString checksum(const QString &s)
{
    int sum = 0;
    for (QChar c : s)
        sum += c.unicode();
    return QStringLiteral("%1").arg(sum % 256, 2, 16, QLatin1Char('0'));
}

QString escapeFrame(QString s)
{
    // '#' must be replaced first. Done later, it would also rewrite the '#' that the other three
    // replacements introduce, so "@" would end up as "#10".
    s.replace(QLatin1String("#"), QLatin1String("#1"));
    s.replace(QLatin1String("@"), QLatin1String("#0"));
    s.replace(QLatin1String("\r"), QLatin1String("#2"));
    s.replace(QLatin1String("\n"), QLatin1String("#3"));
    return s;
}

QString unescapeFrame(QString s)
{
    s.replace(QLatin1String("#0"), QLatin1String("@"));
    s.replace(QLatin1String("#2"), QLatin1String("\r"));
    s.replace(QLatin1String("#3"), QLatin1String("\n"));
    // '#1' goes last so that a literal "#0" in the data, sent as "#10", is not read as an escaped
    // '@'. With '#1' first, "#10" would become "#0" and then "@".
    s.replace(QLatin1String("#1"), QLatin1String("#"));
    return s;
}

QString writerRequest(const QString &command)
{
    // The checksum covers the unescaped frame, prefix included, and is escaped together with it;
    // requests built here always carry lower-case digits.
    const QString frame = QStringLiteral("ffee") + command;
    return QStringLiteral("@") + escapeFrame(frame + checksum(frame)) + QStringLiteral("\r\n");
}

// Collects input until `until` shows up (or the time runs out).
QString collect(claComm6_9 &c, const QString &until, int timeoutMs = 30000)
{
    QString got;
    // qWaitFor processes events and sleeps between polls. The text gathered so far is returned
    // even on timeout, so the caller's comparison reports the failure.
    const bool found = QTest::qWaitFor([&] {
        got += c.CommInput();
        return got.contains(until);
    }, timeoutMs);
    Q_UNUSED(found);
    return got;
}

QString exchange(claComm6_9 &c, const QString &request, const QString &until = QStringLiteral("\r\n"),
                 int timeoutMs = 30000)
{
    // Drops whatever is already waiting, so leftovers from an earlier reply are not prefixed to
    // this one.
    c.CommInput();
    c.CommOutput(request);
    return collect(c, until, timeoutMs);
}

// The pieces in which one line arrives, as CommInput hands them out; empty
// pieces are not kept. Stops at the line end or after 30 s. `elapsedMs`
// gets the time from the call to the line end.
QStringList collectChunks(claComm6_9 &c, qint64 *elapsedMs = nullptr)
{
    QStringList chunks;
    QString all;
    QElapsedTimer clock;
    clock.start();
    const bool ended = QTest::qWaitFor([&] {
        const QString s = c.CommInput();
        if (!s.isEmpty())
            chunks << s;
        all += s;
        // endsWith rather than contains: a piece may stop mid-line, and only a trailing CR LF
        // marks the line as complete.
        return all.endsWith(QLatin1String("\r\n"));
    }, 30000);
    Q_UNUSED(ended); // the caller compares what came
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    return chunks;
}

// Takes the first reply frame of the writer from the text: the content
// after "eeff" with a checked checksum, or "<bad>" / "" when none.
QString writerReply(const QString &text)
{
    // Only the first reply is taken. A reply frame starts with "eeff", the reverse of the request
    // prefix "ffee".
    const int at = text.indexOf(QLatin1String("@eeff"));
    const int end = text.indexOf(QLatin1String("\r\n"), at);
    if (at < 0 || end < 0)
        return QString();
    // mid drops the '@' and the CR LF. Unescaping comes before the checksum check because the
    // checksum covers the unescaped text.
    const QString frame = unescapeFrame(text.mid(at + 1, end - at - 1));
    // The last two characters are the checksum. The body is "eeff" plus the content, which mid(4)
    // returns.
    const QString body = frame.left(frame.size() - 2);
    // This is a plain string comparison with the lower-case checksum(), so a reply with upper-case
    // checksum digits counts as "<bad>".
    if (checksum(body) != frame.right(2))
        return QStringLiteral("<bad>");
    return body.mid(4);
}

} // namespace

// Most slots start their own simulator and port, so the tests share no state except the
// program-wide settings touched in debugLogOfAManualExchange.
class TestSimulator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drives a door simulator through its command set with a given version, capacity 3 and two
    // preset codes. Then it checks what the simulator recorded, both through value/values and
    // through the dump on its standard output.
    void doorProtocol()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"),
                          {QStringLiteral("--version"), QStringLiteral("SORVEL1_2.3"),
                           QStringLiteral("--capacity"), QStringLiteral("3"),
                           QStringLiteral("--codes"), QStringLiteral("1111111111111111,2222222222222222")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        QCOMPARE(exchange(c, QStringLiteral("@?\r\n")), QStringLiteral("@?=SORVEL1_2.3\r\n"));
        // The count reply is "codes,capacity": two preset codes and a capacity of 3.
        QCOMPARE(exchange(c, QStringLiteral("@P?\r\n")), QStringLiteral("@P=2,3\r\n"));
        // The listing spans several lines, so collection waits for the last code line instead of
        // the first CR LF.
        QCOMPARE(exchange(c, QStringLiteral("@P\r\n"), QStringLiteral("2222222222222222\r\n")),
                 QStringLiteral("@P=2\r\n@1111111111111111\r\n@2222222222222222\r\n"));
        // The padded "abc" is accepted and "short" is refused; the recorded password below keeps
        // the trailing spaces.
        QCOMPARE(exchange(c, QStringLiteral("@H=abc       \r\n")), QStringLiteral("@OK\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@H=short\r\n")), QStringLiteral("@ERR\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@C=32\r\n")), QStringLiteral("@OK\r\n"));   // 50 tenths
        QCOMPARE(exchange(c, QStringLiteral("@C=33\r\n")), QStringLiteral("@ERR\r\n"));  // above the range
        QCOMPARE(exchange(c, QStringLiteral("@V\r\n")), QStringLiteral("@OK\r\n"));
        // A code given in upper case is accepted and recorded in lower case, as the code values
        // below show; the four-digit "0123" is refused.
        QCOMPARE(exchange(c, QStringLiteral("@Z=021CB801000000A2\r\n")), QStringLiteral("@OK\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@Z=0123\r\n")), QStringLiteral("@ERR\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@Z=aaaaaaaaaaaaaaaa\r\n")), QStringLiteral("@OK\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@Z=bbbbbbbbbbbbbbbb\r\n")), QStringLiteral("@OK\r\n"));
        // After three stored codes the next one gets "@ERR=FULL". The two preset codes are not
        // among the recorded "code" values.
        QCOMPARE(exchange(c, QStringLiteral("@Z=cccccccccccccccc\r\n")), QStringLiteral("@ERR=FULL\r\n"));
        // Text before the '@' does not stop the request from being read: it is recorded as "W" and
        // answered with "@ERR".
        QCOMPARE(exchange(c, QStringLiteral("noise before @W\r\n")), QStringLiteral("@ERR\r\n"));

        QCOMPARE(sim.value(QStringLiteral("password")), QStringLiteral("abc       "));
        QCOMPARE(sim.value(QStringLiteral("opening_code")), QStringLiteral("32"));
        QCOMPARE(sim.values(QStringLiteral("code")),
                 (QStringList{QStringLiteral("021cb801000000a2"), QStringLiteral("aaaaaaaaaaaaaaaa"),
                              QStringLiteral("bbbbbbbbbbbbbbbb")}));
        QCOMPARE(sim.values(QStringLiteral("request")).first(), QStringLiteral("?"));
        QCOMPARE(sim.values(QStringLiteral("request")).last(), QStringLiteral("W"));

        // The same state through the dump command.
        sim.command("dump");
        // The dump is read from the simulator's standard output until its closing marker has
        // arrived.
        QByteArray out;
        QVERIFY(QTest::qWaitFor([&] {
            out += sim.process().readAllStandardOutput();
            return out.contains("END STATE");
        }, 30000));
        QVERIFY(out.contains("BEGIN STATE\nmode=door\n"));
        QVERIFY(out.contains("code=bbbbbbbbbbbbbbbb\n"));
    }

    // With a version from another family, the password command is refused and the opening-code
    // range ends lower: 0x1e (30) passes and 0x1f does not.
    void doorFamiliesWithoutPassword()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--version"), QStringLiteral("PLUMWEX1_a")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        QCOMPARE(exchange(c, QStringLiteral("@H=0123456789\r\n")), QStringLiteral("@ERR\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@C=1e\r\n")), QStringLiteral("@OK\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@C=1f\r\n")), QStringLiteral("@ERR\r\n"));
    }

    // Each row gives fault options, one request, and the replies expected when that request is
    // sent twice. This shows whether a fault hits only the first reply or every one.
    void doorFaults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("first");   // reply to the first request ("" = none)
        QTest::addColumn<QString>("second");  // reply to the same request again
        // Without --version the simulator reports "TAVELINO1_SIM", and without --capacity the
        // count reply ends in 1000, as other rows show.
        QTest::newRow("silent for one request") << QStringList{"--silent", "1"} << "@?\r\n"
                                                << "" << "@?=TAVELINO1_SIM\r\n";
        QTest::newRow("noise") << QStringList{"--noise", "xx"} << "@V\r\n" << "xx@OK\r\n" << "xx@OK\r\n";
        QTest::newRow("wrong prefix") << QStringList{"--wrong-prefix", "1"} << "@V\r\n" << "@XOK\r\n" << "@OK\r\n";
        QTest::newRow("split") << QStringList{"--split", "2", "--split-delay", "20"} << "@P?\r\n"
                               << "@P=0,1000\r\n" << "@P=0,1000\r\n";
        QTest::newRow("upper-case list") << QStringList{"--upper", "--codes", "01a2b3c4d5e6f73d"} << "@P\r\n"
                                         << "@P=1\r\n@01A2B3C4D5E6F73D\r\n" << "@P=1\r\n@01A2B3C4D5E6F73D\r\n";
        // The second code line is missing from both replies, not just the first.
        QTest::newRow("list line dropped") << QStringList{"--drop-lines", "1", "--codes", "1111111111111111,2222222222222222"}
                                           << "@P\r\n" << "@P=2\r\n@1111111111111111\r\n"
                                           << "@P=2\r\n@1111111111111111\r\n";
        QTest::newRow("count without maximum") << QStringList{"--no-maximum", "--codes", "1,2"} << "@P?\r\n"
                                               << "@P=2\r\n" << "@P=2\r\n";
        // A limit of 0 stores nothing, yet each request is answered with the configured reply.
        QTest::newRow("store limit with its own reply")
            << QStringList{"--store-limit", "0", "--full-reply", "OK_BUT_FULL"} << "@Z=021cb801000000a2\r\n"
            << "@OK_BUT_FULL\r\n" << "@OK_BUT_FULL\r\n";
        QTest::newRow("refusal") << QStringList{"--refuse", "V"} << "@V\r\n" << "@ERR\r\n" << "@ERR\r\n";
        QTest::newRow("lost request") << QStringList{"--lose", "1"} << "@P?\r\n" << "" << "@P=0,1000\r\n";
    }
    void doorFaults()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, request);
        QFETCH(QString, first);
        QFETCH(QString, second);
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), args));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        if (first.isEmpty()) {
            // Unanswered: once the simulator has handled the request (its
            // state is written before any reply leaves), nothing came back.
            c.CommOutput(request);
            QTRY_COMPARE_WITH_TIMEOUT(sim.value(QStringLiteral("requests")), QStringLiteral("1"), 30000);
            QCOMPARE(sim.value(QStringLiteral("replies")), QStringLiteral("0"));
            QCOMPARE(c.CommInput(), QString());
        } else {
            // Waits until the whole expected text has arrived, so a prefix such as "xx" is part of
            // what is compared.
            QCOMPARE(exchange(c, request, first), first);
        }
        // In both branches the second sending is compared; exchange first drops any late
        // leftovers.
        QCOMPARE(exchange(c, request, second), second);
    }

    // The device keeps acknowledging past its store limit, answers one
    // request late while it answers the next at once, and sends lines after
    // its list for ever.
    void doorStoreLimitLateReplyAndEndlessList()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"),
                          {QStringLiteral("--store-limit"), QStringLiteral("1"), QStringLiteral("--late"),
                           QStringLiteral("3"), QStringLiteral("--late-ms"), QStringLiteral("300"),
                           QStringLiteral("--endless"), QStringLiteral("10")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        // Both codes are acknowledged, but store limit 1 keeps only the first, as the code values
        // below show.
        QCOMPARE(exchange(c, QStringLiteral("@Z=aaaaaaaaaaaaaaaa\r\n")), QStringLiteral("@OK\r\n"));
        QCOMPARE(exchange(c, QStringLiteral("@Z=bbbbbbbbbbbbbbbb\r\n")), QStringLiteral("@OK\r\n"));
        QCOMPARE(sim.values(QStringLiteral("code")), QStringList{QStringLiteral("aaaaaaaaaaaaaaaa")});
        // Two requests go out in one write. "@?" is the third request of the session, the one
        // answered 300 ms late, so the reply to "@P?" arrives first.
        c.CommOutput(QStringLiteral("@?\r\n@P?\r\n"));
        // The reply reports 1 stored code and a capacity of 1000, since none was given.
        QCOMPARE(collect(c, QStringLiteral("SIM\r\n")), QStringLiteral("@P=1,1000\r\n@?=TAVELINO1_SIM\r\n"));
        // This is the fifth request, after the two stores, "@?" and "@P?"; the request_ms count
        // below matches that.
        c.CommOutput(QStringLiteral("@P\r\n"));
        // The list never ends, so collection stops at three copies of the code line and only the
        // start of the text is checked.
        QVERIFY(collect(c, QStringLiteral("@aaaaaaaaaaaaaaaa\r\n@aaaaaaaaaaaaaaaa\r\n@aaaaaaaaaaaaaaaa\r\n"))
                    .startsWith(QStringLiteral("@P=1\r\n@aaaaaaaaaaaaaaaa\r\n")));
        // One arrival time per request.
        QCOMPARE(sim.values(QStringLiteral("request_ms")).size(), 5);
    }

    void splitReplyArrivesInPieces()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--split"), QStringLiteral("3"),
                                                    QStringLiteral("--split-delay"), QStringLiteral("40")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        c.CommOutput(QStringLiteral("@?\r\n"));
        qint64 ms = 0;
        const QStringList chunks = collectChunks(c, &ms);
        // The 18 bytes are "@?=" (3), "TAVELINO1_SIM" (13) and CR LF (2). Six pieces of 3 leave
        // five pauses of 40 ms, 200 ms in all, and the 10 ms margin puts the bound at 190.
        const QString all = chunks.join(QString());
        QCOMPARE(all, QStringLiteral("@?=TAVELINO1_SIM\r\n"));
        // 18 bytes in pieces of 3 with 40 ms between them: the line cannot
        // be complete before the five pauses have passed. (How the pieces
        // group in CommInput depends on the machine's load, so it is not
        // what is checked.)
        QVERIFY2(ms >= 5 * 40 - 10, qPrintable(QString::number(ms)));
    }

    void pacing()
    {
        SimProcess sim;
        // --pace slows sending to the line's byte rate. The 60-character version makes the reply
        // long enough for the delay to be measured.
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--pace"), QStringLiteral("--version"),
                                                    QStringLiteral("TAVELINO1_") + QString(60, QLatin1Char('v'))}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        c.CommOutput(QStringLiteral("@?\r\n"));
        qint64 ms = 0;
        const QStringList chunks = collectChunks(c, &ms);
        const QString all = chunks.join(QString());
        // The 75 bytes are "@?=" (3), "TAVELINO1_" (10), sixty 'v' and CR LF (2). The bound is 70
        // rather than 75 to leave a margin.
        QCOMPARE(all, QStringLiteral("@?=TAVELINO1_") + QString(60, QLatin1Char('v')) + QStringLiteral("\r\n"));
        // About a millisecond per byte at 9600 baud: 75 bytes take at least
        // 75 ms to trickle in, however fast the reader is.
        QVERIFY2(ms >= 70, qPrintable(QString::number(ms)));
    }

    void writerFraming()
    {
        // The version query frame of the protocol.
        QCOMPARE(writerRequest(QStringLiteral("?")), QStringLiteral("@ffee?d5\r\n"));

        SimProcess sim;
        // The version holds both '#' and '@', so its reply must carry both escapes.
        QVERIFY(sim.start(QStringLiteral("writer"), {QStringLiteral("--version"), QStringLiteral("USB1_a#b@c")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        const QString raw = exchange(c, QStringLiteral("@ffee?d5\r\n"));
        // Escaped on the line, checksum over the unescaped frame.
        QVERIFY2(raw.contains(QLatin1String("#1")) && raw.contains(QLatin1String("#0")), qPrintable(raw));
        QCOMPARE(writerReply(raw), QStringLiteral("?=USB1_a#b@c"));

        // An escaped request: the simulator unescapes before checking.
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("#@\r")))), QStringLiteral("ERR"));
        QCOMPARE(sim.values(QStringLiteral("request")).last(), QStringLiteral("#@\r"));
        // A wrong checksum is not answered: once the simulator has counted
        // the bad frame (its state is written before any reply leaves),
        // nothing came back.
        c.CommInput();
        // d6 is one more than the correct d5.
        c.CommOutput(QStringLiteral("@ffee?d6\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(sim.value(QStringLiteral("bad_frames")), QStringLiteral("1"), 30000);
        QCOMPARE(c.CommInput(), QString());
        // The checksum digits are accepted in either case.
        QCOMPARE(writerReply(exchange(c, QStringLiteral("@ffee?D5\r\n"))), QStringLiteral("?=USB1_a#b@c"));
    }

    void writerMemory()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("writer")));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        QString data1, dataFe;
        // data1 is the bytes 00 to 1f and dataFe the bytes ff down to e0. Each is one 32-byte
        // block written as 64 hex digits.
        for (int i = 0; i < 32; ++i) {
            data1 += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
            dataFe += QStringLiteral("%1").arg(255 - i, 2, 16, QLatin1Char('0'));
        }
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("B01=") + data1))), QStringLiteral("OK"));
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("Bfe=") + dataFe))), QStringLiteral("OK"));
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("B01?")))), QStringLiteral("B01=") + data1);
        // Block 00 was never written and reads back as zeros.
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("B00?")))),
                 QStringLiteral("B00=") + QString(64, QLatin1Char('0')));
        // Block ff is out of range: 8160 bytes of memory hold 255 blocks of 32, numbered 00 to fe.
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("Bff?")))), QStringLiteral("ERR"));
        // Data shorter than a block is refused.
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("B01=12")))), QStringLiteral("ERR"));
        const QString memory = sim.value(QStringLiteral("memory"));
        // Memory is dumped as hex with two digits per byte, so block n starts at n * 32 * 2. That
        // is 64 for block 01 and 16256 for block fe.
        QCOMPARE(memory.size(), 8160 * 2);
        QCOMPARE(memory.mid(32 * 2, 64), data1);
        QCOMPARE(memory.mid(254 * 32 * 2, 64), dataFe);
        QCOMPARE(memory.left(64), QString(64, QLatin1Char('0')));
        // written and read list block numbers in request order; refused requests do not appear.
        QCOMPARE(sim.value(QStringLiteral("written")), QStringLiteral("01,fe"));
        QCOMPARE(sim.value(QStringLiteral("read")), QStringLiteral("01,00"));
    }

    void writerChipMissing()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("writer"), {QStringLiteral("--no-chip")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        const QString block = writerRequest(QStringLiteral("B00?"));
        // The version needs no chip.
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("?")))), QStringLiteral("?=USB1_SIM"));
        // Without a chip, a block request gets an unframed "CHYBA" line, so the raw text is
        // compared rather than writerReply.
        QCOMPARE(exchange(c, block), QStringLiteral("CHYBA\r\n"));
        QCOMPARE(exchange(c, block), QStringLiteral("CHYBA\r\n"));
        // signalUser1 puts a chip in. Waiting for the "chip" value ensures the simulator handled
        // it before the next request.
        sim.signalUser1();
        QVERIFY(QTest::qWaitFor([&] { return sim.value(QStringLiteral("chip")) == QLatin1String("1"); }, 30000));
        QVERIFY(writerReply(exchange(c, block)).startsWith(QLatin1String("B00=")));
        // The chip can also be removed and put back by commands, each awaited the same way.
        sim.command("nochip");
        QVERIFY(QTest::qWaitFor([&] { return sim.value(QStringLiteral("chip")) == QLatin1String("0"); }, 30000));
        QCOMPARE(exchange(c, block), QStringLiteral("CHYBA\r\n"));
        sim.command("chip");
        QVERIFY(QTest::qWaitFor([&] { return sim.value(QStringLiteral("chip")) == QLatin1String("1"); }, 30000));
        QVERIFY(writerReply(exchange(c, block)).startsWith(QLatin1String("B00=")));
    }

    void writerBadReadback()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("writer"), {QStringLiteral("--bad-readback"), QStringLiteral("1"),
                                                      QStringLiteral("--bad-readback-count"), QStringLiteral("1")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        const QString data = QString(64, QLatin1Char('7'));
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("B01=") + data))), QStringLiteral("OK"));
        // The first readback of block 01 differs from the written data and the second matches,
        // while memory holds the written data. So the fault lies only in the reply.
        const QString prve = writerReply(exchange(c, writerRequest(QStringLiteral("B01?"))));
        QVERIFY(prve.startsWith(QStringLiteral("B01=")) && prve != QStringLiteral("B01=") + data);
        QCOMPARE(writerReply(exchange(c, writerRequest(QStringLiteral("B01?")))), QStringLiteral("B01=") + data);
        QCOMPARE(sim.value(QStringLiteral("memory")).mid(64, 64), data);
    }

    void writerChipAfterAndBadChecksum()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("writer"), {QStringLiteral("--chip-after"), QStringLiteral("2"),
                                                      QStringLiteral("--bad-checksum"), QStringLiteral("1")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        const QString write = writerRequest(QStringLiteral("B00=") + QString(64, QLatin1Char('a')));
        // With --chip-after 2, the first two requests find no chip.
        QCOMPARE(exchange(c, write), QStringLiteral("CHYBA\r\n"));
        QCOMPARE(exchange(c, write), QStringLiteral("CHYBA\r\n"));
        // The third is answered with a wrong checksum, and the fourth normally.
        QCOMPARE(writerReply(exchange(c, write)), QStringLiteral("<bad>"));
        QCOMPARE(writerReply(exchange(c, write)), QStringLiteral("OK"));
        // The "chyba" count matches the two unframed replies.
        QCOMPARE(sim.value(QStringLiteral("chyba")), QStringLiteral("2"));
    }

    void readerLines()
    {
        SimProcess sim;
        // The reader sends codes unasked, at the given interval after a start delay. Markers are
        // taken in turn and garbage lines come in between; codes keep the case they were given in.
        QVERIFY(sim.start(QStringLiteral("reader"),
                          {QStringLiteral("--codes"), QStringLiteral("01A2B3C4D5E6F73D,021cb801000000a2,0000000000000000"),
                           QStringLiteral("--marker"), QStringLiteral("cycle"), QStringLiteral("--interval"),
                           QStringLiteral("30"), QStringLiteral("--start-delay"), QStringLiteral("100"),
                           QStringLiteral("--garbage")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        // Waits for the last code's line. The five lines include the two garbage lines, "HELLO"
        // and "K0".
        const QString got = collect(c, QStringLiteral("0000000000000000\r\n"), 30000);
        QCOMPARE(got, QStringLiteral("K=01A2B3C4D5E6F73D\r\nHELLO\r\nk1=021cb801000000a2\r\nK0\r\nK2=0000000000000000\r\n"));
        QCOMPARE(sim.value(QStringLiteral("lines_sent")), QStringLiteral("5"));
    }

    void readerOnDemandInPieces()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"), QStringLiteral("021cb801000000a2"),
                                                      QStringLiteral("--interval"), QStringLiteral("0"),
                                                      QStringLiteral("--pieces"), QStringLiteral("4"),
                                                      QStringLiteral("--split-delay"), QStringLiteral("40")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        // On demand only: once the simulator has handled a command, it has
        // sent nothing on its own.
        sim.command("dump");
        QByteArray dump;
        QVERIFY(QTest::qWaitFor([&] {
            dump += sim.process().readAllStandardOutput();
            return dump.contains("END STATE");
        }, 30000));
        QVERIFY2(dump.contains("\nlines_sent=0\n"), dump.constData());
        QCOMPARE(c.CommInput(), QString());
        // signalUser1 makes the reader send its code.
        sim.signalUser1();
        qint64 ms = 0;
        // The 20 bytes are "K=" (2), sixteen digits and CR LF (2). Pieces of 4 make five pieces
        // with four pauses of 40 ms, 160 ms in all, and the bound below takes a 10 ms margin off
        // that.
        const QStringList chunks = collectChunks(c, &ms);
        const QString all = chunks.join(QString());
        QCOMPARE(all, QStringLiteral("K=021cb801000000a2\r\n"));
        QVERIFY2(ms >= 4 * 40 - 10, qPrintable(QString::number(ms))); // 20 bytes, pieces of 4

        // send wraps the given text as a code line with the "K=" marker.
        sim.command("send 1234");
        QCOMPARE(collect(c, QStringLiteral("\r\n")), QStringLiteral("K=1234\r\n"));
        // The doubled backslashes reach the simulator as escape sequences. raw turns them into
        // bytes and sends the text as is, so \x41 arrives as 'A', as the expected text shows.
        sim.command("raw xx\\r\\nK0\\x41\\r\\n");
        QCOMPARE(collect(c, QStringLiteral("A\r\n")), QStringLiteral("xx\r\nK0A\r\n"));
    }

    void linkAndVanish()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttyDOOR"));
        QString path;
        claComm6_9 c;
        {
            // The simulator lives only inside this block; leaving it destroys sim, and the checks
            // below treat that as the device vanishing.
            SimProcess sim;
            QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--link"), link}));
            QCOMPARE(QFileInfo(link).symLinkTarget(), sim.path());
            c.setPortname(link);
            QVERIFY(c.OpenPort());
            QCOMPARE(exchange(c, QStringLiteral("@V\r\n")), QStringLiteral("@OK\r\n"));
            // The path is kept for the reopen attempt after the simulator is gone.
            path = sim.path();
        }
        // The simulator is gone: the link with it, and the open port reads
        // nothing and drops what it is given.
        QVERIFY(!QFileInfo::exists(link));
        QVERIFY(c.Opened());
        QCOMPARE(c.CommInput(), QString());
        QVERIFY(c.Lost());
        c.CommOutput(QStringLiteral("@?\r\n"));
        QCOMPARE(c.CommInput(), QString());
        // The terminal cannot be opened again. Tried while our side is still
        // open, so its number cannot pass to another test's terminal first.
        claComm6_9 again;
        again.setPortname(path);
        QVERIFY(!again.OpenPort());
        c.ClosePort();
        QVERIFY(!c.Opened());
    }

    // The device goes away on its Nth request, as an adapter pulled out.
    void vanishAfter()
    {
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--vanish-after"), QStringLiteral("2")}));
        claComm6_9 c;
        c.setPortname(sim.path());
        QVERIFY(c.OpenPort());
        QCOMPARE(exchange(c, QStringLiteral("@V\r\n")), QStringLiteral("@OK\r\n"));
        // The second request makes the simulator exit. It is still recorded, as the request values
        // show.
        c.CommOutput(QStringLiteral("@?\r\n"));
        QVERIFY(sim.process().waitForFinished(30000));
        QCOMPARE(sim.value(QStringLiteral("vanished")), QStringLiteral("1"));
        QCOMPARE(sim.values(QStringLiteral("request")), (QStringList{QStringLiteral("V"), QStringLiteral("?")}));
        // The comma operator calls CommInput before each check of Lost, so every poll gives the
        // port a chance to read from the closed terminal.
        QTRY_VERIFY_WITH_TIMEOUT((c.CommInput(), c.Lost()), 30000);
    }

    void debugLogOfAManualExchange()
    {
        // The port as the program gets it, with the traffic log switched on.
        QTemporaryDir app;
        // AdresarAplikacie and Ini are program-wide. Pointing them into a temporary directory
        // keeps this test's ini and log files there.
        AdresarAplikacie = app.path() + QLatin1Char('/');
        Ini.setFileName(AdresarAplikacie + QStringLiteral("tebo.ini"));
        SimProcess sim;
        QVERIFY(sim.start(QStringLiteral("door")));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), sim.path());
        Ini.setIniBool(QStringLiteral("MAIN"), QStringLiteral("DEBUG_FILE_ON"), true);
        // A fixed clock fixes the date in the log file name, so LogFilePath below can build the
        // same path.
        TeboClock::setSource([] { return QDateTime(QDate(2024, 5, 6), QTime(12, 0)); });
        // Collects any message shown while the port opens; the collection must stay empty.
        DialogScript msgs;
        auto port = OtvoritKomunikacnyPort(2, false, false);
        QVERIFY(port);
        QCOMPARE(exchange(*port, QStringLiteral("@?\r\n")), QStringLiteral("@?=TAVELINO1_SIM\r\n"));
        QCOMPARE(exchange(*port, QStringLiteral("@P?\r\n")), QStringLiteral("@P=0,1000\r\n"));
        port->ClosePort();
        // Clears the fixed clock source so later tests get their time from the default source
        // again.
        TeboClock::setSource({});
        const QString log = claComm6_9::LogFilePath(AdresarAplikacie, sim.path(), QDate(2024, 5, 6));
        // The log holds both directions in order, byte for byte as sent and received.
        QCOMPARE(readFile(log), QByteArray("@?\r\n@?=TAVELINO1_SIM\r\n@P?\r\n@P=0,1000\r\n"));
        QVERIFY(msgs.messages.isEmpty());
    }

    void badArguments()
    {
        QProcess p;
        // An unknown mode makes the simulator exit with code 2.
        p.start(QStringLiteral(TEBO_SIM_PATH), {QStringLiteral("toaster")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        // A non-numeric option value also gives exit code 2, with the reason on standard error.
        p.start(QStringLiteral(TEBO_SIM_PATH), {QStringLiteral("door"), QStringLiteral("--silent"), QStringLiteral("x")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("not a number"));
    }
};

// QTEST_MAIN runs each private slot as a test. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestSimulator)
#include "test_simulator.moc"
