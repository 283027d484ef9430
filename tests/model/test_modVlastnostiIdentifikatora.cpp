/*
 * Checks three identifier helpers. NavrhnutPoradoveCislo proposes a sequence number from the
 * owner's other identifiers in a collection. PrecitatPoradoveCislo reads a typed sequence number
 * under the default locale into a PoradoveCisloStav and a value. ZapisatUdaje copies a
 * UdajeIdentifikatora into a claIdentifikator and reports whether any field changed.
 */
#include "model/claIdentifikator.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "model/modVlastnostiIdentifikatora.h"

#include <QLocale>
#include <QtTest>

// Lets PoradoveCisloStav serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(PoradoveCisloStav)

class TestModVlastnostiIdentifikatora : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void proposal_data()
    {
        QTest::addColumn<QList<int>>("others");
        QTest::addColumn<int>("expected");
        // The rows expect the lowest number not taken, where an identifier with zero or a negative
        // number takes 1: {0} gives 2 and {1, 2, 4} gives 3.
        QTest::newRow("no other identifier of the owner") << QList<int>{} << 1;
        QTest::newRow("others 2 and 3") << QList<int>{2, 3} << 1;
        QTest::newRow("one other without number") << QList<int>{0} << 2;
        QTest::newRow("others 1 and 2") << QList<int>{1, 2} << 3;
        QTest::newRow("others 1, 2 and 4") << QList<int>{1, 2, 4} << 3;
        QTest::newRow("a negative number counts as none") << QList<int>{-3, 2} << 3;
    }
    void proposal()
    {
        QFETCH(QList<int>, others);
        QFETCH(int, expected);
        colKolekciaIdentifikatorov c;
        int i = 0;
        for (int n : others)
            c.Add(QStringLiteral("k%1").arg(i++), false, n, {}, {}, {}, QStringLiteral("Ján"),
                  QStringLiteral("Novák"));
        // Another owner, and the identifier itself, do not count.
        c.Add(QStringLiteral("cudzi"), false, 1, {}, {}, {}, QStringLiteral("Ján"), QStringLiteral("Nováková"));
        c.Add(QStringLiteral("sam"), false, 1, {}, {}, {}, QStringLiteral("Ján"), QStringLiteral("Novák"));
        // Surname and name are passed padded and in another letter case and still match; the code
        // SAM excludes the identifier stored as sam.
        QCOMPARE(NavrhnutPoradoveCislo(c, QStringLiteral(" novák "), QStringLiteral("JÁN"), QStringLiteral("SAM")),
                 expected);
    }

    void sequenceNumberText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PoradoveCisloStav>("state");
        QTest::addColumn<int>("number");
        QTest::newRow("empty") << "sk_SK" << "   " << PoradoveCisloStav::Prazdne << 0;
        // Surrounding spaces are trimmed, so " 7 " reads as 7.
        QTest::newRow("plain") << "sk_SK" << " 7 " << PoradoveCisloStav::Platne << 7;
        QTest::newRow("zero") << "sk_SK" << "0" << PoradoveCisloStav::MensieAkoJedna << 0;
        QTest::newRow("negative") << "sk_SK" << "-3" << PoradoveCisloStav::MensieAkoJedna << -3;
        QTest::newRow("letters") << "sk_SK" << "abc" << PoradoveCisloStav::NieJeCislo << 0;
        // Under sk_SK a decimal uses a comma and is rounded half to even: 2,5 gives 2 and 3,5
        // gives 4.
        QTest::newRow("half to even, down") << "sk_SK" << "2,5" << PoradoveCisloStav::Platne << 2;
        QTest::newRow("half to even, up") << "sk_SK" << "3,5" << PoradoveCisloStav::Platne << 4;
        // Rounding comes before the range check: 0,4 rounds to 0, which is below one.
        QTest::newRow("under a half rounds to zero") << "sk_SK" << "0,4" << PoradoveCisloStav::MensieAkoJedna << 0;
        QTest::newRow("dot under English settings") << "en_US" << "1.6" << PoradoveCisloStav::Platne << 2;
        // 3000000000 is above the qint32 maximum of 2147483647, so it counts as not a number.
        QTest::newRow("beyond 32 bits") << "sk_SK" << "3000000000" << PoradoveCisloStav::NieJeCislo << 0;
    }
    void sequenceNumberText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(PoradoveCisloStav, state);
        QFETCH(int, number);
        // The default locale decides which decimal separator PrecitatPoradoveCislo accepts.
        QLocale::setDefault(QLocale(locale));
        qint32 n = 0;
        QCOMPARE(PrecitatPoradoveCislo(text, &n), state);
        // An empty or non-numeric text carries no value to check.
        if (state != PoradoveCisloStav::Prazdne && state != PoradoveCisloStav::NieJeCislo)
            QCOMPARE(n, number);
    }

    void copiesOnlyChangedFields()
    {
        claIdentifikator c;
        c.setKodIdentifikatoraLCase(QStringLiteral("01a2b3c4d5e6f73d"));
        c.setPriezvisko(QStringLiteral("Novák"));
        c.setMeno(QStringLiteral("Ján"));
        c.setPoradoveCisloPreDanePriezvisko(2);
        UdajeIdentifikatora u;
        u.Priezvisko = QStringLiteral("Novák");
        u.Meno = QStringLiteral("Ján");
        u.PoradoveCisloPreDanePriezvisko = 2;
        // Every set field of u equals the identifier's, so nothing changes; u's code is left
        // unset, yet the identifier keeps its own.
        QVERIFY(!ZapisatUdaje(u, c));
        QCOMPARE(c.KodIdentifikatoraLCase(), QStringLiteral("01a2b3c4d5e6f73d"));
        // Letter case alone is a change.
        u.Meno = QStringLiteral("JÁN");
        QVERIFY(ZapisatUdaje(u, c));
        QCOMPARE(c.Meno(), QStringLiteral("JÁN"));
        u.FlagStrateny = true;
        u.Poznamky = QStringLiteral("a\r\nb");
        // A code set in u does overwrite the identifier's code.
        u.KodIdentifikatoraLCase = QStringLiteral("021cb801000000a2");
        QVERIFY(ZapisatUdaje(u, c));
        QVERIFY(c.FlagStrateny());
        QCOMPARE(c.Poznamky(), QStringLiteral("a\r\nb"));
        QCOMPARE(c.KodIdentifikatoraLCase(), QStringLiteral("021cb801000000a2"));
    }
};

QTEST_GUILESS_MAIN(TestModVlastnostiIdentifikatora)
#include "test_modVlastnostiIdentifikatora.moc"
