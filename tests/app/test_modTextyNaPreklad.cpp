/*
 * Tests how texts to translate are pulled out of source code and how a translation file is checked
 * against them. TextyZKodu scans code for LokalizujText and NA_PREKLAD calls whose whole argument
 * is a string literal, and reports each text with a file:line source. ZaznamenatTexty runs a
 * function and collects the texts LokalizujText received during it. BezOpakovani drops repeated
 * texts, keeping the first source, and drops texts such as "---". SkontrolovatPreklad takes the
 * expected texts and the bytes of a translation file, and sorts the problems into four lists. Each
 * check row is written as Unicode text and encoded with Win1250Codec before the check.
 */
#include "platform/modLokalizacia2_0.h"
#include "app/modTextyNaPreklad.h"
#include "platform/Win1250Codec.h"

#include <QtTest>

// How the texts to translate are found in the source, and how a translation
// file is checked against them.
class TestModTextyNaPreklad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void literalsInTheSource_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QStringList>("texty");
        // Each row pairs a piece of source with the texts expected from it, in source order. An
        // empty list means that no text may be found.
        QTest::newRow("wrapped literal") << QStringLiteral("x = LokalizujText(QStringLiteral(\"Uložiť\"));")
                                         << QStringList{QStringLiteral("Uložiť")};
        QTest::newRow("with parameters") << QStringLiteral("LokalizujText(QStringLiteral(\"Dĺžka ~!1\"), {16});")
                                         << QStringList{QStringLiteral("Dĺžka ~!1")};
        QTest::newRow("bare literal, spaces") << QStringLiteral("LokalizujText ( \"Meno\" )")
                                              << QStringList{QStringLiteral("Meno")};
        // Adjacent literals are joined even across a line break. The only space between "časť" and
        // "druhá" is the one inside the first literal.
        QTest::newRow("adjacent literals over lines")
            << QStringLiteral("LokalizujText(QStringLiteral(\"Prvá časť \"\n    \"druhá\"))")
            << QStringList{QStringLiteral("Prvá časť druhá")};
        // The code holds C escapes, and the expected text holds the characters they stand for: two
        // quotes, a backslash and a TAB.
        QTest::newRow("escapes") << QStringLiteral("LokalizujText(QStringLiteral(\"a \\\"b\\\" \\\\ c\\td\"))")
                                 << QStringList{QStringLiteral("a \"b\" \\ c\td")};
        QTest::newRow("marked for later") << QStringLiteral("*chyba = NA_PREKLAD(QStringLiteral(\"Zlé číslo\"));")
                                          << QStringList{QStringLiteral("Zlé číslo")};
        QTest::newRow("marked in a table") << QStringLiteral("const char *k[] = {NA_PREKLAD(\"A\"), NA_PREKLAD(\"B\")};")
                                           << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        // Only a literal argument counts. A variable, or a call that itself takes a literal,
        // yields nothing.
        QTest::newRow("variable") << QStringLiteral("LokalizujText(chyba); LokalizujText(f(\"x\"));") << QStringList{};
        // A literal followed by + is not the whole argument, so it is not taken either.
        QTest::newRow("literal joined to more")
            << QStringLiteral("LokalizujText(QStringLiteral(\"Súbor \") + meno)") << QStringList{};
        QTest::newRow("line comment") << QStringLiteral("// LokalizujText(\"Nie\")\nLokalizujText(\"Áno\")")
                                      << QStringList{QStringLiteral("Áno")};
        QTest::newRow("block comment") << QStringLiteral("/* LokalizujText(\"Nie\") */ NA_PREKLAD(\"Áno\")")
                                       << QStringList{QStringLiteral("Áno")};
        // Comment markers count only outside literals, so the first text keeps its // and the
        // second call is still found.
        QTest::newRow("comment marker inside a literal")
            << QStringLiteral("LokalizujText(\"a // b\"); LokalizujText(\"c\")")
            << QStringList{QStringLiteral("a // b"), QStringLiteral("c")};
        // Names must match whole. A longer name containing LokalizujText, and the NA_PREKLAD macro
        // definition whose argument is a bare name, give nothing.
        QTest::newRow("other names") << QStringLiteral("MojeLokalizujText(\"x\"); LokalizujTextY(\"y\"); #define NA_PREKLAD(text) text")
                                     << QStringList{};
        // A literal with no closing quote before the end of the code is dropped, not reported.
        QTest::newRow("unterminated") << QStringLiteral("LokalizujText(\"bez konca") << QStringList{};
    }
    void literalsInTheSource()
    {
        QFETCH(QString, kod);
        QFETCH(QStringList, texty);
        QStringList najdene;
        // Only the text of each found item is compared here; the source position is tested in
        // whereATextComesFrom.
        for (const TextNaPreklad &t : TextyZKodu(kod, QStringLiteral("a.cpp")))
            najdene << t.text;
        QCOMPARE(najdene, texty);
    }

    void whereATextComesFrom()
    {
        const auto t = TextyZKodu(QStringLiteral("\n\nx(LokalizujText(\"Meno\"));\n"), QStringLiteral("ui/a.cpp"));
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.first().zdroj, QStringLiteral("ui/a.cpp:3"));
    }

    void recordedTextsAreTheUntranslatedOnes()
    {
        // The empty text is not recorded. The text with parameters is recorded as written, with
        // ~!1 in place of 16.
        const QStringList t = ZaznamenatTexty([] {
            LokalizujText(QStringLiteral("Meno"));
            LokalizujText(QString());
            LokalizujText(QStringLiteral("Dĺžka ~!1"), {16});
        });
        QCOMPARE(t, (QStringList{QStringLiteral("Meno"), QStringLiteral("Dĺžka ~!1")}));
        // The recorder is gone afterwards.
        QVERIFY(ZaznamenatTexty([] {}).isEmpty());
    }

    void repeatsAndTextsWithoutLetters()
    {
        // Of the two Meno entries only the first, from source a, stays, and --- is dropped. That
        // leaves Meno from a, then OK from d.
        const QList<TextNaPreklad> t = BezOpakovani({{QStringLiteral("Meno"), QStringLiteral("a")},
                                                     {QStringLiteral("---"), QStringLiteral("b")},
                                                     {QStringLiteral("Meno"), QStringLiteral("c")},
                                                     {QStringLiteral("OK"), QStringLiteral("d")}});
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].zdroj, QStringLiteral("a"));
        QCOMPARE(t[1].text, QStringLiteral("OK"));
    }

    void check_data()
    {
        QTest::addColumn<QStringList>("texty");
        QTest::addColumn<QString>("subor");
        QTest::addColumn<int>("chybajuce");
        QTest::addColumn<int>("nadbytocne");
        QTest::addColumn<int>("parametre");
        QTest::addColumn<int>("format");
        // The last four columns count the entries expected in each list of the result.
        const QStringList dva{QStringLiteral("Meno"), QStringLiteral("Dĺžka ~!1 z ~!2")};
        QTest::newRow("complete") << dva << QStringLiteral("Meno\tName\r\nDĺžka ~!1 z ~!2\tLength ~!1 of ~!2\r\n")
                                  << 0 << 0 << 0 << 0;
        // Parameters may change order in the translation as long as each one appears.
        QTest::newRow("parameters reordered") << dva
                                              << QStringLiteral("Meno\tName\r\nDĺžka ~!1 z ~!2\t~!2: length ~!1\r\n")
                                              << 0 << 0 << 0 << 0;
        QTest::newRow("a text without a line") << dva << QStringLiteral("Meno\tName\r\n") << 1 << 0 << 0 << 0;
        QTest::newRow("a line no text matches")
            << dva << QStringLiteral("Meno\tName\r\nDĺžka ~!1 z ~!2\tLength ~!1 of ~!2\r\nStaré\tOld\r\n") << 0 << 1
            << 0 << 0;
        QTest::newRow("a parameter dropped") << dva << QStringLiteral("Meno\tName\r\nDĺžka ~!1 z ~!2\tLength ~!1\r\n")
                                             << 0 << 0 << 1 << 0;
        // The translation's ~!1 does not count as the text's ~!10, so one parameter entry is
        // reported.
        QTest::newRow("~!1 is not ~!10") << QStringList{QStringLiteral("Text ~!10")}
                                         << QStringLiteral("Text ~!10\tText ~!1\r\n") << 0 << 0 << 1 << 0;
        // Matching is case-sensitive. The line "meno" leaves Meno missing and is itself a line
        // that no text matches.
        QTest::newRow("letter case differs") << dva
                                             << QStringLiteral("meno\tName\r\nDĺžka ~!1 z ~!2\tLength ~!1 of ~!2\r\n")
                                             << 1 << 1 << 0 << 0;
        // A bare LF does not end a line. Both texts go missing, no extra line is reported, and one
        // format entry is reported.
        QTest::newRow("LF alone joins two lines")
            << dva << QStringLiteral("Meno\tName\nDĺžka ~!1 z ~!2\tLength ~!1 of ~!2\r\n") << 2 << 0 << 0 << 1;
        // A line without a TAB gives a format entry, and its text counts as missing.
        QTest::newRow("no TAB") << dva << QStringLiteral("Meno Name\r\nDĺžka ~!1 z ~!2\tLength ~!1 of ~!2\r\n") << 1
                                << 0 << 0 << 1;
        // A translation of blanks only is a format problem, not a missing text.
        QTest::newRow("empty translation") << dva << QStringLiteral("Meno\t  \r\nDĺžka ~!1 z ~!2\tLength ~!1 of ~!2\r\n")
                                           << 0 << 0 << 0 << 1;
        // A text given on two lines is one format entry and is not counted as missing.
        QTest::newRow("a repeated text") << dva
                                         << QStringLiteral("Meno\tName\r\nMeno\tFirst name\r\nDĺžka ~!1 z ~!2\tL ~!1 ~!2\r\n")
                                         << 0 << 0 << 0 << 1;
    }
    void check()
    {
        QFETCH(QStringList, texty);
        QFETCH(QString, subor);
        QFETCH(int, chybajuce);
        QFETCH(int, nadbytocne);
        QFETCH(int, parametre);
        QFETCH(int, format);
        const VysledokKontroly v = SkontrolovatPreklad(texty, Win1250Codec::fromUnicode(subor));
        QCOMPARE(v.chybajuce.size(), chybajuce);
        QCOMPARE(v.nadbytocne.size(), nadbytocne);
        QCOMPARE(v.parametre.size(), parametre);
        QCOMPARE(v.format.size(), format);
        // v_poriadku holds exactly when all four lists are empty, and popis is empty exactly then.
        QCOMPARE(v.v_poriadku(), chybajuce + nadbytocne + parametre + format == 0);
        QCOMPARE(v.popis().isEmpty(), v.v_poriadku());
    }
};

QTEST_MAIN(TestModTextyNaPreklad)
#include "test_modTextyNaPreklad.moc"
