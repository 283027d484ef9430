/*
 * Checks how claZariadenie loads and saves its database file: an exact round trip under Slovak and
 * English settings, and the exact bytes written. It also covers line-ending and locale handling on
 * load, refusal of malformed, oversized or entity-laden input, and what each failing save step
 * leaves on disk. DialogScript records the message boxes and file dialogs the code raises and
 * answers file dialogs from its files queue, with an empty queue acting as a cancel.
 * claZariadenie::setSaveFault makes a named save step fail, and ScratchMount provides a real full
 * or read-only file system when run as root. The last test kills a saving helper process at random
 * moments and expects a whole database each time.
 */
#include "app/modMain.h"
#include "model/XmlDokument.h"
#include "model/claZariadenie.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Two codes used by sample; kCode1 is also the code the duplicate test writes in two letter cases.
const QString kCode1 = QStringLiteral("021cb801000000a2");
const QString kCode2 = QStringLiteral("0000000000000000");

// A small mount of our own for the file-system failures; needs root.
class ScratchMount
{
public:
    // Creates the folder, then mounts a tmpfs there with the given size options only when the
    // effective user is root; otherwise m_ok stays false and the caller skips.
    ScratchMount(const QString &dir, const QByteArray &options) : m_dir(dir)
    {
        QDir().mkpath(dir);
        m_ok = ::geteuid() == 0
               && ::mount("tebo-test", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    // A lazy detach unmounts even if something still holds a file open there.
    ~ScratchMount()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    // Remounts the same tmpfs read-only: files already written stay readable and every write
    // fails.
    bool remountReadOnly()
    {
        return ::mount("tebo-test", QFile::encodeName(m_dir).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QString m_dir;
    bool m_ok = false;
};

} // namespace

class TestZariadenie : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openingTimeIsClamped_data();
    void openingTimeIsClamped();
    void roundTripKeepsEverything_data();
    void roundTripKeepsEverything();
    void fileFormatIsExact();
    void notesLineBreaksBecomeCrLf();
    void duplicatesAreListedAndMarkChanged();
    void elementWithoutCodeIsKept();
    void rootAfterDeclarationOrComment();
    void openingTimeFromOtherLocale_data();
    void openingTimeFromOtherLocale();
    void missingFile();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void entitiesAreNeverExpanded();
    void hugeFileIsRefusedWithoutReading();
    void saveKeepsBackupAndReplacesOlderOne();
    void saveWithoutNameAsksAndCancelKeepsChanges();
    void saveFailureShowsStepMessageAndAsksAgain_data();
    void saveFailureShowsStepMessageAndAsksAgain();
    void saveIntoVanishedFolder();
    void saveOverReadOnlyFile();
    void saveOnFullFileSystem();
    void saveInReadOnlyFolder();
    void saveKilledAtAnyMomentLeavesWholeDatabase();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static claZariadenie sample();
    QTemporaryDir m_dir;
};

void TestZariadenie::initTestCase()
{
    // Prepares the application once, on the temporary folder that holds every test file.
    PripravitAplikaciu(m_dir.path());
}

void TestZariadenie::init()
{
    // Each test starts under Slovak settings, so decimals are written with a comma, as in "0,1".
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestZariadenie::cleanup()
{
    // Clears any injected save fault and resets the default locale, so one test's setup cannot
    // leak into the next.
    claZariadenie::setSaveFault({});
    QLocale::setDefault(QLocale::c());
}

// One identifier with every field set and one with only a surname, plus a password containing a
// space and notes with CRLF.
claZariadenie TestZariadenie::sample()
{
    claZariadenie z;
    z.setPmHeslo(QStringLiteral("Tajné 1"));
    z.setPoznamky(QStringLiteral("Vchod A\r\nzadné dvere"));
    z.setCasOtvaraniaSec(2.5f);
    z.Identifikatory().Add(kCode1, true, 2, QStringLiteral("12"), QStringLiteral("3"),
                           QStringLiteral("l1\r\nl2"), QStringLiteral("Ján"), QStringLiteral("Novák"));
    z.Identifikatory().Add(kCode2, false, 0, {}, {}, {}, {}, QStringLiteral("Čierny"));
    return z;
}

void TestZariadenie::openingTimeIsClamped_data()
{
    QTest::addColumn<float>("set");
    QTest::addColumn<float>("read");
    QTest::addColumn<QString>("written");
    // An unset, negative or NaN time reads back as 5, and one above 30 reads back as 30; the
    // written form follows the value read.
    QTest::newRow("unset") << 0.0f << 5.0f << "5";
    QTest::newRow("negative") << -1.0f << 5.0f << "5";
    QTest::newRow("above 30") << 45.0f << 30.0f << "30";
    // 0.1 is kept and written with the Slovak comma.
    QTest::newRow("tenth") << 0.1f << 0.1f << "0,1";
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 5.0f << "5";
}

void TestZariadenie::openingTimeIsClamped()
{
    QFETCH(float, set);
    QFETCH(float, read);
    QFETCH(QString, written);
    claZariadenie z;
    z.setCasOtvaraniaSec(set);
    QCOMPARE(z.CasOtvaraniaSec(), read);
    z.setFileName(path(QStringLiteral("time.qz.xml")));
    QVERIFY(z.SaveFile());
    QVERIFY(QString::fromUtf8(readFile(z.FileName()))
                .contains(QStringLiteral("<CasOtvaraniaSec>") + written + QStringLiteral("</CasOtvaraniaSec>")));
}

void TestZariadenie::roundTripKeepsEverything_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("sk") << QLocale(QLocale::Slovak, QLocale::Slovakia);
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestZariadenie::roundTripKeepsEverything()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    DialogScript script;
    claZariadenie a = sample();
    a.setFileName(path(QStringLiteral("round.qz.xml")));
    // Set so the test can see a successful save clear it.
    a.setZmenyBoli(true);
    QVERIFY(a.SaveFile());
    QVERIFY(!a.ZmenyBoli());

    claZariadenie b;
    // Loading keeps the file name, shows no message and leaves the change flag clear.
    QVERIFY(b.LoadFile(a.FileName()));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(!b.ZmenyBoli());
    QCOMPARE(b.FileName(), a.FileName());
    QCOMPARE(b.PmHeslo(), a.PmHeslo());
    QCOMPARE(b.Poznamky(), a.Poznamky());
    QCOMPARE(b.CasOtvaraniaSec(), 2.5f);
    QCOMPARE(b.Identifikatory().Count(), 2);
    const IdentifikatorPtr i1 = b.Identifikatory().Item(1);
    QCOMPARE(i1->KodIdentifikatoraLCase(), kCode1);
    QVERIFY(i1->FlagStrateny());
    QCOMPARE(i1->PoradoveCisloPreDanePriezvisko(), 2);
    QCOMPARE(i1->CisloBytuKancelarie(), QStringLiteral("12"));
    QCOMPARE(i1->Poschodie(), QStringLiteral("3"));
    QCOMPARE(i1->Poznamky(), QStringLiteral("l1\r\nl2"));
    QCOMPARE(i1->Meno(), QStringLiteral("Ján"));
    QCOMPARE(i1->Priezvisko(), QStringLiteral("Novák"));
    QCOMPARE(b.Identifikatory().Item(2)->Priezvisko(), QStringLiteral("Čierny"));
    // A successful save leaves no temporary file next to the database.
    QVERIFY(!QFileInfo::exists(a.FileName() + QStringLiteral(".tmp")));
}

void TestZariadenie::fileFormatIsExact()
{
    claZariadenie z;
    z.Identifikatory().Add(kCode2, false, 0, {}, {}, {}, {}, {});
    z.setFileName(path(QStringLiteral("exact.qz.xml")));
    QVERIFY(z.SaveFile());
    // Empty password still written, no notes element, no declaration, no whitespace.
    QCOMPARE(readFile(z.FileName()), QByteArray("<Root><PmHeslo/><CasOtvaraniaSec>5</CasOtvaraniaSec>"
                                                "<Identifikatory><Id><Kod>0000000000000000</Kod></Id>"
                                                "</Identifikatory></Root>"));
}

void TestZariadenie::notesLineBreaksBecomeCrLf()
{
    const QString p = path(QStringLiteral("lf.qz.xml"));
    // The file starts with a UTF-8 byte order mark and mixes LF, CRLF and the &#13; CR reference;
    // each break comes back as CRLF, so "a\nb\r\nc&#13;d" reads as "a\r\nb\r\nc\r\nd".
    QVERIFY(writeFile(p, "\xEF\xBB\xBF<Root><Poznamky>a\nb\r\nc&#13;d</Poznamky><Identifikatory/></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QCOMPARE(z.Poznamky(), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

void TestZariadenie::duplicatesAreListedAndMarkChanged()
{
    const QString p = path(QStringLiteral("dup.qz.xml"));
    // Element 2 repeats element 1's code in capitals, and element 4, under another element name,
    // repeats element 3's code.
    QVERIFY(writeFile(p, "<Root><Identifikatory><Id><Kod>021cb801000000a2</Kod><Meno>Prvý</Meno></Id>"
                         "<Id><Kod>021CB801000000A2</Kod><Meno>Druhý</Meno></Id>"
                         "<Id><Kod>0000000000000000</Kod></Id>"
                         "<Iny><Kod>0000000000000000</Kod></Iny></Identifikatory></Root>"));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    // Dropping duplicates makes the loaded data differ from the file, so it is marked changed.
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Count(), 2);
    // The first occurrence of a code is the one kept.
    QCOMPARE(z.Identifikatory().Item(kCode1)->Meno(), QStringLiteral("Prvý"));
    QCOMPARE(script.messages.size(), 1);
    const QString err = colKolekciaIdentifikatorov::ChybaDuplicitnyKluc();
    // One message with one CRLF-separated line per dropped element: its code, its 1-based position
    // in parentheses, a colon and the collection's duplicate text.
    QCOMPARE(script.messages[0].text, kCode1 + QStringLiteral("(2):") + err + QStringLiteral("\r\n") + kCode2
                                          + QStringLiteral("(4):") + err);
    QCOMPARE(script.messages[0].icon, UiDialogs::Exclamation);
}

void TestZariadenie::elementWithoutCodeIsKept()
{
    const QString p = path(QStringLiteral("nokod.qz.xml"));
    // An Id without Kod is loaded as it is, without a message.
    QVERIFY(writeFile(p, "<Root><Identifikatory><Id><Priezvisko>Bez kódu</Priezvisko></Id></Identifikatory></Root>"));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QCOMPARE(z.Identifikatory().Count(), 1);
    QCOMPARE(z.Identifikatory().Item(1)->Priezvisko(), QStringLiteral("Bez kódu"));
    QVERIFY(script.messages.isEmpty());
}

void TestZariadenie::rootAfterDeclarationOrComment()
{
    const QString p = path(QStringLiteral("decl.qz.xml"));
    // An XML declaration, a comment and indentation before and inside Root are accepted, and the
    // file is not marked changed.
    QVERIFY(writeFile(p, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- exported -->\n<Root>\n  <PmHeslo>x</PmHeslo>\n"
                         "  <Identifikatory>\n    <Id><Kod>021cb801000000a2</Kod></Id>\n  </Identifikatory>\n</Root>\n"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QVERIFY(!z.ZmenyBoli());
    QCOMPARE(z.PmHeslo(), QStringLiteral("x"));
    QCOMPARE(z.Identifikatory().Count(), 1);
}

void TestZariadenie::openingTimeFromOtherLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");
    const QLocale sk(QLocale::Slovak, QLocale::Slovakia), en(QLocale::English, QLocale::UnitedStates);
    // The time is read with either decimal separator whatever the locale; text that is not a
    // number, or inf, reads as the unset 5.
    QTest::newRow("dot under sk") << sk << "2.5" << 2.5f;
    QTest::newRow("comma under en") << en << "2,5" << 2.5f;
    QTest::newRow("comma under sk") << sk << "2,5" << 2.5f;
    QTest::newRow("text reads unset") << sk << "päť" << 5.0f;
    QTest::newRow("inf reads unset") << en << "inf" << 5.0f;
}

void TestZariadenie::openingTimeFromOtherLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(float, expected);
    QLocale::setDefault(locale);
    const QString p = path(QStringLiteral("loc.qz.xml"));
    QVERIFY(writeFile(p, "<Root><CasOtvaraniaSec>" + text.toUtf8() + "</CasOtvaraniaSec></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QCOMPARE(z.CasOtvaraniaSec(), expected);
    QVERIFY(z.SaveFile());
    // Saving writes the time back with the current locale's separator; only rows that read 2.5 are
    // checked.
    const QString written = locale.language() == QLocale::Slovak ? QStringLiteral("2,5") : QStringLiteral("2.5");
    if (expected == 2.5f)
        QVERIFY(QString::fromUtf8(readFile(p)).contains(written));
}

void TestZariadenie::missingFile()
{
    DialogScript script;
    claZariadenie z;
    const QString p = path(QStringLiteral("nie-je.qz.xml"));
    QVERIFY(!z.LoadFile(p));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Neexistuje súbor\r\n") + p});
}

void TestZariadenie::badInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray deep;
    // 200000 nested elements, none of them closed.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    QByteArray binary;
    // Fixed seed, so the random bytes are the same on every run.
    QRandomGenerator random(20261212); // the same bytes on every run
    for (int i = 0; i < 4096; ++i)
        binary += char(random.bounded(256));
    QTest::newRow("not XML") << QByteArray("hello, world");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("<Root><PmHeslo>x</PmHeslo><Identifikatory><Id><Kod>ab");
    // The content starts with a NUL byte, followed by 4096 random ones.
    QTest::newRow("binary") << (QByteArray("\x00\x01\x02", 3) + binary);
    QTest::newRow("deeply nested") << deep;
    // A well-formed document whose root is not Root is refused like broken XML.
    QTest::newRow("no Root") << QByteArray("<Other><PmHeslo>x</PmHeslo></Other>");
}

void TestZariadenie::entitiesAreNeverExpanded()
{
    // Well-formed but for its entities: nine levels of ten would be 10^9
    // copies of "lol" if the loader expanded them.
    QByteArray dtd = "<!DOCTYPE Root [<!ENTITY lol0 \"lol\">";
    // Each pass appends one ENTITY declaration made of ten references to the level below.
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&lol" + QByteArray::number(i - 1) + ";";
        dtd += "\">";
    }
    dtd += "]>";
    const QString p = path(QStringLiteral("bomb.qz.xml"));
    QVERIFY(writeFile(p, dtd + "<Root><PmHeslo>&lol9;</PmHeslo><Poznamky>x&lol1;y</Poznamky>"
                               "<Identifikatory><Id><Kod>&lol9;</Kod></Id></Identifikatory></Root>"));
    DialogScript script;
    claZariadenie z;
    const bool loaded = z.LoadFile(p);
    // Either refused with the parse message or read with the references as
    // written; never the expanded text.
    if (!loaded) {
        // The refusal message is the parse text followed by the path.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Nie je možné rozparsovať súbor\r\n") + p});
    } else {
        QVERIFY(script.texts().isEmpty());
        // If the file is read, each reference stays as its literal text in the field.
        QCOMPARE(z.PmHeslo(), QStringLiteral("&lol9;"));
        QCOMPARE(z.Poznamky(), QStringLiteral("x&lol1;y"));
        QCOMPARE(z.Identifikatory().Count(), 1);
        QCOMPARE(z.Identifikatory().Item(1)->KodIdentifikatoraLCase(), QStringLiteral("&lol9;"));
    }
}

void TestZariadenie::badInputIsRefused()
{
    QFETCH(QByteArray, content);
    const QString p = path(QStringLiteral("bad.qz.xml"));
    QVERIFY(writeFile(p, content));
    DialogScript script;
    claZariadenie z;
    QVERIFY(!z.LoadFile(p));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Nie je možné rozparsovať súbor\r\n") + p});
}

void TestZariadenie::hugeFileIsRefusedWithoutReading()
{
    // Sparse: large on paper, nothing on disk.
    const QString p = path(QStringLiteral("huge.qz.xml"));
    // Writes six bytes, then resizes the file to one byte past XmlDokument::MaxFileSize; the rest
    // is a hole, so loading must check the size before it reads anything.
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("<Root>") == 6);
    QVERIFY(f.resize(XmlDokument::MaxFileSize + 1));
    f.close();
    DialogScript script;
    claZariadenie z;
    QVERIFY(!z.LoadFile(p));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Nie je možné rozparsovať súbor\r\n") + p});
    // Removed at once so the large file does not stay in the temporary folder.
    QFile::remove(p);
}

void TestZariadenie::saveKeepsBackupAndReplacesOlderOne()
{
    const QString p = path(QStringLiteral("bak.qz.xml"));
    // A stale backup that the save must replace.
    QVERIFY(writeFile(p + QStringLiteral(".bak"), "very old backup"));
    QVERIFY(writeFile(p, "<Root><PmHeslo>old</PmHeslo></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    z.setPmHeslo(QStringLiteral("new"));
    z.setZmenyBoli(true);
    QVERIFY(z.SaveFile());
    // The backup now holds the database as it was before this save.
    QCOMPARE(readFile(p + QStringLiteral(".bak")), QByteArray("<Root><PmHeslo>old</PmHeslo></Root>"));
    QVERIFY(readFile(p).contains("<PmHeslo>new</PmHeslo>"));
}

void TestZariadenie::saveWithoutNameAsksAndCancelKeepsChanges()
{
    DialogScript script;
    claZariadenie z = sample();
    z.setZmenyBoli(true);
    // Without a file name the save asks for one; the script has no file queued, so the dialog is
    // cancelled, the save fails and the changes stay marked.
    QVERIFY(!z.SaveFile());
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(script.fileRequests.size(), 1);
    const UiDialogs::FileRequest &r = script.fileRequests[0];
    QCOMPARE(r.kind, UiDialogs::SaveFile);
    // Pairs of a label and a pattern, separated by |.
    QCOMPARE(r.filter, QStringLiteral("TEBO (*.qz.xml)|*.qz.xml|Všetky súbory (*.*)|*.*"));
    QCOMPARE(r.initialDir, AdresarAplikacie);
    QVERIFY(r.overwritePrompt);

    const QString chosen = path(QStringLiteral("chosen.qz.xml"));
    // Queues the name the next file dialog answers with.
    script.files.push_back(chosen);
    QVERIFY(z.SaveAsFile());
    QCOMPARE(z.FileName(), chosen);
    QVERIFY(!z.ZmenyBoli());
    // The proposed name was the file name before, which was empty.
    QCOMPARE(script.fileRequests.last().fileName, QString()); // proposed: the name before
}

void TestZariadenie::saveFailureShowsStepMessageAndAsksAgain_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    // Each row names a save step and the exact message its failure shows: the step text, then the
    // file or the "source -> target" pair, then the injected text.
    const QString db = path(QStringLiteral("fail.qz.xml"));
    const QString tmp = db + QStringLiteral(".tmp");
    QTest::newRow("temp") << "temp" << QStringLiteral("Chyba bola počas vymazania súboru\r\n") + tmp + "\r\nboom";
    QTest::newRow("write") << "write" << QStringLiteral("Chyba bola počas zápisu do súboru\r\n") + tmp + "\r\nboom";
    QTest::newRow("backup") << "backup"
                            << QStringLiteral("Chyba bola počas archivácie súboru\r\n") + db + "\r\n->\r\n" + db
                                   + ".bak\r\nboom";
    QTest::newRow("rename") << "rename"
                            << QStringLiteral("Chyba bola počas premenovania súboru\r\n") + tmp + "\r\n->\r\n" + db
                                   + "\r\nboom";
}

void TestZariadenie::saveFailureShowsStepMessageAndAsksAgain()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    const QString db = path(QStringLiteral("fail.qz.xml"));
    const QByteArray old = "<Root><PmHeslo>old</PmHeslo></Root>";
    QVERIFY(writeFile(db, old));
    QVERIFY(writeFile(db + ".bak", "previous backup"));
    // The fault hook gets each step's name and returns the error text for the chosen step; an
    // empty text lets the step go ahead.
    claZariadenie::setSaveFault([step](const QString &s) { return s == step ? QStringLiteral("boom") : QString(); });

    DialogScript script;
    claZariadenie z = sample();
    z.setFileName(db);
    z.setZmenyBoli(true);
    // After the message the code offers the save dialog again.
    QVERIFY(!z.SaveFile()); // the dialog that follows is cancelled
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.fileRequests.size(), 1);
    QVERIFY(z.ZmenyBoli());
    // At every failing step the database keeps its old content.
    QCOMPARE(readFile(db), old);
    // Only the rename step comes after the backup, so only a rename failure leaves .bak already
    // holding the old database.
    if (step != QLatin1String("rename"))
        QCOMPARE(readFile(db + ".bak"), QByteArray("previous backup"));
    else
        QCOMPARE(readFile(db + ".bak"), old);

    // Another name chosen in the dialog saves there.
    claZariadenie::setSaveFault({});
    const QString other = path(QStringLiteral("other-") + step + QStringLiteral(".qz.xml"));
    script.files.push_back(other);
    // With the fault cleared, SaveAsFile takes the queued name and saves there.
    QVERIFY(z.SaveAsFile());
    QCOMPARE(z.FileName(), other);
    QVERIFY(!z.ZmenyBoli());
}

void TestZariadenie::saveIntoVanishedFolder()
{
    QTemporaryDir gone;
    const QString db = gone.filePath(QStringLiteral("x.qz.xml"));
    claZariadenie z = sample();
    z.setFileName(db);
    QVERIFY(z.SaveFile());
    // Removing the folder after one good save makes the next save fail while writing the temporary
    // file.
    QVERIFY(gone.remove());
    DialogScript script;
    z.setZmenyBoli(true);
    QVERIFY(!z.SaveFile());
    QCOMPARE(script.messages.size(), 1);
    QVERIFY(script.messages[0].text.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n") + db
                                               + QStringLiteral(".tmp\r\n")));
    QCOMPARE(script.fileRequests.size(), 1);
    // The dialog offered after the failure proposes the current file name.
    QCOMPARE(script.fileRequests[0].fileName, db);
}

void TestZariadenie::saveOverReadOnlyFile()
{
    const QString db = path(QStringLiteral("ro.qz.xml"));
    const QByteArray old = "<Root><PmHeslo>old</PmHeslo></Root>";
    QVERIFY(writeFile(db, old));
    // With the file read-only, the save fails with the deletion message, and it leaves the old
    // content and no temporary file.
    QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    DialogScript script;
    claZariadenie z = sample();
    z.setFileName(db);
    QVERIFY(!z.SaveFile());
    QCOMPARE(script.messages.size(), 1);
    QVERIFY(script.messages[0].text.startsWith(QStringLiteral("Chyba bola počas vymazania súboru\r\n") + db));
    QCOMPARE(readFile(db), old);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".tmp")));
    // Gives the owner write permission back after the checks.
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestZariadenie::saveOnFullFileSystem()
{
    const QString dir = path(QStringLiteral("full"));
    // A 64 KiB tmpfs, far smaller than the 5000-identifier database below.
    ScratchMount mount(dir, "size=64k");
    if (!mount.ok())
        QSKIP("a small file system needs root to mount");
    const QString db = dir + QStringLiteral("/x.qz.xml");
    claZariadenie small;
    small.setFileName(db);
    small.setPmHeslo(QStringLiteral("old"));
    // A database with one field fits, so there is an old file to protect.
    QVERIFY(small.SaveFile());
    const QByteArray old = readFile(db);

    claZariadenie big;
    big.setFileName(db);
    for (int i = 0; i < 5000; ++i)
        big.Identifikatory().Add(QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')), false, 0, {}, {},
                                 QStringLiteral("poznámka"), QStringLiteral("Meno"), QStringLiteral("Priezvisko"));
    DialogScript script;
    QVERIFY(!big.SaveFile());
    QCOMPARE(script.messages.size(), 1);
    QVERIFY2(script.messages[0].text.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n")),
             qPrintable(script.messages[0].text));
    // The full file system stops the write of the temporary file; the old database is untouched
    // and no partial temporary file remains.
    QCOMPARE(readFile(db), old);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".tmp")));
}

void TestZariadenie::saveInReadOnlyFolder()
{
    const QString dir = path(QStringLiteral("rofs"));
    ScratchMount mount(dir, "size=1m");
    if (!mount.ok())
        QSKIP("a read-only file system needs root to mount");
    const QString db = dir + QStringLiteral("/x.qz.xml");
    claZariadenie z = sample();
    z.setFileName(db);
    QVERIFY(z.SaveFile());
    const QByteArray old = readFile(db);
    // Remounted only after the good save, so the old file exists and can be read back.
    QVERIFY(mount.remountReadOnly());
    DialogScript script;
    z.setPmHeslo(QStringLiteral("changed"));
    z.setZmenyBoli(true);
    QVERIFY(!z.SaveFile());
    QCOMPARE(script.messages.size(), 1);
    QVERIFY(script.messages[0].text.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n")));
    // A failed save keeps the changes marked.
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(readFile(db), old);
}

void TestZariadenie::saveKilledAtAnyMomentLeavesWholeDatabase()
{
    const QString db = path(QStringLiteral("crash.qz.xml"));
    // The number of identifiers in each save; every load after a kill must find all of them.
    const int count = 3000;
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        // Runs the helper program named by the build macro with the test folder, the database path
        // and the identifier count.
        child.start(QStringLiteral(TEBO_SAVE_LOOP), {m_dir.path(), db, QString::number(count)});
        // The first save is complete before the kill, however slow the
        // machine: every round then tests a kill in the middle of a save.
        QByteArray out;
        // Reads output until the first "saved" line, with each wait lasting up to 60 s.
        while (!out.contains("saved\n") && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        QVERIFY2(out.contains("saved\n"), out.constData());
        // Let it save a few more times, then kill it somewhere in a save.
        QTest::qWait(int(QRandomGenerator::global()->bounded(30, 400)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        // Whatever the moment of the kill, a database file exists.
        QVERIFY(QFileInfo::exists(db));

        DialogScript script;
        claZariadenie z;
        QVERIFY2(z.LoadFile(db), qPrintable(script.texts().join(QLatin1Char('|'))));
        // The loaded file must hold a password of A or B and the same text as the last
        // identifier's surname, so it comes from a single save and not a mix of two.
        QVERIFY(z.PmHeslo() == QLatin1String("A") || z.PmHeslo() == QLatin1String("B"));
        QCOMPARE(z.Identifikatory().Count(), count);
        QCOMPARE(z.Identifikatory().Item(count)->Priezvisko(), z.PmHeslo());
    }
}

QTEST_MAIN(TestZariadenie)
#include "test_zariadenie.moc"
