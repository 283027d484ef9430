/*
 * Tests reading and writing single-key .ibtn text files. PrecitatIbtn parses file bytes into a
 * KlucIbtn holding the code, the owner, an error text and the line the error is on. NacitatIbtn
 * reads a list of paths against an existing identifier collection and sorts them into new keys and
 * skipped files without changing the collection. ImportovatIbtn asks through a dialog, scripted
 * here by DialogScript, and adds the keys only on Yes. ExportovatIbtn writes one file per key,
 * named by NazovSuboruIbtn and filled by ZostavitIbtn, and never overwrites an existing file;
 * SuhrnIbtn and SuhrnExportuIbtn build the summaries.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"
#include "model/modKluceIbtn.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A key whose bytes on the wire are 01 A5 4D CA 18 25 00 FC: family 01
// first, the CRC of the seven bytes before it last.
const QString kZnamy = QStringLiteral("01a54dca182500fc");
// kA and kB pass the identifier check; they serve as database entries and as key data that must be
// accepted.
const QString kA = QStringLiteral("021cb801000000a2");
const QString kB = QStringLiteral("01a54dca18253042");

QByteArray v2(const char *protokol, const char *bajty, const char *navyse = "")
{
    return QByteArray("Filetype: Flipper iButton key\nVersion: 2\n") + navyse + "Protocol: " + protokol
           + "\nRom Data: " + bajty + "\n";
}

} // namespace

class TestModKluceIbtn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PripravitAplikaciu(m_dir.path());
    }
    void readsKeyFiles_data();
    void readsKeyFiles();
    void codeIsTheBytesInWireOrder();
    void importTakesEachKeyThroughCheckAndDuplicateTest();
    void importAddsOnlyOnYes_data();
    void importAddsOnlyOnYes();
    void exportWritesOneFilePerKeyThatReadsBack();
    void exportNeverReplacesAFile();
    void exportNames_data();
    void exportNames();

private:
    // The file is written into m_dir and shared by every data row that uses the same name.
    QString napisat(const QString &meno, const QByteArray &obsah)
    {
        const QString p = QDir(m_dir.path()).filePath(meno);
        writeFile(p, obsah);
        return p;
    }
    QTemporaryDir m_dir;
};

// riadok is the 1-based line the error points to, or 0 when a required line is missing or the
// content is not text.
void TestModKluceIbtn::readsKeyFiles_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("vlastnik");
    QTest::addColumn<QString>("chyba"); // part of the reason, empty when a code comes
    QTest::addColumn<int>("riadok");

    // Version 1 takes a key-type line and a "Data:" line; version 2 takes "Protocol:" and "Rom
    // Data:". Only the one protocol shown here is accepted, and a rejected protocol is named in
    // the reason.
    QTest::newRow("version 1 Dallas") << QByteArray("Filetype: Flipper iButton key\nVersion: 1\nKey type: Dallas\n"
                                                    "Data: 01 A5 4D CA 18 25 00 FC\n")
                                      << kZnamy << QString() << QString() << 0;
    QTest::newRow("version 2 DS1990") << v2("DS1990", "01 A5 4D CA 18 25 00 FC") << kZnamy << QString() << QString()
                                      << 0;
    // A byte-order mark, comment lines, blank lines, CRLF, extra blanks and lower-case hex digits
    // are all accepted.
    QTest::newRow("comments, blanks, CR LF, BOM, lower case")
        << QByteArray("\xEF\xBB\xBF# saved by a pocket tool\r\n\r\nFiletype: Flipper iButton key\r\n  Version:   2  \r\n"
                      "# Key protocol\r\nProtocol: DS1990\r\nRom Data: 02 1c b8 01 00 00 00 a2\r\n")
        << kA << QString() << QString() << 0;
    // The owner comes only from a "# Owner:" comment line.
    QTest::newRow("owner comment") << v2("DS1990", "02 1C B8 01 00 00 00 A2", "# Owner: Nováková Jana\n") << kA
                                   << QStringLiteral("Nováková Jana") << QString() << 0;
    QTest::newRow("first of two data lines") << v2("DS1990", "02 1C B8 01 00 00 00 A2\nRom Data: 01 A5 4D CA 18 25 00 FC")
                                             << kA << QString() << QString() << 0;
    QTest::newRow("Cyfral") << v2("Cyfral", "A5 4D") << QString() << QString() << QStringLiteral("Cyfral") << 3;
    QTest::newRow("Metakom") << v2("Metakom", "A5 4D CA 18") << QString() << QString() << QStringLiteral("Metakom")
                             << 3;
    QTest::newRow("DS1992") << v2("DS1992", "08 A5 4D CA 18 25 00 FC") << QString() << QString()
                            << QStringLiteral("DS1992") << 3;
    QTest::newRow("DS1996") << v2("DS1996", "0C A5 4D CA 18 25 00 FC") << QString() << QString()
                            << QStringLiteral("DS1996") << 3;
    QTest::newRow("version 1 Cyfral")
        << QByteArray("Filetype: Flipper iButton key\nVersion: 1\nKey type: Cyfral\nData: A5 4D\n") << QString()
        << QString() << QStringLiteral("Cyfral") << 3;
    // A version-1 file with version-2 lines fails because its key-type line is missing, and so
    // points to no line.
    QTest::newRow("version 1 with version 2 lines")
        << QByteArray("Filetype: Flipper iButton key\nVersion: 1\nProtocol: DS1990\nRom Data: 02 1C B8 01 00 00 00 A2\n")
        << QString() << QString() << QStringLiteral("Key type") << 0;
    QTest::newRow("no data") << QByteArray("Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\n") << QString()
                             << QString() << QStringLiteral("Rom Data") << 0;
    // The data must be exactly eight two-digit hex bytes separated by blanks; too few, too many, a
    // bad digit, a single digit or run-together digits all fail on the data line.
    QTest::newRow("7 bytes") << v2("DS1990", "01 A5 4D CA 18 25 00") << QString() << QString()
                             << QStringLiteral("8 bajtov") << 4;
    QTest::newRow("9 bytes") << v2("DS1990", "01 A5 4D CA 18 25 00 FC 00") << QString() << QString()
                             << QStringLiteral("8 bajtov") << 4;
    QTest::newRow("not hexadecimal") << v2("DS1990", "01 A5 4D CA 18 25 0G FC") << QString() << QString()
                                     << QStringLiteral("8 bajtov") << 4;
    QTest::newRow("one digit per byte") << v2("DS1990", "1 A5 4D CA 18 25 00 FC") << QString() << QString()
                                        << QStringLiteral("8 bajtov") << 4;
    QTest::newRow("digits run together") << v2("DS1990", "013A32F1C30F1817") << QString() << QString()
                                         << QStringLiteral("8 bajtov") << 4;
    QTest::newRow("empty") << QByteArray() << QString() << QString() << QStringLiteral("Filetype") << 0;
    QTest::newRow("another file type")
        << QByteArray("Filetype: Flipper RFID key\nVersion: 1\nKey type: EM4100\nData: 01 02 03 04 05\n") << QString()
        << QString() << QStringLiteral("Filetype") << 1;
    QTest::newRow("version first") << QByteArray("Version: 2\nFiletype: Flipper iButton key\n") << QString()
                                   << QString() << QStringLiteral("Filetype") << 1;
    QTest::newRow("no version") << QByteArray("Filetype: Flipper iButton key\nProtocol: DS1990\n") << QString()
                                << QString() << QStringLiteral("Version") << 2;
    QTest::newRow("version 3") << QByteArray("Filetype: Flipper iButton key\nVersion: 3\n") << QString() << QString()
                               << QStringLiteral("3") << 2;
    QTest::newRow("line without colon") << QByteArray("Filetype: Flipper iButton key\nVersion 2\n") << QString()
                                        << QString() << QStringLiteral("Kľúč: hodnota") << 2;
    // The explicit length of 31 keeps the NUL and \x01 bytes that follow the 29-character header.
    QTest::newRow("binary") << QByteArray("Filetype: Flipper iButton key\0\x01", 31) << QString() << QString()
                            << QStringLiteral("text") << 0;
    QTest::newRow("not UTF-8") << QByteArray("# \xff\xfe\nFiletype: Flipper iButton key\n") << QString() << QString()
                               << QStringLiteral("text") << 0;
}

void TestModKluceIbtn::readsKeyFiles()
{
    QFETCH(QByteArray, obsah);
    QFETCH(QString, kod);
    QFETCH(QString, vlastnik);
    QFETCH(QString, chyba);
    QFETCH(int, riadok);
    // Only part of the reason is checked, because the full text is a longer sentence; riadok is
    // checked only when an error is expected.
    const KlucIbtn k = PrecitatIbtn(obsah);
    QCOMPARE(k.kod, kod);
    QCOMPARE(k.vlastnik, vlastnik);
    if (chyba.isEmpty()) {
        QCOMPARE(k.chyba, QString());
    } else {
        QVERIFY2(k.chyba.contains(chyba), qPrintable(k.chyba));
        QCOMPARE(k.riadok, riadok);
    }
}

void TestModKluceIbtn::codeIsTheBytesInWireOrder()
{
    // Family first and CRC last is what makes the code pass the check; the
    // bytes read the other way round do not.
    QVERIFY(KontrolaIdentifikatora(kZnamy, false));
    QVERIFY(!KontrolaIdentifikatora(QStringLiteral("fc002518ca4da501"), false));
    QCOMPARE(PrecitatIbtn(v2("DS1990", "01 A5 4D CA 18 25 00 FC")).kod, kZnamy);

    // ZostavitIbtn writes the bytes back in the same order, in upper-case hex separated by blanks.
    claIdentifikator id;
    id.setKodIdentifikatoraLCase(kZnamy);
    QVERIFY(ZostavitIbtn(id).contains("\nRom Data: 01 A5 4D CA 18 25 00 FC\n"));
}

// The database holds kA owned by Novák. The files cover a new key with no owner comment, a key
// with an owner comment, kA again, a repeat of the first new code, a bad CRC, a refused protocol,
// a missing file, a file one byte over kIbtnMaxVelkost and a folder named like a key file.
void TestModKluceIbtn::importTakesEachKeyThroughCheckAndDuplicateTest()
{
    claZariadenie z;
    z.Identifikatory().Add(kA, false, 0, QString(), QString(), QString(), QStringLiteral("Ján"),
                           QStringLiteral("Novák"));
    const QString novy = napisat(QStringLiteral("Horváth byt 3.ibtn"), v2("DS1990", "01 A5 4D CA 18 25 00 FC"));
    const QString sVlastnikom =
        napisat(QStringLiteral("kluc.ibtn"), v2("DS1990", "01 A5 4D CA 18 25 30 42", "# Owner: Kováčová\n"));
    const QString vDatabaze = napisat(QStringLiteral("stary.ibtn"), v2("DS1990", "02 1C B8 01 00 00 00 A2"));
    const QString opakovany = napisat(QStringLiteral("znova.ibtn"), v2("DS1990", "01 A5 4D CA 18 25 00 FC"));
    const QString zlaSuma = napisat(QStringLiteral("zla.ibtn"), v2("DS1990", "01 A5 4D CA 18 25 00 FD"));
    const QString cyfral = napisat(QStringLiteral("cyfral.ibtn"), v2("Cyfral", "A5 4D"));
    const QString chyba = QDir(m_dir.path()).filePath(QStringLiteral("chyba.ibtn"));
    const QString velky = napisat(QStringLiteral("velky.ibtn"), QByteArray(kIbtnMaxVelkost + 1, '#'));
    const QString adresar = QDir(m_dir.path()).filePath(QStringLiteral("priecinok.ibtn"));
    QVERIFY(QDir().mkpath(adresar));

    const VysledokIbtn v =
        NacitatIbtn({novy, sVlastnikom, vDatabaze, opakovany, zlaSuma, cyfral, chyba, velky, adresar},
                    z.Identifikatory());
    QCOMPARE(v.nove.size(), size_t(2));
    QCOMPARE(v.nove[0]->KodIdentifikatoraLCase(), kZnamy);
    // Without an owner comment, the owner is taken from the file name without its extension.
    QCOMPARE(v.nove[0]->Priezvisko(), QStringLiteral("Horváth byt 3"));
    QCOMPARE(v.nove[1]->KodIdentifikatoraLCase(), kB);
    QCOMPARE(v.nove[1]->Priezvisko(), QStringLiteral("Kováčová"));

    QCOMPARE(v.preskocene.size(), size_t(7));
    const QStringList subory = {vDatabaze, opakovany, zlaSuma, cyfral, chyba, velky, adresar};
    for (size_t i = 0; i < v.preskocene.size(); ++i)
        QCOMPARE(v.preskocene[i].subor, subory[int(i)]);
    QVERIFY(v.preskocene[0].dovod.contains(QStringLiteral("Už existuje")));
    // A code already in the database is refused with the owner stored there.
    QVERIFY(v.preskocene[0].dovod.contains(QStringLiteral("Novák")));
    QCOMPARE(v.preskocene[1].kod, kZnamy);
    // A code repeated within the same batch names the owner from the file that added it first.
    QVERIFY(v.preskocene[1].dovod.contains(QStringLiteral("Horváth byt 3")));
    QCOMPARE(v.preskocene[2].dovod, ChybaIdentifikatora(QStringLiteral("01a54dca182500fd")));
    QVERIFY(v.preskocene[3].dovod.contains(QStringLiteral("Cyfral")));
    for (size_t i = 4; i < 7; ++i)
        QVERIFY2(!v.preskocene[i].dovod.isEmpty(), qPrintable(v.preskocene[i].subor));
    QCOMPARE(z.Identifikatory().Count(), 1); // only read

    const QString suhrn = SuhrnIbtn(v);
    QVERIFY(suhrn.contains(QStringLiteral("Počet identifikátorov na pridanie: 2")));
    QVERIFY(suhrn.contains(QStringLiteral("Počet preskočených súborov: 7")));
    // Each skipped file appears in the summary as "path: code - reason".
    QVERIFY(suhrn.contains(zlaSuma + QStringLiteral(": 01a54dca182500fd - ")));
}

void TestModKluceIbtn::importAddsOnlyOnYes_data()
{
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<int>("pridane");
    QTest::newRow("yes") << int(UiDialogs::AnswerYes) << 2;
    QTest::newRow("no") << int(UiDialogs::AnswerNo) << 0;
    QTest::newRow("cancel") << int(UiDialogs::AnswerCancel) << 0;
}

// Only Yes adds keys; No and Cancel add nothing and leave ZmenyBoli false.
void TestModKluceIbtn::importAddsOnlyOnYes()
{
    QFETCH(int, odpoved);
    QFETCH(int, pridane);
    const QStringList subory = {napisat(QStringLiteral("a.ibtn"), v2("DS1990", "02 1C B8 01 00 00 00 A2")),
                                napisat(QStringLiteral("b.ibtn"), v2("DS1990", "01 A5 4D CA 18 25 30 42"))};
    // The single scripted answer is used by the one question, and DialogScript records each
    // message shown.
    DialogScript d;
    d.answers.push_back(UiDialogs::Answer(odpoved));
    claZariadenie z;
    QCOMPARE(ImportovatIbtn(subory, z), pridane);
    QCOMPARE(z.Identifikatory().Count(), pridane);
    QCOMPARE(z.ZmenyBoli(), pridane > 0);
    QCOMPARE(d.messages.size(), 1);
    QCOMPARE(d.messages[0].buttons, UiDialogs::YesNoCancel);
    // The question offers Yes, No and Cancel with No as the default.
    QCOMPARE(d.messages[0].defaultButton, UiDialogs::AnswerNo);

    if (pridane == 0)
        return;
    // Nothing left to add: a warning that lists them, no question.
    DialogScript d2;
    QCOMPARE(ImportovatIbtn(subory, z), 0);
    QCOMPARE(d2.messages.size(), 1);
    QCOMPARE(d2.messages[0].buttons, UiDialogs::Ok);
    QCOMPARE(d2.messages[0].icon, UiDialogs::Exclamation);
    QVERIFY(d2.messages[0].text.contains(QStringLiteral("Počet preskočených súborov: 2")));
}

// File names are "Priezvisko Meno code.ibtn", listed in database order, and each file carries a "#
// Owner:" line when an owner exists.
void TestModKluceIbtn::exportWritesOneFilePerKeyThatReadsBack()
{
    claZariadenie z;
    z.Identifikatory().Add(kA, false, 0, QString(), QString(), QString(), QStringLiteral("Ján"),
                           QStringLiteral("Novák"));
    z.Identifikatory().Add(kB, false, 0, QString(), QString(), QString(), QString(), QStringLiteral("Šťastná"));
    const QString ciel = QDir(m_dir.path()).filePath(QStringLiteral("kluce"));
    QVERIFY(QDir().mkpath(ciel));
    // The collection is copied into a vector because ExportovatIbtn takes a vector of identifiers.
    const std::vector<IdentifikatorPtr> ids(z.Identifikatory().begin(), z.Identifikatory().end());
    const VysledokExportuIbtn v = ExportovatIbtn(ids, ciel);
    QCOMPARE(v.preskocene.size(), size_t(0));
    QCOMPARE(v.zapisane, (QStringList{QDir(ciel).filePath(QStringLiteral("Novák Ján 021cb801000000a2.ibtn")),
                                      QDir(ciel).filePath(QStringLiteral("Šťastná 01a54dca18253042.ibtn"))}));
    QCOMPARE(readFile(v.zapisane[0]), QByteArray("Filetype: Flipper iButton key\nVersion: 2\n# Owner: Novák Ján\n"
                                                 "Protocol: DS1990\nRom Data: 02 1C B8 01 00 00 00 A2\n"));

    // Read back into an empty database: the same codes and owners.
    claZariadenie druha;
    const VysledokIbtn spat = NacitatIbtn(v.zapisane, druha.Identifikatory());
    QCOMPARE(spat.preskocene.size(), size_t(0));
    QCOMPARE(spat.nove.size(), size_t(2));
    QCOMPARE(spat.nove[0]->KodIdentifikatoraLCase(), kA);
    // On reading back, surname and first name come together as one Priezvisko, "Novák Ján", so the
    // split between them is not restored.
    QCOMPARE(spat.nove[0]->Priezvisko(), QStringLiteral("Novák Ján"));
    QCOMPARE(spat.nove[1]->Priezvisko(), QStringLiteral("Šťastná"));
    QCOMPARE(SuhrnExportuIbtn(v), QStringLiteral("Počet exportovaných identifikátorov: 2"));
}

void TestModKluceIbtn::exportNeverReplacesAFile()
{
    const QString ciel = m_dir.path();
    auto id = std::make_shared<claIdentifikator>();
    id->setKodIdentifikatoraLCase(kA);
    id->setPriezvisko(QStringLiteral("Novák"));
    // A file with the name the export would choose already exists, so the key must be skipped and
    // the file left unchanged.
    const QString cesta = QDir(ciel).filePath(QStringLiteral("Novák 021cb801000000a2.ibtn"));
    QVERIFY(writeFile(cesta, "iný obsah"));
    auto zly = std::make_shared<claIdentifikator>();
    // The last byte differs from kA's, so the code fails the check and the key is skipped with the
    // ChybaIdentifikatora reason.
    zly->setKodIdentifikatoraLCase(QStringLiteral("021cb801000000a3"));

    const VysledokExportuIbtn v = ExportovatIbtn({id, zly}, ciel);
    QCOMPARE(v.zapisane, QStringList());
    QCOMPARE(v.preskocene.size(), size_t(2));
    QCOMPARE(readFile(cesta), QByteArray("iný obsah"));
    QVERIFY(v.preskocene[0].dovod.contains(QStringLiteral("už existuje")));
    QCOMPARE(v.preskocene[1].dovod, ChybaIdentifikatora(QStringLiteral("021cb801000000a3")));
    const QString suhrn = SuhrnExportuIbtn(v);
    QVERIFY(suhrn.contains(QStringLiteral("Počet exportovaných identifikátorov: 0")));
    QVERIFY(suhrn.contains(cesta + QStringLiteral(": 021cb801000000a2 - ")));

    // A folder that cannot be written: each key named with the reason.
    const VysledokExportuIbtn chyba = ExportovatIbtn({id}, QDir(ciel).filePath(QStringLiteral("nie/je")));
    // Writing into a folder that does not exist skips each key with a non-empty reason.
    QCOMPARE(chyba.preskocene.size(), size_t(1));
    QVERIFY(!chyba.preskocene[0].dovod.isEmpty());
}

// Slashes and backslashes become '_', leading dots are dropped, control characters become blanks
// and the owner is cut to 80 characters. A name that ends up empty leaves just the code; for
// example ".." gives "021cb801000000a2.ibtn".
void TestModKluceIbtn::exportNames_data()
{
    QTest::addColumn<QString>("priezvisko");
    QTest::addColumn<QString>("meno");
    QTest::addColumn<QString>("nazov");
    QTest::newRow("owner") << QStringLiteral("Novák") << QStringLiteral("Ján")
                           << QStringLiteral("Novák Ján 021cb801000000a2.ibtn");
    QTest::newRow("no owner") << QString() << QString() << QStringLiteral("021cb801000000a2.ibtn");
    QTest::newRow("path separators") << QStringLiteral("../../etc/passwd") << QStringLiteral("a\\b")
                                     << QStringLiteral("_.._etc_passwd a_b 021cb801000000a2.ibtn");
    QTest::newRow("dots only") << QStringLiteral("..") << QString() << QStringLiteral("021cb801000000a2.ibtn");
    QTest::newRow("hidden") << QStringLiteral(".profile") << QString()
                            << QStringLiteral("profile 021cb801000000a2.ibtn");
    QTest::newRow("control characters") << QStringLiteral("A\nB\tC\x1b[31m") << QStringLiteral("\r")
                                        << QStringLiteral("A B C [31m 021cb801000000a2.ibtn");
    QTest::newRow("long owner") << QString(300, QLatin1Char('x')) << QString()
                                << QString(80, QLatin1Char('x')) + QStringLiteral(" 021cb801000000a2.ibtn");
}

void TestModKluceIbtn::exportNames()
{
    QFETCH(QString, priezvisko);
    QFETCH(QString, meno);
    QFETCH(QString, nazov);
    claIdentifikator id;
    id.setKodIdentifikatoraLCase(kA);
    id.setPriezvisko(priezvisko);
    id.setMeno(meno);
    QCOMPARE(NazovSuboruIbtn(id), nazov);
    QVERIFY(!ZostavitIbtn(id).contains('\r'));
    // Even with control characters in the owner the file has no CR; it has 4 lines, or 5 when the
    // "# Owner:" line is written.
    QCOMPARE(ZostavitIbtn(id).count('\n'), meno.isEmpty() && priezvisko.isEmpty() ? 4 : 5);
}

QTEST_GUILESS_MAIN(TestModKluceIbtn)
#include "test_modKluceIbtn.moc"
