/*
 * Checks how claStavDveri::Zistit turns a database path, the journal beside it and the current
 * identifier collection into a door state, a status text and counts of added, lost and deleted
 * codes. Each data row writes a journal through claDennik into a fresh temporary folder: one
 * kPridany event first, then each send followed by a kUlozenie event. The row then fills a
 * colKolekciaIdentifikatorov and compares everything Zistit reports. Further tests cover a
 * database with no path, a claPamatStavuDveri carried across calls while the journal and
 * collection change, and a journal path taken by a folder.
 */
#include "model/claDennik.h"
#include "model/claStavDveri.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "platform/modLokalizacia2_0.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <functional>
#include <memory>

namespace {

// Formats i as 16 lowercase hex digits padded with zeros, e.g. kod(26) gives "000000000000001a",
// so journal codes and collection codes built from the same number match.
QString kod(int i)
{
    return QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0'));
}

// A send as the send task journals it.
struct Odoslanie {
    // Written as the event's "result"; the rows use "verified", "failed" and "aborted", and only
    // the newest send's result decides the state.
    QString vysledok = QStringLiteral("verified");
    // Written under "codes", and their number under "count"; each is kod(i), upper-cased when
    // velkymi is set.
    QList<int> kody;
    QString stavDveri;   // when not verified
    int ulozene = -1;    // "stored", when known
    // When set, the event carries "incremental": true, and its codes add to those of the full send
    // before it instead of replacing them.
    bool lenNove = false;
    // UTC time with milliseconds; with the zone set in initTestCase, 13:03Z in December shows as
    // 14:03 in the expected text.
    QString cas = QStringLiteral("2026-12-12T13:03:00.000Z");
    bool velkymi = false; // codes written in capitals
};

// One state: the sends of the journal, oldest first, and the database now
// (codes, the lost ones among them).
struct Riadok {
    // False writes no journal at all, so Zistit must cope with a database that has none.
    bool dennik = true;
    QList<Odoslanie> odoslania;
    // Codes in the collection now; those also listed in stratene are added with the lost flag set.
    QList<int> vDatabaze;
    QList<int> stratene;
    claStavDveri::Stav stav;
    // Expected counts; strateneZoSpolu is compared with the state's stratene field.
    int pridane, strateneZoSpolu, vymazane;
    QString text;
};

} // namespace
// Registers Riadok so a QTest data column and QFETCH can carry it by value.
Q_DECLARE_METATYPE(Riadok)

class TestClaStavDveri : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void stateLine_data();
    void stateLine();
    void stateOfANewDatabaseWithoutFile();
    void rememberedSendsFollowTheJournal();
    void aJournalThatCannotBeReadIsSaid();

private:
    QString databaza() const { return m_dir->filePath(QStringLiteral("dvere.qz.xml")); }
    // Replaced in init, so each test function and each data row starts with an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestClaStavDveri::initTestCase()
{
    // The zone is set before tzset so the C library rereads it: 08:05Z on 1 July then shows as
    // 10:05 and 13:03Z in December as 14:03.
    qputenv("TZ", "Europe/Bratislava");
    ::tzset();
    // Called once with an empty argument before any test runs.
    NacitajLokalizaciu(QString());
}

void TestClaStavDveri::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A minimal database file exists at the path, so only the journal beside it varies between
    // rows.
    QVERIFY(writeFile(databaza(), "<Root/>"));
}

void TestClaStavDveri::stateLine_data()
{
    QTest::addColumn<Riadok>("r");
    const QList<int> tri{1, 2, 3};
    // The baseline most rows compare against: a verified send of codes 1 to 3.
    const Odoslanie overene{QStringLiteral("verified"), tri};

    // No journal and a journal without sends give the same not-sent state and text.
    QTest::newRow("no journal") << Riadok{false, {}, tri, {}, claStavDveri::NebolOdoslany, 0, 0, 0,
                                          "Zoznam ešte nebol poslaný na zariadenie"};
    QTest::newRow("a journal without sends") << Riadok{true, {}, tri, {}, claStavDveri::NebolOdoslany, 0, 0, 0,
                                                       "Zoznam ešte nebol poslaný na zariadenie"};
    QTest::newRow("up to date")
        << Riadok{true, {overene}, tri, {}, claStavDveri::Aktualne, 0, 0, 0,
                  "Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján Ďurčo), 3 identifikátory"};
    // Code 4 is lost but was never sent, so it counts neither as added nor as lost, and the door
    // stays up to date.
    QTest::newRow("up to date, a lost key that was never sent")
        << Riadok{true, {overene}, {1, 2, 3, 4}, {4}, claStavDveri::Aktualne, 0, 0, 0,
                  "Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján Ďurčo), 3 identifikátory"};
    Odoslanie velke = overene;
    velke.velkymi = true;
    velke.cas = QStringLiteral("2026-07-01T08:05:00.000Z");
    velke.kody = {1};
    // The journal holds upper-case codes and the collection lower-case ones, yet the state is up
    // to date, so codes compare regardless of case.
    QTest::newRow("codes sent in capitals, summer time")
        << Riadok{true, {velke}, {1}, {}, claStavDveri::Aktualne, 0, 0, 0,
                  "Zariadenie aktuálne: odoslané 1. 7. 2026 10:05 (Ján Ďurčo), 1 identifikátor"};
    Odoslanie pat = overene;
    pat.kody = {1, 2, 3, 4, 5};
    // The counts 1, 3 and 5 each take a different word ending in the text, so all three are
    // checked.
    QTest::newRow("up to date, five")
        << Riadok{true, {pat}, {1, 2, 3, 4, 5}, {}, claStavDveri::Aktualne, 0, 0, 0,
                  "Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján Ďurčo), 5 identifikátorov"};
    // Sent {1,2,3}, collection {1,2,7,8} with 2 lost: 7 and 8 are added, 3 is deleted, and 2
    // counts as lost because it was on the door.
    QTest::newRow("two added, one lost, one deleted")
        << Riadok{true, {overene}, {1, 2, 7, 8}, {2}, claStavDveri::Neaktualne, 2, 1, 1,
                  "Zariadenie neaktuálne: od posledného odoslania 2 pridané, 1 stratený, 1 vymazaný"};
    QTest::newRow("one added")
        << Riadok{true, {overene}, {1, 2, 3, 9}, {}, claStavDveri::Neaktualne, 1, 0, 0,
                  "Zariadenie neaktuálne: od posledného odoslania 1 pridaný"};
    // All three sent codes are lost and 10 to 14 are new: 5 added, 3 lost, none deleted.
    QTest::newRow("five added, three lost")
        << Riadok{true, {overene}, {1, 2, 3, 10, 11, 12, 13, 14}, {1, 2, 3}, claStavDveri::Neaktualne, 5, 3, 0,
                  "Zariadenie neaktuálne: od posledného odoslania 5 pridaných, 3 stratené"};
    QTest::newRow("all deleted")
        << Riadok{true, {pat}, {}, {}, claStavDveri::Neaktualne, 0, 0, 5,
                  "Zariadenie neaktuálne: od posledného odoslania 5 vymazaných"};
    // Code 3 is not in the last send and not lost now, so it counts as 1 added.
    QTest::newRow("a lost key found again counts as added")
        << Riadok{true, {Odoslanie{QStringLiteral("verified"), {1, 2}}}, {1, 2, 3}, {}, claStavDveri::Neaktualne, 1, 0, 0,
                  "Zariadenie neaktuálne: od posledného odoslania 1 pridaný"};

    // A failed send whose door state is incomplete with 7 stored; the 33 codes filled below set
    // "count", giving "7 z 33" in the text.
    Odoslanie neuplne{QStringLiteral("failed"), {}, QStringLiteral("incomplete"), 7};
    neuplne.kody.clear();
    for (int i = 1; i <= 33; ++i)
        neuplne.kody << i;
    // The earlier verified send does not keep the state up to date once a newer send failed.
    QTest::newRow("the newest send failed: the door is incomplete")
        << Riadok{true, {overene, neuplne}, tri, {}, claStavDveri::Zlyhalo, 0, 0, 0,
                  "Posledné odoslanie zlyhalo: zariadenie má neúplný zoznam (7 z 33)"};
    QTest::newRow("failed, never verified, state unknown")
        << Riadok{true, {Odoslanie{QStringLiteral("failed"), tri, QStringLiteral("unknown")}}, tri, {},
                  claStavDveri::Zlyhalo, 0, 0, 0,
                  "Posledné odoslanie zlyhalo: stav zoznamu v zariadení nie je známy"};
    QTest::newRow("aborted before the door changed")
        << Riadok{true, {overene, Odoslanie{QStringLiteral("aborted"), {}, QStringLiteral("untouched")}}, tri, {},
                  claStavDveri::Zlyhalo, 0, 0, 0,
                  "Posledné odoslanie bolo prerušené: zoznam v zariadení sa nezmenil"};
    // The failed-send row in reverse order: the newest send is verified, so the state is up to
    // date.
    QTest::newRow("a verified send after a failed one")
        << Riadok{true, {neuplne, overene}, tri, {}, claStavDveri::Aktualne, 0, 0, 0,
                  "Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján Ďurčo), 3 identifikátory"};

    // Sends of only the new codes add to what the door held.
    Odoslanie nove{QStringLiteral("verified"), {4, 5}};
    nove.lenNove = true;
    Odoslanie dalsie{QStringLiteral("verified"), {6}};
    dalsie.lenNove = true;
    // The full send of {99} is superseded by the later full send of {1,2,3}; the incremental sends
    // add {4,5} and {6}, so the door holds 1 to 6, matching the collection.
    QTest::newRow("incremental sends add to the full one before them")
        << Riadok{true, {Odoslanie{QStringLiteral("verified"), {99}}, overene, nove, dalsie}, {1, 2, 3, 4, 5, 6}, {},
                  claStavDveri::Aktualne, 0, 0, 0,
                  "Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján Ďurčo), 6 identifikátorov"};
    // The door holds 1 to 5 after the incremental send; with 3 gone from the collection, 1 is
    // deleted.
    QTest::newRow("incremental send, one deleted since")
        << Riadok{true, {overene, nove}, {1, 2, 4, 5}, {}, claStavDveri::Neaktualne, 0, 0, 1,
                  "Zariadenie neaktuálne: od posledného odoslania 1 vymazaný"};
}

void TestClaStavDveri::stateLine()
{
    QFETCH(Riadok, r);
    // The operator written on every event; its third field is the name shown in the up-to-date
    // text.
    const claOperatorDennika jan{QStringLiteral("jan"), QStringLiteral("pc1"), QStringLiteral("Ján Ďurčo")};
    if (r.dennik) {
        claDennik dennik(jan);
        QVERIFY(dennik.setDatabaza(databaza()));
        // A journal event that is not a send comes before the sends, so Zistit must skip events
        // other than kOdoslanie.
        QVERIFY(dennik.Zapisat(claDennik::kPridany, {{"codes", QJsonArray{kod(1)}}}));
        for (const Odoslanie &o : r.odoslania) {
            QJsonArray kody;
            for (int i : o.kody)
                kody.append(o.velkymi ? kod(i).toUpper() : kod(i));
            QJsonObject d{{"port", "/dev/ttyUSB0"}, {"count", kody.size()}, {"result", o.vysledok}, {"codes", kody}};
            if (!o.stavDveri.isEmpty())
                d.insert("door_state", o.stavDveri);
            if (o.ulozene >= 0)
                d.insert("stored", o.ulozene);
            if (o.lenNove)
                d.insert("incremental", true);
            claUdalostDennika u;
            // The row's time replaces the time of writing, so the expected text can name a fixed
            // moment.
            u.cas = QDateTime::fromString(o.cas, Qt::ISODateWithMs);
            u.kto = jan;
            u.akcia = QString::fromLatin1(claDennik::kOdoslanie);
            u.detaily = d;
            QVERIFY(dennik.Zapisat(u));
            // Events between the sends, as a door's journal has them.
            QVERIFY(dennik.Zapisat(claDennik::kUlozenie, {{"file", databaza()}}));
        }
    }
    colKolekciaIdentifikatorov db;
    for (int i : r.vDatabaze)
        QVERIFY(db.Add(kod(i), r.stratene.contains(i), 0, {}, {}, {}, {}, {}));

    QString chyba;
    // Called without a claPamatStavuDveri, so each row reads the journal afresh.
    const claStavDveri s = claStavDveri::Zistit(databaza(), db, &chyba);
    QCOMPARE(chyba, QString());
    QCOMPARE(s.Text(), r.text);
    QCOMPARE(s.stav, r.stav);
    // JeAktualne must hold only for Aktualne and JeVarovanie only for Zlyhalo.
    QCOMPARE(s.JeAktualne(), r.stav == claStavDveri::Aktualne);
    QCOMPARE(s.JeVarovanie(), r.stav == claStavDveri::Zlyhalo);
    QCOMPARE(s.pridane, r.pridane);
    QCOMPARE(s.stratene, r.strateneZoSpolu);
    QCOMPARE(s.vymazane, r.vymazane);
}

void TestClaStavDveri::stateOfANewDatabaseWithoutFile()
{
    colKolekciaIdentifikatorov db;
    db.Add(kod(1), false, 0, {}, {}, {}, {}, {});
    QString chyba;
    // An empty path, as for a database never saved, gives the not-sent state without an error.
    const claStavDveri s = claStavDveri::Zistit(QString(), db, &chyba);
    QCOMPARE(chyba, QString());
    QCOMPARE(s.stav, claStavDveri::NebolOdoslany);
    QVERIFY(!s.JeAktualne());
}

void TestClaStavDveri::rememberedSendsFollowTheJournal()
{
    // The main window asks at every redraw and keeps what the journal said.
    claPamatStavuDveri pamat;
    colKolekciaIdentifikatorov db;
    db.Add(kod(1), false, 0, {}, {}, {}, {}, {});
    db.Add(kod(2), false, 0, {}, {}, {}, {}, {});
    // pamat is the only state shared by the Zistit calls below; with no journal yet the state is
    // not sent.
    QCOMPARE(claStavDveri::Zistit(databaza(), db, nullptr, &pamat).stav, claStavDveri::NebolOdoslany);

    claDennik dennik;
    QVERIFY(dennik.setDatabaza(databaza()));
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"result", "verified"}, {"codes", QJsonArray{kod(1), kod(2)}}}));
    // The send was written after the first call, and the next call still sees it despite pamat.
    QCOMPARE(claStavDveri::Zistit(databaza(), db, nullptr, &pamat).stav, claStavDveri::Aktualne);
    // A change of the database alone shows at once.
    QVERIFY(db.Remove(kod(2)));
    // Code 2 is gone from the collection while the journal is unchanged, and the count follows at
    // once.
    QCOMPARE(claStavDveri::Zistit(databaza(), db, nullptr, &pamat).vymazane, 1);
    // Another program appends a failed send: the journal has grown.
    claDennik iny;
    QVERIFY(iny.setDatabaza(databaza()));
    QVERIFY(iny.Zapisat(claDennik::kOdoslanie, {{"result", "failed"}, {"door_state", "unknown"}}));
    QCOMPARE(claStavDveri::Zistit(databaza(), db, nullptr, &pamat).stav, claStavDveri::Zlyhalo);
    // Another database: its own journal.
    const QString druha = m_dir->filePath(QStringLiteral("druha.qz.xml"));
    QVERIFY(writeFile(druha, "<Root/>"));
    // pamat held the sends of the first database; the second path must not reuse them.
    QCOMPARE(claStavDveri::Zistit(druha, db, nullptr, &pamat).stav, claStavDveri::NebolOdoslany);
    // A journal that cannot be read is said each time, never remembered.
    QVERIFY(QDir().mkdir(claDennik::CestaPre(druha)));
    QString chyba;
    claStavDveri::Zistit(druha, db, &chyba, &pamat);
    QVERIFY(!chyba.isEmpty());
    // Cleared so that the second call has to set the error itself, showing the failure was not
    // kept in pamat.
    chyba.clear();
    claStavDveri::Zistit(druha, db, &chyba, &pamat);
    QVERIFY(!chyba.isEmpty());
}

void TestClaStavDveri::aJournalThatCannotBeReadIsSaid()
{
    // A folder where the journal should be: the state says nothing it
    // does not know and the reason comes back.
    QVERIFY(QDir().mkdir(claDennik::CestaPre(databaza())));
    colKolekciaIdentifikatorov db;
    QString chyba;
    // An empty collection: the unreadable journal alone must keep the state from being up to date.
    const claStavDveri s = claStavDveri::Zistit(databaza(), db, &chyba);
    QVERIFY(!s.JeAktualne());
    // The error gives the reading step, the journal path and the reason, joined by CR LF.
    QCOMPARE(chyba, QStringLiteral("Chyba bola počas čítania súboru\r\n") + claDennik::CestaPre(databaza())
                        + QStringLiteral("\r\nNie je to obyčajný súbor."));
}

QTEST_GUILESS_MAIN(TestClaStavDveri)
#include "test_claStavDveri.moc"
