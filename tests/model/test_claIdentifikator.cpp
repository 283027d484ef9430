/*
 * Checks the identifier record claIdentifikator, its keyed collection colKolekciaIdentifikatorov,
 * the XML node and shared-text helpers it is saved through, the SipHash and CRC helpers, and the
 * code check KontrolaIdentifikatora. QtTest calls initTestCase, which runs DowCRCInit, before the
 * first test; crcTable and codeCheck come later. Each data-driven test pairs a _data slot that
 * declares columns and rows with a slot that QFETCHes one row and runs once per row. Record tests
 * set fields and read derived forms back. XML tests save, serialise, reload and parse. Collection
 * tests replay every change on a plain QStringList and compare the two.
 */
#include "app/modMain.h"
#include "model/SipHash.h"
#include "model/XmlDokument.h"
#include "model/claIdentifikator.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "model/modDowCRC.h"

#include "DialogScript.h"

#include <QtTest>

#include <random>

class TestClaIdentifikator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }
    void codeIsTrimmedAndLowerCased();
    void upperCaseNamesFollowAssignments();
    void summary_data();
    void summary();
    void xmlRoundTripKeepsEveryField();
    void newRecordWritesOnlyEmptyKod();
    void parseRules_data();
    void parseRules();
    void parseKeepsOtherFieldsWhenNumberOverflows();
    void codeFromXml_data();
    void codeFromXml();
    void collectionKeysIgnoreCase();
    void collectionPositionsAndRemoval();
    void collectionRecordsAreShared();
    void removeMany_data();
    void removeMany();
    void collectionAgreesWithAPlainList();
    void elementText_data();
    void elementText();
    void sharedTextsAreEqualTexts();
    void sharedTextsPastTheTableLimits();
    void sipHashKnownValues();
    void crcTable();
    void codeCheck_data();
    void codeCheck();
};

// The setter trims leading and trailing blanks, including a tab, and lower-cases what is left, so
// the getter returns one form however the code was typed.
void TestClaIdentifikator::codeIsTrimmedAndLowerCased()
{
    claIdentifikator id;
    id.setKodIdentifikatoraLCase(QStringLiteral("  021CB801000000A2 "));
    QCOMPARE(id.KodIdentifikatoraLCase(), QStringLiteral("021cb801000000a2"));
    id.setKodIdentifikatoraLCase(QStringLiteral("021cb801000000a2\t"));
    QCOMPARE(id.KodIdentifikatoraLCase(), QStringLiteral("021cb801000000a2"));
    // Characters outside 0-9 and a-f are not refused here, and non-ASCII letters are lowered too;
    // only the case changes.
    id.setKodIdentifikatoraLCase(QStringLiteral("ÁB-ĎÉ"));
    QCOMPARE(id.KodIdentifikatoraLCase(), QStringLiteral("áb-ďé"));
}

// The upper-case forms follow the latest assignment: after the surname is set a second time,
// PriezviskoUCase gives the new name, not the first one.
void TestClaIdentifikator::upperCaseNamesFollowAssignments()
{
    claIdentifikator id;
    id.setPriezvisko(QStringLiteral("Ďurčík"));
    id.setMeno(QStringLiteral("ľudovít"));
    QCOMPARE(id.PriezviskoUCase(), QStringLiteral("ĎURČÍK"));
    QCOMPARE(id.MenoUCase(), QStringLiteral("ĽUDOVÍT"));
    id.setPriezvisko(QStringLiteral("Nový"));
    QCOMPARE(id.PriezviskoUCase(), QStringLiteral("NOVÝ"));
}

// SuhrnnyPopis joins surname and first name with a space, adds the sequence number in parentheses
// padded with zeros to three digits, then floor and flat as [floor/flat]. For example 2 gives
// (002), 1234 stays (1234), and -7 gives (-007) with the sign before the padding. A zero number
// adds no parentheses. An empty floor or flat leaves its side of the slash empty.
void TestClaIdentifikator::summary_data()
{
    QTest::addColumn<QString>("priezvisko");
    QTest::addColumn<QString>("meno");
    QTest::addColumn<int>("pc");
    QTest::addColumn<QString>("poschodie");
    QTest::addColumn<QString>("byt");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full") << "Novák" << "Ján" << 2 << "3" << "12" << "Novák Ján (002) [3/12]";
    QTest::newRow("number only") << "" << "" << 5 << "" << "" << "(005)";
    QTest::newRow("four digits") << "Kováč" << "" << 1234 << "" << "" << "Kováč (1234)";
    QTest::newRow("negative") << "Kováč" << "" << -7 << "" << "" << "Kováč (-007)";
    QTest::newRow("floor only") << "" << "" << 0 << "3" << "" << "[3/]";
    QTest::newRow("flat only") << "" << "Eva" << 0 << "" << "7" << "Eva [/7]";
    // With every part empty the summary falls back to the code, and the row expects it in lower
    // case.
    QTest::newRow("nothing: the code") << "" << "" << 0 << "" << "" << "021cb801000000a2";
    // The blanks around the surname do not reach the summary.
    QTest::newRow("spaces trimmed") << " Novák " << "" << 0 << "" << "" << "Novák";
}

void TestClaIdentifikator::summary()
{
    QFETCH(QString, priezvisko);
    QFETCH(QString, meno);
    QFETCH(int, pc);
    QFETCH(QString, poschodie);
    QFETCH(QString, byt);
    QFETCH(QString, expected);
    claIdentifikator id;
    // The code is set in capitals so that the fallback row shows the summary uses the stored
    // lower-case form.
    id.setKodIdentifikatoraLCase(QStringLiteral("021CB801000000A2"));
    id.setPriezvisko(priezvisko);
    id.setMeno(meno);
    id.setPoradoveCisloPreDanePriezvisko(pc);
    id.setPoschodie(poschodie);
    id.setCisloBytuKancelarie(byt);
    QCOMPARE(id.SuhrnnyPopis(), expected);
}

// Every field is given a value that is easy to damage: markup characters and quotes in the
// surname, a negative sequence number, and a CRLF in the notes. The record is saved, serialised,
// reloaded into a new document and parsed into a fresh record, and each getter must then match.
void TestClaIdentifikator::xmlRoundTripKeepsEveryField()
{
    claIdentifikator a;
    a.setKodIdentifikatoraLCase(QStringLiteral("021cb801000000a2"));
    a.setFlagStrateny(true);
    a.setPriezvisko(QStringLiteral("Šťastný <&> \"x\""));
    a.setPoradoveCisloPreDanePriezvisko(-3);
    a.setMeno(QStringLiteral("Ľubo"));
    a.setPoschodie(QStringLiteral("2"));
    a.setCisloBytuKancelarie(QStringLiteral("12a"));
    a.setPoznamky(QStringLiteral("riadok 1\r\nriadok 2"));

    XmlDokument doc;
    XmlUzol id = doc.createElement(QStringLiteral("Id"));
    QVERIFY(a.SaveToXmlElem(doc, id));
    doc.appendChild(id);
    const QString xml = doc.xml();
    // The element order starts Kod, Strateny, Priezvisko, and the flag is written as 1. Nothing
    // comes before <Id>, so no declaration or blank is written ahead of it.
    QVERIFY(xml.startsWith(QStringLiteral("<Id><Kod>021cb801000000a2</Kod><Strateny>1</Strateny><Priezvisko>")));
    // The angle brackets and ampersand of the surname are written as entities.
    QVERIFY(xml.contains(QStringLiteral("&lt;&amp;&gt;")));

    XmlDokument back;
    QVERIFY(back.loadXML(xml));
    claIdentifikator b;
    // firstChild() is the Id element because the serialised text has nothing before it.
    QVERIFY(b.ParseXml(back.firstChild()));
    QCOMPARE(b.KodIdentifikatoraLCase(), a.KodIdentifikatoraLCase());
    QCOMPARE(b.FlagStrateny(), true);
    QCOMPARE(b.Priezvisko(), a.Priezvisko());
    QCOMPARE(b.PoradoveCisloPreDanePriezvisko(), -3);
    QCOMPARE(b.Meno(), a.Meno());
    QCOMPARE(b.Poschodie(), a.Poschodie());
    QCOMPARE(b.CisloBytuKancelarie(), a.CisloBytuKancelarie());
    QCOMPARE(b.Poznamky(), a.Poznamky());
}

// A default record writes only an empty Kod element. Empty strings, the false flag and the zero
// number are left out, but Kod is written even when empty.
void TestClaIdentifikator::newRecordWritesOnlyEmptyKod()
{
    XmlDokument doc;
    XmlUzol id = doc.createElement(QStringLiteral("Id"));
    claIdentifikator().SaveToXmlElem(doc, id);
    doc.appendChild(id);
    QCOMPARE(doc.xml(), QStringLiteral("<Id><Kod/></Id>"));
}

// Strateny is true for 1 or true in any case with blanks around it, and false for 0, false or
// nothing. A Pc that is not a number gives 0. A decimal Pc is rounded half to even, with a dot or
// a comma as the separator: 2.5 gives 2 and 3,5 gives 4. Only the first Pc counts, and element
// names must match exactly. Text and CDATA placed directly in Id are ignored. In Poznamky every
// LF, lone CR or CRLF becomes CRLF.
void TestClaIdentifikator::parseRules_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<int>("pc");
    QTest::addColumn<QString>("notes");
    QTest::newRow("lost 1") << "<Id><Strateny>1</Strateny></Id>" << true << 0 << "";
    QTest::newRow("lost true any case") << "<Id><Strateny> tRuE </Strateny></Id>" << true << 0 << "";
    QTest::newRow("lost 0") << "<Id><Strateny>0</Strateny></Id>" << false << 0 << "";
    QTest::newRow("lost false") << "<Id><Strateny>false</Strateny></Id>" << false << 0 << "";
    QTest::newRow("lost empty") << "<Id><Strateny/></Id>" << false << 0 << "";
    QTest::newRow("pc text") << "<Id><Pc>abc</Pc></Id>" << false << 0 << "";
    QTest::newRow("pc half to even") << "<Id><Pc>2.5</Pc></Id>" << false << 2 << "";
    QTest::newRow("pc half to even up") << "<Id><Pc>3,5</Pc></Id>" << false << 4 << "";
    QTest::newRow("pc first element counts") << "<Id><Pc>7</Pc><Pc>8</Pc></Id>" << false << 7 << "";
    QTest::newRow("names are case-sensitive") << "<Id><pc>7</pc><STRATENY>1</STRATENY></Id>" << false << 0 << "";
    QTest::newRow("text between fields") << "<Id>x<Pc>7</Pc> y <![CDATA[z]]><Strateny>1</Strateny>w</Id>" << true << 7
                                         << "";
    QTest::newRow("notes LF") << "<Id><Poznamky>a\nb</Poznamky></Id>" << false << 0 << "a\r\nb";
    QTest::newRow("notes CR entity") << "<Id><Poznamky>a&#13;b&#13;&#10;c</Poznamky></Id>" << false << 0
                                     << "a\r\nb\r\nc";
    QTest::newRow("notes CRLF in text") << "<Id><Poznamky>a\r\nb</Poznamky></Id>" << false << 0 << "a\r\nb";
    // Trace: the entities give CR, a, LF, LF, b, CR. Each break becomes CRLF, which gives
    // \r\na\r\n\r\nb\r\n.
    QTest::newRow("notes lone CR and LF mixed") << "<Id><Poznamky>&#13;a&#10;&#10;b&#13;</Poznamky></Id>" << false
                                                << 0 << "\r\na\r\n\r\nb\r\n";
    // The text, CDATA and text parts join to a, LF, bc, and the LF then becomes CRLF.
    QTest::newRow("notes in parts") << "<Id><Poznamky>a<![CDATA[\nb]]>c</Poznamky></Id>" << false << 0
                                    << "a\r\nbc";
}

void TestClaIdentifikator::parseRules()
{
    QFETCH(QString, xml);
    QFETCH(bool, lost);
    QFETCH(int, pc);
    QFETCH(QString, notes);
    XmlDokument doc;
    QVERIFY(doc.loadXML(xml));
    claIdentifikator id;
    // Parsing succeeds in every row, including the one whose Pc is not a number.
    QVERIFY(id.ParseXml(doc.firstChild()));
    QCOMPARE(id.FlagStrateny(), lost);
    QCOMPARE(id.PoradoveCisloPreDanePriezvisko(), pc);
    QCOMPARE(id.Poznamky(), notes);
}

// A Pc too large for an int makes ParseXml return false and leaves the number at 0. Kod before it
// and Meno and Poznamky after it are still read, and Kod is lowered as usual.
void TestClaIdentifikator::parseKeepsOtherFieldsWhenNumberOverflows()
{
    XmlDokument doc;
    QVERIFY(doc.loadXML(QStringLiteral("<Id><Kod>AB</Kod><Pc>99999999999</Pc><Meno>Eva</Meno>"
                                       "<Poznamky>x</Poznamky></Id>")));
    claIdentifikator id;
    QVERIFY(!id.ParseXml(doc.firstChild()));
    QCOMPARE(id.KodIdentifikatoraLCase(), QStringLiteral("ab"));
    QCOMPARE(id.PoradoveCisloPreDanePriezvisko(), 0);
    QCOMPARE(id.Meno(), QStringLiteral("Eva"));
    QCOMPARE(id.Poznamky(), QStringLiteral("x"));
}

// Keys compare without regard to case. Adding the code again in capitals is refused: Add returns a
// false value, writes ChybaDuplicitnyKluc to the error out-parameter and keeps the first record. A
// mixed-case look-up finds that record. A missing key gives a null result and a non-empty error.
void TestClaIdentifikator::collectionKeysIgnoreCase()
{
    colKolekciaIdentifikatorov c;
    QVERIFY(c.Add(QStringLiteral("021cb801000000a2"), false, 0, {}, {}, {}, {}, QStringLiteral("Novák")));
    QString error;
    QVERIFY(!c.Add(QStringLiteral("021CB801000000A2"), true, 1, {}, {}, {}, {}, QStringLiteral("Iný"), {}, &error));
    QCOMPARE(error, colKolekciaIdentifikatorov::ChybaDuplicitnyKluc());
    QCOMPARE(c.Count(), 1);
    QCOMPARE(c.Item(QStringLiteral("021CB801000000a2"))->Priezvisko(), QStringLiteral("Novák"));
    QVERIFY(!c.Item(QStringLiteral("ffffffffffffffff"), &error));
    QVERIFY(!error.isEmpty());
}

// Item(int) counts from 1, so position 0 and any position past Count give null. Remove takes a key
// in any case or a position. Trace: removing B leaves a c d, and Remove(1) then leaves c d.
// Remove(3) fails because only two are left, and b is already gone.
void TestClaIdentifikator::collectionPositionsAndRemoval()
{
    colKolekciaIdentifikatorov c;
    for (const char *k : {"a", "b", "c", "d"})
        QVERIFY(c.Add(QString::fromLatin1(k), false, 0, {}, {}, {}, {}, {}));
    QCOMPARE(c.Item(1)->KodIdentifikatoraLCase(), QStringLiteral("a"));
    QVERIFY(!c.Item(0));
    QVERIFY(!c.Item(5));
    QVERIFY(c.Remove(QStringLiteral("B")));
    QVERIFY(c.Remove(1));
    QVERIFY(!c.Remove(3));
    QVERIFY(!c.Remove(QStringLiteral("b")));
    QCOMPARE(c.Count(), 2);
    QCOMPARE(c.Item(1)->KodIdentifikatoraLCase(), QStringLiteral("c"));
    QCOMPARE(c.Item(2)->KodIdentifikatoraLCase(), QStringLiteral("d"));
    // A removed key can be added again; order is insertion order.
    QVERIFY(c.Add(QStringLiteral("a"), false, 0, {}, {}, {}, {}, {}));
    QStringList order;
    for (const IdentifikatorPtr &id : c)
        order << id->KodIdentifikatoraLCase();
    QCOMPARE(order, (QStringList{"c", "d", "a"}));
    QVERIFY(c.Remove(QStringLiteral("d")));
    // Positions close up after a removal: a moves from position 3 to position 2.
    QCOMPARE(c.Item(2)->KodIdentifikatoraLCase(), QStringLiteral("a"));
}

// Add returns the stored IdentifikatorPtr, so a change made through Item(key) is seen through the
// returned pointer: both refer to one record.
void TestClaIdentifikator::collectionRecordsAreShared()
{
    colKolekciaIdentifikatorov c;
    IdentifikatorPtr added = c.Add(QStringLiteral("x"), false, 0, {}, {}, {}, {}, {});
    c.Item(QStringLiteral("x"))->setMeno(QStringLiteral("Zmenené"));
    QCOMPARE(added->Meno(), QStringLiteral("Zmenené"));
}

// RemoveMany accepts codes in any case, skips absent codes and a code named twice, returns how
// many records it removed, and keeps the others in order. For example x, a, a removes only a, so
// the result is 1.
void TestClaIdentifikator::removeMany_data()
{
    QTest::addColumn<QStringList>("remove");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("removed");
    QTest::newRow("some, any case") << QStringList{"B", "d"} << QStringList{"a", "c", "e"} << 2;
    QTest::newRow("absent codes ignored") << QStringList{"x", "a", "a"} << QStringList{"b", "c", "d", "e"} << 1;
    QTest::newRow("all") << QStringList{"e", "d", "c", "b", "a"} << QStringList{} << 5;
    QTest::newRow("none") << QStringList{} << QStringList{"a", "b", "c", "d", "e"} << 0;
}

void TestClaIdentifikator::removeMany()
{
    QFETCH(QStringList, remove);
    QFETCH(QStringList, left);
    QFETCH(int, removed);
    colKolekciaIdentifikatorov c;
    for (const char *k : {"a", "b", "c", "d", "e"})
        QVERIFY(c.Add(QString::fromLatin1(k), false, 0, {}, {}, {}, {}, {}));
    QCOMPARE(c.RemoveMany(remove), removed);
    QStringList order;
    for (const IdentifikatorPtr &id : c)
        order << id->KodIdentifikatoraLCase();
    QCOMPARE(order, left);
    QCOMPARE(c.Count(), left.size());
    // Positions and keys still agree after the removal.
    for (int i = 1; i <= c.Count(); ++i)
        QCOMPARE(c.Item(left.at(i - 1).toUpper()), c.Item(i));
    for (const QString &k : remove)
        QVERIFY(!c.Item(k));
}

// Random adds, batch adds, removals and look-ups against a plain list of
// keys. A small pool of codes keeps keys coming back after removal, and
// many of them share slots, so the index's probe chains are cut and mended
// all the time.
void TestClaIdentifikator::collectionAgreesWithAPlainList()
{
    // The fixed seed makes every run the same. kod turns rng() % pool into 16 lower-case hex
    // digits padded with zeros, so 255 becomes 00000000000000ff. The pool grows from 300 to 3000
    // codes halfway through, so the collection can grow larger.
    std::mt19937 rng(20261212);
    const auto kod = [&rng](int pool) { return QStringLiteral("%1").arg(int(rng() % unsigned(pool)), 16, 16, QLatin1Char('0')); };
    colKolekciaIdentifikatorov c;
    QStringList list; // keys in collection order
    for (int step = 0; step < 4000; ++step) {
        const int pool = step < 2000 ? 300 : 3000;
        // Remainders 0 and 1 add one code, 2 adds a batch, 3 removes one record, 4 removes
        // several, and 5 looks a code up.
        switch (rng() % 6) {
        case 0:
        case 1: {
            const QString k = kod(pool);
            // Odd steps add in capitals to check that duplicates are found without regard to case;
            // the model list keeps the lower-case form.
            const bool added = bool(c.Add(step % 2 ? k.toUpper() : k, false, 0, {}, {}, {}, {}, {}));
            QCOMPARE(added, !list.contains(k));
            if (added)
                list << k;
            break;
        }
        case 2: {
            std::vector<IdentifikatorPtr> batch;
            std::vector<size_t> expectRefused;
            QStringList expectAdded;
            for (int i = 0, n = int(rng() % 40); i < n; ++i) {
                auto id = std::make_shared<claIdentifikator>();
                id->setKodIdentifikatoraLCase(kod(pool));
                // A batch code is expected to be refused when the collection holds it or an
                // earlier entry in the same batch has it; its index in the batch is recorded.
                if (list.contains(id->KodIdentifikatoraLCase()) || expectAdded.contains(id->KodIdentifikatoraLCase()))
                    expectRefused.push_back(batch.size());
                else
                    expectAdded << id->KodIdentifikatoraLCase();
                batch.push_back(id);
            }
            // VlozitVsetky returns the batch indexes of the refused records in ascending order.
            QCOMPARE(c.VlozitVsetky(batch), expectRefused);
            // The stored records left the batch; the refused ones are there.
            for (size_t k = 0; k < batch.size(); ++k)
                QCOMPARE(batch[k] != nullptr, std::count(expectRefused.begin(), expectRefused.end(), k) == 1);
            // Accepted codes go to the end in batch order, so the model appends them the same way.
            list << expectAdded;
            break;
        }
        case 3:
            if (!list.isEmpty()) {
                const int pos = int(rng() % unsigned(list.size()));
                // The same record is removed either by its 1-based position pos + 1 or by its code
                // in capitals, and both ways must succeed.
                QVERIFY(rng() % 2 ? c.Remove(pos + 1) : c.Remove(list.at(pos).toUpper()));
                list.removeAt(pos);
            }
            break;
        case 4: {
            QStringList prec;
            for (int i = 0, n = int(rng() % 8); i < n; ++i)
                prec << kod(pool);
            int expected = 0;
            // removeAll returns 0 for an absent code and for a repeat whose code is already gone,
            // which matches RemoveMany counting each record once.
            for (const QString &k : prec)
                expected += list.removeAll(k);
            QCOMPARE(c.RemoveMany(prec), expected);
            break;
        }
        default: {
            const QString k = kod(pool);
            QCOMPARE(bool(c.Item(k)), list.contains(k));
            break;
        }
        }
        QCOMPARE(c.Count(), list.size());
        // On step 0, 97, 194 and so on, and on the last step, every position must hold the model's
        // code, and the key look-up must return that same pointer.
        if (step % 97 == 0 || step == 3999) {
            for (int i = 0; i < list.size(); ++i) {
                QCOMPARE(c.Item(i + 1)->KodIdentifikatoraLCase(), list.at(i));
                QCOMPARE(c.Item(list.at(i)), c.Item(i + 1));
            }
        }
    }
}

// Kod is trimmed of blanks and line breaks and lowered, non-ASCII letters included. Text split by
// a comment is joined, and CDATA is read. An empty or missing Kod gives an empty code, and parsing
// still succeeds.
void TestClaIdentifikator::codeFromXml_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("code");
    QTest::newRow("as stored") << "<Id><Kod>021cb801000000a2</Kod></Id>" << "021cb801000000a2";
    QTest::newRow("upper case") << "<Id><Kod>021CB801000000A2</Kod></Id>" << "021cb801000000a2";
    QTest::newRow("blanks") << "<Id><Kod> 0a1 </Kod></Id>" << "0a1";
    QTest::newRow("line break") << "<Id><Kod>0a1\n</Kod></Id>" << "0a1";
    QTest::newRow("not ASCII") << "<Id><Kod>ÁB-ďé</Kod></Id>" << "áb-ďé";
    QTest::newRow("split by a comment") << "<Id><Kod>AB<!-- x -->cd</Kod></Id>" << "abcd";
    QTest::newRow("cdata") << "<Id><Kod><![CDATA[Ab]]></Kod></Id>" << "ab";
    QTest::newRow("empty") << "<Id><Kod/></Id>" << "";
    QTest::newRow("none") << "<Id><Meno>x</Meno></Id>" << "";
}

void TestClaIdentifikator::codeFromXml()
{
    QFETCH(QString, xml);
    QFETCH(QString, code);
    XmlDokument doc;
    QVERIFY(doc.loadXML(xml));
    claIdentifikator id;
    QVERIFY(id.ParseXml(doc.firstChild()));
    QCOMPARE(id.KodIdentifikatoraLCase(), code);
}

// text() joins the text of all descendants in document order, keeps blanks, resolves entities and
// reads CDATA. For example, nested elements give 12345.
void TestClaIdentifikator::elementText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "<a>xy</a>" << "xy";
    QTest::newRow("empty") << "<a/>" << "";
    QTest::newRow("blank kept") << "<a> </a>" << " ";
    QTest::newRow("escapes") << "<a>&lt;&amp;&gt;</a>" << "<&>";
    QTest::newRow("cdata only") << "<a><![CDATA[<b>]]></a>" << "<b>";
    QTest::newRow("text around an element") << "<a>x<b>y</b>z</a>" << "xyz";
    QTest::newRow("element first") << "<a><b>y</b>z</a>" << "yz";
    QTest::newRow("nested leading texts") << "<a>1<b>2<c>3</c>4</b>5</a>" << "12345";
}

void TestClaIdentifikator::elementText()
{
    QFETCH(QString, xml);
    QFETCH(QString, text);
    XmlDokument doc;
    QVERIFY(doc.loadXML(xml));
    XmlUzol a = doc.firstChild();
    QCOMPARE(a.text(), text);
    XmlZdielaneTexty texty;
    // XmlZdielaneTexty must return the same string as the node's own text().
    QCOMPARE(texty.text(a), text);
    // Setting the text replaces all of it, whatever the parse kept where.
    a.setText(QStringLiteral("nové"));
    QCOMPARE(a.text(), QStringLiteral("nové"));
    QCOMPARE(doc.xml(), QStringLiteral("<a>nové</a>"));
    // A null string removes all content, so the element is written in its empty form.
    a.setText(QString());
    QCOMPARE(a.text(), QString());
    QCOMPARE(doc.xml(), QStringLiteral("<a/>"));
}

// The constData comparisons test whether two results share one buffer, not only whether they are
// equal.
void TestClaIdentifikator::sharedTextsAreEqualTexts()
{
    XmlDokument doc;
    const QString dlhy(200, QLatin1Char('d'));
    QVERIFY(doc.loadXML(QStringLiteral("<r><a>Ján</a><b>Ján</b><c>Eva</c><d>%1</d><e>%1</e></r>").arg(dlhy)));
    XmlZdielaneTexty texty;
    QStringList got;
    for (XmlUzol e = doc.firstChild().firstChild(); !e.isNull(); e = e.nextSibling())
        got << texty.text(e);
    QCOMPARE(got, (QStringList{"Ján", "Ján", "Eva", dlhy, dlhy}));
    // Equal short texts share one buffer; a long one is its own.
    QCOMPARE(got.at(0).constData(), got.at(1).constData());
    QVERIFY(got.at(0).constData() != got.at(2).constData());
    QVERIFY(got.at(3).constData() != got.at(4).constData());
}

// Past several doublings of the table and past the number of texts it
// keeps, every text is still the element's own.
void TestClaIdentifikator::sharedTextsPastTheTableLimits()
{
    // Five thousand different texts t0 to t4999 are written twice, which gives ten thousand
    // elements in all.
    constexpr int kRozne = 5000;
    QString xml = QStringLiteral("<r>");
    for (int kolo = 0; kolo < 2; ++kolo)
        for (int i = 0; i < kRozne; ++i)
            xml += QStringLiteral("<a>t%1</a>").arg(i);
    xml += QStringLiteral("</r>");
    XmlDokument doc;
    QVERIFY(doc.loadXML(xml));
    XmlZdielaneTexty texty;
    QStringList got;
    for (XmlUzol e = doc.firstChild().firstChild(); !e.isNull(); e = e.nextSibling())
        got << texty.text(e);
    QCOMPARE(got.size(), 2 * kRozne);
    for (int i = 0; i < kRozne; ++i) {
        QCOMPARE(got.at(i), QStringLiteral("t%1").arg(i));
        // Each element in the second round gives the same value as its twin in the first round.
        QCOMPARE(got.at(kRozne + i), got.at(i));
    }
    // The first texts were kept, and their second elements share them.
    QCOMPARE(got.at(kRozne).constData(), got.at(0).constData());
    QCOMPARE(got.at(kRozne + 1000).constData(), got.at(1000).constData());
}

// Each call passes the data, its length in bytes and the two key halves.
void TestClaIdentifikator::sipHashKnownValues()
{
    // Published values of SipHash-1-3 with an all-zero key.
    QCOMPARE(SipHash::hash13("", 0, 0, 0), Q_UINT64_C(0xd1fba762150c532c));
    QCOMPARE(SipHash::hash13("siphash", 7, 0, 0), Q_UINT64_C(0x8264ceeccb16bcbe));
    // Every byte and both key halves count, also past the first 8 bytes.
    const QByteArray a("0123456789abcdef0");
    QByteArray b = a;
    b[16] = '1';
    QVERIFY(SipHash::hash13(a.constData(), 17, 1, 2) != SipHash::hash13(b.constData(), 17, 1, 2));
    QVERIFY(SipHash::hash13(a.constData(), 17, 1, 2) != SipHash::hash13(a.constData(), 17, 1, 3));
    QVERIFY(SipHash::hash13(a.constData(), 17, 1, 2) != SipHash::hash13(a.constData(), 17, 4, 2));
}

void TestClaIdentifikator::crcTable()
{
    // DowCRCTabulka is checked at its first eight entries and at its last entry, 255.
    const int head[] = {0, 94, 188, 226, 97, 63, 221, 131};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(int(DowCRCTabulka(i)), head[i]);
    QCOMPARE(int(DowCRCTabulka(255)), 53);
    std::uint8_t crc = 0;
    // DowCRCByte updates crc in place. Starting from 0 and fed byte 1, the result equals the entry
    // at index 1 in head.
    DowCRCByte(crc, 1);
    QCOMPARE(int(crc), 94);
}

// The message shows which check failed first. The 17-character row contains Z but gets the length
// message, so length is checked before characters. The 16-character row with a leading blank gets
// the character message, so the input is not trimmed. Lower-case digits pass.
void TestClaIdentifikator::codeCheck_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");
    const QString len = QStringLiteral("Identifikátor musí mať dĺžku 16 znakov");
    const QString chars = QStringLiteral("Identifikátor môže obsahovať len znaky 0..9, A..F");
    const QString sum = QStringLiteral("Kontrolná suma identifikátora je nesprávna");
    QTest::newRow("valid upper") << "021CB801000000A2" << true << "";
    QTest::newRow("valid lower") << "021cb801000000a2" << true << "";
    QTest::newRow("zeros") << "0000000000000000" << true << "";
    QTest::newRow("wrong checksum") << "021CB801000000A3" << false << sum;
    QTest::newRow("15 characters") << "021CB801000000A" << false << len;
    QTest::newRow("17 characters") << "021CB801000000A2Z" << false << len;
    QTest::newRow("empty") << "" << false << len;
    QTest::newRow("space inside") << "021CB80100000 A2" << false << chars;
    QTest::newRow("G at the end") << "021CB801000000AG" << false << chars;
    QTest::newRow("not trimmed") << " 021CB801000000A" << false << chars;
    // Characters whose upper case is longer: the length counts as typed.
    QTest::newRow("ligature ff, 15 typed") << QStringLiteral("01\uFB0000000000006B") << false << len;
    QTest::newRow("sharp s, 15 typed") << QStringLiteral("021CB801000000\u00DF") << false << len;
    QTest::newRow("sharp s, 16 typed") << QStringLiteral("021CB801000000A\u00DF") << false << chars;
    // Upper-casing the 15-character ligature row would give exactly this valid code, so the length
    // message for that row shows the length is taken before any case change.
    QTest::newRow("FF of the ligature, valid") << "01FF00000000006B" << true << "";
}

// With false the check shows nothing. With true, an invalid code shows exactly one message with
// the Exclamation icon and the Ok button, and a valid code shows none. script.messages records
// what was shown during the calls.
void TestClaIdentifikator::codeCheck()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    DialogScript script;
    QCOMPARE(KontrolaIdentifikatora(code, false), valid);
    QVERIFY(script.messages.isEmpty());
    QCOMPARE(KontrolaIdentifikatora(code, true), valid);
    if (valid) {
        QVERIFY(script.messages.isEmpty());
    } else {
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].text, message);
        QCOMPARE(script.messages[0].icon, UiDialogs::Exclamation);
        QCOMPARE(script.messages[0].buttons, UiDialogs::Ok);
    }
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestClaIdentifikator)
#include "test_claIdentifikator.moc"
