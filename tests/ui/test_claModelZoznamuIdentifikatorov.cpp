/*
 * Tests for the identifier list model, which Naplnit fills from a colKolekciaIdentifikatorov,
 * given a sort column and direction. Each test builds a small collection, fills a model and reads
 * it back through Text, data, Kod, Strateny or NajstKod. The stlpec helper gathers one column from
 * top to bottom so the order can be compared. Sorting tests change the default locale, so init
 * resets it to Slovak before each test. The redraw timer and header translation are checked
 * separately.
 */
#include "app/modMain.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "ui/claModelZoznamuIdentifikatorov.h"
#include "app/timPrekresliIdentifikatory.h"

#include <QBrush>
#include <QLocale>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using M = claModelZoznamuIdentifikatorov;

class TestClaModelZoznamuIdentifikatorov : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Prepared once, on a directory that lives as long as the test object.
        PripravitAplikaciu(m_dir.path());
    }
    void init() { QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia)); }

    void cells_data();
    void cells();
    void lostRowsAreRed();
    void sortsWithSlovakCollation_data();
    void sortsWithSlovakCollation();
    void equalTextsKeepCollectionOrder();
    void numbersSortByValue_data();
    void numbersSortByValue();
    void findsCodeExactly();
    void redrawRequestsMerge();
    void headersAreTranslated();

private:
    // Column text in the row order the model shows, read through Text.
    static QStringList stlpec(const M &m, int c)
    {
        QStringList t;
        for (int r = 0; r < m.Pocet(); ++r)
            t << m.Text(r, c);
        return t;
    }
    QTemporaryDir m_dir;
};

// Add takes the code, lost flag, sequence number, flat, floor, notes, name and surname. The
// expected cells come in column order: code, lost, number, surname, name, floor, flat, notes and
// summary.
void TestClaModelZoznamuIdentifikatorov::cells_data()
{
    QTest::addColumn<bool>("strateny");
    QTest::addColumn<int>("pc");
    QTest::addColumn<QString>("poznamky");
    QTest::addColumn<QStringList>("bunky");

    // Sequence number 0 leaves its cell empty and adds nothing to the summary, which is then
    // surname, name and [floor/flat].
    QTest::newRow("plain") << false << 0 << QString()
                           << QStringList{"0123456789abcdef", "", "", "Nováková", "Jana", "3", "12", "",
                                          "Nováková Jana [3/12]"};
    // Note lines are joined with "/", and the number appears in the summary zero-padded to three
    // digits: 7 gives (007).
    QTest::newRow("lost, numbered, two-line notes")
        << true << 7 << QStringLiteral("Kľúč vydaný\r\nOveriť")
        << QStringList{"0123456789abcdef", "Stratený", "7", "Nováková", "Jana", "3", "12", "Kľúč vydaný/Overiť",
                       "Nováková Jana (007) [3/12]"};
    // The sign comes before the padding: -2 gives (-002).
    QTest::newRow("three lines") << false << -2 << QStringLiteral("a\r\nb\r\nc")
                                 << QStringList{"0123456789abcdef", "", "-2", "Nováková", "Jana", "3", "12", "a/b/c",
                                                "Nováková Jana (-002) [3/12]"};
}

void TestClaModelZoznamuIdentifikatorov::cells()
{
    QFETCH(bool, strateny);
    QFETCH(int, pc);
    QFETCH(QString, poznamky);
    QFETCH(QStringList, bunky);
    colKolekciaIdentifikatorov kol;
    QVERIFY(kol.Add(QStringLiteral("0123456789ABCDEF"), strateny, pc, QStringLiteral("12"), QStringLiteral("3"),
                    poznamky, QStringLiteral("Jana"), QStringLiteral("Nováková")));
    M m;
    // The code was added in capitals, but every cell and Kod give it in lower case.
    m.Naplnit(kol, M::StlpecSuhrn, true);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 9);
    for (int c = 0; c < M::PocetStlpcov; ++c) {
        QCOMPARE(m.Text(0, c), bunky[c]);
        QCOMPARE(m.data(m.index(0, c)).toString(), bunky[c]);
    }
    QCOMPARE(m.Kod(0), QStringLiteral("0123456789abcdef"));
}

void TestClaModelZoznamuIdentifikatorov::lostRowsAreRed()
{
    colKolekciaIdentifikatorov kol;
    // Varga is added first and is lost; sorting by summary puts Baláž in row 0.
    kol.Add(QStringLiteral("01"), true, 0, {}, {}, {}, {}, QStringLiteral("Varga"));
    kol.Add(QStringLiteral("02"), false, 0, {}, {}, {}, {}, QStringLiteral("Baláž"));
    M m;
    m.Naplnit(kol, M::StlpecSuhrn, true);
    QCOMPARE(m.Kod(0), QStringLiteral("02"));
    for (int c = 0; c < M::PocetStlpcov; ++c) {
        // Rows not lost have no foreground value at all, while lost rows are pure red in every
        // column.
        QVERIFY(!m.data(m.index(0, c), Qt::ForegroundRole).isValid());
        QCOMPARE(m.data(m.index(1, c), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    }
    QVERIFY(m.Strateny(1));
    QVERIFY(!m.Strateny(0));
}

void TestClaModelZoznamuIdentifikatorov::sortsWithSlovakCollation_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("vzostupne");
    QTest::addColumn<QStringList>("poradie");
    // Slovak order: C before Č, D before Ď and S before Š, with Ch a letter of its own between H
    // and I. Lower-case "cerny" sorts among the other C names.
    const QStringList vzost{"Adamec", "cerny", "Čierny", "Dobrý", "Ďurica", "Hudák", "Chovan", "Ihnát",
                            "Sedlák", "Šimková", "Žitňan"};
    QStringList zost = vzost;
    std::reverse(zost.begin(), zost.end());
    QTest::newRow("Slovak ascending") << QLocale(QLocale::Slovak, QLocale::Slovakia) << true << vzost;
    QTest::newRow("Slovak descending") << QLocale(QLocale::Slovak, QLocale::Slovakia) << false << zost;
    // No regional settings at all: still the program's Slovak order.
    QTest::newRow("C locale") << QLocale::c() << true << vzost;
}

void TestClaModelZoznamuIdentifikatorov::sortsWithSlovakCollation()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, vzostupne);
    QFETCH(QStringList, poradie);
    QLocale::setDefault(locale);
    const QStringList vstup{"Žitňan", "Dobrý", "Chovan", "Čierny", "Sedlák", "cerny", "Ihnát", "Adamec",
                            "Šimková", "Hudák", "Ďurica"};
    colKolekciaIdentifikatorov kol;
    for (int i = 0; i < vstup.size(); ++i)
        kol.Add(QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0')), false, 0, {}, {}, {}, {}, vstup[i]);
    M m;
    m.Naplnit(kol, M::StlpecPriezvisko, vzostupne);
    QCOMPARE(stlpec(m, M::StlpecPriezvisko), poradie);
    // With no name given, the summary starts with the surname, so sorting by it gives the same
    // order.
    m.Naplnit(kol, M::StlpecSuhrn, vzostupne);
    QCOMPARE(stlpec(m, M::StlpecPriezvisko), poradie);
}

void TestClaModelZoznamuIdentifikatorov::equalTextsKeepCollectionOrder()
{
    // Case does not count: "Adam" and "adam" are equal and keep their order
    // in both directions (a case-aware collation would put "adam" first).
    colKolekciaIdentifikatorov kol;
    kol.Add(QStringLiteral("01"), false, 0, {}, {}, {}, {}, QStringLiteral("Adam"));
    kol.Add(QStringLiteral("02"), false, 0, {}, {}, {}, {}, QStringLiteral("Bela"));
    kol.Add(QStringLiteral("03"), false, 0, {}, {}, {}, {}, QStringLiteral("adam"));
    M m;
    m.Naplnit(kol, M::StlpecPriezvisko, true);
    QCOMPARE(stlpec(m, M::StlpecIdentifikator), (QStringList{"01", "03", "02"}));
    m.Naplnit(kol, M::StlpecPriezvisko, false);
    // Descending is not the reverse of ascending: the equal "Adam" and "adam" stay in collection
    // order, 01 before 03.
    QCOMPARE(stlpec(m, M::StlpecIdentifikator), (QStringList{"02", "01", "03"}));
}

void TestClaModelZoznamuIdentifikatorov::numbersSortByValue_data()
{
    QTest::addColumn<int>("sc");
    QTest::addColumn<QStringList>("vstup");
    QTest::addColumn<QStringList>("poradie");
    // Digit runs compare by value: 99 before 100a before 499.
    QTest::newRow("flat") << int(M::StlpecCb) << QStringList{"499", "99", "100a", "7"}
                          << QStringList{"7", "99", "100a", "499"};
    // The minus sign counts: -1 sorts before 1.
    QTest::newRow("floor") << int(M::StlpecPoschodie) << QStringList{"10", "2", "1", "-1"}
                           << QStringList{"-1", "1", "2", "10"};
    // Sequence number 0 shows as an empty cell and sorts first.
    QTest::newRow("sequence number") << int(M::StlpecPc) << QStringList{"2", "10", "0"}
                                     << QStringList{"", "2", "10"};
    // Case is ignored and Á sorts before B; inside the names, 9 comes before 10, which comes
    // before 100.
    QTest::newRow("number inside a name") << int(M::StlpecPriezvisko)
                                          << QStringList{"Byt 10", "Byt 9", "byt 100", "Átrium"}
                                          << QStringList{"Átrium", "Byt 9", "Byt 10", "byt 100"};
    QTest::newRow("notes") << int(M::StlpecPoznamky) << QStringList{"kľúč 12", "kľúč 3"}
                           << QStringList{"kľúč 3", "kľúč 12"};
    // Codes are hexadecimal of one length: their text order is their value,
    // digit runs inside them must not count as numbers.
    QTest::newRow("code") << int(M::StlpecIdentifikator)
                          << QStringList{"1a00000000000000", "09ff000000000000", "0a00000000000000"}
                          << QStringList{"09ff000000000000", "0a00000000000000", "1a00000000000000"};
    // Without a name the summary is the code: the same order.
    QTest::newRow("summary of nameless codes") << int(M::StlpecSuhrn)
                                               << QStringList{"010900000000000a", "010800000000009c"}
                                               << QStringList{"010800000000009c", "010900000000000a"};
}

void TestClaModelZoznamuIdentifikatorov::numbersSortByValue()
{
    QFETCH(int, sc);
    QFETCH(QStringList, vstup);
    QFETCH(QStringList, poradie);
    // Both locales must give the same order.
    for (const QLocale &l : {QLocale(QLocale::Slovak, QLocale::Slovakia), QLocale::c()}) {
        QLocale::setDefault(l);
        colKolekciaIdentifikatorov kol;
        for (int i = 0; i < vstup.size(); ++i) {
            const QString &t = vstup[i];
            // Only the tested column gets the value. Other entries get zero-padded index codes, so
            // they stay distinct.
            const QString kod = sc == M::StlpecIdentifikator || sc == M::StlpecSuhrn ? t : QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0'));
            kol.Add(kod, false, sc == M::StlpecPc ? t.toInt() : 0, sc == M::StlpecCb ? t : QString(),
                    sc == M::StlpecPoschodie ? t : QString(), sc == M::StlpecPoznamky ? t : QString(), {},
                    sc == M::StlpecPriezvisko ? t : QString());
        }
        M m;
        m.Naplnit(kol, sc, true);
        QCOMPARE(stlpec(m, sc), poradie);
        // No two values are equal here, so descending is exactly the reverse.
        m.Naplnit(kol, sc, false);
        QStringList zostupne = poradie;
        std::reverse(zostupne.begin(), zostupne.end());
        QCOMPARE(stlpec(m, sc), zostupne);
    }
}

void TestClaModelZoznamuIdentifikatorov::findsCodeExactly()
{
    colKolekciaIdentifikatorov kol;
    kol.Add(QStringLiteral("00000000000000AA"), false, 0, {}, {}, {}, {}, QStringLiteral("Zeman"));
    kol.Add(QStringLiteral("00000000000000bb"), false, 0, {}, {}, {}, {}, QStringLiteral("Adamec"));
    M m;
    // Sorted by summary, Adamec (bb) is row 0 and Zeman (aa) is row 1.
    m.Naplnit(kol, M::StlpecSuhrn, true);
    QCOMPARE(m.NajstKod(QStringLiteral("00000000000000aa")), 1);
    QCOMPARE(m.NajstKod(QStringLiteral("00000000000000bb")), 0);
    QCOMPARE(m.NajstKod(QStringLiteral("00000000000000AA")), -1); // item texts are lower case
    // A code's prefix does not match.
    QCOMPARE(m.NajstKod(QStringLiteral("00000000000000a")), -1);
}

void TestClaModelZoznamuIdentifikatorov::redrawRequestsMerge()
{
    timPrekresliIdentifikatory t;
    QSignalSpy spy(&t, &QTimer::timeout);
    // A new timer starts out disabled.
    QVERIFY(!t.Enabled());
    // Sets the tag and starts the countdown.
    t.Prekreslit(QStringLiteral("aa"));
    const int first = t.remainingTime();
    QVERIFY(first > 0);

    // Let the countdown run without the event loop, so the timer cannot fire
    // however slow the machine is; a second request must not restart it.
    QElapsedTimer clock;
    clock.start();
    // Spins until 20 ms of the countdown have passed, with a 5 s guard. No events are processed,
    // so the timeout cannot be delivered meanwhile.
    while (t.remainingTime() > first - 20 && t.remainingTime() > 0 && !clock.hasExpired(5000)) {
    }
    const int before = t.remainingTime();
    QVERIFY(before < first);
    // A second request during the countdown changes the tag but keeps the deadline.
    t.setTag(QStringLiteral("bb"));
    t.setEnabled(true);
    QVERIFY(t.Enabled());
    QVERIFY(t.remainingTime() <= before);

    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(t.Tag(), QStringLiteral("bb")); // the last Tag written wins
    // Single shot and stopped: no second rebuild can follow this burst.
    QVERIFY(!t.Enabled());
    QVERIFY(!t.isActive());

    // A request withdrawn before it fires never fires.
    t.Prekreslit();
    t.setEnabled(false);
    QVERIFY(!t.isActive());
    // Any timeout already due would be delivered here; none is.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

void TestClaModelZoznamuIdentifikatorov::headersAreTranslated()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("lokalizacia.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line is a text and its translation separated by a tab, ended by CR LF.
    f.write(QByteArray("Straten\xfd\tLost\r\nPriezvisko\tSurname\r\nsuhrn\tsummary\r\n"));
    f.close();
    // The application is prepared on this directory only while the model is filled, then switched
    // back.
    PripravitAplikaciu(dir.path());
    colKolekciaIdentifikatorov kol;
    kol.Add(QStringLiteral("01"), true, 0, {}, {}, {}, {}, QStringLiteral("Varga"));
    M m;
    m.Naplnit(kol, M::StlpecSuhrn, true);
    PripravitAplikaciu(m_dir.path());
    // The checks run after switching back, yet the headers still come out translated.
    QCOMPARE(m.headerData(M::StlpecStrateny, Qt::Horizontal).toString(), QStringLiteral("Lost"));
    QCOMPARE(m.headerData(M::StlpecPriezvisko, Qt::Horizontal).toString(), QStringLiteral("Surname"));
    // The file has an entry for "suhrn", yet the summary header is expected to stay "suhrn".
    QCOMPARE(m.headerData(M::StlpecSuhrn, Qt::Horizontal).toString(), QStringLiteral("suhrn"));
    // A lost row's cell text is translated too.
    QCOMPARE(m.Text(0, M::StlpecStrateny), QStringLiteral("Lost"));
}

QTEST_MAIN(TestClaModelZoznamuIdentifikatorov)
#include "test_claModelZoznamuIdentifikatorov.moc"
