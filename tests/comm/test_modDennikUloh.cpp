/*
 * Checks that journaling a finished task with ZapisatUlohuDoDennika leaves the right event in the
 * door's database journal, and that the journal later decides whether a send may carry only new
 * identifiers. Each test makes its own database file through novaDatabaza and fills a
 * claZariadenie. It starts a simulated peer with BehUlohy and scripted dialog answers, runs a
 * task, then reads the journal back with claDennik::Nacitat and checks the event's details and
 * what claStavDveri reports. The odoslanie helper writes send events directly, with no device, to
 * set up a history before a run. initTestCase must run first, since it points AdresarAplikacie at
 * the temporary directory that every test uses.
 */
#include "app/modDennikUloh.h"
#include "app/modMain.h"
#include "comm/claUlohaPorovnanie.h"
#include "comm/claUlohaPoslatZoznam.h"
#include "comm/claUlohaPrenosovyCip.h"
#include "model/claDennik.h"
#include "model/claPrirastkoveOdoslanie.h"
#include "model/claStavDveri.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include "BehUlohy.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Short names for the dialog answers that BehUlohy::start takes as a script, one answer for each
// question the task asks; the incremental test expects the script to be used up.
const int Y = UiDialogs::AnswerYes, N = UiDialogs::AnswerNo, C = UiDialogs::AnswerCancel;

// Returns n consecutive valid codes starting at number od; kody(100, 3), for example, gives the
// codes for 100, 101 and 102, so ranges that don't overlap give disjoint sets.
QStringList kody(int od, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << PlatnyKod(quint32(od + i));
    return out;
}

QJsonArray pole(const QStringList &l) { return QJsonArray::fromStringList(l); }

// The last event of the database's journal.
claUdalostDennika posledna(const QString &db)
{
    const QList<claUdalostDennika> u = claDennik::Nacitat(db);
    // An empty journal yields a default-constructed event, so callers can compare fields without
    // first checking the size.
    return u.isEmpty() ? claUdalostDennika() : u.last();
}

// The journal of a door that was sent what a history says.
enum Historia {
    NikdyNeposlane,
    OvereneAPridane,   // verified 5, then 3 added
    OvereneAVymazane,  // verified 6, then one deleted and 3 added
    OvereneAStratene,  // verified 5, then one marked lost and 3 added
    ZlyhaloPotom,      // verified 5, then a failed send, then 3 added
    PrerusenePotom,    // verified 5, then an aborted send, then 3 added
    PocetNesuhlasi,    // verified 5 and 3 added, but the door counts 4
    PrirastokPotom,    // verified 5, incremental 2, then 3 added
    NicNove            // verified 5, nothing since
};

} // namespace

// Every test gets a database file of its own in m_dir, so a history written by one data row is
// never seen by another.
class TestModDennikUloh : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counter that makes each database file name unique within the run.
    int m_cislo = 0;

    // Points the device at a new, not yet existing file and gives it a fixed password and opening
    // time, so every test starts from the same settings.
    QString novaDatabaza(claZariadenie &zar)
    {
        const QString db = m_dir.filePath(QStringLiteral("dvere%1.tebo").arg(++m_cislo));
        zar.setFileName(db);
        zar.setPmHeslo(QStringLiteral("abc"));
        zar.setCasOtvaraniaSec(5);
        return db;
    }

    // Appends a "sent" event as if a send had happened: result, count and codes come from k, any
    // result other than "verified" also gets door_state "incomplete", and prirastok marks it
    // incremental. A failing QVERIFY here returns only from this helper, so the calling test
    // carries on.
    static void odoslanie(const QString &db, const QString &vysledok, const QStringList &k, bool prirastok = false)
    {
        claDennik d;
        QVERIFY(d.setDatabaza(db));
        QJsonObject det{{"port", "p"}, {"result", vysledok}, {"count", int(k.size())}, {"codes", pole(k)}};
        if (vysledok != QLatin1String("verified"))
            det.insert(QStringLiteral("door_state"), QStringLiteral("incomplete"));
        if (prirastok)
            det.insert(QStringLiteral("incremental"), true);
        QVERIFY(d.Zapisat(QString::fromLatin1(claDennik::kOdoslanie), det));
    }

private Q_SLOTS:
    // Runs once before all tests: DowCRCInit is called, and AdresarAplikacie gets a trailing slash
    // so that file names can be appended to it directly.
    void initTestCase()
    {
        DowCRCInit();
        QVERIFY(m_dir.isValid());
        AdresarAplikacie = m_dir.path() + QLatin1Char('/');
    }

    // Each outcome of a send leaves one event telling what the door holds.
    void send_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("prerusit");
        QTest::addColumn<QString>("vysledok");
        QTest::addColumn<QString>("stavDveri");   // "" when verified
        QTest::addColumn<int>("ulozene");         // -1: not in the event
        QTest::addColumn<QString>("verzia");

        // NaplnitZariadenie gives six identifiers but five are sent (count 5 is checked below), so
        // a verified send leaves 5 stored.
        QTest::newRow("verified") << QStringList() << false << "verified" << "" << 5 << "TAVELINO1_SIM";
        // The simulated door keeps only 3 of the 5, so the send fails, the door is partly written
        // and the event says it stored 3.
        QTest::newRow("the door keeps 3")
            << QStringList{"--store-limit", "3"} << false << "failed" << "incomplete" << 3 << "TAVELINO1_SIM";
        // The simulator refuses the V request, so the door is left untouched and the event carries
        // no stored count.
        QTest::newRow("the clear refused")
            << QStringList{"--refuse", "V"} << false << "failed" << "untouched" << -1 << "TAVELINO1_SIM";
        // The version the simulator reports is refused, yet it is still written into the event.
        QTest::newRow("unsupported version")
            << QStringList{"--version", "XYZ9"} << false << "failed" << "untouched" << -1 << "XYZ9";
        // Aborted before any exchange, so the event has no version and no stored count.
        QTest::newRow("aborted") << QStringList() << true << "aborted" << "untouched" << -1 << "";
    }

    void send()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, prerusit);
        QFETCH(QString, vysledok);
        QFETCH(QString, stavDveri);
        QFETCH(int, ulozene);
        QFETCH(QString, verzia);

        claZariadenie zar;
        const QString db = novaDatabaza(zar);
        // Six identifiers; KodyNestratenych yields the five that are compared against the event's
        // codes.
        NaplnitZariadenie(zar, 6, {2});
        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("door"), simArgs, {}));
        // Set after start and before Vykonat, so the task sees the abort while it runs.
        beh.zaznam.prerusit = prerusit;
        claUlohaPoslatZoznam uloha(*beh.spojenie, zar);
        const bool ok = uloha.Vykonat();
        QCOMPARE(ok, vysledok == QLatin1String("verified"));
        // Journaled whatever the outcome; the send task journals failures and aborts as well.
        QVERIFY(ZapisatUlohuDoDennika(uloha, ok, db));

        const QList<claUdalostDennika> udalosti = claDennik::Nacitat(db);
        // Exactly one event, even for a failed or aborted send.
        QCOMPARE(udalosti.size(), 1);
        const QJsonObject d = udalosti.first().detaily;
        QCOMPARE(udalosti.first().akcia, QStringLiteral("sent"));
        QCOMPARE(d.value("result").toString(), vysledok);
        QCOMPARE(d.value("door_state").toString(), stavDveri);
        // toInt(-1) turns a missing "stored" key into -1, the column's marker for "not in the
        // event".
        QCOMPARE(d.value("stored").toInt(-1), ulozene);
        QCOMPARE(d.value("version").toString(), verzia);
        QCOMPARE(d.value("port").toString(), beh.sim.path());
        // Every row reports count 5 and the full code list, even when nothing reached the door.
        QCOMPARE(d.value("count").toInt(), 5);
        QCOMPARE(d.value("codes").toVariant().toStringList(), KodyNestratenych(zar));
        QVERIFY(!d.contains("incremental"));
        // The status line reads the send back.
        const claStavDveri stav = claStavDveri::Zistit(db, zar.Identifikatory());
        // Only a verified send reads as current; any other outcome, an abort included, reads as
        // failed.
        QCOMPARE(stav.stav, ok ? claStavDveri::Aktualne : claStavDveri::Zlyhalo);
    }

    void compareAndChip()
    {
        claZariadenie zar;
        const QString db = novaDatabaza(zar);
        NaplnitZariadenie(zar, 4, {3});
        // The door is given codes from this list, so the tallies refer to the same identifiers the
        // database holds.
        const QStringList k = kody(1, 4);
        {
            // The door has two of ours, the lost one and a stranger.
            BehUlohy beh;
            QVERIFY(beh.start(QStringLiteral("door"),
                              {"--codes", QStringList{k[0], k[1], k[3], PlatnyKod(900)}.join(QLatin1Char(','))}, {}));
            claUlohaPorovnanie uloha(*beh.spojenie, zar);
            QVERIFY(uloha.Vykonat());
            QVERIFY(ZapisatUlohuDoDennika(uloha, true, db));
            const claUdalostDennika u = posledna(db);
            QCOMPARE(u.akcia, QStringLiteral("compared"));
            QCOMPARE(u.detaily.value("on_device_only").toInt(), 1);
            QCOMPARE(u.detaily.value("in_database_only").toInt(), 1);
            QCOMPARE(u.detaily.value("lost_on_device").toInt(), 1);
            QCOMPARE(u.detaily.value("agree").toInt(), 2);
            QCOMPARE(u.detaily.value("port").toString(), beh.sim.path());
        }
        {
            // A comparison that was not made leaves nothing.
            BehUlohy beh;
            QVERIFY(beh.start(QStringLiteral("door"), {}, {}));
            // The abort stops the comparison, so it is journaled as not done.
            beh.zaznam.prerusit = true;
            claUlohaPorovnanie uloha(*beh.spojenie, zar);
            QVERIFY(!uloha.Vykonat());
            QVERIFY(ZapisatUlohuDoDennika(uloha, false, db));
            // Still only the first comparison's event.
            QCOMPARE(claDennik::Nacitat(db).size(), 1);
        }
        {
            BehUlohy beh;
            // Answers No, then Yes, to the writer's questions; the expected event names family
            // "other" and count 3, the four identifiers less the lost one.
            QVERIFY(beh.start(QStringLiteral("writer"), {}, {N, Y}));
            claUlohaPrenosovyCip uloha(*beh.spojenie, zar, AdresarAplikacie);
            const bool ok = uloha.Vykonat();
            QVERIFY(ok);
            QVERIFY(ZapisatUlohuDoDennika(uloha, ok, db));
            const claUdalostDennika u = posledna(db);
            QCOMPARE(u.akcia, QStringLiteral("chip"));
            QCOMPARE(u.detaily.value("family").toString(), QStringLiteral("other"));
            QCOMPARE(u.detaily.value("count").toInt(), 3);
            QCOMPARE(u.detaily.value("result").toString(), QStringLiteral("verified"));
        }
        {
            // The family question cancelled: no chip was begun.
            BehUlohy beh;
            QVERIFY(beh.start(QStringLiteral("writer"), {}, {C}));
            claUlohaPrenosovyCip uloha(*beh.spojenie, zar, AdresarAplikacie);
            QVERIFY(!uloha.Vykonat());
            QVERIFY(ZapisatUlohuDoDennika(uloha, false, db));
            // Still two events, the comparison and the chip; a cancelled chip adds none.
            QCOMPARE(claDennik::Nacitat(db).size(), 2);
        }
    }

    // Only new identifiers are offered when the journal and the door's count
    // show the door holds the last verified send and nothing was taken away.
    void incremental_data()
    {
        QTest::addColumn<int>("historia");
        QTest::addColumn<QList<int>>("odpovede");
        QTest::addColumn<bool>("otazka");      // the only-new question was asked
        QTest::addColumn<bool>("lenNove");     // and only the new codes went out

        const QList<int> nic;
        QTest::newRow("never sent") << int(NikdyNeposlane) << nic << false << false;
        // Yes to the only-new question sends just the three new codes.
        QTest::newRow("verified then added") << int(OvereneAPridane) << QList<int>{Y} << true << true;
        // No to the same question chooses a full send.
        QTest::newRow("verified then added, full chosen") << int(OvereneAPridane) << QList<int>{N} << true << false;
        QTest::newRow("verified then deleted") << int(OvereneAVymazane) << nic << false << false;
        QTest::newRow("verified then lost") << int(OvereneAStratene) << nic << false << false;
        QTest::newRow("failed since") << int(ZlyhaloPotom) << nic << false << false;
        QTest::newRow("aborted since") << int(PrerusenePotom) << nic << false << false;
        QTest::newRow("count disagrees") << int(PocetNesuhlasi) << nic << false << false;
        // An incremental send in the journal does not stop the next one from being incremental.
        QTest::newRow("after an incremental send") << int(PrirastokPotom) << QList<int>{Y} << true << true;
        // No new codes, so there is nothing to offer and a full send goes out without a question.
        QTest::newRow("nothing new") << int(NicNove) << nic << false << false;
    }

    void incremental()
    {
        QFETCH(int, historia);
        QFETCH(QList<int>, odpovede);
        QFETCH(bool, otazka);
        QFETCH(bool, lenNove);

        claZariadenie zar;
        const QString db = novaDatabaza(zar);
        // Five codes from 1 and three from 100, so the two sets never overlap.
        QStringList vDverach = kody(1, 5);  // what the door holds
        QStringList nove = kody(100, 3);     // added since
        // Writes the journal history the row names; the database and the simulated door are built
        // below from vDverach and nove.
        switch (Historia(historia)) {
        case NikdyNeposlane:
            break;
        case OvereneAVymazane:
            // The door got six; the database below drops the last of them, so it no longer matches
            // what the door holds.
            odoslanie(db, QStringLiteral("verified"), kody(1, 6));
            vDverach = kody(1, 6);
            break;
        case ZlyhaloPotom:
        case PrerusenePotom:
            odoslanie(db, QStringLiteral("verified"), vDverach);
            odoslanie(db, historia == ZlyhaloPotom ? QStringLiteral("failed") : QStringLiteral("aborted"), vDverach);
            break;
        case PrirastokPotom:
            odoslanie(db, QStringLiteral("verified"), vDverach);
            // Codes 50 and 51 went out incrementally and are added to what the door holds, giving
            // seven.
            odoslanie(db, QStringLiteral("verified"), kody(50, 2), true);
            vDverach += kody(50, 2);
            break;
        case NicNove:
            odoslanie(db, QStringLiteral("verified"), vDverach);
            nove.clear();
            break;
        // OvereneAPridane, OvereneAStratene and PocetNesuhlasi share one verified send of the five
        // codes.
        default:
            odoslanie(db, QStringLiteral("verified"), vDverach);
            break;
        }
        // The database: the door's codes (one deleted or lost where the
        // history says so), then the new ones.
        for (const QString &k : vDverach) {
            if (historia == OvereneAVymazane && k == vDverach.last())
                continue;
            // The first code is marked lost in the database, while the door still holds it.
            const bool strateny = historia == OvereneAStratene && k == vDverach.first();
            zar.Identifikatory().Add(k, strateny, 0, QString(), QString(), QString(), QStringLiteral("M"),
                                     QStringLiteral("P"));
        }
        for (const QString &k : std::as_const(nove))
            zar.Identifikatory().Add(k, false, 0, QString(), QString(), QString(), QStringLiteral("N"),
                                     QStringLiteral("P"));
        // For PocetNesuhlasi the door holds only the first 4 codes, while the journal says 5.
        const QStringList simKody = historia == PocetNesuhlasi ? vDverach.mid(0, 4) : vDverach;

        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("door"), {"--codes", simKody.join(QLatin1Char(','))}, odpovede));
        claUlohaPoslatZoznam uloha(*beh.spojenie, zar);
        QVERIFY(uloha.Vykonat());
        // Every scripted answer has been used, so a row that expects a question supplies exactly
        // one answer.
        QVERIFY(beh.dlg.answers.empty());
        QVERIFY(ZapisatUlohuDoDennika(uloha, true, db));

        bool spytala = false;
        for (const auto &m : beh.dlg.messages)
            spytala = spytala || claUlohaPoslatZoznam::JeOtazkaLenNovych(m.text);
        QCOMPARE(spytala, otazka);
        if (otazka)
            QCOMPARE(beh.dlg.messages.first().text.section(QLatin1String("\r\n"), 0, 0),
                     QStringLiteral("Poslať len 3 nové identifikátory?"));

        const QStringList prikazy = beh.sim.values(QStringLiteral("request"));
        // Each Z= request carries one code; stripping the prefix leaves the sent codes in order.
        const QStringList poslane = prikazy.filter(QRegularExpression(QStringLiteral("^Z="))).replaceInStrings(
            QRegularExpression(QStringLiteral("^Z=")), QString());
        const QStringList vsetky = KodyNestratenych(zar);
        QCOMPARE(poslane, lenNove ? nove : vsetky);
        // The V request goes out only with a full send.
        QCOMPARE(prikazy.contains(QStringLiteral("V")), !lenNove);
        // Either way the door holds exactly the database's codes.
        QStringList naDverach = beh.sim.values(QStringLiteral("code"));
        // Sorted, since an incremental send appends to what the door held and the order then
        // differs from the database's.
        naDverach.sort();
        QStringList ocakavane = vsetky;
        ocakavane.sort();
        QCOMPARE(naDverach, ocakavane);
        // Every row ends with a P? request, incremental or not.
        QCOMPARE(prikazy.last(), QStringLiteral("P?"));

        const claUdalostDennika u = posledna(db);
        QCOMPARE(u.detaily.value("incremental").toBool(), lenNove);
        // The event lists only what went out, yet "stored" counts everything the door now holds,
        // e.g. 5 + 3 = 8 for OvereneAPridane.
        QCOMPARE(u.detaily.value("codes").toVariant().toStringList(), lenNove ? nove : vsetky);
        QCOMPARE(u.detaily.value("stored").toInt(), int(vsetky.size()));
        QCOMPARE(claStavDveri::Zistit(db, zar.Identifikatory()).stav, claStavDveri::Aktualne);
    }

    // Cancel sends nothing and leaves nothing to warn about or journal.
    void incrementalCancelled()
    {
        claZariadenie zar;
        const QString db = novaDatabaza(zar);
        // Two codes journaled as verified; the three identifiers filled below give one new code,
        // so the only-new question is asked.
        odoslanie(db, QStringLiteral("verified"), kody(1, 2));
        NaplnitZariadenie(zar, 3);
        BehUlohy beh;
        // The single scripted answer is Cancel.
        QVERIFY(beh.start(QStringLiteral("door"), {"--codes", kody(1, 2).join(QLatin1Char(','))}, {C}));
        claUlohaPoslatZoznam uloha(*beh.spojenie, zar);
        QVERIFY(!uloha.Vykonat());
        // Zrusena tells a cancel apart from a failure; both make Vykonat return false.
        QVERIFY(uloha.Zrusena());
        QCOMPARE(uloha.Stav(), claUlohaPoslatZoznam::StavZariadenia::Nedotknuty);
        QVERIFY(ZapisatUlohuDoDennika(uloha, false, db));
        // Only the seeded event remains.
        QCOMPARE(claDennik::Nacitat(db).size(), 1);
        QCOMPARE(beh.dlg.messages.size(), 1);
        const QStringList prikazy = beh.sim.values(QStringLiteral("request"));
        // Neither V nor any Z= request was sent.
        QVERIFY(prikazy.filter(QRegularExpression(QStringLiteral("^(V|Z=)"))).isEmpty());
        QCOMPARE(beh.sim.values(QStringLiteral("code")), kody(1, 2));
    }

    // The door acknowledges the new codes but keeps fewer: the send fails
    // and says so, and the next send is a full one.
    void incrementalWrongCount()
    {
        claZariadenie zar;
        const QString db = novaDatabaza(zar);
        // Four codes journaled and seven in the database leave three new; with the door limited to
        // 5 it ends with 4 + 1.
        odoslanie(db, QStringLiteral("verified"), kody(1, 4));
        NaplnitZariadenie(zar, 7);
        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("door"),
                          {"--codes", kody(1, 4).join(QLatin1Char(',')), "--store-limit", "5"}, {Y}));
        claUlohaPoslatZoznam uloha(*beh.spojenie, zar);
        QVERIFY(!uloha.Vykonat());
        // The only-new path was taken even though the send failed.
        QVERIFY(uloha.LenNove());
        QCOMPARE(beh.dlg.texts().last(), QStringLiteral("Zariadenie uložilo 5 z 7 identifikátorov"));
        QVERIFY(uloha.Stav() != claUlohaPoslatZoznam::StavZariadenia::Overeny);
        QVERIFY(ZapisatUlohuDoDennika(uloha, false, db));
        const claUdalostDennika u = posledna(db);
        QCOMPARE(u.detaily.value("result").toString(), QStringLiteral("failed"));
        QVERIFY(u.detaily.value("incremental").toBool());
        QCOMPARE(u.detaily.value("stored").toInt(), 5);
        QCOMPARE(claStavDveri::Zistit(db, zar.Identifikatory()).stav, claStavDveri::Zlyhalo);
        // A failed incremental send rules out another one, so the next send has to be full.
        QVERIFY(!claPrirastkoveOdoslanie::Zistit(db, zar.Identifikatory()).JeMozne());
    }
};

QTEST_MAIN(TestModDennikUloh)
#include "test_modDennikUloh.moc"
