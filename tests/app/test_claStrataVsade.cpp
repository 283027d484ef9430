/*
 * Tests marking a lost key as lost in every database under chosen folders, and the dated copies
 * each save keeps. claStrataVsade lists the files whose content holds the code, gives each a
 * result (marked, already lost, locked by another holder with the reason, unreadable), writes a
 * journal entry for every file it changes, and summarises the outcome; PonuknutVOkne wraps this in
 * a question and a report box. The copy tests set BACKUP_DIR and BACKUP_KEEP in the app folder's
 * tebo.ini and fix the clock through TeboClock so copy names can be predicted; cleanup restores
 * the real clock. DialogScript objects record the boxes a call would show.
 */
#include "app/claStrataVsade.h"
#include "app/claUlozenieDatabazy.h"
#include "app/claZamokDatabazy.h"
#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claStavDveri.h"
#include "model/claZariadenie.h"
#include "model/modZoznamAdresarov.h"
#include "platform/TeboClock.h"

#include "DatabazaXml.h"
#include "DialogScript.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// kKod is the code being marked lost; kIny is a second identifier, so a database can exist without
// kKod.
const QString kKod = QStringLiteral("021cb801000000a2");
const QString kIny = QStringLiteral("0200000000000001");

// Builds a database holding kKod and kIny; when strateny is set, a Strateny element with value 1
// is inserted right after kKod's Kod element, so that file is already marked lost.
QByteArray databaza(bool strateny, const QString &priezvisko = QStringLiteral("Novák"))
{
    QByteArray x = DatabazaXml({{kKod, priezvisko}, {kIny, QStringLiteral("Iný")}});
    if (strateny)
        x.replace("<Kod>" + kKod.toUtf8() + "</Kod>", "<Kod>" + kKod.toUtf8() + "</Kod><Strateny>1</Strateny>");
    return x;
}

// False when the file cannot be loaded or does not hold kKod; otherwise the identifier's lost
// flag.
bool stratenyV(const QString &subor)
{
    claZariadenie z;
    if (!z.LoadFile(subor))
        return false;
    const IdentifikatorPtr id = z.Identifikatory().Item(kKod);
    return id && id->FlagStrateny();
}
} // namespace

// A lost key marked lost in every database that holds it, and the dated
// copies a save keeps.
class TestClaStrataVsade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyDatabaseOfTheTreeIsMarkedOrSaysWhyNot();
    void aChangedDoorIsNoLongerCurrent();
    void theWindowAsksWithTheOwnersAndSummarises_data();
    void theWindowAsksWithTheOwnersAndSummarises();

    void datedCopiesRotate_data();
    void datedCopiesRotate();
    void copiesOfOneSecondAreAllKept();
    void aCopyThatFailsIsSaidAndTheSaveStands();

private:
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestClaStrataVsade::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestClaStrataVsade::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
    PripravitAplikaciu(cesta(QStringLiteral("app")));
    // Points the settings at the app folder's tebo.ini, so the BACKUP_ keys the tests write take
    // effect for saves.
    Ini.setFileName(AdresarAplikacie + QStringLiteral("tebo.ini"));
}

void TestClaStrataVsade::cleanup()
{
    TeboClock::setSource({});
}

void TestClaStrataVsade::everyDatabaseOfTheTreeIsMarkedOrSaysWhyNot()
{
    // Seven files, one per case: two free ones at different depths, one already lost, one locked,
    // one unreadable, one without the code, and the open one.
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("dvere/a/b"))));
    const QString volna = cesta(QStringLiteral("dvere/volna.qz.xml"));
    const QString hlboko = cesta(QStringLiteral("dvere/a/b/hlboko.qz.xml"));
    const QString uz = cesta(QStringLiteral("dvere/a/uz.qz.xml"));
    const QString zamknuta = cesta(QStringLiteral("dvere/a/zamknuta.qz.xml"));
    const QString pokazena = cesta(QStringLiteral("dvere/pokazena.qz.xml"));
    const QString bez = cesta(QStringLiteral("dvere/bez.qz.xml"));
    const QString otvorena = cesta(QStringLiteral("dvere/otvorena.qz.xml"));
    QVERIFY(writeFile(volna, databaza(false, QStringLiteral("Prvá"))));
    QVERIFY(writeFile(hlboko, databaza(false, QStringLiteral("Druhá"))));
    QVERIFY(writeFile(uz, databaza(true)));
    QVERIFY(writeFile(zamknuta, databaza(false)));
    // Holds the code but cannot be loaded: nobody can say it is blocked there.
    QVERIFY(writeFile(pokazena, "<Root><Identifikatory><Id><Kod>" + kKod.toUtf8() + "</Kod>"));
    QVERIFY(writeFile(bez, DatabazaXml({{kIny, QStringLiteral("Iný")}})));
    QVERIFY(writeFile(otvorena, databaza(false)));
    const QByteArray predZamknutou = readFile(zamknuta);
    const QByteArray predUz = readFile(uz);

    // The lock is taken here and held through the first round, so the search meets zamknuta as
    // locked by a holder.
    claZamokDatabazy drzitel(zamknuta);
    QCOMPARE(drzitel.Ziskat(), claZamokDatabazy::Stav::Ziskany);

    DialogScript dialogy; // the unreadable file's message
    // The code is given in upper case while the files hold it in lower case, and every matching
    // file is still found.
    claStrataVsade s(kKod.toUpper());
    s.Vynechat(otvorena);
    s.HladatVAdresaroch({cesta(QStringLiteral("dvere"))});
    QHash<QString, claStrataVsade::Databaza> podlaMena;
    // Keyed by file name; bajty holds the path in the local 8-bit encoding.
    for (const claStrataVsade::Databaza &d : s.Databazy())
        podlaMena.insert(QFileInfo(QFile::decodeName(d.bajty)).fileName(), d);
    // Five are listed: volna, hlboko, uz, zamknuta and pokazena, which holds the code in its bytes
    // though it cannot be loaded; bez lacks the code and otvorena was excluded.
    QCOMPARE(podlaMena.size(), 5);
    QVERIFY(!podlaMena.contains(QStringLiteral("bez.qz.xml")));
    QVERIFY(!podlaMena.contains(QStringLiteral("otvorena.qz.xml")));
    QCOMPARE(podlaMena.value(QStringLiteral("volna.qz.xml")).vlastnik.contains(QStringLiteral("Prvá")), true);
    QVERIFY(podlaMena.value(QStringLiteral("uz.qz.xml")).stratena);
    // Three to change: the five listed, less uz, which is already lost, and pokazena, which cannot
    // be loaded.
    QCOMPARE(s.NaZmenu(), 3);

    s.Oznacit(0);
    podlaMena.clear();
    for (const claStrataVsade::Databaza &d : s.Databazy())
        podlaMena.insert(QFileInfo(QFile::decodeName(d.bajty)).fileName(), d);
    QCOMPARE(podlaMena.value(QStringLiteral("volna.qz.xml")).vysledok, claStrataVsade::Vysledok::Oznacena);
    QCOMPARE(podlaMena.value(QStringLiteral("hlboko.qz.xml")).vysledok, claStrataVsade::Vysledok::Oznacena);
    QCOMPARE(podlaMena.value(QStringLiteral("uz.qz.xml")).vysledok, claStrataVsade::Vysledok::UzStratena);
    QCOMPARE(podlaMena.value(QStringLiteral("zamknuta.qz.xml")).vysledok, claStrataVsade::Vysledok::Zamknuta);
    QCOMPARE(podlaMena.value(QStringLiteral("pokazena.qz.xml")).vysledok, claStrataVsade::Vysledok::Necitatelna);
    // The reason for a locked file names the user who holds the lock.
    QVERIFY(podlaMena.value(QStringLiteral("zamknuta.qz.xml")).dovod.contains(drzitel.DrzitelZamku().pouzivatel));
    // Not everything ends lost, because zamknuta and pokazena were left unchanged.
    QVERIFY(!s.VsetkyStratene());

    QVERIFY(stratenyV(volna));
    QVERIFY(stratenyV(hlboko));
    QVERIFY(!stratenyV(otvorena));
    // Files that were not changed keep their exact bytes, and the already-lost one gets no
    // journal.
    QCOMPARE(readFile(zamknuta), predZamknutou);
    QCOMPARE(readFile(uz), predUz);
    QVERIFY(!QFileInfo::exists(claDennik::CestaPre(uz)));
    QVERIFY(!QFileInfo::exists(claZamokDatabazy::Cesta(volna))); // released

    // The event with the record, then the save, in each changed journal.
    for (const QString &f : {volna, hlboko}) {
        const QList<claUdalostDennika> u = claDennik::Nacitat(f);
        // Each changed journal has two events, in order: kStrateny with the codes and records,
        // then kUlozenie.
        QCOMPARE(u.size(), 2);
        QCOMPARE(u[0].akcia, QString::fromLatin1(claDennik::kStrateny));
        QCOMPARE(u[0].detaily.value(QStringLiteral("codes")).toArray(), QJsonArray{kKod});
        QVERIFY(u[0].detaily.contains(QStringLiteral("records")));
        QCOMPARE(u[1].akcia, QString::fromLatin1(claDennik::kUlozenie));
    }

    const QString suhrn = s.Suhrn();
    QVERIFY(suhrn.contains(QStringLiteral("Nezmenené databázy:")));
    // In the summary, changed databases come before the "Nezmenené" heading and unchanged ones
    // after it.
    QVERIFY(suhrn.indexOf(QStringLiteral("zamknuta.qz.xml")) > suhrn.indexOf(QStringLiteral("Nezmenené")));
    QVERIFY(suhrn.indexOf(QStringLiteral("volna.qz.xml")) < suhrn.indexOf(QStringLiteral("Nezmenené")));

    // Once the holder closes it, a second round finishes the work.
    drzitel.Uvolnit();
    // pokazena is rewritten as already lost, so after the lock is released a second round leaves
    // nothing unchanged.
    QVERIFY(writeFile(pokazena, databaza(true)));
    claStrataVsade znova(kKod);
    znova.HladatVAdresaroch({cesta(QStringLiteral("dvere"))});
    znova.Oznacit(0);
    QVERIFY(znova.VsetkyStratene());
    QVERIFY(stratenyV(zamknuta));
}

void TestClaStrataVsade::aChangedDoorIsNoLongerCurrent()
{
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("dvere"))));
    const QString db = cesta(QStringLiteral("dvere/dvere.qz.xml"));
    QVERIFY(writeFile(db, databaza(false)));
    claDennik dennik;
    QVERIFY(dennik.setDatabaza(db));
    // The journal records both codes as sent and verified, which makes the door count as current.
    QVERIFY(dennik.Zapisat(claDennik::kOdoslanie, {{"port", "/dev/ttyUSB0"},
                                                   {"count", 2},
                                                   {"result", "verified"},
                                                   {"codes", QJsonArray{kKod, kIny}}}));
    claZariadenie pred;
    QVERIFY(pred.LoadFile(db));
    QCOMPARE(claStavDveri::Zistit(db, pred.Identifikatory()).stav, claStavDveri::Aktualne);

    // Marking kKod lost changes the database after that send, so the door becomes not current with
    // one lost code.
    claStrataVsade s(kKod);
    s.HladatVAdresaroch({cesta(QStringLiteral("dvere"))});
    s.Oznacit(0);
    QVERIFY(s.VsetkyStratene());

    claZariadenie po;
    QVERIFY(po.LoadFile(db));
    const claStavDveri stav = claStavDveri::Zistit(db, po.Identifikatory());
    QCOMPARE(stav.stav, claStavDveri::Neaktualne);
    QCOMPARE(stav.stratene, 1);
    QVERIFY(stav.Text().startsWith(QStringLiteral("Zariadenie neaktuálne")));
}

void TestClaStrataVsade::theWindowAsksWithTheOwnersAndSummarises_data()
{
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<bool>("zmenena");
    // The answer is stored as an int in the data column and turned back into UiDialogs::Answer for
    // the script.
    QTest::newRow("yes") << int(UiDialogs::AnswerYes) << true;
    QTest::newRow("no") << int(UiDialogs::AnswerNo) << false;
}

void TestClaStrataVsade::theWindowAsksWithTheOwnersAndSummarises()
{
    QFETCH(int, odpoved);
    QFETCH(bool, zmenena);
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("ine"))));
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("nehladane"))));
    const QString otvorena = cesta(QStringLiteral("ine/otvorena.qz.xml"));
    const QString druha = cesta(QStringLiteral("ine/druha.qz.xml"));
    const QString mimo = cesta(QStringLiteral("nehladane/mimo.qz.xml"));
    QVERIFY(writeFile(otvorena, databaza(true)));
    QVERIFY(writeFile(druha, databaza(false, QStringLiteral("Kováčová"))));
    QVERIFY(writeFile(mimo, databaza(false)));
    // The search's own folder list decides where to look.
    QVERIFY(UlozitZoznamAdresarov(SuborZoznamuAdresarov(AdresarAplikacie), QStringLiteral("+../ine")));

    DialogScript dialogy;
    // A single scripted answer for the single Yes/No question.
    dialogy.answers = {UiDialogs::Answer(odpoved)};
    // otvorena, the open database, is already lost and is left out of the question; druha is
    // listed with its owner's name.
    claStrataVsade::PonuknutVOkne(kKod, otvorena, nullptr);

    // Yes gives the question and an information box naming the changed file; No gives only the
    // question.
    QCOMPARE(dialogy.messages.size(), zmenena ? 2 : 1);
    const UiDialogs::MessageRequest &otazka = dialogy.messages[0];
    QCOMPARE(otazka.buttons, UiDialogs::YesNo);
    QVERIFY(otazka.text.contains(druha));
    QVERIFY(otazka.text.contains(QStringLiteral("Kováčová")));
    QVERIFY(!otazka.text.contains(otvorena));
    QVERIFY(!otazka.text.contains(mimo));
    QCOMPARE(stratenyV(druha), zmenena);
    QVERIFY(!stratenyV(mimo));
    if (zmenena) {
        QVERIFY(dialogy.messages[1].text.contains(druha));
        QCOMPARE(dialogy.messages[1].icon, UiDialogs::Information);
    }

    // Nothing left to do: nothing asked.
    dialogy.messages.clear();
    if (zmenena) {
        // After Yes, druha is already lost, so a second offer has nothing to ask and shows no box.
        claStrataVsade::PonuknutVOkne(kKod, otvorena, nullptr);
        QVERIFY(dialogy.messages.isEmpty());
    }
}

void TestClaStrataVsade::datedCopiesRotate_data()
{
    QTest::addColumn<QString>("ponechat"); // BACKUP_KEEP as written
    QTest::addColumn<int>("ulozeni");
    QTest::addColumn<int>("kopii");
    // Expected copies are the smaller of the saves and BACKUP_KEEP, with 10 used when the value is
    // empty or not a number.
    QTest::newRow("keep 2 of 4") << QStringLiteral("2") << 4 << 2;
    QTest::newRow("keep 5 of 3") << QStringLiteral("5") << 3 << 3;
    QTest::newRow("default 10 of 12") << QString() << 12 << 10;
    QTest::newRow("not a number: default") << QStringLiteral("x") << 11 << 10;
}

void TestClaStrataVsade::datedCopiesRotate()
{
    QFETCH(QString, ponechat);
    QFETCH(int, ulozeni);
    QFETCH(int, kopii);
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR"), QStringLiteral("zalohy"));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_KEEP"), ponechat);
    const QString zalohy = cesta(QStringLiteral("app/zalohy")); // relative to the application folder
    QVERIFY(QDir().mkpath(zalohy));
    // Another database's copies and a file of another form stay.
    const QString cudzia = zalohy + QStringLiteral("/dverex.20200101-000000.qz.xml");
    const QString ina = zalohy + QStringLiteral("/dvere.stare.qz.xml");
    QVERIFY(writeFile(cudzia, "x"));
    QVERIFY(writeFile(ina, "x"));

    const QString db = cesta(QStringLiteral("dvere.qz.xml"));
    QVERIFY(writeFile(db, databaza(false)));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    // The clock is fixed and moved 61 s after each save, so every copy gets its own second in its
    // name.
    QDateTime cas(QDate(2026, 3, 1), QTime(10, 0, 0));
    TeboClock::setSource([&cas] { return cas; });
    QList<QByteArray> obsahy;
    DialogScript dialogy;
    for (int i = 0; i < ulozeni; ++i) {
        // obsahy[i] is the file before save i, which is the content copy i must hold.
        obsahy << readFile(db);
        z.setPoznamky(QString::number(i));
        QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
        cas = cas.addSecs(61);
    }
    QVERIFY(dialogy.messages.isEmpty());
    const QStringList k = DatovaneZalohy(zalohy, db);
    QCOMPARE(k.size(), kopii);
    // The newest are kept, each with the content its save replaced.
    for (int i = 0; i < kopii; ++i) {
        // Copies are listed oldest first; with 4 saves and 2 kept, k[0] is save 2 at 10:02:02,
        // named dvere.20260301-100202.qz.xml, and k[1] is save 3 at 10:03:03.
        const int ulozenie = ulozeni - kopii + i;
        const QDateTime kedy = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)).addSecs(61 * ulozenie);
        QCOMPARE(QFileInfo(k[i]).fileName(),
                 QStringLiteral("dvere.") + kedy.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".qz.xml"));
        QCOMPARE(readFile(k[i]), obsahy[ulozenie]);
    }
    QVERIFY(QFileInfo::exists(cudzia));
    QVERIFY(QFileInfo::exists(ina));
    // The .bak holds the content before the last save, the same as the newest copy.
    QCOMPARE(readFile(db + QStringLiteral(".bak")), obsahy.last()); // the .bak as before
}

void TestClaStrataVsade::copiesOfOneSecondAreAllKept()
{
    const QString zalohy = cesta(QStringLiteral("zalohy"));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR"), zalohy);
    const QString db = cesta(QStringLiteral("dvere.qz.xml"));
    QVERIFY(writeFile(db, databaza(false)));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    const QDateTime cas(QDate(2026, 3, 1), QTime(10, 0, 0));
    // The clock is frozen, so all three saves fall in the same second; all three copies must be
    // kept, the first under the plain time stamp.
    TeboClock::setSource([cas] { return cas; });
    QList<QByteArray> obsahy;
    for (int i = 0; i < 3; ++i) {
        obsahy << readFile(db);
        z.setPoznamky(QString::number(i));
        QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
    }
    const QStringList k = DatovaneZalohy(zalohy, db);
    QCOMPARE(k.size(), 3);
    QCOMPARE(QFileInfo(k[0]).fileName(), QStringLiteral("dvere.20260301-100000.qz.xml"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readFile(k[i]), obsahy[i]);
}

void TestClaStrataVsade::aCopyThatFailsIsSaidAndTheSaveStands()
{
    // The folder's name is taken by a file: no copy can be made.
    const QString zalohy = cesta(QStringLiteral("zalohy"));
    // A plain file takes the folder's name, so the copy folder cannot be created.
    QVERIFY(writeFile(zalohy, "x"));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR"), zalohy);
    const QString db = cesta(QStringLiteral("dvere.qz.xml"));
    QVERIFY(writeFile(db, databaza(false)));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPoznamky(QStringLiteral("nové"));
    DialogScript dialogy;
    // The save still succeeds and writes the new content; only one exclamation box reports the
    // missing copy and names the folder.
    QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
    QVERIFY(readFile(db).contains("nové"));
    QCOMPARE(dialogy.messages.size(), 1);
    QVERIFY(dialogy.messages[0].text.contains(QStringLiteral("Záložná kópia databázy sa nevytvorila")));
    QVERIFY(dialogy.messages[0].text.contains(zalohy));
    QCOMPARE(dialogy.messages[0].icon, UiDialogs::Exclamation);

    // And a copy that works again is no longer said.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("BACKUP_DIR"), cesta(QStringLiteral("ine")));
    z.setPoznamky(QStringLiteral("ešte"));
    // With a usable folder one copy is made, and the message count stays at 1.
    QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
    QCOMPARE(dialogy.messages.size(), 1);
    QCOMPARE(DatovaneZalohy(cesta(QStringLiteral("ine")), db).size(), 1);
}

QTEST_GUILESS_MAIN(TestClaStrataVsade)
#include "test_claStrataVsade.moc"
