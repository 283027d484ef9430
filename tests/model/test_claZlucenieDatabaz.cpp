/*
 * Tests a three-way merge of device databases. A base snapshot is taken with
 * claZmenaDatabazy::PredVsetkymi, and the base, my copy and their copy go to claZlucenieDatabaz.
 * The merge reports conflicts per field, takes a choice for them, then applies the result to my
 * copy and returns that as a claZmenaDatabazy. Databases are written as short text lines, built by
 * databaza and read back by obsah, so every case compares plain string lists. The table-driven
 * case covers additions, deletions, edits and property changes on either side, with and without a
 * base. The other two check how conflicts are shown and that the applied merge can be undone and
 * redone.
 */
#include "model/claZariadenie.h"
#include "model/claZlucenieDatabaz.h"
#include "model/claZmenaDatabazy.h"

#include <QtTest>

#include <memory>

namespace {

// "#time|password|notes" sets the properties (else 5|h|), each other line
// is one record "code|surname|floor", "|L" at the end marks it lost.
std::unique_ptr<claZariadenie> databaza(const QStringList &riadky)
{
    // The defaults are set before the loop, so a list without a '#' line reads back as "#5|h|",
    // which is the header every row expects.
    auto z = std::make_unique<claZariadenie>();
    z->setCasOtvaraniaSec(5);
    z->setPmHeslo(QStringLiteral("h"));
    for (const QString &r : riadky) {
        // The leading '#' is stripped before splitting. "#9|h|" gives ["9", "h", ""], and
        // "0a|Adam|1|L" gives ["0a", "Adam", "1", "L"].
        const QStringList c = r.mid(r.startsWith(QLatin1Char('#')) ? 1 : 0).split(QLatin1Char('|'));
        if (r.startsWith(QLatin1Char('#'))) {
            z->setCasOtvaraniaSec(c.value(0).toFloat());
            z->setPmHeslo(c.value(1));
            z->setPoznamky(c.value(2));
            continue;
        }
        // Argument positions used here: the first is the code, the fifth the floor and the eighth
        // the surname. The rest stay zero or empty. A missing field reads as an empty string
        // through value(), so only an exact fourth field "L" sets the lost flag.
        z->Identifikatory().Add(c.value(0), c.value(3) == QLatin1String("L"), 0, {}, c.value(2), {}, {}, c.value(1));
    }
    return z;
}

QStringList obsah(const claZariadenie &z)
{
    QStringList r;
    for (const IdentifikatorPtr &id : z.Identifikatory())
        r << id->KodIdentifikatoraLCase() + QLatin1Char('|') + id->Priezvisko() + QLatin1Char('|') + id->Poschodie()
                 + (id->FlagStrateny() ? QStringLiteral("|L") : QString());
    // Only the records are sorted, and the header is prepended afterwards, so it stays first
    // whatever the codes are.
    r.sort();
    r.prepend(QStringLiteral("#%1|%2|%3").arg(z.CasOtvaraniaSec()).arg(z.PmHeslo(), z.Poznamky()));
    return r;
}

const QStringList kZaklad{"0a|Adam|1", "0b|Bela|2", "0c|Cyril|3"};

// Drops every line whose first field equals one of the given codes, then appends the new lines at
// the end. For example, s(kZaklad, {"0b"}, {"0b|Bora|2"}) gives [0a|Adam|1, 0c|Cyril|3,
// 0b|Bora|2], which is why expected results are sorted before they are compared.
QStringList s(QStringList zaklad, const QStringList &bez, const QStringList &plus)
{
    for (const QString &b : bez)
        zaklad.removeIf([&](const QString &r) { return r.section(QLatin1Char('|'), 0, 0) == b; });
    return zaklad + plus;
}

} // namespace

class TestClaZlucenieDatabaz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mergesByCode_data();
    void mergesByCode();
    void conflictsShowBothValues();
    void mergedChangeUndoesToMine();
};

void TestClaZlucenieDatabaz::mergesByCode_data()
{
    // sBazou decides whether the base snapshot is passed. volba stays empty when no conflict is
    // expected. Each conflict is written as "code:field", with an empty code for the device
    // properties.
    QTest::addColumn<bool>("sBazou");
    QTest::addColumn<QStringList>("moje");
    QTest::addColumn<QStringList>("ich");
    QTest::addColumn<QString>("volba");
    QTest::addColumn<QStringList>("vysledok");
    QTest::addColumn<QStringList>("konflikty");
    QTest::addColumn<QString>("pocty"); // added/changed/deleted from theirs

    const QStringList z = kZaklad;
    const QString h = QStringLiteral("#5|h|");
    QTest::newRow("nothing changed") << true << z << z << "" << (QStringList{h} + z) << QStringList{} << "0/0/0";
    QTest::newRow("theirs added") << true << z << s(z, {}, {"0d|Dan|4"}) << "" << (QStringList{h} + s(z, {}, {"0d|Dan|4"}))
                                  << QStringList{} << "1/0/0";
    QTest::newRow("mine added") << true << s(z, {}, {"0d|Dan|4"}) << z << "" << (QStringList{h} + s(z, {}, {"0d|Dan|4"}))
                                << QStringList{} << "0/0/0";
    QTest::newRow("both added other codes")
        << true << s(z, {}, {"0d|Dan|4"}) << s(z, {}, {"0e|Eva|5"}) << ""
        << (QStringList{h} + s(z, {}, {"0d|Dan|4", "0e|Eva|5"})) << QStringList{} << "1/0/0";
    QTest::newRow("both added the same") << true << s(z, {}, {"0d|Dan|4"}) << s(z, {}, {"0d|Dan|4"}) << ""
                                         << (QStringList{h} + s(z, {}, {"0d|Dan|4"})) << QStringList{} << "0/0/0";
    QTest::newRow("both added one code differently, mine")
        << true << s(z, {}, {"0d|Dan|4"}) << s(z, {}, {"0d|Dora|4"}) << "mine"
        << (QStringList{h} + s(z, {}, {"0d|Dan|4"})) << QStringList{"0d:surname"} << "0/0/0";
    QTest::newRow("both added one code differently, theirs")
        << true << s(z, {}, {"0d|Dan|4"}) << s(z, {}, {"0d|Dora|4"}) << "theirs"
        << (QStringList{h} + s(z, {}, {"0d|Dora|4"})) << QStringList{"0d:surname"} << "0/1/0";
    QTest::newRow("theirs deleted, mine unchanged") << true << z << s(z, {"0b"}, {}) << ""
                                                    << (QStringList{h} + s(z, {"0b"}, {})) << QStringList{} << "0/0/1";
    // Mine already lacks 0b, so applying the merge leaves my copy as it is and counts nothing.
    QTest::newRow("mine deleted, theirs unchanged") << true << s(z, {"0b"}, {}) << z << ""
                                                    << (QStringList{h} + s(z, {"0b"}, {})) << QStringList{} << "0/0/0";
    QTest::newRow("both deleted") << true << s(z, {"0b"}, {}) << s(z, {"0b"}, {}) << ""
                                  << (QStringList{h} + s(z, {"0b"}, {})) << QStringList{} << "0/0/0";
    QTest::newRow("theirs deleted, mine edited, mine")
        << true << s(z, {"0b"}, {"0b|Bora|2"}) << s(z, {"0b"}, {}) << "mine"
        << (QStringList{h} + s(z, {"0b"}, {"0b|Bora|2"})) << QStringList{"0b:record"} << "0/0/0";
    QTest::newRow("theirs deleted, mine edited, theirs")
        << true << s(z, {"0b"}, {"0b|Bora|2"}) << s(z, {"0b"}, {}) << "theirs"
        << (QStringList{h} + s(z, {"0b"}, {})) << QStringList{"0b:record"} << "0/0/1";
    QTest::newRow("mine deleted, theirs edited, mine")
        << true << s(z, {"0b"}, {}) << s(z, {"0b"}, {"0b|Bora|2"}) << "mine" << (QStringList{h} + s(z, {"0b"}, {}))
        << QStringList{"0b:record"} << "0/0/0";
    // Choosing theirs brings back the record that mine deleted, so it counts as added: 1/0/0.
    QTest::newRow("mine deleted, theirs edited, theirs")
        << true << s(z, {"0b"}, {}) << s(z, {"0b"}, {"0b|Bora|2"}) << "theirs"
        << (QStringList{h} + s(z, {"0b"}, {"0b|Bora|2"})) << QStringList{"0b:record"} << "1/0/0";
    QTest::newRow("theirs edited, mine unchanged") << true << z << s(z, {"0a"}, {"0a|Alan|1"}) << ""
                                                   << (QStringList{h} + s(z, {"0a"}, {"0a|Alan|1"})) << QStringList{}
                                                   << "0/1/0";
    QTest::newRow("mine edited, theirs unchanged") << true << s(z, {"0a"}, {"0a|Alan|1"}) << z << ""
                                                   << (QStringList{h} + s(z, {"0a"}, {"0a|Alan|1"})) << QStringList{}
                                                   << "0/0/0";
    // Mine changed the surname and theirs the floor. Both are taken without a conflict, and only
    // the floor counts as a change to mine.
    QTest::newRow("different fields of one record")
        << true << s(z, {"0a"}, {"0a|Alan|1"}) << s(z, {"0a"}, {"0a|Adam|7"}) << ""
        << (QStringList{h} + s(z, {"0a"}, {"0a|Alan|7"})) << QStringList{} << "0/1/0";
    QTest::newRow("lost on theirs, surname on mine")
        << true << s(z, {"0a"}, {"0a|Alan|1"}) << s(z, {"0a"}, {"0a|Adam|1|L"}) << ""
        << (QStringList{h} + s(z, {"0a"}, {"0a|Alan|1|L"})) << QStringList{} << "0/1/0";
    QTest::newRow("the same change on both") << true << s(z, {"0a"}, {"0a|Alan|1"}) << s(z, {"0a"}, {"0a|Alan|1"}) << ""
                                             << (QStringList{h} + s(z, {"0a"}, {"0a|Alan|1"})) << QStringList{}
                                             << "0/0/0";
    // Only the conflicting surname follows the choice. The floor 7 from theirs is still applied,
    // so the record counts as changed even when mine wins.
    QTest::newRow("one field changed differently, mine")
        << true << s(z, {"0a"}, {"0a|Alan|1"}) << s(z, {"0a"}, {"0a|Alex|7"}) << "mine"
        << (QStringList{h} + s(z, {"0a"}, {"0a|Alan|7"})) << QStringList{"0a:surname"} << "0/1/0";
    QTest::newRow("one field changed differently, theirs")
        << true << s(z, {"0a"}, {"0a|Alan|1"}) << s(z, {"0a"}, {"0a|Alex|7"}) << "theirs"
        << (QStringList{h} + s(z, {"0a"}, {"0a|Alex|7"})) << QStringList{"0a:surname"} << "0/1/0";
    // Each side changed a different property and both are kept. Property changes never show in the
    // record counts.
    QTest::newRow("properties, different fields")
        << true << (QStringList{"#5|nove|"} + z) << (QStringList{"#9|h|"} + z) << ""
        << (QStringList{"#9|nove|"} + z) << QStringList{} << "0/0/0";
    QTest::newRow("properties, one field differently, theirs")
        << true << (QStringList{"#5|h|moja"} + z) << (QStringList{"#5|h|ich"} + z) << "theirs"
        << (QStringList{"#5|h|ich"} + z) << QStringList{":notes"} << "0/0/0";
    QTest::newRow("properties, the same change") << true << (QStringList{"#7|h|"} + z) << (QStringList{"#7|h|"} + z) << ""
                                                 << (QStringList{"#7|h|"} + z) << QStringList{} << "0/0/0";
    // Without a base, a record missing on one side is not treated as deleted: 0c and 0m stay and
    // 0x is added. 0a differs between the sides and becomes a conflict.
    QTest::newRow("two versions, mine") << false << s(z, {}, {"0m|Mia|1"}) << s(z, {"0a", "0c"}, {"0a|Alex|1", "0x|Xena|9"})
                                        << "mine" << (QStringList{h} + s(z, {}, {"0m|Mia|1", "0x|Xena|9"}))
                                        << QStringList{"0a:surname"} << "1/0/0";
    // The record conflict is listed before the property conflict.
    QTest::newRow("two versions, theirs")
        << false << (QStringList{"#5|h|"} + z) << (QStringList{"#6|h|"} + s(z, {"0a"}, {"0a|Alex|1"})) << "theirs"
        << (QStringList{"#6|h|"} + s(z, {"0a"}, {"0a|Alex|1"})) << QStringList{"0a:surname", ":opening_time"} << "0/1/0";
}

void TestClaZlucenieDatabaz::mergesByCode()
{
    QFETCH(bool, sBazou);
    QFETCH(QStringList, moje);
    QFETCH(QStringList, ich);
    QFETCH(QString, volba);
    QFETCH(QStringList, vysledok);
    QFETCH(QStringList, konflikty);
    QFETCH(QString, pocty);
    // Changed and added records sit at the end of the expected list built by s(). Sorting
    // everything after the header brings it into the same order as obsah.
    std::sort(vysledok.begin() + 1, vysledok.end());

    const auto zaklad = databaza(kZaklad);
    const claZmenaDatabazy snimka = claZmenaDatabazy::PredVsetkymi(*zaklad);
    auto m = databaza(moje);
    const auto t = databaza(ich);
    // A null base pointer selects the two-version rows.
    claZlucenieDatabaz zlucenie(sBazou ? &snimka : nullptr, *m, *t);
    QStringList najdene;
    for (const claZlucenieDatabaz::Konflikt &k : zlucenie.Konflikty())
        najdene << k.kod + QLatin1Char(':') + k.pole;
    QCOMPARE(najdene, konflikty);
    // A merge counts as resolved from the start exactly when it found no conflicts.
    QCOMPARE(zlucenie.Vyriesene(), konflikty.isEmpty());
    if (!volba.isEmpty())
        zlucenie.ZvolitVsetky(volba == QLatin1String("mine") ? claZlucenieDatabaz::Volba::Moje
                                                             : claZlucenieDatabaz::Volba::Ich);
    QVERIFY(zlucenie.Vyriesene());
    // The returned change describes what the merge did to my copy, and its counts are compared as
    // "added/changed/deleted".
    const claZmenaDatabazy zmena = zlucenie.Pouzit(*m);
    QCOMPARE(obsah(*m), vysledok);
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(zmena.PocetPridanych()).arg(zmena.PocetUpravenych()).arg(zmena.PocetVymazanych()),
             pocty);
}

void TestClaZlucenieDatabaz::conflictsShowBothValues()
{
    const auto zaklad = databaza(kZaklad);
    const claZmenaDatabazy snimka = claZmenaDatabazy::PredVsetkymi(*zaklad);
    // Mine marks 0a as lost with a new surname and deletes 0b. Theirs keeps 0a as in the base,
    // edits 0b's surname and sets the password "ich".
    auto m = databaza(s(kZaklad, {"0a", "0b"}, {"0a|Alan|1|L"}));
    const auto t = databaza(QStringList{"#5|ich|"} + s(kZaklad, {"0a", "0b"}, {"0a|Adam|1", "0b|Bora|2"}));
    m->setPmHeslo(QStringLiteral("moje"));
    claZlucenieDatabaz zlucenie(&snimka, *m, *t);
    // Lost on mine only is no conflict; mine deleted what theirs edited; both changed the password.
    QCOMPARE(zlucenie.Konflikty().size(), size_t(2));
    const claZlucenieDatabaz::Konflikt &zaznam = zlucenie.Konflikty()[0];
    QCOMPARE(zaznam.kod, QStringLiteral("0b"));
    // The deleted side is shown as the word "vymazaný". The edited side is shown as the surname
    // followed by a bracketed part that starts with the floor.
    QCOMPARE(zaznam.moje, QStringLiteral("vymazaný"));
    QCOMPARE(zaznam.ich, QStringLiteral("Bora [2/]"));
    const claZlucenieDatabaz::Konflikt &heslo = zlucenie.Konflikty()[1];
    QCOMPARE(heslo.pole, QStringLiteral("password"));
    QCOMPARE(heslo.moje, QStringLiteral("moje"));
    QCOMPARE(heslo.ich, QStringLiteral("ich"));
    // Entry 1 describes the password conflict. Each side's label is followed by its value, and
    // here the passwords equal the labels, so each word appears twice.
    QCOMPARE(zlucenie.PopisKonfliktov().value(1), QStringLiteral("Vlastnosti zariadenia, Heslo: moje moje, ich ich"));
}

void TestClaZlucenieDatabaz::mergedChangeUndoesToMine()
{
    const auto zaklad = databaza(kZaklad);
    const claZmenaDatabazy snimka = claZmenaDatabazy::PredVsetkymi(*zaklad);
    // Mine edits 0a and adds 0m. Theirs sets the opening time to 8, deletes 0b, moves 0c to floor
    // 9 and adds 0x. The edits touch different records, so no choice is needed before applying.
    auto m = databaza(s(kZaklad, {"0a"}, {"0a|Alan|1", "0m|Mia|1"}));
    const QStringList pred = obsah(*m);
    const auto t = databaza(QStringList{"#8|h|"} + s(kZaklad, {"0b", "0c"}, {"0c|Cyril|9", "0x|Xena|9"}));
    const claZmenaDatabazy zmena = claZlucenieDatabaz(&snimka, *m, *t).Pouzit(*m);
    const QStringList po = obsah(*m);
    // 0b is gone, 0c carries the floor from theirs and 0a keeps mine's surname.
    QCOMPARE(po, (QStringList{"#8|h|", "0a|Alan|1", "0c|Cyril|9", "0m|Mia|1", "0x|Xena|9"}));
    zmena.Spat(*m);
    QCOMPARE(obsah(*m), pred);
    zmena.Znova(*m);
    QCOMPARE(obsah(*m), po);
    // The counts from their side are one added (0x), one changed (0c) and one deleted (0b).
    const QJsonObject d = zmena.Detaily(QStringLiteral("merged"));
    QCOMPARE(d.value(QStringLiteral("added")).toInt(), 1);
    QCOMPARE(d.value(QStringLiteral("changed")).toInt(), 1);
    QCOMPARE(d.value(QStringLiteral("deleted")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestClaZlucenieDatabaz)
#include "test_claZlucenieDatabaz.moc"
