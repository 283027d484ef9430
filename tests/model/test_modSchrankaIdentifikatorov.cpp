/*
 * Checks the identifier clipboard. IdentifikatoryDoXml writes the chosen identifiers, in the order
 * of the given code list, as XML text under an Identifikatory root. VlozitIdentifikatoryZXml reads
 * such text into a device: it adds each new code, skips codes already present and leaves their
 * data untouched. It returns the number added and gives the skipped count through an optional
 * pointer. naplnit fills a device from Udaje rows and porovnat compares every field of one
 * identifier with a row, so a paste can be checked against its source; rejected text must leave
 * the device and its change flag as they were.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "model/modSchrankaIdentifikatorov.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// One identifier's fields, in the order Add takes them.
struct Udaje {
    QString kod;
    bool strateny;
    qint32 pc;
    QString cb, po, poznamky, meno, priezvisko;
};

// Rows covering a lost flag, a negative sequence number, empty fields, and notes with CRLF and the
// XML special characters <, >, & and ".
const QList<Udaje> kTri = {
    {"01a54dca18253042", false, 1, "10", "0", "", "Ján", "Novák"},
    {"013f721fcb1971d2", true, 0, "13", "3", "Stratený pri vchode\r\n<nahlásené> & \"overené\"", "Jozef", "Varga"},
    {"01bb1d6d132cde35", false, -3, "", "1", "", "", "Kováčová Mária"},
};

// Adds one identifier per row through Add.
void naplnit(claZariadenie &z, const QList<Udaje> &udaje)
{
    for (const Udaje &u : udaje)
        z.Identifikatory().Add(u.kod, u.strateny, u.pc, u.cb, u.po, u.poznamky, u.meno, u.priezvisko);
}

// Compares all eight fields, so a single lost or altered field fails the test.
void porovnat(const claIdentifikator &id, const Udaje &u)
{
    QCOMPARE(id.KodIdentifikatoraLCase(), u.kod);
    QCOMPARE(id.FlagStrateny(), u.strateny);
    QCOMPARE(id.PoradoveCisloPreDanePriezvisko(), u.pc);
    QCOMPARE(id.CisloBytuKancelarie(), u.cb);
    QCOMPARE(id.Poschodie(), u.po);
    QCOMPARE(id.Poznamky(), u.poznamky);
    QCOMPARE(id.Meno(), u.meno);
    QCOMPARE(id.Priezvisko(), u.priezvisko);
}

} // namespace

class TestModSchrankaIdentifikatorov : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PripravitAplikaciu(m_dir.path());
    }
    void copyAndPasteCarryEveryField();
    void pastingTwiceAddsNothing();
    void existingIdentifierKeepsItsData();
    void rejectedTextChangesNothing_data();
    void rejectedTextChangesNothing();
    void anyChildOfTheRootIsAnIdentifier();
    void unknownCodeIsReportedOthersCopied();
    void entitiesAreNotExpanded();
    void copyAndPasteKeepEveryCharacter();

private:
    QTemporaryDir m_dir;
};

void TestModSchrankaIdentifikatorov::copyAndPasteCarryEveryField()
{
    claZariadenie zdroj;
    naplnit(zdroj, kTri);
    // The list's order, not the collection's.
    const QStringList kody{kTri[2].kod, kTri[0].kod, kTri[1].kod};
    QString chyba;
    // chyba stays empty when every listed code is found.
    const QString xml = IdentifikatoryDoXml(zdroj.Identifikatory(), kody, &chyba);
    QVERIFY(chyba.isEmpty());
    // The first element is kTri[2], the first code of the list, and no XML declaration is written.
    QVERIFY2(xml.startsWith(QLatin1String("<Identifikatory><Id><Kod>01bb1d6d132cde35</Kod>")), qPrintable(xml));
    QVERIFY(!xml.contains(QLatin1String("<?xml")));

    claZariadenie ciel;
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel), 3);
    QVERIFY(ciel.ZmenyBoli());
    QCOMPARE(ciel.Identifikatory().Count(), 3);
    // Pasted items follow the list: i = 0, 1, 2 map through (i + 2) % 3 to rows 2, 0 and 1.
    for (int i = 0; i < 3; ++i)
        porovnat(*ciel.Identifikatory().Item(i + 1), kTri[(i + 2) % 3]);
}

void TestModSchrankaIdentifikatorov::pastingTwiceAddsNothing()
{
    claZariadenie zdroj;
    naplnit(zdroj, kTri);
    const QString xml = IdentifikatoryDoXml(zdroj.Identifikatory(), {kTri[0].kod, kTri[1].kod});
    claZariadenie ciel;
    // Starts at -1, so a paste that never writes the count fails the check.
    int existujuce = -1;
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel, &existujuce), 2);
    QCOMPARE(existujuce, 0);
    // Cleared so the second paste can show that it sets nothing.
    ciel.setZmenyBoli(false);
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel, &existujuce), 0);
    QCOMPARE(existujuce, 2);
    QVERIFY(!ciel.ZmenyBoli());
    QCOMPARE(ciel.Identifikatory().Count(), 2);
    // SpravaVlozenia(added, skipped) builds the two-line report from those counts.
    QCOMPARE(SpravaVlozenia(0, 2), QStringLiteral("Počet vložených identifikátorov: 0\r\n"
                                                  "Počet preskočených identifikátorov, ktoré už existujú: 2"));
}

void TestModSchrankaIdentifikatorov::existingIdentifierKeepsItsData()
{
    claZariadenie zdroj;
    naplnit(zdroj, kTri);
    const QString xml = IdentifikatoryDoXml(zdroj.Identifikatory(), {kTri[0].kod, kTri[1].kod});
    claZariadenie ciel;
    const Udaje iny{kTri[1].kod, false, 5, "99", "9", "iné", "Iný", "Majiteľ"};
    naplnit(ciel, {iny});
    int existujuce = -1;
    // Only kTri[0] is new; kTri[1] is skipped, so its existing data in ciel must survive.
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel, &existujuce), 1);
    QCOMPARE(existujuce, 1);
    QCOMPARE(ciel.Identifikatory().Count(), 2);
    porovnat(*ciel.Identifikatory().Item(kTri[1].kod), iny);
    porovnat(*ciel.Identifikatory().Item(kTri[0].kod), kTri[0]);
}

void TestModSchrankaIdentifikatorov::rejectedTextChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain text") << QStringLiteral("Novák Ján 01a54dca18253042");
    // The root must be exactly Identifikatory, in name and in letter case.
    QTest::newRow("other root") << QStringLiteral("<Root><Identifikatory><Id><Kod>01</Kod></Id></Identifikatory></Root>");
    QTest::newRow("root differs in case") << QStringLiteral("<identifikatory><Id><Kod>01</Kod></Id></identifikatory>");
    QTest::newRow("not well-formed") << QStringLiteral("<Identifikatory><Id><Kod>01</Kod></Id>");
    // Far more than any list; refused before it is parsed.
    QString velky = QStringLiteral("<Identifikatory>");
    const QString id = QStringLiteral("<Id><Kod>0123456789abcdef</Kod></Id>");
    // Appends whole elements until the text is longer than MaxDlzkaSchrankyIdentifikatorov, so the
    // text stays well-formed and only its size is wrong.
    while (velky.size() <= MaxDlzkaSchrankyIdentifikatorov)
        velky += id;
    velky += QStringLiteral("</Identifikatory>");
    QTest::newRow("huge") << velky;
}

void TestModSchrankaIdentifikatorov::rejectedTextChangesNothing()
{
    QFETCH(QString, text);
    claZariadenie ciel;
    naplnit(ciel, {kTri[0]});
    ciel.setZmenyBoli(false);
    const int n = VlozitIdentifikatoryZXml(text, ciel);
    // A refusal may return zero or a negative number; neither adds anything.
    QVERIFY(n <= 0);
    QCOMPARE(ciel.Identifikatory().Count(), 1);
    QVERIFY(!ciel.ZmenyBoli());
}

void TestModSchrankaIdentifikatorov::anyChildOfTheRootIsAnIdentifier()
{
    claZariadenie ciel;
    const QString xml = QStringLiteral(
        "<Identifikatory><Id><Kod>ABCDEF</Kod><Priezvisko>Horváth</Priezvisko></Id>"
        "<Kluc><Kod>  xyz  </Kod></Kluc><Id><Priezvisko>Bez kódu</Priezvisko></Id>"
        "<Id><Kod>01</Kod><Pc>99999999999</Pc><Meno>Eva</Meno></Id></Identifikatory>");
    int existujuce = -1;
    // Three are added: ABCDEF, the xyz code under a Kluc element, and 01.
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel, &existujuce), 3);
    QCOMPARE(existujuce, 0); // the element without a code is no identifier
    // Codes are taken as they come, only trimmed and in lower case.
    QCOMPARE(ciel.Identifikatory().Item(1)->KodIdentifikatoraLCase(), QStringLiteral("abcdef"));
    QCOMPARE(ciel.Identifikatory().Item(1)->Priezvisko(), QStringLiteral("Horváth"));
    QCOMPARE(ciel.Identifikatory().Item(2)->KodIdentifikatoraLCase(), QStringLiteral("xyz"));
    // A field that cannot be read leaves the rest of the identifier whole.
    QCOMPARE(ciel.Identifikatory().Item(3)->Meno(), QStringLiteral("Eva"));
    // 99999999999 does not fit in 32 bits, so the sequence number is left at 0.
    QCOMPARE(ciel.Identifikatory().Item(3)->PoradoveCisloPreDanePriezvisko(), 0);
}

void TestModSchrankaIdentifikatorov::unknownCodeIsReportedOthersCopied()
{
    claZariadenie zdroj;
    naplnit(zdroj, kTri);
    QString chyba;
    const QString xml = IdentifikatoryDoXml(zdroj.Identifikatory(), {kTri[0].kod, "ffffffffffffffff"}, &chyba);
    // The unknown code is reported in chyba, yet the text still carries the known one.
    QVERIFY(!chyba.isEmpty());
    claZariadenie ciel;
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel), 1);
    // Only the known code reaches the paste, as item 1.
    porovnat(*ciel.Identifikatory().Item(1), kTri[0]);
}

void TestModSchrankaIdentifikatorov::entitiesAreNotExpanded()
{
    claZariadenie ciel;
    // Entity a is ten characters and each of b to i is ten references to the one before, so &i;
    // would expand to 10^9 characters.
    QString dtd = QStringLiteral("<!DOCTYPE Identifikatory [<!ENTITY a \"0123456789\">");
    for (int i = 0; i < 8; ++i)
        dtd += QStringLiteral("<!ENTITY %1 \"%2\">").arg(QChar('b' + i)).arg(QStringLiteral("&%1;").arg(QChar('a' + i)).repeated(10));
    const QString xml = dtd + QStringLiteral("]><Identifikatory><Id><Kod>&i;</Kod></Id></Identifikatory>");
    // The document may be refused or read with one identifier, but never with the expanded text.
    QVERIFY(VlozitIdentifikatoryZXml(xml, ciel) <= 1);
    for (const IdentifikatorPtr &id : ciel.Identifikatory())
        QVERIFY2(id->KodIdentifikatoraLCase().size() < 16, qPrintable(id->KodIdentifikatoraLCase()));
}

// A CR goes through the clipboard as it is (it used to come back as LF),
// and a pasted "&#0;" is dropped with the text after it kept.
void TestModSchrankaIdentifikatorov::copyAndPasteKeepEveryCharacter()
{
    // Lone CRs in every text field, plus a CRLF and a trailing CR in the surname.
    const Udaje znaky{"01a54dca18253042", false, 0, "1\r2", "\r", "r1\rr2", "a\rb", "c\r\nd\r"};
    claZariadenie zdroj;
    naplnit(zdroj, {znaky});
    const QString xml = IdentifikatoryDoXml(zdroj.Identifikatory(), {znaky.kod});
    claZariadenie ciel;
    QCOMPARE(VlozitIdentifikatoryZXml(xml, ciel), 1);
    Udaje spat = znaky;
    // Only the notes turn a lone CR into CRLF; the other fields come back as stored.
    spat.poznamky = QStringLiteral("r1\r\nr2"); // the notes' own line ends
    porovnat(*ciel.Identifikatory().Item(1), spat);

    claZariadenie dalsi;
    // &#0; and &#x0; are character references to NUL, which is removed from the field.
    QCOMPARE(VlozitIdentifikatoryZXml(QStringLiteral("<Identifikatory><Id><Kod>013f721fcb1971d2</Kod>"
                                                     "<Meno>pred&#0;po</Meno><Priezvisko>&#x0;X</Priezvisko></Id>"
                                                     "</Identifikatory>"),
                                      dalsi),
             1);
    QCOMPARE(dalsi.Identifikatory().Item(1)->Meno(), QStringLiteral("predpo"));
    QCOMPARE(dalsi.Identifikatory().Item(1)->Priezvisko(), QStringLiteral("X"));
}

QTEST_MAIN(TestModSchrankaIdentifikatorov)
#include "test_modSchrankaIdentifikatorov.moc"
