/*
 * Tests claUlohaPorovnanie, which reads the identifier list from a simulated door device and sorts
 * it against the database without changing either. Each data row gives the codes the device holds,
 * extra simulator arguments and scripted dialog answers. compare() fills a six-identifier
 * database, runs the task through BehUlohy and checks the result, the dialog texts and the
 * requests the simulator recorded. When the task succeeds, it also checks the groups, the match
 * count and the progress the task reported.
 */
#include "comm/claUlohaPorovnanie.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include "BehUlohy.h"

#include <QtTest>

namespace {

using P = claPorovnanieZoznamov;

// Builds the retry question the task shows when fewer codes arrive than the device announced, with
// received/announced appended; the rows compare dialog texts against it.
QString nekorektnyPocet(int prijate, int ulozene)
{
    return QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? (Voľba 'Nie' znamená porovnanie "
                          "aktuálne načítaných identifikátorov)\r\n%1/%2")
        .arg(prijate)
        .arg(ulozene);
}

// Turns a group of identifiers into their lowercase codes so the expected QStringLists can be
// compared in order.
QStringList kody(const colKolekciaIdentifikatorov &c)
{
    QStringList out;
    for (const IdentifikatorPtr &id : c)
        out << id->KodIdentifikatoraLCase();
    return out;
}

} // namespace

class TestClaUlohaPorovnanie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }

    void compare_data()
    {
        QTest::addColumn<QStringList>("naZariadeni"); // the device's list (--codes)
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QList<int>>("odpovede");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("spravy");
        QTest::addColumn<int>("verzii"); // version queries sent
        // Expected groups: unknown on the device, missing on the device, lost on the device.
        QTest::addColumn<QStringList>("nezname");
        QTest::addColumn<QStringList>("chybajuce");
        QTest::addColumn<QStringList>("stratene");
        QTest::addColumn<int>("zhodne");

        // The database: 1..4 not lost, 5 and 6 lost (see compare()).
        const QString k1 = PlatnyKod(1), k2 = PlatnyKod(2), k3 = PlatnyKod(3), k4 = PlatnyKod(4), k5 = PlatnyKod(5),
                      k6 = PlatnyKod(6), k9 = PlatnyKod(9);
        const QStringList nic;
        const QList<int> bez;
        // Worked case: k9 is not in the database, so it is unknown. k3 and k4 are not on the
        // device, so they are missing. k5 is lost but still on the device. k1 and k2 give two
        // matches, and lost k6, being absent, lands in no group.
        QTest::newRow("all three groups")
            << QStringList{k9, k1, k5, k2} << nic << bez << true << nic << 1 << QStringList{k9}
            << QStringList{k3, k4} << QStringList{k5} << 2;
        QTest::newRow("the device holds the database") << QStringList{k4, k3, k2, k1} << nic << bez << true << nic << 1
                                                       << nic << nic << nic << 4;
        // The device sends capitals and splits its reply across reads, yet the groups must come
        // out as for plain input; k6 is lost and present, so it is reported.
        QTest::newRow("codes in capitals, list in small pieces")
            << QStringList{k1, k2, k3, k4, k6} << QStringList{"--upper", "--split", "7", "--split-delay", "2"} << bez
            << true << nic << 1 << nic << nic << QStringList{k6} << 4;
        QTest::newRow("an empty device") << nic << nic << bez << true << nic << 1 << nic << QStringList{k1, k2, k3, k4}
                                         << nic << 0;
        // Two of five lines are dropped, so 3/5 arrives and No keeps the partial list. The
        // expected groups imply that k4 and k9 were the dropped ones, leaving three matches.
        QTest::newRow("a short list, No compares what came")
            << QStringList{k1, k2, k3, k4, k9} << QStringList{"--drop-lines", "2"} << QList<int>{UiDialogs::AnswerNo}
            << true << QStringList{nekorektnyPocet(3, 5)} << 1 << nic << QStringList{k4} << nic << 3;
        // Yes restarts the read from the version query, which is why two "?" requests are
        // expected. The second short read asks again, and Cancel ends the task with false.
        QTest::newRow("a short list, Yes reads again, Cancel stops")
            << QStringList{k1, k2} << QStringList{"--drop-lines", "1"}
            << QList<int>{UiDialogs::AnswerYes, UiDialogs::AnswerCancel} << false
            << QStringList{nekorektnyPocet(1, 2), nekorektnyPocet(1, 2)} << 2 << nic << nic << nic << 0;
        QTest::newRow("unsupported version") << QStringList{k1} << QStringList{"--version", "X1_"} << bez << false
                                             << QStringList{"Nepodporovaná verzia zariadenia\r\nX1_"} << 1 << nic << nic
                                             << nic << 0;
        QTest::newRow("device vanishes at the list") << QStringList{k1} << QStringList{"--vanish-after", "3"} << bez
                                                     << false << nic << 1 << nic << nic << nic << 0;
    }

    void compare()
    {
        QFETCH(QStringList, naZariadeni);
        QFETCH(QStringList, simArgs);
        QFETCH(QList<int>, odpovede);
        QFETCH(bool, ok);
        QFETCH(QStringList, spravy);
        QFETCH(int, verzii);
        QFETCH(QStringList, nezname);
        QFETCH(QStringList, chybajuce);
        QFETCH(QStringList, stratene);
        QFETCH(int, zhodne);

        claZariadenie zar;
        NaplnitZariadenie(zar, 6, {4, 5});
        // Clears the change flag so that the final check of ZmenyBoli() shows the comparison never
        // marked the database as changed.
        zar.setZmenyBoli(false);

        QStringList args = simArgs;
        // An empty device is started without --codes at all, not with an empty list.
        if (!naZariadeni.isEmpty())
            args << QStringLiteral("--codes") << naZariadeni.join(QLatin1Char(','));
        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("door"), args, odpovede));
        claUlohaPorovnanie uloha(*beh.spojenie, zar);

        QCOMPARE(uloha.Vykonat(), ok);
        QCOMPARE(beh.dlg.texts(), spravy);
        // Every scripted answer must have been consumed, so a row cannot pass while asking fewer
        // questions than expected.
        QVERIFY(beh.dlg.answers.empty());

        // Only questions went to the device, and the database stayed as it was.
        const QStringList poziadavky = beh.sim.values(QStringLiteral("request"));
        QCOMPARE(poziadavky.count(QStringLiteral("?")), verzii);
        // The task may only query: version, count and list requests are allowed, and anything that
        // writes to the device fails the row and prints the offending request.
        for (const QString &r : poziadavky)
            QVERIFY2(r == QLatin1String("?") || r == QLatin1String("P?") || r == QLatin1String("P"), qPrintable(r));
        // After a vanish the simulator's stored codes are not compared; in every other row the
        // device must still hold exactly what it started with.
        if (!simArgs.contains(QStringLiteral("--vanish-after")))
            QCOMPARE(beh.sim.values(QStringLiteral("code")), QStringList(naZariadeni));
        QCOMPARE(zar.Identifikatory().Count(), 6);
        QVERIFY(!zar.ZmenyBoli());
        QVERIFY(beh.zaznam.prekreslenia.isEmpty());
        if (!ok)
            return;

        const P &p = uloha.Vysledok();
        QCOMPARE(kody(p.Identifikatory(P::NaZariadeniNieVDatabaze)), nezname);
        QCOMPARE(kody(p.Identifikatory(P::VDatabazeNieNaZariadeni)), chybajuce);
        QCOMPARE(kody(p.Identifikatory(P::StrateneNaZariadeni)), stratene);
        QCOMPARE(p.Zhodne(), zhodne);
        // The announced count is the device's full list size even when lines were dropped, e.g. 5
        // in the short-list row where only 3 arrived.
        QCOMPARE(p.Ohlasene(), int(naZariadeni.size()));
        QCOMPARE(p.Neuplne(), simArgs.contains(QStringLiteral("--drop-lines")));
        // The owner of a lost key on the device is named.
        for (const IdentifikatorPtr &id : p.Identifikatory(P::StrateneNaZariadeni))
            QCOMPARE(id->Priezvisko(), zar.Identifikatory().Item(id->KodIdentifikatoraLCase())->Priezvisko());
        // Progress: codes received out of codes announced, as the read task shows it.
        const int vynechane = simArgs.contains(QStringLiteral("--drop-lines"))
                                  ? simArgs[simArgs.indexOf(QStringLiteral("--drop-lines")) + 1].toInt()
                                  : 0;
        // Expects the pair received/announced among the progress steps, e.g. (3, 5) when two of
        // five lines are dropped.
        QVERIFY(beh.zaznam.priebeh.contains(qMakePair(int(naZariadeni.size()) - vynechane, int(naZariadeni.size()))));
        QCOMPARE(beh.zaznam.popisy.last(), QStringLiteral("Porovnanie so zoznamom databázy..."));
    }
};

QTEST_MAIN(TestClaUlohaPorovnanie)
#include "test_claUlohaPorovnanie.moc"
