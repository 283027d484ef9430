/*
 * Runs the tebo-cli executable's identify command as a child process and checks its exit status,
 * standard output and the last line of standard error. Before each test, init creates a new
 * temporary directory with an app folder and a domy/a folder holding one database with two keys.
 * The spustit helper hands that directory and the app folder to SpustitCli. Keys come from a fake
 * owfs source given by --port, from a port stored in app/tebo.ini, or from a serial reader run by
 * SimProcess that sends its code when signalled. The rows expect status 0 when a key is read, 1
 * when no owner or no key is found, and 2 for sources that cannot open, missing folders and bad
 * arguments.
 */
#include "ProcesCli.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Written to domy/a/dom.qz.xml by init. The first code is the one the fake source reports, and the
// second is the one the serial reader sends, so both lookups find an owner. The owner prints as
// surname then first name, as in "Kováč Peter".
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca182500fc</Kod><Priezvisko>Kováč</Priezvisko><Meno>Peter</Meno></Id>"
    "<Id><Kod>021cb801000000a2</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "</Identifikatory></Root>";
// The test expects this fake owfs source to report the code 01a54dca182500fc, which matches
// kDatabaza's first entry.
const QString kFalosny = QStringLiteral("owfs:--fake=01.A54DCA182500");
} // namespace

class TestTeboCliIdentify : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // TEBO_CLI_PATH is a compile-time define. If it does not name an executable, the whole
        // suite fails here instead of every case failing later with a less clear error.
        QVERIFY(QFileInfo(QStringLiteral(TEBO_CLI_PATH)).isExecutable());
    }
    void init()
    {
        // init runs before each test function and each data row, so a tebo.ini or database written
        // by one case never reaches the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // SpustitCli receives this folder as its app folder, and storedReaderPort writes tebo.ini
        // into it.
        QVERIFY(QDir().mkpath(cesta(QStringLiteral("app"))));
        QVERIFY(QDir().mkpath(cesta(QStringLiteral("domy/a"))));
        QVERIFY(writeFile(cesta(QStringLiteral("domy/a/dom.qz.xml")), kDatabaza));
    }

    // The simulated adapter's key: its code, and its owners where asked.
    void keyFromTheSimulatedAdapter_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("miesta");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QStringList>("vystup");
        // An empty value means standard error is not checked for that row.
        QTest::addColumn<QString>("hlasenie"); // last line on standard error
        const QString db = QStringLiteral("<dir>/domy/a/dom.qz.xml");
        // No folder or file is given, so nothing is searched and only the code line is printed.
        QTest::newRow("code only") << kFalosny << QStringList{} << 0 << QStringList{"01a54dca182500fc"} << "";
        // A folder is searched below its top level, so the database in domy/a is found and printed
        // as path, tab, surname and first name.
        QTest::newRow("in a folder")
            << kFalosny << QStringList{"<dir>/domy"} << 0
            << QStringList{"01a54dca182500fc", db + "\tKováč Peter"}
            << "Požadovaný identifikátor bol nájdený v uvedených súboroch";
        QTest::newRow("in a database file")
            << kFalosny << QStringList{db} << 0 << QStringList{"01a54dca182500fc", db + "\tKováč Peter"}
            << "Požadovaný identifikátor bol nájdený v uvedených súboroch";
        // Status 1, but the code read is still printed on standard output.
        QTest::newRow("unknown key") << "owfs:--fake=01.112233445566" << QStringList{"<dir>/domy"} << 1
                                     << QStringList{"0111223344556675"}
                                     << "Požadovaný identifikátor nebol nájdený v súboroch";
        QTest::newRow("adapter's own chip is no key")
            << "owfs:--fake=81.0000325A6E00" << QStringList{} << 1 << QStringList{}
            << "K čítačke nebol priložený žiadny kľúč.";
        QTest::newRow("source that cannot open")
            << "owfs:-d /nonexistent" << QStringList{} << 2 << QStringList{}
            << "Čítačka identifikátorov bola odpojená [owfs:-d /nonexistent]";
        // The last error line is just the missing path, after <dir> is replaced.
        QTest::newRow("missing folder") << kFalosny << QStringList{"<dir>/nie"} << 2 << QStringList{}
                                        << "<dir>/nie";
    }
    void keyFromTheSimulatedAdapter()
    {
        QFETCH(QString, port);
        QFETCH(QStringList, miesta);
        QFETCH(int, kod);
        QFETCH(QStringList, vystup);
        QFETCH(QString, hlasenie);
        // The data rows are built without the temporary path, so the <dir> placeholders are
        // replaced here.
        miesta.replaceInStrings(QStringLiteral("<dir>"), m_dir->path());
        vystup.replaceInStrings(QStringLiteral("<dir>"), m_dir->path());
        hlasenie.replace(QStringLiteral("<dir>"), m_dir->path());
        // The folders or files in miesta are appended after the options.
        const Beh b = spustit(QStringList{QStringLiteral("identify"), QStringLiteral("--port"), port,
                                          QStringLiteral("--timeout"), QStringLiteral("2")}
                              + miesta);
        QCOMPARE(b.kod, kod);
        // SkipEmptyParts drops the empty piece after the final newline. An empty vystup therefore
        // means nothing was printed at all.
        QCOMPARE(b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), vystup);
        const QStringList hlasenia = b.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!hlasenie.isEmpty())
            QCOMPARE(hlasenia.isEmpty() ? QString() : hlasenia.last(), hlasenie);
    }

    // Without --port the stored reader port is used.
    void storedReaderPort_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("vystup");
        // The port is read from COM_PORT_IDREADER in the [MAIN] section. Here it holds the same
        // fake source as kFalosny.
        QTest::newRow("owfs source") << QByteArray("[MAIN]\nCOM_PORT_IDREADER=") + kFalosny.toUtf8() + "\n" << 0
                                     << "01a54dca182500fc\n";
        // NOCOM, a missing entry and an owfs: with no argument all give status 2 and no output.
        QTest::newRow("no reader") << QByteArray("[MAIN]\nCOM_PORT_IDREADER=NOCOM\n") << 2 << "";
        QTest::newRow("nothing stored") << QByteArray() << 2 << "";
        QTest::newRow("owfs without argument") << QByteArray("[MAIN]\nCOM_PORT_IDREADER=owfs:\n") << 2 << "";
    }
    void storedReaderPort()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, kod);
        QFETCH(QString, vystup);
        // In the "nothing stored" row this writes an empty tebo.ini.
        QVERIFY(writeFile(cesta(QStringLiteral("app/tebo.ini")), ini));
        // No --port is passed, so the port can only come from app/tebo.ini.
        const Beh b = spustit({QStringLiteral("identify"), QStringLiteral("--timeout"), QStringLiteral("5")});
        QCOMPARE(b.kod, kod);
        QCOMPARE(b.out, vystup);
        // Only failing rows must print an error. Standard error is not checked on success.
        if (kod == 2)
            QVERIFY(!b.err.isEmpty());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("argumenty");
        QTest::newRow("bad timeout") << QStringList{"identify", "--port", kFalosny, "--timeout", "x"};
        QTest::newRow("negative timeout") << QStringList{"identify", "--port", kFalosny, "--timeout", "-1"};
        QTest::newRow("unknown option") << QStringList{"identify", "--format", "json"};
        // A serial device that does not exist also gives status 2.
        QTest::newRow("absent serial line") << QStringList{"identify", "--port", "/dev/ttyNONE9"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, argumenty);
        const Beh b = spustit(argumenty);
        // Every row expects status 2, empty standard output and some text on standard error.
        QCOMPARE(b.kod, 2);
        QCOMPARE(b.out, QString());
        QVERIFY(!b.err.isEmpty());
    }

    // The serial reader: the code of the line it sends once tebo-cli listens.
    void keyFromTheSerialReader()
    {
        SimProcess sim;
        // The reader holds one code in upper case, with no pause between sends.
        QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"), QStringLiteral("021CB801000000A2"),
                                                     QStringLiteral("--interval"), QStringLiteral("0")}));
        QProcess p;
        // The process is only prepared here and started below, so the test can watch its standard
        // error while it runs. The 120-second timeout is longer than the 60-second wait below.
        PripravitCli(p, m_dir->path(), cesta(QStringLiteral("app")),
                     {QStringLiteral("identify"), QStringLiteral("--port"), sim.path(), QStringLiteral("--timeout"),
                      QStringLiteral("120"), cesta(QStringLiteral("domy"))});
        p.start();
        QString err;
        // readAllStandardError returns only new bytes, so the text is accumulated. Waiting stops
        // at the prompt or when the process exits, up to 60 s.
        QVERIFY(QTest::qWaitFor([&] {
            err += QString::fromUtf8(p.readAllStandardError());
            return err.contains(QStringLiteral("Priložte kľúč")) || p.state() == QProcess::NotRunning;
        }, 60000));
        // The signal is sent only after the prompt has appeared, so the reader's line arrives
        // while tebo-cli is listening.
        sim.signalUser1();
        // DokoncitCli collects the exit status and output of the process that is already running.
        const Beh b = DokoncitCli(p);
        QCOMPARE(b.kod, 0);
        // The reader sent upper case, but the code is printed in lower case, followed by the owner
        // from domy.
        QCOMPARE(b.out, QStringLiteral("021cb801000000a2\n") + cesta(QStringLiteral("domy/a/dom.qz.xml"))
                            + QStringLiteral("\tNovák Ján\n"));
    }

private:
    // Every run uses the temporary directory and its app folder.
    Beh spustit(const QStringList &argumenty) { return SpustitCli(m_dir->path(), cesta(QStringLiteral("app")), argumenty); }
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestTeboCliIdentify)
#include "test_teboCliIdentify.moc"
