// The handover protocol command of the main window end to end: the shipped
// templates, the report component created by its class identifier, its
// preview and a print to PDF read back with pdftotext.
#include "app/modMain.h"
#include "model/claDennik.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "platform/ComponentFactory.h"
#include "ui/frmMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "platform/TeboClock.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "ReportDialogs.h"
#include "TestFiles.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLibrary>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// Sorted by the summary column: Adamec, Bielik, Čech, Novák.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>00000000000000d4</Kod><Priezvisko>Novák {\\b x}</Priezvisko><Meno>Ján</Meno><Pc>2</Pc>"
    "<Poschodie>4</Poschodie><CisloBK>41</CisloBK></Id>"
    "<Id><Kod>00000000000000a1</Kod><Priezvisko>Adamec</Priezvisko><Meno>Peter</Meno>"
    "<Poschodie>1</Poschodie><CisloBK>11</CisloBK></Id>"
    "<Id><Kod>00000000000000b2</Kod><Priezvisko>Bielik</Priezvisko><Meno>Oto</Meno>"
    "<Poschodie>2</Poschodie><CisloBK>21</CisloBK></Id>"
    "<Id><Kod>00000000000000c3</Kod><Priezvisko>Čech</Priezvisko><Meno>Ivan</Meno>"
    "<Poschodie>3</Poschodie><CisloBK>31</CisloBK><Poznamky>nepísať do protokolu</Poznamky></Id>"
    "</Identifikatory></Root>";

// Runs pdftotext with -layout so each table row stays on one line, writing to standard output. It
// returns an empty string if the tool cannot start or takes over a minute.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestMnuPreberaciProtokol : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void bulkProtocolPrintedWithEveryRow();
    void individualProtocolForOneIdentifier();
    void missingTemplateIsReported();
    void withoutComponentNothingHappens();
    void lostKeysAskFirst_data();
    void lostKeysAskFirst();
    void savedRtfIsProposedBesideTheDatabase();

private:
    void otvorit();
    void oznacit(const QList<int> &riadky);
    void setReportHandlers(const ReportDialogs::Handlers &h);

    // Lives for the whole test case and holds the component registry that initTestCase points
    // TEBO_COMPONENT_REGISTRY at.
    QTemporaryDir m_registry;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    // Non-owning pointer to the list inside m_w, cleared in cleanup together with the window.
    QTreeView *m_list = nullptr;
};

void TestMnuPreberaciProtokol::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QVERIFY(m_registry.isValid());
    // The variable is set before registering, so the report library is recorded once, in this
    // temporary registry, for every test.
    qputenv("TEBO_COMPONENT_REGISTRY", m_registry.filePath(QStringLiteral("components.ini")).toLocal8Bit());
    QString error;
    QCOMPARE(ComponentFactory::registerServer(QStringLiteral(LUREPORT_LIBRARY), &error), TEBO_S_OK);
}

void TestMnuPreberaciProtokol::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    // Both shipped templates are copied for every test, because missingTemplateIsReported deletes
    // one and QFile::copy never overwrites an existing file.
    for (const QString &vzor : {SuborHromadnyProtokolVzor, SuborJednotlivyProtokolVzor}) {
        const QString zdroj = QStringLiteral(TEBO_DEMO_SOURCE "/") + QFileInfo(vzor).fileName();
        QVERIFY2(QFile::copy(zdroj, vzor), qPrintable(zdroj));
    }
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
}

void TestMnuPreberaciProtokol::cleanup()
{
    // The handlers are reset first because a test's handlers capture its locals by reference, and
    // they would point at finished stack frames if the library kept them.
    setReportHandlers(ReportDialogs::Handlers());
    m_w.reset();
    m_list = nullptr;
    m_script.reset();
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

// Looks the setter up by name in the report library and hands it the handler set. A failed lookup
// ends only this helper, through QVERIFY.
void TestMnuPreberaciProtokol::setReportHandlers(const ReportDialogs::Handlers &h)
{
    QLibrary lib(QStringLiteral(LUREPORT_LIBRARY));
    auto fn = reinterpret_cast<void (*)(const ReportDialogs::Handlers *)>(lib.resolve("LuReport1_4_SetDialogHandlers"));
    QVERIFY(fn);
    fn(&h);
}

void TestMnuPreberaciProtokol::otvorit()
{
    const QString subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), subor);
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QVERIFY(m_list);
    // Waits for the first redraw, then for all four rows, before any row index is used.
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_list->model()->rowCount(), 4, 30000);
}

// Rows are view indexes in the list's sorted order: 0 is Adamec, 1 Bielik, 2 Čech and 3 Novák. The
// helper then waits until the protocol command is enabled for the new selection.
void TestMnuPreberaciProtokol::oznacit(const QList<int> &riadky)
{
    m_list->clearSelection();
    for (int r : riadky)
        m_list->selectionModel()->select(m_list->model()->index(r, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QAction *a = m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"));
    QVERIFY(a->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(a->isEnabled(), 30000);
}

void TestMnuPreberaciProtokol::bulkProtocolPrintedWithEveryRow()
{
    otvorit();
    oznacit({0, 1, 3});
    // The selected codes come back in list order.
    QCOMPARE(m_w->OznaceneKody(), QStringList({"00000000000000a1", "00000000000000b2", "00000000000000d4"}));

    const QString pdf = m_dir->filePath(QStringLiteral("protokol.pdf"));
    ReportDialogs::Handlers h;
    // Printing goes to a PDF file in the test folder, one copy, so the printed text can be read
    // back.
    h.print = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        p.setCopyCount(1);
        return true;
    };
    QStringList hlasenia;
    // Any message from the report library is collected, and the test expects none.
    h.message = [&](const QString &t, ReportDialogs::Icon) { hlasenia << t; };
    setReportHandlers(h);

    ModalScript<QDialog> okno;
    QString nahlad;
    // Handles the preview when it opens: it keeps the preview text, presses the print button and
    // closes the dialog, so trigger below can return.
    okno.then([&](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("frmReport"));
        nahlad = d->findChild<QTextEdit *>(QStringLiteral("rtfReport"))->toPlainText();
        d->findChild<QPushButton *>(QStringLiteral("cmdVytlacit"))->click();
        d->close();
    });
    m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->trigger();
    QCOMPARE(okno.shown(), 1);
    QVERIFY2(hlasenia.isEmpty(), qPrintable(hlasenia.join(QLatin1Char('\n'))));
    QVERIFY(m_script->messages.isEmpty());
    QVERIFY2(nahlad.contains(QStringLiteral("Preberací protokol")), qPrintable(nahlad));

    const QString text = pdfText(pdf);
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    // One line per row, in the list's order, each with its six columns.
    const QStringList riadky = text.split(QLatin1Char('\n'));
    const QString bodky(30, QLatin1Char('.'));
    const QList<QStringList> ocakavane = {
        {"1.", "00000000000000a1", "Adamec Peter", "1", "11", bodky},
        {"2.", "00000000000000b2", "Bielik Oto", "2", "21", bodky},
        {"3.", "00000000000000d4", "Novák {\\b x} Ján(2)", "4", "41", bodky},
    };
    // Each expected row must sit on a later line than the one before it, and its cells must appear
    // left to right within that line. For Novák the line holds "3.", the code and "Novák {\b x}
    // Ján(2)", with the braces as plain text and Pc 2 in parentheses, followed by 4, 41 and thirty
    // dots.
    int predchadzajuci = -1;
    for (const QStringList &stlpce : ocakavane) {
        int najdeny = -1;
        for (int i = 0; i < riadky.size() && najdeny < 0; ++i)
            if (riadky[i].contains(stlpce[1]))
                najdeny = i;
        QVERIFY2(najdeny > predchadzajuci, qPrintable(stlpce[1] + QLatin1Char('\n') + text));
        qsizetype pozicia = 0;
        for (const QString &bunka : stlpce) {
            const qsizetype p = riadky[najdeny].indexOf(bunka, pozicia);
            QVERIFY2(p >= 0, qPrintable(bunka + QStringLiteral(" in ") + riadky[najdeny]));
            pozicia = p + bunka.size();
        }
        predchadzajuci = najdeny;
    }
    // Čech was not selected, so neither his name nor his note may appear, and no dollar sign may
    // be left in the output.
    QVERIFY(!text.contains(QStringLiteral("Čech")));
    QVERIFY(!text.contains(QStringLiteral("$")));
    QVERIFY(!text.contains(QStringLiteral("nepísať")));
}

void TestMnuPreberaciProtokol::individualProtocolForOneIdentifier()
{
    // The date in the program's language, whatever the system's locale is.
    TeboClock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    struct Hodiny {
        ~Hodiny() { TeboClock::setSource({}); }
    } hodiny;
    otvorit();
    // Row 3 alone is Novák, one identifier, which the journal below records with kind single.
    oznacit({3});
    ModalScript<QDialog> okno;
    QString nahlad;
    okno.then([&](QDialog *d) {
        nahlad = d->findChild<QTextEdit *>(QStringLiteral("rtfReport"))->toPlainText();
        d->close();
    });
    m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->trigger();
    QCOMPARE(okno.shown(), 1);
    QVERIFY(m_script->messages.isEmpty());
    QVERIFY2(nahlad.contains(QStringLiteral("Držiteľ:\tNovák {\\b x} Ján(2)")), qPrintable(nahlad));
    QVERIFY2(nahlad.contains(QStringLiteral("Identifikátor:\t00000000000000d4")), qPrintable(nahlad));
    // The floor value is padded with spaces, and the note line holds fifty dots.
    QVERIFY2(nahlad.contains(QStringLiteral("Poschodie:\t4         ")), qPrintable(nahlad));
    QVERIFY2(nahlad.contains(QStringLiteral("Poznámka:\t") + QString(50, QLatin1Char('.'))), qPrintable(nahlad));
    QVERIFY2(nahlad.contains(QStringLiteral("Dňa 13. decembra 2026")), qPrintable(nahlad));
    QVERIFY(!nahlad.contains(QStringLiteral("$")));
    // The handover is on record; nothing changed, so no step to undo.
    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(Zariadenie->FileName());
    QCOMPARE(udalosti.size(), 1);
    QCOMPARE(udalosti.back().akcia, QStringLiteral("printed"));
    QCOMPARE(udalosti.back().detaily.value("kind").toString(), QStringLiteral("single"));
    QCOMPARE(udalosti.back().Kody(), QStringList{QStringLiteral("00000000000000d4")});
    QVERIFY(!Zariadenie->ZmenyBoli());
}

void TestMnuPreberaciProtokol::missingTemplateIsReported()
{
    otvorit();
    oznacit({0, 1});
    // The template is removed after selecting, so the command is already enabled and fails only
    // when it looks for the file. Two selected rows make it the bulk template.
    QVERIFY(QFile::remove(SuborHromadnyProtokolVzor));
    ModalScript<QDialog> okno;
    m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->trigger();
    QCOMPARE(m_script->messages.size(), 1);
    QCOMPARE(m_script->messages[0].text, QStringLiteral("Neexistuje súbor\r\n") + SuborHromadnyProtokolVzor);
    QCOMPARE(m_script->messages[0].icon, UiDialogs::Exclamation);
    QCOMPARE(m_script->messages[0].buttons, UiDialogs::Ok);
    QCOMPARE(okno.shown(), 0);
}

void TestMnuPreberaciProtokol::withoutComponentNothingHappens()
{
    otvorit();
    oznacit({0});
    // A record that names no library, and none next to the program.
    QTemporaryDir prazdny;
    const QByteArray predtym = qgetenv("TEBO_COMPONENT_REGISTRY");
    // The variable is restored before any check, because a failed QCOMPARE returns at once and
    // would leave it naming a folder that is deleted on return.
    qputenv("TEBO_COMPONENT_REGISTRY", prazdny.filePath(QStringLiteral("components.ini")).toLocal8Bit());
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/liblureport1_4.so")));
    ModalScript<QDialog> okno;
    m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->trigger();
    qputenv("TEBO_COMPONENT_REGISTRY", predtym);
    QCOMPARE(okno.shown(), 0);
    // No message appears either: without the component, the command does nothing visible.
    QVERIFY(m_script->messages.isEmpty());
}

// A protocol with lost keys is printed only after the operator confirms it,
// the question naming them; without lost keys nothing is asked.
void TestMnuPreberaciProtokol::lostKeysAskFirst_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("shown");
    // Row 1 is Bielik, whom lostKeysAskFirst marks lost. The question names each lost key by code
    // and name. In the last case the queued No is never asked for.
    const QString otazka = QStringLiteral("Protokol obsahuje stratené identifikátory:\r\n00000000000000b2 Bielik "
                                          "Oto\r\n\r\nVytlačiť ho aj tak?");
    QTest::newRow("lost key in a bulk protocol, yes") << QList<int>{0, 1} << int(UiDialogs::AnswerYes) << otazka << true;
    QTest::newRow("lost key in a bulk protocol, no") << QList<int>{0, 1} << int(UiDialogs::AnswerNo) << otazka << false;
    QTest::newRow("the lost key alone, no") << QList<int>{1} << int(UiDialogs::AnswerNo) << otazka << false;
    QTest::newRow("no lost key") << QList<int>{0, 3} << int(UiDialogs::AnswerNo) << QString() << true;
}

void TestMnuPreberaciProtokol::lostKeysAskFirst()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, shown);
    otvorit();
    IdentifikatorPtr bielik = Zariadenie->Identifikatory().Item(QStringLiteral("00000000000000b2"));
    QVERIFY(bielik);
    // The flag is set on the loaded model after the window opens and before rows are selected.
    bielik->setFlagStrateny(true);
    oznacit(rows);
    m_script->answers.push_back(UiDialogs::Answer(answer));
    ModalScript<QDialog> okno;
    okno.then([](QDialog *d) { d->close(); });
    m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->trigger();
    QCOMPARE(okno.shown(), shown ? 1 : 0);
    if (question.isEmpty()) {
        QVERIFY(m_script->messages.isEmpty());
    } else {
        QCOMPARE(m_script->texts(), QStringList{question});
        // The question offers Yes and No, with No as the default.
        QCOMPARE(m_script->messages[0].buttons, UiDialogs::YesNo);
        QCOMPARE(m_script->messages[0].defaultButton, UiDialogs::AnswerNo);
    }
    // Only a printed protocol is on record.
    QCOMPARE(claDennik::Nacitat(Zariadenie->FileName()).size(), shown ? 1 : 0);
}

// The preview's save dialog proposes a dated name in the database's folder;
// the file is written where the operator confirms it.
void TestMnuPreberaciProtokol::savedRtfIsProposedBesideTheDatabase()
{
    TeboClock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    struct Hodiny {
        ~Hodiny() { TeboClock::setSource({}); }
    } hodiny;
    otvorit();
    oznacit({0, 1});
    QStringList navrhy;
    ReportDialogs::Handlers h;
    // The save handler records the proposed name and accepts it unchanged, so the file is written
    // exactly where it was proposed.
    h.save = [&](const ReportDialogs::SaveRequest &r) {
        navrhy << r.fileName;
        return r.fileName;
    };
    QStringList hlasenia;
    h.message = [&](const QString &t, ReportDialogs::Icon) { hlasenia << t; };
    setReportHandlers(h);
    ModalScript<QDialog> okno;
    okno.then([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("cmdDoSuboru"))->click();
        d->close();
    });
    m_w->findChild<QAction *>(QStringLiteral("mnuPreberaciProtokol"))->trigger();
    QCOMPARE(okno.shown(), 1);
    // The proposal sits in the database folder and carries the fixed clock's date as
    // year-month-day.
    const QString ocakavany = m_dir->filePath(QStringLiteral("preberaci_protokol_2026-12-13.rtf"));
    QCOMPARE(navrhy, QStringList{ocakavany});
    QVERIFY2(hlasenia.isEmpty(), qPrintable(hlasenia.join(QLatin1Char('\n'))));
    // The written file begins with the RTF header.
    QVERIFY(readFile(ocakavany).startsWith("{\\rtf1"));
}

QTEST_MAIN(TestMnuPreberaciProtokol)
#include "test_mnuPreberaciProtokol.moc"
