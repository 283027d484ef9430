/*
 * Tests claDennik, which appends each event as one JSON line to a journal file that CestaPre
 * places beside a database, and reads events back with Nacitat, PosledneOdoslania and
 * OvereneOdoslaniePred. Before each test, init makes a fresh QTemporaryDir, and databaza puts a
 * database file in it. A test then calls setDatabaza and Zapisat. Events written before any
 * database is set are held back and counted by CakajuceUdalosti until setDatabaza writes them.
 * Further tests cover torn last lines, the journal taking the database's mode and group, symbolic
 * links on either side, the ".idx" index beside the journal, and journals that are not regular
 * files.
 */
#include "model/claDennik.h"
#include "model/claIdentifikator.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestClaDennik : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void eventsReadBackWhole();
    void tornLastLineIsSkipped();
    void eventsWaitForTheFirstFile();
    void changesAfterTheLastSaveAreUnsaved();
    void journalTakesTheDatabasesModeAndGroup();
    void journalLiesBesideTheLinkTarget();
    void journalThatIsALinkIsNotWritten();
    void lastSends_data();
    void lastSends();
    void verifiedSendBeforeAnother_data();
    void verifiedSendBeforeAnother();
    void codesAndRecordsOfAnEvent();
    void journalThatIsNoRegularFileIsRefused_data();
    void journalThatIsNoRegularFileIsRefused();

private:
    // Returns a path in the test's temporary folder and writes "<Root/>" there only when no file
    // exists yet. Repeated calls in one test therefore return the same file and never overwrite
    // it.
    QString databaza(const QString &meno = QStringLiteral("dvere.qz.xml"));
    // Replaced before every test, so each test starts with an empty folder and no journal left
    // from another test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestClaDennik::init()
{
    // QtTest calls init before each test function. Assigning a new pointer deletes the previous
    // QTemporaryDir and the folder it owned.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestClaDennik::databaza(const QString &meno)
{
    const QString cesta = m_dir->filePath(meno);
    if (!QFile::exists(cesta))
        writeFile(cesta, "<Root/>");
    return cesta;
}

void TestClaDennik::eventsReadBackWhole()
{
    const QString db = databaza();
    // The operator's three fields come back in every event's kto, as checked below.
    claDennik dennik(claOperatorDennika{QStringLiteral("jan"), QStringLiteral("pc1"), QStringLiteral("Ján Ďurčo")});
    QVERIFY(dennik.setDatabaza(db));
    // Texts with line breaks, quotes and letters outside ASCII stay one line.
    const QJsonObject zaznam{{"code", "01a54dca18250007"},
                             {"surname", "Ďurčová\n\"druhý\" riadok\r"},
                             {"lost", true}};
    QString chyba;
    // On failure Zapisat returns false and fills chyba; qPrintable puts that text into the test's
    // failure message.
    QVERIFY2(dennik.Zapisat(claDennik::kVymazany, {{"record", zaznam}}, &chyba), qPrintable(chyba));
    QVERIFY(dennik.Zapisat(claDennik::kUlozenie, {{"file", db}}));

    // Two events give exactly two line feeds, so the line break and carriage return in the surname
    // were escaped inside the JSON line and not written raw.
    QCOMPARE(readFile(claDennik::CestaPre(db)).count('\n'), 2);
    const QList<claUdalostDennika> u = claDennik::Nacitat(db, &chyba);
    QVERIFY(chyba.isEmpty());
    QCOMPARE(u.size(), 2);
    QCOMPARE(u.at(0).akcia, QStringLiteral("deleted"));
    QCOMPARE(u.at(0).detaily.value("record").toObject(), zaznam);
    QCOMPARE(u.at(0).kto.pouzivatel, QStringLiteral("jan"));
    QCOMPARE(u.at(0).kto.pocitac, QStringLiteral("pc1"));
    QCOMPARE(u.at(0).kto.Popis(), QStringLiteral("Ján Ďurčo"));
    // The time is kept in UTC. The one-hour window only checks that it was taken near the moment
    // of writing.
    QCOMPARE(u.at(0).cas.timeSpec(), Qt::UTC);
    QVERIFY(qAbs(u.at(0).cas.secsTo(QDateTime::currentDateTimeUtc())) < 3600);
    // pozicia is the offset where the event's line starts: 0 for the first line, past the first
    // line for the second.
    QCOMPARE(u.at(0).pozicia, 0);
    QVERIFY(u.at(1).pozicia > 0);
}

void TestClaDennik::tornLastLineIsSkipped()
{
    const QString db = databaza();
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {{"code", "01"}}));
    // A program killed in the middle of its append.
    QFile f(claDennik::CestaPre(db));
    QVERIFY(f.open(QIODevice::Append));
    // The line has no line feed and no closing brace, as a write cut off midway would leave it.
    f.write(R"({"time":"2026-12-13T10:00:00Z","user":"x","action":"add)");
    f.close();
    // The fragment is skipped without failing the read, so only the complete first event is
    // returned.
    QCOMPARE(claDennik::Nacitat(db).size(), 1);

    // The next event starts on a line of its own and is read whole.
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {{"code", "02"}}));
    const QList<claUdalostDennika> u = claDennik::Nacitat(db);
    QCOMPARE(u.size(), 2);
    // The new event parses with its own code "02", so its bytes were not glued to the torn
    // fragment.
    QCOMPARE(u.at(1).detaily.value("code").toString(), QStringLiteral("02"));
}

void TestClaDennik::eventsWaitForTheFirstFile()
{
    claDennik dennik;
    // No database is set yet, but Zapisat still succeeds and keeps both events in memory.
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {{"code", "01"}}));
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {{"code", "02"}}));
    QCOMPARE(dennik.CakajuceUdalosti(), 2);

    const QString db = databaza();
    // The journal must not exist before setDatabaza, so its later contents can only come from the
    // held events.
    QVERIFY(!QFile::exists(claDennik::CestaPre(db)));
    QVERIFY(dennik.setDatabaza(db));
    // Setting the database writes both held events and empties the queue.
    QCOMPARE(dennik.CakajuceUdalosti(), 0);
    QCOMPARE(claDennik::Nacitat(db).size(), 2);
}

void TestClaDennik::changesAfterTheLastSaveAreUnsaved()
{
    const QString db = databaza();
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    // Return values are not checked here; only the order of the five actions matters for the
    // expected list.
    dennik.Zapisat(claDennik::kPridany, {});
    dennik.Zapisat(claDennik::kUlozenie, {});
    dennik.Zapisat(claDennik::kStrateny, {});
    dennik.Zapisat(claDennik::kOdoslanie, {});
    dennik.Zapisat(claDennik::kVymazany, {});

    const QList<claUdalostDennika> u = claDennik::Nacitat(db);
    QList<bool> neulozene;
    for (const claUdalostDennika &e : u)
        neulozene.append(e.neulozena);
    // A send changes nothing in the database, so it is never unsaved.
    QCOMPARE(neulozene, (QList<bool>{false, false, true, false, true}));
}

void TestClaDennik::journalTakesTheDatabasesModeAndGroup()
{
    const QString db = databaza();
    // The mode is set before the first event, so the journal is created following 0640.
    QVERIFY(::chmod(QFile::encodeName(db).constData(), 0640) == 0);
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {}));
    struct stat d{}, j{};
    QCOMPARE(::stat(QFile::encodeName(db).constData(), &d), 0);
    QCOMPARE(::stat(QFile::encodeName(claDennik::CestaPre(db)).constData(), &j), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits that st_mode also holds.
    QCOMPARE(j.st_mode & 07777, 0640u);
    QCOMPARE(j.st_gid, d.st_gid);

    // The database's mode changed: the next event brings the journal along.
    QVERIFY(::chmod(QFile::encodeName(db).constData(), 0600) == 0);
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {}));
    QCOMPARE(::stat(QFile::encodeName(claDennik::CestaPre(db)).constData(), &j), 0);
    QCOMPARE(j.st_mode & 07777, 0600u);
}

void TestClaDennik::journalLiesBesideTheLinkTarget()
{
    // The target lies in the folder's root and the link in a sub-folder "odkazy". A journal beside
    // the link would land in "odkazy" instead.
    const QString ciel = databaza(QStringLiteral("ciel.qz.xml"));
    QVERIFY(QDir().mkdir(m_dir->filePath("odkazy")));
    const QString odkaz = m_dir->filePath("odkazy/dvere.qz.xml");
    QVERIFY(QFile::link(ciel, odkaz));
    // CestaPre resolves the link, so the journal name is the target's path with ".dennik" added.
    QCOMPARE(claDennik::CestaPre(odkaz), ciel + QStringLiteral(".dennik"));

    claDennik dennik;
    QVERIFY(dennik.setDatabaza(odkaz));
    QVERIFY(dennik.Zapisat(claDennik::kPridany, {}));
    // Reading through the target's own path finds the event written through the link.
    QCOMPARE(claDennik::Nacitat(ciel).size(), 1);
}

void TestClaDennik::journalThatIsALinkIsNotWritten()
{
    const QString db = databaza();
    const QString inam = m_dir->filePath("inam.txt");
    QVERIFY(writeFile(inam, "nedotknuty"));
    // The journal's path is made a symbolic link to an unrelated file before anything is written.
    QVERIFY(QFile::link(inam, claDennik::CestaPre(db)));

    claDennik dennik;
    QString chyba;
    // The refusal may come from setDatabaza or from Zapisat; either is accepted, as long as the
    // error names the journal path.
    QVERIFY(!dennik.setDatabaza(db, &chyba) || !dennik.Zapisat(claDennik::kPridany, {}, &chyba));
    QVERIFY(chyba.contains(claDennik::CestaPre(db)));
    // The link's target keeps its bytes, so nothing was written through the link.
    QCOMPARE(readFile(inam), QByteArray("nedotknuty"));
    // The event was not lost: it waits for a journal that can be written.
    QCOMPARE(dennik.CakajuceUdalosti(), 1);
}

void TestClaDennik::lastSends_data()
{
    // An empty value deletes the index and "fresh" keeps whatever is on disk. Any other value is
    // written as the index before the query: a size larger than the journal, offsets into the
    // middle of a line, or a first field other than "1".
    QTest::addColumn<QString>("index");
    QTest::addRow("no index") << QString();
    QTest::addRow("index up to date") << QStringLiteral("fresh");
    QTest::addRow("index beyond the file") << QStringLiteral("1 999999999 -1 -1\n");
    QTest::addRow("index pointing inside a line") << QStringLiteral("1 0 7 7\n");
    QTest::addRow("index of another format") << QStringLiteral("2 x\n");
}

void TestClaDennik::lastSends()
{
    QFETCH(QString, index);
    const QString db = databaza();
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    // Before any send both answers are empty.
    QCOMPARE(claDennik::PosledneOdoslania(db).posledne.has_value(), false);

    // Writes a send event with the given result and pocet codes, "0" up to pocet − 1.
    auto poslat = [&](const char *vysledok, int pocet) {
        QJsonArray kody;
        for (int i = 0; i < pocet; ++i)
            kody.append(QString::number(i));
        dennik.Zapisat(claDennik::kOdoslanie, {{"result", vysledok}, {"codes", kody}});
    };
    for (int i = 0; i < 50; ++i)
        dennik.Zapisat(claDennik::kPridany, {{"code", QString::number(i)}});
    poslat("verified", 3);
    // An added event whose note contains text resembling a send must not be taken for one. The
    // last send is still the failed one.
    dennik.Zapisat(claDennik::kPridany, {{"note", "\"action\":\"sent\" in a text"}});
    poslat("failed", 4);
    // Twenty events follow the sends, so neither send is the journal's last line.
    for (int i = 0; i < 20; ++i)
        dennik.Zapisat(claDennik::kStrateny, {});

    const QString cestaIndexu = claDennik::CestaPre(db) + QStringLiteral(".idx");
    if (index.isEmpty())
        QFile::remove(cestaIndexu);
    else if (index != QLatin1String("fresh"))
        QVERIFY(writeFile(cestaIndexu, index.toLatin1()));

    const claDennik::Odoslania o = claDennik::PosledneOdoslania(db);
    // posledne is the latest send of any result (failed, 4 codes); overene is the latest verified
    // one (3 codes).
    QVERIFY(o.posledne && o.overene);
    QCOMPARE(o.posledne->detaily.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(o.overene->detaily.value("codes").toArray().size(), 3);
    // Asked again, the index answers without looking through the journal.
    const QByteArray ulozeny = readFile(cestaIndexu);
    // Whatever index was planted, after the query it starts with "1 " and the journal's current
    // size, so a stale or foreign index was replaced.
    QVERIFY(ulozeny.startsWith("1 " + QByteArray::number(QFileInfo(claDennik::CestaPre(db)).size()) + ' '));
    const claDennik::Odoslania znova = claDennik::PosledneOdoslania(db);
    // The second answer, taken with the index just written, gives the same positions as the first.
    QCOMPARE(znova.posledne->pozicia, o.posledne->pozicia);
    QCOMPARE(znova.overene->pozicia, o.overene->pozicia);
}

void TestClaDennik::verifiedSendBeforeAnother_data()
{
    // A block of the backward look is 1 MB: the first send's line (some
    // 400 KB) lies wholly in the first block looked at, across two blocks,
    // or in the second one.
    QTest::addColumn<int>("vyplnKb");
    QTest::addColumn<int>("hranica"); // where the block boundary falls: -1 before the line, 0 in it, 1 after it
    // With no filler the large send ends right before the last send, and the 1 MB boundary lies
    // before its start.
    QTest::newRow("right before") << 0 << -1;
    // 800 KB of filler after the roughly 380 KB line (20000 codes of about 19 bytes each) puts the
    // boundary, 1024 KB back, inside that line.
    QTest::newRow("across the block boundary") << 800 << 0;
    // 1500 KB of filler pushes the whole line beyond the boundary.
    QTest::newRow("a block further") << 1500 << 1;
}

void TestClaDennik::verifiedSendBeforeAnother()
{
    QFETCH(int, vyplnKb);
    QFETCH(int, hranica);
    const QString db = databaza();
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    QJsonArray vela;
    for (int i = 0; i < 20000; ++i)
        vela.append(QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')));
    // The journal reads: failed "aa", the large verified send, failed "bb", the filler, then the
    // verified "cc".
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"result", "failed"}, {"codes", QJsonArray{"aa"}}}));
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"result", "verified"}, {"codes", vela}}));
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"result", "failed"}, {"codes", QJsonArray{"bb"}}}));
    const QString vypln(100, QLatin1Char('x'));
    const qint64 poPrvom = QFileInfo(claDennik::CestaPre(db)).size();
    // Adds 100-character notes until the journal has grown at least vyplnKb KB past its size after
    // the third send.
    while (QFileInfo(claDennik::CestaPre(db)).size() < poPrvom + vyplnKb * 1024)
        QVERIFY(dennik.Zapisat(claDennik::kPridany, {{"note", vypln}}));
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"result", "verified"}, {"codes", QJsonArray{"cc"}}, {"incremental", true}}));

    const claDennik::Odoslania o = claDennik::PosledneOdoslania(db);
    QVERIFY(o.overene);
    QCOMPARE(o.overene->detaily.value("codes").toArray(), QJsonArray{"cc"});
    // Looking back from "cc" must pass over the filler and the failed "bb" to reach the large
    // verified send, wherever the block boundary cuts.
    const auto pred = claDennik::OvereneOdoslaniePred(db, o.overene->pozicia);
    QVERIFY(pred);
    QCOMPARE(pred->detaily.value("codes").toArray().size(), 20000);
    const QList<claUdalostDennika> vsetky = claDennik::Nacitat(db);
    // Index 1 of the full read is the large send, since index 0 is the failed "aa".
    QCOMPARE(vsetky.at(1).pozicia, pred->pozicia);
    const qint64 hranicaBloku = o.overene->pozicia - 1024 * 1024;
    // The boundary is compared with the large line's start and with the start of the next line
    // ("bb") to get −1, 0 or 1, which must match the row's expected value.
    QCOMPARE(hranicaBloku < pred->pozicia ? -1 : hranicaBloku < vsetky.at(2).pozicia ? 0 : 1, hranica);
    // Before the first verified one there is none.
    QVERIFY(!claDennik::OvereneOdoslaniePred(db, pred->pozicia));
}

void TestClaDennik::codesAndRecordsOfAnEvent()
{
    claIdentifikator id;
    // The record keeps the code in lower case, so "01A54DCA18253042" becomes "01a54dca18253042".
    id.setKodIdentifikatoraLCase(QStringLiteral("01A54DCA18253042"));
    id.setPriezvisko(QStringLiteral("Ďurčová"));
    id.setMeno(QStringLiteral("Eva"));
    id.setPoschodie(QStringLiteral("3"));
    id.setCisloBytuKancelarie(QStringLiteral("12"));
    id.setPoznamky(QStringLiteral("Kľúč\r\nvrátiť"));
    // A negative value passes through unchanged, as seq −2 below.
    id.setPoradoveCisloPreDanePriezvisko(-2);
    id.setFlagStrateny(true);
    const QJsonObject z = claUdalostDennika::ZaznamIdentifikatora(id);
    QCOMPARE(z, (QJsonObject{{"code", "01a54dca18253042"}, {"surname", "Ďurčová"}, {"name", "Eva"}, {"floor", "3"},
                             {"flat", "12"}, {"notes", "Kľúč\r\nvrátiť"}, {"seq", -2}, {"lost", true}}));
    const claIdentifikator spat = claUdalostDennika::IdentifikatorZoZaznamu(z);
    // The round trip is checked through the summary text, the notes and the lost flag.
    QCOMPARE(spat.SuhrnnyPopis(), id.SuhrnnyPopis());
    QCOMPARE(spat.Poznamky(), id.Poznamky());
    QCOMPARE(spat.FlagStrateny(), true);
    // Empty fields are left out; notes with bare line feeds come back with CR LF.
    QCOMPARE(claUdalostDennika::ZaznamIdentifikatora(claIdentifikator()), (QJsonObject{{"code", ""}}));
    QCOMPARE(claUdalostDennika::IdentifikatorZoZaznamu({{"code", "ab"}, {"notes", "a\nb"}}).Poznamky(),
             QStringLiteral("a\r\nb"));

    // The codes: "codes" first, then those only records or changes name.
    claUdalostDennika u;
    u.detaily = {{"codes", QJsonArray{"AA", "bb"}},
                 {"records", QJsonArray{QJsonObject{{"code", "cc"}}}},
                 {"changes", QJsonArray{QJsonObject{{"code", "aa"}}}}};
    // With "codes" present, only it is used and lower-cased ("AA" becomes "aa"); records and
    // changes are ignored.
    QCOMPARE(u.Kody(), (QStringList{"aa", "bb"}));
    u.detaily.remove("codes");
    // Without "codes", the codes from "records" come first, then those from "changes": "cc", "aa".
    QCOMPARE(u.Kody(), (QStringList{"cc", "aa"}));
    // Zaznamy returns only the entries under "records", here one.
    QCOMPARE(u.Zaznamy().size(), 1);
}

void TestClaDennik::journalThatIsNoRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // All three kinds give the same reason line.
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Nie je to obyčajný súbor.");
    // Opening a FIFO for reading would wait for a writer: the main window,
    // which asks for the door's state at every redraw, would hang.
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("Nie je to obyčajný súbor.");
    // Reading a device that never ends would never reach the end of the journal.
    QTest::newRow("endless device") << QStringLiteral("device") << QStringLiteral("Nie je to obyčajný súbor.");
}

void TestClaDennik::journalThatIsNoRegularFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // databaza is called again below and returns the same file, because it already exists.
    const QString cesta = claDennik::CestaPre(databaza());
    // makeOddFile puts a file of the given kind at the journal's path.
    QVERIFY(makeOddFile(kind, cesta));
    QString chyba;
    const claDennik::Odoslania o = claDennik::PosledneOdoslania(databaza(), &chyba);
    QVERIFY(!o.posledne && !o.overene);
    // The message is a fixed heading, the journal path and the reason, joined with CR LF.
    QCOMPARE(chyba, QStringLiteral("Chyba bola počas čítania súboru\r\n") + cesta + QStringLiteral("\r\n") + reason);
    // The journal window reads the whole journal: the same refusal.
    chyba.clear();
    // Nacitat returns no events and the same message.
    QVERIFY(claDennik::Nacitat(databaza(), &chyba).isEmpty());
    QCOMPARE(chyba, QStringLiteral("Chyba bola počas čítania súboru\r\n") + cesta + QStringLiteral("\r\n") + reason);
}

// The Q_OBJECT class is declared in this file, so the file includes its own moc output.
QTEST_GUILESS_MAIN(TestClaDennik)
#include "test_claDennik.moc"
