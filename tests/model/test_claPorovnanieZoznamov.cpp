/*
 * Checks claPorovnanieZoznamov, which compares a database collection with the lines a device sent
 * and the line count it announced. Porovnat sorts the codes into three groups: on the device but
 * not in the database, in the database but not on the device, and marked lost yet still on the
 * device. It also keeps counters and an overall agreement flag. K names codes by small numbers,
 * and priezvisko gives each code an owner derived from it, so tests can check that group records
 * carry the database fields. Each row builds a fresh collection, compares once, and checks the
 * groups in order, the counts and the flags.
 */
#include "model/claPorovnanieZoznamov.h"
#include "model/modDowCRC.h"

#include "PlatneKody.h"

#include <QtTest>

namespace {

using P = claPorovnanieZoznamov;

// Wraps PlatnyKod so that rows can write K(1), K(2) and so on instead of whole codes.
QString K(int n)
{
    return PlatnyKod(quint64(n));
}

// The owner each test identifier has in the database.
QString priezvisko(const QString &kod)
{
    // Each owner is derived from its code, so groups() can check a group record against the code
    // it holds.
    return QStringLiteral("Vlastník ") + kod.right(4);
}

// Lists the stored lower-case codes in collection order.
QStringList kody(const colKolekciaIdentifikatorov &c)
{
    QStringList out;
    for (const IdentifikatorPtr &id : c)
        out << id->KodIdentifikatoraLCase();
    return out;
}

} // namespace

class TestClaPorovnanieZoznamov : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }

    // The rows fix these rules. Unknown codes keep device order, missing codes keep database
    // order, and lost codes on the device keep device order: in the all-three row the device sends
    // 3 before 4, although the database holds 4 before 3. A lost key absent from the device is not
    // counted as missing. Device lines are trimmed and lowered before comparing. Blank lines are
    // skipped. Repeats count once in zhodne and naZariadeni, while Prijate counts every line. A
    // garbled line is kept, lowered, among the unknown codes.
    void groups_data()
    {
        QTest::addColumn<QStringList>("databaza");   // codes in collection order
        QTest::addColumn<QStringList>("stratene");   // those of them marked lost
        QTest::addColumn<QStringList>("zariadenie"); // the lines the device sent
        QTest::addColumn<int>("ohlasene");
        QTest::addColumn<QStringList>("naZariadeniNieVDatabaze");
        QTest::addColumn<QStringList>("vDatabazeNieNaZariadeni");
        QTest::addColumn<QStringList>("strateneNaZariadeni");
        QTest::addColumn<int>("zhodne");
        QTest::addColumn<int>("naZariadeni");
        QTest::addColumn<bool>("zhoduju");

        const QStringList nic;
        // In every row Zhoduju is true exactly when all three groups are empty and the announced
        // count is -1 or equals the number of lines received.
        QTest::newRow("the same list") << QStringList{K(1), K(2), K(3)} << nic << QStringList{K(1), K(2), K(3)} << 3
                                       << nic << nic << nic << 3 << 3 << true;
        QTest::newRow("the same list in another order")
            << QStringList{K(1), K(2), K(3)} << nic << QStringList{K(3), K(1), K(2)} << 3 << nic << nic << nic << 3
            << 3 << true;
        QTest::newRow("a lost key missing from the device agrees")
            << QStringList{K(1), K(2)} << QStringList{K(2)} << QStringList{K(1)} << 1 << nic << nic << nic << 1 << 1
            << true;
        QTest::newRow("both empty") << nic << nic << nic << 0 << nic << nic << nic << 0 << 0 << true;
        QTest::newRow("a code the database does not know")
            << QStringList{K(1)} << nic << QStringList{K(1), K(9)} << 2 << QStringList{K(9)} << nic << nic << 1 << 2
            << false;
        QTest::newRow("an identifier the device lacks")
            << QStringList{K(1), K(2), K(3)} << nic << QStringList{K(1), K(3)} << 2 << nic << QStringList{K(2)} << nic
            << 2 << 2 << false;
        QTest::newRow("a lost key still on the device")
            << QStringList{K(1), K(2)} << QStringList{K(2)} << QStringList{K(1), K(2)} << 2 << nic << nic
            << QStringList{K(2)} << 1 << 2 << false;
        // Trace: 8 and 7 are unknown, 5 and 2 are not lost and are absent from the device, 3 and 4
        // are lost but sent. Only 1 matches, so zhodne is 1, and the five distinct lines give
        // naZariadeni 5.
        QTest::newRow("all three, device order and database order")
            << QStringList{K(5), K(1), K(4), K(2), K(3)} << QStringList{K(3), K(4)}
            << QStringList{K(8), K(3), K(1), K(7), K(4)} << 5 << QStringList{K(8), K(7)} << QStringList{K(5), K(2)}
            << QStringList{K(3), K(4)} << 1 << 5 << false;
        QTest::newRow("an empty device: every key that is not lost is missing")
            << QStringList{K(1), K(2), K(3)} << QStringList{K(2)} << nic << 0 << nic << QStringList{K(1), K(3)} << nic
            << 0 << 0 << false;
        QTest::newRow("an empty database: every code is unknown")
            << nic << nic << QStringList{K(2), K(1)} << 2 << QStringList{K(2), K(1)} << nic << nic << 0 << 2 << false;
        QTest::newRow("capitals and blanks compare as the database keeps codes")
            << QStringList{K(1), K(2)} << QStringList{K(2)} << QStringList{K(1).toUpper(), QStringLiteral(" ") + K(2) + QStringLiteral("\t")}
            << 2 << nic << nic << QStringList{K(2)} << 1 << 2 << false;
        // Three lines arrive and three were announced, so the list is complete, but only two
        // distinct codes are counted.
        QTest::newRow("a code listed twice counts once")
            << QStringList{K(1), K(2)} << nic << QStringList{K(1), K(2), K(1).toUpper()} << 3 << nic << nic << nic << 2
            << 2 << true;
        QTest::newRow("empty lines carry no code")
            << QStringList{K(1)} << nic << QStringList{QString(), K(1), QStringLiteral("  ")} << 3 << nic << nic << nic
            << 1 << 1 << true;
        // The line is lowered to 01zz and also counts among the codes on the device, which makes
        // naZariadeni 2.
        QTest::newRow("a garbled line is a difference, not dropped")
            << QStringList{K(1)} << nic << QStringList{K(1), QStringLiteral("01ZZ")} << 2 << QStringList{"01zz"} << nic
            << nic << 1 << 2 << false;
        // No lines missing from a list that agrees can be told apart from
        // keys missing on the device: a short list never agrees.
        QTest::newRow("fewer lines than announced never agree")
            << QStringList{K(1), K(2)} << nic << QStringList{K(1), K(2)} << 3 << nic << nic << nic << 2 << 2 << false;
        QTest::newRow("count not known") << QStringList{K(1)} << nic << QStringList{K(1)} << -1 << nic << nic << nic
                                         << 1 << 1 << true;
    }

    void groups()
    {
        QFETCH(QStringList, databaza);
        QFETCH(QStringList, stratene);
        QFETCH(QStringList, zariadenie);
        QFETCH(int, ohlasene);
        QFETCH(QStringList, naZariadeniNieVDatabaze);
        QFETCH(QStringList, vDatabazeNieNaZariadeni);
        QFETCH(QStringList, strateneNaZariadeni);
        QFETCH(int, zhodne);
        QFETCH(int, naZariadeni);
        QFETCH(bool, zhoduju);

        colKolekciaIdentifikatorov db;
        for (const QString &k : databaza)
            QVERIFY(db.Add(k, stratene.contains(k), 2, QStringLiteral("12"), QStringLiteral("3"),
                           QStringLiteral("pozn."), QStringLiteral("Eva"), priezvisko(k)));

        P p;
        p.Porovnat(db, zariadenie, ohlasene);
        QCOMPARE(kody(p.Identifikatory(P::NaZariadeniNieVDatabaze)), naZariadeniNieVDatabaze);
        QCOMPARE(kody(p.Identifikatory(P::VDatabazeNieNaZariadeni)), vDatabazeNieNaZariadeni);
        QCOMPARE(kody(p.Identifikatory(P::StrateneNaZariadeni)), strateneNaZariadeni);
        QCOMPARE(p.Pocet(P::StrateneNaZariadeni), int(strateneNaZariadeni.size()));
        QCOMPARE(p.Zhodne(), zhodne);
        QCOMPARE(p.NaZariadeni(), naZariadeni);
        QCOMPARE(p.Prijate(), int(zariadenie.size()));
        // Neuplne is true only when the announced count is known, that is 0 or more, and differs
        // from the number of lines received.
        QCOMPARE(p.Neuplne(), ohlasene >= 0 && ohlasene != int(zariadenie.size()));
        QCOMPARE(p.Zhoduju(), zhoduju);

        // The owner goes with every code the database knows; an unknown code has none.
        for (const IdentifikatorPtr &id : p.Identifikatory(P::NaZariadeniNieVDatabaze)) {
            QVERIFY(id->Priezvisko().isEmpty() && id->Meno().isEmpty() && id->Poschodie().isEmpty());
            // Records for unknown codes are new and empty and are never marked lost.
            QVERIFY(!id->FlagStrateny());
        }
        for (P::Skupina s : {P::VDatabazeNieNaZariadeni, P::StrateneNaZariadeni}) {
            for (const IdentifikatorPtr &id : p.Identifikatory(s)) {
                QCOMPARE(id->Priezvisko(), priezvisko(id->KodIdentifikatoraLCase()));
                QCOMPARE(id->Meno(), QStringLiteral("Eva"));
                QCOMPARE(id->CisloBytuKancelarie(), QStringLiteral("12"));
                QCOMPARE(id->PoradoveCisloPreDanePriezvisko(), 2);
                // Only the lost-on-device group carries the lost flag; missing records are copied
                // with the flag false.
                QCOMPARE(id->FlagStrateny(), s == P::StrateneNaZariadeni);
            }
        }
    }

    void groupsKeepTheOwnerAsItWas()
    {
        // The window shows the groups after the database may have changed.
        colKolekciaIdentifikatorov db;
        db.Add(K(1), true, 0, QString(), QString(), QString(), QString(), QStringLiteral("Kováč"));
        P p;
        p.Porovnat(db, {K(1)}, 1);
        db.Item(K(1))->setPriezvisko(QStringLiteral("Iný"));
        // The group holds its own copy taken when Porovnat ran, so renaming the database record
        // afterwards leaves the group's surname unchanged.
        QCOMPARE(p.Identifikatory(P::StrateneNaZariadeni).Item(K(1))->Priezvisko(), QStringLiteral("Kováč"));
    }

    // Porovnat clears the groups and counters of the previous run: after a failed first run, the
    // second run agrees with empty groups and zhodne 1.
    void aSecondComparisonStartsAfresh()
    {
        colKolekciaIdentifikatorov db;
        db.Add(K(1), false, 0, QString(), QString(), QString(), QString(), QString());
        P p;
        p.Porovnat(db, {K(2)}, 2);
        QVERIFY(!p.Zhoduju());
        p.Porovnat(db, {K(1)}, 1);
        QVERIFY(p.Zhoduju());
        QCOMPARE(p.Pocet(P::NaZariadeniNieVDatabaze), 0);
        QCOMPARE(p.Pocet(P::VDatabazeNieNaZariadeni), 0);
        QCOMPARE(p.Zhodne(), 1);
    }
};

QTEST_GUILESS_MAIN(TestClaPorovnanieZoznamov)
#include "test_claPorovnanieZoznamov.moc"
