/*
 * Tests the import of keys from a Windows-1250 settings-style file into a claZariadenie. Each test
 * writes a file into a temporary folder with napisat, calls ImportovatKluceZoSuboru and checks the
 * count it returns, the identifiers it adds and the ZmenyBoli flag. The keys sit in the
 * Inicializacia section: PocetKlucov sets how many, and numbered lines "N=code owner" may carry
 * N_PCK, N_CB and N_PO fields. RozdelitRiadokKluca splits one key line into code and owner. Other
 * tests check that the import reads what claIni1_3 reads, that damaged or oversized files finish,
 * and how NeplatneKluce and SpravaImportuKlucov count and list invalid codes.
 */
#include "platform/claIni1_3.h"
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/Win1250Codec.h"
#include "model/modImportKlucov.h"

#include "TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Joins the lines with CRLF, adds a final CRLF and encodes the result as Windows-1250, so
// diacritics become single bytes; for example {"a","b"} becomes "a\r\nb\r\n".
QByteArray subor(const QStringList &riadky)
{
    return Win1250Codec::fromUnicode(riadky.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

class TestModImportKlucov : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test and prepares the application inside m_dir, which napisat then
    // uses for each test file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PripravitAplikaciu(m_dir.path());
    }
    void importsEveryKeyWithItsFields();
    void secondImportAddsNothing();
    void keyLineIsSplit_data();
    void keyLineIsSplit();
    void sequenceNumber_data();
    void sequenceNumber();
    void countLimitsTheKeys_data();
    void countLimitsTheKeys();
    void readsAsTheSettingsFileDoes();
    void hostileFilesFinish_data();
    void hostileFilesFinish();
    void notAFileIsRefusedWithItsName_data();
    void notAFileIsRefusedWithItsName();
    void invalidCodesAreCountedAndListed_data();
    void invalidCodesAreCountedAndListed();

private:
    // Each call rewrites the same file name for every data row, so a row never sees the file left
    // by the row before it.
    QString napisat(const QString &meno, const QByteArray &obsah)
    {
        const QString p = m_dir.filePath(meno);
        writeFile(p, obsah);
        return p;
    }
    QTemporaryDir m_dir;
};

// The code is stored lower-cased, the whole owner text goes to Priezvisko with Meno left empty,
// and _PCK, _CB and _PO fill the sequence number, flat and floor; Item takes the 1-based position
// in the database.
void TestModImportKlucov::importsEveryKeyWithItsFields()
{
    const QString p = napisat(QStringLiteral("dom.zm"),
                              subor({"[Inicializacia]", "PocetKlucov=3", "1=0123456789ABCDEF Nováková Jana",
                                     "1_PCK=2", "1_CB=12", "1_PO=3", "2=01a54dca18253042 Šťastný Ľubomír",
                                     "2_CB=kancelária 4", "3=XYZ", "3_PO=prízemie"}));
    claZariadenie z;
    QCOMPARE(ImportovatKluceZoSuboru(p, z), 3);
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Count(), 3);
    const IdentifikatorPtr a = z.Identifikatory().Item(1);
    QCOMPARE(a->KodIdentifikatoraLCase(), QStringLiteral("0123456789abcdef"));
    QCOMPARE(a->Priezvisko(), QStringLiteral("Nováková Jana"));
    QCOMPARE(a->Meno(), QString());
    QCOMPARE(a->PoradoveCisloPreDanePriezvisko(), 2);
    QCOMPARE(a->CisloBytuKancelarie(), QStringLiteral("12"));
    QCOMPARE(a->Poschodie(), QStringLiteral("3"));
    QCOMPARE(a->Poznamky(), QString());
    QVERIFY(!a->FlagStrateny());
    const IdentifikatorPtr b = z.Identifikatory().Item(2);
    QCOMPARE(b->Priezvisko(), QStringLiteral("Šťastný Ľubomír"));
    QCOMPARE(b->CisloBytuKancelarie(), QStringLiteral("kancelária 4"));
    QCOMPARE(b->PoradoveCisloPreDanePriezvisko(), 0);
    // Not a valid code; accepted here, the transfer checks it later.
    const IdentifikatorPtr c = z.Identifikatory().Item(3);
    QCOMPARE(c->KodIdentifikatoraLCase(), QStringLiteral("xyz"));
    QCOMPARE(c->Priezvisko(), QString());
    QCOMPARE(c->Poschodie(), QStringLiteral("prízemie"));
}

// The database already holds "bb" with owner Pôvodný and the lost flag set, so only "aa" is added;
// the existing entry keeps its owner and flag instead of taking the file's values.
void TestModImportKlucov::secondImportAddsNothing()
{
    const QString p = napisat(QStringLiteral("dva.az"), subor({"[Inicializacia]", "PocetKlucov=2", "1=aa Prvý",
                                                               "2=bb Druhý"}));
    claZariadenie z;
    z.Identifikatory().Add(QStringLiteral("bb"), true, 4, QStringLiteral("7"), {}, QStringLiteral("pôvodný"), {},
                           QStringLiteral("Pôvodný"));
    QCOMPARE(ImportovatKluceZoSuboru(p, z), 1);
    QCOMPARE(z.Identifikatory().Item(QStringLiteral("bb"))->Priezvisko(), QStringLiteral("Pôvodný"));
    QVERIFY(z.Identifikatory().Item(QStringLiteral("bb"))->FlagStrateny());
    // The flag is cleared here so the test can show that an import which adds nothing leaves it
    // false.
    z.setZmenyBoli(false);
    QCOMPARE(ImportovatKluceZoSuboru(p, z), 0);
    QVERIFY(!z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Count(), 2);
}

// Leading blanks are skipped, the code is the first blank-delimited word and the owner is the rest
// with outer blanks trimmed; inner runs of blanks stay, as in "Horváth  Peter".
void TestModImportKlucov::keyLineIsSplit_data()
{
    QTest::addColumn<QString>("riadok");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("vlastnik");
    QTest::newRow("code and name") << "0123456789ABCDEF Nováková Jana" << "0123456789ABCDEF" << "Nováková Jana";
    QTest::newRow("code only") << "0123456789abcdef" << "0123456789abcdef" << "";
    QTest::newRow("blanks before the code") << "   0123 Horváth" << "0123" << "Horváth";
    QTest::newRow("several blanks") << "0123     Horváth  Peter   " << "0123" << "Horváth  Peter";
    QTest::newRow("empty") << "" << "" << "";
}

void TestModImportKlucov::keyLineIsSplit()
{
    QFETCH(QString, riadok);
    QFETCH(QString, kod);
    QFETCH(QString, vlastnik);
    // Both outputs start as "x", so the empty row proves that the function sets both of them to
    // empty strings.
    QString k = QStringLiteral("x"), v = QStringLiteral("x");
    RozdelitRiadokKluca(riadok, &k, &v);
    QCOMPARE(k, kod);
    QCOMPARE(v, vlastnik);
}

// _PCK is read as a number with either decimal separator and then rounded, a non-number gives 0,
// and the key name matches in any letter case; a value too large for the field drops the whole
// key, so the import returns 0.
void TestModImportKlucov::sequenceNumber_data()
{
    QTest::addColumn<QString>("riadokPck"); // empty: no such line
    QTest::addColumn<int>("pc");
    QTest::addColumn<int>("pocet");
    QTest::newRow("missing") << "" << 0 << 1;
    QTest::newRow("whole") << "1_PCK=12" << 12 << 1;
    QTest::newRow("comma") << "1_PCK=2,5" << 2 << 1; // halves to the even neighbour
    QTest::newRow("dot") << "1_PCK=3.5" << 4 << 1;
    QTest::newRow("not a number") << "1_PCK=abc" << 0 << 1;
    QTest::newRow("lower-case key") << "1_pck=7" << 7 << 1;
    QTest::newRow("too large fails the key") << "1_PCK=99999999999" << 0 << 0;
}

void TestModImportKlucov::sequenceNumber()
{
    QFETCH(QString, riadokPck);
    QFETCH(int, pc);
    QFETCH(int, pocet);
    QStringList riadky{"[Inicializacia]", "PocetKlucov=1", "1=c0de Novák"};
    if (!riadokPck.isEmpty())
        riadky << riadokPck;
    const QString p = napisat(QStringLiteral("pck.zm"), subor(riadky));
    claZariadenie z;
    QCOMPARE(ImportovatKluceZoSuboru(p, z), pocet);
    // ZmenyBoli is expected to be set exactly when at least one key was added.
    QCOMPARE(z.ZmenyBoli(), pocet > 0);
    if (pocet)
        QCOMPARE(z.Identifikatory().Item(1)->PoradoveCisloPreDanePriezvisko(), pc);
}

// Keys are read by running number from 1 to PocetKlucov. With 10, keys 1, 2, 3 and 5 come through:
// key 4 is empty and "05" and "0" are not taken. Huge counts, even ones beyond 32 bits, still give
// those four keys, while zero, negative, non-numeric or missing counts give none.
void TestModImportKlucov::countLimitsTheKeys_data()
{
    QTest::addColumn<QString>("pocetKlucov"); // empty: no such line
    QTest::addColumn<QStringList>("kody");
    QTest::newRow("fewer than the lines") << "2" << QStringList{"k1", "k2"};
    QTest::newRow("more than the lines") << "10" << QStringList{"k1", "k2", "k3", "k5"};
    QTest::newRow("absurd") << "2000000000" << QStringList{"k1", "k2", "k3", "k5"};
    QTest::newRow("beyond 32 bits") << "9e15" << QStringList{"k1", "k2", "k3", "k5"};
    QTest::newRow("zero") << "0" << QStringList{};
    QTest::newRow("negative") << "-4" << QStringList{};
    QTest::newRow("not a number") << "viac" << QStringList{};
    QTest::newRow("missing") << "" << QStringList{};
}

void TestModImportKlucov::countLimitsTheKeys()
{
    QFETCH(QString, pocetKlucov);
    QFETCH(QStringList, kody);
    // Key 4 is missing, 05 and 0 are no running numbers.
    QStringList riadky{"[Inicializacia]"};
    if (!pocetKlucov.isEmpty())
        riadky << QStringLiteral("PocetKlucov=") + pocetKlucov;
    riadky << "3=k3" << "1=k1" << "2=k2" << "5=k5" << "05=k05" << "0=k0" << "4=";
    const QString p = napisat(QStringLiteral("pocet.zm"), subor(riadky));
    claZariadenie z;
    QCOMPARE(ImportovatKluceZoSuboru(p, z), int(kody.size()));
    QStringList nacitane;
    // The comparison is order-sensitive, so k3, although it is the first key line in the file,
    // must come third.
    for (const IdentifikatorPtr &id : z.Identifikatory())
        nacitane << id->KodIdentifikatoraLCase();
    QCOMPARE(nacitane, kody);
}

// The file mixes a foreign section, a header in lower case with blanks, keys with blanks around
// '=', a repeated key 1, single and double quotes, a line without '=', a 300-character value and a
// second Inicializacia header.
void TestModImportKlucov::readsAsTheSettingsFileDoes()
{
    // The import reads the file once; what it reads must be what a settings
    // read of each key gives.
    const QString p = napisat(QStringLiteral("ini.zm"),
                              subor({"[Ine]", "1=ff Cudzí", "[ inicializacia ]", "pocetklucov = 3",
                                     "1 = \"aa01 Prvý v úvodzovkách\"", "1=bb02 Druhý riadok kľúča 1",
                                     "2='cc03 Ďalší'", "2_CB = \" 7 \"", "bez rovnítka", "3=" + QString(300, 'd'),
                                     "[Inicializacia]", "3=ee Neskoršia sekcia"}));
    // claIni1_3 reads the same file on its own and serves as the reference for every key and _CB
    // value the import produced.
    claIni1_3 ini;
    ini.setFileName(p);
    claZariadenie z;
    QCOMPARE(ImportovatKluceZoSuboru(p, z), 3);
    for (int k = 1; k <= 3; ++k) {
        QString kod, vlastnik;
        RozdelitRiadokKluca(ini.IniString(QStringLiteral("Inicializacia"), QString::number(k)), &kod, &vlastnik);
        const IdentifikatorPtr id = z.Identifikatory().Item(k);
        QVERIFY(id);
        QCOMPARE(id->KodIdentifikatoraLCase(), kod.toLower());
        QCOMPARE(id->Priezvisko(), vlastnik);
        QCOMPARE(id->CisloBytuKancelarie(),
                 ini.IniString(QStringLiteral("Inicializacia"), QString::number(k) + QStringLiteral("_CB")));
    }
    // The double quotes are removed and the first of the two key-1 lines wins over the later
    // "bb02" line.
    QCOMPARE(z.Identifikatory().Item(1)->Priezvisko(), QStringLiteral("Prvý v úvodzovkách"));
    // The 300-character value comes back cut to 254 characters, and it wins over the "3=ee" line
    // in the later section.
    QCOMPARE(z.Identifikatory().Item(3)->KodIdentifikatoraLCase().size(), 254);
}

// Every row has to finish with a known count. The generator is seeded with 7, so the 1 MiB of
// random bytes is the same on every run.
void TestModImportKlucov::hostileFilesFinish_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::addColumn<int>("pocet");
    QRandomGenerator g(7);
    QByteArray binarny(1 << 20, Qt::Uninitialized);
    for (char &c : binarny)
        c = char(g.bounded(256));
    QTest::newRow("binary") << binarny << 0;
    // PocetKlucov is 2000000000, yet only keys 1 and 2 exist, and key 2 still has to be found
    // after the NUL bytes and the noise.
    QByteArray sNulami = subor({"[Inicializacia]", "PocetKlucov=2000000000", "1=aa Prvý"});
    // Noise without a section header between the keys.
    sNulami += QByteArray(4096, '\0') + binarny.left(65536).replace('[', 'x') + "\r\n2=bb Druh\xfd\r\n";
    QTest::newRow("binary around keys") << sNulami << 2;
    QByteArray mnoho = subor({"[Inicializacia]", "PocetKlucov=2000000000"});
    // Each line is "k=<k in hex> Majite\xbe k"; for k=26 that is "26=1a Majite\xbe 26", where \xbe
    // stands as written in the test.
    for (int k = 1; k <= 50000; ++k)
        mnoho += QByteArray::number(k) + "=" + QByteArray::number(k, 16) + " Majite\xbe " + QByteArray::number(k) + "\r\n";
    QTest::newRow("fifty thousand keys") << mnoho << 50000;
    QByteArray obrovsky = subor({"[Inicializacia]", "PocetKlucov=1", "1=aa Prvý"});
    // Adding 17 MiB of 'x' after a valid key makes the import refuse the whole file, so no keys
    // are read at all.
    obrovsky += QByteArray(17 * 1024 * 1024, 'x');
    QTest::newRow("larger than a settings file") << obrovsky << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestModImportKlucov::hostileFilesFinish()
{
    QFETCH(QByteArray, obsah);
    QFETCH(int, pocet);
    const QString p = napisat(QStringLiteral("zly.zm"), obsah);
    claZariadenie z;
    // The returned count must equal the database size, so a refused file adds nothing.
    QCOMPARE(ImportovatKluceZoSuboru(p, z), pocet);
    QCOMPARE(z.Identifikatory().Count(), pocet);
}

void TestModImportKlucov::notAFileIsRefusedWithItsName_data()
{
    // Rows with kind and reason columns come from the shared oddFileRows helper; the argument is
    // 16 MiB plus one byte.
    oddFileRows(16777217);
}

// A local QTemporaryDir keeps each odd file (kind) out of m_dir.
void TestModImportKlucov::notAFileIsRefusedWithItsName()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("stary.zm"));
    // For oversize kinds a valid key file is written first, so the refusal can only come from the
    // file's size and not from its content.
    if (kind.startsWith(QLatin1String("oversize")))
        QVERIFY(writeFile(p, subor({"[Inicializacia]", "PocetKlucov=1", "1=aa Prvý"})));
    QVERIFY(makeOddFile(kind, p));
    claZariadenie z;
    QString chyba;
    QCOMPARE(ImportovatKluceZoSuboru(p, z, &chyba), 0);
    // The error text is a fixed sentence, then the path, then the reason, joined by CRLF.
    QCOMPARE(chyba, QStringLiteral("Nie je možné načítať súbor\r\n") + p + QStringLiteral("\r\n") + reason);
    QCOMPARE(z.Identifikatory().Count(), 0);
    QVERIFY(!z.ZmenyBoli());
}

// Keys whose codes fail the code check are imported, and the final message
// counts them and lists the first twenty with their owners.
void TestModImportKlucov::invalidCodesAreCountedAndListed_data()
{
    QTest::addColumn<QStringList>("riadky");
    QTest::addColumn<QStringList>("uzSu");   // codes in the database before
    QTest::addColumn<int>("pridane");
    QTest::addColumn<int>("neplatnych");
    QTest::addColumn<QString>("sprava");

    // The message starts with the total count; the invalid-code count and its list are appended
    // only when at least one invalid code was imported.
    const QString pocet = QStringLiteral("Počet importovaných identifikátorov: ");
    const QString neplatne = QStringLiteral("\r\nPočet importovaných identifikátorov s neplatným kódom: ");
    QTest::newRow("all valid") << QStringList{"[Inicializacia]", "PocetKlucov=2", "1=013F721FCB1971D2 Novák Ján",
                                              "2=021cb801000000a2"}
                               << QStringList{} << 2 << 0 << pocet + "2";
    QTest::newRow("two invalid")
        << QStringList{"[Inicializacia]", "PocetKlucov=3", "1=0123456789ABCDEF Nováková Jana", "2=013f721fcb1971d2 Hudák",
                       "3=XYZ"}
        << QStringList{} << 3 << 2 << pocet + "3" + neplatne + "2\r\n0123456789abcdef Nováková Jana\r\nxyz";
    // Invalid "xyz" is already in the database, so it is neither added nor counted, and only the
    // new invalid key is listed.
    QTest::newRow("an invalid one already there is not imported")
        << QStringList{"[Inicializacia]", "PocetKlucov=2", "1=XYZ Iný", "2=0123456789ABCDEF Nová"}
        << QStringList{"xyz"} << 1 << 1 << pocet + "1" + neplatne + "1\r\n0123456789abcdef Nová";
    QStringList dvadsatPat{"[Inicializacia]", "PocetKlucov=25"};
    QString zoznam;
    for (int k = 1; k <= 25; ++k) {
        // %1 is the running number and %2 the same number padded to two digits; for k=7 the line
        // is "7=aa07 Vlastník 7".
        dvadsatPat << QStringLiteral("%1=aa%2 Vlastník %1").arg(k).arg(k, 2, 10, QLatin1Char('0'));
        if (k <= 20)
            zoznam += QStringLiteral("\r\naa%1 Vlastník %2").arg(k, 2, 10, QLatin1Char('0')).arg(k);
    }
    QTest::newRow("twenty listed, the rest counted")
        << dvadsatPat << QStringList{} << 25 << 25
        << pocet + "25" + neplatne + "25" + zoznam + "\r\n... a ďalšie neplatné identifikátory: 5";
}

// Invalid codes are not errors, so chyba must stay empty while the keys are still added.
void TestModImportKlucov::invalidCodesAreCountedAndListed()
{
    QFETCH(QStringList, riadky);
    QFETCH(QStringList, uzSu);
    QFETCH(int, pridane);
    QFETCH(int, neplatnych);
    QFETCH(QString, sprava);
    const QString p = napisat(QStringLiteral("neplatne.zm"), subor(riadky));
    claZariadenie z;
    for (const QString &kod : uzSu)
        z.Identifikatory().Add(kod, false, 0, {}, {}, {}, {}, QStringLiteral("Pôvodný"));
    NeplatneKluce neplatne;
    QString chyba;
    QCOMPARE(ImportovatKluceZoSuboru(p, z, &chyba, &neplatne), pridane);
    QCOMPARE(chyba, QString());
    QCOMPARE(z.Identifikatory().Count(), pridane + int(uzSu.size()));
    QCOMPARE(neplatne.pocet, neplatnych);
    // NeplatneKluce counts every invalid key but keeps at most kMaxVypisanychNeplatnychKlucov of
    // them to list; with 25 invalid keys, 20 are listed and the message adds the remaining 5.
    QCOMPARE(int(neplatne.prve.size()), std::min(neplatnych, kMaxVypisanychNeplatnychKlucov));
    QCOMPARE(SpravaImportuKlucov(pridane, neplatne), sprava);
}

QTEST_MAIN(TestModImportKlucov)
#include "test_modImportKlucov.moc"
