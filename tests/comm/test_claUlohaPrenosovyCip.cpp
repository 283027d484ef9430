/*
 * Checks how requests to the chip writer are framed, and runs the whole chip-writing task against
 * a simulated writer process. Framing is tested on its own through Poziadavka, Escape and
 * Unescape. Each task row fills a device with identifiers and runs claUlohaPrenosovyCip::Vykonat
 * with scripted dialog answers. It then compares the dialogs, the progress captions, the blocks
 * the writer logged as written and read, the writer's memory and the pm.txt dump against a byte
 * image rebuilt here. PriebehBloku, the percentage shown for each block, is checked separately.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "comm/claProtokolNapalovacky.h"
#include "comm/claSpojenie.h"
#include "comm/claUlohaPrenosovyCip.h"
#include "model/claZariadenie.h"
#include "model/modDowCRC.h"

#include "AppDir.h"
#include "BehUlohy.h"
#include "TestFiles.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Final success message: every row that ends with ok true expects it as the last dialog text.
const QString kUspech = QStringLiteral(
    "Prenosový čip bol úspešne pripravený. Môžete odobrať prenosový čip, odniesť na miesto inštalácie a priložiť k "
    "dotykovej ploche zariadenia");
// The family question. In the rows below, the answer also picks the opening time code: with 5 s
// configured, No gives 5 and Yes gives 50.
const QString kJeSorvel = QStringLiteral("Zariadenie ktoré si želáte konfigurovať je 'Sorvel'?");
// Short names for the scripted dialog answers used in the odpovede column.
const int Y = UiDialogs::AnswerYes, N = UiDialogs::AnswerNo, C = UiDialogs::AnswerCancel;

// The chip image as the device expects it, built here from the layout:
// codes first pair first, the password at 8128, the count twice, the code
// of the opening time at 8142.
QByteArray ocakavanyObraz(const QStringList &kody, const QByteArray &heslo, int kodCasu)
{
    // Bytes not set below stay zero, including 8143 to 8148 at the end of the image.
    QByteArray m(8149, '\0');
    // Each identifier is 16 hex digits packed into 8 bytes, so identifier n starts at 8*n; the
    // third one (n = 2) fills bytes 16 to 23.
    for (int n = 0; n < kody.size(); ++n)
        for (int i = 0; i < 8; ++i)
            m[8 * n + i] = char(kody[n].mid(2 * i, 2).toInt(nullptr, 16));
    // The caller passes the password already cut or padded to 10 bytes, so it fills 8128 to 8137.
    for (int i = 0; i < heslo.size(); ++i)
        m[8128 + i] = heslo[i];
    // The identifier count is stored big-endian, twice: at 8138-8139 and again at 8140-8141. For
    // 900 identifiers (0x384) the bytes are 0x03 and 0x84.
    m[8138] = m[8140] = char(kody.size() >> 8);
    m[8139] = m[8141] = char(kody.size() & 0xff);
    m[8142] = char(kodCasu);
    return m;
}

// Formats block numbers as two-digit lowercase hex joined by commas, the form compared with the
// simulator's "written" and "read" values; {0, 1, 254} gives "00,01,fe".
QString bloky(const QList<int> &k)
{
    QStringList out;
    for (int b : k)
        out << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return out.join(QLatin1Char(','));
}

} // namespace

class TestClaUlohaPrenosovyCip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DowCRCInit(); }
    // Each test gets a fresh application directory. The Slovak locale makes progress percentages
    // print with a decimal comma, as in "80,0%".
    void init()
    {
        QVERIFY(freshAppDir(m_dir));
        QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    }
    // Restores the C locale so the next test starts from the default.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // A request is "@", then "ffee" plus the command with framing characters escaped, then a
    // two-digit lowercase hex checksum, then CR LF. The checksum is the byte sum of the unescaped
    // text mod 256: for "?" it is 2*0x66 + 2*0x65 + 0x3f = 469, and 469 mod 256 = 0xd5.
    void frames_data()
    {
        QTest::addColumn<QString>("prikaz");
        QTest::addColumn<QString>("poziadavka");
        QTest::newRow("version query") << "?" << "@ffee?d5\r\n";
        QTest::newRow("read block fe") << "Bfe?" << QStringLiteral("@ffeeBfe?%1\r\n").arg(
                                                     (4 * 0 + 'f' + 'f' + 'e' + 'e' + 'B' + 'f' + 'e' + '?') % 256, 2, 16, QLatin1Char('0'));
        // Characters the line uses for framing travel escaped.
        QTest::newRow("escapes") << "#@\r\n" << QStringLiteral("@ffee#1#0#2#3%1\r\n").arg(
                                                 (0x66 * 2 + 0x65 * 2 + '#' + '@' + 13 + 10) % 256, 2, 16, QLatin1Char('0'));
    }
    // In the escapes row, '#', '@', CR and LF become "#1", "#0", "#2" and "#3", while the checksum
    // still adds up the raw characters.
    void frames()
    {
        QFETCH(QString, prikaz);
        QFETCH(QString, poziadavka);
        QCOMPARE(claProtokolNapalovacky::Poziadavka(prikaz), poziadavka);
        // Dropping the "@" and the final CR LF leaves the escaped body with the checksum still at
        // its end. So only the first 4 + command-length characters of the unescaped body are
        // compared.
        const QString ramec = poziadavka.mid(1, poziadavka.size() - 3);
        QCOMPARE(claProtokolNapalovacky::Unescape(ramec).left(4 + prikaz.size()), QStringLiteral("ffee") + prikaz);
    }

    void unescapeOrder()
    {
        // "#1" is undone last, so an escaped "#0" comes back as "#0".
        QCOMPARE(claProtokolNapalovacky::Escape(QStringLiteral("#0")), QStringLiteral("#10"));
        QCOMPARE(claProtokolNapalovacky::Unescape(QStringLiteral("#10")), QStringLiteral("#0"));
        // The other escapes map "#0" to "@", "#2" to CR and "#3" to LF.
        QCOMPARE(claProtokolNapalovacky::Unescape(QStringLiteral("a#0b#2#3#1")), QStringLiteral("a@b\r\n#"));
    }

    // Columns: identifier count, indexes of lost identifiers, simulator arguments, scripted
    // answers, device password, expected result and expected dialog texts. In the successful rows,
    // the written blocks run from 00 to floor(8*count/32), then fe. For example, 10 identifiers
    // give 80/32 = 2, so "00,01,02,fe"; 4 give exactly 1, so block 01 is written with zeros.
    void chip_data()
    {
        QTest::addColumn<int>("pocet");
        QTest::addColumn<QList<int>>("stratene");
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QList<int>>("odpovede");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("spravy");
        QTest::addColumn<QString>("bloky");       // blocks written (and read back)
        QTest::addColumn<int>("kodCasu");          // opening time code at 8142 (5 s)
        QTest::addColumn<QStringList>("popisy");  // progress texts that must appear

        const QList<int> nic;
        // Captions read "#block(percent%)", with the percentage from PriebehBloku: 400*2/10 = 80
        // for block 2, 0 for block 0, and a fixed 99 for block fe.
        QTest::newRow("ten identifiers")
            << 10 << nic << QStringList() << QList<int>{N} << "abc" << true
            << QStringList{kJeSorvel, kUspech} << "00,01,02,fe" << 5
            << QStringList{"Poslanie bloku údajov #2(80,0%)", "Načítanie bloku údajov #2(80,0%)",
                           "Poslanie bloku údajov #254(99,0%)", "Poslanie bloku údajov #0(0,0%)"};
        QTest::newRow("four identifiers write block 01 of zeros")
            << 4 << nic << QStringList() << QList<int>{N} << "abc" << true
            << QStringList{kJeSorvel, kUspech} << "00,01,fe" << 5
            << QStringList{"Poslanie bloku údajov #1(98,5%)"};
        // Both identifiers are lost, so none goes to the chip, and the 0-of-0 case shows 98,5%.
        QTest::newRow("no identifier")
            << 2 << QList<int>{0, 1} << QStringList() << QList<int>{Y} << "abc" << true
            << QStringList{kJeSorvel, kUspech} << "00,fe" << 50
            << QStringList{"Poslanie bloku údajov #0(98,5%)"};
        // The thirteen-character password reaches the image as its first 10 characters only.
        QTest::newRow("sorvel, asked once")
            << 3 << nic << QStringList() << QList<int>{Y} << "abcdefghijklm" << true
            << QStringList{kJeSorvel, kUspech} << "00,fe" << 50
            << QStringList();
        // 900 is the largest count accepted: blocks 00 to 225 (7200/32 = 225). Block 225 shows
        // 98,5% because 400*225/900 = 100 is capped.
        QTest::newRow("nine hundred")
            << 900 << nic << QStringList() << QList<int>{N} << "abc" << true
            << QStringList{kJeSorvel, kUspech} << bloky([] {
                   QList<int> b;
                   for (int k = 0; k <= 225; ++k)
                       b << k;
                   return b << 254;
               }()) << 5 << QStringList{"Poslanie bloku údajov #225(98,5%)"};
        // The writer reports no chip twice before it accepts; the checks after the image look at
        // the repeats and the prompt.
        QTest::newRow("chyba twice, then OK")
            << 1 << nic << QStringList{"--chip-after", "2"} << QList<int>{N} << "abc" << true
            << QStringList{kJeSorvel, kUspech} << "00,fe" << 5 << QStringList();
        // A reply with a bad checksum makes the version query go out again, and the caption
        // "Zistenie verzie #2" counts that second attempt.
        QTest::newRow("reply with a wrong checksum is not taken")
            << 1 << nic << QStringList{"--bad-checksum", "1"} << QList<int>{N} << "abc" << true
            << QStringList{kJeSorvel, kUspech} << "00,fe" << 5 << QStringList{"Zistenie verzie #2"};
        QTest::newRow("noise and split replies")
            << 5 << nic << QStringList{"--noise", "CHYB", "--split", "5", "--split-delay", "5"} << QList<int>{N}
            << "abc" << true << QStringList{kJeSorvel, kUspech} << "00,01,fe" << 5 << QStringList();
        // The content read back is compared with what was written.
        QTest::newRow("a block that reads back otherwise once is written again")
            << 10 << nic << QStringList{"--bad-readback", "1", "--bad-readback-count", "1"} << QList<int>{N}
            << "abc" << true << QStringList{kJeSorvel, kUspech} << "00,01,01,02,fe" << 5
            << QStringList();
        // Block 02 still differs after being written again, so the task stops there: 02 is logged
        // twice and fe never.
        QTest::newRow("a block that always reads back otherwise")
            << 10 << nic << QStringList{"--bad-readback", "2"} << QList<int>{N} << "abc" << false
            << QStringList{kJeSorvel,
                           "Blok údajov #2 prečítaný z čipu sa líši od zapísaného ani po opätovnom zápise. Čip je asi "
                           "poškodený, skúste iný čip."}
            << "00,01,02,02" << 5 << QStringList();
        // 901 is refused before any question: no answers are scripted, nothing is written, and
        // pm.txt is left alone.
        QTest::newRow("901 identifiers")
            << 901 << nic << QStringList() << nic << "abc" << false
            << QStringList{"Prekročený maximálny počet identifikátorov\r\nZoznam má 901 identifikátorov, zariadenie ich pojme najviac 900."} << "" << 0 << QStringList();
        QTest::newRow("cancel at the family question")
            << 3 << nic << QStringList() << QList<int>{C} << "abc" << false << QStringList{kJeSorvel}
            << "" << 0 << QStringList();
        // A password of just a space is rejected as missing, after the family question.
        QTest::newRow("no password")
            << 3 << nic << QStringList() << QList<int>{N} << " " << false
            << QStringList{kJeSorvel,
                           "Nie je definované heslo pre zariadenie. Nastavte vo vlastnostiach zariadenia."}
            << "" << 0 << QStringList();
        // The version reply is rejected after the family question. By then pm.txt has already been
        // written (kodCasu 5), even though the task fails.
        QTest::newRow("wrong writer version")
            << 3 << nic << QStringList{"--version", "usb1_x"} << QList<int>{N} << "abc" << false
            << QStringList{kJeSorvel, "Nepodporovaná verzia zariadenia\r\nusb1_x"} << "" << 5
            << QStringList();
        // The writer disappears partway: only block 00 is logged as written, and the port reports
        // the loss.
        QTest::newRow("writer vanishes")
            << 10 << nic << QStringList{"--vanish-after", "4"} << QList<int>{N} << "abc" << false
            << QStringList{kJeSorvel} << "00" << 5 << QStringList();
    }

    void chip()
    {
        QFETCH(int, pocet);
        QFETCH(QList<int>, stratene);
        QFETCH(QStringList, simArgs);
        QFETCH(QList<int>, odpovede);
        QFETCH(QString, heslo);
        QFETCH(bool, ok);
        QFETCH(QStringList, spravy);
        QFETCH(QString, bloky);
        QFETCH(int, kodCasu);
        QFETCH(QStringList, popisy);

        claZariadenie zar;
        zar.setPmHeslo(heslo);
        // The 5-second opening time is the input behind kodCasu 5 or 50.
        zar.setCasOtvaraniaSec(5);
        NaplnitZariadenie(zar, pocet, stratene);
        const QStringList kody = KodyNestratenych(zar);
        const QString pm = AdresarAplikacie + QStringLiteral("pm.txt");
        // pm.txt is seeded with "old" so that rows failing before the dump can show it was left
        // untouched.
        QVERIFY(writeFile(pm, "old"));

        BehUlohy beh;
        QVERIFY(beh.start(QStringLiteral("writer"), simArgs, odpovede));
        claUlohaPrenosovyCip uloha(*beh.spojenie, zar, AdresarAplikacie);
        SimProcess &sim = beh.sim;
        DialogScript &dlg = beh.dlg;
        ZaznamUlohy &zaznam = beh.zaznam;

        QCOMPARE(uloha.Vykonat(), ok);
        QCOMPARE(dlg.texts(), spravy);
        // Every scripted answer must have been used, so an extra or missing question fails the
        // row.
        QVERIFY(dlg.answers.empty());
        for (const QString &p : popisy)
            QVERIFY2(zaznam.popisy.contains(p), qPrintable(p));
        QCOMPARE(sim.value(QStringLiteral("written")), bloky);
        const QStringList prikazy = sim.values(QStringLiteral("request"));
        if (ok) {
            QCOMPARE(sim.value(QStringLiteral("read")), bloky);
            // Each block is written, then read back, in order.
            QStringList ocakavane{QStringLiteral("?")};
            for (const QString &k : bloky.split(QLatin1Char(',')))
                ocakavane << QStringLiteral("B") + k + QStringLiteral("=") << QStringLiteral("B") + k + QStringLiteral("?");
            QStringList skratene;
            // Write requests carry the block data after "Bxx=", so they are cut to those four
            // characters before the comparison.
            for (const QString &r : prikazy)
                skratene << (r.size() > 4 && r[3] == QLatin1Char('=') ? r.left(4) : r);
            // A request repeated after CHYBA, a block written again.
            skratene.removeDuplicates();
            ocakavane.removeDuplicates();
            QCOMPARE(skratene, ocakavane);
            // ocakavane holds "?" plus two requests per distinct block, so half its size, rounded
            // down, is the block count. For 00,01,02,fe it has 9 entries, and the final progress
            // is (4, 4).
            QCOMPARE(zaznam.priebeh.last(), qMakePair(int(ocakavane.size() / 2), int(ocakavane.size() / 2)));
            // The chip holds the image: identifiers, password, counts, time.
            const QByteArray obraz =
                ocakavanyObraz(kody, heslo.toLatin1().left(10).leftJustified(10, ' '), kodCasu);
            // The expected image pads "abc" with seven spaces to 10 bytes. The simulator's hex
            // memory must match it and be all zero past byte 8148.
            const QByteArray pamat = QByteArray::fromHex(sim.value(QStringLiteral("memory")).toLatin1());
            QCOMPARE(pamat.left(8149), obraz);
            QCOMPARE(pamat.mid(8149), QByteArray(pamat.size() - 8149, '\0'));
        }
        // pm.txt lists the image byte by byte once the questions are past.
        const QByteArray vypis = readFile(pm);
        // kodCasu 0 marks rows that fail before the dump, so the seeded text must remain.
        if (kodCasu == 0) {
            QCOMPARE(vypis, QByteArray("old"));
        } else {
            const QList<QByteArray> riadky = vypis.split('\n');
            // 8149 lines, each ending in CR LF, plus the empty piece after the last LF make 8150
            // pieces. Each line is the index, a tab, and two uppercase hex digits.
            QCOMPARE(riadky.size(), 8150);
            QVERIFY(riadky.last().isEmpty());
            const QByteArray obraz = ocakavanyObraz(kody, heslo.toLatin1().left(10).leftJustified(10, ' '), kodCasu);
            for (int i = 0; i < 8149; ++i) {
                const QByteArray r = QByteArray::number(i) + '\t'
                    + QByteArray::number(quint8(obraz[i]), 16).rightJustified(2, '0').toUpper() + '\r';
                QCOMPARE(riadky[i], r);
            }
            // Spot check of the count's high byte; 900 identifiers give "8138\t03\r".
            QCOMPARE(riadky[8138], QByteArray("8138\t") + QByteArray::number(kody.size() >> 8, 16).rightJustified(2, '0').toUpper() + '\r');
        }
        if (simArgs.contains(QStringLiteral("--chip-after"))) {
            // The first block went three times; the prompt came and went, and
            // its caption never carried an attempt number.
            QCOMPARE(prikazy.mid(1, 3), QStringList(3, prikazy[1]));
            QCOMPARE(sim.value(QStringLiteral("chyba")), QStringLiteral("2"));
            QVERIFY(zaznam.vyzva.contains(true));
            QCOMPARE(zaznam.vyzva.last(), false);
            // The first block's caption appears at least once per attempt, and no caption carries
            // a suffix such as ") #2".
            QVERIFY(zaznam.popisy.filter(QStringLiteral(" #0(")).size() >= 3);
            for (const QString &p : zaznam.popisy)
                QVERIFY2(!p.contains(QRegularExpression(QStringLiteral("\\)\\s#\\d"))), qPrintable(p));
            // The no-chip retries do not count as retries of the version query.
            QVERIFY(!zaznam.popisy.contains(QStringLiteral("Zistenie verzie #2")));
            // The writer answers CHYBA at once; the request is sent again
            // only after a pause.
            const QStringList casy = sim.values(QStringLiteral("request_ms"));
            // request_ms holds the send times in ms. The second and third sends of the block must
            // each follow the one before by at least 200 ms.
            for (int i = 1; i <= 2; ++i)
                QVERIFY2(casy[i + 1].toLongLong() - casy[i].toLongLong() >= 200, qPrintable(casy.join(QLatin1Char(' '))));
        }
        if (simArgs.contains(QStringLiteral("--bad-checksum")))
            QCOMPARE(prikazy.count(QStringLiteral("?")), 2);
        if (simArgs.contains(QStringLiteral("--vanish-after")))
            QVERIFY(beh.port.Lost());
    }

    // The rows follow 400*k/pocet percent, capped at 98.5: 400*3/16 = 75, while 400*1/4 = 100
    // becomes 98.5. Zero identifiers also give 98.5, and block 254 (fe) gives 99.
    void progress_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("pocet");
        QTest::addColumn<double>("priebeh");
        QTest::newRow("block 2 of 10") << 2 << 10 << 80.0;
        QTest::newRow("block 1 of 10") << 1 << 10 << 40.0;
        QTest::newRow("block 3 of 16") << 3 << 16 << 75.0;
        QTest::newRow("capped") << 1 << 4 << 98.5;
        QTest::newRow("no identifiers") << 0 << 0 << 98.5;
        QTest::newRow("last block") << 254 << 10 << 99.0;
    }
    void progress()
    {
        QFETCH(int, k);
        QFETCH(int, pocet);
        QFETCH(double, priebeh);
        QCOMPARE(double(claUlohaPrenosovyCip::PriebehBloku(k, pocet)), priebeh);
    }

private:
    // Temporary application directory, recreated by freshAppDir in init.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestClaUlohaPrenosovyCip)
#include "test_claUlohaPrenosovyCip.moc"
