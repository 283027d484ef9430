/*
 * Tests the task that reads the identifier list from a simulated door device and merges the new
 * codes into a claZariadenie identifier database. Each row gives the codes on the device, the
 * codes already in the database, arguments for the simulator and the dialog answers in order.
 * BehUlohy starts the simulator and the connection, and Vykonat() runs the task. The test then
 * checks the result, the dialogs shown, how many version queries were sent, and the database
 * afterwards: its codes, its changed flag, the redraw log, the icon of the final message and the
 * progress. The helpers build the expected dialog texts exactly, because the dialogs are compared
 * as text.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaNacitatZoznam.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include "BehUlohy.h"

#include <QtTest>

namespace {

// This is the final message when the device holds no code that the database lacks.
const QString kNoveNic = QStringLiteral("Nie sú nové identifikátory");
QString noveSprava(int n)
{
    return QStringLiteral("Identifikátory boli úspešne načítané zo zariadenia\r\nPočet nových identifikátorov: %1").arg(n);
}
// The first number is what was received and the second what the device announced, so 3 lines
// dropped from 100 give "97/100".
QString nekorektnyPocet(int prijate, int ulozene)
{
    return QStringLiteral("Nekorektný počet načítaných identifikátorov. Skúsiť znova? (Voľba 'Nie' znamená vloženie "
                          "aktuálne načítaných identifikátorov do zoznamu)\r\n%1/%2")
        .arg(prijate)
        .arg(ulozene);
}

// The count covers every refused line while only the quoted ones are listed, so 25 bad lines give
// a count of 25, 20 quoted lines and "a ďalších 5".
QString odmietnute(const QStringList &riadky, int dalsich = 0)
{
    QString t = QStringLiteral("\r\nNeplatné riadky zo zariadenia (neboli pridané): %1").arg(riadky.size() + dalsich);
    for (const QString &r : riadky)
        t += QStringLiteral("\r\n\"") + r + QLatin1Char('"');
    if (dalsich > 0)
        t += QStringLiteral("\r\na ďalších %1").arg(dalsich);
    return t;
}

// Gives n consecutive valid codes starting at od, so kody(1, 100) gives the codes for 1 to 100 in
// order.
QStringList kody(quint32 od, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << PlatnyKod(od + quint32(i));
    return out;
}

} // namespace

class TestClaUlohaNacitatZoznam : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }

    void read_data()
    {
        QTest::addColumn<QStringList>("naZariadeni");  // codes the device holds
        QTest::addColumn<QStringList>("vDatabaze");    // codes the database holds
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QList<int>>("odpovede");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("spravy");
        QTest::addColumn<QStringList>("pridane");      // codes added, in order
        QTest::addColumn<int>("verzii");               // version queries sent

        // With the first 80 already stored, the 20 new codes are sto.mid(80) and are added in the
        // device's order.
        const QStringList sto = kody(1, 100);
        const QList<int> nic;
        QTest::newRow("twenty of a hundred are new")
            << sto << sto.mid(0, 80) << QStringList() << nic << true << QStringList{noveSprava(20)} << sto.mid(80) << 1;
        // The simulator sends the list in pieces of 7 with a delay between them, so the task must
        // join lines that cross reads.
        QTest::newRow("list arriving in small pieces")
            << sto.mid(0, 30) << QStringList() << QStringList{"--split", "7", "--split-delay", "5"} << nic << true
            << QStringList{noveSprava(30)} << sto.mid(0, 30) << 1;
        QTest::newRow("all known")
            << sto.mid(0, 10) << sto.mid(0, 10) << QStringList() << nic << true << QStringList{kNoveNic}
            << QStringList() << 1;
        QTest::newRow("device holds nothing")
            << QStringList() << sto.mid(0, 3) << QStringList() << nic << true << QStringList{kNoveNic}
            << QStringList() << 1;
        // Three list lines are dropped, so 97 of 100 arrive; answering No adds the 97 that
        // arrived.
        QTest::newRow("97 of 100, No merges them")
            << sto << QStringList() << QStringList{"--drop-lines", "3"} << QList<int>{UiDialogs::AnswerNo} << true
            << QStringList{nekorektnyPocet(97, 100), noveSprava(97)} << sto.mid(0, 97) << 1;
        // Yes sends a second version query, so verzii is 2; Cancel then ends the task with false
        // and nothing added.
        QTest::newRow("97 of 100, Yes reads again, Cancel stops")
            << sto << QStringList() << QStringList{"--drop-lines", "3"}
            << QList<int>{UiDialogs::AnswerYes, UiDialogs::AnswerCancel} << false
            << QStringList{nekorektnyPocet(97, 100), nekorektnyPocet(97, 100)} << QStringList() << 2;
        // Codes sent in capitals are matched with the stored lower case ones: 5 on the device
        // minus 2 known gives 3 new.
        QTest::newRow("codes in upper case match in lower case")
            << sto.mid(0, 5) << sto.mid(0, 2) << QStringList{"--upper"} << nic << true << QStringList{noveSprava(3)}
            << sto.mid(2, 3) << 1;
        // The repeated code is counted and added once, so 3 lines give 2 new.
        QTest::newRow("a code listed twice is added once")
            << QStringList{sto[0], sto[1], sto[0]} << QStringList() << QStringList() << nic << true
            << QStringList{noveSprava(2)} << sto.mid(0, 2) << 1;
        QTest::newRow("noise before the replies")
            << sto.mid(0, 4) << QStringList() << QStringList{"--noise", "zz"} << nic << true
            << QStringList{noveSprava(4)} << sto.mid(0, 4) << 1;
        QTest::newRow("unsupported version")
            << sto.mid(0, 4) << QStringList() << QStringList{"--version", "X1_"} << nic << false
            << QStringList{"Nepodporovaná verzia zariadenia\r\nX1_"} << QStringList() << 1;
        // Lines that are no valid code never become identifiers.
        const QString zlyCrc = QStringLiteral("01aabbccdd5a0000");
        // The bad-CRC code, "xyz" and "0123" are refused in the order they came; sto[1] is already
        // known, so only sto[0] is added.
        QTest::newRow("lines that are no code are refused")
            << QStringList{sto[0], zlyCrc, sto[1], "xyz", "0123"} << sto.mid(1, 1) << QStringList() << nic << true
            << QStringList{noveSprava(1) + odmietnute({zlyCrc, "xyz", "0123"})} << sto.mid(0, 1) << 1;
        QStringList vela;
        for (int i = 0; i < 25; ++i)
            vela << QStringLiteral("zly%1").arg(i, 2, 10, QLatin1Char('0'));
        // The single good code is already known, so nothing is added, and the appendix lists the
        // first 20 of the 25 bad lines.
        QTest::newRow("at most twenty refused lines are listed")
            << QStringList{sto[5]} + vela << sto.mid(5, 1) << QStringList() << nic << true
            << QStringList{kNoveNic + odmietnute(vela.mid(0, 20), 5)} << QStringList() << 1;
        // A device that keeps sending lines past its announced count stops the task with false and
        // nothing added.
        QTest::newRow("a list that never ends")
            << sto.mid(0, 3) << QStringList() << QStringList{"--endless", "5"} << nic << false
            << QStringList{"Zariadenie neukončilo zoznam: ohlásilo 3 identifikátorov, ale poslalo viac ako 13 riadkov. "
                           "Čítanie bolo zastavené."}
            << QStringList() << 1;
        // Three lines and the margin take 0.8 s at 9600 baud: the limit is
        // three times that and 5 s.
        QTest::newRow("a list that never ends its line")
            << sto.mid(0, 3) << QStringList() << QStringList{"--endless", "100", "--endless-text", "x"} << nic << false
            << QStringList{"Zariadenie neukončilo zoznam ani po 6 s (ohlásilo 3 identifikátorov). Čítanie bolo zastavené."}
            << QStringList() << 1;
        // A refused list command ends the task with false and a message naming the command.
        QTest::newRow("the device refuses the list")
            << sto.mid(0, 3) << QStringList() << QStringList{"--refuse", "P"} << nic << false
            << QStringList{"Zariadenie odmietlo príkaz P?"} << QStringList() << 1;
        // The device disappears during the list: the task fails with no dialog, and the port being
        // lost is checked at the end.
        QTest::newRow("device vanishes at the list")
            << sto.mid(0, 4) << QStringList() << QStringList{"--vanish-after", "3"} << nic << false << QStringList()
            << QStringList() << 1;
    }

    void read()
    {
        QFETCH(QStringList, naZariadeni);
        QFETCH(QStringList, vDatabaze);
        QFETCH(QStringList, simArgs);
        QFETCH(QList<int>, odpovede);
        QFETCH(bool, ok);
        QFETCH(QStringList, spravy);
        QFETCH(QStringList, pridane);
        QFETCH(int, verzii);

        // Old records get the surname "Nová" so that the later check shows the task did not
        // overwrite them.
        claZariadenie zar;
        for (const QString &k : vDatabaze)
            zar.Identifikatory().Add(k, false, 1, QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("pozn"),
                                     QStringLiteral("Eva"), QStringLiteral("Nová"));
        // The changed flag is cleared after the preload so that it afterwards shows only what the
        // task did.
        zar.setZmenyBoli(false);

        QStringList args = simArgs;
        // --codes is passed only when the device holds something; the empty case leaves the
        // simulator's list empty.
        if (!naZariadeni.isEmpty())
            args << QStringLiteral("--codes") << naZariadeni.join(QLatin1Char(','));
        BehUlohy beh;
        // The dialog answers are taken in order, and the check below that none are left shows that
        // each scripted answer was asked for.
        QVERIFY(beh.start(QStringLiteral("door"), args, odpovede));
        claUlohaNacitatZoznam uloha(*beh.spojenie, zar);
        SimProcess &sim = beh.sim;
        DialogScript &dlg = beh.dlg;
        ZaznamUlohy &zaznam = beh.zaznam;

        QCOMPARE(uloha.Vykonat(), ok);
        QCOMPARE(dlg.texts(), spravy);
        QVERIFY(dlg.answers.empty());
        // Every version query is a "?" request, so counting them shows how many times the task
        // started reading again.
        QCOMPARE(sim.values(QStringLiteral("request")).count(QStringLiteral("?")), verzii);

        // The database gained exactly the new codes, after the old ones; the
        // old records are untouched.
        QStringList vsetky;
        for (const auto &id : zar.Identifikatory())
            vsetky << id->KodIdentifikatoraLCase();
        // New codes follow the old ones in the order they were received, and no old code is lost
        // or moved.
        QCOMPARE(vsetky, vDatabaze + pridane);
        for (const QString &k : vDatabaze)
            QCOMPARE(zar.Identifikatory().Item(k)->Priezvisko(), QStringLiteral("Nová"));
        for (const QString &k : pridane) {
            const auto id = zar.Identifikatory().Item(k);
            // New records are not marked lost, have order number 0 and empty names and floor.
            QVERIFY(!id->FlagStrateny());
            QCOMPARE(id->PoradoveCisloPreDanePriezvisko(), 0);
            QVERIFY(id->Priezvisko().isEmpty() && id->Meno().isEmpty() && id->Poschodie().isEmpty());
        }
        // The database is marked changed, and one redraw is logged, only when something was added.
        QCOMPARE(zar.ZmenyBoli(), !pridane.isEmpty());
        QCOMPARE(zaznam.prekreslenia, pridane.isEmpty() ? QStringList() : QStringList{"<tag unchanged>"});
        // The end message warns when lines were refused.
        if (ok)
            QCOMPARE(dlg.messages.last().icon, spravy.last().contains(QStringLiteral("Neplatné riadky"))
                                                   ? UiDialogs::Exclamation
                                                   : UiDialogs::Information);
        if (ok) {
            // The progress shows the codes received out of those announced.
            const int vynechane = simArgs.contains(QStringLiteral("--drop-lines")) ? 3 : 0;
            const int ohlasene = int(naZariadeni.size());
            // The last progress step pairs received with announced, so the drop-lines row ends at
            // (97, 100).
            QCOMPARE(zaznam.priebeh.last(), qMakePair(ohlasene - vynechane, ohlasene));
            QVERIFY(zaznam.popisy.contains(QStringLiteral("Načítané identifikátory\r\n%1").arg(zaznam.priebeh.last().first)));
        }
        // Only the vanish row expects the port itself to be reported lost.
        if (QTest::currentDataTag() == QByteArray("device vanishes at the list"))
            QVERIFY(beh.port.Lost());
    }
};

QTEST_MAIN(TestClaUlohaNacitatZoznam)
#include "test_claUlohaNacitatZoznam.moc"
