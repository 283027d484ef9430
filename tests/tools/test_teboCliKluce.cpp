/*
 * Tests tebo-cli's import and export of Flipper iButton key files against a database written into
 * a new temporary directory for each test. kluc builds the key files, and kody reads a database
 * back by running list --format json, reducing each entry to a sorted "code surname" string. The
 * import cases cover --yes, duplicates that are skipped, missing and foreign files, and when a
 * .bak copy appears. One test exports all keys to files, imports them into a new database and
 * checks that a second export overwrites nothing. The last case checks exporting only the codes
 * given with --code.
 */
#include "ProcesCli.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The third entry has no first name and a surname with a slash, which export turns into an a_b
// file name.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Priezvisko>Varga</Priezvisko><Meno>Jozef</Meno></Id>"
    "<Id><Kod>021cb801000000a2</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>a/b</Priezvisko></Id>"
    "</Identifikatory></Root>";

// Builds a DS1990 key file from bytes given as spaced upper-case hex. The rows expect "01 A5 4D CA
// 18 25 00 FC" to import as the code 01a54dca182500fc.
QByteArray kluc(const char *bajty)
{
    return QByteArray("Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: ") + bajty + "\n";
}

} // namespace

class TestTeboCliKluce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void importOfKeyFiles_data();
    void importOfKeyFiles();
    void exportThenImportGivesTheSameKeys();
    void exportOfChosenCodes_data();
    void exportOfChosenCodes();

private:
    Beh spustit(const QStringList &argumenty) { return SpustitCli(m_dir->path(), cesta(QStringLiteral("app")), argumenty); }
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }
    // Returns the written path, or an empty string if writing failed.
    QString napisat(const QString &meno, const QByteArray &obsah)
    {
        const QString p = cesta(meno);
        return writeFile(p, obsah) ? p : QString();
    }
    // Invalid JSON or a non-array gives an empty QJsonArray, so a failed list yields an empty
    // result. Sorting makes the comparison independent of the order list uses.
    QStringList kody(const QString &db)
    {
        const Beh b = spustit({QStringLiteral("list"), db, QStringLiteral("--format"), QStringLiteral("json")});
        QStringList k;
        for (const QJsonValue &v : QJsonDocument::fromJson(b.out.toUtf8()).array())
            k << v.toObject().value(QStringLiteral("Kod")).toString() + QLatin1Char(' ')
                     + v.toObject().value(QStringLiteral("Priezvisko")).toString();
        k.sort();
        return k;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTeboCliKluce::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(TEBO_CLI_PATH)).isExecutable());
}

void TestTeboCliKluce::init()
{
    // No database is written here. Each test writes its own.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
}

void TestTeboCliKluce::importOfKeyFiles_data()
{
    // ano says whether --yes is appended.
    QTest::addColumn<bool>("ano");
    QTest::addColumn<QStringList>("subory"); // in the folder; "-" stands for a missing one
    QTest::addColumn<int>("kod");
    QTest::addColumn<QStringList>("vysledok");
    QTest::addColumn<QString>("hlasenie");

    // The three entries of kDatabaza, in the form kody returns.
    const QStringList povodne = {QStringLiteral("01a54dca18253042 Varga"), QStringLiteral("021cb801000000a2 Novák"),
                                 QStringLiteral("01bb1d6d132cde35 a/b")};
    // Two keys are added, so five entries remain and a .bak copy is expected.
    QTest::newRow("two new") << true << QStringList{"Kováč.ibtn", "Horváth.ibtn"} << 0
                             << povodne + QStringList{"01a54dca182500fc Kováč", "01d6237b2ed91ec9 Horváth"}
                             << "Počet identifikátorov na pridanie: 2\nPočet preskočených súborov: 0\n";
    // Without --yes, standard error shows the question answered with Zrušiť, the status is 1 and
    // the database is left as it was.
    QTest::newRow("without --yes nothing") << false << QStringList{"Kováč.ibtn"} << 1 << povodne
                                           << "Pridať identifikátory do databázy?\nOdpoveď: Zrušiť";
    // stary.ibtn holds Novák's existing code, so it is skipped and gives status 1, while Kováč is
    // still added.
    QTest::newRow("one skipped") << true << QStringList{"Kováč.ibtn", "stary.ibtn"} << 1
                                 << povodne + QStringList{"01a54dca182500fc Kováč"}
                                 << "stary.ibtn: 021cb801000000a2 - Už existuje identifikátor s takýmto kódom";
    // Neither the missing file nor the Cyfral file yields a key, so nothing is added and no backup
    // is made.
    QTest::newRow("missing and foreign") << true << QStringList{"-", "cyfral.ibtn"} << 1 << povodne
                                         << "Kľúč typu Cyfral nie je 1-Wire kľúč dverí";
}

void TestTeboCliKluce::importOfKeyFiles()
{
    QFETCH(bool, ano);
    QFETCH(QStringList, subory);
    QFETCH(int, kod);
    QFETCH(QStringList, vysledok);
    QFETCH(QString, hlasenie);
    const QString db = napisat(QStringLiteral("dom.qz.xml"), kDatabaza);
    napisat(QStringLiteral("Kováč.ibtn"), kluc("01 A5 4D CA 18 25 00 FC"));
    napisat(QStringLiteral("Horváth.ibtn"), kluc("01 D6 23 7B 2E D9 1E C9"));
    napisat(QStringLiteral("stary.ibtn"), kluc("02 1C B8 01 00 00 00 A2"));
    // Same format as kluc's files, but with protocol Cyfral and only two bytes.
    napisat(QStringLiteral("cyfral.ibtn"), "Filetype: Flipper iButton key\nVersion: 2\nProtocol: Cyfral\nRom Data: A5 4D\n");
    QStringList argumenty = {QStringLiteral("import"), db, QStringLiteral("--ibtn")};
    for (const QString &s : subory)
        argumenty << (s == QLatin1String("-") ? cesta(QStringLiteral("nie.ibtn")) : s);
    if (ano)
        argumenty << QStringLiteral("--yes");

    const Beh b = spustit(argumenty);
    // The message is checked before the status so that a failure prints the whole standard error.
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
    QCOMPARE(b.kod, kod);
    vysledok.sort();
    QCOMPARE(kody(db), vysledok);
    // A .bak copy exists exactly when entries were added, that is when there are more than the
    // original three.
    QCOMPARE(QFileInfo::exists(db + QStringLiteral(".bak")), vysledok.size() > 3);
}

void TestTeboCliKluce::exportThenImportGivesTheSameKeys()
{
    const QString db = napisat(QStringLiteral("dom.qz.xml"), kDatabaza);
    const QString ciel = cesta(QStringLiteral("kluce"));
    QVERIFY(QDir().mkpath(ciel));
    Beh b = spustit({QStringLiteral("export"), db, QStringLiteral("--ibtn"), ciel});
    QCOMPARE(b.kod, 0);
    QCOMPARE(b.err, QStringLiteral("Počet exportovaných identifikátorov: 3\n"));
    // Files are named as name, space, code. The surname a/b becomes a_b, and an entry with no
    // first name has no first-name part.
    const QStringList mena = QDir(ciel).entryList(QDir::Files, QDir::Name);
    QCOMPARE(mena, (QStringList{QStringLiteral("Novák Ján 021cb801000000a2.ibtn"),
                                QStringLiteral("Varga Jozef 01a54dca18253042.ibtn"),
                                QStringLiteral("a_b 01bb1d6d132cde35.ibtn")}));
    // One line of standard output per exported file.
    QCOMPARE(b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);

    // --yes before the subcommand is accepted. --new asks for nova.qz.xml to be created.
    QStringList argumenty = {QStringLiteral("--yes"), QStringLiteral("import"), cesta(QStringLiteral("nova.qz.xml")),
                             QStringLiteral("--new"), QStringLiteral("--ibtn")};
    for (const QString &m : mena)
        argumenty << QDir(ciel).filePath(m);
    b = spustit(argumenty);
    QCOMPARE(b.kod, 0);
    // The imported Priezvisko holds the whole name part of the file name, for example "Varga
    // Jozef".
    QCOMPARE(kody(cesta(QStringLiteral("nova.qz.xml"))),
             (QStringList{QStringLiteral("01a54dca18253042 Varga Jozef"), QStringLiteral("01bb1d6d132cde35 a/b"),
                          QStringLiteral("021cb801000000a2 Novák Ján")}));

    // A second export finds every file there: none replaced, status 1.
    const QByteArray pred = readFile(QDir(ciel).filePath(mena[0]));
    // The same export into the same folder, where all three files now exist.
    b = spustit({QStringLiteral("export"), db, QStringLiteral("--ibtn"), ciel});
    QCOMPARE(b.kod, 1);
    QVERIFY2(b.err.contains(QStringLiteral("Súbor už existuje, neprepíše sa")), qPrintable(b.err));
    // The existing file's bytes are unchanged.
    QCOMPARE(readFile(QDir(ciel).filePath(mena[0])), pred);
}

void TestTeboCliKluce::exportOfChosenCodes_data()
{
    QTest::addColumn<QStringList>("argumenty");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QStringList>("subory");
    // The upper-case code still matches the lower-case entry.
    QTest::newRow("one code") << QStringList{"--code", "021CB801000000A2"} << 0
                              << QStringList{"Novák Ján 021cb801000000a2.ibtn"};
    QTest::newRow("two codes") << QStringList{"--code", "021cb801000000a2", "01a54dca18253042"} << 0
                               << QStringList{"Novák Ján 021cb801000000a2.ibtn", "Varga Jozef 01a54dca18253042.ibtn"};
    // A code that is not in the database gives status 2 and writes no file.
    QTest::newRow("unknown code") << QStringList{"--code", "01d6237b2ed91ec9"} << 2 << QStringList();
    // An --ibtn naming a missing folder, added after the row's code, gives status 2 and leaves
    // kluce empty.
    QTest::newRow("no folder") << QStringList{"--code", "021cb801000000a2", "--ibtn", "nie"} << 2 << QStringList();
}

void TestTeboCliKluce::exportOfChosenCodes()
{
    QFETCH(QStringList, argumenty);
    QFETCH(int, kod);
    QFETCH(QStringList, subory);
    const QString db = napisat(QStringLiteral("dom.qz.xml"), kDatabaza);
    const QString ciel = cesta(QStringLiteral("kluce"));
    QVERIFY(QDir().mkpath(ciel));
    // The row's arguments follow the target folder.
    const Beh b = spustit(QStringList{QStringLiteral("export"), db, QStringLiteral("--ibtn"), ciel} + argumenty);
    QCOMPARE(b.kod, kod);
    // With Name sorting the list order is fixed, and the error rows expect an empty list.
    QCOMPARE(QDir(ciel).entryList(QDir::Files, QDir::Name), subory);
    if (kod == 2)
        QVERIFY(!b.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestTeboCliKluce)
#include "test_teboCliKluce.moc"
