/*
 * Tests the tebo-cli program end to end by running it as a child process in one temporary folder
 * that every slot shares. Each slot writes the database, CSV or key files it needs there through
 * napisat, runs a command through spustit and compares the exit status, standard output and
 * standard error with the expected texts. In these tests 0 is success, 1 a finding or a change
 * refused or only partly made, and 2 input or arguments that cannot be used. Files that app/
 * holds, such as searchdirs.txt and lokalizacia.txt, reach the program as its application folder.
 */
#include "ProcesCli.h"
#include "PtyPair.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sorted by the summary: Cerny, Čierny, Dobrý, Novák, Varga (0000...01 fails the checksum).
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Strateny>1</Strateny><Priezvisko>Varga</Priezvisko><Meno>Jozef</Meno>"
    "<Poschodie>3</Poschodie><CisloBK>13</CisloBK></Id>"
    "<Id><Kod>021cb801000000a2</Kod><Priezvisko>Novák</Priezvisko><Pc>1</Pc><Meno>Ján</Meno>"
    "<Poznamky>Kľúč vydaný; \"nový\"\nOveriť, prosím</Poznamky></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>Čierny</Priezvisko><Meno>Ľubomír</Meno></Id>"
    "<Id><Kod>01d6237b2ed91ec9</Kod><Priezvisko>Cerny</Priezvisko><Meno>Adam</Meno></Id>"
    "<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Dobrý</Priezvisko><Meno>Vladimír</Meno></Id>"
    "</Identifikatory></Root>";
// The order in which every list format must print kDatabaza's codes; Varga, the first element of
// the file, comes last.
const QStringList kPoradie = {QStringLiteral("01d6237b2ed91ec9"), QStringLiteral("01bb1d6d132cde35"),
                              QStringLiteral("01eee8b9997f5c91"), QStringLiteral("021cb801000000a2"),
                              QStringLiteral("01a54dca18253042")};

// Two elements whose codes differ only in letter case, so the second counts as a duplicate, and
// one code that fails the checksum.
const QByteArray kDuplicitna =
    "<Root><PmHeslo/><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>021cb801000000a2</Kod><Priezvisko>Prvý</Priezvisko></Id>"
    "<Id><Kod>021CB801000000A2</Kod><Priezvisko>Druhý</Priezvisko></Id>"
    "<Id><Kod>0000000000000001</Kod></Id>"
    "</Identifikatory></Root>";

} // namespace

// Slots named with _data are data tables for the slot of the same name; QtTest runs that slot once
// per row.
class TestTeboCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void check_data();
    void check();
    void checkWritesNothing();
    void checkNamesSyncCopies();
    void listFormats_data();
    void listFormats();
    void exportThenImportGivesTheSameDatabase();
    void importWithoutYesAddsNothing();
    void importOfBadRowsAndBadFiles_data();
    void importOfBadRowsAndBadFiles();
    void legacyImportSavesAsTheProgram();
    void legacyImportReports_data();
    void legacyImportReports();
    void checkListsFiftyDuplicatesAndCountsTheRest();
    void csvCellsAreNoFormulas();
    void find_data();
    void find();
    void findPrintsEachHitOnOneLine_data();
    void findPrintsEachHitOnOneLine();
    void listReplacesControlCharactersOnATerminal_data();
    void listReplacesControlCharactersOnATerminal();
    void usage_data();
    void usage();
    void translatedHelpKeepsItsIndentation();

private:
    // The working folder is the temporary folder, so relative names in arguments such as
    // dom.qz.xml resolve there.
    Beh spustit(const QStringList &argumenty);
    QString cesta(const QString &meno) const { return m_dir.filePath(meno); }
    // The path on success, an empty string when writing fails; callers check it with QVERIFY.
    QString napisat(const QString &meno, const QByteArray &obsah)
    {
        const QString p = cesta(meno);
        return writeFile(p, obsah) ? p : QString();
    }
    QTemporaryDir m_dir;
};

void TestTeboCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every slot runs the built program, so a missing one fails the whole run at once.
    QVERIFY(QFileInfo(QStringLiteral(TEBO_CLI_PATH)).isExecutable());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
}

Beh TestTeboCli::spustit(const QStringList &argumenty)
{
    return SpustitCli(m_dir.path(), cesta(QStringLiteral("app")), argumenty);
}

void TestTeboCli::check_data()
{
    QTest::addColumn<QStringList>("subory");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QStringList>("vystup");
    QTest::addColumn<QString>("hlasenie");

    // Five identifiers, one lost (Varga's Strateny), no finding: exit 0.
    QTest::newRow("clean") << QStringList{"dom.qz.xml"} << 0
                           << QStringList{"dom.qz.xml: identifikátorov 5, stratených 1", "dom.qz.xml: v poriadku"}
                           << "";
    // Of three elements the case-only duplicate is skipped, leaving two counted; the bad checksum
    // is a finding too, so the exit is 1.
    QTest::newRow("duplicate and checksum")
        << QStringList{"dup.qz.xml"} << 1
        << QStringList{"dup.qz.xml: identifikátorov 2, stratených 0",
                       "dup.qz.xml: duplicitný kód 021cb801000000a2 v prvku 2 bol vynechaný",
                       "dup.qz.xml: 0000000000000001: Kontrolná suma identifikátora je nesprávna",
                       "dup.qz.xml: duplicitných 1, chybných kódov 1"}
        << "";
    // A truncated file cannot be parsed: exit 2, nothing on standard output, the reason on
    // standard error.
    QTest::newRow("broken") << QStringList{"zly.qz.xml"} << 2 << QStringList{}
                            << "Nie je možné rozparsovať súbor\nzly.qz.xml\n";
    QTest::newRow("missing") << QStringList{"nie.qz.xml"} << 2 << QStringList{} << "Neexistuje súbor\nnie.qz.xml\n";
    // The worst file sets the exit status, 2 here, while the other files are still checked and
    // reported.
    QTest::newRow("clean, duplicate, broken")
        << QStringList{"dom.qz.xml", "dup.qz.xml", "zly.qz.xml"} << 2
        << QStringList{"dom.qz.xml: v poriadku", "dup.qz.xml: duplicitných 1, chybných kódov 1"}
        << "Nie je možné rozparsovať súbor\nzly.qz.xml\n";
}

void TestTeboCli::check()
{
    QFETCH(QStringList, subory);
    QFETCH(int, kod);
    QFETCH(QStringList, vystup);
    QFETCH(QString, hlasenie);
    QVERIFY(!napisat(QStringLiteral("dom.qz.xml"), kDatabaza).isEmpty());
    QVERIFY(!napisat(QStringLiteral("dup.qz.xml"), kDuplicitna).isEmpty());
    // All three files are written for every row, whichever ones the row names.
    QVERIFY(!napisat(QStringLiteral("zly.qz.xml"), "<Root><PmHeslo>").isEmpty());

    // Each expected line only has to appear somewhere in the output; standard error is compared
    // exactly.
    const Beh b = spustit(QStringList{QStringLiteral("check")} + subory);
    QCOMPARE(b.kod, kod);
    const QStringList riadky = b.out.split(QLatin1Char('\n'));
    for (const QString &r : vystup)
        QVERIFY2(riadky.contains(r), qPrintable(b.out));
    QCOMPARE(b.err, hlasenie);
}

// A copy a synchronisation service left beside the database is a finding,
// with the command that merges it; copies of other databases are not.
void TestTeboCli::checkNamesSyncCopies()
{
    QVERIFY(!napisat(QStringLiteral("dom.qz.xml"), kDatabaza).isEmpty());
    // A name as a synchronisation service gives a conflicting copy: the database's name with a
    // note before the suffix.
    const QString kopia = QStringLiteral("dom (conflicted copy 2026-12-13).qz.xml");
    QVERIFY(!napisat(kopia, kDatabaza).isEmpty());
    // A copy of another database, ina, which must not be reported for dom.
    QVERIFY(!napisat(QStringLiteral("ina.sync-conflict-20261213-141500-ABCDEF1.qz.xml"), kDatabaza).isEmpty());
    // Run once with a relative and once with an absolute path; the finding quotes the path as
    // given and builds the copy's path from that path's folder.
    for (const QString &db : {QStringLiteral("dom.qz.xml"), cesta(QStringLiteral("dom.qz.xml"))}) {
        const Beh b = spustit({QStringLiteral("check"), db});
        QCOMPARE(b.kod, 1);
        const QString k = QFileInfo(db).dir().filePath(kopia);
        const QStringList riadky = b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two summary lines and the copy finding, nothing else.
        QCOMPARE(riadky.size(), 3);
        QCOMPARE(riadky.at(2), QStringLiteral("%1: kópia zo synchronizácie súborov %2 (zlúči ju: tebo-cli merge %1 %2 --yes)")
                                   .arg(db, k));
    }
    QVERIFY(QFile::remove(cesta(kopia)));
    // With its copy gone dom is clean again, though ina's copy is still beside it.
    QCOMPARE(spustit({QStringLiteral("check"), QStringLiteral("dom.qz.xml")}).kod, 0);
}

// check on a database with findings leaves its content, its modification time and the absence of a
// backup as they were.
void TestTeboCli::checkWritesNothing()
{
    const QString p = napisat(QStringLiteral("nezapisat.qz.xml"), kDuplicitna);
    const QDateTime cas = QFileInfo(p).lastModified();
    QCOMPARE(spustit({QStringLiteral("check"), p}).kod, 1);
    QCOMPARE(readFile(p), kDuplicitna);
    QCOMPARE(QFileInfo(p).lastModified(), cas);
    QVERIFY(!QFileInfo::exists(p + QStringLiteral(".bak")));
}

void TestTeboCli::listFormats_data()
{
    QTest::addColumn<QString>("format");
    // No --format option gives the table.
    QTest::newRow("default") << "";
    QTest::newRow("table") << "table";
    QTest::newRow("csv") << "csv";
    QTest::newRow("json") << "json";
}

void TestTeboCli::listFormats()
{
    QFETCH(QString, format);
    const QString p = napisat(QStringLiteral("zoznam.qz.xml"), kDatabaza);
    QStringList arg = {QStringLiteral("list"), p};
    if (!format.isEmpty())
        arg << QStringLiteral("--format") << format;
    const Beh b = spustit(arg);
    QCOMPARE(b.kod, 0);
    QCOMPARE(b.err, QString());

    QStringList kody;
    if (format == QLatin1String("json")) {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(b.out.toUtf8(), &e);
        QCOMPARE(e.error, QJsonParseError::NoError);
        for (const QJsonValue &v : d.array())
            kody << v.toObject().value(QStringLiteral("Kod")).toString();
        // Index 3 is Novák by kPoradie; his note's line break comes out as CRLF.
        const QJsonObject novak = d.array().at(3).toObject();
        QCOMPARE(novak.value(QStringLiteral("Priezvisko")).toString(), QStringLiteral("Novák"));
        QCOMPARE(novak.value(QStringLiteral("Pc")).toInt(), 1);
        QCOMPARE(novak.value(QStringLiteral("Poznamky")).toString(),
                 QStringLiteral("Kľúč vydaný; \"nový\"\r\nOveriť, prosím"));
        // Index 4 is Varga, the only lost identifier.
        QCOMPARE(d.array().at(4).toObject().value(QStringLiteral("Strateny")).toBool(), true);
    } else if (format == QLatin1String("csv")) {
        // The listing on standard output has no byte order mark, unlike the exported file checked
        // in exportThenImport.
        QVERIFY(!b.out.startsWith(QChar(0xFEFF)));
        QVERIFY(b.out.startsWith(QStringLiteral("Kód,Priezvisko,Meno,")));
        // Comma separated; the note is quoted because of its quotes, which are doubled, and of its
        // CRLF line break.
        QVERIFY(b.out.contains(QStringLiteral("\r\n021cb801000000a2,Novák,Ján,1,,,0,\"Kľúč vydaný; \"\"nový\"\"\r\n"
                                              "Overiť, prosím\"\r\n")));
        // Only data rows begin with a 16-character code followed by a comma; the header and the
        // note's second line are left out.
        for (const QString &r : b.out.split(QStringLiteral("\r\n")))
            if (r.size() > 16 && r.at(16) == QLatin1Char(','))
                kody << r.left(16);
    } else {
        const QStringList riadky = b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // riadky.at(4) below is Novák's row: the header and three rows before it.
        QVERIFY(riadky.first().startsWith(QStringLiteral("Identifikátor     Stratený  P.č.  Priezvisko")));
        for (const QString &r : riadky.mid(1))
            kody << r.left(16);
        QVERIFY(riadky.last().contains(QStringLiteral("Stratený  ")));
        // The table keeps each identifier on one line, the note's line break shown as "/".
        QVERIFY(riadky.at(4).contains(QStringLiteral("Kľúč vydaný; \"nový\"/Overiť, prosím")));
    }
    QCOMPARE(kody, kPoradie);
}

void TestTeboCli::exportThenImportGivesTheSameDatabase()
{
    const QString povodna = napisat(QStringLiteral("povodna.qz.xml"), kDatabaza);
    const QString csv = cesta(QStringLiteral("vymena.csv"));
    // The count goes to standard error, so standard output stays free.
    Beh b = spustit({QStringLiteral("export"), povodna, QStringLiteral("--csv"), csv});
    QCOMPARE(b.kod, 0);
    QCOMPARE(b.err, QStringLiteral("Počet exportovaných identifikátorov: 5\n"));
    // The exported file starts with the UTF-8 byte order mark before the header.
    QVERIFY(readFile(csv).startsWith("\xEF\xBB\xBF" "Kód,"));

    const QString nova = cesta(QStringLiteral("nova.qz.xml"));
    // --yes before the command answers the confirmation, and --new makes the database that does
    // not yet exist.
    b = spustit({QStringLiteral("--yes"), QStringLiteral("import"), nova, QStringLiteral("--new"),
                 QStringLiteral("--csv"), csv});
    QCOMPARE(b.kod, 0);
    QVERIFY2(b.err.contains(QStringLiteral("Počet identifikátorov na pridanie: 5\n")), qPrintable(b.err));
    QVERIFY(b.err.contains(QStringLiteral("Odpoveď: Áno")));

    // Same identifiers with the same fields, in the same collection order.
    const Beh pred = spustit({QStringLiteral("list"), povodna, QStringLiteral("--format"), QStringLiteral("json")});
    const Beh po = spustit({QStringLiteral("list"), nova, QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(po.kod, 0);
    QVERIFY(pred.out.contains(QStringLiteral("Kľúč vydaný")));
    QCOMPARE(po.out, pred.out);
    // The 16 characters after each <Kod> in file order, to show that the saved file keeps the
    // collection order and not the listing's sort.
    auto kody = [](const QByteArray &xml) {
        QList<QByteArray> k;
        for (int i = xml.indexOf("<Kod>"); i >= 0; i = xml.indexOf("<Kod>", i + 1))
            k << xml.mid(i + 5, 16);
        return k;
    };
    QCOMPARE(kody(readFile(nova)), kody(kDatabaza));
    QCOMPARE(kody(kDatabaza).size(), 5);
}

void TestTeboCli::importWithoutYesAddsNothing()
{
    const QString db = napisat(QStringLiteral("bezano.qz.xml"), kDuplicitna);
    // A CSV with semicolons and one valid new code.
    const QString csv = napisat(QStringLiteral("jeden.csv"), "Kód;Meno\r\n013f721fcb1971d2;Nový\r\n");
    // Without --yes the confirmation is answered Zrušiť: exit 1, database untouched and no backup
    // made.
    const Beh b = spustit({QStringLiteral("import"), db, QStringLiteral("--csv"), csv});
    QCOMPARE(b.kod, 1);
    QVERIFY(b.err.contains(QStringLiteral("Pridať identifikátory do databázy?\nOdpoveď: Zrušiť")));
    QCOMPARE(readFile(db), kDuplicitna);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".bak")));
}

void TestTeboCli::importOfBadRowsAndBadFiles_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::addColumn<int>("kod");
    QTest::addColumn<int>("pocet"); // identifiers in the saved database afterwards
    QTest::addColumn<QString>("hlasenie");

    // One new row, one code already present and one bad code: the database grows from 5 to 6 and
    // the exit is 1; the bad row is row 4 because the header is row 1.
    QTest::newRow("some rows skipped")
        << QByteArray("Kód;Meno\r\n013f721fcb1971d2;Nový\r\n021cb801000000a2;Už je\r\nzly;Zlý\r\n") << 1 << 6
        << "Riadok 4: zly - Identifikátor musí mať dĺžku 16 znakov";
    // An unclosed quote rejects the whole file: nothing is added and the exit is 2.
    QTest::newRow("quote never closed") << QByteArray("Kód;Meno\r\n013f721fcb1971d2;\"Nový\r\n") << 2 << 5
                                        << "Riadok 2: Úvodzovky nie sú uzavreté";
    // Binary content is rejected from the first row, with nothing added.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << 2 << 5
                            << "Riadok 1: Súbor obsahuje binárne údaje, nie je to text CSV";
}

void TestTeboCli::importOfBadRowsAndBadFiles()
{
    QFETCH(QByteArray, obsah);
    QFETCH(int, kod);
    QFETCH(int, pocet);
    QFETCH(QString, hlasenie);
    const QString db = napisat(QStringLiteral("ciel.qz.xml"), kDatabaza);
    // The database name is reused by every row, so a backup from an earlier row is removed first.
    QFile::remove(db + QStringLiteral(".bak"));
    const QString csv = napisat(QStringLiteral("vstup.csv"), obsah);
    const Beh b = spustit({QStringLiteral("import"), db, QStringLiteral("--csv"), csv, QStringLiteral("--yes")});
    QCOMPARE(b.kod, kod);
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
    // The messages name the CSV file they come from.
    QVERIFY(b.err.contains(csv));
    QCOMPARE(readFile(db).count("<Id>"), pocet);
    // A backup exists exactly when something was saved, that is when the count left 5.
    QCOMPARE(QFileInfo::exists(db + QStringLiteral(".bak")), pocet != 5);
}

void TestTeboCli::legacyImportSavesAsTheProgram()
{
    const QString db = napisat(QStringLiteral("stara.qz.xml"), kDatabaza);
    // Key 2 is already in the database, so only key 1 is imported; its upper-case code is saved in
    // lower case, its name bytes come out as "Hudák" and 1_PCK becomes Pc 2.
    const QString zm = napisat(QStringLiteral("kluce.zm"), "[Inicializacia]\r\nPocetKlucov=2\r\n"
                                                           "1=013F721FCB1971D2 Hud\xe1k Peter\r\n1_PCK=2\r\n"
                                                           "2=021cb801000000a2 Nov\xe1k\r\n");
    const Beh b = spustit({QStringLiteral("import"), db, QStringLiteral("--legacy"), zm});
    QCOMPARE(b.kod, 0);
    QCOMPARE(b.err, QStringLiteral("Počet importovaných identifikátorov: 1\n"));
    // The backup holds the database as it was before the import.
    QCOMPARE(readFile(db + QStringLiteral(".bak")), kDatabaza);
    QVERIFY(readFile(db).contains("<Id><Kod>013f721fcb1971d2</Kod><Priezvisko>Hudák Peter</Priezvisko><Pc>2</Pc></Id>"
                                  "</Identifikatory>"));
}

// The loader lists the first fifty duplicates; check names those and
// counts every one.
void TestTeboCli::checkListsFiftyDuplicatesAndCountsTheRest()
{
    // 61 equal elements give 60 duplicates: elements 2 to 51 are named one by one and the
    // remaining 10, elements 52 to 61, are only counted.
    const QString p = napisat(QStringLiteral("opakovane.qz.xml"),
                              "<Root><Identifikatory>"
                                  + QByteArray("<Id><Kod>021cb801000000a2</Kod></Id>").repeated(61)
                                  + "</Identifikatory></Root>");
    const Beh b = spustit({QStringLiteral("check"), p});
    QCOMPARE(b.kod, 1);
    // Findings go to standard output; standard error stays empty.
    QCOMPARE(b.err, QString());
    const QStringList riadky = b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(riadky.filter(QStringLiteral(": duplicitný kód 021cb801000000a2 v prvku ")).size(), 50);
    for (const QString &r : {QStringLiteral("duplicitný kód 021cb801000000a2 v prvku 51 bol vynechaný"),
                             QStringLiteral("... a ďalšie vynechané duplicitné identifikátory: 10"),
                             QStringLiteral("duplicitných 60, chybných kódov 0")})
        QVERIFY2(riadky.contains(p + QStringLiteral(": ") + r), qPrintable(b.out));
}

// Cells a spreadsheet would run leave as text, in the listing as in the
// export, and come back unchanged through the import.
void TestTeboCli::csvCellsAreNoFormulas()
{
    // Fields that start with =, @, + and -, Poschodie -1 and CisloBK +1 among them.
    const QString p = napisat(QStringLiteral("vzorce.qz.xml"),
                              "<Root><PmHeslo/><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
                              "<Id><Kod>021cb801000000a2</Kod><Priezvisko>=HYPERLINK(\"http://x.example\",\"klik\")"
                              "</Priezvisko><Meno>@SUM(A1)</Meno><Poschodie>-1</Poschodie><CisloBK>+1</CisloBK></Id>"
                              "</Identifikatory></Root>");
    // Each such cell gets a leading apostrophe; the HYPERLINK cell is quoted too because it holds
    // quotes and commas.
    const QString riadok =
        QStringLiteral("\r\n021cb801000000a2,\"'=HYPERLINK(\"\"http://x.example\"\",\"\"klik\"\")\",'@SUM(A1),,'+1,'-1,0,\r\n");
    Beh b = spustit({QStringLiteral("list"), p, QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(b.kod, 0);
    QVERIFY2(b.out.endsWith(riadok), qPrintable(b.out));

    const QString csv = cesta(QStringLiteral("vzorce.csv"));
    b = spustit({QStringLiteral("export"), p, QStringLiteral("--csv"), csv});
    QCOMPARE(b.kod, 0);
    QVERIFY(QString::fromUtf8(readFile(csv)).endsWith(riadok));

    const QString kopia = cesta(QStringLiteral("vzorce-kopia.qz.xml"));
    // Importing the exported file must take the apostrophes off again: the copy's JSON listing
    // must equal the original's, which holds the bare "=HYPERLINK(".
    b = spustit({QStringLiteral("--yes"), QStringLiteral("import"), kopia, QStringLiteral("--new"),
                 QStringLiteral("--csv"), csv});
    QCOMPARE(b.kod, 0);
    const QStringList json = {QStringLiteral("--format"), QStringLiteral("json")};
    const Beh povodna = spustit(QStringList{QStringLiteral("list"), p} + json);
    QVERIFY(povodna.out.contains(QStringLiteral("\"Priezvisko\": \"=HYPERLINK(")));
    QCOMPARE(spustit(QStringList{QStringLiteral("list"), kopia} + json).out, povodna.out);
}

// A legacy import says how many imported codes fail the check and ends
// with 1; a file it cannot take imports nothing, says why and ends with 2.
void TestTeboCli::legacyImportReports_data()
{
    QTest::addColumn<QByteArray>("kluce"); // the key file; empty: one over the size cap
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("hlasenie"); // %1: the key file
    QTest::addColumn<int>("pocet");        // identifiers in the database afterwards

    // One valid key and two invalid ones; all three are imported, 5 becomes 8, the invalid codes
    // are listed in lower case and the exit is 1.
    QTest::newRow("codes failing the check")
        << QByteArray("[Inicializacia]\r\nPocetKlucov=3\r\n1=013F721FCB1971D2 Hud\xe1k Peter\r\n"
                      "2=0123456789ABCDEF Nov\xe1k\r\n3=XYZ\r\n")
        << 1
        << "Počet importovaných identifikátorov: 3\nPočet importovaných identifikátorov s neplatným kódom: 2\n"
           "0123456789abcdef Novák\nxyz\n"
        << 8;
    // A key file over the cap imports nothing: 5 stay and the exit is 2.
    QTest::newRow("over the size cap") << QByteArray() << 2
                                       << "Nie je možné načítať súbor\n%1\nSúbor je príliš veľký.\n" << 5;
}

void TestTeboCli::legacyImportReports()
{
    QFETCH(QByteArray, kluce);
    QFETCH(int, kod);
    QFETCH(QString, hlasenie);
    QFETCH(int, pocet);
    const QString db = napisat(QStringLiteral("ciel.qz.xml"), kDatabaza);
    QFile::remove(db + QStringLiteral(".bak"));
    const QString zm = napisat(QStringLiteral("kluce.zm"), kluce.isEmpty() ? QByteArray("[Inicializacia]\r\nPocetKlucov=1\r\n"
                                                                                  "1=013F721FCB1971D2 Prvý\r\n")
                                                                     : kluce);
    // The small valid file written above is grown by makeOddFile to the given size, so only its
    // size makes it unusable.
    if (kluce.isEmpty())
        QVERIFY(makeOddFile(QStringLiteral("oversize:16777217"), zm));
    const Beh b = spustit({QStringLiteral("import"), db, QStringLiteral("--legacy"), zm});
    QCOMPARE(b.kod, kod);
    // replace changes hlasenie in place, putting the key file's path where %1 stands.
    QCOMPARE(b.err, hlasenie.replace(QStringLiteral("%1"), zm));
    QCOMPARE(int(readFile(db).count("<Id>")), pocet);
    // A backup exists exactly when the import saved something.
    QCOMPARE(QFileInfo::exists(db + QStringLiteral(".bak")), pocet != 5);
}

// A tree with the code in two files, once more in a hidden folder that is
// not entered, and a symbolic link back to its top that must not loop.
void TestTeboCli::find_data()
{
    QTest::addColumn<QStringList>("argumenty");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QStringList>("najdene");
    QTest::addColumn<QString>("hlasenie");

    const QString najdeny = QStringLiteral("Požadovaný identifikátor bol nájdený v uvedených súboroch");
    const QString nenajdeny = QStringLiteral("Požadovaný identifikátor nebol nájdený v súboroch");
    // Paths relative to the temporary folder, prefixed in find; each hit is the path, a TAB and
    // the owner: Pc 1 shown as (001), Poschodie and CisloBK as [2/7].
    const QStringList oba = {"strom/a.qz.xml\tNovák Ján (001)", "strom/pod/b.qz.xml\tDobrý Vladimír [2/7]"};
    // strom/pod/slucka leads back to strom, yet a.qz.xml is reported once: the link met during the
    // walk is not followed.
    QTest::newRow("two files, link loop") << QStringList{"01eee8b9997f5c91", "strom"} << 0 << oba << najdeny;
    // The code is trimmed and read without regard to letter case; b.qz.xml even stores it in
    // capitals.
    QTest::newRow("capitals and blanks") << QStringList{" 01EEE8B9997F5C91 ", "strom"} << 0 << oba << najdeny;
    // A folder given on the command line is entered even as a link, and the hit keeps the path
    // through the link; pod/slucka inside it is again not followed.
    QTest::newRow("folder given through the link")
        << QStringList{"01d6237b2ed91ec9", "strom/pod/slucka"} << 0
        << QStringList{"strom/pod/slucka/a.qz.xml\tCerny Adam"} << najdeny;
    // The code is only in .skryty, which the walk does not enter: nothing found, exit 1.
    QTest::newRow("only in a hidden folder") << QStringList{"01bb1d6d132cde35", "strom"} << 1 << QStringList{}
                                             << nenajdeny;
    // With no folder given, the folders come from app/searchdirs.txt, written below.
    QTest::newRow("the search dialog's folder list") << QStringList{"01eee8b9997f5c91"} << 0 << oba << najdeny;
    // A code that fails the checksum is refused before any search: exit 2.
    QTest::newRow("invalid code") << QStringList{"0000000000000001", "strom"} << 2 << QStringList{}
                                  << "Kontrolná suma identifikátora je nesprávna";
    // A missing folder with nothing found elsewhere ends with 2; beside a hit in the next row it
    // is only a warning and the exit is 0.
    QTest::newRow("missing folder, nothing found") << QStringList{"01eee8b9997f5c91", "nie"} << 2 << QStringList{}
                                                   << "Neexistuje adresár\nnie\n" + nenajdeny;
    QTest::newRow("missing folder beside a hit") << QStringList{"01d6237b2ed91ec9", "nie", "strom"} << 0
                                                 << QStringList{"strom/a.qz.xml\tCerny Adam"}
                                                 << "Neexistuje adresár\nnie\n" + najdeny;
}

void TestTeboCli::find()
{
    QFETCH(QStringList, argumenty);
    QFETCH(int, kod);
    QFETCH(QStringList, najdene);
    QFETCH(QString, hlasenie);

    const auto db = [](const QByteArray &idy) {
        return "<Root><PmHeslo>h</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>" + idy
               + "</Identifikatory></Root>";
    };
    // Rows share the tree, so it is made anew for each.
    QDir(cesta(QStringLiteral("strom"))).removeRecursively();
    for (const char *d : {"strom/pod", "strom/.skryty"})
        QVERIFY(QDir().mkpath(cesta(QString::fromUtf8(d))));
    QVERIFY(!napisat(QStringLiteral("strom/a.qz.xml"),
                     db("<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno><Pc>1</Pc></Id>"
                        "<Id><Kod>01d6237b2ed91ec9</Kod><Priezvisko>Cerny</Priezvisko><Meno>Adam</Meno></Id>"))
                 .isEmpty());
    QVERIFY(!napisat(QStringLiteral("strom/pod/b.qz.xml"),
                     db("<Id><Kod>01EEE8B9997F5C91</Kod><Priezvisko>Dobrý</Priezvisko><Meno>Vladimír</Meno>"
                        "<Poschodie>2</Poschodie><CisloBK>7</CisloBK></Id>"))
                 .isEmpty());
    // The hidden folder holds the searched code too, so the rows prove it is skipped.
    QVERIFY(!napisat(QStringLiteral("strom/.skryty/c.qz.xml"),
                     db("<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>Skrytý</Priezvisko></Id>"
                        "<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Skrytý</Priezvisko></Id>"))
                 .isEmpty());
    // Not a database file by its name, though it holds the code.
    QVERIFY(!napisat(QStringLiteral("strom/pod/b.xml"), db("<Id><Kod>01eee8b9997f5c91</Kod></Id>")).isEmpty());
    // The relative target ".." makes strom/pod/slucka point at strom.
    QVERIFY(QFile::link(QStringLiteral(".."), cesta(QStringLiteral("strom/pod/slucka"))));
    // The link really loops: a path through it twice still reaches a.qz.xml.
    QVERIFY(QFileInfo(cesta(QStringLiteral("strom/pod/slucka/pod/slucka/a.qz.xml"))).isFile());
    // A line of "+" and a folder, read when find is given no folder.
    QVERIFY(!napisat(QStringLiteral("app/searchdirs.txt"), "+" + QFile::encodeName(cesta(QStringLiteral("strom"))))
                 .isEmpty());

    const Beh b = spustit(QStringList{QStringLiteral("find")} + argumenty);
    QCOMPARE(b.kod, kod);
    QStringList ocakavane;
    for (const QString &n : najdene)
        ocakavane << cesta(n);
    QStringList riadky = b.out.split(QLatin1Char('\n'));
    // The output ends in a newline, so the last split piece is empty; the hits must then match in
    // order and exactly.
    QCOMPARE(riadky.takeLast(), QString());
    QCOMPARE(riadky, ocakavane);
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
}

// Each hit is one line, whatever its path or owner holds: a path with a
// line break, a TAB or bytes that are no UTF-8 is quoted as ls quotes it,
// control characters of the owner become "?", and a path beyond PATH_MAX
// is found as any other. With --format json the same as JSON.
void TestTeboCli::findPrintsEachHitOnOneLine_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("text") << "text";
    QTest::newRow("json") << "json";
}

void TestTeboCli::findPrintsEachHitOnOneLine()
{
    QFETCH(QString, format);
    const QString root = cesta(QStringLiteral("mena"));
    QVERIFY(QDir().mkpath(root));
    // The deep tree is longer than PATH_MAX, which QDir cannot remove; the guard runs even when a
    // QCOMPARE returns early.
    const auto uprac = qScopeGuard([this] {
        const int dir = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeTreeAt(dir, "mena");
        ::close(dir);
    });
    // The owner's surname holds an escape sequence and a line feed through XML character
    // references, as vlastnik shows.
    const QByteArray db = "<Root><PmHeslo>h</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
                          "<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Nov&#27;[31m&#10;ák</Priezvisko></Id>"
                          "</Identifikatory></Root>";
    const QByteArray r = QFile::encodeName(root);
    // File names with a line feed and a TAB; the next lines add a folder named by a byte that is
    // no UTF-8 and the file nested beyond PATH_MAX.
    QList<QByteArray> subory = {r + "/a\nb.qz.xml", r + "/t\tx.qz.xml"};
    QCOMPARE(::mkdir((r + "/\xff").constData(), 0700), 0);
    subory << writeBeyondPathMax(root, "hlboko.qz.xml", db) << r + "/\xff/c.qz.xml";
    // The deep file is already written by writeBeyondPathMax; the other three have short paths and
    // are written by their full names.
    for (const QByteArray &s : {subory[0], subory[1], subory[3]}) {
        const int fd = ::open(s.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, db.constData(), size_t(db.size())), ssize_t(db.size()));
        ::close(fd);
    }

    QStringList argumenty = {QStringLiteral("find"), QStringLiteral("01eee8b9997f5c91"), root};
    if (format == QLatin1String("json"))
        argumenty << QStringLiteral("--format") << format;
    const Beh b = spustit(argumenty);
    QCOMPARE(b.kod, 0);
    QCOMPARE(b.err, QStringLiteral("Požadovaný identifikátor bol nájdený v uvedených súboroch\n"));
    const QString vlastnik = QStringLiteral("Nov\x1b[31m\nák");
    if (format == QLatin1String("json")) {
        QJsonParseError e;
        const QJsonArray pole = QJsonDocument::fromJson(b.out.toUtf8(), &e).array();
        QCOMPARE(e.error, QJsonParseError::NoError);
        // One JSON object per file, in the same order as subory.
        QCOMPARE(pole.size(), subory.size());
        for (int i = 0; i < pole.size(); ++i) {
            const QJsonObject o = pole.at(i).toObject();
            QCOMPARE(o.value(QStringLiteral("Subor")).toString(), QString::fromUtf8(subory[i]));
            QCOMPARE(o.value(QStringLiteral("Popis")).toString(), vlastnik);
            // The exact bytes where the path is no UTF-8.
            QCOMPARE(o.value(QStringLiteral("SuborBase64")).toString(),
                     i == 3 ? QString::fromLatin1(subory[i].toBase64()) : QString());
        }
        return;
    }
    // In text the owner's escape and line feed each become "?", so the hit stays on one line after
    // its TAB.
    const QString v = QStringLiteral("\tNov?[31m?ák");
    // Paths with a line feed, a TAB or the byte 0xFF, shown as \377, are quoted in ls style; the
    // deep path has none of these and comes out plain.
    QCOMPARE(b.out.split(QLatin1Char('\n')),
             (QStringList{QLatin1Char('\'') + root + QStringLiteral("/a'$'\\n''b.qz.xml'") + v,
                          QLatin1Char('\'') + root + QStringLiteral("/t'$'\\t''x.qz.xml'") + v,
                          QString::fromUtf8(subory[2]) + v,
                          QLatin1Char('\'') + root + QStringLiteral("/'$'\\377''/c.qz.xml'") + v, QString()}));
}

// Control characters from the database (escape sequences, a CR, the C1
// controls) reach no terminal: there they are shown as "?". Into a pipe
// the table and CSV carry the fields as they are; JSON escapes them always.
void TestTeboCli::listReplacesControlCharactersOnATerminal_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("terminal");
    // Six rows: each format once to a terminal and once to a pipe.
    for (const char *f : {"table", "csv", "json"}) {
        QTest::addRow("%s, terminal", f) << QString::fromLatin1(f) << true;
        QTest::addRow("%s, pipe", f) << QString::fromLatin1(f) << false;
    }
}

void TestTeboCli::listReplacesControlCharactersOnATerminal()
{
    QFETCH(QString, format);
    QFETCH(bool, terminal);
    // The fields hold a title escape sequence ended by BEL, a clear-screen sequence, a lone CR and
    // the C1 character U+009B, and a CRLF in the note.
    const QString p = napisat(QStringLiteral("riadiace.qz.xml"),
                              "<Root><PmHeslo/><Identifikatory><Id><Kod>01eee8b9997f5c91</Kod>"
                              "<Priezvisko>Zl\xc3\xbd&#27;]0;titulok&#7;&#27;[2J</Priezvisko><Meno>a&#13;b\xc2\x9b" "c</Meno>"
                              "<Poznamky>r1&#13;&#10;r2</Poznamky></Id></Identifikatory></Root>");
    // The held slave is in raw mode, so what the program writes reaches the master without
    // line-end translation.
    PtyPair pty;
    QVERIFY(pty.ok());
    QProcess proces;
    PripravitCli(proces, m_dir.path(), cesta(QStringLiteral("app")),
                 {QStringLiteral("list"), p, QStringLiteral("--format"), format});
    // Standard output opened on the slave path makes the program see a terminal; standard error
    // still goes to the pipe.
    if (terminal)
        proces.setStandardOutputFile(pty.path());
    proces.start();
    const Beh b = DokoncitCli(proces);
    QCOMPARE(b.kod, 0);
    // The program has already ended, so its whole output is waiting in the terminal; read stops at
    // the first empty read after it.
    const QString out = terminal ? QString::fromUtf8(pty.read(1, 30000)) : b.out;
    QVERIFY2(out.contains(QStringLiteral("Zlý")), qPrintable(out));

    // Whatever reaches a terminal: no control character but TAB and the line ends.
    QString zvysne;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        // A CR counts as a line end only before LF; a lone CR counts as a control character.
        const bool koniecRiadku = c == '\n' || (c == '\r' && i + 1 < out.size() && out.at(i + 1) == QLatin1Char('\n'));
        // C0 controls except TAB and line ends, then DEL and the C1 range.
        if ((c < 0x20 && c != '\t' && !koniecRiadku) || (c >= 0x7F && c < 0xA0))
            zvysne += QStringLiteral("U+%1 ").arg(int(c), 4, 16, QLatin1Char('0'));
    }
    if (terminal || format == QLatin1String("json")) {
        QCOMPARE(zvysne, QString());
    } else {
        // Into a pipe the table and CSV keep the raw sequence.
        QVERIFY2(out.contains(QStringLiteral("\x1b[2J")), qPrintable(zvysne));
    }
    if (terminal && format != QLatin1String("json"))
        QVERIFY2(out.contains(QStringLiteral("Zlý?]0;titulok??[2J")), qPrintable(out));
    if (format == QLatin1String("json")) {
        const QJsonArray pole = QJsonDocument::fromJson(out.toUtf8()).array();
        QCOMPARE(pole.size(), 1);
        // Decoding the JSON gives back the lone CR and the C1 character as they were.
        QCOMPARE(pole.at(0).toObject().value(QStringLiteral("Meno")).toString(), QStringLiteral("a\rb\u009bc"));
    }
}

void TestTeboCli::usage_data()
{
    QTest::addColumn<QStringList>("argumenty");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("vystup"); // start of standard output, or of standard error when it is 2

    QTest::newRow("nothing") << QStringList{} << 2 << "Použitie: tebo-cli";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Použitie: tebo-cli";
    QTest::newRow("unknown command") << QStringList{"format"} << 2 << "Neznámy príkaz: format";
    // For each command --help prints its usage and ends with 0, and the command alone prints the
    // usage as an error and ends with 2.
    for (const char *p : {"check", "list", "import", "export", "find", "send", "read", "chip", "compare"}) {
        QTest::addRow("%s --help", p) << QStringList{p, "--help"} << 0 << QStringLiteral("Použitie: tebo-cli %1").arg(p);
        QTest::addRow("%s alone", p) << QStringList{p} << 2 << QStringLiteral("Použitie: tebo-cli %1").arg(p);
    }
    // An unknown value of --format gives the command's usage, while --format with no value is an
    // unknown or incomplete option.
    QTest::newRow("list, unknown format") << QStringList{"list", "dom.qz.xml", "--format", "xml"} << 2
                                          << "Použitie: tebo-cli list";
    QTest::newRow("list, option without value") << QStringList{"list", "dom.qz.xml", "--format"} << 2
                                                << "Neznáma alebo neúplná voľba: --format";
    QTest::newRow("import, both sources") << QStringList{"import", "dom.qz.xml", "--csv", "a", "--legacy", "b"} << 2
                                          << "Použitie: tebo-cli import";
    QTest::newRow("import, missing input") << QStringList{"import", "dom.qz.xml", "--csv", "nie.csv"} << 2
                                           << "Neexistuje súbor\nnie.csv";
    QTest::newRow("import, missing database") << QStringList{"import", "nie.qz.xml", "--csv", "dom.qz.xml"} << 2
                                              << "Neexistuje súbor\nnie.qz.xml";
    QTest::newRow("export, bad separator") << QStringList{"export", "dom.qz.xml", "--csv", "x.csv", "--separator", "|"}
                                           << 2 << "Použitie: tebo-cli export";
    QTest::newRow("export, folder missing") << QStringList{"export", "dom.qz.xml", "--csv", "nie/x.csv"} << 2
                                            << "Chyba bola počas zápisu do súboru\nnie/x.csv\n";
    QTest::newRow("check, unknown option") << QStringList{"check", "--csv", "x"} << 2
                                           << "Neznáma alebo neúplná voľba: --csv";
    QTest::newRow("send, no port") << QStringList{"send", "dom.qz.xml"} << 2 << "Použitie: tebo-cli send";
    // A port name without a slash is looked for under /dev.
    QTest::newRow("send, port that is not there")
        << QStringList{"send", "dom.qz.xml", "--port", "nie-je-port"} << 2
        << "Port nie-je-port (/dev/nie-je-port) neexistuje. Je zariadenie pripojené?";
    QTest::newRow("read, retries not a number") << QStringList{"read", "dom.qz.xml", "--port", "x", "--retries", "-1"}
                                                << 2 << "Použitie: tebo-cli read";
    QTest::newRow("chip, no family") << QStringList{"chip", "dom.qz.xml", "--port", "x"} << 2
                                     << "Použitie: tebo-cli chip";
    QTest::newRow("chip, unknown family") << QStringList{"chip", "dom.qz.xml", "--port", "x", "--family", "tavelino"}
                                          << 2 << "Použitie: tebo-cli chip";
    QTest::newRow("compare, no port") << QStringList{"compare", "dom.qz.xml"} << 2 << "Použitie: tebo-cli compare";
    QTest::newRow("compare, unknown format") << QStringList{"compare", "dom.qz.xml", "--port", "x", "--format", "xml"}
                                             << 2 << "Použitie: tebo-cli compare";
    QTest::newRow("compare, port that is not there")
        << QStringList{"compare", "dom.qz.xml", "--port", "nie-je-port"} << 2
        << "Port nie-je-port (/dev/nie-je-port) neexistuje. Je zariadenie pripojené?";
    QTest::newRow("compare, missing database") << QStringList{"compare", "nie.qz.xml", "--port", "x"} << 2
                                               << "Neexistuje súbor\nnie.qz.xml";
    // Only read takes --merge; compare and send refuse it.
    QTest::newRow("compare, merge is for read") << QStringList{"compare", "dom.qz.xml", "--port", "x", "--merge"} << 2
                                                << "Neznáma alebo neúplná voľba: --merge";
    QTest::newRow("send, merge is for read") << QStringList{"send", "dom.qz.xml", "--port", "x", "--merge"} << 2
                                             << "Neznáma alebo neúplná voľba: --merge";
}

void TestTeboCli::usage()
{
    QFETCH(QStringList, argumenty);
    QFETCH(int, kod);
    QFETCH(QString, vystup);
    QVERIFY(!napisat(QStringLiteral("dom.qz.xml"), kDatabaza).isEmpty());
    const Beh b = spustit(argumenty);
    QCOMPARE(b.kod, kod);
    // With exit 2 the text must start standard error and standard output must stay empty;
    // otherwise the text starts standard output.
    QVERIFY2((kod == 2 ? b.err : b.out).startsWith(vystup), qPrintable(b.out + b.err));
    if (kod == 2)
        QCOMPARE(b.out, QString());
    // No row may change the database, whatever the arguments.
    QCOMPARE(readFile(cesta(QStringLiteral("dom.qz.xml"))), kDatabaza);
}

void TestTeboCli::translatedHelpKeepsItsIndentation()
{
    // The localization drops spaces around a translation.
    const QString lokalizacia = cesta(QStringLiteral("app/lokalizacia.txt"));
    // Lines are a source, a TAB and a translation, ended by CRLF; the second source's trailing
    // spaces and the translation's leading ones test how the indentation is kept.
    QVERIFY(writeFile(lokalizacia, "Pr\xedkazy:\tCommands:\r\n"
                                   "  export S\xda" "BOR --csv V\xddSTUP.csv          z\xe1pis do s\xfa" "boru CSV\t"
                                   "  export FILE --csv OUT.csv   writes a CSV file\r\n"));
    const Beh b = spustit({QStringLiteral("--help")});
    // Removed straight after the run, before any QCOMPARE can return, so later runs do not read
    // it.
    QVERIFY(QFile::remove(lokalizacia));
    QCOMPARE(b.kod, 0);
    // The translated heading replaces "Príkazy:" on a line of its own.
    QVERIFY2(b.out.contains(QStringLiteral("\nCommands:\n")), qPrintable(b.out));
    QVERIFY2(b.out.contains(QStringLiteral("\n  export FILE --csv OUT.csv   writes a CSV file\n")), qPrintable(b.out));
    // A line without a translation stays as it is, indentation included.
    QVERIFY2(b.out.contains(QStringLiteral("\n  import SÚBOR --csv VSTUP.csv ")), qPrintable(b.out));
}

// Runs the slots without a graphical application object.
QTEST_GUILESS_MAIN(TestTeboCli)
#include "test_teboCli.moc"
