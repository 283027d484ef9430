/*
 * Exercises claZariadenie's loading and saving of a door database file: the exact bytes written,
 * how texts, line breaks, character references and locales round-trip, how duplicate and malformed
 * input is reported, and how a save replaces the file. A DialogScript made in a test collects the
 * messages meant for the user. Save failures at a named step are injected through
 * claZariadenie::setSaveFault, which cleanup clears after every test. Saves go through ulozit to
 * the record's own name or through SaveToFile to a new one. The checks then look at the file, its
 * backup, the lock file and whatever else is left in the folder. Tests that need root or special
 * file systems skip themselves.
 */
#include "app/modMain.h"
#include "model/XmlDokument.h"
#include "model/claZariadenie.h"
#include "model/claDennik.h"

#include "DialogScript.h"
#include "TestFiles.h"
#include "ZmenySuboru.h"

#include <QBuffer>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QString kCode1 = QStringLiteral("021cb801000000a2");

// The most memory the process has held so far.
long peakKilobytes()
{
    // Zero-initialized, so the fields are defined even if getrusage fails.
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes and never falls, so the difference of two calls is how
    // far the peak rose between them.
    return u.ru_maxrss;
}
const QString kCode2 = QStringLiteral("0000000000000000");

// A save to the record's own file, as the program's save does once the
// record has a name; the message of a failure goes to *chyba.
bool ulozit(claZariadenie &z, QString *chyba = nullptr)
{
    QString e;
    const bool ok = z.SaveToFile(z.FileName(), &e);
    // The message is copied only when a pointer was given; the result is returned either way.
    if (chyba)
        *chyba = e;
    return ok;
}

// A small mount of our own for the file-system failures; needs root.
class ScratchMount
{
public:
    ScratchMount(const QString &dir, const QByteArray &options) : m_dir(dir)
    {
        QDir().mkpath(dir);
        // The folder is made first; a tmpfs is mounted only for an effective root user, and ok()
        // tells which happened, so callers can skip. Options go to tmpfs as given, e.g.
        // "size=64k".
        m_ok = ::geteuid() == 0
               && ::mount("tebo-test", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~ScratchMount()
    {
        // Only a mount made here is undone; MNT_DETACH lets the unmount go ahead even while files
        // on it are still open.
        if (m_ok)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    // Remounts in place as read-only, keeping the files already written; false if the call fails.
    bool remountReadOnly()
    {
        return ::mount("tebo-test", QFile::encodeName(m_dir).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QString m_dir;
    bool m_ok = false;
};

// Modes of the regular files this process has open in dir, but `except`.
QList<int> openFileModesIn(const QString &dir, const QString &except)
{
    QList<int> modes;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        char target[4096];
        // One byte is kept free and the text is built from the length n, since readlink does not
        // end the text with a zero.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        // Descriptors that closed since the listing, or whose link cannot be read, are skipped.
        if (n <= 0)
            continue;
        const QString t = QFile::decodeName(QByteArray(target, int(n)));
        struct stat st{};
        // Only files inside dir count, the database itself and its save lock left out; stat on the
        // descriptor's link reports the open file, not a name that may since point elsewhere.
        if (!t.startsWith(dir + QLatin1Char('/')) || t == except || t == claZariadenie::ZamokUlozenia(except)
            || ::stat(link.constData(), &st) != 0
            || !S_ISREG(st.st_mode))
            continue;
        // Keeps the permission bits with set-id and sticky bits and drops the file type, so a
        // private file compares as 0600.
        modes << int(st.st_mode & 07777);
    }
    return modes;
}

} // namespace

class TestClaZariadenie : public QObject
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
    void savedBytesAreTheDocumentWritersBytes_data();
    void savedBytesAreTheDocumentWritersBytes();
    void textsKeepLeadingZeroWidthSpace();
    void notesLineBreaksBecomeCrLf();
    void referenceToZeroIsDroppedKeepingTheRest_data();
    void referenceToZeroIsDroppedKeepingTheRest();
    void duplicatesAreListedAndMarkChanged();
    void duplicatesFarApartInALargeFile();
    void duplicateMessageListsFiftyAndCountsTheRest_data();
    void duplicateMessageListsFiftyAndCountsTheRest();
    void elementWithoutCodeIsKept();
    void rootAfterDeclarationOrComment();
    void openingTimeFromOtherLocale_data();
    void openingTimeFromOtherLocale();
    void missingFile();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void entitiesAreNeverExpanded();
    void hugeFileIsRefusedWithoutReading();
    void notAFileIsRefusedWithoutHanging_data();
    void notAFileIsRefusedWithoutHanging();
    void saveKeepsBackupAndReplacesOlderOne_data();
    void saveKeepsBackupAndReplacesOlderOne();
    void saveToPathTakesTheName();
    void saveKeepsTheJournalBesideIt();
    void saveFailureReportsTheStep_data();
    void saveFailureReportsTheStep();
    void saveIntoVanishedFolder();
    void saveKeepsModeAndGroup_data();
    void saveKeepsModeAndGroup();
    void newFileGetsTheUmaskMode();
    void rootKeepsOwnerAndExtendedAttributes();
    void saveThroughLinkUpdatesTheTarget();
    void saveNeverWritesThroughAForeignLinkBeside();
    void changedByAnotherProgram_data();
    void changedByAnotherProgram();
    void saveOverReadOnlyFile();
    void saveOnFullFileSystem();
    void saveInReadOnlyFolder();
    void saveKilledAtAnyMomentLeavesWholeDatabase();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static claZariadenie sample();
    // Shared by all tests for the whole run; tests that need an empty folder or check a folder's
    // entries make their own QTemporaryDir.
    QTemporaryDir m_dir;
};

void TestClaZariadenie::initTestCase()
{
    // Called once with the shared folder before any test.
    PripravitAplikaciu(m_dir.path());
}

void TestClaZariadenie::init()
{
    // Every test starts under the Slovak locale, whose decimal separator is a comma; tests needing
    // another set it themselves.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestClaZariadenie::cleanup()
{
    // Clears any injected save fault, so a test that fails midway cannot leave it active for the
    // next one.
    claZariadenie::setSaveFault({});
    QLocale::setDefault(QLocale::c());
}

claZariadenie TestClaZariadenie::sample()
{
    claZariadenie z;
    z.setPmHeslo(QStringLiteral("Tajné 1"));
    z.setPoznamky(QStringLiteral("Vchod A\r\nzadné dvere"));
    z.setCasOtvaraniaSec(2.5f);
    // The first identifier is lost and has every text; by what roundTripKeepsEverything reads
    // back, Add takes the code, the lost flag, the number, the flat, the floor, the notes, the
    // first name and the surname.
    z.Identifikatory().Add(kCode1, true, 2, QStringLiteral("12"), QStringLiteral("3"),
                           QStringLiteral("l1\r\nl2"), QStringLiteral("Ján"), QStringLiteral("Novák"));
    // The second identifier has only a surname, so empty fields are saved and read too.
    z.Identifikatory().Add(kCode2, false, 0, {}, {}, {}, {}, QStringLiteral("Čierny"));
    return z;
}

void TestClaZariadenie::openingTimeIsClamped_data()
{
    QTest::addColumn<float>("set");
    QTest::addColumn<float>("read");
    QTest::addColumn<QString>("written");
    // A value of 0 or below reads back as 5 and is written as 5.
    QTest::newRow("unset") << 0.0f << 5.0f << "5";
    QTest::newRow("negative") << -1.0f << 5.0f << "5";
    // Above 30 reads back as 30.
    QTest::newRow("above 30") << 45.0f << 30.0f << "30";
    // 0.1 is kept and, under the Slovak locale from init, written with a decimal comma.
    QTest::newRow("tenth") << 0.1f << 0.1f << "0,1";
    // NaN fails every comparison, so it needs its own row; it too reads back as 5.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 5.0f << "5";
}

void TestClaZariadenie::openingTimeIsClamped()
{
    QFETCH(float, set);
    QFETCH(float, read);
    QFETCH(QString, written);
    claZariadenie z;
    z.setCasOtvaraniaSec(set);
    // Clamping already happens on set, before any save.
    QCOMPARE(z.CasOtvaraniaSec(), read);
    z.setFileName(path(QStringLiteral("time.qz.xml")));
    QVERIFY(ulozit(z));
    // The written element carries the clamped value in the current locale's form.
    QVERIFY(QString::fromUtf8(readFile(z.FileName()))
                .contains(QStringLiteral("<CasOtvaraniaSec>") + written + QStringLiteral("</CasOtvaraniaSec>")));
}

void TestClaZariadenie::roundTripKeepsEverything_data()
{
    QTest::addColumn<QLocale>("locale");
    // Two locales with different decimal separators; 2.5 must survive both.
    QTest::newRow("sk") << QLocale(QLocale::Slovak, QLocale::Slovakia);
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestClaZariadenie::roundTripKeepsEverything()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    DialogScript script;
    claZariadenie a = sample();
    a.setFileName(path(QStringLiteral("round.qz.xml")));
    // Marked changed so the test can see the save clear the flag.
    a.setZmenyBoli(true);
    QVERIFY(ulozit(a));
    QVERIFY(!a.ZmenyBoli());

    claZariadenie b;
    // Loading takes the loaded path as the record's name and leaves the record unchanged.
    QVERIFY(b.LoadFile(a.FileName()));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(!b.ZmenyBoli());
    QCOMPARE(b.FileName(), a.FileName());
    QCOMPARE(b.PmHeslo(), a.PmHeslo());
    QCOMPARE(b.Poznamky(), a.Poznamky());
    QCOMPARE(b.CasOtvaraniaSec(), 2.5f);
    QCOMPARE(b.Identifikatory().Count(), 2);
    // Items are numbered from 1.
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
    // The save leaves no ".tmp" file beside the database.
    QVERIFY(!QFileInfo::exists(a.FileName() + QStringLiteral(".tmp")));
}

void TestClaZariadenie::fileFormatIsExact()
{
    claZariadenie z;
    z.Identifikatory().Add(kCode2, false, 0, {}, {}, {}, {}, {});
    z.setFileName(path(QStringLiteral("exact.qz.xml")));
    // A record with only one bare code; the unset opening time is written as 5 in the expected
    // bytes.
    QVERIFY(ulozit(z));
    // Empty password still written, no notes element, no declaration, no whitespace.
    QCOMPARE(readFile(z.FileName()), QByteArray("<Root><PmHeslo/><CasOtvaraniaSec>5</CasOtvaraniaSec>"
                                                "<Identifikatory><Id><Kod>0000000000000000</Kod></Id>"
                                                "</Identifikatory></Root>"));
}

// U+FEFF at the start of a text is content, not a byte order mark. Every
// field reads back as it was saved, a CR too; the notes, whose lines end in
// CR LF, read back with every break as CR LF. A U+0000 is no character of
// a document: it is dropped and the rest kept.
void TestClaZariadenie::savedBytesAreTheDocumentWritersBytes_data()
{
    QTest::addColumn<QString>("heslo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spatHeslo");
    QTest::addColumn<QString>("spatText");
    QTest::addColumn<QString>("spatPoznamky");
    // spat is the text the identifier fields read back when it differs from text, and poznamky the
    // notes read back, defaulting to spat or text; the password always reads back as given. E.g.
    // the "LF" row keeps "r1\nr2" in the fields but expects "r1\r\nr2" in the notes.
    const auto riadok = [](const char *meno, const QString &heslo, const QString &text, const QString &spat = QString(),
                           const QString &poznamky = QString()) {
        QTest::newRow(meno) << heslo << text << heslo << (spat.isNull() ? text : spat)
                            << (poznamky.isNull() ? (spat.isNull() ? text : spat) : poznamky);
    };
    // Control characters below U+0020, tab included, which must be written and read back
    // unchanged.
    const QString riadiace = QString::fromUtf16(u"a\u0001b\u001fc\td\u000be");
    riadok("empty database", QString(), QString());
    riadok("diacritics", QStringLiteral("Ťažké heslo"), QStringLiteral("Ľubomír Šťastný, ôsmy dvor"));
    riadok("markup characters", QStringLiteral("<&>\"'"), QStringLiteral("a < b && c > \"d\" 'e' ]]>"));
    riadok("entity-like text", QStringLiteral("&amp;"), QStringLiteral("&lt;&#65;&nbsp;&#0;"));
    riadok("CR LF and tab", QStringLiteral("x"), QStringLiteral("r1\r\nr2\tkoniec"));
    // The password and fields keep each lone CR, while the notes turn it into CR LF, e.g. "\rr1"
    // becomes "\r\nr1".
    riadok("lone CR", QStringLiteral("a\rb"), QStringLiteral("\rr1\rr2\r"), QString(), QStringLiteral("\r\nr1\r\nr2\r\n"));
    riadok("LF", QStringLiteral("x"), QStringLiteral("r1\nr2"), QString(), QStringLiteral("r1\r\nr2"));
    riadok("tab", QStringLiteral("x\ty"), QStringLiteral("r1\tkoniec"));
    riadok("control characters", riadiace, riadiace);
    // A character outside the basic plane, held as a surrogate pair in QString, followed by a
    // trailing U+FEFF.
    riadok("beyond the basic plane", QStringLiteral("x"), QString::fromUtf16(u"kľúč \U0001F511 \uFEFF"));
    // An unpaired surrogate cannot be encoded, so it reads back as U+FFFD in the password, the
    // fields and the notes alike.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString::fromUtf16(u"a\xDC00z") << QString(QChar(0xFFFD))
                                    << QString::fromUtf16(u"a\uFFFDz") << QString::fromUtf16(u"a\uFFFDz");
    // The explicit lengths 3 and 7 keep the embedded U+0000 in the QString; without them fromUtf16
    // would stop at it.
    QTest::newRow("zero character") << QString::fromUtf16(u"x\u0000y", 3) << QString::fromUtf16(u"pred\u0000po", 7)
                                    << QStringLiteral("xy") << QStringLiteral("predpo") << QStringLiteral("predpo");
}

void TestClaZariadenie::savedBytesAreTheDocumentWritersBytes()
{
    QFETCH(QString, heslo);
    QFETCH(QString, text);
    QFETCH(QString, spatHeslo);
    QFETCH(QString, spatText);
    QFETCH(QString, spatPoznamky);
    claZariadenie a;
    a.setPmHeslo(heslo);
    a.setPoznamky(text);
    a.setCasOtvaraniaSec(2.5f);
    // With empty text no identifiers are added, so the "empty database" row saves an empty list.
    if (!text.isEmpty()) {
        // The number -7 must be saved and read back as given.
        a.Identifikatory().Add(kCode1, true, -7, text, text, text, text, text);
        a.Identifikatory().Add(kCode2, false, 0, {}, {}, {}, {}, QStringLiteral("Čierny"));
    }
    a.setFileName(path(QStringLiteral("stream.qz.xml")));
    DialogScript script;
    QVERIFY(ulozit(a));

    // The same database through the document and its writer.
    XmlDokument doc;
    // Built as the save is expected to: PmHeslo always, Poznamky only when not empty, the time
    // through FormatovatCas, then each identifier through its own SaveToXmlElem.
    XmlUzol root = doc.createElement("Root");
    auto pridat = [&](XmlUzol &kam, const char *meno, const QString &t) {
        XmlUzol e = doc.createElement(meno);
        e.setText(t);
        kam.appendChild(e);
    };
    pridat(root, "PmHeslo", a.PmHeslo());
    if (!a.Poznamky().isEmpty())
        pridat(root, "Poznamky", a.Poznamky());
    pridat(root, "CasOtvaraniaSec", claZariadenie::FormatovatCas(a.CasOtvaraniaSec()));
    XmlUzol zoznam = doc.createElement("Identifikatory");
    for (int i = 1; i <= a.Identifikatory().Count(); ++i) {
        XmlUzol id = doc.createElement("Id");
        QVERIFY(a.Identifikatory().Item(i)->SaveToXmlElem(doc, id));
        zoznam.appendChild(id);
    }
    root.appendChild(zoznam);
    doc.appendChild(root);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(doc.save(&buffer));
    // Byte-for-byte equality, so the save adds no declaration, whitespace or byte order mark of
    // its own.
    QCOMPARE(readFile(a.FileName()), buffer.data());

    // And what was saved loads back as it was.
    claZariadenie b;
    QVERIFY(b.LoadFile(a.FileName()));
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(b.Identifikatory().Count(), a.Identifikatory().Count());
    QCOMPARE(b.PmHeslo(), spatHeslo);
    QCOMPARE(b.Poznamky(), spatPoznamky);
    for (int i = 1; i <= a.Identifikatory().Count(); ++i) {
        const IdentifikatorPtr x = a.Identifikatory().Item(i);
        const IdentifikatorPtr y = b.Identifikatory().Item(i);
        QCOMPARE(y->KodIdentifikatoraLCase(), x->KodIdentifikatoraLCase());
        QCOMPARE(y->FlagStrateny(), x->FlagStrateny());
        QCOMPARE(y->PoradoveCisloPreDanePriezvisko(), x->PoradoveCisloPreDanePriezvisko());
        // The first identifier holds the text in every field, the second its own.
        const bool zTextu = i == 1;
        QCOMPARE(y->Priezvisko(), zTextu ? spatText : x->Priezvisko());
        QCOMPARE(y->Meno(), zTextu ? spatText : x->Meno());
        QCOMPARE(y->Poschodie(), zTextu ? spatText : x->Poschodie());
        QCOMPARE(y->CisloBytuKancelarie(), zTextu ? spatText : x->CisloBytuKancelarie());
        // The first identifier's notes follow the same CR LF rule as the record's notes.
        QCOMPARE(y->Poznamky(), zTextu ? spatPoznamky : x->Poznamky());
    }
}

void TestClaZariadenie::textsKeepLeadingZeroWidthSpace()
{
    // U+FEFF, which as the first bytes of a file would be read as a byte order mark.
    const QString feff(QChar(0xFEFF));
    DialogScript script;
    claZariadenie a;
    a.setFileName(path(QStringLiteral("feff.qz.xml")));
    // Two marks at the start, so a loader that took one of them for a byte order mark would fail
    // the comparison.
    a.setPmHeslo(feff + feff + QStringLiteral("heslo"));
    // The surname is nothing but U+FEFF and must not read back empty.
    QVERIFY(a.Identifikatory().Add(QStringLiteral("01a54dca18253042"), false, 0, {}, {}, {}, feff + QStringLiteral("Ján"),
                                   feff));
    QVERIFY(ulozit(a));
    claZariadenie b;
    QVERIFY(b.LoadFile(a.FileName()));
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(b.PmHeslo(), a.PmHeslo());
    QCOMPARE(b.Identifikatory().Item(1)->Meno(), feff + QStringLiteral("Ján"));
    QCOMPARE(b.Identifikatory().Item(1)->Priezvisko(), feff);
}

void TestClaZariadenie::notesLineBreaksBecomeCrLf()
{
    const QString p = path(QStringLiteral("lf.qz.xml"));
    // The file starts with the UTF-8 byte order mark; the notes mix LF, CR LF and a CR written as
    // "&#13;", and all three read back as CR LF.
    QVERIFY(writeFile(p, "\xEF\xBB\xBF<Root><Poznamky>a\nb\r\nc&#13;d</Poznamky><Identifikatory/></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QCOMPARE(z.Poznamky(), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

// "&#0;" names no character a document may hold: it is dropped, and the
// text after it stays (it used to end the text there).
void TestClaZariadenie::referenceToZeroIsDroppedKeepingTheRest_data()
{
    QTest::addColumn<QByteArray>("text"); // the element text as the file holds it
    QTest::addColumn<QString>("read");
    QTest::addColumn<QByteArray>("encoding"); // "", "utf16le" or "utf16be", each with its byte order mark
    QTest::newRow("decimal") << QByteArray("pred&#0;po") << "predpo" << QByteArray();
    QTest::newRow("hexadecimal, many zeros") << QByteArray("pred&#x0000;po") << "predpo" << QByteArray();
    QTest::newRow("at both ends and twice") << QByteArray("&#0;a&#00;&#x0;b&#0;") << "ab" << QByteArray();
    // Only zero is dropped: "&#01;", "&#10;", "&#100;" and "&#x30;" read as U+0001, LF, "d" and
    // "0".
    QTest::newRow("other references stay") << QByteArray("a&#01;b&#10;c&#100;&#x30;") << QString::fromUtf16(u"a\u0001b\nc" u"d0")
                                           << QByteArray();
    // An escaped ampersand followed by plain text, so it reads as the literal "&#0;".
    QTest::newRow("not a reference") << QByteArray("&amp;#0;") << "&#0;" << QByteArray();
    // Inside a CDATA section the reference is plain text and stays; the one after the section is
    // dropped.
    QTest::newRow("text of a CDATA section") << QByteArray("<![CDATA[a&#0;b]]>&#0;c") << "a&#0;bc" << QByteArray();
    // References inside a comment or a processing instruction are not text and leave no trace.
    QTest::newRow("after a comment and an instruction") << QByteArray("<!-- &#0; --><?pi &#0;?>a&#0;b") << "ab"
                                                       << QByteArray();
    QTest::newRow("UTF-16 LE") << QByteArray("pred&#0;po") << "predpo" << QByteArray("utf16le");
    QTest::newRow("UTF-16 BE") << QByteArray("pred&#x0;po") << "predpo" << QByteArray("utf16be");
}

void TestClaZariadenie::referenceToZeroIsDroppedKeepingTheRest()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    QFETCH(QByteArray, encoding);
    // The same text goes into the password and into an identifier's first name, so both readers
    // are checked.
    const QString xml = QStringLiteral("<Root><PmHeslo>%1</PmHeslo><Identifikatory><Id><Kod>021cb801000000a2</Kod>"
                                       "<Meno>%1</Meno></Id></Identifikatory></Root>")
                            .arg(QString::fromUtf8(text));
    QByteArray bytes = xml.toUtf8();
    if (!encoding.isEmpty()) {
        // The last two rows are re-encoded as UTF-16 with a byte order mark; the rest stay UTF-8
        // without one.
        QStringEncoder encoder(encoding == "utf16le" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        bytes = encoder.encode(xml);
    }
    const QString p = path(QStringLiteral("zero.qz.xml"));
    QVERIFY(writeFile(p, bytes));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(z.PmHeslo(), read);
    QCOMPARE(z.Identifikatory().Item(1)->Meno(), read);
}

void TestClaZariadenie::duplicatesAreListedAndMarkChanged()
{
    const QString p = path(QStringLiteral("dup.qz.xml"));
    // The second Id repeats the first code in upper case; the fourth child is no Id but repeats
    // the third code.
    QVERIFY(writeFile(p, "<Root><Identifikatory><Id><Kod>021cb801000000a2</Kod><Meno>Prvý</Meno></Id>"
                         "<Id><Kod>021CB801000000A2</Kod><Meno>Druhý</Meno></Id>"
                         "<Id><Kod>0000000000000000</Kod></Id>"
                         "<Iny><Kod>0000000000000000</Kod></Iny></Identifikatory></Root>"));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    // Refused elements are left out, so the loaded record differs from the file and counts as
    // changed.
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Count(), 2);
    // Item also takes a code and finds that identifier; of two equal codes the first in the file
    // is kept.
    QCOMPARE(z.Identifikatory().Item(kCode1)->Meno(), QStringLiteral("Prvý"));
    QCOMPARE(script.messages.size(), 1);
    const QString err = colKolekciaIdentifikatorov::ChybaDuplicitnyKluc();
    // One line per refused element, "code(position):" and the error, joined by CR LF; positions
    // count every child of Identifikatory from 1, the Iny element included.
    QCOMPARE(script.messages[0].text, kCode1 + QStringLiteral("(2):") + err + QStringLiteral("\r\n") + kCode2
                                          + QStringLiteral("(4):") + err);
    QCOMPARE(script.messages[0].icon, UiDialogs::Exclamation);
}

// Records far apart in a large file are still compared, and each refused
// one is named by its place in the file.
void TestClaZariadenie::duplicatesFarApartInALargeFile()
{
    // The same 16-digit hex form as the codes elsewhere.
    const auto kod = [](int i) { return QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')); };
    QByteArray xml = "<Root><Identifikatory>";
    for (int i = 1; i <= 3000; ++i) {
        // Element 1100 repeats code 5 in upper case and element 3000 repeats code 2999; every
        // other element has code i, and Pc holds i so the test can tell which copy was kept.
        const int k = i == 1100 ? 5 : i == 3000 ? 2999 : i;
        xml += "<Id><Kod>" + (i == 1100 ? kod(k).toUpper() : kod(k)).toLatin1() + "</Kod><Pc>"
               + QByteArray::number(i) + "</Pc></Id>";
    }
    xml += "</Identifikatory></Root>";
    const QString p = path(QStringLiteral("large-dup.qz.xml"));
    QVERIFY(writeFile(p, xml));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    // 3000 elements less the 2 refused.
    QCOMPARE(z.Identifikatory().Count(), 2998);
    QCOMPARE(z.Identifikatory().Item(kod(5))->PoradoveCisloPreDanePriezvisko(), 5);
    QCOMPARE(z.Identifikatory().Item(kod(2999))->PoradoveCisloPreDanePriezvisko(), 2999);
    // By position, element 1099 is still item 1099.
    QCOMPARE(z.Identifikatory().Item(1099)->PoradoveCisloPreDanePriezvisko(), 1099);
    // Element 1100 was refused, so item 1100 is element 1101 and everything after it moves up by
    // one.
    QCOMPARE(z.Identifikatory().Item(1100)->PoradoveCisloPreDanePriezvisko(), 1101);
    QCOMPARE(script.messages.size(), 1);
    const QString err = colKolekciaIdentifikatorov::ChybaDuplicitnyKluc();
    QCOMPARE(script.messages[0].text, kod(5) + QStringLiteral("(1100):") + err + QStringLiteral("\r\n") + kod(2999)
                                          + QStringLiteral("(3000):") + err);
}

// The message lists the first fifty refused elements and counts the rest,
// whatever their number; every one is still refused.
void TestClaZariadenie::duplicateMessageListsFiftyAndCountsTheRest_data()
{
    QTest::addColumn<QByteArray>("prvok");  // the element, repeated
    QTest::addColumn<int>("opakovani");     // times it is there
    QTest::addColumn<QString>("kod");       // the code kept

    // 51 copies: the first is kept and 50 refused; the upper-case code is kept in lower case.
    QTest::newRow("50 refused, all listed") << QByteArray("<Id><Kod>021CB801000000A2</Kod></Id>") << 51
                                            << "021cb801000000a2";
    QTest::newRow("51 refused, one counted") << QByteArray("<Id><Kod>021cb801000000a2</Kod></Id>") << 52
                                             << "021cb801000000a2";
    // 5000 Id elements without a code all share one code: one is kept and 4999 refused.
    QTest::newRow("empty elements") << QByteArray("<Id/>") << 5000 << "";
}

void TestClaZariadenie::duplicateMessageListsFiftyAndCountsTheRest()
{
    QFETCH(QByteArray, prvok);
    QFETCH(int, opakovani);
    QFETCH(QString, kod);
    const QString p = path(QStringLiteral("opakovane.qz.xml"));
    QVERIFY(writeFile(p, "<Root><Identifikatory>" + prvok.repeated(opakovani) + "</Identifikatory></Root>"));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Count(), 1);
    QCOMPARE(z.Identifikatory().Item(1)->KodIdentifikatoraLCase(), kod);
    // pocet counts every refused element, not only those listed.
    QCOMPARE(z.Duplicity().pocet, qint64(opakovani - 1));

    QStringList ocakavane;
    // Refused copies sit at positions 2 onward and the list stops after kMaxVypisanychDuplicit of
    // them; with 52 copies and a limit of 50, positions 2 to 51 are listed and one more line
    // counts the remaining 1.
    const int vypisane = std::min(opakovani - 1, claZariadenie::kMaxVypisanychDuplicit);
    for (int i = 2; i <= vypisane + 1; ++i)
        ocakavane << kod + QStringLiteral("(%1):").arg(i) + colKolekciaIdentifikatorov::ChybaDuplicitnyKluc();
    if (opakovani - 1 > vypisane)
        ocakavane << QStringLiteral("... a ďalšie vynechané duplicitné identifikátory: %1").arg(opakovani - 1 - vypisane);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text.split(QStringLiteral("\r\n")), ocakavane);
    // prve holds exactly the listed pairs of code and position.
    QCOMPARE(int(z.Duplicity().prve.size()), vypisane);
    QCOMPARE(z.Duplicity().prve.back(), std::make_pair(kod, qint64(vypisane + 1)));
}

void TestClaZariadenie::elementWithoutCodeIsKept()
{
    const QString p = path(QStringLiteral("nokod.qz.xml"));
    // An Id without a Kod is kept with its other fields and draws no message.
    QVERIFY(writeFile(p, "<Root><Identifikatory><Id><Priezvisko>Bez kódu</Priezvisko></Id></Identifikatory></Root>"));
    DialogScript script;
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QCOMPARE(z.Identifikatory().Count(), 1);
    QCOMPARE(z.Identifikatory().Item(1)->Priezvisko(), QStringLiteral("Bez kódu"));
    QVERIFY(script.messages.isEmpty());
}

void TestClaZariadenie::rootAfterDeclarationOrComment()
{
    const QString p = path(QStringLiteral("decl.qz.xml"));
    // A declaration, a comment, and newlines with indentation before and inside Root are accepted
    // and do not mark the record changed.
    QVERIFY(writeFile(p, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- exported -->\n<Root>\n  <PmHeslo>x</PmHeslo>\n"
                         "  <Identifikatory>\n    <Id><Kod>021cb801000000a2</Kod></Id>\n  </Identifikatory>\n</Root>\n"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    QVERIFY(!z.ZmenyBoli());
    QCOMPARE(z.PmHeslo(), QStringLiteral("x"));
    QCOMPARE(z.Identifikatory().Count(), 1);
}

void TestClaZariadenie::openingTimeFromOtherLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");
    const QLocale sk(QLocale::Slovak, QLocale::Slovakia), en(QLocale::English, QLocale::UnitedStates);
    // A dot or a comma reads under either locale.
    QTest::newRow("dot under sk") << sk << "2.5" << 2.5f;
    QTest::newRow("comma under en") << en << "2,5" << 2.5f;
    QTest::newRow("comma under sk") << sk << "2,5" << 2.5f;
    // Text that is not a number reads as unset, 5.
    QTest::newRow("text reads unset") << sk << "päť" << 5.0f;
    // Infinity reads as unset too, not as above 30.
    QTest::newRow("inf reads unset") << en << "inf" << 5.0f;
}

void TestClaZariadenie::openingTimeFromOtherLocale()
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
    QVERIFY(ulozit(z));
    // The save writes the time in the current locale's form; it is checked only for rows that read
    // 2.5.
    const QString written = locale.language() == QLocale::Slovak ? QStringLiteral("2,5") : QStringLiteral("2.5");
    if (expected == 2.5f)
        QVERIFY(QString::fromUtf8(readFile(p)).contains(written));
}

void TestClaZariadenie::missingFile()
{
    DialogScript script;
    claZariadenie z;
    const QString p = path(QStringLiteral("nie-je.qz.xml"));
    QVERIFY(!z.LoadFile(p));
    // A missing file fails the load with a single message naming the path.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Neexistuje súbor\r\n") + p});
}

void TestClaZariadenie::badInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray deep;
    // 200000 elements opened and never closed, nested as deep as the file allows.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    QByteArray binary;
    QRandomGenerator random(20261212); // the same bytes on every run
    for (int i = 0; i < 4096; ++i)
        binary += char(random.bounded(256));
    QTest::newRow("not XML") << QByteArray("hello, world");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("<Root><PmHeslo>x</PmHeslo><Identifikatory><Id><Kod>ab");
    // Three control bytes in front, so the content starts with a zero byte whatever the random
    // bytes are.
    QTest::newRow("binary") << (QByteArray("\x00\x01\x02", 3) + binary);
    QTest::newRow("deeply nested") << deep;
    // Well-formed, but the root element is not Root.
    QTest::newRow("no Root") << QByteArray("<Other><PmHeslo>x</PmHeslo></Other>");
}

void TestClaZariadenie::entitiesAreNeverExpanded()
{
    // Well-formed but for its entities: nine levels of ten would be 10^9
    // copies of "lol" if the loader expanded them.
    QByteArray dtd = "<!DOCTYPE Root [<!ENTITY lol0 \"lol\">";
    // Each lol<i> is ten references to lol<i-1>, so every level multiplies the size by ten.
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
    // The peak is read just before the load, so only growth caused by loading counts; the limit
    // below is 64 MiB expressed in kilobytes.
    const long peakBefore = peakKilobytes();
    // Read with the references as written: the only fault is the entities.
    QVERIFY(z.LoadFile(p));
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(z.PmHeslo(), QStringLiteral("&lol9;"));
    QCOMPARE(z.Poznamky(), QStringLiteral("x&lol1;y"));
    QCOMPARE(z.Identifikatory().Count(), 1);
    QCOMPARE(z.Identifikatory().Item(1)->KodIdentifikatoraLCase(), QStringLiteral("&lol9;"));
    // Expanded, &lol9; alone would be three gigabytes of text.
    QVERIFY2(peakKilobytes() - peakBefore < 64 * 1024, qPrintable(QString::number(peakKilobytes() - peakBefore)));
}

void TestClaZariadenie::badInputIsRefused()
{
    QFETCH(QByteArray, content);
    const QString p = path(QStringLiteral("bad.qz.xml"));
    QVERIFY(writeFile(p, content));
    DialogScript script;
    claZariadenie z;
    QVERIFY(!z.LoadFile(p));
    // Each bad input fails the load with one message of the same text and path.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Nie je možné rozparsovať súbor\r\n") + p});
}

void TestClaZariadenie::hugeFileIsRefusedWithoutReading()
{
    // Sparse: large on paper, nothing on disk.
    const QString p = path(QStringLiteral("huge.qz.xml"));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("<Root>") == 6);
    // Resizing past the end leaves a hole, so the file claims MaxFileSize+1 bytes without using
    // the disk; one byte over the cap must already be refused.
    QVERIFY(f.resize(XmlDokument::MaxFileSize + 1));
    f.close();
    DialogScript script;
    claZariadenie z;
    QVERIFY(!z.LoadFile(p));
    QCOMPARE(script.texts(),
             QStringList{QStringLiteral("Nie je možné rozparsovať súbor\r\n") + p + QStringLiteral("\r\nSúbor je príliš veľký.")});
    // Removed so the oversized file does not stay in the shared folder for later tests.
    QFile::remove(p);
}

void TestClaZariadenie::notAFileIsRefusedWithoutHanging_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notAFile = QStringLiteral("Nie je to obyčajný súbor.");
    QTest::newRow("folder") << "folder" << notAFile;
    // A FIFO without a writer would block a plain open for reading, so refusing it must not wait
    // on it.
    QTest::newRow("FIFO") << "fifo" << notAFile;
    QTest::newRow("device") << "device" << notAFile;
    // A read error reports the system's text for EIO as the reason.
    QTest::newRow("read error") << "ioerror" << systemErrorText(EIO);
    // The kind carries the size after the colon.
    QTest::newRow("just over the cap") << QStringLiteral("oversize:%1").arg(XmlDokument::MaxFileSize + 1)
                                       << "Súbor je príliš veľký.";
}

void TestClaZariadenie::notAFileIsRefusedWithoutHanging()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Each row gets its own folder for its odd file.
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("x.qz.xml"));
    QVERIFY(makeOddFile(kind, p));
    DialogScript script;
    claZariadenie z;
    QVERIFY(!z.LoadFile(p));
    QCOMPARE(script.texts(),
             QStringList{QStringLiteral("Nie je možné rozparsovať súbor\r\n") + p + QStringLiteral("\r\n") + reason});
}

void TestClaZariadenie::saveKeepsBackupAndReplacesOlderOne_data()
{
    QTest::addColumn<bool>("backupIsLink");
    QTest::newRow("older backup") << false;
    // A save stopped after its backup leaves the backup a link of the database.
    QTest::newRow("backup is a link of the database") << true;
}

void TestClaZariadenie::saveKeepsBackupAndReplacesOlderOne()
{
    QFETCH(bool, backupIsLink);
    // The row flag is part of the folder name, so the two rows do not share files.
    const QString folder = path(QStringLiteral("bak-%1").arg(backupIsLink));
    QVERIFY(QDir().mkpath(folder));
    const QString p = folder + QStringLiteral("/bak.qz.xml");
    QVERIFY(writeFile(p, "<Root><PmHeslo>old</PmHeslo></Root>"));
    // A hard link makes the backup and the database one file; the save must leave the old content
    // in the backup, not write through it.
    if (backupIsLink)
        QCOMPARE(::link(QFile::encodeName(p).constData(), QFile::encodeName(p + QStringLiteral(".bak")).constData()), 0);
    else
        QVERIFY(writeFile(p + QStringLiteral(".bak"), "very old backup"));
    claZariadenie z;
    QVERIFY(z.LoadFile(p));
    z.setPmHeslo(QStringLiteral("new"));
    z.setZmenyBoli(true);
    QVERIFY(ulozit(z));
    // In both rows the backup now holds what the database held before the save.
    QCOMPARE(readFile(p + QStringLiteral(".bak")), QByteArray("<Root><PmHeslo>old</PmHeslo></Root>"));
    QVERIFY(readFile(p).contains("<PmHeslo>new</PmHeslo>"));
    // The save's lock file stays for the next save.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({".bak.qz.xml.lock", "bak.qz.xml", "bak.qz.xml.bak"}));
}

void TestClaZariadenie::saveKeepsTheJournalBesideIt()
{
    // The journal's name ends like a save's temporary file ("name." and six
    // letters); saves clean those up but never the journal.
    const QString db = path(QStringLiteral("dennik-vedla.qz.xml"));
    // The sample has no name; SaveToFile gives it db.
    claZariadenie z = sample();
    QString chyba;
    QVERIFY2(z.SaveToFile(db, &chyba), qPrintable(chyba));
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"result", "verified"}}));
    // The journal's bytes after one send, compared after two more saves.
    const QByteArray obsah = readFile(claDennik::CestaPre(db));
    QVERIFY(!obsah.isEmpty());
    QVERIFY2(z.SaveToFile(db, &chyba), qPrintable(chyba));
    QVERIFY2(z.SaveToFile(db, &chyba), qPrintable(chyba));
    QCOMPARE(readFile(claDennik::CestaPre(db)), obsah);
    // PosledneOdoslania still finds the verified send after both saves.
    QVERIFY(claDennik::PosledneOdoslania(db).overene);
}

void TestClaZariadenie::saveToPathTakesTheName()
{
    // A record without a name gets the one it is saved to, and only then.
    DialogScript script;
    claZariadenie z = sample();
    z.setZmenyBoli(true);
    QString chyba;
    // The folder does not exist, so this save fails.
    QVERIFY(!z.SaveToFile(path(QStringLiteral("chyba/nie/je.qz.xml")), &chyba));
    QVERIFY(!chyba.isEmpty());
    // A failed save leaves the record nameless and still changed.
    QCOMPARE(z.FileName(), QString());
    QVERIFY(z.ZmenyBoli());
    const QString chosen = path(QStringLiteral("chosen.qz.xml"));
    QVERIFY(z.SaveToFile(chosen, &chyba));
    QCOMPARE(z.FileName(), chosen);
    QVERIFY(!z.ZmenyBoli());
    QVERIFY(readFile(chosen).contains("<PmHeslo>Tajné 1</PmHeslo>"));
    QVERIFY(script.messages.isEmpty());
    // No file dialog was asked for either.
    QVERIFY(script.fileRequests.isEmpty());
}

void TestClaZariadenie::saveFailureReportsTheStep_data()
{
    // Rows of a step name and the expected message, where "<db>" stands for the database path.
    riadkyZlyhaniUlozenia();
}

void TestClaZariadenie::saveFailureReportsTheStep()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("fail.qz.xml"));
    message.replace(QLatin1String("<db>"), db);
    const QByteArray old = "<Root><PmHeslo>old</PmHeslo></Root>";
    QVERIFY(writeFile(db, old));
    QVERIFY(writeFile(db + ".bak", "previous backup"));
    // The hook returns "boom" only for this row's step, failing the save there, and an empty text
    // for every other step.
    claZariadenie::setSaveFault([step](const QString &s) { return s == step ? QStringLiteral("boom") : QString(); });

    DialogScript script;
    claZariadenie z = sample();
    z.setFileName(db);
    z.setZmenyBoli(true);
    QString chyba;
    QVERIFY(!ulozit(z, &chyba));
    QCOMPARE(chyba, message);
    QVERIFY(script.messages.isEmpty());
    QVERIFY(script.fileRequests.isEmpty());
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.FileName(), db);
    // Whatever step failed, the database keeps its old bytes.
    QCOMPARE(readFile(db), old);
    // Failing before the rename leaves the older backup untouched; failing at the rename finds the
    // new backup already holding the old database content.
    if (step != QLatin1String("rename"))
        QCOMPARE(readFile(db + ".bak"), QByteArray("previous backup"));
    else
        QCOMPARE(readFile(db + ".bak"), old);
    // Nothing of the failed save is left beside the database.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral(".fail.qz.xml.lock"), QStringLiteral("fail.qz.xml"),
                          QStringLiteral("fail.qz.xml.bak")}));

    // Saved to another name once the step works again.
    claZariadenie::setSaveFault({});
    // The step is part of the name, so each row saves to its own file.
    const QString other = dir.filePath(QStringLiteral("other-") + step + QStringLiteral(".qz.xml"));
    QVERIFY(z.SaveToFile(other, &chyba));
    QCOMPARE(z.FileName(), other);
    QVERIFY(!z.ZmenyBoli());
}

void TestClaZariadenie::saveIntoVanishedFolder()
{
    QTemporaryDir gone;
    const QString db = gone.filePath(QStringLiteral("x.qz.xml"));
    claZariadenie z = sample();
    z.setFileName(db);
    QVERIFY(ulozit(z));
    // The folder is deleted under the record after its first save.
    QVERIFY(gone.remove());
    DialogScript script;
    z.setZmenyBoli(true);
    QString chyba;
    QVERIFY(!ulozit(z, &chyba));
    // The error starts with the write step's text and the path, followed by a reason.
    QVERIFY2(chyba.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n") + db + QStringLiteral("\r\n")),
             qPrintable(chyba));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(script.fileRequests.isEmpty());
    QCOMPARE(z.FileName(), db);
}

void TestClaZariadenie::saveKeepsModeAndGroup_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherGroup");
    // Modes private to the owner, group-readable and world-readable; the last row also moves the
    // file to another group.
    QTest::newRow("600, the password kept private") << 0600 << false;
    QTest::newRow("640") << 0640 << false;
    QTest::newRow("604") << 0604 << false;
    QTest::newRow("660 with another group") << 0660 << true;
}

void TestClaZariadenie::saveKeepsModeAndGroup()
{
    QFETCH(int, mode);
    QFETCH(bool, otherGroup);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("mode.qz.xml"));
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo></Root>"));
    QCOMPARE(::chmod(QFile::encodeName(db).constData(), mode_t(mode)), 0);
    gid_t group = ::getegid();
    if (otherGroup) {
        // Root may give any group; another user one of its other groups.
        if (::geteuid() == 0) {
            // A group number of no meaning; root may give any.
            group = 4242;
        } else {
            gid_t groups[64];
            const int n = ::getgroups(64, groups);
            // Takes the first supplementary group that differs from the effective one; the loop
            // stops as soon as one is found.
            for (int i = 0; i < n && group == ::getegid(); ++i)
                group = groups[i];
            if (group == ::getegid())
                QSKIP("this user belongs to no second group to give the file");
        }
        QCOMPARE(::chown(QFile::encodeName(db).constData(), uid_t(-1), group), 0);
        // The mode is set again after the group change, so the file has exactly the row's mode.
        QCOMPARE(::chmod(QFile::encodeName(db).constData(), mode_t(mode)), 0);
    }
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPmHeslo(QStringLiteral("new"));
    // While the new content is written, only its owner may read it.
    QList<int> whileSaving;
    // The hook runs at each save step and, at "backup", records the modes of files open in the
    // folder besides the database and its lock.
    claZariadenie::setSaveFault([&](const QString &step) {
        if (step == QLatin1String("backup"))
            whileSaving = openFileModesIn(dir.path(), db);
        return QString();
    });
    QVERIFY(ulozit(z));
    claZariadenie::setSaveFault({});
    // Exactly one such file, the new content, at 0600, whatever the database's own mode.
    QCOMPARE(whileSaving, QList<int>{0600});
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(db).constData(), &st), 0);
    // After the save the database has its old mode and group again.
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(st.st_gid, group);
    QVERIFY(readFile(db).contains("<PmHeslo>new</PmHeslo>"));
}

// Root saving another user's database: the owner can still open it, and
// its extended attributes (an access-control list among them) stay.
void TestClaZariadenie::rootKeepsOwnerAndExtendedAttributes()
{
    if (::geteuid() != 0)
        QSKIP("only root may give a file another owner");
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("cudzia.qz.xml"));
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo></Root>"));
    const QByteArray c = QFile::encodeName(db);
    // Owner and group 12345, not the running user, so the save must restore them.
    QCOMPARE(::chown(c.constData(), 12345, 12345), 0);
    QCOMPARE(::chmod(c.constData(), 0640), 0);
    const QByteArray hodnota = "keep me";
    // Without user attributes on this file system the whole test is skipped.
    if (::setxattr(c.constData(), "user.tebo", hodnota.constData(), size_t(hodnota.size()), 0) != 0)
        QSKIP("this file system keeps no user extended attributes");
    // user::rw-, user:12346:r--, group::r--, mask::r--, other::--- as the
    // kernel stores an access ACL.
    QByteArray acl;
    // Appends a 32-bit number in little-endian order.
    auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) acl.append(char((v >> (8 * i)) & 0xff)); };
    auto zaznam = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(char(tag & 0xff)).append(char(tag >> 8)).append(char(perm & 0xff)).append(char(perm >> 8));
        le32(id);
    };
    // The header value 2, then five entries of a 16-bit tag, a 16-bit permission and a 32-bit id.
    le32(2);
    // Entries that name no user or group carry the id -1.
    zaznam(0x01, 6, quint32(-1));
    zaznam(0x02, 4, 12346);
    zaznam(0x04, 4, quint32(-1));
    zaznam(0x10, 4, quint32(-1));
    zaznam(0x20, 0, quint32(-1));
    // A file system that refuses the list only skips the final check, after the rest has been
    // compared.
    const bool sAcl = ::setxattr(c.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) == 0;

    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPmHeslo(QStringLiteral("new"));
    QVERIFY(ulozit(z));
    QVERIFY(readFile(db).contains("<PmHeslo>new</PmHeslo>"));
    struct stat st{};
    QCOMPARE(::stat(c.constData(), &st), 0);
    // Owner, group and permissions are those set before the save.
    QCOMPARE(int(st.st_uid), 12345);
    QCOMPARE(int(st.st_gid), 12345);
    QCOMPARE(int(st.st_mode & 0777), 0640);
    char buf[256];
    const ssize_t n = ::getxattr(c.constData(), "user.tebo", buf, sizeof buf);
    // n is -1 on failure; qMax turns that into an empty array, which then fails the comparison.
    QCOMPARE(QByteArray(buf, int(qMax<ssize_t>(n, 0))), hodnota);
    if (!sAcl)
        QSKIP("this file system keeps no access-control lists");
    const ssize_t m = ::getxattr(c.constData(), "system.posix_acl_access", buf, sizeof buf);
    QCOMPARE(QByteArray(buf, int(qMax<ssize_t>(m, 0))), acl);
}

void TestClaZariadenie::newFileGetsTheUmaskMode()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("new.qz.xml"));
    // umask 027 masks group write and everything for others: 0666 & ~027 = 0640.
    const mode_t before = ::umask(027);
    claZariadenie z = sample();
    z.setFileName(db);
    // The umask is restored right after the save, before any check, so a failing check cannot
    // leave it changed.
    const bool saved = ulozit(z);
    ::umask(before);
    QVERIFY(saved);
    struct stat st{};
    QCOMPARE(::stat(QFile::encodeName(db).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
}

void TestClaZariadenie::saveThroughLinkUpdatesTheTarget()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("links")));
    const QString target = dir.filePath(QStringLiteral("real/dom.qz.xml"));
    const QString link = dir.filePath(QStringLiteral("links/dom.qz.xml"));
    QVERIFY(writeFile(target, "<Root><PmHeslo>old</PmHeslo></Root>"));
    // A relative link from links/ to the database in real/.
    QVERIFY(QFile::link(QStringLiteral("../real/dom.qz.xml"), link));
    claZariadenie z;
    QVERIFY(z.LoadFile(link));
    // Two saves: the second shows that the first kept the link and still wrote through to the
    // target.
    for (const char *heslo : {"first", "second"}) {
        z.setPmHeslo(QLatin1String(heslo));
        DialogScript script;
        QVERIFY(ulozit(z));
        QVERIFY(script.messages.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QVERIFY(readFile(target).contains(QByteArray("<PmHeslo>") + heslo + "</PmHeslo>"));
    }
    // The backup beside the target holds the first save's bytes, so backups are made in the
    // target's folder.
    QCOMPARE(readFile(target + QStringLiteral(".bak")), QByteArray("<Root><PmHeslo>first</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory/></Root>"));
    // The link's folder holds nothing but the link: no lock, temporary file or backup.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("links"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("dom.qz.xml")});
}

void TestClaZariadenie::saveNeverWritesThroughAForeignLinkBeside()
{
    // A link planted at a name a save might use for its temporary file
    // points at a file of someone else: it is neither followed nor removed.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("dom.qz.xml"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    // Dangling links at three names beside the database, all pointing at a file that does not
    // exist.
    for (const QString &name : {db + QStringLiteral(".tmp"), db + QStringLiteral(".new"), db + QStringLiteral("~")})
        QVERIFY(QFile::link(victim, name));
    claZariadenie z = sample();
    z.setFileName(db);
    QVERIFY(ulozit(z));
    z.setPmHeslo(QStringLiteral("again"));
    QVERIFY(ulozit(z));
    // The target was never created, so no save wrote through any of the links.
    QVERIFY(!QFileInfo::exists(victim));
    // The planted link is left where it was.
    QVERIFY(QFileInfo(db + QStringLiteral(".tmp")).isSymLink());
    QVERIFY(readFile(db).contains("<PmHeslo>again</PmHeslo>"));
}

void TestClaZariadenie::changedByAnotherProgram_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    // Untouched and deleted files are not reported; a rewrite, a replacement or a new time alone
    // are.
    QTest::newRow("untouched") << "none" << false;
    QTest::newRow("rewritten") << "rewrite" << true;
    QTest::newRow("replaced by another file") << "replace" << true;
    QTest::newRow("only its time changed") << "touch" << true;
    QTest::newRow("deleted") << "delete" << false;
}

// The record tells a file another program wrote since it was loaded or
// saved here; a save to it still writes, without asking: the question is
// the caller's.
void TestClaZariadenie::changedByAnotherProgram()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("spolocna.qz.xml"));
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    // Just loaded, so no change yet.
    QVERIFY(!z.ChangedByAnotherProgram());
    z.setPmHeslo(QStringLiteral("mine"));
    // A save of our own is no change behind our back.
    QVERIFY(ulozit(z));
    QVERIFY(!z.ChangedByAnotherProgram());
    QByteArray naDisku;
    // Applies the row's change to the file; the bytes it reports are not used here.
    QVERIFY(zmenitInymProgramom(change, db, &naDisku));
    QCOMPARE(z.ChangedByAnotherProgram(), changed);

    // Another record's name, or none, knows nothing of this file.
    claZariadenie novy;
    // A name set without a load or save gives nothing to compare with.
    novy.setFileName(db);
    QVERIFY(!novy.ChangedByAnotherProgram());

    DialogScript script;
    z.setPmHeslo(QStringLiteral("mine again"));
    z.setZmenyBoli(true);
    // The save goes ahead over the changed file without any message.
    QVERIFY(ulozit(z));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(readFile(db).contains("<PmHeslo>mine again</PmHeslo>"));
    // The record's own save becomes the new point of comparison.
    QVERIFY(!z.ChangedByAnotherProgram());
}

void TestClaZariadenie::saveOverReadOnlyFile()
{
    const QString db = path(QStringLiteral("ro.qz.xml"));
    const QByteArray old = "<Root><PmHeslo>old</PmHeslo></Root>";
    QVERIFY(writeFile(db, old));
    // Read permission for the owner only.
    QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    DialogScript script;
    claZariadenie z = sample();
    z.setFileName(db);
    QString chyba;
    QVERIFY(!ulozit(z, &chyba));
    QVERIFY(script.messages.isEmpty());
    // The error names the step and the path.
    QVERIFY(chyba.startsWith(QStringLiteral("Chyba bola počas vymazania súboru\r\n") + db));
    QCOMPARE(readFile(db), old);
    // No temporary file is left behind.
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".tmp")));
    // Gives the owner write permission back.
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestClaZariadenie::saveOnFullFileSystem()
{
    const QString dir = path(QStringLiteral("full"));
    // A 64 KB file system, mounted only when running as root.
    ScratchMount mount(dir, "size=64k");
    if (!mount.ok())
        QSKIP("a small file system needs root to mount");
    const QString db = dir + QStringLiteral("/x.qz.xml");
    claZariadenie small;
    small.setFileName(db);
    small.setPmHeslo(QStringLiteral("old"));
    QVERIFY(ulozit(small));
    const QByteArray old = readFile(db);

    claZariadenie big;
    big.setFileName(db);
    // 5000 identifiers, each with a 16-digit code and three texts, cannot fit in 64 KB.
    for (int i = 0; i < 5000; ++i)
        big.Identifikatory().Add(QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')), false, 0, {}, {},
                                 QStringLiteral("poznámka"), QStringLiteral("Meno"), QStringLiteral("Priezvisko"));
    DialogScript script;
    QString chyba;
    QVERIFY(!ulozit(big, &chyba));
    QVERIFY(script.messages.isEmpty());
    QVERIFY2(chyba.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n")), qPrintable(chyba));
    // The small database saved earlier keeps its bytes.
    QCOMPARE(readFile(db), old);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".tmp")));
}

void TestClaZariadenie::saveInReadOnlyFolder()
{
    const QString dir = path(QStringLiteral("rofs"));
    ScratchMount mount(dir, "size=1m");
    if (!mount.ok())
        QSKIP("a read-only file system needs root to mount");
    const QString db = dir + QStringLiteral("/x.qz.xml");
    claZariadenie z = sample();
    z.setFileName(db);
    QVERIFY(ulozit(z));
    const QByteArray old = readFile(db);
    // Made read-only after the first save, so the database exists but cannot be replaced.
    QVERIFY(mount.remountReadOnly());
    DialogScript script;
    z.setPmHeslo(QStringLiteral("changed"));
    z.setZmenyBoli(true);
    QString chyba;
    QVERIFY(!ulozit(z, &chyba));
    QVERIFY(script.messages.isEmpty());
    QVERIFY(chyba.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n")));
    // The failed save leaves the record still changed.
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(readFile(db), old);
}

void TestClaZariadenie::saveKilledAtAnyMomentLeavesWholeDatabase()
{
    // A short run of the stress program: it checks the file after each kill
    // and the folder after each successful save, and says what failed.
    QProcess stress;
    stress.setProcessChannelMode(QProcess::MergedChannels);
    // By its summary line, the arguments are 12 kills and 3000 identifiers, run in the shared
    // folder.
    stress.start(QStringLiteral(TEBO_SAVE_STRESS), {QStringLiteral("12"), QStringLiteral("3000"), m_dir.path()});
    // Waits up to 280 seconds.
    QVERIFY2(stress.waitForFinished(280000), "the stress program did not finish");
    const QByteArray out = stress.readAll();
    // On failure the merged output is shown as the reason.
    QVERIFY2(stress.exitStatus() == QProcess::NormalExit && stress.exitCode() == 0, out.constData());
    // The summary line must report the run's sizes and zero failures.
    QVERIFY2(out.contains("kills 12, identifiers 3000, failures 0"), out.constData());
}

QTEST_MAIN(TestClaZariadenie)
#include "test_claZariadenie.moc"
