/*
 * Checks the journal list model. Events built by the udalost, kody and zaznam helpers are loaded
 * with Naplnit, narrowed with Filtrovat and read back as column text, CSV, JSON and records to
 * restore. initTestCase fixes the process time zone to Europe/Bratislava and the default language,
 * and every expected string assumes both. The time test changes the language and puts it back
 * before it compares. Each test that needs a list builds its own claZoznamDennika, so no state
 * passes between tests except the environment set here.
 */
#include "model/claDennik.h"
#include "model/claZoznamDennika.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "model/modTextyDennika.h"
#include "platform/modLokalizacia2_0.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

// kB holds the substring "1cb8" that the partial-code filter row looks for, and neither kA nor kC
// does.
const QString kA = QStringLiteral("01a54dca18253042");
const QString kB = QStringLiteral("021cb801000000a2");
const QString kC = QStringLiteral("01bb1d6d132cde35");

// Every event gets the same operator: login "jan", host "pc1" and display name meno, and the
// operator column shows that name. The default time 13:03 UTC falls at 14:03 in Bratislava in
// December.
claUdalostDennika udalost(const char *akcia, const QJsonObject &detaily,
                          const char *cas = "2026-12-12T13:03:00.000Z", const char *meno = "Ján")
{
    claUdalostDennika u;
    u.cas = QDateTime::fromString(QString::fromLatin1(cas), Qt::ISODateWithMs);
    u.kto = claOperatorDennika{QStringLiteral("jan"), QStringLiteral("pc1"), QString::fromUtf8(meno)};
    u.akcia = QString::fromLatin1(akcia);
    u.detaily = detaily;
    return u;
}

// The order of the codes matters: the code column shows the first one and counts the others, as in
// "(+2)" for three codes.
QJsonArray kody(std::initializer_list<QString> k)
{
    QJsonArray a;
    for (const QString &x : k)
        a.append(x);
    return a;
}

// A record as an event's "records" array carries it. When the name is empty, the owner column
// shows the surname alone.
QJsonObject zaznam(const QString &kod, const char *priezvisko, const char *meno = "")
{
    return QJsonObject{{"code", kod}, {"surname", QString::fromUtf8(priezvisko)}, {"name", QString::fromUtf8(meno)}};
}

// One event in words.
struct Slova {
    // The event that is loaded as the list's only entry.
    claUdalostDennika udalost;
    QString kod;          // the filter's code, or empty
    // Expected text of the action column, in the program's Slovak words.
    QString akcia;
    // Expected text of the code column: one code, or the first code followed by "(+n)".
    QString stlpecKodu;
    // Expected owner, surname first. It comes from the event's records, or from the database when
    // the event has none.
    QString vlastnik;
    // Expected details column, with fields joined by ", " or "; " as each action forms them.
    QString podrobnosti;
};

} // namespace
// The declaration lets QTest::addColumn<Slova> and QFETCH carry the whole struct through the data
// table.
Q_DECLARE_METATYPE(Slova)

class TestClaZoznamDennika : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eventsInWords_data();
    void eventsInWords();
    void timesInLocalTimeAndTheOperatorsLanguage();
    void filter_data();
    void filter();
    void csvOfWhatIsShown();
    void jsonOfWhatIsShown();
    void recordsToRestore_data();
    void recordsToRestore();
    void datesOfTheCommandLine_data();
    void datesOfTheCommandLine();

private:
    // Supplies the shared five-event journal for the filter and JSON tests.
    QList<claUdalostDennika> journal() const;
};

void TestClaZoznamDennika::initTestCase()
{
    // Local times as a door in Bratislava shows them, whatever the machine's zone.
    qputenv("TZ", "Europe/Bratislava");
    ::tzset();
    // The operator's language decides the words, not the system's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // This call passes no file. Every expected word in the tests that follow is Slovak.
    NacitajLokalizaciu(QString());
}

void TestClaZoznamDennika::eventsInWords_data()
{
    QTest::addColumn<Slova>("s");
    colKolekciaIdentifikatorov db;
    // seq 2, floor 3 and flat 12 give the owner "Nováková Eva (002) [3/12]": the sequence number
    // is padded to three digits and floor/flat sit in brackets. The CR LF in the notes shows as
    // "/".
    QJsonObject eva = zaznam(kA, "Nováková", "Eva");
    eva.insert("seq", 2);
    eva.insert("floor", "3");
    eva.insert("flat", "12");
    eva.insert("notes", "Kľúč\r\nvrátiť");

    QTest::newRow("one added, with its notes")
        << Slova{udalost("added", {{"codes", kody({kA})}, {"records", QJsonArray{eva}}}), {}, "Pridanie", kA,
                 "Nováková Eva (002) [3/12]", "Poznámky: Kľúč/vrátiť"};
    // With no records there is no owner. The count takes its Slovak plural form: "3
    // identifikátory" here, "5 identifikátorov" and "1 identifikátor" in later rows.
    QTest::newRow("three added")
        << Slova{udalost("added", {{"codes", kody({kA, kB, kC})}}), {}, "Pridanie", kA + " (+2)", "", "3 identifikátory"};
    // Filtered by kB, the code column shows kB alone, the owner comes from kB's record, and the
    // details stay empty.
    QTest::newRow("three added, the filter's one")
        << Slova{udalost("added", {{"codes", kody({kA, kB, kC})},
                                   {"records", QJsonArray{zaznam(kA, "Adam"), zaznam(kB, "Baláž", "Ivan")}}}),
                 kB, "Pridanie", kB, "Baláž Ivan", ""};
    QTest::newRow("five deleted")
        << Slova{udalost("deleted", {{"codes", kody({kA, kB, kC, "0000000000000004", "0000000000000005"})}}), {},
                 "Vymazanie", kA + " (+4)", "", "5 identifikátorov"};
    // The record's lost flag turns into the detail "Stratený".
    QJsonObject strateny = zaznam(kA, "Varga", "Jozef");
    strateny.insert("lost", true);
    QTest::newRow("a lost one deleted")
        << Slova{udalost("deleted", {{"codes", kody({kA})}, {"records", QJsonArray{strateny}}}), {}, "Vymazanie", kA,
                 "Varga Jozef", "Stratený"};
    // Each changed field appears as "label: old → new", joined by "; ". An empty value shows as
    // "—", booleans show as nie/áno, and the line break in the notes becomes "/".
    QTest::newRow("one edited: its fields old and new")
        << Slova{udalost("edited",
                         {{"codes", kody({kA})},
                          {"changes", QJsonArray{QJsonObject{
                                          {"code", kA},
                                          {"fields", QJsonArray{QJsonObject{{"field", "surname"}, {"old", "Novák"}, {"new", "Nováková"}},
                                                                QJsonObject{{"field", "notes"}, {"old", "a\r\nb"}, {"new", ""}},
                                                                QJsonObject{{"field", "lost"}, {"old", false}, {"new", true}},
                                                                QJsonObject{{"field", "seq"}, {"old", 0}, {"new", 3}}}}}}}}),
                 {}, "Úprava", kA, "",
                 "Priezvisko: Novák → Nováková; Poznámky: a/b → —; Stratený: nie → áno; P.č.: 0 → 3"};
    // The filter's kA matches because the change's code field had kA as its old value, even though
    // the change is filed under kB. The code column then shows kA.
    QTest::newRow("a changed code found by its old code")
        << Slova{udalost("edited", {{"codes", kody({kA, kB})},
                                    {"changes", QJsonArray{QJsonObject{
                                                    {"code", kB},
                                                    {"fields", QJsonArray{QJsonObject{{"field", "code"}, {"old", kA}, {"new", kB}}}}}}}}),
                 kA, "Úprava", kA, "", "Identifikátor: " + kA + " → " + kB};
    // This event carries no records, so the owner is looked up in the database that eventsInWords
    // fills, where kC belongs to Čierny Ľubomír.
    QTest::newRow("marked lost, without records: the owner of now")
        << Slova{udalost("lost", {{"codes", kody({kC})}}), {}, "Označenie straty", kC, "Čierny Ľubomír", ""};
    // kA is in that database with an empty name and surname, so the owner stays empty.
    QTest::newRow("found again") << Slova{udalost("found", {{"codes", kody({kA})}}), {}, "Zrušenie straty", kA, "", ""};
    QTest::newRow("CSV import")
        << Slova{udalost("imported", {{"source", "csv"}, {"file", "/home/jan/vchod.csv"}, {"count", 2}, {"codes", kody({kA, kB})}}),
                 {}, "Import", kA + " (+1)", "", "2 identifikátory zo súboru /home/jan/vchod.csv (CSV)"};
    QTest::newRow("legacy import")
        << Slova{udalost("imported", {{"source", "legacy"}, {"file", "k.zm"}, {"count", 1}, {"codes", kody({kA})}}), {},
                 "Import", kA, "", "1 identifikátor zo súboru k.zm (*.zm, *.am)"};
    QTest::newRow("paste with a skipped row")
        << Slova{udalost("pasted", {{"count", 3}, {"skipped", 1}, {"codes", kody({kA, kB, kC})}}), {},
                 "Vloženie zo schránky", kA + " (+2)", "", "3 identifikátory, preskočené: 1"};
    QTest::newRow("merge")
        << Slova{udalost("merged", {{"source", "vchod.qz.xml"}, {"added", 2}, {"changed", 1}, {"deleted", 0}}), {},
                 "Zlúčenie", "", "", "vchod.qz.xml: pridané: 2, zmenené: 1, vymazané: 0"};
    QTest::newRow("read from the device")
        << Slova{udalost("read", {{"port", "/dev/ttyUSB0"}, {"count", 30}, {"new", 2}, {"codes", kody({kA, kB})}}), {},
                 "Načítanie zo zariadenia", kA + " (+1)", "", "Komunikačný port /dev/ttyUSB0, načítané: 30, nové: 2"};
    // The password shows only as changed, never as a value. The opening time gets old → new with
    // "s".
    QTest::newRow("device properties, never the password")
        << Slova{udalost("properties", {{"opening_time", QJsonObject{{"old", 5}, {"new", 7}}},
                                        {"notes_changed", true},
                                        {"password_changed", true}}),
                 {}, "Zmena vlastností zariadenia", "", "", "Čas otvárania: 5 → 7 s, poznámky zmenené, heslo zmenené"};
    QTest::newRow("undo") << Slova{udalost("undo", {{"step", "vymazanie 3 identifikátorov"}, {"codes", kody({kA})}}), {},
                                   "Vrátenie zmeny", kA, "", "vymazanie 3 identifikátorov"};
    QTest::newRow("redo") << Slova{udalost("redo", {{"step", "pridanie"}}), {}, "Zopakovanie zmeny", "", "", "pridanie"};
    QTest::newRow("restored")
        << Slova{udalost("restored", {{"codes", kody({kA})}, {"records", QJsonArray{zaznam(kA, "Horváth", "Peter")}}}), {},
                 "Obnovenie", kA, "Horváth Peter", ""};
    QTest::newRow("saved") << Slova{udalost("saved", {{"file", "/d/vchod.qz.xml"}}), {}, "Uloženie", "", "", "/d/vchod.qz.xml"};
    QTest::newRow("saved as")
        << Slova{udalost("saved_as", {{"file", "/d/b.qz.xml"}, {"from", "/d/a.qz.xml"}}), {}, "Uloženie pod iným menom", "",
                 "", "/d/b.qz.xml (predtým /d/a.qz.xml)"};
    // An empty "from" drops the "(predtým …)" part.
    QTest::newRow("saved as, a new database")
        << Slova{udalost("saved_as", {{"file", "/d/b.qz.xml"}, {"from", ""}}), {}, "Uloženie pod iným menom", "", "",
                 "/d/b.qz.xml"};
    QTest::newRow("sent and verified")
        << Slova{udalost("sent", {{"port", "/dev/ttyUSB0"}, {"version", "6.9"}, {"count", 33}, {"result", "verified"},
                                  {"codes", kody({kA})}}),
                 {}, "Poslanie na zariadenie", kA, "", "Overené, 33 identifikátorov, verzia 6.9, komunikačný port /dev/ttyUSB0"};
    QTest::newRow("sent only new ones")
        << Slova{udalost("sent", {{"count", 3}, {"result", "verified"}, {"incremental", true}}), {}, "Poslanie na zariadenie",
                 "", "", "Overené, 3 identifikátory, len nové"};
    // An incomplete door state reports stored of count, here 7 of 33.
    QTest::newRow("send failed, door incomplete")
        << Slova{udalost("sent", {{"count", 33}, {"result", "failed"}, {"door_state", "incomplete"}, {"stored", 7}}), {},
                 "Poslanie na zariadenie", "", "", "Zlyhalo: zariadenie má neúplný zoznam (7 z 33), 33 identifikátorov"};
    QTest::newRow("send aborted, door untouched")
        << Slova{udalost("sent", {{"count", 2}, {"result", "aborted"}, {"door_state", "untouched"}}), {},
                 "Poslanie na zariadenie", "", "", "Prerušené: zoznam v zariadení sa nezmenil, 2 identifikátory"};
    QTest::newRow("send failed, door unknown")
        << Slova{udalost("sent", {{"count", 1}, {"result", "failed"}, {"door_state", "unknown"}}), {},
                 "Poslanie na zariadenie", "", "", "Zlyhalo: stav zoznamu v zariadení nie je známy, 1 identifikátor"};
    QTest::newRow("compared")
        << Slova{udalost("compared", {{"port", "p"}, {"on_device_only", 1}, {"in_database_only", 2}, {"lost_on_device", 0},
                                      {"agree", 30}}),
                 {}, "Porovnanie so zariadením", "", "",
                 "Len v zariadení: 1, len v databáze: 2, stratené v zariadení: 0, zhodné: 30"};
    QTest::newRow("chip") << Slova{udalost("chip", {{"family", "sorvel"}, {"count", 4}, {"result", "failed"}}), {},
                                   "Príprava prenosového čipu", "", "", "Zlyhalo, 4 identifikátory, rodina sorvel"};
    QTest::newRow("printed")
        << Slova{udalost("printed", {{"kind", "bulk"}, {"codes", kody({kA, kB})}}), {}, "Tlač preberacieho protokolu",
                 kA + " (+1)", "", "Hromadný protokol, 2 identifikátory"};
    // An action the list does not know shows its raw name, but its codes still fill the code
    // column.
    QTest::newRow("an action of a later program")
        << Slova{udalost("archived", {{"codes", kody({kA})}}), {}, "archived", kA, "", ""};
    claUdalostDennika neulozena = udalost("added", {{"codes", kody({kB})}});
    neulozena.neulozena = true;
    // The neulozena flag appends "(neuložené)" to the action's words.
    QTest::newRow("an unsaved change") << Slova{neulozena, {}, "Pridanie (neuložené)", kB, "", ""};
}

void TestClaZoznamDennika::eventsInWords()
{
    QFETCH(Slova, s);
    colKolekciaIdentifikatorov db;
    // Add takes, in order: code, lost, sequence number, flat, floor, notes, name, surname. The
    // owner therefore reads "Čierny Ľubomír".
    db.Add(kC, false, 0, {}, {}, {}, QStringLiteral("Ľubomír"), QStringLiteral("Čierny"));
    db.Add(kA, false, 0, {}, {}, {}, QString(), QString()); // no owner data: no owner shown

    claZoznamDennika zoznam;
    // With the database passed in, owners can be looked up for events that lack records.
    zoznam.Naplnit({s.udalost}, &db);
    claFilterDennika f;
    f.kod = s.kod;
    zoznam.Filtrovat(f);
    // The event must survive the filter, or the column checks below would read a missing row.
    QCOMPARE(zoznam.Pocet(), 1);
    QCOMPARE(zoznam.Text(0, claZoznamDennika::StlpecOperator), QStringLiteral("Ján"));
    QCOMPARE(zoznam.Text(0, claZoznamDennika::StlpecAkcia), s.akcia);
    QCOMPARE(zoznam.Text(0, claZoznamDennika::StlpecKod), s.stlpecKodu);
    QCOMPARE(zoznam.Text(0, claZoznamDennika::StlpecVlastnik), s.vlastnik);
    QCOMPARE(zoznam.Text(0, claZoznamDennika::StlpecPodrobnosti), s.podrobnosti);
}

void TestClaZoznamDennika::timesInLocalTimeAndTheOperatorsLanguage()
{
    claZoznamDennika zoznam;
    // Rows show the last event given first, whatever its time. 00:59:59 UTC on 29 March is still
    // winter time (+1) and shows as 1:59, with seconds dropped. 08:05 UTC in July is summer time
    // (+2) and shows as 10:05.
    zoznam.Naplnit({udalost("saved", {}, "2026-12-12T13:03:00.000Z"), udalost("saved", {}, "2026-07-01T08:05:00.000Z"),
                    udalost("saved", {}, "2026-03-29T00:59:59.000Z")});
    // Newest first in journal order; winter and summer time.
    QCOMPARE(zoznam.Text(0, claZoznamDennika::StlpecCas), QStringLiteral("29. 3. 2026 1:59"));
    QCOMPARE(zoznam.Text(1, claZoznamDennika::StlpecCas), QStringLiteral("1. 7. 2026 10:05"));
    QCOMPARE(zoznam.Text(2, claZoznamDennika::StlpecCas), QStringLiteral("12. 12. 2026 14:03"));
    // CasDennika on its own formats a time exactly as the time column does.
    QCOMPARE(CasDennika(QDateTime::fromString(QStringLiteral("2026-12-12T13:03:00Z"), Qt::ISODate)),
             QStringLiteral("12. 12. 2026 14:03"));

    // Another language brings its own format, with its month names,
    // whatever the system's locale is.
    QTemporaryDir dir;
    const QString preklad = dir.filePath(QStringLiteral("lokalizacia.txt"));
    // A tab pairs each source text with its translation. The time format's translation "d MMM yyyy
    // HH:mm" turns 08:03 UTC on 2 December into "2 Dec 2026 09:03", with English month names
    // although the default locale is Slovak.
    QVERIFY(writeFile(preklad, "d. M. yyyy H:mm\td MMM yyyy HH:mm\r\nSaved\tx\r\n"));
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    NacitajLokalizaciu(preklad);
    zoznam.Naplnit({udalost("saved", {}, "2026-12-02T08:03:00.000Z")});
    // The text is read before the defaults come back, so a failing comparison cannot leave the
    // other language in place for later tests.
    const QString anglicky = zoznam.Text(0, claZoznamDennika::StlpecCas);
    NacitajLokalizaciu(QString());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(anglicky, QStringLiteral("2 Dec 2026 09:03"));
}

// Five events, oldest first; pozicia 0 to 4 is each event's index. The "sent" event keeps
// udalost's default time, 12 December. "Novák" appears only in the records of events 0 and 2, and
// event 4 is the only one by "Peter".
QList<claUdalostDennika> TestClaZoznamDennika::journal() const
{
    // Bratislava: 22:30 UTC on the 10th is 23:30 local, 23:30 UTC is past midnight.
    QList<claUdalostDennika> u = {udalost("added", {{"codes", kody({kA})}, {"records", QJsonArray{zaznam(kA, "Novák", "Ján")}}},
                    "2026-12-01T09:00:00.000Z", "Eva"),
            udalost("edited", {{"codes", kody({kB})},
                               {"changes", QJsonArray{QJsonObject{{"code", kB},
                                                                  {"fields", QJsonArray{QJsonObject{{"field", "floor"}, {"old", "1"}, {"new", "2"}}}}}}}},
                    "2026-12-05T09:00:00.000Z"),
            udalost("deleted", {{"codes", kody({kA})}, {"records", QJsonArray{zaznam(kA, "Novák", "Ján")}}},
                    "2026-12-10T22:30:00.000Z"),
            udalost("sent", {{"codes", kody({kA, kB})}, {"count", 2}, {"result", "verified"}}), // 12th
            udalost("saved", {{"file", "/d/novak.qz.xml"}}, "2026-12-10T23:30:00.000Z", "Peter")};
    // Where each lies in the journal tells the rows apart.
    for (int i = 0; i < u.size(); ++i)
        u[i].pozicia = i;
    return u;
}

void TestClaZoznamDennika::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("od");
    QTest::addColumn<QString>("po");
    // Each entry is an event's pozicia, and the order is the list's row order.
    QTest::addColumn<QList<int>>("udalosti"); // the events shown, as rows in order

    QTest::newRow("nothing: every event, newest first") << "" << "" << "" << "" << QList<int>{4, 3, 2, 1, 0};
    QTest::newRow("a whole code") << "" << kA << "" << "" << QList<int>{3, 2, 0};
    // Matching is case-insensitive on a part of any code: "1CB8" is found in kB, which is carried
    // by events 1 and 3.
    QTest::newRow("part of a code, any case") << "" << "1CB8" << "" << "" << QList<int>{3, 1};
    QTest::newRow("a code nobody has") << "" << "ffff" << "" << "" << QList<int>{};
    // Case-insensitive, but diacritics count: event 4's "/d/novak.qz.xml" does not match "NOVÁK".
    QTest::newRow("text of an owner, any case") << "NOVÁK" << "" << "" << "" << QList<int>{2, 0};
    QTest::newRow("text of an action's words") << "Vymazanie" << "" << "" << "" << QList<int>{2};
    // The search runs over the details as worded, and "Poschodie" is the floor's label.
    QTest::newRow("text of the details") << "Poschodie: 1 → 2" << "" << "" << "" << QList<int>{1};
    // Only event 4's operator display name is "Peter".
    QTest::newRow("text of an operator") << "peter" << "" << "" << "" << QList<int>{4};
    // 22:30 UTC on the 10th is 23:30 on the 10th in Bratislava and is kept. 23:30 UTC is 00:30 on
    // the 11th and is left out.
    QTest::newRow("one local day, not the UTC one") << "" << "" << "2026-12-10" << "2026-12-10" << QList<int>{2};
    // Event 4 (00:30 on the 11th, local time) and event 3 (the 12th) are on or after the 11th.
    QTest::newRow("from a day on") << "" << "" << "2026-12-11" << "" << QList<int>{4, 3};
    // The end day is inclusive, so event 1 at 10:00 local on the 5th stays.
    QTest::newRow("up to a day, inclusive") << "" << "" << "" << "2026-12-05" << QList<int>{1, 0};
    // All criteria must hold together. "vymaz" matches the lower-cased "Vymazanie" of event 2, the
    // only deletion of kA in the range.
    QTest::newRow("code, text and dates together") << "vymaz" << kA << "2026-12-02" << "2026-12-31" << QList<int>{2};
}

void TestClaZoznamDennika::filter()
{
    QFETCH(QString, text);
    QFETCH(QString, kod);
    QFETCH(QString, od);
    QFETCH(QString, po);
    QFETCH(QList<int>, udalosti);
    const QList<claUdalostDennika> vsetky = journal();
    claZoznamDennika zoznam;
    zoznam.Naplnit(vsetky);
    claFilterDennika f;
    f.text = text;
    f.kod = kod;
    // An empty cell sets no limit, so that side of the date range stays open.
    if (!od.isEmpty())
        QVERIFY(claFilterDennika::PrecitatDatum(od, &f.od));
    if (!po.isEmpty())
        QVERIFY(claFilterDennika::PrecitatDatum(po, &f.po));
    zoznam.Filtrovat(f);
    QList<int> ukazane;
    for (int r = 0; r < zoznam.Pocet(); ++r)
        ukazane << int(zoznam.Udalost(r).pozicia);
    QCOMPARE(ukazane, udalosti);
    // The total counts every loaded event, whatever the filter shows.
    QCOMPARE(zoznam.PocetVsetkych(), 5);
    // Filtering again with nothing brings every event back.
    zoznam.Filtrovat(claFilterDennika());
    QCOMPARE(zoznam.Pocet(), 5);
}

void TestClaZoznamDennika::csvOfWhatIsShown()
{
    claZoznamDennika zoznam;
    // The owner "Nový; \"druhý\" Ján" holds both the separator and quotes, so its cell must be
    // quoted with the quotes doubled.
    QJsonObject s = zaznam(kA, "Nový; \"druhý\"", "Ján");
    s.insert("notes", "a\r\nb");
    zoznam.Naplnit({udalost("added", {{"codes", kody({kA})}, {"records", QJsonArray{s}}}, "2026-12-01T09:00:00.000Z"),
                    udalost("saved", {{"file", " /d/x.qz.xml"}}, "2026-12-02T09:00:00.000Z")});
    claFilterDennika f;
    f.kod = kA;
    // With the filter on kA, only the added event is exported. The saved event, which has no code,
    // is left out.
    zoznam.Filtrovat(f);
    // The program's CSV rules: the byte order mark, CR LF, quotes where a
    // cell holds the separator, a quote or blanks at its ends.
    const QByteArray ocakavane = "\xEF\xBB\xBF"
                                 "Čas;Operátor;Akcia;Identifikátor;Vlastník;Podrobnosti\r\n"
                                 "1. 12. 2026 10:00;Ján;Pridanie;01a54dca18253042;\"Nový; \"\"druhý\"\" Ján\";"
                                 "Poznámky: a/b\r\n";
    QCOMPARE(QString::fromUtf8(zoznam.Csv(QLatin1Char(';'))), QString::fromUtf8(ocakavane));
    zoznam.Filtrovat(claFilterDennika());
    // The test reads only the second line of output, the first data row. The saved event has empty
    // code and owner cells, and its file path is quoted because it begins with a blank.
    QCOMPARE(QString::fromUtf8(zoznam.Csv(QLatin1Char(','), false)).section(QStringLiteral("\r\n"), 1, 1),
             QStringLiteral("2. 12. 2026 10:00,Ján,Uloženie,,,\" /d/x.qz.xml\""));

    QTemporaryDir dir;
    QString chyba;
    QVERIFY(zoznam.ExportovatCsv(dir.filePath(QStringLiteral("d.csv")), QLatin1Char(';'), &chyba));
    // The file must hold exactly the bytes Csv returns with the same separator.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("d.csv"))), zoznam.Csv(QLatin1Char(';')));
    // A folder that is not there: the message names the file.
    QVERIFY(!zoznam.ExportovatCsv(dir.filePath(QStringLiteral("nie/d.csv")), QLatin1Char(';'), &chyba));
    QVERIFY2(chyba.contains(QStringLiteral("Chyba bola počas zápisu do súboru")) && chyba.contains(QStringLiteral("nie/d.csv")),
             qPrintable(chyba));
}

// Filtering from 5 December keeps events 1 to 4. The JSON array lists them newest first, so index
// 0 is u[4] and index 3 is u[1].
void TestClaZoznamDennika::jsonOfWhatIsShown()
{
    QList<claUdalostDennika> u = journal();
    u[4].neulozena = true;
    claZoznamDennika zoznam;
    zoznam.Naplnit(u);
    claFilterDennika f;
    f.od = QDate(2026, 12, 5);
    zoznam.Filtrovat(f);
    const QJsonArray pole = zoznam.Json();
    QCOMPARE(pole.size(), 4);
    // As the journal holds them, newest first, the unsaved one marked.
    QJsonObject prvy = pole.at(0).toObject();
    QCOMPARE(prvy.value("unsaved").toBool(), true);
    prvy.remove("unsaved");
    // Once "unsaved" is removed, the item equals the event's own Json(), so the list adds nothing
    // else.
    QCOMPARE(prvy, u[4].Json());
    QCOMPARE(pole.at(3).toObject(), u[1].Json());
    // The time stays in UTC with milliseconds, not in the local form the columns use.
    QCOMPARE(pole.at(3).toObject().value("time").toString(), QStringLiteral("2026-12-05T09:00:00.000Z"));
}

// Only a deletion gives records to restore. A code filter narrows them to that code's record, kept
// in the event's record order.
void TestClaZoznamDennika::recordsToRestore_data()
{
    QTest::addColumn<QString>("akcia");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QStringList>("obnovit");
    QTest::newRow("a deletion of two, unfiltered: both") << "deleted" << "" << QStringList{kA, kB};
    QTest::newRow("a deletion of two, filtered: that one") << "deleted" << kB << QStringList{kB};
    QTest::newRow("no deletion: nothing") << "added" << "" << QStringList{};
}

void TestClaZoznamDennika::recordsToRestore()
{
    QFETCH(QString, akcia);
    QFETCH(QString, kod);
    QFETCH(QStringList, obnovit);
    claZoznamDennika zoznam;
    // The same two records go into every case, so only the action and the filter decide the
    // result.
    zoznam.Naplnit({udalost(akcia.toLatin1().constData(),
                            {{"codes", kody({kA, kB})}, {"records", QJsonArray{zaznam(kA, "A"), zaznam(kB, "B")}}})});
    claFilterDennika f;
    f.kod = kod;
    zoznam.Filtrovat(f);
    QStringList kodyZaznamov;
    for (const QJsonObject &z : zoznam.ZaznamyNaObnovenie(0))
        kodyZaznamov << z.value("code").toString();
    QCOMPARE(kodyZaznamov, obnovit);
    // Row 1 does not exist in a one-event list and gives an empty result.
    QVERIFY(zoznam.ZaznamyNaObnovenie(1).isEmpty());
}

// Only yyyy-MM-dd with two-digit month and day is accepted, with blanks around it trimmed. An
// impossible date, another order, a time part or empty text is refused.
void TestClaZoznamDennika::datesOfTheCommandLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("datum"); // invalid: refused
    QTest::newRow("a date") << "2026-12-31" << QDate(2026, 12, 31);
    QTest::newRow("blanks around") << " 2026-01-02 " << QDate(2026, 1, 2);
    QTest::newRow("leap day") << "2028-02-29" << QDate(2028, 2, 29);
    QTest::newRow("no leap day") << "2026-02-29" << QDate();
    QTest::newRow("month 13") << "2026-13-01" << QDate();
    QTest::newRow("Slovak order") << "31.12.2026" << QDate();
    QTest::newRow("one digit") << "2026-1-2" << QDate();
    QTest::newRow("a time too") << "2026-12-31T10:00" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestClaZoznamDennika::datesOfTheCommandLine()
{
    QFETCH(QString, text);
    QFETCH(QDate, datum);
    // The preset value shows whether a refusal left the output untouched.
    QDate d(1999, 1, 1);
    QCOMPARE(claFilterDennika::PrecitatDatum(text, &d), datum.isValid());
    QCOMPARE(d, datum.isValid() ? datum : QDate(1999, 1, 1));
}

QTEST_GUILESS_MAIN(TestClaZoznamDennika)
#include "test_claZoznamDennika.moc"
