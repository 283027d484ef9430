/*
 * The tests below exercise claUlohaPoslatZoznam, which sends the database's identifiers that are
 * not lost to a simulated door device, and the capacity message it shares with
 * claUlohaKomunikacie. capacityMessage() swaps the default QLocale to check number grouping and
 * the Slovak word form. send() runs full sends per row and checks the password, the opening-time
 * code, the codes stored on the device, the progress steps and the final state. faults() feeds
 * Porucha rows in which the device drops, delays or refuses replies, and checks the task's state,
 * its counts and the number of Z= requests.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaPoslatZoznam.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include "BehUlohy.h"

#include <QLocale>
#include <QtTest>

namespace {

const QString kUspech = QStringLiteral("Identifikátory boli úspešne poslané na zariadenie");
const QString kNeprijata = QStringLiteral("Neprijatá odpoveď. Skúsiť znova?");

using Stav = claUlohaPoslatZoznam::StavZariadenia;

// A device that misbehaves, and what the send must make of it.
struct Porucha {
    // Extra simulator arguments; most of them count requests from 1 in the order described above
    // faults_data().
    QStringList simArgs;
    QList<int> odpovede;   // answers to questions, in order
    bool ok = false;
    QStringList spravy;    // messages; "<refused N>" is the refusal of the N-th code (0-based)
    // The state the task must report at the end, telling whether the device was left untouched,
    // partly filled, confirmed or unknown.
    Stav stav = Stav::Nedotknuty;
    int vZariadeni = 0;    // the count the task reports for the device
    // Whether PocetVZariadeni() must come from the device's own count reply; when true, the last
    // request must be P?.
    bool zoZariadenia = false;
    int poslanychZ = 0;    // "Z=" requests sent
    // How many codes the simulator holds at the end, which can be fewer than the Z= requests when
    // a code was acknowledged or sent but not stored.
    int kodovVZariadeni = 0;
};

} // namespace

// Registered so that a whole Porucha can be a single QTest data column.
Q_DECLARE_METATYPE(Porucha)

class TestClaUlohaPoslatZoznam : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }

    // The list that does not fit: a sentence with the counts grouped as the
    // regional settings group them, and the word in the form the count needs.
    void capacityMessage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("pocet");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("veta");
        const QLocale sk(QLocale::Slovak, QLocale::Slovakia);
        QTest::newRow("thousands") << sk << 1027 << 1000
                                   << "Zoznam má 1\u00a0027 identifikátorov, zariadenie ich pojme najviac 1\u00a0000.";
        QTest::newRow("tens of thousands") << sk << 19027 << 1000
                                           << "Zoznam má 19\u00a0027 identifikátorov, zariadenie ich pojme najviac 1\u00a0000.";
        // The word form follows the count: 1 gives identifikátor, 2 to 4 give identifikátory, and
        // 5 or more give identifikátorov.
        QTest::newRow("one") << sk << 1 << 0 << "Zoznam má 1 identifikátor, zariadenie ich pojme najviac 0.";
        QTest::newRow("four") << sk << 4 << 3 << "Zoznam má 4 identifikátory, zariadenie ich pojme najviac 3.";
        QTest::newRow("five") << sk << 5 << 4 << "Zoznam má 5 identifikátorov, zariadenie ich pojme najviac 4.";
        QTest::newRow("English regional settings") << QLocale(QLocale::English, QLocale::UnitedStates) << 1027 << 1000
            << "Zoznam má 1,027 identifikátorov, zariadenie ich pojme najviac 1,000.";
        // With the C locale the expected text uses the same no-break-space grouping as the Slovak
        // rows, not the C locale's own formatting.
        QTest::newRow("no regional settings") << QLocale::c() << 1027 << 1000
            << "Zoznam má 1\u00a0027 identifikátorov, zariadenie ich pojme najviac 1\u00a0000.";
    }
    void capacityMessage()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, pocet);
        QFETCH(int, maximum);
        QFETCH(QString, veta);
        // Saves the current default and restores it before QCOMPARE, so a failing row cannot leave
        // a changed locale for later tests.
        const QLocale predtym;
        QLocale::setDefault(locale);
        const QString text = claUlohaKomunikacie::SpravaKapacity(pocet, maximum);
        QLocale::setDefault(predtym);
        QCOMPARE(text, QStringLiteral("Prekročený maximálny počet identifikátorov\r\n") + veta);
    }

    void send_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<int>("pocet");
        QTest::addColumn<QList<int>>("stratene");
        QTest::addColumn<int>("zlyKodNa");        // position of an invalid code, -1 none
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<double>("cas");
        QTest::addColumn<QList<int>>("odpovede"); // answers to questions, in order
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("spravy");  // messages shown (first lines)
        QTest::addColumn<QString>("hesloZariadenia");
        QTest::addColumn<QString>("kodCasu");
        QTest::addColumn<QString>("popis");       // a progress text that must have been shown

        const QList<int> nic;
        // Twelve identifiers with two lost leave ten to send, so the last progress label reads
        // 10/10.
        QTest::newRow("ten identifiers, two lost")
            << QStringList() << 12 << QList<int>{3, 8} << -1 << "abc" << 5.0 << nic << true
            << QStringList{kUspech} << "abc       " << "05" << "Konfigurovanie identifikátora 10/10";
        QTest::newRow("noise before every reply")
            << QStringList{"--noise", "xx"} << 5 << nic << -1 << "heslo1" << 5.0 << nic << true
            << QStringList{kUspech} << "heslo1    " << "05" << "Vymazanie zoznamu identifikátorov";
        QTest::newRow("replies split across reads")
            << QStringList{"--split", "2", "--split-delay", "20"} << 4 << nic << -1 << "x" << 5.0 << nic << true
            << QStringList{kUspech} << "x         " << "05" << "Čas otvárania";
        QTest::newRow("answer only at the second attempt")
            << QStringList{"--silent", "1"} << 3 << nic << -1 << "abc" << 5.0 << nic << true
            << QStringList{kUspech} << "abc       " << "05" << "Zistenie verzie #2";
        // The expected password is cut to ten characters, and shorter ones are padded with spaces
        // to ten, as "abc" becomes "abc" plus seven spaces.
        QTest::newRow("password cut to ten")
            << QStringList() << 2 << nic << -1 << "abcdefghijkl" << 5.0 << nic << true
            << QStringList{kUspech} << "abcdefghij" << "05" << "Konfigurácia hesla";
        QTest::newRow("sorvel 0.04 s gives 1")
            << QStringList{"--version", "SORVEL1_3"} << 1 << nic << -1 << "abc" << 0.04 << nic << true
            << QStringList{kUspech} << "abc       " << "01" << "";
        QTest::newRow("tavelino 7.5 s gives 8")
            << QStringList{"--version", "TAVELINO1_X"} << 1 << nic << -1 << "abc" << 7.5 << nic << true
            << QStringList{kUspech} << "abc       " << "08" << "";
        // In the rows that keep the default version, the opening time comes out as two lowercase
        // hex digits of the rounded seconds: 5 s gives 05, 7.5 s gives 08, 30 s gives 1e.
        QTest::newRow("tavelino 30 s gives 1e")
            << QStringList() << 1 << nic << -1 << "abc" << 30.0 << nic << true
            << QStringList{kUspech} << "abc       " << "1e" << "";
        QTest::newRow("sorvel 30 s gives 32")
            << QStringList{"--version", "SORVEL1_3"} << 1 << nic << -1 << "abc" << 30.0 << nic << true
            << QStringList{kUspech} << "abc       " << "32" << "";
        QTest::newRow("sorvel 2.25 s, half to even")
            << QStringList{"--version", "SORVEL1_3"} << 1 << nic << -1 << "abc" << 2.25 << nic << true
            << QStringList{kUspech} << "abc       " << "16" << "";
        // For these versions no H= step happens, so the device ends with no password even when the
        // database has one, and an empty password is not refused.
        QTest::newRow("plumwex has no password step")
            << QStringList{"--version", "PLUMWEX1_0"} << 3 << nic << -1 << "" << 5.0 << nic << true
            << QStringList{kUspech} << "" << "05" << "";
        QTest::newRow("quantobrix has no password step")
            << QStringList{"--version", "QUANTOBRIX1_0"} << 3 << nic << -1 << "abc" << 5.0 << nic << true
            << QStringList{kUspech} << "" << "05" << "";
        QTest::newRow("empty database clears the device")
            << QStringList{"--codes", "1111111111111111,2222222222222222"} << 0 << nic << -1 << "abc" << 5.0 << nic
            << true << QStringList{kUspech} << "abc       " << "05" << "";
        QTest::newRow("only lost identifiers")
            << QStringList() << 2 << QList<int>{0, 1} << -1 << "abc" << 5.0 << nic << true
            << QStringList{kUspech} << "abc       " << "05" << "";
        // A capacity reply without a maximum is taken as a maximum of 0, so three identifiers
        // already exceed it and nothing is written.
        QTest::newRow("capacity reply P=5 has no maximum")
            << QStringList{"--no-maximum", "--codes", "1,2,3,4,5"} << 3 << nic << -1 << "abc" << 5.0 << nic << false
            << QStringList{"Prekročený maximálny počet identifikátorov\r\nZoznam má 3 identifikátory, zariadenie ich pojme najviac 0."} << "" << "" << "";
        QTest::newRow("capacity exceeded")
            << QStringList{"--capacity", "900"} << 1000 << nic << -1 << "abc" << 5.0 << nic << false
            << QStringList{"Prekročený maximálny počet identifikátorov\r\nZoznam má 1\u00a0000 identifikátorov, zariadenie ich pojme najviac 900."} << "" << "" << "";
        // The version check is case-sensitive: the lowercase form of an accepted version string is
        // rejected.
        QTest::newRow("unsupported version")
            << QStringList{"--version", "tavelino1_x"} << 2 << nic << -1 << "abc" << 5.0 << nic << false
            << QStringList{"Nepodporovaná verzia zariadenia\r\ntavelino1_x"} << "" << "" << "";
        // A password of only spaces counts as undefined, and the task stops before any password is
        // sent.
        QTest::newRow("blank password refused")
            << QStringList() << 2 << nic << -1 << "   " << 5.0 << nic << false
            << QStringList{"Nie je definované heslo pre zariadenie. Nastavte vo vlastnostiach zariadenia."} << ""
            << "" << "";
        QTest::newRow("no answer, the user gives up")
            << QStringList{"--silent", "100"} << 2 << nic << -1 << "abc" << 5.0 << QList<int>{UiDialogs::AnswerNo}
            << false << QStringList{kNeprijata} << "" << "" << "Zistenie verzie #5";
        QTest::newRow("no answer, retried, then answered")
            << QStringList{"--silent", "5"} << 2 << nic << -1 << "abc" << 5.0 << QList<int>{UiDialogs::AnswerYes}
            << true << QStringList{kNeprijata, kUspech} << "abc       " << "05" << "";
        QTest::newRow("reply with another prefix is no reply")
            << QStringList{"--wrong-prefix", "5"} << 1 << nic << -1 << "abc" << 5.0
            << QList<int>{UiDialogs::AnswerCancel} << false << QStringList{kNeprijata} << "" << "" << "";
        // The bad code sits at position 57, so the database is 57 good codes, the bad one and 42
        // more; the check must stop everything before any request.
        QTest::newRow("invalid code among a hundred")
            << QStringList() << 100 << nic << 57 << "abc" << 5.0 << nic << false
            << QStringList{"Identifikátor nie je korektný"} << "" << "" << "Kontrola platných identifikátorov...";
        QTest::newRow("device vanishes while identifiers are added")
            << QStringList{"--vanish-after", "9"} << 10 << nic << -1 << "abc" << 5.0 << nic << false
            << QStringList() << "abc       " << "05" << "";
    }

    void send()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, pocet);
        QFETCH(QList<int>, stratene);
        QFETCH(int, zlyKodNa);
        QFETCH(QString, heslo);
        QFETCH(double, cas);
        QFETCH(QList<int>, odpovede);
        QFETCH(bool, ok);
        QFETCH(QStringList, spravy);
        QFETCH(QString, hesloZariadenia);
        QFETCH(QString, kodCasu);
        QFETCH(QString, popis);

        claZariadenie zar;
        zar.setPmHeslo(heslo);
        zar.setCasOtvaraniaSec(float(cas));
        NaplnitZariadenie(zar, zlyKodNa >= 0 ? zlyKodNa : pocet, stratene);
        const QString zlyKod = QStringLiteral("01aabbccdd5a0000");
        if (zlyKodNa >= 0) {
            // Confirms the planted code really fails validation, so the row tests rejection and
            // not some other failure.
            QVERIFY(!KontrolaIdentifikatora(zlyKod, false));
            zar.Identifikatory().Add(zlyKod, false, 2, QStringLiteral("12"), QStringLiteral("3"), QString(),
                                     QStringLiteral("Ján"), QStringLiteral("Kováč"));
            // The second batch fills the remainder, pocet - zlyKodNa - 1, keeping the total at
            // pocet; 5000 is passed as the fourth argument for this batch.
            NaplnitZariadenie(zar, pocet - zlyKodNa - 1, {}, 5000);
        }
        // Snapshots the change flag and the codes that are not lost, so the test can show
        // afterwards that sending left the database as it was.
        const bool zmeny = zar.ZmenyBoli();
        const QStringList predtym = KodyNestratenych(zar);

        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("door"), simArgs, odpovede));
        // Codes the device held before the send; when the capacity is refused, the device must
        // still hold exactly these.
        const qsizetype kodyArg = simArgs.indexOf(QStringLiteral("--codes"));
        const QStringList kodyPredtym =
            kodyArg >= 0 ? simArgs.value(kodyArg + 1).split(QLatin1Char(',')) : QStringList();
        claUlohaPoslatZoznam uloha(*beh.spojenie, zar);
        SimProcess &sim = beh.sim;
        DialogScript &dlg = beh.dlg;
        ZaznamUlohy &zaznam = beh.zaznam;
        claComm6_9 &port = beh.port;

        QCOMPARE(uloha.Vykonat(), ok);

        QStringList prve;
        for (const auto &m : dlg.messages)
            prve << (m.text.startsWith(QStringLiteral("Identifikátor nie je")) ? m.text.section(QLatin1String("\r\n"), 0, 0)
                                                                              : m.text);
        QCOMPARE(prve, spravy);
        QVERIFY(dlg.answers.empty());
        if (!popis.isEmpty())
            QVERIFY2(zaznam.popisy.contains(popis), qPrintable(zaznam.popisy.join(QLatin1String(" | "))));
        QCOMPARE(zar.ZmenyBoli(), zmeny);
        QCOMPARE(KodyNestratenych(zar), predtym);

        const QStringList prikazy = sim.values(QStringLiteral("request"));
        if (zlyKodNa >= 0) {
            // Nothing is sent; the main window is asked to select the code.
            QCOMPARE(prikazy, QStringList());
            // Redraw requests name the code to be selected in the main window, and the invalid
            // code must be the only one.
            QCOMPARE(zaznam.prekreslenia, QStringList{zlyKod});
            const auto id = zar.Identifikatory().Item(zlyKod);
            QCOMPARE(dlg.messages.first().text, QStringLiteral("Identifikátor nie je korektný\r\n") + zlyKod
                                                    + QStringLiteral("\r\n") + id->SuhrnnyPopis());
            QCOMPARE(dlg.messages.first().icon, UiDialogs::Exclamation);
            return;
        }
        QVERIFY(zaznam.prekreslenia.isEmpty());
        QCOMPARE(sim.value(QStringLiteral("password")), hesloZariadenia);
        QCOMPARE(sim.value(QStringLiteral("opening_code")), kodCasu);
        if (ok) {
            // The device holds exactly the identifiers that are not lost.
            QCOMPARE(sim.values(QStringLiteral("code")), predtym);
            // With no retries in these rows, each code that is not lost is sent by exactly one Z=
            // request.
            QCOMPARE(prikazy.filter(QRegularExpression(QStringLiteral("^Z="))).size(), predtym.size());
            QCOMPARE(dlg.messages.last().icon, UiDialogs::Information);
            // The progress counts what the label counts: identifiers sent,
            // each as its "k/n" is acknowledged, to the last one.
            QVERIFY(!zaznam.priebeh.isEmpty());
            QCOMPARE(zaznam.priebeh.last(), qMakePair(int(predtym.size()), int(predtym.size())));
            // Each progress step with at least one code done must match the label that was showing
            // when it was reported, so bar and text never disagree.
            for (qsizetype i = 0; i < zaznam.priebeh.size(); ++i) {
                const auto [hotovo, celkom] = zaznam.priebeh[i];
                QCOMPARE(celkom, int(predtym.size()));
                if (hotovo > 0)
                    QCOMPARE(zaznam.popisPriPriebehu[i],
                             QStringLiteral("Konfigurovanie identifikátora %1/%2").arg(hotovo).arg(celkom));
            }
            // The device's own count, asked after the last code, confirms the list.
            QCOMPARE(prikazy.last(), QStringLiteral("P?"));
            QCOMPARE(uloha.Stav(), Stav::Overeny);
            QCOMPARE(uloha.PocetVZariadeni(), int(predtym.size()));
            // H= is sent exactly once when the version has a password step, and never when it has
            // none.
            QCOMPARE(prikazy.filter(QRegularExpression(QStringLiteral("^H="))).size(),
                     hesloZariadenia.isEmpty() ? 0 : 1);
        } else if (spravy.value(0).startsWith(QStringLiteral("Prekročený"))) {
            // Nothing is sent after the capacity query.
            QCOMPARE(prikazy.last(), QStringLiteral("P?"));
            QCOMPARE(sim.values(QStringLiteral("code")), kodyPredtym);
        }
        if (!ok)
            QVERIFY(uloha.Stav() != Stav::Overeny);
        // With --vanish-after 9, requests 1 to 5 are the setup steps and 6 to 9 are four codes.
        // The device vanishes on the ninth request, so it keeps only the first three.
        if (QTest::currentDataTag() == QByteArray("device vanishes while identifiers are added")) {
            QVERIFY(port.Lost());
            QCOMPARE(sim.value(QStringLiteral("vanished")), QStringLiteral("1"));
            // The device had only the identifiers sent before it went.
            QCOMPARE(sim.values(QStringLiteral("code")), predtym.mid(0, 3));
        }
    }

    // Five identifiers to a Tavelino device: requests ? (1), P? (2), H= (3),
    // C= (4), V (5), then the codes from 6 on and the final P?.
    void faults_data()
    {
        QTest::addColumn<Porucha>("p");
        const QList<int> nic;
        const QList<int> nie{UiDialogs::AnswerNo};
        // The device acknowledges all five codes but stores three, and only the P? asked
        // afterwards exposes it: 3 of 5, an incomplete state, and a count taken from the device.
        QTest::newRow("acknowledges without storing after three")
            << Porucha{{"--store-limit", "3"}, nic, false, {"Zariadenie uložilo 3 z 5 identifikátorov"},
                       Stav::Neuplny, 3, true, 5, 3};
        // Not an acknowledgement: waited out, given up, then the device's
        // count asked once.
        QTest::newRow("a reply that only begins with OK")
            << Porucha{{"--store-limit", "3", "--full-reply", "OK_BUT_FULL"}, nie, false, {kNeprijata},
                       Stav::Neuplny, 3, true, 3 + 5, 3};
        // ERR answers the fourth code (index 3), so four Z= requests go out and the refusal names
        // that code with its summary.
        QTest::newRow("the device refuses a code")
            << Porucha{{"--store-limit", "3", "--full-reply", "ERR"}, nic, false, {"<refused 3>"}, Stav::Neuplny, 3,
                       true, 4, 3};
        // When the clear is refused, the device keeps its two earlier codes, the state stays
        // untouched and no count is read from the device.
        QTest::newRow("the device refuses the clear")
            << Porucha{{"--refuse", "V", "--codes", "1111111111111111,2222222222222222"}, nic, false,
                       {"Zariadenie odmietlo príkaz V"}, Stav::Nedotknuty, 0, false, 0, 2};
        QTest::newRow("a refused password is not shown")
            << Porucha{{"--refuse", "H="}, nic, false, {"Zariadenie odmietlo príkaz H="}, Stav::Nedotknuty, 0, false,
                       0, 0};
        // The late reply to the code's first sending must not pass for the
        // reply to the next code, which the line lost.
        QTest::newRow("a late reply, then a lost request")
            << Porucha{{"--late", "7", "--lose", "9"}, nic, true, {kUspech}, Stav::Overeny, 5, true, 7, 5};
        QTest::newRow("silent device, the user gives up")
            << Porucha{{"--silent", "100"}, nie, false, {kNeprijata}, Stav::Nedotknuty, 0, false, 0, 0};
        // Request 5 is the clear, so a vanish there leaves the device's content unknown rather
        // than untouched.
        QTest::newRow("the line goes during the clear")
            << Porucha{{"--vanish-after", "5"}, nic, false, {}, Stav::Neznamy, 0, false, 0, 0};
        QTest::newRow("the line goes while codes are added")
            << Porucha{{"--vanish-after", "9"}, nic, false, {}, Stav::Neuplny, 3, false, 4, 3};
        // All acknowledged, the count unanswered: one more look finds five,
        // but nothing confirmed them in time.
        QTest::newRow("the count after the codes is not answered")
            << Porucha{{"--lose", "11,12,13,14,15"}, nie, false, {kNeprijata}, Stav::Neznamy, 5, true, 5, 5};
    }

    void faults()
    {
        QFETCH(Porucha, p);
        claZariadenie zar;
        zar.setPmHeslo(QStringLiteral("abc"));
        NaplnitZariadenie(zar, 5);
        const QStringList kody = KodyNestratenych(zar);
        QStringList spravy;
        // Expands each "<refused N>" placeholder into the full refusal text for the N-th code that
        // is not lost, read from a single digit after the prefix.
        for (const QString &t : std::as_const(p.spravy)) {
            if (!t.startsWith(QStringLiteral("<refused ")))
                spravy << t;
            else {
                const QString kod = kody.value(t.mid(9, 1).toInt());
                spravy << QStringLiteral("Zariadenie odmietlo príkaz Z=") + kod + QStringLiteral("\r\n")
                              + zar.Identifikatory().Item(kod)->SuhrnnyPopis();
            }
        }

        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("door"), p.simArgs, p.odpovede));
        claUlohaPoslatZoznam uloha(*beh.spojenie, zar);
        QCOMPARE(uloha.Vykonat(), p.ok);
        QCOMPARE(beh.dlg.texts(), spravy);
        QVERIFY(beh.dlg.answers.empty());
        QCOMPARE(uloha.Stav(), p.stav);
        // The count to send is five in every row, however far the send got.
        QCOMPARE(uloha.PocetNaPoslanie(), 5);
        QCOMPARE(uloha.PocetVZariadeni(), p.vZariadeni);
        QCOMPARE(uloha.PocetZoZariadenia(), p.zoZariadenia);
        const QStringList prikazy = beh.sim.values(QStringLiteral("request"));
        QCOMPARE(prikazy.filter(QRegularExpression(QStringLiteral("^Z="))).size(), p.poslanychZ);
        QCOMPARE(beh.sim.values(QStringLiteral("code")).size(), p.kodovVZariadeni);
        if (p.zoZariadenia)
            QCOMPARE(prikazy.last(), QStringLiteral("P?"));
        // Only a successful send must leave the device holding exactly the database's codes that
        // are not lost, in order.
        if (p.ok)
            QCOMPARE(beh.sim.values(QStringLiteral("code")), kody);
    }
};

QTEST_MAIN(TestClaUlohaPoslatZoznam)
#include "test_claUlohaPoslatZoznam.moc"
