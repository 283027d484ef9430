/*
 * Tests the reply parsers of two line protocols: claProtokolZariadenia, which reads "@" lines
 * ended by CRLF as single replies or as code lists, and claProtokolNapalovacky, which reads
 * escaped frames with a checksum. Each test adds its pieces one at a time to a single buffer and
 * calls the parser after every piece, the way port reads arrive, so a line cut between pieces must
 * be finished on a later call. After each call the buffer may not exceed kNajdlhsiRiadok, and a
 * parser reports what it found through the Nalez value.
 */
#include "comm/claProtokolNapalovacky.h"
#include "comm/claProtokolZariadenia.h"

#include <QtTest>

using Nalez = claProtokol::Nalez;

namespace {

// This is 100 characters longer than the longest line the parsers keep, so every row that uses it
// goes through the path that drops overlong lines.
const QString kDlhySum = QString(claProtokol::kNajdlhsiRiadok + 100, QLatin1Char('x'));

// A writer's frame "eeff" + obsah with its checksum, as the writer sends it.
QString ramecNapalovacky(const QString &obsah, bool velkySucet = false)
{
    // The checksum covers the "eeff" header together with the content, and then the frame with its
    // checksum is escaped as a whole.
    const QString ramec = QStringLiteral("eeff") + obsah;
    QString sucet = claProtokolNapalovacky::KontrolnySucet(ramec);
    // Checksums in capitals test that the checksum is compared without regard to case.
    if (velkySucet)
        sucet = sucet.toUpper();
    return QStringLiteral("@") + claProtokolNapalovacky::Escape(ramec + sucet) + QStringLiteral("\r\n");
}

} // namespace

// The reply parsers of the two line protocols, fed the pieces a port
// delivers.
class TestClaProtokol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void odpovedZariadenia_data()
    {
        QTest::addColumn<QStringList>("kusy");
        QTest::addColumn<QString>("odpoved");
        QTest::addColumn<QString>("ocakavany");

        // Bytes before the '@' are skipped.
        QTest::newRow("noise before") << QStringList{"\x01zz@V=1.0\r\n"} << "V=" << "V=1.0";
        QTest::newRow("split everywhere") << QStringList{"@", "V", "=2", "\r", "\n"} << "V=" << "V=2";
        QTest::newRow("other replies first") << QStringList{"@H=1\r\n@V=3\r\n"} << "V=" << "V=3";
        // "@\r\n" does not match even an empty prefix, so only the later "@OK" line is the reply.
        QTest::newRow("an empty line is no reply") << QStringList{"@\r\n", "@OK\r\n"} << "" << "OK";
        // Without the final "\n" the line is not yet complete and no reply is found.
        QTest::newRow("unfinished") << QStringList{"@V=4\r"} << "V=" << "";
        // The prefix is matched with case, so "ok" does not answer "OK".
        QTest::newRow("case matters") << QStringList{"@ok\r\n"} << "OK" << "";
        // An endless line is dropped, not kept growing; the reply after it counts.
        QTest::newRow("overlong line, then the reply")
            << QStringList{"@V=" + kDlhySum, "\r\n@V=5\r\n"} << "V=" << "V=5";
        // The "@V" at the end of the overlong noise must be kept when the buffer is cut, because
        // the next piece completes it.
        QTest::newRow("overlong noise, prefix split at its end")
            << QStringList{kDlhySum + "@V", "=6\r\n"} << "V=" << "V=6";
        // A reply without a value is the whole line; "@ERR" is a refusal
        // (shown here as <ERR>), any other line is ignored.
        QTest::newRow("OK is the whole line") << QStringList{"@OK_BUT_FULL\r\n"} << "OK" << "";
        QTest::newRow("OK after noise") << QStringList{"xx@OK\r\n"} << "OK" << "OK";
        QTest::newRow("OK after a longer line") << QStringList{"@OK_BUT_FULL\r\n@OKAY\r\n", "@OK\r\n"} << "OK"
                                                << "OK";
        QTest::newRow("refusal") << QStringList{"@ERR\r\n"} << "OK" << "<ERR>";
        QTest::newRow("refusal after noise, in pieces") << QStringList{"zz@E", "RR\r", "\n@OK\r\n"} << "OK" << "<ERR>";
        QTest::newRow("refusal of a value") << QStringList{"@ERR\r\n"} << "P=" << "<ERR>";
        // "@ERR" counts as a refusal only as a whole line, so neither line here is a refusal or a
        // reply.
        QTest::newRow("ERR with more is no refusal") << QStringList{"@ERR=FULL\r\n@ERRx\r\n"} << "OK" << "";
        // The reply line that comes first is reported, and the refusal after it is not reached.
        QTest::newRow("the reply before a refusal") << QStringList{"@P=1\r\n@ERR\r\n"} << "P=" << "P=1";
    }
    void odpovedZariadenia()
    {
        QFETCH(QStringList, kusy);
        QFETCH(QString, odpoved);
        QFETCH(QString, ocakavany);
        QString buffer;
        QString najdena;
        for (const QString &kus : std::as_const(kusy)) {
            buffer += kus;
            QString riadok;
            // Whatever the parser handled is taken out of the buffer, and riadok gets the line it
            // found.
            const Nalez n = claProtokolZariadenia::NajstOdpoved(buffer, odpoved, riadok);
            if (n != Nalez::Nic) {
                // A second report across the pieces fails the test, because a reply may be found
                // only once.
                QVERIFY2(najdena.isEmpty(), qPrintable("a second reply: " + riadok));
                // Refusals are recorded as "<ERR>" so one text column can cover replies and
                // refusals alike.
                najdena = n == Nalez::Odmietnutie ? QStringLiteral("<ERR>") : riadok;
            }
            // Checked after every piece: overlong content is never left in the buffer.
            QVERIFY(buffer.size() <= claProtokol::kNajdlhsiRiadok);
        }
        QCOMPARE(najdena, ocakavany);
    }

    void zoznamZariadenia_data()
    {
        QTest::addColumn<QStringList>("kusy");
        QTest::addColumn<QString>("zoznam");
        QTest::addColumn<int>("pocet");

        // Each complete "@" line is appended to the list without its "@" but with its CRLF, and
        // the return value counts the lines taken.
        QTest::newRow("two codes") << QStringList{"@01a2b3c4d5e6f7a8\r\n@01000000000000ff\r\n"}
                                   << "01a2b3c4d5e6f7a8\r\n01000000000000ff\r\n" << 2;
        QTest::newRow("line end split") << QStringList{"@0102\r", "\n@0304", "\r\n"} << "0102\r\n0304\r\n" << 2;
        // Lines without "@" and empty lines are neither appended nor counted.
        QTest::newRow("lines without @ skipped") << QStringList{"noise\r\n@0102\r\n\r\n"} << "0102\r\n" << 1;
        QTest::newRow("unfinished line waits") << QStringList{"@0102\r\n@03"} << "0102\r\n" << 1;
        // The overlong line is dropped up to its end, so its "zz" tail in the next piece is
        // dropped with it.
        QTest::newRow("overlong line dropped") << QStringList{"@" + kDlhySum, "zz\r\n@0506\r\n"} << "0506\r\n" << 1;
    }
    void zoznamZariadenia()
    {
        QFETCH(QStringList, kusy);
        QFETCH(QString, zoznam);
        QFETCH(int, pocet);
        QString buffer;
        QString prijaty;
        int n = 0;
        for (const QString &kus : std::as_const(kusy)) {
            buffer += kus;
            n += claProtokolZariadenia::VybratRiadkyZoznamu(buffer, prijaty);
            QVERIFY(buffer.size() <= claProtokol::kNajdlhsiRiadok);
        }
        QCOMPARE(prijaty, zoznam);
        QCOMPARE(n, pocet);
    }

    void odpovedNapalovacky_data()
    {
        QTest::addColumn<QStringList>("kusy");
        QTest::addColumn<int>("nalez");
        QTest::addColumn<QString>("obsah");

        // The two adjacent literals join into "010a1b2c", a reply starting with "01", which is
        // what the test asks NajstOdpoved for.
        const QString dobry = ramecNapalovacky("01" "0a1b2c");
        QString pokazeny = dobry;
        // Index 8 holds a content character after "@", "eeff" and "01"; replacing it makes the
        // checksum no longer match.
        pokazeny[8] = QLatin1Char('f');

        QTest::newRow("frame") << QStringList{"xx" + dobry} << int(Nalez::Odpoved) << "010a1b2c";
        QTest::newRow("frame in pieces") << QStringList{dobry.left(3), dobry.mid(3, 5), dobry.mid(8)}
                                         << int(Nalez::Odpoved) << "010a1b2c";
        // A damaged frame is skipped and the whole frame that follows it is found.
        QTest::newRow("damaged, then whole") << QStringList{pokazeny + dobry} << int(Nalez::Odpoved) << "010a1b2c";
        QTest::newRow("only damaged") << QStringList{pokazeny} << int(Nalez::Nic) << "";
        QTest::newRow("checksum in capitals") << QStringList{ramecNapalovacky("01ff", true)} << int(Nalez::Odpoved)
                                              << "01ff";
        // Content holding '#', '@' and CRLF comes back unchanged after escaping.
        QTest::newRow("escaped content") << QStringList{ramecNapalovacky("01#@\r\n#0")} << int(Nalez::Odpoved)
                                         << "01#@\r\n#0";
        // A valid frame whose content starts with "02" is not the reply asked for.
        QTest::newRow("other reply") << QStringList{ramecNapalovacky("02aa")} << int(Nalez::Nic) << "";
        // The frame has no room for a checksum, so it is ignored.
        QTest::newRow("no room for a checksum") << QStringList{"@eeff01\r\n"} << int(Nalez::Nic) << "";
        // A "CHYBA" line asks for everything to start again and empties the buffer, which the loop
        // checks.
        QTest::newRow("CHYBA") << QStringList{"CHYBA\r\n"} << int(Nalez::ZnovaOdZaciatku) << "";
        // "CHYBA" split across two pieces after overlong noise must still be recognised.
        QTest::newRow("CHYBA split after noise") << QStringList{kDlhySum + "CHY", "BA\r\n"}
                                                 << int(Nalez::ZnovaOdZaciatku) << "";
    }
    void odpovedNapalovacky()
    {
        QFETCH(QStringList, kusy);
        QFETCH(int, nalez);
        QFETCH(QString, obsah);
        QString buffer;
        Nalez posledny = Nalez::Nic;
        QString prijaty;
        for (const QString &kus : std::as_const(kusy)) {
            buffer += kus;
            // prijaty gets the content of the frame that was found, and posledny keeps the last
            // result that was not Nic.
            const Nalez n = claProtokolNapalovacky::NajstOdpoved(buffer, QStringLiteral("01"), prijaty);
            if (n != Nalez::Nic)
                posledny = n;
            if (n == Nalez::ZnovaOdZaciatku)
                QVERIFY(buffer.isEmpty());
        }
        QCOMPARE(int(posledny), nalez);
        QCOMPARE(prijaty, obsah);
    }
};

QTEST_GUILESS_MAIN(TestClaProtokol)
#include "test_claProtokol.moc"
