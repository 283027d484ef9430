/*
 * Exercises the commands that import and export Flipper iButton key files, with DialogScript
 * standing in for the file and folder pickers and the question boxes. init opens a database with
 * three identifiers in a fresh temporary folder and waits for the list, so both tests begin from
 * the same data. cleanup drops the window and replaces the global model. The import test follows
 * one multi-file import through its summary, the list, the journal and the undo stack. The export
 * test follows a selection to the files written and then repeats the export into the same folder.
 */
#include "app/modMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "ui/frmMain.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>
#include <memory>

namespace {

// The third surname starts with "../", and the export test expects its file inside the chosen
// folder as "_Čierny …".
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Priezvisko>Varga</Priezvisko><Meno>Jozef</Meno></Id>"
    "<Id><Kod>021cb801000000a2</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>../Čierny</Priezvisko></Id>"
    "</Identifikatory></Root>";

// Builds the text of a DS1990 key file around the given Rom Data line.
QByteArray kluc(const char *bajty)
{
    return QByteArray("Filetype: Flipper iButton key\nVersion: 2\nProtocol: DS1990\nRom Data: ") + bajty + "\n";
}

} // namespace

class TestMenuIbtn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void importOfManyFilesIsOneEventAndOneStep();
    void exportWritesTheSelectedKeys();

private:
    void pockat() { QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000); }
    QAction *akcia(const char *meno) const { return m_w->findChild<QAction *>(QLatin1String(meno)); }
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    QString m_subor;
};

void TestMenuIbtn::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_subor = cesta(QStringLiteral("dom.qz.xml"));
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
    QVERIFY(writeFile(m_subor, kDatabaza));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    pockat();
    QCOMPARE(Zariadenie->Identifikatory().Count(), 3);
}

void TestMenuIbtn::cleanup()
{
    if (m_w) {
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_script.reset();
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestMenuIbtn::importOfManyFilesIsOneEventAndOneStep()
{
    // Two of the four files add keys. stary.ibtn holds the code Novák already has, and cyfral.ibtn
    // uses another protocol, so both are skipped and listed in the summary.
    const QStringList subory = {cesta(QStringLiteral("Kováč.ibtn")), cesta(QStringLiteral("stary.ibtn")),
                                cesta(QStringLiteral("Horváth.ibtn")), cesta(QStringLiteral("cyfral.ibtn"))};
    QVERIFY(writeFile(subory[0], kluc("01 A5 4D CA 18 25 00 FC")));
    QVERIFY(writeFile(subory[1], kluc("02 1C B8 01 00 00 00 A2")));
    QVERIFY(writeFile(subory[2], kluc("01 D6 23 7B 2E D9 1E C9")));
    QVERIFY(writeFile(subory[3], "Filetype: Flipper iButton key\nVersion: 2\nProtocol: Cyfral\nRom Data: A5 4D\n"));
    // Journal size before the import, so exactly one new event can be checked.
    const int udalostiPred = int(claDennik::Nacitat(m_subor).size());

    // Several chosen files are handed back as one entry, with the paths separated by line breaks.
    m_script->files = {subory.join(QLatin1Char('\n'))};
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuImportIbtn")->trigger();
    QCOMPARE(m_script->fileRequests.size(), 1);
    QCOMPARE(m_script->fileRequests[0].kind, UiDialogs::OpenFiles);
    QCOMPARE(m_script->messages.size(), 1);
    const QString suhrn = m_script->messages[0].text;
    QVERIFY2(suhrn.contains(QStringLiteral("Počet identifikátorov na pridanie: 2")), qPrintable(suhrn));
    QVERIFY(suhrn.contains(QStringLiteral("Počet preskočených súborov: 2")));
    QVERIFY(suhrn.contains(subory[1] + QStringLiteral(": 021cb801000000a2 - ")));
    QVERIFY(suhrn.contains(subory[3] + QStringLiteral(": ")));
    pockat();
    QCOMPARE(Zariadenie->Identifikatory().Count(), 5);
    // The new identifier takes its surname from the file's base name, here Kováč, and its code
    // from the Rom Data bytes in lower case without spaces.
    QCOMPARE(Zariadenie->Identifikatory().Item(QStringLiteral("01a54dca182500fc"))->Priezvisko(),
             QStringLiteral("Kováč"));
    auto *list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QCOMPARE(list->model()->rowCount(), 5);

    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(m_subor);
    QCOMPARE(int(udalosti.size()), udalostiPred + 1);
    QCOMPARE(udalosti.back().akcia, QLatin1String(claDennik::kImport));
    QCOMPARE(udalosti.back().detaily.value("source").toString(), QStringLiteral("ibtn"));
    QCOMPARE(udalosti.back().detaily.value("count").toInt(), 2);
    // The whole import is one undo step, so the single undo below removes both added keys.
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);

    akcia("mnuSpat")->trigger();
    pockat();
    QCOMPARE(Zariadenie->Identifikatory().Count(), 3);
    QVERIFY(!Zariadenie->Identifikatory().Item(QStringLiteral("01a54dca182500fc")));
}

void TestMenuIbtn::exportWritesTheSelectedKeys()
{
    auto *list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    // With nothing selected the export command is disabled; QTRY_VERIFY lets the event loop update
    // it.
    list->clearSelection();
    QTRY_VERIFY(!akcia("mnuExportIbtn")->isEnabled());
    // Every row but Varga's is selected, leaving Novák and Čierny.
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data().toString() != QLatin1String("01a54dca18253042"))
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(m_w->OznaceneKody().size(), 2);
    QTRY_VERIFY(akcia("mnuExportIbtn")->isEnabled());
    const QString ciel = cesta(QStringLiteral("kluce"));
    QVERIFY(QDir().mkpath(ciel));

    m_script->files = {ciel};
    akcia("mnuExportIbtn")->trigger();
    QCOMPARE(m_script->fileRequests.size(), 1);
    QCOMPARE(m_script->fileRequests[0].kind, UiDialogs::PickFolder);
    QCOMPARE(m_script->texts(), QStringList{QStringLiteral("Počet exportovaných identifikátorov: 2")});
    // Files are named after surname, first name and code. Čierny has no first name, and its "../"
    // prefix shows up as a single underscore.
    QCOMPARE(QDir(ciel).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("Novák Ján 021cb801000000a2.ibtn"),
                          QStringLiteral("_Čierny 01bb1d6d132cde35.ibtn")}));
    // Exporting does not mark the database as changed.
    QVERIFY(!Zariadenie->ZmenyBoli());

    // Again into the same folder: nothing replaced, the operator told.
    m_script->messages.clear();
    m_script->files = {ciel};
    akcia("mnuExportIbtn")->trigger();
    QCOMPARE(m_script->messages.size(), 1);
    QCOMPARE(m_script->messages[0].icon, UiDialogs::Exclamation);
    QVERIFY(m_script->messages[0].text.contains(QStringLiteral("Počet exportovaných identifikátorov: 0")));
}

QTEST_MAIN(TestMenuIbtn)
#include "test_menuIbtn.moc"
