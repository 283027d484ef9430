/*
 * Tests the platform layer. It covers the Windows-1250 codec against the system iconv table, and
 * PrivateProfile reading and editing INI-style settings files. It also covers TerminalText quoting
 * of paths for a shell, fitting a window frame into a screen area, and converting file filters to
 * Qt name filters. The rest covers delivery of termination signals to the event loop, BoundedFile
 * reads under a size cap, and NumberText parsing of decimal, whole and hex numbers. Files live in
 * a QTemporaryDir owned by the test object, or in one made per case. Many PrivateProfile cases
 * compare the file's bytes after an edit, so line ends, untouched lines, links and the target's
 * mode and group must all survive.
 */
#include "platform/BoundedFile.h"
#include "platform/NumberText.h"
#include "platform/PrivateProfile.h"
#include "platform/TerminalText.h"
#include "platform/TerminationSignals.h"
#include "platform/UiDialogs.h"
#include "platform/Win1250Codec.h"
#include "platform/WindowPlacement.h"

#include "TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iconv.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// Each slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codecMatchesSystemTableForEveryByte();
    void codecRoundTripsEveryByteAndReplacesForeignCharacters();
    void profileReadRules_data();
    void profileReadRules();
    void profileWriteKeepsOtherLines();
    void profileWriteCreatesFileSectionAndKey();
    void profileDeleteKeyAndSection();
    void profileUsesWindows1250();
    void profileWriteKeepsTheFileAsItIs_data();
    void profileWriteKeepsTheFileAsItIs();
    void profileWriteThroughALinkKeepsTheTarget_data();
    void profileWriteThroughALinkKeepsTheTarget();
    void pathQuotingReadsBackInTheShell_data();
    void pathQuotingReadsBackInTheShell();
    void windowIsFittedIntoTheScreen_data();
    void windowIsFittedIntoTheScreen();
    void fileFilterConversion_data();
    void fileFilterConversion();
    void terminationSignalReachesTheEventLoop_data();
    void terminationSignalReachesTheEventLoop();
    void boundedReadTakesRegularFiles_data();
    void boundedReadTakesRegularFiles();
    void boundedReadGrowsPastASizeOfZero();
    void boundedReadRefuses_data();
    void boundedReadRefuses();
    void boundedReadIdentityFollowsChanges();
    void profileOfAnUnreadableFileIsNeverWritten_data();
    void profileOfAnUnreadableFileIsNeverWritten();
    void profileValueWithLineBreaksStaysOnItsLine();
    void decimalNumbers_data();
    void decimalNumbers();
    void wholeNumbers_data();
    void wholeNumbers();
    void hexDigitOfEveryCharacter();

private:
    // One folder is shared by every case that calls path() and lives as long as the test object.
    // That is why cases that need a name absent remove it first.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestPlatform::codecMatchesSystemTableForEveryByte()
{
    // iconv converting CP1250 to UTF-16LE one byte at a time is the reference for
    // Win1250Codec::toUnicode.
    iconv_t cd = iconv_open("UTF-16LE", "CP1250");
    QVERIFY(cd != iconv_t(-1));
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out[4] = {};
        char *pin = &in;
        char *pout = reinterpret_cast<char *>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        // Resetting the conversion state before each byte keeps a rejected byte from affecting the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
        const QChar ours = Win1250Codec::toUnicode(static_cast<unsigned char>(b));
        // iconv returns size_t(-1) for a byte with no mapping. For such a byte the codec must give
        // the code point equal to the byte itself.
        if (r == size_t(-1)) {
            // Bytes the code page leaves undefined pass through as C1 controls.
            ++undefined;
            QCOMPARE(ours.unicode(), char16_t(b));
        } else {
            QCOMPARE(ours.unicode(), out[0]);
        }
    }
    iconv_close(cd);
    // The reference table must leave exactly five bytes undefined; any other count means it
    // differs from the table the codec follows.
    QCOMPARE(undefined, 5);
}

void TestPlatform::codecRoundTripsEveryByteAndReplacesForeignCharacters()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // All 256 bytes, decoded and encoded again, must come back unchanged, including the undefined
    // ones.
    QCOMPARE(Win1250Codec::fromUnicode(Win1250Codec::toUnicode(all)), all);
    QCOMPARE(Win1250Codec::fromUnicode(QStringLiteral("Žltý kôň ľúbi ďateliny")),
             QByteArray("\x8Elt\xfd k\xf4\xf2 \xbe\xfa" "bi \xef" "ateliny"));
    // Each character outside the code page becomes one ?.
    QCOMPARE(Win1250Codec::fromUnicode(QStringLiteral("a\u4e2db\u00e5")), QByteArray("a?b?"));
    QVERIFY(!Win1250Codec::canEncode(QChar(0x4e2d)));
    QVERIFY(Win1250Codec::canEncode(QChar(0x010c)));
}

void TestPlatform::profileReadRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // One file serves every read row. It holds a comment, blanks around a value, a repeated key
    // and a quoted value. It also has a blank line and a later [main] section that differs from
    // [Main] only in case.
    const QByteArray f = "; comment\r\n[Main]\r\nLast_File = C:\\x.qz.xml \r\nA=1\r\nA=2\r\n"
                         "Quoted=\"  spaced  \"\r\n\r\n[Other]\r\nA=other\r\n[main]\r\nB=second section\r\n";
    // Section and key match regardless of case, and the blank after the value is trimmed.
    QTest::newRow("case-insensitive section and key") << f << "MAIN" << "LAST_FILE" << "C:\\x.qz.xml";
    QTest::newRow("first key wins") << f << "main" << "a" << "1";
    QTest::newRow("key of another section") << f << "Other" << "A" << "other";
    // Only the first section with a matching name is searched, so B in the later [main] is not
    // found.
    QTest::newRow("only the first section counts") << f << "MAIN" << "B" << "";
    QTest::newRow("quotes stripped") << f << "Main" << "Quoted" << "  spaced  ";
    QTest::newRow("absent key") << f << "Main" << "Nothing" << "";
    QTest::newRow("absent section") << f << "Nowhere" << "A" << "";
    QTest::newRow("LF-only lines") << QByteArray("[S]\nK=v\n") << "S" << "K" << "v";
}

void TestPlatform::profileReadRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString p = path(QStringLiteral("read.ini"));
    QVERIFY(writeFile(p, file));
    QCOMPARE(PrivateProfile::read(p, section, key), expected);
    // A missing file reads as an empty value, the same as an absent key.
    QCOMPARE(PrivateProfile::read(path(QStringLiteral("missing.ini")), section, key), QString());
    // The whole section at once reads the same.
    QHash<QString, QString> values;
    QString reason;
    QVERIFY(PrivateProfile::readSection(p, section, &values, &reason));
    // The test looks the key up trimmed and in upper case, the form readSection uses for its hash
    // keys.
    QCOMPARE(values.value(key.trimmed().toUpper()), expected);
    // Unlike a single value, a section of a missing file is a failure with the reason.
    QVERIFY(!PrivateProfile::readSection(path(QStringLiteral("missing.ini")), section, &values, &reason));
    // The hash, filled by the call before, is left empty when the file is missing.
    QVERIFY(values.isEmpty());
    QVERIFY(!reason.isEmpty());
}

void TestPlatform::profileWriteKeepsOtherLines()
{
    const QString p = path(QStringLiteral("keep.ini"));
    QVERIFY(writeFile(p, "; my notes\r\n[MAIN]\r\nkey1 = old\r\n# odd line\r\n\r\n[Next]\r\nx=1\r\n"));
    // The matched line is rewritten as key=value, with the file's own spelling key1 and no blanks
    // around =. The comment and the odd line stay as they are.
    QVERIFY(PrivateProfile::write(p, QStringLiteral("main"), QStringLiteral("KEY1"), QStringLiteral("new")));
    // A new key goes after the last non-blank line of its section, before the blank line that
    // precedes [Next].
    QVERIFY(PrivateProfile::write(p, QStringLiteral("MAIN"), QStringLiteral("key2"), QStringLiteral("two")));
    QCOMPARE(readFile(p), QByteArray("; my notes\r\n[MAIN]\r\nkey1=new\r\n# odd line\r\nkey2=two\r\n\r\n"
                                     "[Next]\r\nx=1\r\n"));
}

void TestPlatform::profileWriteCreatesFileSectionAndKey()
{
    const QString p = path(QStringLiteral("new.ini"));
    QFile::remove(p);
    // A missing file is created. A new section is appended after the last line, and an empty value
    // is written as k=.
    QVERIFY(PrivateProfile::write(p, QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), QStringLiteral("/a b")));
    QVERIFY(PrivateProfile::write(p, QStringLiteral("Second"), QStringLiteral("k"), QString()));
    QCOMPARE(readFile(p), QByteArray("[MAIN]\r\nLAST_FILE=/a b\r\n[Second]\r\nk=\r\n"));
    // A folder that does not exist makes write fail; the folder is not created.
    QVERIFY(!PrivateProfile::write(path(QStringLiteral("no/such/dir/x.ini")), QStringLiteral("A"),
                                   QStringLiteral("b"), QStringLiteral("c")));
}

void TestPlatform::profileDeleteKeyAndSection()
{
    const QString p = path(QStringLiteral("del.ini"));
    QVERIFY(writeFile(p, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n"));
    // Sections and keys match regardless of case, and only their own lines are removed.
    QVERIFY(PrivateProfile::deleteKey(p, QStringLiteral("a"), QStringLiteral("X")));
    QVERIFY(PrivateProfile::deleteSection(p, QStringLiteral("b")));
    // Deleting a key from a section that is not there succeeds and changes nothing.
    QVERIFY(PrivateProfile::deleteKey(p, QStringLiteral("none"), QStringLiteral("x")));
    QCOMPARE(readFile(p), QByteArray("[A]\r\ny=2\r\n[C]\r\nw=4\r\n"));
}

void TestPlatform::profileUsesWindows1250()
{
    const QString p = path(QStringLiteral("cp.ini"));
    QFile::remove(p);
    QVERIFY(PrivateProfile::write(p, QStringLiteral("MAIN"), QStringLiteral("Súbor"), QStringLiteral("Čierny")));
    // Names and values are stored as Windows-1250 bytes. Reading decodes them and matches the key
    // regardless of case.
    QCOMPARE(readFile(p), QByteArray("[MAIN]\r\nS\xfa" "bor=\xc8ierny\r\n"));
    QCOMPARE(PrivateProfile::read(p, QStringLiteral("main"), QStringLiteral("SÚBOR")), QStringLiteral("Čierny"));
}

// The file is changed only where the write asks: line ends, a last line
// without one, and every other line stay as the file had them, whether it is
// written by its name or through a link.
void TestPlatform::profileWriteKeepsTheFileAsItIs_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("operation"); // "write S K V", "deleteKey S K", "deleteSection S"
    QTest::addColumn<QByteArray>("after");

    // An LF-only file. Every row built on it must come out with LF ends, never CR LF.
    const QByteArray lf = "; notes\n[MAIN]\nLAST_FILE=/a\n\n[Other]\nx=1\n";
    QTest::newRow("LF, key changed") << lf << "write MAIN LAST_FILE /b"
                                     << QByteArray("; notes\n[MAIN]\nLAST_FILE=/b\n\n[Other]\nx=1\n");
    QTest::newRow("LF, key added") << lf << "write MAIN DEBUG_FILE_ON FALSE"
                                   << QByteArray("; notes\n[MAIN]\nLAST_FILE=/a\nDEBUG_FILE_ON=FALSE\n\n[Other]\nx=1\n");
    QTest::newRow("LF, section added") << lf << "write New k v" << lf + "[New]\nk=v\n";
    QTest::newRow("LF, key deleted") << lf << "deleteKey Other x" << QByteArray("; notes\n[MAIN]\nLAST_FILE=/a\n\n[Other]\n");
    QTest::newRow("LF, section deleted") << lf << "deleteSection MAIN" << QByteArray("; notes\n[Other]\nx=1\n");
    // A file with no end on its last line gets one LF before the new section. The added lines end
    // in LF, like the file's other line.
    QTest::newRow("no section MAIN, no last line end") << QByteArray("root:x:0:0\nbin:x:1:1") << "write MAIN LAST_FILE /b"
                                                       << QByteArray("root:x:0:0\nbin:x:1:1\n[MAIN]\nLAST_FILE=/b\n");
    QTest::newRow("CR LF stays CR LF") << QByteArray("[MAIN]\r\nA=1\r\n") << "write MAIN B 2"
                                       << QByteArray("[MAIN]\r\nA=1\r\nB=2\r\n");
    // The changed line B keeps its CR LF, line A keeps its LF, and the last line still has no end.
    QTest::newRow("mixed ends, each line keeps its own")
        << QByteArray("[MAIN]\r\nA=1\nB=2\r\n[X]\ny=3") << "write MAIN B 5"
        << QByteArray("[MAIN]\r\nA=1\nB=5\r\n[X]\ny=3");
    // Bytes in lines the write does not touch are kept byte for byte.
    QTest::newRow("bytes outside the code page's letters kept")
        << QByteArray("; \x81\x83\x88\x90\x98\n[MAIN]\nA=\xe8\n") << "write MAIN A 2"
        << QByteArray("; \x81\x83\x88\x90\x98\n[MAIN]\nA=2\n");
    // A new file has no line end to follow and uses CR LF.
    QTest::newRow("new file") << QByteArray() << "write MAIN A 1" << QByteArray("[MAIN]\r\nA=1\r\n");
}

void TestPlatform::profileWriteKeepsTheFileAsItIs()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, operation);
    QFETCH(QByteArray, after);
    // The operation is split on spaces, so the sections, keys and values in the rows hold none.
    const QStringList op = operation.split(QLatin1Char(' '));
    // Each row runs twice: once on the file by its name, and once through a relative symbolic link
    // to it.
    for (const bool throughLink : {false, true}) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("real.ini"));
        const QString name = throughLink ? dir.filePath(QStringLiteral("tebo.ini")) : target;
        // An empty before means no file at all, not an empty file.
        if (!before.isEmpty())
            QVERIFY(writeFile(target, before));
        if (throughLink)
            QVERIFY(QFile::link(QStringLiteral("real.ini"), name));
        QString why;
        bool ok = false;
        if (op[0] == QLatin1String("write"))
            ok = PrivateProfile::write(name, op[1], op[2], op[3], &why);
        else if (op[0] == QLatin1String("deleteKey"))
            ok = PrivateProfile::deleteKey(name, op[1], op[2], &why);
        else
            ok = PrivateProfile::deleteSection(name, op[1], &why);
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(readFile(target), after);
        // The link must still be a link afterwards, so the new content has to land in the target
        // rather than replace the link.
        QCOMPARE(QFileInfo(name).isSymLink(), throughLink);
        // Nothing is left beside the file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), throughLink ? 2 : 1);
    }
}

// A settings file written through a link keeps the target's mode and group,
// as a write to the target itself does.
void TestPlatform::profileWriteThroughALinkKeepsTheTarget_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the file itself") << false;
    QTest::newRow("through a link") << true;
}

void TestPlatform::profileWriteThroughALinkKeepsTheTarget()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/settings.ini"));
    const QString name = throughLink ? dir.filePath(QStringLiteral("tebo.ini")) : target;
    QVERIFY(writeFile(target, "[MAIN]\r\nA=1\r\n"));
    if (throughLink)
        QVERIFY(QFile::link(QStringLiteral("real/settings.ini"), name));
    // A group other than the one a new file gets: root may give any,
    // another user one of its other groups.
    gid_t group = ::getegid();
    // As root, any group id can be given to chown. Otherwise the loop stops at the first
    // supplementary group that differs from the effective group, and keeps the effective group if
    // there is none.
    if (::geteuid() == 0) {
        group = 4242;
    } else {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n && group == ::getegid(); ++i)
            group = groups[i];
    }
    QCOMPARE(::chown(QFile::encodeName(target).constData(), uid_t(-1), group), 0);
    // Group write: a mode the umask would take away from a new file.
    const mode_t before = ::umask(022);
    // With umask 022 a newly made file would lack group write, so finding 0664 afterwards shows
    // the mode was carried over.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0664), 0);
    // The umask is restored before any check, because a failed QVERIFY returns at once and would
    // leave it changed.
    const bool written = PrivateProfile::write(name, QStringLiteral("MAIN"), QStringLiteral("A"), QStringLiteral("2"));
    ::umask(before);
    QVERIFY(written);
    QCOMPARE(readFile(target), QByteArray("[MAIN]\r\nA=2\r\n"));
    QCOMPARE(QFileInfo(name).isSymLink(), throughLink);
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0664);
    QCOMPARE(st.st_gid, group);
    // Only settings.ini remains in the target's folder, so no temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A path is printed as it is unless it holds what would not print as one
// plain line; then it is quoted so that a shell reads the same bytes back.
void TestPlatform::pathQuotingReadsBackInTheShell_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("/srv/Košice/a b.qz.xml") << QStringLiteral("/srv/Košice/a b.qz.xml");
    // A quote alone still prints as one plain line, so the path is shown unquoted.
    QTest::newRow("quote alone") << QByteArray("/srv/it's.qz.xml") << QStringLiteral("/srv/it's.qz.xml");
    // Plain runs go in '...', and the rest goes in $'...' with \n, \t, \r or octal escapes.
    QTest::newRow("line break") << QByteArray("/a\nb") << QStringLiteral("'/a'$'\\n''b'");
    // The quote inside the path is written as $'\'' between the closed plain runs.
    QTest::newRow("TAB, CR and a quote") << QByteArray("/it's\t\r") << QStringLiteral("'/it'$'\\'''s'$'\\t\\r'");
    QTest::newRow("escape and backslash") << QByteArray("/\x1b\\x") << QStringLiteral("'/'$'\\033''\\x'");
    QTest::newRow("bytes that are no UTF-8") << QByteArray("/\xff\xc3") << QStringLiteral("'/'$'\\377\\303'");
    QTest::newRow("C1 control in UTF-8") << QByteArray("/a\xc2\x9b" "b") << QStringLiteral("'/a'$'\\302\\233''b'");
    QTest::newRow("right-to-left override") << QByteArray("/a\xe2\x80\xae" "b") << QStringLiteral("'/a'$'\\342\\200\\256''b'");
}

void TestPlatform::pathQuotingReadsBackInTheShell()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(TerminalText::path(bytes), shown);
    // needsQuoting is true exactly when the shown text differs from the UTF-8 reading of the
    // bytes.
    QCOMPARE(TerminalText::needsQuoting(bytes), shown != QString::fromUtf8(bytes));
    if (!TerminalText::needsQuoting(bytes))
        return;
    QProcess bash;
    // After bash removes the quoting, printf %s writes the word as bytes, and they must equal the
    // original path.
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + shown});
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(bash.readAllStandardOutput(), bytes);
}

void TestPlatform::windowIsFittedIntoTheScreen_data()
{
    // The area of a 1280x1024 screen at twice the scale with a panel at the
    // top; the frame of a window with a title bar.
    QTest::addColumn<QRect>("plocha");
    QTest::addColumn<QRect>("okno");
    QTest::addColumn<QRect>("vysledok");
    // The frame is 4 left, 24 top, 4 right and 4 bottom. The largest window is therefore 640-8 =
    // 632 by 492-28 = 464, placed at (4, 44).
    const QRect plocha(0, 20, 640, 492);
    QTest::newRow("inside stays") << plocha << QRect(40, 60, 400, 300) << QRect(40, 60, 400, 300);
    QTest::newRow("touching the edges stays") << plocha << QRect(4, 44, 632, 464) << QRect(4, 44, 632, 464);
    QTest::newRow("larger: shrunk to the area") << plocha << QRect(0, 0, 2000, 1320) << QRect(4, 44, 632, 464);
    QTest::newRow("title bar above the area: moved down") << plocha << QRect(100, 10, 300, 200)
                                                         << QRect(100, 44, 300, 200);
    // The frame's right edge is moved onto the area's: 640 - 4 - 300 = 336.
    QTest::newRow("partly off the right: moved left") << plocha << QRect(500, 100, 300, 200) << QRect(336, 100, 300, 200);
    // The left edge clamps to 4, and the bottom moves up to 20 + 492 - 4 - 200 = 308.
    QTest::newRow("partly off the left and below") << plocha << QRect(-200, 400, 300, 200) << QRect(4, 308, 300, 200);
    // With no overlap, the 308 by 228 frame is centred at (166, 152), which puts the window at
    // (170, 176).
    QTest::newRow("off the area: centred") << plocha << QRect(50000, -40000, 300, 200) << QRect(170, 176, 300, 200);
    QTest::newRow("off the area and larger: centred, shrunk") << plocha << QRect(-9000, 9000, 1000, 900)
                                                             << QRect(4, 44, 632, 464);
}

void TestPlatform::windowIsFittedIntoTheScreen()
{
    QFETCH(QRect, plocha);
    QFETCH(QRect, okno);
    QFETCH(QRect, vysledok);
    const QMargins ram(4, 24, 4, 4);
    const QRect r = WindowPlacement::fitInto(okno, ram, plocha);
    QCOMPARE(r, vysledok);
    // Whatever the row, the window with its frame must lie within the area.
    QVERIFY(plocha.contains(r.marginsAdded(ram)));
}

void TestPlatform::fileFilterConversion_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Pipe-separated description and pattern pairs become Qt filters. *.* becomes *, also inside a
    // description's own parentheses.
    QTest::newRow("database") << "TEBO (*.qz.xml)|*.qz.xml|Všetky súbory (*.*)|*.*"
                              << QStringList{"TEBO (*.qz.xml)", "Všetky súbory (*)"};
    // Patterns separated by ; are joined with spaces and put in parentheses after a description
    // that has none.
    QTest::newRow("several patterns") << "Kľúče|*.zm;*.az" << QStringList{"Kľúče (*.zm *.az)"};
    QTest::newRow("description only in parentheses") << "(*.rtf)|*.rtf" << QStringList{"(*.rtf)"};
    // An empty filter gives no filters at all.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestPlatform::fileFilterConversion()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(UiDialogs::toQtNameFilters(filter), expected);
}

void TestPlatform::terminationSignalReachesTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestPlatform::terminationSignalReachesTheEventLoop()
{
    QFETCH(int, signal);
    // install must succeed again for every row, each time before the signal is raised.
    QVERIFY(TerminationSignals::install());
    // Raised before anyone listens: it waits for the event loop.
    QCOMPARE(::raise(signal), 0);
    {
        TerminationSignals signaly;
        QSignalSpy spy(&signaly, &TerminationSignals::requested);
        // wait runs the event loop. The spy must see exactly one requested emission, carrying the
        // raised signal's number.
        QVERIFY(spy.wait(30000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), signal);
    }
    // Gone: the default action is back.
    struct sigaction sa = {};
    // Once the object is destroyed at the end of the block, the handler is SIG_DFL again.
    QCOMPARE(sigaction(signal, nullptr, &sa), 0);
    QVERIFY(sa.sa_handler == SIG_DFL);
}

void TestPlatform::boundedReadTakesRegularFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("small") << QByteArray("[MAIN]\r\n") << qint64(1024) << false;
    QTest::newRow("empty") << QByteArray() << qint64(1024) << false;
    // A file of exactly the cap is still accepted.
    QTest::newRow("exactly the cap") << QByteArray(4096, 'x') << qint64(4096) << false;
    QTest::newRow("through a link") << QByteArray("linked") << qint64(1024) << true;
}

void TestPlatform::boundedReadTakesRegularFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, cap);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    QVERIFY(writeFile(real, content));
    const QString p = throughLink ? dir.filePath(QStringLiteral("link")) : real;
    if (throughLink)
        QVERIFY(QFile::link(real, p));
    const BoundedFile f = BoundedFile::read(p, cap);
    QVERIFY(f.ok());
    QCOMPARE(f.status(), BoundedFile::Ok);
    QCOMPARE(f.data(), content);
    QCOMPARE(f.reason(), QString());
    // The identity is that of the real file even when read through a link, and its size equals the
    // bytes read.
    QVERIFY(f.identity() == BoundedFile::identityOf(real));
    QCOMPARE(f.identity().size, qint64(content.size()));
}

void TestPlatform::boundedReadGrowsPastASizeOfZero()
{
    // A file that says it is empty and holds text within the cap.
    const QString p = QStringLiteral("/proc/version");
    // /proc files report size 0 yet hold text, so reading must go on past the recorded size up to
    // the cap. The case is skipped where this does not hold.
    const QByteArray expected = readFile(p);
    if (QFileInfo(p).size() != 0 || expected.isEmpty() || expected.size() > 4096)
        QSKIP("/proc/version is not a file of size 0 on record and a little text here");
    const BoundedFile f = BoundedFile::read(p, 4096);
    QCOMPARE(f.status(), BoundedFile::Ok);
    QCOMPARE(f.data(), expected);
}

void TestPlatform::boundedReadRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    const QString notAFile = QStringLiteral("Nie je to obyčajný súbor.");
    const QString tooLarge = QStringLiteral("Súbor je príliš veľký.");
    // The reason for a missing file is the system text for ENOENT. A dangling link gives the same.
    const QString missing = systemErrorText(ENOENT);
    QTest::newRow("missing") << "missing" << int(BoundedFile::Missing) << missing;
    QTest::newRow("dangling link") << "dangling" << int(BoundedFile::Missing) << missing;
    QTest::newRow("folder") << "folder" << int(BoundedFile::NotRegularFile) << notAFile;
    QTest::newRow("FIFO, nobody writing") << "fifo" << int(BoundedFile::NotRegularFile) << notAFile;
    QTest::newRow("endless device") << "device" << int(BoundedFile::NotRegularFile) << notAFile;
    QTest::newRow("read error") << "ioerror" << int(BoundedFile::ReadError)
                                << systemErrorText(EIO);
    // 4097 bytes against a cap of 4096 is refused.
    QTest::newRow("one byte over the cap") << "oversize:4097" << int(BoundedFile::TooLarge) << tooLarge;
    QTest::newRow("far over the cap") << "oversize:8000000000" << int(BoundedFile::TooLarge) << tooLarge;
    // A file recording size 0 is refused once what it actually holds passes the cap.
    QTest::newRow("size 0 on record, more inside") << "/proc/self/maps" << int(BoundedFile::TooLarge) << tooLarge;
}

void TestPlatform::boundedReadRefuses()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString p = dir.filePath(QStringLiteral("x"));
    qint64 cap = 4096;
    if (kind == QLatin1String("dangling")) {
        // The link points at a name in the folder that is never created.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), p));
    } else if (kind.startsWith(QLatin1Char('/'))) {
        // A file that says it is empty and is not.
        p = kind;
        // A cap of 16 ensures the process's own maps file holds more than the cap.
        cap = 16;
        QCOMPARE(QFileInfo(p).size(), qint64(0));
        QVERIFY(readFile(p).size() > cap);
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(makeOddFile(kind, p));
    }
    const BoundedFile f = BoundedFile::read(p, cap);
    QVERIFY(!f.ok());
    QCOMPARE(int(f.status()), status);
    // On refusal the data is empty, whatever was read before the refusal.
    QCOMPARE(f.data(), QByteArray());
    QCOMPARE(f.reason(), reason);
}

void TestPlatform::boundedReadIdentityFollowsChanges()
{
    const QString p = path(QStringLiteral("id.txt"));
    QVERIFY(writeFile(p, "one"));
    // While the file is unchanged, the identity from a read equals identityOf on the same path.
    const BoundedFile::Identity first = BoundedFile::read(p, 100).identity();
    QVERIFY(first.exists);
    QVERIFY(BoundedFile::identityOf(p) == first);
    QVERIFY(writeFile(p, "three"));
    // New content changes the identity, and after removal exists is false.
    QVERIFY(BoundedFile::identityOf(p) != first);
    QVERIFY(QFile::remove(p));
    QVERIFY(!BoundedFile::identityOf(p).exists);
}

void TestPlatform::profileOfAnUnreadableFileIsNeverWritten_data()
{
    oddFileRows(PrivateProfile::MaxSize + 1);
}

void TestPlatform::profileOfAnUnreadableFileIsNeverWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("tebo.ini"));
    const QByteArray settings = "[MAIN]\r\nCOM_PORT_DEVICE=/dev/ttyS1\r\n";
    // For oversize kinds the file first holds real settings, so the last check can show they were
    // not rewritten.
    if (kind.startsWith(QLatin1String("oversize")))
        QVERIFY(writeFile(p, settings));
    QVERIFY(makeOddFile(kind, p));
    const bool link = QFileInfo(p).isSymLink();
    // The identity and link state are taken before any call, and must be the same after all three
    // edits have failed.
    const BoundedFile::Identity id = BoundedFile::identityOf(p);

    // An unreadable file reads as empty, and each edit fails with the row's reason.
    QCOMPARE(PrivateProfile::read(p, QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), QString());
    QString why;
    QVERIFY(!PrivateProfile::write(p, QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), QStringLiteral("/x"), &why));
    QCOMPARE(why, reason);
    why.clear();
    QVERIFY(!PrivateProfile::deleteKey(p, QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), &why));
    QCOMPARE(why, reason);
    why.clear();
    QVERIFY(!PrivateProfile::deleteSection(p, QStringLiteral("MAIN"), &why));
    QCOMPARE(why, reason);
    QVERIFY(BoundedFile::identityOf(p) == id);
    QCOMPARE(QFileInfo(p).isSymLink(), link);
    if (kind.startsWith(QLatin1String("oversize"))) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The start of an oversize file must still hold the original settings bytes.
        QCOMPARE(f.read(settings.size()), settings);
    }
}

void TestPlatform::profileValueWithLineBreaksStaysOnItsLine()
{
    const QString p = path(QStringLiteral("lines.ini"));
    QVERIFY(writeFile(p, "[MAIN]\r\nCOM_PORT_DEVICE=/dev/ttyS1\r\n"));
    // A CR LF pair, a lone LF and a lone CR in a value each become one space. This keeps the value
    // on its own line, so it cannot start a section or key. Section and key names are treated the
    // same.
    QVERIFY(PrivateProfile::write(p, QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"),
                                  QStringLiteral("/data/dom.qz.xml\r\n[MAIN]\nCOM_PORT_DEVICE=evil\r")));
    QVERIFY(PrivateProfile::write(p, QStringLiteral("MA\nIN"), QStringLiteral("K\r\nEY"), QStringLiteral("v")));
    QCOMPARE(readFile(p), QByteArray("[MAIN]\r\nCOM_PORT_DEVICE=/dev/ttyS1\r\n"
                                     "LAST_FILE=/data/dom.qz.xml [MAIN] COM_PORT_DEVICE=evil \r\n"
                                     "[MA IN]\r\nK EY=v\r\n"));
    // The original value is still the first COM_PORT_DEVICE in the first MAIN section.
    QCOMPARE(PrivateProfile::read(p, QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")),
             QStringLiteral("/dev/ttyS1"));
}

// The main function needs only the class declaration, so it may stand before the remaining slot
// definitions.
QTEST_GUILESS_MAIN(TestPlatform)
void TestPlatform::decimalNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("negative integer") << "-42" << true << -42.0;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("15 digits") << "-123456789012345" << true << -123456789012345.0;
    // Digits past 15 are accepted, and the value is the nearest double.
    QTest::newRow("16 digits") << "1234567890123456" << true << 1234567890123456.0;
    QTest::newRow("20 digits") << "12345678901234567890" << true << 12345678901234567890.0;
    QTest::newRow("minus alone") << "-" << false << 0.0;
    QTest::newRow("minus twice") << "--1" << false << 0.0;
    QTest::newRow("decimal point") << "2.5" << true << 2.5;
    // Either a point or a comma is the decimal separator, but not both in one number.
    QTest::newRow("decimal comma") << "2,5" << true << 2.5;
    QTest::newRow("blanks around") << " \t 2,25 \r\n" << true << 2.25;
    // Blanks around the number are trimmed, including a no-break space; a blank inside is refused.
    QTest::newRow("no-break space around") << QString(QChar(0xa0)) + "7" + QChar(0xa0) << true << 7.0;
    QTest::newRow("plus sign") << "+3" << true << 3.0;
    QTest::newRow("minus sign") << "-0,5" << true << -0.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    // A long run of leading zeros still reads as 1.
    QTest::newRow("long run of zeros") << QString(100, QLatin1Char('0')) + "1" << true << 1.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing letters") << "12abc" << false << 0.0;
    QTest::newRow("two separators") << "1,5.3" << false << 0.0;
    QTest::newRow("blank inside") << "1 000" << false << 0.0;
    QTest::newRow("two signs") << "+-5" << false << 0.0;
    QTest::newRow("sign alone") << "+" << false << 0.0;
    // Hex, inf, nan, overflow past double and digits outside ASCII are all refused.
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("beyond double") << "1e400" << false << 0.0;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << false << 0.0;
}

void TestPlatform::decimalNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // -99 shows that a failed parse leaves the output untouched.
    double v = -99;
    QCOMPARE(NumberText::decimal(text, &v), ok);
    QCOMPARE(v, ok ? value : -99.0);
    // The UTF-8 reading gives the same.
    const QByteArray utf8 = text.toUtf8();
    double w = -99;
    // The overload taking a UTF-8 pointer and length must agree with the QString one, result and
    // value alike.
    QCOMPARE(NumberText::decimal(utf8.constData(), utf8.size(), &w), ok);
    QCOMPARE(w, v);
}

void TestPlatform::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << " 7 " << true << qint64(7);
    // Halves round to even before the range check: 2,5 gives 2 and 3,5 gives 4.
    QTest::newRow("half to even, down") << "2,5" << true << qint64(2);
    QTest::newRow("half to even, up") << "3.5" << true << qint64(4);
    QTest::newRow("under a half") << "0,4" << true << qint64(0);
    QTest::newRow("over a half") << "1,6" << true << qint64(2);
    QTest::newRow("negative half to even") << "-2,5" << true << qint64(-2);
    QTest::newRow("negative odd half") << "-3,5" << true << qint64(-4);
    QTest::newRow("largest 32-bit") << "2147483647" << true << qint64(2147483647);
    // 2147483647,5 rounds to 2147483648, one past the 32-bit maximum, and is refused.
    QTest::newRow("rounds past 32 bits") << "2147483647,5" << false << qint64(0);
    QTest::newRow("beyond 32 bits") << "3000000000" << false << qint64(0);
    QTest::newRow("smallest 32-bit") << "-2147483648" << true << qint64(-2147483648LL);
    QTest::newRow("below 32 bits") << "-2147483649" << false << qint64(0);
    QTest::newRow("no number") << "x" << false << qint64(0);
}

void TestPlatform::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 n = -99;
    QCOMPARE(NumberText::wholeNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n),
             ok);
    QCOMPARE(n, ok ? value : qint64(-99));
    // A 64-bit limit does not let 2^63 through.
    QVERIFY(!NumberText::wholeNumber(9223372036854775808.0, std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max(), &n));
}

void TestPlatform::hexDigitOfEveryCharacter()
{
    int digits = 0;
    // Every UTF-16 code unit is checked. Only ASCII hex digits give a value, taken from strtol in
    // base 16; everything else must give -1.
    for (int u = 0; u <= 0xffff; ++u) {
        int expected = -1;
        if (u < 0x80 && std::isxdigit(u)) {
            const char s[2] = {char(u), 0};
            expected = int(std::strtol(s, nullptr, 16));
            ++digits;
        }
        QCOMPARE(NumberText::hexDigit(char16_t(u)), expected);
    }
    // Twenty-two ASCII characters are hex digits: ten digits plus six letters in each case.
    QCOMPARE(digits, 22);
}

#include "test_platform.moc"
