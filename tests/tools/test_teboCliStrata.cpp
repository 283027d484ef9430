// tebo-cli lost: a lost key marked lost in every database of a tree, and
// the dated copies of its saves.

#include "app/claZamokDatabazy.h"
#include "model/claDennik.h"

#include "DatabazaXml.h"
#include "ProcesCli.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kKod = QStringLiteral("021cb801000000a2");
// The text a lost entry is expected to contain: Strateny set to 1 directly after its Kod.
const QByteArray kStrateny = "<Kod>021cb801000000a2</Kod><Strateny>1</Strateny>";

// Builds a database with two entries. With strateny set, the lost marker is inserted by text
// replacement, which only works if DatabazaXml writes the Kod element exactly in this form.
QByteArray databaza(bool strateny)
{
    QByteArray x = DatabazaXml({{kKod, QStringLiteral("Novák")}, {QStringLiteral("0200000000000001"), QStringLiteral("Iný")}});
    if (strateny)
        x.replace("<Kod>021cb801000000a2</Kod>", kStrateny);
    return x;
}
} // namespace

class TestTeboCliStrata : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void aTreeWithALockedDatabase();
    void theSearchListIsTheDefault();
    void usageErrors_data();
    void usageErrors();
    void aDatedCopyThatFailsIsAWarning();

private:
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }
    Beh spustit(const QStringList &argumenty) const
    {
        return SpustitCli(m_dir->path(), cesta(QStringLiteral("app")), argumenty);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTeboCliStrata::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
    // The subfolder a makes the search go below the top folder.
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("dvere/a"))));
}

void TestTeboCliStrata::aTreeWithALockedDatabase()
{
    // volna can be changed, uz is already lost, zamknuta is held by another program and pokazena
    // is unreadable.
    const QString volna = cesta(QStringLiteral("dvere/volna.qz.xml"));
    const QString uz = cesta(QStringLiteral("dvere/a/uz.qz.xml"));
    const QString zamknuta = cesta(QStringLiteral("dvere/a/zamknuta.qz.xml"));
    const QString pokazena = cesta(QStringLiteral("dvere/pokazena.qz.xml"));
    QVERIFY(writeFile(volna, databaza(false)));
    QVERIFY(writeFile(uz, databaza(true)));
    QVERIFY(writeFile(zamknuta, databaza(false)));
    // Truncated XML that cannot be parsed. It is repaired further down.
    QVERIFY(writeFile(pokazena, "<Root><Identifikatory><Id><Kod>" + kKod.toUtf8()));

    // This test is the other program that has one database open.
    auto drzitel = std::make_unique<claZamokDatabazy>(zamknuta);
    // Ziskat must report Ziskany, otherwise the locked case below would test nothing.
    QCOMPARE(drzitel->Ziskat(), claZamokDatabazy::Stav::Ziskany);

    // Without --yes: the plan, nothing written.
    Beh b = spustit({QStringLiteral("lost"), kKod.toUpper(), QStringLiteral("dvere")});
    QCOMPARE(b.kod, 1);
    const QStringList riadky = b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per database found, all four.
    QCOMPARE(riadky.size(), 4);
    QVERIFY(b.out.contains(volna + QStringLiteral("\tNovák\toznačí sa ako stratený")));
    QVERIFY(b.out.contains(uz + QStringLiteral("\tNovák\tuž je označený ako stratený")));
    // The unreadable file has an empty name column and a reason after "nezmenená: ".
    QVERIFY(b.out.contains(pokazena + QStringLiteral("\t\tnezmenená: ")));
    QVERIFY(!readFile(volna).contains(kStrateny));
    // The run without --yes leaves no claDennik file for volna.
    QVERIFY(!QFileInfo::exists(claDennik::CestaPre(volna)));

    // --yes: each that can be changed is, the locked one says who holds it.
    b = spustit({QStringLiteral("--yes"), QStringLiteral("lost"), kKod, QStringLiteral("dvere"), QStringLiteral("--wait"),
                 QStringLiteral("0")});
    // Status 1 because zamknuta and pokazena stayed unchanged.
    QCOMPARE(b.kod, 1);
    QVERIFY(readFile(volna).contains(kStrateny));
    QVERIFY(!readFile(zamknuta).contains(kStrateny));
    QVERIFY(b.out.contains(volna + QStringLiteral("\tNovák\toznačený ako stratený")));
    QVERIFY(b.out.contains(zamknuta + QStringLiteral("\tNovák\tnezmenená: Databázu má otvorenú ")));
    // The output names the user that DrzitelZamku reports for the holder.
    QVERIFY(b.out.contains(drzitel->DrzitelZamku().pouzivatel));
    // The first claDennik record for volna carries the kStrateny action.
    QCOMPARE(claDennik::Nacitat(volna).value(0).akcia, QString::fromLatin1(claDennik::kStrateny));

    // Closed and repaired: every database marks it now.
    drzitel.reset();
    QVERIFY(writeFile(pokazena, databaza(false)));
    b = spustit({QStringLiteral("--yes"), QStringLiteral("lost"), kKod, QStringLiteral("dvere")});
    // Status 0 once every database holds the marker. uz, already lost, counts as done.
    QCOMPARE(b.kod, 0);
    for (const QString &f : {volna, uz, zamknuta, pokazena})
        QVERIFY2(readFile(f).contains(kStrateny), qPrintable(f));
    // Already lost everywhere: done, also without --yes.
    QCOMPARE(spustit({QStringLiteral("lost"), kKod, QStringLiteral("dvere")}).kod, 0);
}

void TestTeboCliStrata::theSearchListIsTheDefault()
{
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("mimo"))));
    const QString dnu = cesta(QStringLiteral("dvere/a/dnu.qz.xml"));
    const QString mimo = cesta(QStringLiteral("mimo/mimo.qz.xml"));
    QVERIFY(writeFile(dnu, databaza(false)));
    QVERIFY(writeFile(mimo, databaza(false)));
    // The entry is relative to app and ends in CRLF. Only dnu below dvere may change, not mimo.
    QVERIFY(writeFile(cesta(QStringLiteral("app/searchdirs.txt")), "+../dvere\r\n"));
    const Beh b = spustit({QStringLiteral("--yes"), QStringLiteral("lost"), kKod});
    QCOMPARE(b.kod, 0);
    QVERIFY(readFile(dnu).contains(kStrateny));
    QVERIFY(!readFile(mimo).contains(kStrateny));
}

void TestTeboCliStrata::usageErrors_data()
{
    QTest::addColumn<QStringList>("argumenty");
    QTest::addColumn<int>("kod");
    QTest::newRow("no code") << QStringList{"lost"} << 2;
    QTest::newRow("bad code") << QStringList{"lost", "xyz", "dvere"} << 2;
    QTest::newRow("missing folder") << QStringList{"lost", kKod, "niet"} << 2;
    QTest::newRow("bad wait") << QStringList{"lost", kKod, "dvere", "--wait", "-1"} << 2;
    QTest::newRow("unknown option") << QStringList{"lost", kKod, "--merge"} << 2;
    // dvere exists but holds no database, so the code is not found and the status is 1.
    QTest::newRow("not found") << QStringList{"--yes", "lost", kKod, "dvere"} << 1;
}

void TestTeboCliStrata::usageErrors()
{
    QFETCH(QStringList, argumenty);
    QFETCH(int, kod);
    const Beh b = spustit(argumenty);
    QCOMPARE(b.kod, kod);
    // Every row, including status 1, must print an error.
    QVERIFY(!b.err.isEmpty());
}

void TestTeboCliStrata::aDatedCopyThatFailsIsAWarning()
{
    // The backup folder's name is taken by a file.
    QVERIFY(writeFile(cesta(QStringLiteral("app/zalohy")), "x"));
    // BACKUP_DIR names the file just written, so the dated copy cannot be made.
    QVERIFY(writeFile(cesta(QStringLiteral("app/tebo.ini")), "[MAIN]\r\nBACKUP_DIR=zalohy\r\n"));
    const QString db = cesta(QStringLiteral("dvere/db.qz.xml"));
    QVERIFY(writeFile(db, DatabazaXml({})));
    // Semicolon-separated CSV with a header row and one key.
    QVERIFY(writeFile(cesta(QStringLiteral("a.csv")), "Kód;Meno\r\n" + kKod.toUtf8() + ";A\r\n"));
    Beh b = spustit({QStringLiteral("--yes"), QStringLiteral("import"), db, QStringLiteral("--csv"), QStringLiteral("a.csv")});
    // The import still succeeds, and the failed copy only adds a warning on standard error.
    QCOMPARE(b.kod, 0);
    QVERIFY(readFile(db).contains(kKod.toUtf8()));
    QVERIFY2(b.err.contains(QStringLiteral("Záložná kópia databázy sa nevytvorila")), qPrintable(b.err));

    // A folder that works: the previous content is there, named by the time.
    QVERIFY(writeFile(cesta(QStringLiteral("app/tebo.ini")), "[MAIN]\r\nBACKUP_DIR=zalohy2\r\n"));
    const QByteArray pred = readFile(db);
    b = spustit({QStringLiteral("--yes"), QStringLiteral("lost"), kKod, QStringLiteral("dvere")});
    QCOMPARE(b.kod, 0);
    const QStringList kopie = QDir(cesta(QStringLiteral("app/zalohy2"))).entryList(QDir::Files);
    QCOMPARE(kopie.size(), 1);
    // The copy keeps the base name db, then eight digits, a dash, six digits and .qz.xml.
    QVERIFY(QRegularExpression(QStringLiteral("^db\\.\\d{8}-\\d{6}\\.qz\\.xml$")).match(kopie[0]).hasMatch());
    // The copy holds the content from before lost changed the database.
    QCOMPARE(readFile(cesta(QStringLiteral("app/zalohy2/")) + kopie[0]), pred);
}

QTEST_GUILESS_MAIN(TestTeboCliStrata)
#include "test_teboCliStrata.moc"
