/*
 * Checks claPreberaciProtokol, which fills RTF templates of handover protocols. Hromadny repeats
 * the template part between $polozka_prolog$ and $polozka_epilog$ once per identifier, and
 * Jednotlivy fills a template for one record. Both rely on NahraditZnacku, which replaces $name$
 * and $nameN$ placeholders with padded values, and on RtfHodnota, which escapes a value for the
 * code page that KodovaStrankaVzoru reads from the template. Other tests cover loading a template
 * with type and size limits, the long date in the program's language, the question listing lost
 * identifiers, and the suggested file name. kolekcia builds collections from pipe-separated
 * entries, and zobrazenyText checks what an RTF reader shows.
 */
#include "model/claIdentifikator.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "model/claPreberaciProtokol.h"

#include "RtfReader.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A fixed long-form date text used as the $datum$ value, so the expected documents can spell it
// out.
const QString kDatum = QStringLiteral("12. decembra 2026");

// code|surname|first name|sequence|floor|flat, one identifier per entry.
colKolekciaIdentifikatorov kolekcia(const QStringList &zaznamy)
{
    colKolekciaIdentifikatorov k;
    for (const QString &z : zaznamy) {
        // value() returns an empty string for a field the entry leaves out, and toInt() returns 0
        // for an empty sequence number. Every record is given the same note.
        const QStringList p = z.split(QLatin1Char('|'));
        k.Add(p.value(0), false, p.value(3).toInt(), p.value(5), p.value(4), QStringLiteral("poznámka k čipu"),
              p.value(2), p.value(1));
    }
    return k;
}

// What a reader of the document shows.
QString zobrazenyText(const QByteArray &rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, &doc, 96);
    return doc.toPlainText();
}

} // namespace

class TestClaPreberaciProtokol : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hromadny_data();
    void hromadny();
    void jednotlivy_data();
    void jednotlivy();
    void nahraditZnacku_data();
    void nahraditZnacku();
    void hodnotaMeno_data();
    void hodnotaMeno();
    void hodnotyPisaneAkoRtf_data();
    void hodnotyPisaneAkoRtf();
    void hodnotyZobrazeneAkoNapisane_data();
    void hodnotyZobrazeneAkoNapisane();
    void kodovaStranka_data();
    void kodovaStranka();
    void nacitatVzor();
    void datumVDlhomTvare_data();
    void datumVDlhomTvare();
    void dodanyVzorMaRiadokTabulkyMedziZnackami();
    void otazkaStratene_data();
    void otazkaStratene();
    void navrhovanySubor_data();
    void navrhovanySubor();
};

void TestClaPreberaciProtokol::hromadny_data()
{
    QTest::addColumn<QByteArray>("vzor");
    QTest::addColumn<QStringList>("identifikatory");
    QTest::addColumn<QByteArray>("dokument");

    const QStringList dva{QStringLiteral("00000000000000aa|Novak|Jan|0|3|12"),
                          QStringLiteral("00000000000000bb|Kral|Eva|2||7")};
    // Placeholders before the prolog and after the epilog stay as typed, and $pc$ inside the part
    // is the running number from 1. Copies are joined with \par and CRLF. The second record's
    // sequence number 2 follows its name in parentheses, and its empty floor leaves two blanks.
    QTest::newRow("header and footer untouched, items joined")
        << QByteArray("{\\rtf1\\ansicpg1250 H $datum$ $meno$ $polozka_prolog$[$pc$ $identifikator$ $meno$ $poschodie$ "
                      "$cislobytu$ $datum$]$polozka_epilog$ F $pc$}")
        << dva
        << QByteArray("{\\rtf1\\ansicpg1250 H $datum$ $meno$ [1 00000000000000aa Novak Jan 3 12 12. decembra 2026]"
                      "\\par\r\n[2 00000000000000bb Kral Eva(2)  7 12. decembra 2026] F $pc$}");
    QTest::newRow("one identifier, no separator")
        << QByteArray("A$polozka_prolog$<$pc$>$polozka_epilog$B") << dva.mid(0, 1) << QByteArray("A<1>B");
    // A floor of 3 padded to width 5 gets four blanks. A name longer than width 3 is kept whole.
    // An empty floor with width 5 and an empty note with width 6 become dots. $poznamka$ with no
    // width gives nothing.
    QTest::newRow("width forms and dots")
        << QByteArray("$polozka_prolog$|$poschodie5$|$meno3$|$cislobytu4$|$poznamka6$|$poznamka$|$polozka_epilog$")
        << dva << QByteArray("|3    |Novak Jan|12  |......||\\par\r\n|.....|Kral Eva(2)|7   |......||");
    // With a width, the running number is padded like any other value.
    QTest::newRow("running number with a width")
        << QByteArray("$polozka_prolog$[$pc3$]$polozka_epilog$")
        << QStringList{dva[0], dva[1], QStringLiteral("00000000000000cc|C|D|0|1|1")}
        << QByteArray("[1  ]\\par\r\n[2  ]\\par\r\n[3  ]");
    QTest::newRow("no prolog: unchanged")
        << QByteArray("X $meno$ $polozka_epilog$ $pc$") << dva << QByteArray("X $meno$ $polozka_epilog$ $pc$");
    QTest::newRow("no epilog: unchanged")
        << QByteArray("X $polozka_prolog$ $meno$") << dva << QByteArray("X $polozka_prolog$ $meno$");
    // The text before the prolog and the text after the epilog are kept. The span between the
    // prolog's end and the epilog's start is negative, so each item is empty, and three items
    // leave two separators.
    QTest::newRow("epilog before prolog: empty items, separators only")
        << QByteArray("H$polozka_epilog$M$polozka_prolog$F")
        << QStringList{dva[0], dva[1], QStringLiteral("00000000000000cc|C|D|0|1|1")}
        << QByteArray("H$polozka_epilog$M\\par\r\n\\par\r\nM$polozka_prolog$F");
    // Only the first prolog and the first epilog are used; the later pair stays as text.
    QTest::newRow("first markers count")
        << QByteArray("$polozka_prolog$<$pc$>$polozka_epilog$ $polozka_prolog$ $polozka_epilog$") << dva
        << QByteArray("<1>\\par\r\n<2> $polozka_prolog$ $polozka_epilog$");
}

void TestClaPreberaciProtokol::hromadny()
{
    QFETCH(QByteArray, vzor);
    QFETCH(QStringList, identifikatory);
    QFETCH(QByteArray, dokument);
    QCOMPARE(claPreberaciProtokol::Hromadny(vzor, kolekcia(identifikatory), kDatum), dokument);
}

void TestClaPreberaciProtokol::jednotlivy_data()
{
    QTest::addColumn<QByteArray>("vzor");
    QTest::addColumn<QString>("identifikator");
    QTest::addColumn<QByteArray>("dokument");

    // The single protocol has no running number, so $pc$ and $pc2$ stay as typed.
    QTest::newRow("every placeholder but pc")
        << QByteArray("$pc$ $identifikator$ $meno$ $poschodie$ $cislobytu$ $datum$ [$poznamka$] $pc2$")
        << QStringLiteral("00000000000000aa|Novak|Jan|1|2|5")
        << QByteArray("$pc$ 00000000000000aa Novak Jan(1) 2 5 12. decembra 2026 [] $pc2$");
    QTest::newRow("markers are plain text here")
        << QByteArray("$polozka_prolog$ $meno$ $polozka_epilog$") << QStringLiteral("0|A|B|0||")
        << QByteArray("$polozka_prolog$ A B $polozka_epilog$");
    // An empty flat with width 3 gives three dots, and a floor of 10 padded to width 3 gets one
    // blank.
    QTest::newRow("widths")
        << QByteArray("[$meno12$][$poschodie3$][$cislobytu3$][$poznamka4$]") << QStringLiteral("0|A|B|0|10|")
        << QByteArray("[A B         ][10 ][...][....]");
}

void TestClaPreberaciProtokol::jednotlivy()
{
    QFETCH(QByteArray, vzor);
    QFETCH(QString, identifikator);
    QFETCH(QByteArray, dokument);
    const colKolekciaIdentifikatorov k = kolekcia({identifikator});
    QCOMPARE(claPreberaciProtokol::Jednotlivy(vzor, *k.Item(1), kDatum), dokument);
}

// Every $meno$ is replaced, and the name must match in case. Width N pads to N characters with
// blanks, or with dots when bodky is set. An empty value always gives dots, and a longer value is
// not cut. Width counts the value's characters before RTF escaping: the two characters of the 1250
// row get two blanks although their RTF form is longer. Only tokens identical to the first width
// token are replaced. A zero, negative, non-numeric or overflowing width gives the value alone,
// and a token without its closing dollar is left.
void TestClaPreberaciProtokol::nahraditZnacku_data()
{
    QTest::addColumn<QString>("meno");
    QTest::addColumn<QString>("hodnota");
    QTest::addColumn<bool>("bodky");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("vysledok");

    QTest::newRow("plain, every occurrence") << "meno" << "X" << false << QByteArray("$meno$-$meno$") << QByteArray("X-X");
    QTest::newRow("case counts") << "meno" << "X" << false << QByteArray("$Meno$ $MENO5$") << QByteArray("$Meno$ $MENO5$");
    QTest::newRow("width fills with blanks") << "meno" << "ab" << false << QByteArray("[$meno5$]") << QByteArray("[ab   ]");
    QTest::newRow("width fills with dots when asked") << "meno" << "ab" << true << QByteArray("[$meno5$]") << QByteArray("[ab...]");
    QTest::newRow("empty value gives dots") << "meno" << "" << false << QByteArray("[$meno3$]") << QByteArray("[...]");
    QTest::newRow("longer value unshortened") << "meno" << "abcdef" << false << QByteArray("[$meno3$]") << QByteArray("[abcdef]");
    QTest::newRow("equal length unchanged") << "meno" << "abc" << false << QByteArray("[$meno3$]") << QByteArray("[abc]");
    QTest::newRow("width counts characters, not RTF bytes")
        << "meno" << QStringLiteral("čo") << false << QByteArray("\\ansicpg1250 [$meno4$]")
        << QByteArray("\\ansicpg1250 [{\\uc1\\u269\\'e8}o  ]");
    QTest::newRow("all identical width tokens") << "meno" << "a" << false << QByteArray("$meno2$|$meno2$") << QByteArray("a |a ");
    QTest::newRow("second width left") << "meno" << "a" << false << QByteArray("$meno2$|$meno3$") << QByteArray("a |$meno3$");
    QTest::newRow("zero width: value alone") << "meno" << "a" << false << QByteArray("[$meno0$]") << QByteArray("[a]");
    QTest::newRow("not a number: value alone") << "meno" << "a" << false << QByteArray("[$menox$]") << QByteArray("[a]");
    QTest::newRow("negative: value alone") << "meno" << "a" << false << QByteArray("[$meno-3$]") << QByteArray("[a]");
    QTest::newRow("huge width: value alone") << "meno" << "a" << false << QByteArray("[$meno99999999999$]") << QByteArray("[a]");
    QTest::newRow("no closing dollar") << "meno" << "a" << false << QByteArray("[$meno5") << QByteArray("[$meno5");
    QTest::newRow("absent") << "meno" << "a" << false << QByteArray("nothing") << QByteArray("nothing");
}

void TestClaPreberaciProtokol::nahraditZnacku()
{
    QFETCH(QString, meno);
    QFETCH(QString, hodnota);
    QFETCH(bool, bodky);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, vysledok);
    // The code page comes from the text itself, so only the row declaring \ansicpg1250 gets a 1250
    // fallback byte.
    claPreberaciProtokol::NahraditZnacku(meno, hodnota, text, bodky, claPreberaciProtokol::KodovaStrankaVzoru(text));
    QCOMPARE(text, vysledok);
}

// Surname and first name are joined with a space when both are present, and a non-zero sequence
// number follows in parentheses without a space.
void TestClaPreberaciProtokol::hodnotaMeno_data()
{
    QTest::addColumn<QString>("priezvisko");
    QTest::addColumn<QString>("meno");
    QTest::addColumn<int>("pc");
    QTest::addColumn<QString>("hodnota");
    QTest::newRow("with sequence number") << QStringLiteral("Kováč") << QStringLiteral("Ján") << 2
                                          << QStringLiteral("Kováč Ján(2)");
    QTest::newRow("sequence number 0") << QStringLiteral("Kováč") << QStringLiteral("Ján") << 0 << QStringLiteral("Kováč Ján");
    QTest::newRow("both empty") << QString() << QString() << 0 << QString();
    QTest::newRow("surname only") << QStringLiteral("Kováč") << QString() << 0 << QStringLiteral("Kováč");
    QTest::newRow("first name only") << QString() << QStringLiteral("Ján") << 3 << QStringLiteral("Ján(3)");
}

void TestClaPreberaciProtokol::hodnotaMeno()
{
    QFETCH(QString, priezvisko);
    QFETCH(QString, meno);
    QFETCH(int, pc);
    QFETCH(QString, hodnota);
    claIdentifikator id;
    id.setPriezvisko(priezvisko);
    id.setMeno(meno);
    id.setPoradoveCisloPreDanePriezvisko(pc);
    QCOMPARE(claPreberaciProtokol::HodnotaMeno(id), hodnota);
}

void TestClaPreberaciProtokol::hodnotyPisaneAkoRtf_data()
{
    QTest::addColumn<QString>("hodnota");
    QTest::addColumn<int>("kodovaStranka");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("braces and backslash") << QStringLiteral("Novák {\\b x}") << 1250
                                          << QByteArray("Nov{\\uc1\\u225\\'e1}k \\{\\\\b x\\}");
    QTest::newRow("dollar cannot form a placeholder") << QStringLiteral("$datum$") << 1250 << QByteArray("\\'24datum\\'24");
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc\rd") << 1250 << QByteArray("a\\line b\\line c\\line d");
    QTest::newRow("no fallback byte in 1252") << QStringLiteral("č") << 1252 << QByteArray("{\\uc1\\u269?}");
    QTest::newRow("latin-1 letter in 1252") << QStringLiteral("é") << 1252 << QByteArray("{\\uc1\\u233\\'e9}");
    // Code points above 32767 are written as signed 16-bit numbers: 64257 - 65536 = -1279.
    QTest::newRow("beyond 32767") << QStringLiteral("\uFB01") << 1250 << QByteArray("{\\uc1\\u-1279?}");
    QTest::newRow("control characters dropped") << QStringLiteral("a\x01\tb") << 1250 << QByteArray("a\\tab b");
}

void TestClaPreberaciProtokol::hodnotyPisaneAkoRtf()
{
    QFETCH(QString, hodnota);
    QFETCH(int, kodovaStranka);
    QFETCH(QByteArray, rtf);
    QCOMPARE(claPreberaciProtokol::RtfHodnota(hodnota, kodovaStranka), rtf);
}

// The filled template is read back through RtfReader, and the plain text must show the value
// exactly as typed.
void TestClaPreberaciProtokol::hodnotyZobrazeneAkoNapisane_data()
{
    QTest::addColumn<QByteArray>("vzor");
    QTest::addColumn<QString>("priezvisko");
    QTest::addColumn<QString>("zobrazene");
    const QByteArray cp1250 = "{\\rtf1\\ansi\\ansicpg1250\\uc2{\\fonttbl{\\f0 Arial;}}\\f0 [$meno$]\\u269\\'e8\\'e8}";
    // This template declares no code page, so values are escaped for 1252, where the Slovak
    // letters fall back to ?, yet the reader still shows the letters themselves.
    const QByteArray bezStranky = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 [$meno$]}";
    QTest::newRow("braces print as typed") << cp1250 << QStringLiteral("Novák {\\b x}")
                                           << QStringLiteral("[Novák {\\b x}]č");
    QTest::newRow("unbalanced brace cannot end the document") << cp1250 << QStringLiteral("}}} koniec")
                                                               << QStringLiteral("[}}} koniec]č");
    QTest::newRow("Slovak letters in a 1252 template") << bezStranky << QStringLiteral("Ďurčo Ľudovít")
                                                        << QStringLiteral("[Ďurčo Ľudovít]");
    QTest::newRow("placeholder-like name stays") << cp1250 << QStringLiteral("$datum$ $pc$")
                                                 << QStringLiteral("[$datum$ $pc$]č");
}

void TestClaPreberaciProtokol::hodnotyZobrazeneAkoNapisane()
{
    QFETCH(QByteArray, vzor);
    QFETCH(QString, priezvisko);
    QFETCH(QString, zobrazene);
    claIdentifikator id;
    id.setPriezvisko(priezvisko);
    QCOMPARE(zobrazenyText(claPreberaciProtokol::Jednotlivy(vzor, id, kDatum)), zobrazene);
}

void TestClaPreberaciProtokol::kodovaStranka_data()
{
    QTest::addColumn<QByteArray>("vzor");
    QTest::addColumn<int>("kodovaStranka");
    QTest::newRow("declared") << QByteArray("{\\rtf1\\ansi\\ansicpg1250\\deff0") << 1250;
    QTest::newRow("other") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 ") << 1252;
    // With no \ansicpg the code page is 1252.
    QTest::newRow("none declared") << QByteArray("{\\rtf1\\ansi\\deff4") << 1252;
}

void TestClaPreberaciProtokol::kodovaStranka()
{
    QFETCH(QByteArray, vzor);
    QFETCH(int, kodovaStranka);
    QCOMPARE(claPreberaciProtokol::KodovaStrankaVzoru(vzor), kodovaStranka);
}

// The file's bytes are returned unchanged; the non-ASCII byte is not decoded. A failure message
// starts with the fixed text, CRLF, the path and CRLF, and then gives the reason.
void TestClaPreberaciProtokol::nacitatVzor()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dobry = dir.filePath(QStringLiteral("vzor.rtf"));
    QVERIFY(writeFile(dobry, "{\\rtf1 \xe8}"));
    QByteArray text;
    QString chyba;
    QVERIFY(claPreberaciProtokol::NacitatVzor(dobry, &text, &chyba));
    QCOMPARE(text, QByteArray("{\\rtf1 \xe8}"));

    const QString chybajuci = dir.filePath(QStringLiteral("nie.rtf"));
    QVERIFY(!claPreberaciProtokol::NacitatVzor(chybajuci, &text, &chyba));
    QVERIFY2(chyba.startsWith(QStringLiteral("Nie je možné načítať súbor\r\n") + chybajuci + QStringLiteral("\r\n")),
             qPrintable(chyba));

    // A folder in place of the template.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("priecinok.rtf")));
    const QString priecinok = dir.filePath(QStringLiteral("priecinok.rtf"));
    QVERIFY(!claPreberaciProtokol::NacitatVzor(priecinok, &text, &chyba));
    QCOMPARE(chyba, QStringLiteral("Nie je možné načítať súbor\r\n") + priecinok + QStringLiteral("\r\nNie je to obyčajný súbor."));

    // A pipe would never end; it is refused without being opened.
    const QString rura = dir.filePath(QStringLiteral("rura.rtf"));
    // mkfifo makes a named pipe in the temporary folder; the call returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(rura).constData(), 0600), 0);
    QVERIFY(!claPreberaciProtokol::NacitatVzor(rura, &text, &chyba));
    QVERIFY2(chyba.endsWith(QStringLiteral("Nie je to obyčajný súbor.")), qPrintable(chyba));

    // A file larger than any template is refused, not read.
    const QString velky = dir.filePath(QStringLiteral("velky.rtf"));
    {
        QFile f(velky);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is made one byte over MaxVelkostVzoru by resizing it, so no content has to be
        // written.
        QVERIFY(f.resize(claPreberaciProtokol::MaxVelkostVzoru + 1));
    }
    text = "nezmenene";
    QVERIFY(!claPreberaciProtokol::NacitatVzor(velky, &text, &chyba));
    QVERIFY2(chyba.endsWith(QStringLiteral("Súbor je príliš veľký.")), qPrintable(chyba));
    // On failure the output buffer keeps what it held before.
    QCOMPARE(text, QByteArray("nezmenene"));
}

// Slovak puts a period after the day and uses the month name as in the expected texts. English has
// no period. An empty language means Slovak, and the language key is matched without regard to
// case.
void TestClaPreberaciProtokol::datumVDlhomTvare_data()
{
    QTest::addColumn<QString>("jazyk");
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QString>("text");
    QTest::newRow("Slovak") << "sk" << QDate(2026, 12, 13) << "13. decembra 2026";
    QTest::newRow("Slovak, first of March") << "sk" << QDate(2026, 3, 1) << "1. marca 2026";
    QTest::newRow("no language is Slovak") << "" << QDate(2026, 12, 13) << "13. decembra 2026";
    QTest::newRow("English") << "en" << QDate(2026, 12, 13) << "13 December 2026";
    QTest::newRow("English, key in capitals") << "EN" << QDate(2026, 7, 4) << "4 July 2026";
}

// In the language of the program, whatever the system's locale says.
void TestClaPreberaciProtokol::datumVDlhomTvare()
{
    QFETCH(QString, jazyk);
    QFETCH(QDate, datum);
    QFETCH(QString, text);
    // The same text must come out under three different default locales.
    for (const QLocale &system : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Slovak, QLocale::Slovakia)}) {
        QLocale::setDefault(system);
        QCOMPARE(claPreberaciProtokol::Datum(datum, jazyk), text);
    }
}

// Each copy of the shipped bulk template's item part is one whole table row.
void TestClaPreberaciProtokol::dodanyVzorMaRiadokTabulkyMedziZnackami()
{
    // The template is read from the source folder named by TEBO_DEMO_SOURCE.
    const QByteArray vzor = readFile(QStringLiteral(TEBO_DEMO_SOURCE "/hromadny_preberaci_protokol_vzor.rtf"));
    QVERIFY(!vzor.isEmpty());
    const qsizetype prolog = vzor.indexOf("$polozka_prolog$");
    const qsizetype epilog = vzor.indexOf("$polozka_epilog$");
    QVERIFY(prolog > 0 && epilog > prolog);
    const QByteArray polozka = vzor.mid(prolog, epilog - prolog);
    // The item part must open exactly one table row and close it once.
    QCOMPARE(polozka.count("\\trowd"), 1);
    QCOMPARE(polozka.count("\\row"), 1);
    // Every \cellx also matches the \cell search, so six more matches means six cells end in the
    // row.
    QCOMPARE(polozka.count("\\cell"), polozka.count("\\cellx") + 6);
    for (const char *znacka : {"$pc$", "$identifikator$", "$meno$", "$poschodie$", "$cislobytu$", "$poznamka"})
        QVERIFY2(polozka.contains(znacka), znacka);
    // The markers' paragraphs lie outside the table.
    QVERIFY(!vzor.mid(vzor.lastIndexOf("\\pard", prolog), prolog - vzor.lastIndexOf("\\pard", prolog)).contains("\\intbl"));
    QVERIFY(!vzor.mid(vzor.lastIndexOf("\\pard", epilog), epilog - vzor.lastIndexOf("\\pard", epilog)).contains("\\intbl"));
    QVERIFY(!vzor.contains("\\generator"));
    QVERIFY(!readFile(QStringLiteral(TEBO_DEMO_SOURCE "/jednotlivy_preberaci_protokol_vzor.rtf")).contains("\\generator"));
}

// Each lost key of the protocol is named, the others are not; a long list
// is cut after ten.
void TestClaPreberaciProtokol::otazkaStratene_data()
{
    QTest::addColumn<int>("pocet");
    QTest::addColumn<QList<int>>("stratene");
    QTest::addColumn<QString>("otazka");
    const QString zaciatok = QStringLiteral("Protokol obsahuje stratené identifikátory:\r\n");
    const QString koniec = QStringLiteral("\r\n\r\nVytlačiť ho aj tak?");
    // When nothing is lost the question is empty.
    QTest::newRow("none lost") << 3 << QList<int>{} << QString();
    QTest::newRow("one of three") << 3 << QList<int>{1}
                                  << zaciatok + QStringLiteral("0000000000000001 Priezvisko1 Meno1") + koniec;
    QTest::newRow("two, one without a name")
        << 3 << QList<int>{0, 2}
        << zaciatok + QStringLiteral("0000000000000000\r\n0000000000000002 Priezvisko2 Meno2") + koniec;
    QStringList desat;
    QList<int> vsetky;
    for (int i = 0; i < 12; ++i) {
        vsetky << i;
        if (i < 10)
            desat << (i == 0 ? QStringLiteral("0000000000000000")
                             : QStringLiteral("%1 Priezvisko%2 Meno%2").arg(i, 16, 10, QLatin1Char('0')).arg(i));
    }
    // Each named line is the code followed by surname and first name when the record has them;
    // record 0 has neither, so its line is the code alone. Twelve lost records minus ten named
    // ones leaves 2 for the closing line.
    QTest::newRow("twelve, ten named") << 12 << vsetky
                                       << zaciatok + desat.join(QStringLiteral("\r\n"))
                                              + QStringLiteral("\r\n... a ďalšie stratené identifikátory: 2") + koniec;
}

void TestClaPreberaciProtokol::otazkaStratene()
{
    QFETCH(int, pocet);
    QFETCH(QList<int>, stratene);
    QFETCH(QString, otazka);
    colKolekciaIdentifikatorov k;
    for (int i = 0; i < pocet; ++i) {
        // Each code is the index padded with zeros to 16 digits, so the data slot can build the
        // expected line for record i.
        const QString kod = QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0'));
        k.Add(kod, stratene.contains(i), 0, QString(), QString(), QString(),
              i == 0 ? QString() : QStringLiteral("Meno%1").arg(i), i == 0 ? QString() : QStringLiteral("Priezvisko%1").arg(i));
    }
    QCOMPARE(claPreberaciProtokol::OtazkaStratene(k), otazka);
}

// The name is preberaci_protokol_ followed by the date as yyyy-MM-dd and .rtf. It is placed in the
// database file's folder, or in the given fallback folder when the database path is empty.
void TestClaPreberaciProtokol::navrhovanySubor_data()
{
    QTest::addColumn<QString>("databaza");
    QTest::addColumn<QString>("navrh");
    QTest::newRow("beside the database") << "/srv/dvere/dom.qz.xml" << "/srv/dvere/preberaci_protokol_2026-01-05.rtf";
    QTest::newRow("database not saved yet") << "" << "/opt/tebo/preberaci_protokol_2026-01-05.rtf";
}

void TestClaPreberaciProtokol::navrhovanySubor()
{
    QFETCH(QString, databaza);
    QFETCH(QString, navrh);
    QCOMPARE(claPreberaciProtokol::NavrhovanySubor(databaza, QStringLiteral("/opt/tebo/"), QDate(2026, 1, 5)), navrh);
}

// QTEST_MAIN creates a GUI application object when Qt GUI is linked, unlike the GUI-less main of
// the other two files.
QTEST_MAIN(TestClaPreberaciProtokol)
#include "test_claPreberaciProtokol.moc"
