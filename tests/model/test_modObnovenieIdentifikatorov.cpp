/*
 * Checks that ObnovitIdentifikatory restores JSON records into a claZariadenie. A code the device
 * does not yet hold is added with every field. A code it already holds, in any letter case, is
 * left as it is and listed in obsadene. A record without a code is passed over. Sprava turns the
 * held list into one message line per record, and the device's change flag is set only when
 * something was restored.
 */
#include "model/claUdalostDennika.h"
#include "model/claZariadenie.h"
#include "model/modObnovenieIdentifikatorov.h"
#include "platform/modLokalizacia2_0.h"

#include <QtTest>

namespace {
const QString kA = QStringLiteral("01a54dca18253042");
const QString kB = QStringLiteral("021cb801000000a2");
} // namespace

class TestModObnovenieIdentifikatorov : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Loads the localization once, before any test compares a message text.
    void initTestCase() { NacitajLokalizaciu(QString()); }
    void aFreeCodeComesBackWhole();
    void aCodeHeldAgainTellsWhoHoldsIt();
    void nothingBackLeavesTheDatabaseUnchanged();
};

void TestModObnovenieIdentifikatorov::aFreeCodeComesBackWhole()
{
    claZariadenie z;
    const QJsonObject zaznam{{"code", kA},      {"surname", "Ďurčová"}, {"name", "Eva"},  {"seq", 2},
                             {"floor", "3"},    {"flat", "12"},         {"notes", "a\r\nb"}, {"lost", true}};
    // The second record has no code, so it appears neither in obnovene nor in obsadene.
    const VysledokObnovenia v = ObnovitIdentifikatory(z, {zaznam, QJsonObject{{"surname", "bez kódu"}}});
    QCOMPARE(v.obnovene, QStringList{kA});
    QVERIFY(v.obsadene.isEmpty());
    QCOMPARE(v.Sprava(), QString());
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Count(), 1);
    const IdentifikatorPtr id = z.Identifikatory().Item(kA);
    QVERIFY(id);
    // The stored identifier gives back the whole record, the CRLF notes and the lost flag
    // included.
    QCOMPARE(claUdalostDennika::ZaznamIdentifikatora(*id), zaznam);
}

void TestModObnovenieIdentifikatorov::aCodeHeldAgainTellsWhoHoldsIt()
{
    claZariadenie z;
    z.Identifikatory().Add(kB, false, 0, QStringLiteral("7"), QStringLiteral("1"), {}, QStringLiteral("Ivan"),
                           QStringLiteral("Baláž"));
    // The code in capitals is the same code.
    const VysledokObnovenia v =
        ObnovitIdentifikatory(z, {QJsonObject{{"code", kB.toUpper()}, {"surname", "Horváth"}}, QJsonObject{{"code", kA}}});
    QCOMPARE(v.obnovene, QStringList{kA});
    QCOMPARE(v.obsadene.size(), 1);
    QCOMPARE(v.obsadene.front().kod, kB);
    // The holder is named by surname, name and [Poschodie/CisloBytuKancelarie]: Add got "7" as the
    // flat and "1" as the floor, hence [1/7].
    QCOMPARE(v.Sprava(), QStringLiteral("Identifikátor 021cb801000000a2 nie je možné obnoviť: kód už má Baláž Ivan [1/7]"));
    // The record's surname is not written over the holder's data.
    QCOMPARE(z.Identifikatory().Item(kB)->Priezvisko(), QStringLiteral("Baláž"));
    QCOMPARE(z.Identifikatory().Count(), 2);
}

void TestModObnovenieIdentifikatorov::nothingBackLeavesTheDatabaseUnchanged()
{
    claZariadenie z;
    z.Identifikatory().Add(kA, false, 0, {}, {}, {}, {}, {});
    const VysledokObnovenia v =
        ObnovitIdentifikatory(z, {QJsonObject{{"code", kA}, {"surname", "X"}}, QJsonObject{{"code", kA}}});
    QVERIFY(v.obnovene.isEmpty());
    // Both records hit the code already held, so both are listed.
    QCOMPARE(v.obsadene.size(), 2);
    // A holder without owner data is named by its code.
    QCOMPARE(v.Sprava().split(QStringLiteral("\r\n")).size(), 2);
    QVERIFY(v.Sprava().endsWith(QStringLiteral("kód už má ") + kA));
    // Nothing was restored, so the change flag stays clear.
    QVERIFY(!z.ZmenyBoli());
    QCOMPARE(z.Identifikatory().Item(kA)->Priezvisko(), QString());
}

QTEST_GUILESS_MAIN(TestModObnovenieIdentifikatorov)
#include "test_modObnovenieIdentifikatorov.moc"
