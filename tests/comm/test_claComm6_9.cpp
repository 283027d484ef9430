/*
 * Tests the serial port class claComm6_9 against pseudo-terminals from PtyPair and against plain
 * files and folders in a fresh temporary application folder. The tests cover how port names become
 * device paths, how opening configures the terminal and reports failures, how input and queued
 * text are read, how output is written and logged, and how the log is laid out, kept private and
 * masked. They also cover how traffic is rendered for a listener, how setters validate values, and
 * what a port does once its device has gone. The two helpers poll the port while letting Qt
 * process events, so data written by the pseudo-terminal can arrive. init and cleanup reset the
 * TeboClock source because several tests pin the clock to choose a log file's date.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "platform/TeboClock.h"
#include "platform/Win1250Codec.h"

#include "AppDir.h"
#include "PtyPair.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <termios.h>

namespace {

// Waits (yielding) until the port reports bytes waiting.
bool waitForInput(claComm6_9 &c, int atLeast = 1)
{
    // qWaitFor keeps processing events and gives up after 30 seconds, returning false, so a
    // caller's QVERIFY fails instead of hanging.
    return QTest::qWaitFor([&] { return c.InBufferCount() >= atLeast; }, 30000);
}

// Input can come in several reads, so each poll appends what CommInput returns until at least
// `expected` characters have gathered.
QString readAll(claComm6_9 &c, int expected)
{
    QString got;
    const bool done = QTest::qWaitFor([&] {
        got += c.CommInput();
        return got.size() >= expected;
    }, 30000);
    // The text is returned even on timeout, so the caller's QCOMPARE shows what actually arrived
    // rather than a bare failure.
    Q_UNUSED(done);
    return got;
}

} // namespace

// Each slot builds its own ports and pseudo-terminals, so no open descriptor or exclusive mark
// carries over into the next test.
class TestClaComm6_9 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Every test gets a new application folder in m_tmp, which the log tests look into through
        // AdresarAplikacie.
        QVERIFY(freshAppDir(m_tmp));
        // The clock source is cleared before and after each test, so a date pinned by one test
        // cannot leak into another.
        TeboClock::setSource({});
    }
    void cleanup() { TeboClock::setSource({}); }

    void devicePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM3") << "COM3" << "/dev/ttyS2";
        QTest::newRow("prefixed COM3") << "\\\\.\\COM3" << "/dev/ttyS2";
        QTest::newRow("com1 small") << "com1" << "/dev/ttyS0";
        QTest::newRow("com12") << "com12" << "/dev/ttyS11";
        QTest::newRow("native") << "ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("device path") << "/dev/serial/by-id/usb-FTDI-if00" << "/dev/serial/by-id/usb-FTDI-if00";
        QTest::newRow("pty") << "/dev/pts/7" << "/dev/pts/7";
        QTest::newRow("blanks trimmed") << "  com2 " << "/dev/ttyS1";
        QTest::newRow("com0 is no port") << "com0" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("relative path refused") << "../etc/passwd" << "";
        QTest::newRow("dot dot") << ".." << "";
    }
    void devicePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(claComm6_9::DevicePathFor(name), path);
    }

    // A port that is not open answers every question harmlessly: nothing
    // waits, nothing arrives, the modem lines read off.
    void closedPortAnswersHarmlessly()
    {
        claComm6_9 c;
        QVERIFY(!c.Opened());
        QCOMPARE(c.CommInput(), QString());
        // Even while closed, the call still reports all four characters as taken.
        QCOMPARE(c.CommOutputNoWait(QStringLiteral("@?\r\n")), qsizetype(4));
        QCOMPARE(c.InBufferCount(), 0);
        QCOMPARE(c.OutBufferCount(), 0);
        QVERIFY(!c.CTSStatus() && !c.DSRStatus() && !c.RINGStatus() && !c.RLSDStatus());
        const auto s = c.PortSettings();
        // A closed port reports a zero speed in its settings.
        QCOMPARE(s.baudRate, 0);
        c.ClosePort();
        QVERIFY(!c.Opened());
    }

    void openConfiguresTheLine()
    {
        // The master side is first set to 1200 baud with XON and hardware flow control, so the
        // later checks prove that OpenPort overwrites what it finds rather than inheriting it.
        PtyPair pty;
        QVERIFY(pty.ok());
        termios before{};
        QVERIFY(pty.masterTermios(&before));
        cfsetospeed(&before, B1200);
        before.c_iflag |= IXON;
        before.c_cflag |= CRTSCTS;
        QVERIFY(pty.setMasterTermios(before));

        claComm6_9 c;
        c.setPortname(pty.path());
        QVERIFY(c.OpenPort());
        QVERIFY(c.Opened());
        QCOMPARE(c.LastError(), 0);
        const auto s = c.PortSettings();
        // The defaults at open are 9600 baud, 8 data bits and a flag word of 0x1.
        QCOMPARE(s.baudRate, 9600);
        QCOMPARE(s.flags, 0x1u);
        QCOMPARE(int(s.byteSize), 8);
        termios t{};
        QVERIFY(pty.masterTermios(&t));
        // The terminal is left raw: 8N1, no flow control of either kind, no canonical mode and no
        // echo.
        QCOMPARE(cfgetospeed(&t), speed_t(B9600));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
        QCOMPARE(t.c_lflag & (ICANON | ECHO), tcflag_t(0));

        // Lines on: a pseudo-terminal has no modem lines, which is no failure.
        c.setDtrControl(1);
        c.setRtsControl(1);
        QCOMPARE(c.LastError(), 0);
        // Lines the pseudo-terminal lacks still leave LastError at 0, and the flag word records
        // both new controls.
        QCOMPARE(c.PortSettings().flags, 0x1u | 0x10u | 0x1000u);

        c.ClosePort();
        QVERIFY(!c.Opened());
        // Closing twice is harmless.
        c.ClosePort();
        QVERIFY(!c.Opened());
        // Settings survive closing; reopening works (the exclusive mark was
        // taken back although the terminal stayed open).
        QVERIFY(c.OpenPort());
        QCOMPARE(c.PortSettings().flags, 0x11u); // DTR from its value, RTS off at open
    }

    // Each row names a way to fail, the LastError expected and the errno kept from the system. A
    // regular file opens but is no terminal, hence ENOTTY. Refused line settings give EINVAL.
    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("sysErrno");
        QTest::newRow("absent device") << "absent" << 8000 << ENOENT;
        QTest::newRow("com0") << "com0" << 8000 << ENOENT;
        QTest::newRow("directory") << "dir" << 8000 << EISDIR;
        QTest::newRow("regular file") << "file" << 8002 << ENOTTY;
        QTest::newRow("speed refused") << "baud" << 8001 << EINVAL;
        QTest::newRow("data bits refused") << "bytesize" << 8001 << EINVAL;
        QTest::newRow("one and a half stop bits with 8 data bits") << "stopbits" << 8001 << EINVAL;
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QFETCH(int, sysErrno);
        // A pseudo-terminal is made for every row, because the three settings rows open a real
        // terminal and fail only on the value.
        PtyPair pty;
        claComm6_9 c;
        // This file checks that a failed open leaves an existing file's contents untouched.
        const QString file = m_tmp->filePath(QStringLiteral("plain.txt"));
        QVERIFY(writeFile(file, "x"));
        if (kind == QLatin1String("absent"))
            c.setPortname(m_tmp->filePath(QStringLiteral("no-such-device")));
        else if (kind == QLatin1String("com0"))
            c.setPortname(QStringLiteral("com0"));
        else if (kind == QLatin1String("dir"))
            c.setPortname(m_tmp->path());
        else if (kind == QLatin1String("file"))
            c.setPortname(file);
        else
            c.setPortname(pty.path());
        if (kind == QLatin1String("baud"))
            c.setBaudRate(12345);
        if (kind == QLatin1String("bytesize"))
            c.setByteSize(9);
        // The row label treats stop-bit value 1 as one and a half stop bits, which 8 data bits
        // refuse.
        if (kind == QLatin1String("stopbits"))
            c.setStopBits(1);
        QVERIFY(!c.OpenPort());
        QVERIFY(!c.Opened());
        QCOMPARE(c.LastError(), error);
        QCOMPARE(c.LastSystemErrno(), sysErrno);
        QVERIFY(!c.LastErrorText().isEmpty());
        QVERIFY(!c.LastSystemError().isEmpty());
        // Opening never creates anything at the path.
        QVERIFY(!QFileInfo::exists(m_tmp->filePath(QStringLiteral("no-such-device"))));
        QCOMPARE(readFile(file), QByteArray("x"));
    }

    // Two ports on one terminal: the first takes it exclusively, and the second fails with EBUSY
    // until the first closes.
    void openHeldByAnother()
    {
        PtyPair pty;
        claComm6_9 a, b;
        a.setPortname(pty.path());
        b.setPortname(pty.path());
        QVERIFY(a.OpenPort());
        QVERIFY(!b.OpenPort());
        QCOMPARE(b.LastError(), 8000);
        QCOMPARE(b.LastSystemErrno(), EBUSY);
        QVERIFY(!b.Opened());
        // TrialOpen returns the errno an open would meet, and 0 when the device is free.
        QCOMPARE(claComm6_9::TrialOpen(pty.path()), EBUSY);
        a.ClosePort();
        QCOMPARE(claComm6_9::TrialOpen(pty.path()), 0);
        QVERIFY(b.OpenPort());
        // The failed open of a port already open closes it first.
        b.setPortname(m_tmp->filePath(QStringLiteral("gone")));
        QVERIFY(!b.OpenPort());
        QVERIFY(!b.Opened());
        a.setPortname(pty.path());
        QVERIFY(a.OpenPort());
    }

    void commInputSplitAndWhole()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        QVERIFY(c.OpenPort());
        // err starts at 77 so the check shows that CommInput writes 0 on a quiet but healthy line.
        std::int32_t err = 77;
        QCOMPARE(c.CommInput(err), QString());
        QCOMPARE(err, 0);

        QVERIFY(pty.write("@?=TAVELINO1_2\r\n"));
        QVERIFY(waitForInput(c, 16));
        // A whole line comes back in one call, and the next call finds nothing left.
        QCOMPARE(c.CommInput(), QStringLiteral("@?=TAVELINO1_2\r\n"));
        QCOMPARE(c.CommInput(), QString());

        QVERIFY(pty.write("@O"));
        QVERIFY(waitForInput(c, 2));
        // Bytes are returned as they arrive; CommInput does not wait for a full line.
        QCOMPARE(c.CommInput(), QStringLiteral("@O"));
        QVERIFY(pty.write("K\r\n"));
        QVERIFY(waitForInput(c, 3));
        QCOMPARE(c.CommInput(), QStringLiteral("K\r\n"));

        // Every byte value becomes one character of the code page.
        QByteArray all;
        // All 256 byte values go through the port; encoding them back with Win1250Codec must give
        // the same bytes, one character per byte.
        for (int i = 0; i < 256; ++i)
            all += char(i);
        QVERIFY(pty.write(all));
        const QString got = readAll(c, 256);
        QCOMPARE(got.size(), 256);
        QCOMPARE(Win1250Codec::fromUnicode(got), all);
    }

    // 5000 bytes are more than the terminal buffer shows at once, so this checks that one
    // CommInput call keeps reading until the whole chunk is in.
    void commInputLargeChunkInOneCall()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        QVERIFY(c.OpenPort());
        QByteArray chunk;
        for (int i = 0; i < 5000; ++i)
            chunk += char('A' + i % 26);
        QVERIFY(pty.write(chunk));
        // The writer has handed over the whole chunk: the terminal buffer
        // (4 KiB) shows only part of it, the rest is read in the same call.
        QVERIFY(waitForInput(c, 1));
        // InBufferCount reports only what the terminal holds now, which is less than the chunk.
        QVERIFY(c.InBufferCount() < 5000);
        const QString got = c.CommInput();
        QCOMPARE(got.size(), 5000);
        QCOMPARE(got.toLatin1(), chunk);
        QCOMPARE(c.CommInput(), QString());
    }

    // PutToInputBuffer queues text that CommInput returns ahead of the device's bytes, even on a
    // closed port. InBufferCount counts the queue only while the port is open.
    void pendingInput()
    {
        claComm6_9 c;
        c.PutToInputBuffer(QStringLiteral("ab"));
        c.PutToInputBuffer(QStringLiteral("c"));
        QCOMPARE(c.InBufferCount(), 0); // closed
        QCOMPARE(c.CommInput(), QStringLiteral("abc"));
        QCOMPARE(c.CommInput(), QString());

        PtyPair pty;
        c.setPortname(pty.path());
        c.PutToInputBuffer(QStringLiteral("xy"));
        QVERIFY(c.OpenPort()); // pending text survives opening
        // Queued text survives OpenPort: 2 queued plus 3 written makes 5, read back as "xy123".
        QCOMPARE(c.InBufferCount(), 2);
        QVERIFY(pty.write("123"));
        QVERIFY(waitForInput(c, 5));
        QCOMPARE(c.InBufferCount(), 5);
        QCOMPARE(c.CommInput(), QStringLiteral("xy123"));
        QCOMPARE(c.InBufferCount(), 0);
    }

    void commOutput()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        c.setDebugFileOn(true);
        c.setLogFolder(AdresarAplikacie);
        // The clock is pinned so LogFilePath for that date names the file the port writes to.
        TeboClock::setSource([] { return QDateTime(QDate(2009, 3, 7), QTime(10, 0)); });
        const QString log = claComm6_9::LogFilePath(AdresarAplikacie, pty.path(), QDate(2009, 3, 7));

        // Closed: logged, not sent; empty: nothing at all.
        c.CommOutput(QString());
        QVERIFY(!QFileInfo::exists(log));
        c.CommOutput(QStringLiteral("closed"));
        QCOMPARE(readFile(log), QByteArray("closed"));

        QVERIFY(c.OpenPort());
        c.CommOutput(QString());
        c.CommOutput(QStringLiteral("@Z=021cb801000000a2\r\n"));
        // Nothing came before the line: the empty output sent nothing.
        QCOMPARE(pty.read(21), QByteArray("@Z=021cb801000000a2\r\n"));
        // One byte per character by the code page.
        c.CommOutput(QStringLiteral("š€"));
        // Each character goes out as one Windows-1250 byte, and the log holds the same bytes,
        // appended after the text logged while closed.
        QCOMPARE(pty.read(2), QByteArray("\x9a\x80"));
        QCOMPARE(readFile(log), QByteArray("closed@Z=021cb801000000a2\r\n\x9a\x80"));

        // A large block is written whole.
        QByteArray big(10000, 'q');
        // A 10000-byte block must arrive complete.
        c.CommOutput(QString::fromLatin1(big));
        QCOMPARE(pty.read(10000).size(), 10000);
    }

    void debugLogFiles()
    {
        // The log lives in nested folders per port, year and month under the log folder, with one
        // file per day. A port path's slashes become underscores, e.g. /dev/pts/7 gives dev_pts_7.
        QCOMPARE(claComm6_9::LogFilePath(QStringLiteral("/opt/tebo/"), QStringLiteral("com3"), QDate(2009, 3, 7)),
                 QStringLiteral("/opt/tebo/DEBUG_com3/DEBUG_com3_2009/DEBUG_com3_200903/DEBUG_com3_20090307.log"));
        QCOMPARE(claComm6_9::LogFilePath(QStringLiteral("/opt/tebo"), QStringLiteral("/dev/pts/7"), QDate(2024, 12, 31)),
                 QStringLiteral("/opt/tebo/DEBUG_dev_pts_7/DEBUG_dev_pts_7_2024/DEBUG_dev_pts_7_202412/DEBUG_dev_pts_7_20241231.log"));
        QCOMPARE(claComm6_9::PortnameForFiles(QStringLiteral("\\\\.\\COM3")), QStringLiteral("__._COM3"));

        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        c.setLogFolder(AdresarAplikacie);
        QVERIFY(c.OpenPort());
        // The last second of 2009 is pinned so the next step can cross a day, month and year at
        // once.
        QDateTime now(QDate(2009, 12, 31), QTime(23, 59, 59));
        TeboClock::setSource([&] { return now; });
        c.CommOutput(QStringLiteral("off"));
        // With logging off, no log folder appears.
        QVERIFY(QDir(AdresarAplikacie).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

        c.setDebugFileOn(true);
        c.CommOutput(QStringLiteral("@?\r\n"));
        QVERIFY(pty.write("@?=SORVEL1_x\r\n"));
        QCOMPARE(readAll(c, 14), QStringLiteral("@?=SORVEL1_x\r\n"));
        const QString day1 = claComm6_9::LogFilePath(AdresarAplikacie, pty.path(), now.date());
        // One day's file holds sent and received traffic in order.
        QCOMPARE(readFile(day1), QByteArray("@?\r\n@?=SORVEL1_x\r\n"));

        // New day, new month, new year: a new file in new folders.
        now = QDateTime(QDate(2010, 1, 1), QTime(0, 0, 1));
        c.CommOutput(QStringLiteral("@V\r\n"));
        const QString day2 = claComm6_9::LogFilePath(AdresarAplikacie, pty.path(), now.date());
        QVERIFY(day1 != day2);
        QCOMPARE(readFile(day2), QByteArray("@V\r\n"));
        QCOMPARE(readFile(day1), QByteArray("@?\r\n@?=SORVEL1_x\r\n"));
        now = QDateTime(QDate(2010, 1, 2), QTime(8, 0));
        c.CommOutput(QStringLiteral("x"));
        QCOMPARE(readFile(claComm6_9::LogFilePath(AdresarAplikacie, pty.path(), now.date())), QByteArray("x"));

        // A log folder that cannot be made is ignored; the traffic goes on.
        claComm6_9 d;
        d.setPortname(QStringLiteral("blocked"));
        d.setDebugFileOn(true);
        d.setLogFolder(AdresarAplikacie);
        QVERIFY(writeFile(AdresarAplikacie + QStringLiteral("DEBUG_blocked"), "a file"));
        d.CommOutput(QStringLiteral("y"));
        QCOMPARE(readFile(AdresarAplikacie + QStringLiteral("DEBUG_blocked")), QByteArray("a file"));
    }

    // The log is its owner's alone, and a link planted where the log or one
    // of its folders goes is never followed.
    void debugLogIsPrivateAndFollowsNoLink_data()
    {
        // An empty value means no link is planted; otherwise the path is relative to the log
        // folder.
        QTest::addColumn<QString>("planted"); // the log part made a link to the outside file, or ""
        QTest::newRow("a new log") << QString();
        QTest::newRow("the file is a link") << QStringLiteral("DEBUG_com3/DEBUG_com3_2009/DEBUG_com3_200903/DEBUG_com3_20090307.log");
        QTest::newRow("a folder is a link") << QStringLiteral("DEBUG_com3/DEBUG_com3_2009");
    }
    void debugLogIsPrivateAndFollowsNoLink()
    {
        QFETCH(QString, planted);
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("DEBUG_com3_20090307.log"));
        QVERIFY(writeFile(target, "theirs"));
        if (!planted.isEmpty()) {
            // The link's parent folders are made first. The log file itself is linked to the
            // outside file, and a folder is linked to the outside directory.
            QVERIFY(QDir(AdresarAplikacie).mkpath(QFileInfo(planted).path()));
            QVERIFY(QFile::link(planted.endsWith(QLatin1String(".log")) ? target : outside.path(),
                                AdresarAplikacie + planted));
        }
        claComm6_9 c;
        c.setPortname(QStringLiteral("com3"));
        c.setDebugFileOn(true);
        c.setLogFolder(AdresarAplikacie);
        TeboClock::setSource([] { return QDateTime(QDate(2009, 3, 7), QTime(10, 0)); });
        // With umask 022 a plain create would give 0644, so a 0600 result shows the port restricts
        // the mode itself. The old mask is restored straight after.
        const mode_t before = ::umask(022);
        c.CommOutput(QStringLiteral("@V\r\n")); // a closed port logs what it would send
        ::umask(before);

        // The outside file keeps its contents and no new entry appears next to it, whichever link
        // was planted.
        QCOMPARE(readFile(target), QByteArray("theirs"));
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        const QString log = claComm6_9::LogFilePath(AdresarAplikacie, QStringLiteral("com3"), QDate(2009, 3, 7));
        if (!planted.isEmpty()) {
            // The planted link must still be there, not replaced; no log is expected in that case,
            // so the test ends.
            QVERIFY(QFileInfo(AdresarAplikacie + planted).isSymLink());
            return;
        }
        QCOMPARE(readFile(log), QByteArray("@V\r\n"));
        struct stat st{};
        QCOMPARE(::lstat(QFile::encodeName(log).constData(), &st), 0);
        // lstat checks the file itself, not a link target, for owner-only read and write.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // The device password goes to the log and the traffic view as stars,
    // also when the command passes in pieces; other lines stay as they are.
    void debugLogHidesThePassword_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QByteArray>("logged");
        // Every row's password value is ten characters, including the one split over five calls
        // with a Windows-1250 letter, and each logs as ten stars up to CR LF.
        QTest::newRow("one piece") << QStringList{"@H=abc       \r\n"} << QByteArray("@H=**********\r\n");
        QTest::newRow("in pieces") << QStringList{"@", "H", "=ab", "c  á    \r", "\n@Z=021cb801000000a2\r\n"}
                                   << QByteArray("@H=**********\r\n@Z=021cb801000000a2\r\n");
        QTest::newRow("after other lines") << QStringList{"@?\r\n@H=0123456789\r\n@C=05\r\n"}
                                           << QByteArray("@?\r\n@H=**********\r\n@C=05\r\n");
        // Masking applies only where a line starts with @H=, not to H= later in a line.
        QTest::newRow("H= inside a line is no command") << QStringList{"@Z=H=1\r\n"} << QByteArray("@Z=H=1\r\n");
    }
    void debugLogHidesThePassword()
    {
        QFETCH(QStringList, sent);
        QFETCH(QByteArray, logged);
        claComm6_9 c;
        c.setPortname(QStringLiteral("com3"));
        c.setDebugFileOn(true);
        c.setLogFolder(AdresarAplikacie);
        QString heard;
        // The listener collects rendered traffic, so the last check can compare it with the
        // rendering of the masked log and prove it is masked too.
        c.setTrafficListener([&heard](const QString &t) { heard += t; });
        TeboClock::setSource([] { return QDateTime(QDate(2009, 3, 7), QTime(10, 0)); });
        for (const QString &piece : sent)
            c.CommOutput(piece);
        QCOMPARE(readFile(claComm6_9::LogFilePath(AdresarAplikacie, QStringLiteral("com3"), QDate(2009, 3, 7))), logged);
        QCOMPARE(heard, claComm6_9::RenderTraffic(Win1250Codec::toUnicode(logged)));
    }

    // CR and LF show as tags, with a real line break after LF. Bytes 32 to 127 pass as they are.
    // Other bytes show as upper-case hex in angle brackets with no leading zero, e.g. 5 as <5> and
    // 31 as <1F>.
    void rendering_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("OK CR LF") << QByteArray("OK\r\n") << QStringLiteral("OK<Cr><Lf>\r\n");
        QTest::newRow("CR alone") << QByteArray("\r") << QStringLiteral("<Cr>");
        QTest::newRow("printable and 127") << QByteArray(" ~\x7f") << QStringLiteral(" ~\x7f");
        QTest::newRow("128") << QByteArray("\x80") << QStringLiteral("<80>");
        QTest::newRow("control 5") << QByteArray("\x05") << QStringLiteral("<5>");
        QTest::newRow("zero") << QByteArray(1, '\0') << QStringLiteral("<0>");
        QTest::newRow("31") << QByteArray("\x1f") << QStringLiteral("<1F>");
        QTest::newRow("233") << QByteArray("\xe9") << QStringLiteral("<E9>");
        QTest::newRow("255") << QByteArray("\xff") << QStringLiteral("<FF>");
    }
    void rendering()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(claComm6_9::RenderTraffic(Win1250Codec::toUnicode(bytes)), shown);
    }

    void trafficListener()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        QVERIFY(c.OpenPort());
        QStringList heard;
        // The listener is called once for the output and once for the received line, so heard has
        // two entries.
        c.setTrafficListener([&heard](const QString &t) { heard << t; });
        c.CommOutput(QStringLiteral("@?\r\n"));
        QVERIFY(pty.write("@OK\r\n"));
        QCOMPARE(readAll(c, 5), QStringLiteral("@OK\r\n"));
        QCOMPARE(heard.join(QString()), QStringLiteral("@?<Cr><Lf>\r\n@OK<Cr><Lf>\r\n"));

        // Switched off: nothing more arrives, the traffic goes on.
        c.setTrafficListener({});
        c.CommOutput(QStringLiteral("a\x01"));
        QCOMPARE(heard.size(), 2);
    }

    // Logging on but no log folder set means no log is written anywhere.
    void noLogWithoutAFolder()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        c.setDebugFileOn(true);
        c.CommOutput(QStringLiteral("@?\r\n"));
        QVERIFY(QDir(AdresarAplikacie).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // The terminal is changed behind the port's back to 4800 baud to detect any write.
    void settersWithoutChangeMakeNoCall()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        QVERIFY(c.OpenPort());
        // Someone else changes the terminal; a setter with the same value
        // must not touch it, a new value must apply the port's settings.
        termios t{};
        QVERIFY(pty.masterTermios(&t));
        cfsetospeed(&t, B4800);
        cfsetispeed(&t, B4800);
        QVERIFY(pty.setMasterTermios(t));
        // Each value equals what the port already has, so the terminal must keep 4800.
        c.setBaudRate(9600);
        c.setParity(0);
        c.setByteSize(8);
        c.setDtrControl(0);
        QVERIFY(pty.masterTermios(&t));
        QCOMPARE(cfgetospeed(&t), speed_t(B4800));

        // A new speed both updates the port's own settings and writes all of its settings,
        // replacing the 4800 set from outside.
        c.setBaudRate(19200);
        QCOMPARE(c.BaudRate(), 19200);
        QCOMPARE(c.PortSettings().baudRate, 19200);
        QVERIFY(pty.masterTermios(&t));
        QCOMPARE(cfgetospeed(&t), speed_t(B19200));
    }

    // Each row sets one property on an open port. Refused values must leave the old value and the
    // terminal unchanged. The flag word must show the effect of an accepted change.
    void setterRules_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<uint>("flags");   // flags after, when accepted
        QTest::newRow("DTR 3") << "dtr" << 3 << false << 0x1u;
        QTest::newRow("DTR -1") << "dtr" << -1 << false << 0x1u;
        QTest::newRow("DTR 1") << "dtr" << 1 << true << 0x11u;
        QTest::newRow("DTR 2") << "dtr" << 2 << true << 0x21u;
        QTest::newRow("RTS 4") << "rts" << 4 << false << 0x1u;
        QTest::newRow("RTS 3") << "rts" << 3 << true << 0x3001u;
        QTest::newRow("RTS 2") << "rts" << 2 << true << 0x2001u;
        QTest::newRow("check parity") << "checkparity" << 1 << true << 0x3u;
        QTest::newRow("speed not possible") << "baud" << 12345 << false << 0x1u;
        QTest::newRow("speed 115200") << "baud" << 115200 << true << 0x1u;
        QTest::newRow("9 data bits") << "bytesize" << 9 << false << 0x1u;
        QTest::newRow("odd parity") << "parity" << 1 << true << 0x1u;
        QTest::newRow("parity 5") << "parity" << 5 << false << 0x1u;
        QTest::newRow("two stop bits") << "stopbits" << 2 << true << 0x1u;
        QTest::newRow("one and a half stop bits") << "stopbits" << 1 << false << 0x1u;
    }
    void setterRules()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        QFETCH(uint, flags);
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        QVERIFY(c.OpenPort());
        termios before{};
        QVERIFY(pty.masterTermios(&before));
        // getOf and set dispatch on the property name, so one test body serves every row, and set
        // also drives the closed port below.
        auto getOf = [&](const claComm6_9 &x) -> int {
            if (property == QLatin1String("dtr")) return x.DtrControl();
            if (property == QLatin1String("rts")) return x.RtsControl();
            if (property == QLatin1String("checkparity")) return x.CheckParity() ? 1 : 0;
            if (property == QLatin1String("baud")) return x.BaudRate();
            if (property == QLatin1String("bytesize")) return x.ByteSize();
            if (property == QLatin1String("parity")) return x.Parity();
            return x.StopBits();
        };
        auto get = [&] { return getOf(c); };
        auto set = [&](claComm6_9 &x, int v) {
            if (property == QLatin1String("dtr")) x.setDtrControl(v);
            else if (property == QLatin1String("rts")) x.setRtsControl(v);
            else if (property == QLatin1String("checkparity")) x.setCheckParity(v != 0);
            else if (property == QLatin1String("baud")) x.setBaudRate(v);
            else if (property == QLatin1String("bytesize")) x.setByteSize(v);
            else if (property == QLatin1String("parity")) x.setParity(v);
            else x.setStopBits(v);
        };
        const int old = get();
        set(c, value);
        if (accepted) {
            QVERIFY2(c.LastError() == 0, qPrintable(c.LastSystemError()));
            QCOMPARE(get(), value);
            QCOMPARE(c.PortSettings().flags, flags);
        } else {
            // A refused value on an open port sets LastError to 380 and changes nothing else.
            QCOMPARE(c.LastError(), 380);
            QCOMPARE(get(), old);
            QCOMPARE(c.PortSettings().flags, flags);
            termios after{};
            QVERIFY(pty.masterTermios(&after));
            // Output speed and control flags are compared with the terminal as it was before, so a
            // refused value never reaches the terminal.
            QCOMPARE(cfgetospeed(&after), cfgetospeed(&before));
            QCOMPARE(after.c_cflag, before.c_cflag);
        }
        QVERIFY(c.Opened());

        // While closed every value is stored without a check.
        claComm6_9 closed;
        closed.setPortname(pty.path());
        set(closed, value);
        QCOMPARE(closed.LastError(), 0);
        QCOMPARE(getOf(closed), value);
        QVERIFY(!closed.Opened());
    }

    // A DTR value refused while open can be stored while closed; at open it leaves DTR off, yet
    // the stored 3 is still reported.
    void closedDtrValueGivesDtrOffAtOpen()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        c.setDtrControl(3);
        c.setRtsControl(1);
        QCOMPARE(c.DtrControl(), 3);
        QVERIFY(c.OpenPort());
        QCOMPARE(c.PortSettings().flags, 0x1u); // DTR off, RTS off at open
        QCOMPARE(c.DtrControl(), 3);
        QCOMPARE(c.RtsControl(), 1);
    }

    // Parity, stop bits, data bits and parity checking set while closed are applied by OpenPort.
    void lineSettingsTakeEffect()
    {
        PtyPair pty;
        claComm6_9 c;
        c.setPortname(pty.path());
        c.setParity(1);
        c.setStopBits(2);
        c.setByteSize(7);
        c.setCheckParity(true);
        QVERIFY(c.OpenPort());
        termios t{};
        QVERIFY(pty.masterTermios(&t));
        // A pseudo-terminal keeps eight data bits and no parity bit of its
        // own; the other parts show what the port asked for.
        QCOMPARE(t.c_cflag & (PARODD | CSTOPB | CMSPAR), tcflag_t(PARODD | CSTOPB));
        QVERIFY(t.c_iflag & INPCK);
        // Parity 4 switches to CMSPAR with PARODD clear, and is accepted while open.
        c.setParity(4);
        QCOMPARE(c.LastError(), 0);
        QVERIFY(pty.masterTermios(&t));
        QCOMPARE(t.c_cflag & (PARODD | CMSPAR), tcflag_t(CMSPAR));
        c.setCheckParity(false);
        QVERIFY(pty.masterTermios(&t));
        QVERIFY(!(t.c_iflag & INPCK));
    }

    // Each row drops the device and checks that the loss is noticed, either by the next write or
    // by the next read.
    void deviceVanishes_data()
    {
        QTest::addColumn<bool>("otherSlaveHeld");
        QTest::addColumn<bool>("writeFirst");
        // Another descriptor of the terminal (as the simulator keeps one)
        // does not keep a device alive whose other side has closed.
        QTest::newRow("seen by a read") << false << false;
        QTest::newRow("seen by a write") << false << true;
        QTest::newRow("other slave held, read") << true << false;
        QTest::newRow("other slave held, write") << true << true;
    }
    void deviceVanishes()
    {
        QFETCH(bool, otherSlaveHeld);
        QFETCH(bool, writeFirst);
        // The bool asks the pair to keep an extra slave descriptor open, as the simulator does.
        auto pty = std::make_unique<PtyPair>(otherSlaveHeld);
        QVERIFY(pty->ok());
        claComm6_9 c;
        c.setPortname(pty->path());
        QVERIFY(c.OpenPort());
        QVERIFY(!c.Lost());
        QVERIFY(pty->write("abc"));
        QCOMPARE(readAll(c, 3), QStringLiteral("abc"));
        // Reading nothing from a live line must not mark it lost.
        QVERIFY(!c.Lost()); // an empty, live line is not a lost one
        QCOMPARE(c.CommInput(), QString());
        QVERIFY(!c.Lost());
        // Destroying the pair removes the device under the still-open port.
        pty.reset(); // the device is gone

        if (writeFirst) {
            c.CommOutput(QStringLiteral("@?\r\n"));
            QVERIFY(c.Lost());
        }
        // The read finds the loss if the write did not, and returns empty.
        QCOMPARE(c.CommInput(), QString());
        QVERIFY(c.Lost());
        // Lost does not close the port; Opened stays true until ClosePort.
        QVERIFY(c.Opened()); // the owner closes it on its normal path

        // A lost port reads and writes nothing more.
        c.CommOutput(QString(100000, QLatin1Char('x')));
        QCOMPARE(c.CommInput(), QString());
        c.PutToInputBuffer(QStringLiteral("kept"));
        QCOMPARE(c.CommInput(), QStringLiteral("kept"));
        QVERIFY(c.Lost());

        c.ClosePort();
        QVERIFY(!c.Opened());
        // The device path no longer exists, so reopening fails with 8000.
        QVERIFY(!c.OpenPort());
        QCOMPARE(c.LastError(), 8000);

        // A port opened again on a live device is no longer lost.
        PtyPair again;
        c.setPortname(again.path());
        // A successful open on a new terminal clears the lost state.
        QVERIFY(c.OpenPort());
        QVERIFY(!c.Lost());
    }

private:
    // Made afresh by freshAppDir in init for every test.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

// QTEST_MAIN supplies main and runs every private slot in order, each wrapped by init and cleanup.
QTEST_MAIN(TestClaComm6_9)
#include "test_claComm6_9.moc"
