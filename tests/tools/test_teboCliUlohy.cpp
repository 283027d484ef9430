/*
 * End-to-end tests of the tebo command-line tool run against a simulated device. Each test writes
 * an XML database into a fresh temporary directory and starts a SimProcess in "door" or "writer"
 * mode. It then runs the CLI with --port set to the simulator's path and checks the exit code, the
 * Slovak messages on standard error, what the simulator says it received, and whether the database
 * or its .bak copy changed. Some tests put a pseudo-terminal on stdin or stderr to drive prompts
 * and in-place progress, and one sends signals mid-task. Journal events read back through
 * claDennik::Nacitat are checked for several tasks.
 */
#include "model/claDennik.h"
#include "PlatneKody.h"
#include "ProcesCli.h"
#include "PtyPair.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include "model/claDennik.h"
#include "model/claZariadenie.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Codes are written in lowercase because kody() returns KodIdentifikatoraLCase and simulator
// values are compared against these strings directly; the "--upper" rows check that capitals from
// the device still match.
const QString kA = QStringLiteral("01d6237b2ed91ec9");
const QString kB = QStringLiteral("01bb1d6d132cde35");
const QString kC = QStringLiteral("01eee8b9997f5c91");
const QString kD = QStringLiteral("021cb801000000a2");
// kStrateny is flagged lost in kStyri, so a send must leave it off the device, and compare reports
// it as a security risk when the door still holds it.
const QString kStrateny = QStringLiteral("01a54dca18253042");

// Builds a minimal database with password "heslo" and CasOtvaraniaSec 5. The password shows up
// padded to ten characters ("heslo     ") on the door and in the chip image, and 5 becomes the
// door's opening_code "05". An empty argument gives a database with no identifiers.
QByteArray databaza(const QByteArray &identifikatory)
{
    return "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>" + identifikatory
           + "</Identifikatory></Root>";
}

// The extra XML in dalsie is spliced in raw after Kod, so callers pass owner names or the Strateny
// flag as ready-made elements.
QByteArray id(const QString &kod, const QByteArray &dalsie = {})
{
    return "<Id><Kod>" + kod.toLatin1() + "</Kod>" + dalsie + "</Id>";
}

// Four identifiers to transfer, one lost between them.
const QByteArray kStyri = databaza(id(kD, "<Priezvisko>Novák</Priezvisko><Meno>Ján</Meno>")
                                   + id(kStrateny, "<Strateny>1</Strateny><Priezvisko>Varga</Priezvisko>")
                                   + id(kB, "<Priezvisko>Čierny</Priezvisko>") + id(kA) + id(kC));
// The order a send must produce: database order with kStrateny skipped. The door's "code" values,
// the chip's 8-byte slots and the journal's "codes" list are all compared against it.
const QStringList kStyriKody = {kD, kB, kA, kC};

// These messages are matched as substrings of standard error, so wording changes in the CLI must
// be mirrored here.
const QString kChybaPosielania = QStringLiteral("Chyba bola počas posielania identifikátorov na zariadenie");
const QString kChybaNacitania = QStringLiteral("Chyba bola počas načítania identifikátorov zo zariadenia");
const QString kChybaCipu = QStringLiteral("Chyba bola počas prípravy prenosového čipu");
const QString kOtazkaOpakovania = QStringLiteral("Neprijatá odpoveď. Skúsiť znova?");
const QString kOtazkaPoctu = QStringLiteral("Nekorektný počet načítaných identifikátorov.");
const QString kVyzva = QStringLiteral("Priložte prenosový čip k dotykovej ploche!!!");
// What a failed send left on the door, on the line after its warning.
const QString kNedotknuty = kChybaPosielania + QStringLiteral(
    "\nZoznam identifikátorov v zariadení sa nezmenil: dvere otvárajú tie isté kľúče ako pred posielaním.");
// Expected when the line drops before the device's state can be known ("--vanish-after 5" in
// sendIsVerified), where the door ends up holding no codes.
const QString kNeznamy = kChybaPosielania + QStringLiteral(
    "\nNie je známe, ktoré identifikátory zariadenie teraz má. Pošlite zoznam znova.");
// Partial-store message. For example, neuplny(2, 4) is what a door started with "--store-limit 2"
// must produce after keeping two of the four codes.
QString neuplny(int k, int n)
{
    return kChybaPosielania + QStringLiteral("\nZariadenie má teraz len %1 z %2 identifikátorov: ostatné kľúče "
                                             "dvere neotvoria. Pošlite zoznam znova.").arg(k).arg(n);
}

// Loads a database the same way the application does and returns its codes in file order. A failed
// load returns a one-element sentinel list, so a QCOMPARE against an expected list fails visibly
// instead of passing on two empty lists.
QStringList kody(const QString &subor)
{
    claZariadenie z;
    if (!z.LoadFile(subor))
        return {QStringLiteral("<not loaded>")};
    QStringList out;
    for (const auto &i : z.Identifikatory())
        out << i->KodIdentifikatoraLCase();
    return out;
}

} // namespace

// Qt Test runs each slot in declaration order, and each slot ending in _data feeds rows to the
// slot of the same name; init() runs before every row.
class TestTeboCliUlohy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void sendThenReadGivesTheSameCodes();
    void read_data();
    void read();
    void chip_data();
    void chip();
    void yesRepeatsForASlowDevice();
    void sendIsVerified_data();
    void sendIsVerified();
    void failureLeavesTheDatabase_data();
    void failureLeavesTheDatabase();
    void signalAbortsTheTask_data();
    void signalAbortsTheTask();
    void progressOnATerminal();
    void compare_data();
    void compare();
    void sendOnlyNew_data();
    void sendOnlyNew();
    void tasksAreJournalled();

private:
    // Only valid after init() has created m_dir; every path a test uses lives inside the per-row
    // temporary directory.
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }
    // The application folder handed to the CLI; chip() later reads the image listing pm.txt from
    // it.
    QString appdir() const { return cesta(QStringLiteral("app")); }
    // Runs the CLI through SpustitCli and returns its Beh; tests read its kod, out and err fields.
    Beh spustit(const QStringList &argumenty) { return SpustitCli(m_dir->path(), appdir(), argumenty); }
    // Replaced in init() for every row, so the previous temporary directory is destroyed together
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTeboCliUlohy::initTestCase()
{
    // Both paths come from build-time macros; every test below needs the CLI and the simulator, so
    // a missing binary stops the run here.
    QVERIFY(QFileInfo(QStringLiteral(TEBO_CLI_PATH)).isExecutable());
    QVERIFY(QFileInfo(QStringLiteral(TEBO_SIM_PATH)).isExecutable());
}

void TestTeboCliUlohy::init()
{
    // A new directory per row keeps databases, .bak files and journals from one row out of the
    // next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The CLI is given this folder as its application folder, so it must exist before any run.
    QVERIFY(QDir().mkpath(appdir()));
}

void TestTeboCliUlohy::sendThenReadGivesTheSameCodes()
{
    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    // The door starts with one unrelated code, PlatnyKod(77). After the send its code list must
    // equal kStyriKody alone, which proves the old list was cleared first.
    QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--codes"), PlatnyKod(77)}));

    Beh b = spustit({QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()});
    QVERIFY2(b.kod == 0, qPrintable(b.err));
    QVERIFY2(b.err.contains(QStringLiteral("Identifikátory boli úspešne poslané na zariadenie")), qPrintable(b.err));
    // The device's old list is cleared; the lost identifier stays at home.
    QCOMPARE(sim.values(QStringLiteral("code")), kStyriKody);
    QCOMPARE(sim.value(QStringLiteral("password")), QStringLiteral("heslo     "));
    QCOMPARE(sim.value(QStringLiteral("opening_code")), QStringLiteral("05"));
    // A send reads the database but must not rewrite it or leave a backup.
    QCOMPARE(readFile(db), kStyri);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".bak")));

    const QString nova = cesta(QStringLiteral("nova.qz.xml"));
    // Reading into a file that does not exist, with --new, creates a database holding exactly the
    // door's codes in the door's order.
    b = spustit({QStringLiteral("read"), nova, QStringLiteral("--new"), QStringLiteral("--port"), sim.path()});
    QVERIFY2(b.kod == 0, qPrintable(b.err));
    QVERIFY2(b.err.contains(QStringLiteral("Počet nových identifikátorov: 4")), qPrintable(b.err));
    QCOMPARE(kody(nova), kStyriKody);
}

void TestTeboCliUlohy::read_data()
{
    // Rows whose obsah is empty also skip the before-and-after file checks in read().
    QTest::addColumn<QByteArray>("obsah"); // empty: no file
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<QStringList>("simVolby");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QStringList>("vysledok");
    QTest::addColumn<QString>("hlasenie");
    QTest::addColumn<bool>("ulozena");

    const QStringList abc = {QStringLiteral("--codes"), kA + QLatin1Char(',') + kB + QLatin1Char(',') + kC};
    // "--new" creates the file; "ulozena" says whether the run must save, which read() checks
    // through the file content, the .bak copy and two journal events.
    QTest::newRow("new database") << QByteArray() << QStringList{"--new"} << abc << 0 << QStringList{kA, kB, kC}
                                  << "Počet nových identifikátorov: 3" << true;
    QTest::newRow("empty database, nothing to ask") << databaza({}) << QStringList{} << abc << 0
                                                    << QStringList{kA, kB, kC} << "Počet nových identifikátorov: 3"
                                                    << true;
    // The database holds kB (with an owner) and kD, and the door holds kA, kB, kC. Merging keeps
    // kB and kD first, then appends kA and kC, so two are new.
    QTest::newRow("merge keeps the owners and adds the new codes")
        << databaza(id(kB, "<Priezvisko>Novák</Priezvisko>") + id(kD)) << QStringList{"--merge"} << abc << 0
        << QStringList{kB, kD, kA, kC} << "Počet nových identifikátorov: 2" << true;
    QTest::newRow("codes in capitals match") << databaza(id(kA)) << QStringList{"--merge"}
                                             << abc + QStringList{"--upper"} << 0 << QStringList{kA, kB, kC}
                                             << "Počet nových identifikátorov: 2" << true;
    // Without --merge a non-empty database is refused with exit 1 before the device is contacted;
    // read() checks that the simulator saw zero requests.
    QTest::newRow("non-empty without --merge") << databaza(id(kD)) << QStringList{} << abc << 1 << QStringList{kD}
                                               << "Odpoveď: Nie (--merge doplní zoznam)" << false;
    // Every code is already known: exit 0, but nothing is saved and nothing is journalled.
    QTest::newRow("all known") << databaza(id(kC) + id(kB) + id(kA)) << QStringList{"--merge"} << abc << 0
                               << QStringList{kC, kB, kA} << "Nie sú nové identifikátory" << false;
    // The non-code line "xyz" is left out and reported with its count and quoted text, while the
    // two valid codes are still saved.
    QTest::newRow("lines that are no code are refused")
        << QByteArray() << QStringList{"--new"}
        << QStringList{"--codes", kA + ",xyz," + kB} << 0 << QStringList{kA, kB}
        << "Počet nových identifikátorov: 2\nNeplatné riadky zo zariadenia (neboli pridané): 1\n\"xyz\"\n" << true;
}

void TestTeboCliUlohy::read()
{
    QFETCH(QByteArray, obsah);
    QFETCH(QStringList, volby);
    QFETCH(QStringList, simVolby);
    QFETCH(int, kod);
    QFETCH(QStringList, vysledok);
    QFETCH(QString, hlasenie);
    QFETCH(bool, ulozena);

    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    if (!obsah.isEmpty())
        QVERIFY(writeFile(db, obsah));
    // Snapshot of the codes before the read, used below to work out which codes the journal's read
    // event must list as new.
    const QStringList kodyPred = obsah.isEmpty() ? QStringList() : kody(db);
    const qsizetype udalostiPred = claDennik::Nacitat(db).size();
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("door"), simVolby));
    const Beh b = spustit(QStringList{QStringLiteral("read"), db, QStringLiteral("--port"), sim.path()} + volby);
    QVERIFY2(b.kod == kod, qPrintable(b.err));
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
    QCOMPARE(kody(db), vysledok);
    // What the read added is one event, then the save.
    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(db);
    // A saving read adds exactly two events, "read" then "saved"; a refused or all-known read adds
    // none.
    QCOMPARE(udalosti.size(), udalostiPred + (ulozena ? 2 : 0));
    if (ulozena) {
        // For the merge row, kodyPred is {kB, kD} and vysledok is {kB, kD, kA, kC}, so nove is
        // {kA, kC} and "new" must be 2.
        QStringList nove;
        for (const QString &k : vysledok)
            if (!kodyPred.contains(k))
                nove << k;
        // The read event is second to last because the save event always follows it.
        const claUdalostDennika &u = udalosti[udalosti.size() - 2];
        QCOMPARE(u.akcia, QStringLiteral("read"));
        QCOMPARE(u.detaily.value("port").toString(), sim.path());
        QCOMPARE(u.detaily.value("new").toInt(), nove.size());
        QCOMPARE(u.Kody(), nove);
        QCOMPARE(udalosti.back().akcia, QStringLiteral("saved"));
    }
    if (!obsah.isEmpty()) {
        // The file content changes exactly when the row saves, and only a save leaves a .bak
        // holding the previous content.
        QCOMPARE(readFile(db) != obsah, ulozena);
        // The program's own save keeps the previous content.
        QCOMPARE(QFileInfo::exists(db + QStringLiteral(".bak")), ulozena);
        if (ulozena)
            QCOMPARE(readFile(db + QStringLiteral(".bak")), obsah);
    }
    // Only the refusal row exits 1; zero requests shows the check happens before any talk with the
    // device.
    if (kod == 1)
        QCOMPARE(sim.value(QStringLiteral("requests")), QStringLiteral("0"));
}

void TestTeboCliUlohy::chip_data()
{
    QTest::addColumn<QStringList>("simVolby");
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<int>("kod");
    // kodCasu is the byte chip() expects at offset 8142 of the image. With CasOtvaraniaSec 5 it is
    // 50 for family sorvel and 5 for other.
    QTest::addColumn<int>("kodCasu"); // -1: nothing written
    QTest::addColumn<QStringList>("hlasenie");

    const QString hotovo = QStringLiteral("Prenosový čip bol úspešne pripravený.");
    QTest::newRow("Sorvel") << QStringList{} << QStringList{"--family", "sorvel"} << false << 0 << 50
                            << QStringList{"Odpoveď: Áno", hotovo};
    QTest::newRow("other family") << QStringList{} << QStringList{"--family", "other"} << false << 0 << 5
                                  << QStringList{"Odpoveď: Nie", hotovo};
    // With stdin on the null device and no --yes, the chip prompt cannot be answered. The task
    // fails, and the writer must record no written block.
    QTest::newRow("chip missing, no terminal, no --yes")
        << QStringList{"--chip-after", "2"} << QStringList{"--family", "other"} << false << 1 << -1
        << QStringList{kVyzva, "Bez terminálu sa pokračuje len s --yes.", kChybaCipu};
    QTest::newRow("chip missing, --yes") << QStringList{"--chip-after", "2"}
                                         << QStringList{"--family", "other", "--yes"} << false << 0 << 5
                                         << QStringList{kVyzva, hotovo};
    // "--no-chip" never presents a chip and "--chip-wait 0" gives up at once, so the task fails
    // with the wait message and nothing is written.
    QTest::newRow("chip missing, never placed, --yes")
        << QStringList{"--no-chip"} << QStringList{"--family", "other", "--yes", "--chip-wait", "0"} << false << 1
        << -1 << QStringList{"Čip nebol priložený do 0 s (--chip-wait).", kChybaCipu};
    // On a terminal the test presses Enter at each prompt; "--chip-after 2" makes the writer miss
    // the chip twice, so two prompts are expected.
    QTest::newRow("chip missing, Enter on the terminal")
        << QStringList{"--chip-after", "2"} << QStringList{"--family", "sorvel"} << true << 0 << 50
        << QStringList{"Potom stlačte Enter", hotovo};
}

// Four identifiers fill block 00; block 01 starts at 8 x 4 and is written
// too, then the last block with password, counts and opening time.
void TestTeboCliUlohy::chip()
{
    QFETCH(QStringList, simVolby);
    QFETCH(QStringList, volby);
    QFETCH(bool, terminal);
    QFETCH(int, kod);
    QFETCH(int, kodCasu);
    QFETCH(QStringList, hlasenie);

    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("writer"), simVolby));
    // The pair is created in every row but used as stdin only when terminal is set. Otherwise
    // stdin is the null device, so any read by the CLI sees end of file at once.
    PtyPair vstup;
    QProcess p;
    PripravitCli(p, m_dir->path(), appdir(),
                 QStringList{QStringLiteral("chip"), db, QStringLiteral("--port"), sim.path()} + volby);
    if (terminal) {
        QVERIFY(vstup.ok());
        p.setStandardInputFile(vstup.path());
    } else {
        p.setStandardInputFile(QProcess::nullDevice());
    }
    p.start();
    QVERIFY(p.waitForStarted(30000));
    QString err;
    int odpovedane = 0;
    if (terminal) {
        // Enter at every prompt, as a person at the terminal would.
        p.setReadChannel(QProcess::StandardError);
        // Accumulates stderr and answers one newline for each new occurrence of the prompt. The
        // loop only ends once the process has exited, so no prompt goes unanswered.
        for (;;) {
            err += QString::fromUtf8(p.readAllStandardError());
            if (odpovedane < err.count(kVyzva)) {
                QVERIFY(vstup.write("\n"));
                ++odpovedane;
                continue;
            }
            if (p.state() == QProcess::NotRunning)
                break;
            // waitForReadyRead returns false when the process exits, which is accepted here; the
            // next pass then sees NotRunning and leaves the loop.
            QVERIFY2(p.waitForReadyRead(60000) || p.state() == QProcess::NotRunning, qPrintable(err));
        }
        QCOMPARE(odpovedane, 2);
    }
    // Collects the exit code and any stderr not yet read, then appends it to what the loop already
    // gathered.
    const Beh b = DokoncitCli(p);
    err += b.err;
    QVERIFY2(b.kod == kod, qPrintable(err));
    for (const QString &h : hlasenie)
        QVERIFY2(err.contains(h), qPrintable(err));

    // A negative kodCasu marks a failing row: the writer must report an empty "written" list, and
    // there is no image to check.
    if (kodCasu < 0) {
        QCOMPARE(sim.value(QStringLiteral("written")), QString());
        return;
    }
    if (simVolby.contains(QStringLiteral("--chip-after"))) {
        // The writer answered CHYBA at once, twice; each request came again
        // only after a pause.
        const QStringList casy = sim.values(QStringLiteral("request_ms"));
        // Checks the gaps between the second and third, and the third and fourth, recorded request
        // times; each must be at least 200 ms.
        for (int i = 1; i <= 2; ++i)
            QVERIFY2(casy[i + 1].toLongLong() - casy[i].toLongLong() >= 200, qPrintable(casy.join(QLatin1Char(' '))));
    }
    // Blocks 00, 01 and fe must be both written and read back, in that order.
    QCOMPARE(sim.value(QStringLiteral("written")), QStringLiteral("00,01,fe"));
    QCOMPARE(sim.value(QStringLiteral("read")), QStringLiteral("00,01,fe"));
    // The expected image is 8160 zero bytes. Each code's eight bytes go to offset 8*i, so the four
    // codes occupy 0–31. The ten-byte password goes at 8128, the count 4 (kStyriKody's size,
    // without kStrateny) at 8139 and 8141, and the opening-time byte at 8142.
    QByteArray cip(8160, '\0');
    for (int i = 0; i < kStyriKody.size(); ++i)
        cip.replace(8 * i, 8, QByteArray::fromHex(kStyriKody[i].toLatin1()));
    cip.replace(8128, 10, "heslo     ");
    cip[8139] = 4;
    cip[8141] = 4;
    cip[8142] = char(kodCasu);
    // Round-tripping the simulator's hex through fromHex and toHex normalises its letter case, and
    // comparing hex makes a mismatch readable.
    QCOMPARE(QByteArray::fromHex(sim.value(QStringLiteral("memory")).toLatin1()).toHex(), cip.toHex());
    // The listing of the image lies in the application folder.
    const QByteArray pm = readFile(cesta(QStringLiteral("app/pm.txt")));
    // pm.txt lists each byte as decimal offset, tab, two-digit uppercase hex and CRLF. Its first
    // two lines are therefore the first two bytes of kD, 02 and 1C.
    QVERIFY(pm.startsWith("0\t02\r\n1\t1C\r\n"));
    // The opening-time line for offset 8142: 50 becomes "32" and 5 becomes "05" after padding to
    // two digits and uppercasing.
    QVERIFY(pm.contains(QByteArrayLiteral("\r\n8142\t") + QByteArray::number(kodCasu, 16).rightJustified(2, '0').toUpper()
                        + "\r\n"));
}

// The device answers from its sixth request on: the five attempts pass
// unanswered, --yes repeats, and the task ends as it would in the window.
void TestTeboCliUlohy::yesRepeatsForASlowDevice()
{
    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    // "--silent 5" leaves the first five requests unanswered.
    QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--silent"), QStringLiteral("5")}));
    const Beh b = spustit({QStringLiteral("--yes"), QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()});
    QVERIFY2(b.kod == 0, qPrintable(b.err));
    // With --yes the retry question is asked exactly once and answered Áno, after which the send
    // completes normally.
    QVERIFY2(b.err.contains(kOtazkaOpakovania + QStringLiteral("\nOdpoveď: Áno\n")), qPrintable(b.err));
    QCOMPARE(b.err.count(kOtazkaOpakovania), 1);
    QVERIFY2(b.err.contains(QStringLiteral("Zistenie verzie #5")), qPrintable(b.err));
    QCOMPARE(sim.values(QStringLiteral("code")), kStyriKody);
}

// A send ends in success only when the device's own count confirms the
// list; a failure says what the door holds now. Four identifiers: requests
// ? (1), P? (2), H= (3), C= (4), V (5), the codes, the final P?.
void TestTeboCliUlohy::sendIsVerified_data()
{
    QTest::addColumn<QStringList>("simVolby");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QStringList>("hlasenie"); // in this order, the last one last
    QTest::addColumn<int>("kodov");            // codes the device holds

    // With "--store-limit 2" the device keeps two codes, so the send reports "2 z 4" and then the
    // partial-store message.
    QTest::newRow("the device keeps two")
        << QStringList{"--store-limit", "2"} << 1
        << QStringList{"Zariadenie uložilo 2 z 4 identifikátorov\n", neuplny(2, 4)} << 2;
    // A reply that only starts with OK counts as no answer. Without --yes the retry question is
    // answered Zrušiť, and the door keeps two codes.
    QTest::newRow("a reply that only begins with OK")
        << QStringList{"--store-limit", "2", "--full-reply", "OK_BUT_FULL"} << 1
        << QStringList{kOtazkaOpakovania + "\nOdpoveď: Zrušiť", neuplny(2, 4)} << 2;
    // The device refuses the fourth code, kC, after storing three; the refused command and code
    // are printed before the partial-store message.
    QTest::newRow("the device refuses a code")
        << QStringList{"--store-limit", "3", "--full-reply", "ERR"} << 1
        << QStringList{"Zariadenie odmietlo príkaz Z=" + kC + "\n" + kC + "\n", neuplny(3, 4)} << 3;
    QTest::newRow("the line goes during the clear")
        << QStringList{"--vanish-after", "5"} << 1 << QStringList{kNeznamy} << 0;
    // Following the numbering above, requests 7 and 9 are the second and fourth codes; a late
    // reply and a lost request there must still end in a verified send of all four.
    QTest::newRow("a late reply, then a lost request")
        << QStringList{"--late", "7", "--lose", "9"} << 0
        << QStringList{"Identifikátory boli úspešne poslané na zariadenie"} << 4;
}

void TestTeboCliUlohy::sendIsVerified()
{
    QFETCH(QStringList, simVolby);
    QFETCH(int, kod);
    QFETCH(QStringList, hlasenie);
    QFETCH(int, kodov);

    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("door"), simVolby));
    const Beh b = spustit({QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()});
    QVERIFY2(b.kod == kod, qPrintable(b.err));
    // Each message is searched from where the previous one matched, so the messages must appear in
    // the listed order, not merely somewhere in stderr.
    qsizetype od = 0;
    for (const QString &h : hlasenie) {
        od = b.err.indexOf(h, od);
        QVERIFY2(od >= 0, qPrintable(h + QStringLiteral("\n---\n") + b.err));
    }
    // The last expected message must also end stderr, apart from trailing whitespace.
    QVERIFY2(b.err.trimmed().endsWith(hlasenie.last()), qPrintable(b.err));
    // The door must hold exactly the first kodov codes of the send order, and the database must
    // stay byte-identical.
    QCOMPARE(sim.values(QStringLiteral("code")), kStyriKody.mid(0, kodov));
    QCOMPARE(readFile(db), kStyri);
}

void TestTeboCliUlohy::failureLeavesTheDatabase_data()
{
    QTest::addColumn<QString>("rezim");
    QTest::addColumn<QStringList>("simVolby");
    QTest::addColumn<QStringList>("volby");
    // otazka is the question text counted in stderr, and otazok is how many times it must appear.
    QTest::addColumn<QString>("otazka");
    QTest::addColumn<int>("otazok");
    QTest::addColumn<QStringList>("hlasenie");

    QTest::newRow("send, silent device")
        << "door" << QStringList{"--silent", "1000"} << QStringList{"send"} << kOtazkaOpakovania << 1
        << QStringList{kOtazkaOpakovania + "\nOdpoveď: Zrušiť (--yes odpovie kladne)\n", kNedotknuty};
    // With "--retries 1" the first question is answered Áno and the second Zrušiť, citing the
    // limit, so the question appears twice.
    QTest::newRow("send, silent device, --yes stops after the repeats")
        << "door" << QStringList{"--silent", "1000"} << QStringList{"send", "--yes", "--retries", "1"}
        << kOtazkaOpakovania << 2
        << QStringList{"Odpoveď: Áno\n", "Odpoveď: Zrušiť (opakovaní už bolo 1, pozri --retries)\n", kNedotknuty};
    QTest::newRow("send, unsupported device")
        << "door" << QStringList{"--version", "INY1_0"} << QStringList{"send"} << kOtazkaOpakovania << 0
        << QStringList{"Nepodporovaná verzia zariadenia\nINY1_0\n", kNedotknuty};
    QTest::newRow("read, device vanishes at the list")
        << "door" << QStringList{"--vanish-after", "3"} << QStringList{"read", "--merge"} << kOtazkaOpakovania << 0
        << QStringList{kChybaNacitania};
    QTest::newRow("read, short list declined")
        << "door" << QStringList{"--codes", kA + "," + kB + "," + kC, "--drop-lines", "1"}
        << QStringList{"read", "--merge"} << kOtazkaPoctu << 1 << QStringList{"\n2/3\nOdpoveď: Zrušiť", kChybaNacitania};
    // "--retries 2" allows two repeats, so the count question is asked three times before the read
    // gives up.
    QTest::newRow("read, short list, --yes stops after the repeats")
        << "door" << QStringList{"--codes", kA + "," + kB + "," + kC, "--drop-lines", "1"}
        << QStringList{"read", "--merge", "--yes", "--retries", "2"} << kOtazkaPoctu << 3
        << QStringList{"Odpoveď: Zrušiť (opakovaní už bolo 2, pozri --retries)", kChybaNacitania};
    // The door announces 2 codes but keeps sending lines; the read stops after more than 12 lines
    // and fails.
    QTest::newRow("read, a list that never ends")
        << "door" << QStringList{"--codes", kA + "," + kB, "--endless", "5"} << QStringList{"read", "--merge"}
        << kOtazkaPoctu << 0
        << QStringList{"Zariadenie neukončilo zoznam: ohlásilo 2 identifikátorov, ale poslalo viac ako 12 riadkov. "
                       "Čítanie bolo zastavené.\n",
                       kChybaNacitania};
    // Block 1 always reads back differently, even after a rewrite, so the chip task fails with the
    // damaged-chip message.
    QTest::newRow("chip, a block that always reads back otherwise")
        << "writer" << QStringList{"--bad-readback", "1"} << QStringList{"chip", "--family", "other"}
        << kOtazkaOpakovania << 0
        << QStringList{"Blok údajov #1 prečítaný z čipu sa líši od zapísaného ani po opätovnom zápise. Čip je asi "
                       "poškodený, skúste iný čip.\n",
                       kChybaCipu};
    QTest::newRow("chip, writer vanishes")
        << "writer" << QStringList{"--vanish-after", "3"} << QStringList{"chip", "--family", "other"}
        << kOtazkaOpakovania << 0 << QStringList{kChybaCipu};
}

void TestTeboCliUlohy::failureLeavesTheDatabase()
{
    QFETCH(QString, rezim);
    QFETCH(QStringList, simVolby);
    QFETCH(QStringList, volby);
    QFETCH(QString, otazka);
    QFETCH(int, otazok);
    QFETCH(QStringList, hlasenie);

    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    QVERIFY(sim.start(rezim, simVolby));
    // Removes the subcommand so the remaining options follow the database path and --port on the
    // command line.
    const QString prikaz = volby.takeFirst();
    const Beh b = spustit(QStringList{prikaz, db, QStringLiteral("--port"), sim.path()} + volby);
    QVERIFY2(b.kod == 1, qPrintable(b.err));
    QCOMPARE(b.err.count(otazka), otazok);
    for (const QString &h : hlasenie)
        QVERIFY2(b.err.contains(h), qPrintable(b.err));
    QVERIFY2(b.err.trimmed().endsWith(hlasenie.last()), qPrintable(b.err));
    // Every failure row must leave the database byte-identical with no .bak, and the simulator
    // must have counted at least one request, so the failure came from the exchange and not from
    // an earlier check.
    QCOMPARE(readFile(db), kStyri);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".bak")));
    QVERIFY(sim.value(QStringLiteral("requests")).toInt() > 0);
}

// The signal comes while the task waits for a reply, receives the list or
// writes the chip; the task stops at once, without the retry question.
void TestTeboCliUlohy::signalAbortsTheTask_data()
{
    QTest::addColumn<QString>("rezim");
    QTest::addColumn<QStringList>("simVolby");
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<QString>("po");  // the signal goes once stderr shows this
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("chyba");
    QTest::addColumn<bool>("terminal"); // standard input

    // 400 codes paced by the simulator make the list transfer long enough to receive a signal in
    // the middle.
    QStringList vela;
    for (int i = 0; i < 400; ++i)
        vela << PlatnyKod(std::uint64_t(1000 + i));
    QTest::newRow("send, SIGINT while the device is silent")
        << "door" << QStringList{"--silent", "1000"} << QStringList{"send"} << "Zistenie verzie" << int(SIGINT)
        << kChybaPosielania << false;
    QTest::newRow("read, SIGTERM while the list arrives")
        << "door" << QStringList{"--pace", "--codes", vela.join(QLatin1Char(','))} << QStringList{"read", "--merge"}
        << "Načítané identifikátory" << int(SIGTERM) << kChybaNacitania << false;
    // With --pace the writer is slow between blocks; the signal goes once block #1 is being sent.
    QTest::newRow("chip, SIGINT between the blocks")
        << "writer" << QStringList{"--pace"} << QStringList{"chip", "--family", "other", "--yes"}
        << "Poslanie bloku údajov #1(" << int(SIGINT) << kChybaCipu << false;
    // The chip never appears, so the CLI waits at the Enter prompt on a terminal when the signal
    // arrives.
    QTest::newRow("chip, SIGINT at the prompt on the terminal")
        << "writer" << QStringList{"--no-chip"} << QStringList{"chip", "--family", "other"} << "Potom stlačte Enter"
        << int(SIGINT) << kChybaCipu << true;
}

void TestTeboCliUlohy::signalAbortsTheTask()
{
    QFETCH(QString, rezim);
    QFETCH(QStringList, simVolby);
    QFETCH(QStringList, volby);
    QFETCH(QString, po);
    QFETCH(int, signal);
    QFETCH(QString, chyba);
    QFETCH(bool, terminal);

    // Enough identifiers for many chip blocks.
    QByteArray idy = id(kD, "<Priezvisko>Novák</Priezvisko>");
    // 200 extra codes from PlatnyKod(5000) upwards, after kD, give the chip and send tasks many
    // blocks or commands to be interrupted in.
    for (int i = 0; i < 200; ++i)
        idy += id(PlatnyKod(std::uint64_t(5000 + i)));
    const QByteArray obsah = databaza(idy);
    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, obsah));
    SimProcess sim;
    QVERIFY(sim.start(rezim, simVolby));
    const QString prikaz = volby.takeFirst();
    QProcess p;
    PripravitCli(p, m_dir->path(), appdir(), QStringList{prikaz, db, QStringLiteral("--port"), sim.path()} + volby);
    PtyPair vstup;
    QVERIFY(vstup.ok());
    // The PtyPair must be usable in every row, but it is stdin only in the terminal row.
    p.setStandardInputFile(terminal ? vstup.path() : QProcess::nullDevice());
    p.start();
    QVERIFY(p.waitForStarted(30000));
    QString err;
    // Keeps appending stderr until the trigger text appears or the process exits; the next check
    // then requires it to be still running, so the signal lands mid-task.
    QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(p.readAllStandardError())).contains(po)
                                 || p.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(p.state() == QProcess::Running, qPrintable(err));
    // For a silent door, waits until the simulator has counted a request, so the signal arrives
    // while the CLI waits for a reply rather than before it first asks.
    if (rezim == QLatin1String("door") && simVolby.contains(QStringLiteral("--silent")))
        QTRY_VERIFY_WITH_TIMEOUT(sim.value(QStringLiteral("requests")).toInt() >= 1, 30000);
    QCOMPARE(::kill(pid_t(p.processId()), signal), 0);
    const Beh b = DokoncitCli(p);
    err += b.err;
    QVERIFY2(b.kod == 1, qPrintable(err));
    // The interruption message must be followed directly by the task's own error line, and the
    // retry question must never appear.
    QVERIFY2(err.contains(QStringLiteral("Úloha bola prerušená.\n") + chyba), qPrintable(err));
    QVERIFY2(!err.contains(kOtazkaOpakovania), qPrintable(err));
    // An interrupted task leaves the database byte-identical and writes no .bak.
    QCOMPARE(readFile(db), obsah);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".bak")));
    // For the writer, block fe must never have been written, so an interrupted chip never gets its
    // final block.
    if (rezim == QLatin1String("writer"))
        QVERIFY(!sim.value(QStringLiteral("written")).contains(QStringLiteral("fe")));
}

// On a terminal the progress is one line redrawn in place, with the counts
// and the elapsed time, cleared before each message.
void TestTeboCliUlohy::progressOnATerminal()
{
    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("door")));
    PtyPair chyby;
    QVERIFY(chyby.ok());
    QProcess p;
    PripravitCli(p, m_dir->path(), appdir(), {QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()});
    // Sending stderr to a pseudo-terminal makes the CLI see a terminal and draw progress in place
    // instead of writing timestamped log lines.
    p.setStandardErrorFile(chyby.path());
    p.start();
    QVERIFY(p.waitForStarted(30000));
    // Drained while it runs, so a full terminal buffer never holds it up.
    QByteArray vystup;
    QElapsedTimer limit;
    limit.start();
    // Polls for up to 180 seconds, draining the terminal between waits.
    while (!p.waitForFinished(100) && limit.elapsed() < 180000)
        vystup += chyby.read(0, 0);
    const Beh b = DokoncitCli(p);
    QCOMPARE(b.kod, 0);
    // Collects whatever the terminal still holds after the process has finished.
    vystup += chyby.read(1, 30000);
    const QString t = QString::fromUtf8(vystup);
    // The progress line starts with a carriage return and shows item 4/4, the count [4/4] and
    // elapsed time beginning "0:".
    QVERIFY2(t.contains(QStringLiteral("\rKonfigurovanie identifikátora 4/4 [4/4]  0:")), qPrintable(t));
    // "\r\x1b[K" returns to the line start and erases to its end before the final message, so no
    // progress remnant remains.
    QVERIFY2(t.contains(QStringLiteral("\r\x1b[KIdentifikátory boli úspešne poslané na zariadenie")), qPrintable(t));
    // No log lines with a time in front, as a pipe gets them.
    QVERIFY2(!t.contains(QStringLiteral("0:00 Zistenie verzie")), qPrintable(t));
}

void TestTeboCliUlohy::compare_data()
{
    QTest::addColumn<QStringList>("simVolby");
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<int>("kod");
    // The value "json" is a marker: compare() then parses stdout as JSON instead of comparing it
    // exactly.
    QTest::addColumn<QString>("vystup"); // standard output, exactly
    QTest::addColumn<QString>("hlasenie"); // in standard error

    const QString k77 = PlatnyKod(77);
    const QString styri = kStyriKody.join(QLatin1Char(','));
    // kD and kB stay at home, kStrateny is lost but still on the door, k77 is unknown.
    const QStringList ine{QStringLiteral("--codes"), kA + "," + kStrateny + "," + kC + "," + k77};
    const QString zhodne4 = QStringLiteral("Zhodných identifikátorov: 4, na zariadení spolu: 4\n");
    // Exit codes: 0 when the door matches, 1 when there are differences, 2 when no comparison
    // could be made.
    QTest::newRow("the door holds the database")
        << QStringList{"--codes", styri} << QStringList{} << 0
        << "Bezpečnostné riziko: stratené identifikátory na zariadení: 0\n"
           "Na zariadení, ale nie v databáze: 0\n"
           "V databáze, ale nie na zariadení: 0\n"
           + zhodne4 + "Zariadenie obsahuje presne identifikátory databázy, ktoré nie sú stratené.\n"
        << "Načítané identifikátory 4";
    QTest::newRow("the door holds the database, json")
        << QStringList{"--codes", styri, "--upper"} << QStringList{"--format", "json"} << 0 << "json" << "";
    QTest::newRow("differences as a table")
        << ine << QStringList{"--format", "table"} << 1
        << "Bezpečnostné riziko: stratené identifikátory na zariadení: 1\n"
           "Identifikátor     Stratený  P.č.  Priezvisko  Meno  Poschodie  Č.b.  Poznámky\n"
           + kStrateny + "  Stratený        Varga\n"
           "\n"
           "Na zariadení, ale nie v databáze: 1\n"
           "Identifikátor     Stratený  P.č.  Priezvisko  Meno  Poschodie  Č.b.  Poznámky\n"
           + k77 + "\n"
           "\n"
           "V databáze, ale nie na zariadení: 2\n"
           "Identifikátor     Stratený  P.č.  Priezvisko  Meno  Poschodie  Č.b.  Poznámky\n"
           + kB + "                  Čierny\n"
           + kD + "                  Novák       Ján\n"
           "\n"
           "Zhodných identifikátorov: 2, na zariadení spolu: 4\n"
        << "";
    QTest::newRow("differences as csv")
        << ine << QStringList{"--format", "csv"} << 1
        << "Rozdiel,Kód,Priezvisko,Meno,Poradové číslo,Číslo bytu/kancelárie,Poschodie,Stratený,Poznámky\r\n"
           "StrateneNaZariadeni," + kStrateny + ",Varga,,,,,1,\r\n"
           "NaZariadeniNieVDatabaze," + k77 + ",,,,,,0,\r\n"
           "VDatabazeNieNaZariadeni," + kB + ",Čierny,,,,,0,\r\n"
           "VDatabazeNieNaZariadeni," + kD + ",Novák,Ján,,,,0,\r\n"
        << "Zhodných identifikátorov: 2, na zariadení spolu: 4";
    QTest::newRow("differences as json") << ine << QStringList{"--format", "json"} << 1 << "json" << "";
    // No comparison was made: that is not a difference.
    QTest::newRow("silent door") << QStringList{"--silent", "1000"} << QStringList{} << 2 << ""
                                 << "Neprijatá odpoveď. Skúsiť znova?\nOdpoveď: Zrušiť (--yes odpovie kladne)\n"
                                    "Chyba bola počas porovnania so zariadením";
    // The door drops one of four lines, so 3/4 is reported; declining the question aborts the
    // comparison with exit 2.
    QTest::newRow("short list declined")
        << QStringList{"--codes", styri, "--drop-lines", "1"} << QStringList{} << 2 << ""
        << "(Voľba 'Nie' znamená porovnanie aktuálne načítaných identifikátorov)\n3/4\nOdpoveď: Zrušiť";
    QTest::newRow("short list, --yes reads again")
        << QStringList{"--codes", styri, "--drop-lines", "1"} << QStringList{"--yes", "--retries", "1"} << 2 << ""
        << "Odpoveď: Zrušiť (opakovaní už bolo 1, pozri --retries)";
    QTest::newRow("unsupported door") << QStringList{"--version", "INY1_0"} << QStringList{} << 2 << ""
                                      << "Nepodporovaná verzia zariadenia\nINY1_0\n";
}

// The exit status tells a script whether the door holds what the database
// says; reading the door changes neither the door nor the database.
void TestTeboCliUlohy::compare()
{
    QFETCH(QStringList, simVolby);
    QFETCH(QStringList, volby);
    QFETCH(int, kod);
    QFETCH(QString, vystup);
    QFETCH(QString, hlasenie);

    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("door"), simVolby));
    // Snapshot of the door's codes before the run; the comparison must leave them unchanged.
    const QStringList naDverach = sim.values(QStringLiteral("code"));
    const Beh b = spustit(QStringList{QStringLiteral("compare"), db, QStringLiteral("--port"), sim.path()} + volby);
    QVERIFY2(b.kod == kod, qPrintable(b.out + b.err));
    QVERIFY2(b.err.contains(hlasenie), qPrintable(b.err));
    if (vystup == QLatin1String("json")) {
        QJsonParseError chyba;
        const QJsonObject o = QJsonDocument::fromJson(b.out.toUtf8(), &chyba).object();
        QCOMPARE(chyba.error, QJsonParseError::NoError);
        // A local lambda that shadows the namespace kody(); it collects the "Kod" field of each
        // object in one named array of the JSON result.
        auto kody = [&o](const char *skupina) {
            QStringList out;
            for (const QJsonValue &v : o.value(QLatin1String(skupina)).toArray())
                out << v.toObject().value(QStringLiteral("Kod")).toString();
            return out;
        };
        const bool zhoduju = kod == 0;
        QCOMPARE(o.value(QStringLiteral("Zhoduju")).toBool(), zhoduju);
        // Zhodne is 4 when all match and 2 for the differing door, while NaZariadeni is 4 either
        // way.
        QCOMPARE(o.value(QStringLiteral("Zhodne")).toInt(), zhoduju ? 4 : 2);
        QCOMPARE(o.value(QStringLiteral("NaZariadeni")).toInt(), 4);
        QCOMPARE(kody("StrateneNaZariadeni"), zhoduju ? QStringList() : QStringList{kStrateny});
        QCOMPARE(kody("NaZariadeniNieVDatabaze"), zhoduju ? QStringList() : QStringList{PlatnyKod(77)});
        QCOMPARE(kody("VDatabazeNieNaZariadeni"), zhoduju ? QStringList() : (QStringList{kB, kD}));
        if (!zhoduju)
            QCOMPARE(o.value(QStringLiteral("StrateneNaZariadeni")).toArray().first().toObject().value(
                         QStringLiteral("Priezvisko")).toString(),
                     QStringLiteral("Varga"));
    } else {
        QCOMPARE(b.out, vystup);
    }
    // Only questions went to the door.
    for (const QString &r : sim.values(QStringLiteral("request")))
        QVERIFY2(r == QLatin1String("?") || r == QLatin1String("P?") || r == QLatin1String("P"), qPrintable(r));
    QCOMPARE(sim.values(QStringLiteral("code")), naDverach);
    QCOMPARE(readFile(db), kStyri);
    QVERIFY(!QFileInfo::exists(db + QStringLiteral(".bak")));
}

// After a verified send one identifier is added; what the next send
// does with the options, and what it journals.
void TestTeboCliUlohy::sendOnlyNew_data()
{
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<int>("kod");
    QTest::addColumn<bool>("lenNove");
    QTest::addColumn<QString>("odpoved");

    QTest::newRow("neither option: the full send") << QStringList() << 0 << false
                                                   << "Odpoveď: Nie (--only-new pošle len nové)";
    QTest::newRow("--yes: only new") << QStringList{"--yes"} << 0 << true << "Odpoveď: Áno";
    QTest::newRow("--only-new") << QStringList{"--only-new"} << 0 << true << "Odpoveď: Áno";
    QTest::newRow("--full under --yes") << QStringList{"--yes", "--full"} << 0 << false << "Odpoveď: Nie";
    // Asking for both --only-new and --full is a usage error with exit 2; sendOnlyNew then finds
    // only the first send's journal event.
    QTest::newRow("both options") << QStringList{"--only-new", "--full"} << 2 << false << "";
}

void TestTeboCliUlohy::sendOnlyNew()
{
    QFETCH(QStringList, volby);
    QFETCH(int, kod);
    QFETCH(bool, lenNove);
    QFETCH(QString, odpoved);

    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("door")));
    // The first send is a full one and must not ask the only-new question, because nothing has
    // been sent before.
    Beh b = spustit({QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()});
    QVERIFY2(b.kod == 0, qPrintable(b.err));
    QVERIFY2(!b.err.contains(QStringLiteral("Poslať len")), qPrintable(b.err));
    // The request count after the first send, so the second send's requests can be sliced off with
    // mid().
    const int predtym = int(sim.values(QStringLiteral("request")).size());

    const QString kNovy = PlatnyKod(4242);
    // The database is rewritten with kNovy appended and kStrateny still flagged lost, so exactly
    // one identifier is new.
    QVERIFY(writeFile(db, databaza(id(kD) + id(kStrateny, "<Strateny>1</Strateny>") + id(kB) + id(kA) + id(kC)
                                   + id(kNovy, "<Priezvisko>Nový</Priezvisko>"))));
    b = spustit(QStringList{QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()} + volby);
    QVERIFY2(b.kod == kod, qPrintable(b.err));
    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(db);
    if (kod != 0) {
        QCOMPARE(udalosti.size(), 1);
        return;
    }
    QVERIFY2(b.err.contains(QStringLiteral("Poslať len 1 nový identifikátor?")), qPrintable(b.err));
    QVERIFY2(b.err.contains(odpoved), qPrintable(b.err));
    const QStringList prikazy = sim.values(QStringLiteral("request")).mid(predtym);
    const QStringList z = prikazy.filter(QRegularExpression(QStringLiteral("^Z=")));
    // An only-new send issues a single Z= for kNovy, while a full send repeats all five in
    // database order, skipping kStrateny.
    const QStringList ocakavane = lenNove ? QStringList{QStringLiteral("Z=") + kNovy}
                                          : QStringList{"Z=" + kD, "Z=" + kB, "Z=" + kA, "Z=" + kC, "Z=" + kNovy};
    QCOMPARE(z, ocakavane);
    // The V request appears only in the full send.
    QCOMPARE(prikazy.contains(QStringLiteral("V")), !lenNove);
    // Either way the door ends with five codes.
    QCOMPARE(sim.values(QStringLiteral("code")).size(), 5);

    // Two events: the first send's and this one. The latter must be a verified "sent" whose
    // incremental flag matches the mode and whose stored count is 5.
    QCOMPARE(udalosti.size(), 2);
    const QJsonObject d = udalosti.last().detaily;
    QCOMPARE(udalosti.last().akcia, QStringLiteral("sent"));
    QCOMPARE(d.value("result").toString(), QStringLiteral("verified"));
    QCOMPARE(d.value("incremental").toBool(), lenNove);
    QCOMPARE(d.value("stored").toInt(), 5);
    // The status counts the door's codes across the sends.
    b = spustit({QStringLiteral("status"), db});
    QVERIFY2(b.kod == 0, qPrintable(b.out + b.err));
    QVERIFY2(b.out.contains(QStringLiteral("5 identifikátorov")), qPrintable(b.out));
}

// A failed send and a comparison leave their events; the failed one says
// what the door holds.
void TestTeboCliUlohy::tasksAreJournalled()
{
    const QString db = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(db, kStyri));
    SimProcess sim;
    // "--store-limit 2" makes the send fail with two of four stored, so the door's state is
    // incomplete.
    QVERIFY(sim.start(QStringLiteral("door"), {QStringLiteral("--store-limit"), QStringLiteral("2")}));
    Beh b = spustit({QStringLiteral("send"), db, QStringLiteral("--port"), sim.path()});
    QCOMPARE(b.kod, 1);
    // compare then finds two codes on the door and two only in the database, hence exit 1.
    b = spustit({QStringLiteral("compare"), db, QStringLiteral("--port"), sim.path()});
    QCOMPARE(b.kod, 1);
    const QList<claUdalostDennika> u = claDennik::Nacitat(db);
    QCOMPARE(u.size(), 2);
    QCOMPARE(u[0].akcia, QStringLiteral("sent"));
    QCOMPARE(u[0].detaily.value("result").toString(), QStringLiteral("failed"));
    QCOMPARE(u[0].detaily.value("door_state").toString(), QStringLiteral("incomplete"));
    QCOMPARE(u[0].detaily.value("stored").toInt(), 2);
    // The failed send's event still lists all four codes it tried to send, in send order.
    QCOMPARE(u[0].detaily.value("codes").toVariant().toStringList(), kStyriKody);
    QCOMPARE(u[1].akcia, QStringLiteral("compared"));
    QCOMPARE(u[1].detaily.value("in_database_only").toInt(), 2);
    QCOMPARE(u[1].detaily.value("agree").toInt(), 2);
    b = spustit({QStringLiteral("status"), db});
    // After a failed last send, status exits 1 and says so.
    QCOMPARE(b.kod, 1);
    QVERIFY2(b.out.contains(QStringLiteral("Posledné odoslanie zlyhalo")), qPrintable(b.out));
}

// Builds main() with a QCoreApplication; the .moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestTeboCliUlohy)
#include "test_teboCliUlohy.moc"
