/*
 * Runs the tebo-cli executable as a child process against database files in a temporary folder and
 * checks its journal, status and import commands by exit code, standard output and standard error.
 * Fixture helpers build each database from a fixed XML text and, through claDennik, append journal
 * events with fixed UTC times, so the expected local times and summaries can be written out
 * literally. The journal database is built once and reused by the format, JSON and error tests,
 * while the status and import tests build their own files. initTestCase must run first: it
 * prepares the app and English folders that the runs point at and sets the time zone the child
 * inherits.
 */
#include "model/claDennik.h"

#include "ProcesCli.h"
#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sorted by the summary: Čierny, Dobrý, Novák.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>Čierny</Priezvisko><Meno>Ľubomír</Meno></Id>"
    "<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Dobrý</Priezvisko><Meno>Vladimír</Meno></Id>"
    "</Identifikatory></Root>";
// These three codes match the Kod elements of kDatabaza, so the CLI can show their owners; the
// fourth code used in the journal, 021cb801000000a2, is not in the database.
const QString kNovak = QStringLiteral("01a54dca18253042");
const QString kCierny = QStringLiteral("01bb1d6d132cde35");
const QString kDobry = QStringLiteral("01eee8b9997f5c91");

} // namespace

class TestTeboCliDennik : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void journalFormats_data();
    void journalFormats();
    void journalAsJson();
    void journalUsageAndFileErrors_data();
    void journalUsageAndFileErrors();
    void status_data();
    void status();
    void importWritesItsEventThenTheSave_data();
    void importWritesItsEventThenTheSave();

private:
    // Every run uses the temporary folder as its working location. An empty appdir selects the app
    // folder, where import reads tebo.ini, while the English case passes the en folder holding the
    // copied lokalizacia.txt.
    Beh spustit(const QStringList &argumenty, const QString &appdir = QString());
    QString cesta(const QString &meno) const { return m_dir.filePath(meno); }
    // A database with its journal: added, saved, sent, deleted (unsaved).
    QString databaza(const QString &meno);
    // Appends one event as operator Ján on pc1; cas must be an ISO time with milliseconds, such as
    // "2026-12-12T13:03:00.000Z", which is read as UTC.
    void zapisat(const QString &db, const char *akcia, const QJsonObject &detaily, const char *cas);
    QTemporaryDir m_dir;
};

// Fails the whole suite early when the temporary folder or the built CLI is missing, since every
// row depends on both.
void TestTeboCliDennik::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo(QStringLiteral(TEBO_CLI_PATH)).isExecutable());
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
    QVERIFY(QDir().mkpath(cesta(QStringLiteral("en"))));
    QVERIFY(QFile::copy(QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt"),
                        cesta(QStringLiteral("en/lokalizacia.txt"))));
    // The child takes the zone: times are a door's in Bratislava.
    qputenv("TZ", "Europe/Bratislava");
}

Beh TestTeboCliDennik::spustit(const QStringList &argumenty, const QString &appdir)
{
    return SpustitCli(m_dir.path(), appdir.isEmpty() ? cesta(QStringLiteral("app")) : appdir, argumenty);
}

void TestTeboCliDennik::zapisat(const QString &db, const char *akcia, const QJsonObject &detaily, const char *cas)
{
    // Each call opens its own claDennik on db, so events land in the order of the calls, oldest
    // first.
    claDennik dennik(claOperatorDennika{QStringLiteral("jan"), QStringLiteral("pc1"), QStringLiteral("Ján")});
    QVERIFY(dennik.setDatabaza(db));
    claUdalostDennika u;
    u.cas = QDateTime::fromString(QString::fromLatin1(cas), Qt::ISODateWithMs);
    u.kto = dennik.Operator();
    u.akcia = QString::fromLatin1(akcia);
    u.detaily = detaily;
    QVERIFY(dennik.Zapisat(u));
}

QString TestTeboCliDennik::databaza(const QString &meno)
{
    const QString db = cesta(meno);
    // The file outlives a single test, so the four events are written only on the first call and
    // every later caller sees the same journal.
    if (QFileInfo::exists(db))
        return db;
    // On a write failure an empty path is returned, so the failure shows up in the CLI runs that
    // use it rather than in this helper.
    if (!writeFile(db, kDatabaza))
        return QString();
    // Four codes, three of them in the database; the added row shows the first code plus "(+3)"
    // and "4 identifikátory".
    const QJsonArray vsetky{kNovak, kCierny, kDobry, QStringLiteral("021cb801000000a2")};
    zapisat(db, "added", {{"codes", vsetky}}, "2026-12-01T09:00:00.000Z");
    zapisat(db, "saved", {{"file", "/d/dom.qz.xml"}}, "2026-12-01T09:01:00.000Z");
    zapisat(db, "sent", {{"count", 3}, {"result", "verified"}, {"codes", QJsonArray{kNovak, kCierny, kDobry}}},
            "2026-12-12T13:03:00.000Z");
    // This event comes after the only save, so the CLI marks it unsaved. Its record supplies the
    // owner "Horváth Peter" and the notes shown under Podrobnosti, which contain a comma and so
    // are quoted in CSV.
    zapisat(db, "deleted",
            {{"codes", QJsonArray{QStringLiteral("021cb801000000a2")}},
             {"records", QJsonArray{QJsonObject{{"code", "021cb801000000a2"}, {"surname", "Horváth"}, {"name", "Peter"},
                                                {"notes", "vrátiť, prosím"}}}}},
            "2026-12-12T23:30:00.000Z");
    return db;
}

void TestTeboCliDennik::journalFormats_data()
{
    QTest::addColumn<QStringList>("volby");
    QTest::addColumn<QStringList>("riadky"); // standard output, line by line

    // UTC times appear in Bratislava winter time, one hour ahead: 2026-12-12T23:30Z becomes "13.
    // 12. 2026 0:30" and 13:03Z becomes 14:03. The sent row shows three codes as the first code
    // plus "(+2)". Column widths follow the longest cell, which is why they differ from the third
    // row's table.
    QTest::newRow("table, newest first")
        << QStringList{}
        << QStringList{
               "Čas                 Operátor  Akcia                   Identifikátor          Vlastník       Podrobnosti",
               "13. 12. 2026 0:30   Ján       Vymazanie (neuložené)   021cb801000000a2       Horváth Peter  Poznámky: vrátiť, prosím",
               "12. 12. 2026 14:03  Ján       Poslanie na zariadenie  01a54dca18253042 (+2)                 Overené, 3 identifikátory",
               "1. 12. 2026 10:01   Ján       Uloženie                                                      /d/dom.qz.xml",
               "1. 12. 2026 10:00   Ján       Pridanie                01a54dca18253042 (+3)                 4 identifikátory",
               ""};
    // The upper-case code still matches the stored lower-case one. --since 2026-12-13 means the
    // local day, so the 23:30Z event of the 12th falls inside it. CSV lines end in CR LF, so
    // splitting on LF leaves a "\r" at the end of each line.
    QTest::newRow("csv of one code, the local day")
        << QStringList{"--format", "csv", "--code", "021CB801000000A2", "--since", "2026-12-13"}
        << QStringList{"Čas,Operátor,Akcia,Identifikátor,Vlastník,Podrobnosti\r",
                       "13. 12. 2026 0:30,Ján,Vymazanie (neuložené),021cb801000000a2,Horváth Peter,"
                       "\"Poznámky: vrátiť, prosím\"\r",
                       ""};
    // --until 2026-12-12 includes that whole local day, so the 14:03 send is listed. The owner
    // comes from the database, because the events carry no name for this code.
    QTest::newRow("table of a code and a range, with its owner of now")
        << QStringList{"--code", kCierny, "--since=2026-12-01", "--until", "2026-12-12"}
        << QStringList{"Čas                 Operátor  Akcia                   Identifikátor     Vlastník        Podrobnosti",
                       "12. 12. 2026 14:03  Ján       Poslanie na zariadenie  01bb1d6d132cde35  Čierny Ľubomír  Overené, 3 identifikátory",
                       "1. 12. 2026 10:00   Ján       Pridanie                01bb1d6d132cde35  Čierny Ľubomír  4 identifikátory",
                       ""};
    // The header is still printed when no event falls in the range.
    QTest::newRow("a range with nothing in it")
        << QStringList{"--until", "2026-11-30", "--format", "csv"}
        << QStringList{"Čas,Operátor,Akcia,Identifikátor,Vlastník,Podrobnosti\r", ""};
}

void TestTeboCliDennik::journalFormats()
{
    QFETCH(QStringList, volby);
    QFETCH(QStringList, riadky);
    const Beh b = spustit(QStringList{QStringLiteral("journal"), databaza(QStringLiteral("dom.qz.xml"))} + volby);
    QCOMPARE(b.err, QString());
    QCOMPARE(b.kod, 0);
    // The empty last entry in each expected list comes from the final newline of the output.
    QCOMPARE(b.out.split(QLatin1Char('\n')), riadky);
}

void TestTeboCliDennik::journalAsJson()
{
    const QString db = databaza(QStringLiteral("dom.qz.xml"));
    const Beh b = spustit({QStringLiteral("journal"), db, QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(b.kod, 0);
    QJsonParseError chyba{};
    const QJsonArray pole = QJsonDocument::fromJson(b.out.toUtf8(), &chyba).array();
    QCOMPARE(chyba.error, QJsonParseError::NoError);
    // The events as the journal holds them, newest first, the unsaved one marked.
    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(db);
    QCOMPARE(pole.size(), udalosti.size());
    for (int i = 0; i < pole.size(); ++i) {
        QJsonObject o = pole.at(i).toObject();
        const claUdalostDennika &u = udalosti.at(udalosti.size() - 1 - i);
        // "unsaved" is taken out before the comparison because only the CLI adds it; the rest must
        // equal the event's own Json().
        QCOMPARE(o.take(QStringLiteral("unsaved")).toBool(), u.neulozena);
        QCOMPARE(o, u.Json());
    }
    QCOMPARE(pole.at(0).toObject().value("unsaved").toBool(), true);
    QCOMPARE(pole.at(0).toObject().value("time").toString(), QStringLiteral("2026-12-12T23:30:00.000Z"));
}

void TestTeboCliDennik::journalUsageAndFileErrors_data()
{
    // Each DB or ZLY placeholder is replaced below by a real path before the run.
    QTest::addColumn<QStringList>("argumenty"); // "DB" stands for the database
    QTest::addColumn<QString>("sprava");       // a line of standard error
    QTest::newRow("no file") << QStringList{"journal"} << "Použitie: tebo-cli journal SÚBOR [--code KÓD] [--since DÁTUM] [--until DÁTUM]";
    QTest::newRow("two files") << QStringList{"journal", "DB", "DB"}
                               << "Použitie: tebo-cli journal SÚBOR [--code KÓD] [--since DÁTUM] [--until DÁTUM]";
    QTest::newRow("unknown format") << QStringList{"journal", "DB", "--format", "xml"}
                                    << "Použitie: tebo-cli journal SÚBOR [--code KÓD] [--since DÁTUM] [--until DÁTUM]";
    QTest::newRow("a day the calendar has not") << QStringList{"journal", "DB", "--since", "2026-02-30"}
                                                << "Nesprávny dátum pri --since: 2026-02-30 (očakáva sa RRRR-MM-DD)";
    QTest::newRow("a date in another form") << QStringList{"journal", "DB", "--until=12.12.2026"}
                                            << "Nesprávny dátum pri --until: 12.12.2026 (očakáva sa RRRR-MM-DD)";
    QTest::newRow("since after until") << QStringList{"journal", "DB", "--since", "2026-12-13", "--until", "2026-12-12"}
                                       << "Dátum --since je neskorší ako --until";
    QTest::newRow("a code that is no code") << QStringList{"journal", "DB", "--code", "01xz"}
                                            << "Nekorektný kód identifikátora: 01xz";
    QTest::newRow("no database") << QStringList{"journal", "nie.qz.xml"} << "Neexistuje súbor";
    QTest::newRow("a journal that is a folder") << QStringList{"journal", "ZLY"} << "Chyba bola počas čítania súboru";
}

void TestTeboCliDennik::journalUsageAndFileErrors()
{
    QFETCH(QStringList, argumenty);
    QFETCH(QString, sprava);
    const QString db = databaza(QStringLiteral("dom.qz.xml"));
    const QString zly = cesta(QStringLiteral("zly.qz.xml"));
    if (!QFileInfo::exists(zly)) {
        QVERIFY(writeFile(zly, kDatabaza));
        // The journal path for zly is made a directory, so the database exists but its journal
        // cannot be read.
        QVERIFY(QDir().mkdir(claDennik::CestaPre(zly)));
    }
    // The anchored patterns replace only whole arguments, so values that merely contain DB are
    // left as they are.
    argumenty.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), db);
    argumenty.replaceInStrings(QRegularExpression(QStringLiteral("^ZLY$")), zly);
    const Beh b = spustit(argumenty);
    // Every usage or file error must exit with 2 and print nothing to standard output; the message
    // only has to be one of the lines on standard error.
    QCOMPARE(b.kod, 2);
    QCOMPARE(b.out, QString());
    QVERIFY2(b.err.split(QLatin1Char('\n')).contains(sprava), qPrintable(b.err));
}

void TestTeboCliDennik::status_data()
{
    QTest::addColumn<QString>("pripad");
    QTest::addColumn<bool>("anglicky");
    QTest::addColumn<int>("kod");
    QTest::addColumn<QString>("vystup");
    QTest::newRow("up to date") << "aktualne" << false << 0
                                << "Zariadenie aktuálne: odoslané 12. 12. 2026 14:03 (Ján), 3 identifikátory\n";
    QTest::newRow("up to date, in English") << "aktualne" << true << 0
                                            << "Device up to date: sent 12 Dec 2026 14:03 (Ján), 3 identifiers\n";
    // The send lists Novák, Čierny and 021cb801000000a2, while the database holds Novák, Čierny
    // and Dobrý. Dobrý therefore counts as added since the send, and 021cb801000000a2 counts as
    // deleted.
    QTest::newRow("out of date") << "neaktualne" << false << 1
                                 << "Zariadenie neaktuálne: od posledného odoslania 1 pridaný, 1 vymazaný\n";
    // A later failed send that stored 1 of 3 codes is what the status reports as "(1 z 3)".
    QTest::newRow("the last send failed") << "zlyhalo" << false << 1
                                          << "Posledné odoslanie zlyhalo: zariadenie má neúplný zoznam (1 z 3)\n";
    QTest::newRow("never sent") << "bez dennika" << false << 1 << "Zoznam ešte nebol poslaný na zariadenie\n";
    // "chyba" never gets a file, and "" runs status with no file at all; both exit with 2 and
    // print nothing to standard output.
    QTest::newRow("no database") << "chyba" << false << 2 << "";
    QTest::newRow("no file named") << "" << false << 2 << "";
}

void TestTeboCliDennik::status()
{
    QFETCH(QString, pripad);
    QFETCH(bool, anglicky);
    QFETCH(int, kod);
    QFETCH(QString, vystup);
    // The file name comes from the case, so "bez dennika" gives stav-bez-dennika.qz.xml and each
    // row has its own database.
    const QString db = cesta(QStringLiteral("stav-") + QString(pripad).replace(QLatin1Char(' '), QLatin1Char('-'))
                             + QStringLiteral(".qz.xml"));
    if (pripad != QLatin1String("chyba") && !pripad.isEmpty() && !QFileInfo::exists(db)) {
        QVERIFY(writeFile(db, kDatabaza));
        QJsonArray kody{kNovak, kCierny, kDobry};
        if (pripad == QLatin1String("neaktualne"))
            kody = QJsonArray{kNovak, kCierny, QStringLiteral("021cb801000000a2")};
        if (pripad != QLatin1String("bez dennika"))
            zapisat(db, "sent", {{"count", 3}, {"result", "verified"}, {"codes", kody}}, "2026-12-12T13:03:00.000Z");
        if (pripad == QLatin1String("zlyhalo"))
            zapisat(db, "sent",
                    {{"count", 3}, {"result", "failed"}, {"door_state", "incomplete"}, {"stored", 1}, {"codes", kody}},
                    "2026-12-13T13:03:00.000Z");
    }
    const Beh b = spustit(pripad.isEmpty() ? QStringList{QStringLiteral("status")} : QStringList{QStringLiteral("status"), db},
                          anglicky ? cesta(QStringLiteral("en")) : QString());
    QCOMPARE(b.kod, kod);
    QCOMPARE(b.out, vystup);
    // Exit code 2 must explain itself on standard error, while codes 0 and 1 must leave standard
    // error empty.
    if (kod == 2)
        QVERIFY(!b.err.isEmpty());
    else
        QCOMPARE(b.err, QString());
}

void TestTeboCliDennik::importWritesItsEventThenTheSave_data()
{
    QTest::addColumn<QString>("druh");
    QTest::addColumn<QByteArray>("obsah");
    // The CSV header uses semicolons and a UTF-8 "Kód". The legacy file gives the code in upper
    // case, yet both forms must be journalled as 013f721fcb1971d2.
    QTest::newRow("csv") << "csv" << QByteArray("K\xc3\xb3" "d;Priezvisko;Meno\r\n013f721fcb1971d2;Hud\xc3\xa1k;Peter\r\n");
    QTest::newRow("legacy") << "legacy"
                            << QByteArray("[Inicializacia]\r\nPocetKlucov=1\r\n1=013F721FCB1971D2 Hud\xe1k Peter\r\n");
}

void TestTeboCliDennik::importWritesItsEventThenTheSave()
{
    QFETCH(QString, druh);
    QFETCH(QByteArray, obsah);
    const QString db = cesta(druh + QStringLiteral(".qz.xml"));
    QVERIFY(writeFile(db, kDatabaza));
    // The journal takes the database's mode, as its save does.
    QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString vstup = cesta(druh == QLatin1String("csv") ? QStringLiteral("nove.csv") : QStringLiteral("nove.zm"));
    QVERIFY(writeFile(vstup, obsah));
    // The operator name comes from tebo.ini in the app folder, and the imported event must carry
    // it as Eva.
    QVERIFY(writeFile(cesta(QStringLiteral("app/tebo.ini")), "[MAIN]\r\nOPERATOR=Eva\r\n"));
    const Beh b = spustit({QStringLiteral("import"), db, QStringLiteral("--") + druh, vstup, QStringLiteral("--yes")});
    QVERIFY2(b.kod == 0, qPrintable(b.err));
    const QList<claUdalostDennika> u = claDennik::Nacitat(db);
    // The database starts without a journal, so the import must add exactly two events.
    QCOMPARE(u.size(), 2);
    QCOMPARE(u[0].akcia, QStringLiteral("imported"));
    QCOMPARE(u[0].kto.meno, QStringLiteral("Eva"));
    QCOMPARE(u[0].detaily.value("source").toString(), druh);
    QCOMPARE(u[0].detaily.value("file").toString(), vstup);
    QCOMPARE(u[0].detaily.value("count").toInt(), 1);
    QCOMPARE(u[0].Kody(), QStringList{QStringLiteral("013f721fcb1971d2")});
    QCOMPARE(u[0].Zaznamy().size(), 1);
    // The import event comes before the save, so it is not marked unsaved.
    QVERIFY(!u[0].neulozena);
    QCOMPARE(u[1].akcia, QStringLiteral("saved"));
    QCOMPARE(u[1].detaily.value("file").toString(), db);
    // The mask 0x7077 keeps Qt's owner, group and other bits and drops the current-user bits,
    // which depend on who runs the test. The journal must therefore give the owner read and write
    // access and nothing to group or others.
    QCOMPARE(QFile::permissions(claDennik::CestaPre(db)) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(TestTeboCliDennik)
#include "test_teboCliDennik.moc"
