/*
 * Tests claZmenaDatabazy as an undo record. A snapshot is taken with Pred for given codes or
 * PredVsetkymi for the whole database, the database is changed, and Po captures the state after.
 * Spat and Znova must then move the database back and forth exactly. Here obsah lists the header
 * and then the records in collection order, without sorting, so every comparison checks order as
 * well as content. Further cases check the JSON that Detaily builds for an edit, a lost flag and a
 * property change, and when a change counts as empty.
 */
#include "model/claZariadenie.h"
#include "model/claZmenaDatabazy.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>

namespace {

// a..e in this order.
void naplnit(claZariadenie &z)
{
    // Each record gets the surname "P" plus its code, an empty floor and "M" as the seventh
    // argument. The empty floor is why the edit details below show an old floor of "".
    for (const char *k : {"0a", "0b", "0c", "0d", "0e"})
        z.Identifikatory().Add(QLatin1String(k), false, 0, {}, {}, {}, QStringLiteral("M"),
                               QStringLiteral("P") + QLatin1String(k));
    z.setCasOtvaraniaSec(5);
    z.setPmHeslo(QStringLiteral("tajne"));
}

QStringList obsah(const claZariadenie &z)
{
    QStringList r{QStringLiteral("%1|%2|%3").arg(z.CasOtvaraniaSec()).arg(z.PmHeslo(), z.Poznamky())};
    for (const IdentifikatorPtr &id : z.Identifikatory())
        r << id->KodIdentifikatoraLCase() + QLatin1Char('|') + id->Priezvisko() + QLatin1Char('|') + id->Poschodie()
                 + (id->FlagStrateny() ? QStringLiteral("|L") : QString());
    return r;
}

using Akcia = std::function<void(claZariadenie &)>;

} // namespace

// Registering the std::function type lets it be used as a QTest data column.
Q_DECLARE_METATYPE(Akcia)

class TestClaZmenaDatabazy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void undoAndRedoRestoreContentAndOrder_data();
    void undoAndRedoRestoreContentAndOrder();
    void detailsOfAnEdit();
    void propertiesNeverCarryThePassword();
    void nothingChangedIsEmpty();
};

void TestClaZmenaDatabazy::undoAndRedoRestoreContentAndOrder_data()
{
    // cela picks the whole-database snapshot. kodyPred and kodyPo are the codes captured before
    // and after, udalost is the event name passed to Detaily, and kody is the expected Kody().
    QTest::addColumn<bool>("cela");
    QTest::addColumn<QStringList>("kodyPred");
    QTest::addColumn<QStringList>("kodyPo");
    QTest::addColumn<Akcia>("akcia");
    QTest::addColumn<QString>("udalost");
    QTest::addColumn<QStringList>("kody");

    QTest::newRow("delete two in the middle")
        << false << QStringList{"0b", "0d"} << QStringList{}
        << Akcia([](claZariadenie &z) { z.Identifikatory().RemoveMany({"0b", "0d"}); }) << "deleted"
        << QStringList{"0b", "0d"};
    QTest::newRow("delete the first") << false << QStringList{"0a"} << QStringList{}
                                      << Akcia([](claZariadenie &z) { z.Identifikatory().Remove(QStringLiteral("0a")); })
                                      << "deleted" << QStringList{"0a"};
    QTest::newRow("edit a field") << false << QStringList{"0c"} << QStringList{"0c"}
                                  << Akcia([](claZariadenie &z) {
                                         z.Identifikatory().Item(QStringLiteral("0c"))->setPoschodie(QStringLiteral("4"));
                                     })
                                  << "edited" << QStringList{"0c"};
    // After the change, Kody() lists the new code first and then the old one. Undo must put 0c
    // back at index 2.
    QTest::newRow("a code changed keeps its place")
        << false << QStringList{"0c"} << QStringList{"0f"}
        << Akcia([](claZariadenie &z) {
               // As an edit that replaces the record: the list built anew with the new code there.
               std::vector<IdentifikatorPtr> ids;
               for (const IdentifikatorPtr &id : z.Identifikatory()) {
                   // Copying leaves the original record objects untouched, so only the rebuilt
                   // list carries 0f.
                   auto kopia = std::make_shared<claIdentifikator>(*id);
                   if (kopia->KodIdentifikatoraLCase() == QLatin1String("0c"))
                       kopia->setKodIdentifikatoraLCase(QStringLiteral("0f"));
                   ids.push_back(kopia);
               }
               colKolekciaIdentifikatorov nova;
               nova.VlozitVsetky(ids);
               z.Identifikatory() = std::move(nova);
           })
        << "edited" << QStringList{"0f", "0c"};
    // The expected codes list the two added codes in the order they were added, then the edited
    // 0e, then the deleted 0b.
    QTest::newRow("bulk: add two, delete one, edit one")
        << true << QStringList{} << QStringList{}
        << Akcia([](claZariadenie &z) {
               z.Identifikatory().Add(QStringLiteral("0x"), false, 0, {}, {}, {}, {}, QStringLiteral("X"));
               z.Identifikatory().Remove(QStringLiteral("0b"));
               z.Identifikatory().Item(QStringLiteral("0e"))->setFlagStrateny(true);
               z.Identifikatory().Add(QStringLiteral("0y"), false, 0, {}, {}, {}, {}, QStringLiteral("Y"));
           })
        << "merged" << QStringList{"0x", "0y", "0e", "0b"};
    // Only properties change here, so no codes are expected and the "codes" detail is not checked.
    QTest::newRow("properties") << false << QStringList{} << QStringList{}
                                << Akcia([](claZariadenie &z) {
                                       z.setCasOtvaraniaSec(7);
                                       z.setPoznamky(QStringLiteral("dvor"));
                                   })
                                << "properties" << QStringList{};
}

void TestClaZmenaDatabazy::undoAndRedoRestoreContentAndOrder()
{
    QFETCH(bool, cela);
    QFETCH(QStringList, kodyPred);
    QFETCH(QStringList, kodyPo);
    QFETCH(Akcia, akcia);
    QFETCH(QString, udalost);
    QFETCH(QStringList, kody);

    claZariadenie z;
    naplnit(z);
    const QStringList pred = obsah(z);
    claZmenaDatabazy zmena = cela ? claZmenaDatabazy::PredVsetkymi(z) : claZmenaDatabazy::Pred(z, kodyPred);
    akcia(z);
    zmena.Po(z, kodyPo);
    const QStringList po = obsah(z);
    QVERIFY(!zmena.Prazdna());
    QCOMPARE(zmena.Kody(), kody);
    if (udalost != QLatin1String("properties"))
        QCOMPARE(zmena.Detaily(udalost).value("codes").toArray(), QJsonArray::fromStringList(kody));

    // Two rounds check that the same change can be undone and redone again after it has already
    // been applied once.
    for (int i = 0; i < 2; ++i) {
        zmena.Spat(z);
        QCOMPARE(obsah(z), pred);
        zmena.Znova(z);
        QCOMPARE(obsah(z), po);
    }
    // The index follows: every code is found where it is.
    for (const IdentifikatorPtr &id : z.Identifikatory())
        QCOMPARE(z.Identifikatory().Item(id->KodIdentifikatoraLCase()), id);
}

void TestClaZmenaDatabazy::detailsOfAnEdit()
{
    claZariadenie z;
    naplnit(z);
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(z, {QStringLiteral("0c")});
    const IdentifikatorPtr id = z.Identifikatory().Item(QStringLiteral("0c"));
    id->setPoschodie(QStringLiteral("4"));
    id->setPriezvisko(QStringLiteral("Nová"));
    zmena.Po(z, {QStringLiteral("0c")});
    // The floor and the surname both changed, so this is not a change of the lost flag alone.
    QVERIFY(!zmena.LenStrata());
    const QJsonObject d = zmena.Detaily(QStringLiteral("edited"));
    const QJsonArray ocakavane{QJsonObject{
        {"code", "0c"},
        {"fields", QJsonArray{QJsonObject{{"field", "surname"}, {"old", "P0c"}, {"new", "Nová"}},
                              QJsonObject{{"field", "floor"}, {"old", ""}, {"new", "4"}}}}}};
    // The fields appear as surname and then floor, although the floor was set first.
    QCOMPARE(d.value("changes").toArray(), ocakavane);
    QVERIFY(!d.contains("records"));

    // The lost flag alone: the record as it is after.
    claZmenaDatabazy strata = claZmenaDatabazy::Pred(z, {QStringLiteral("0a")});
    z.Identifikatory().Item(QStringLiteral("0a"))->setFlagStrateny(true);
    strata.Po(z, {QStringLiteral("0a")});
    // When only the lost flag changes, the details carry the whole record as it is afterwards
    // under "records", not a list of field changes.
    QVERIFY(strata.LenStrata());
    const QJsonArray zaznamy = strata.Detaily(QStringLiteral("lost")).value("records").toArray();
    QCOMPARE(zaznamy.size(), 1);
    QCOMPARE(zaznamy[0].toObject().value("lost"), QJsonValue(true));
}

void TestClaZmenaDatabazy::propertiesNeverCarryThePassword()
{
    claZariadenie z;
    naplnit(z);
    // An empty code list captures only the device properties.
    claZmenaDatabazy zmena = claZmenaDatabazy::Pred(z, {});
    z.setPmHeslo(QStringLiteral("noveheslo"));
    zmena.Po(z);
    const QJsonObject d = zmena.Detaily(QStringLiteral("properties"));
    // The details only note that the password changed and never include either value. Spat below
    // still restores the old password, so the change keeps it elsewhere.
    QCOMPARE(d, (QJsonObject{{"password_changed", true}}));
    zmena.Spat(z);
    QCOMPARE(z.PmHeslo(), QStringLiteral("tajne"));
}

void TestClaZmenaDatabazy::nothingChangedIsEmpty()
{
    claZariadenie z;
    naplnit(z);
    claZmenaDatabazy cela = claZmenaDatabazy::PredVsetkymi(z);
    cela.Po(z);
    QVERIFY(cela.Prazdna());
    // "zz" does not exist in the database. Asking for it before the edit and not after does not
    // make it a deletion, so a change that only touched 0a, and left it unchanged, stays empty.
    claZmenaDatabazy jedna = claZmenaDatabazy::Pred(z, {QStringLiteral("0a"), QStringLiteral("zz")});
    jedna.Po(z, {QStringLiteral("0a")});
    QVERIFY(jedna.Prazdna());
}

QTEST_GUILESS_MAIN(TestClaZmenaDatabazy)
#include "test_claZmenaDatabazy.moc"
