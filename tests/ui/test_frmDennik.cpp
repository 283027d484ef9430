/*
 * Exercises the journal window frmDennik, both on its own and opened from the main window, against
 * a temporary database whose journal init fills with six events: an addition of four codes, two
 * saves, a send, a deletion of the Horváth code and an edit of Novák's floor. Each test either
 * builds its own frmDennik and calls Form_Load, or opens frmMain through otvoritHlavne and reaches
 * the journal through its menu actions, with ModalScript handling the modal window. DialogScript
 * answers and records the message boxes and file prompts. cleanup marks the database unchanged
 * before destroying the main window and replaces the global Zariadenie and the temporary folder,
 * so each test starts from the same journal.
 */
#include "app/modMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "platform/modLokalizacia2_0.h"
#include "ui/claModelDennika.h"
#include "ui/frmDennik.h"
#include "ui/frmMain.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// Sorted by the summary: Čierny, Dobrý, Novák.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>Čierny</Priezvisko><Meno>Ľubomír</Meno></Id>"
    "<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Dobrý</Priezvisko><Meno>Vladimír</Meno></Id>"
    "</Identifikatory></Root>";
// The three codes held in kDatabaza; the journal written in init also names kHorvath, which the
// database no longer holds.
const QString kNovak = QStringLiteral("01a54dca18253042");
const QString kCierny = QStringLiteral("01bb1d6d132cde35");
const QString kDobry = QStringLiteral("01eee8b9997f5c91");
// Deleted once, not in the database now.
const QString kHorvath = QStringLiteral("021cb801000000a2");

// Builds one identifier record as a deletion keeps it under "records". Floor 2 and flat 21 become
// the "[2/21]" suffix of the shown owner, and the notes are what the text filter "HRADN" and the
// export's "Poznámky:" detail find.
QJsonObject zaznam(const QString &kod, const char *priezvisko, const char *meno)
{
    return QJsonObject{{"code", kod}, {"surname", QString::fromUtf8(priezvisko)}, {"name", QString::fromUtf8(meno)},
                       {"floor", "2"}, {"flat", "21"}, {"notes", "Náhradný kľúč"}};
}

} // namespace

class TestFrmDennik : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filterNarrowsTheRows();
    void exportWritesWhatIsShown();
    void restore_data();
    void restore();
    void restoreOnlyForADeletion();
    void historyOfTheSelectedIdentifierAndItsRestore();
    void statusBarFollowsTheJournalAndTheList();

private:
    // Appends one event to the journal of m_subor through a fresh claDennik. Events written
    // without kto are by "Eva", which is the operator the export shows for the deletion.
    void zapisat(const char *akcia, const QJsonObject &detaily, const char *cas, const char *kto = "Eva");
    void otvoritHlavne();
    // The events table of a journal window, found by its object name.
    QTableView *tabulka(frmDennik &w) const { return w.findChild<QTableView *>(QStringLiteral("lstUdalosti")); }
    // Valid only after otvoritHlavne has created m_w.
    QString stavDveri() const { return m_w->findChild<QLabel *>(QStringLiteral("lblStavDveri"))->text(); }

    // Owns the temporary folder that holds the database, the journal and the exported files;
    // resetting it in cleanup removes them all.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    // Path of the database written in init. zapisat hands it to claDennik::setDatabaza, and
    // otvoritHlavne opens it as the last file.
    QString m_subor;
};

void TestFrmDennik::initTestCase()
{
    // Setting TZ and calling tzset makes local time Bratislava time, so an event stored as
    // 2026-12-11T10:00Z shows as "11. 12. 2026 11:00".
    qputenv("TZ", "Europe/Bratislava");
    ::tzset();
    // The Slovak default locale gives dates such as "1. 12. 2026" and, per the export test, ';' as
    // the CSV separator.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestFrmDennik::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    m_script = std::make_unique<DialogScript>();
    m_subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(m_subor, kDatabaza));
    // A fresh global Zariadenie holding the three identifiers of kDatabaza. The restore callbacks
    // and frmMain all work on this one object.
    Zariadenie = std::make_shared<claZariadenie>();
    QVERIFY(Zariadenie->LoadFile(m_subor));

    // Written oldest first. The table lists them newest first, so row 0 is the save on 11 Dec, row
    // 1 the edit, row 2 the deletion and row 3 the send; the tests' selectRow calls depend on this
    // order.
    zapisat("added", {{"codes", QJsonArray{kNovak, kCierny, kDobry, kHorvath}}}, "2026-12-01T09:00:00.000Z", "Ján");
    zapisat("saved", {{"file", m_subor}}, "2026-12-01T09:01:00.000Z", "Ján");
    zapisat("sent", {{"count", 4}, {"result", "verified"}, {"codes", QJsonArray{kNovak, kCierny, kDobry, kHorvath}}},
            "2026-12-02T09:00:00.000Z", "Ján");
    // kHorvath was added and sent but then deleted, which is why the main window reports one
    // deletion since the last send. The full record kept here is what a restore hands to the
    // callback.
    zapisat("deleted", {{"codes", QJsonArray{kHorvath}}, {"records", QJsonArray{zaznam(kHorvath, "Horváth", "Peter")}}},
            "2026-12-10T10:00:00.000Z");
    // The floor goes from empty to "4"; the details column shows the empty old value as a dash.
    zapisat("edited",
            {{"codes", QJsonArray{kNovak}},
             {"changes", QJsonArray{QJsonObject{{"code", kNovak},
                                                {"fields", QJsonArray{QJsonObject{{"field", "floor"}, {"old", ""}, {"new", "4"}}}}}}}},
            "2026-12-11T10:00:00.000Z");
    // A save by Eva: as the newest event it is row 0.
    zapisat("saved", {{"file", m_subor}}, "2026-12-11T10:01:00.000Z");
}

void TestFrmDennik::cleanup()
{
    // The unchanged flag is set before the main window is destroyed, so the window closes without
    // unsaved changes to handle.
    if (m_w) {
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_script.reset();
    // Replaces the global so that an identifier added or restored in one test does not carry over
    // into the next.
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestFrmDennik::zapisat(const char *akcia, const QJsonObject &detaily, const char *cas, const char *kto)
{
    // u.kto comes from this operator, so the name passed as kto is the one recorded on the event.
    claDennik dennik(claOperatorDennika{QStringLiteral("op"), QStringLiteral("pc"), QString::fromUtf8(kto)});
    QVERIFY(dennik.setDatabaza(m_subor));
    claUdalostDennika u;
    // The 'Z' suffix makes each time UTC; the table converts it to the local zone fixed in
    // initTestCase.
    u.cas = QDateTime::fromString(QString::fromLatin1(cas), Qt::ISODateWithMs);
    u.kto = dennik.Operator();
    u.akcia = QString::fromLatin1(akcia);
    u.detaily = detaily;
    QString chyba;
    // As in any helper, a failing QVERIFY2 returns only from zapisat; the failure is recorded and
    // its message is the error text Zapisat reported.
    QVERIFY2(dennik.Zapisat(u, &chyba), qPrintable(chyba));
}

void TestFrmDennik::otvoritHlavne()
{
    // frmMain opens the file named under LAST_FILE, so the main window works on this test's
    // database and journal.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get(), 30000));
    // Waits until the redraw timer has stopped, so the list and the door status label are filled
    // before the test reads them.
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000);
}

void TestFrmDennik::filterNarrowsTheRows()
{
    frmDennik w;
    w.Form_Load();
    w.show();
    QTableView *t = tabulka(w);
    auto *lblPocet = w.findChild<QLabel *>(QStringLiteral("lblPocet"));
    QCOMPARE(t->model()->rowCount(), 6);
    // The label gives the shown rows out of all the rows in the journal.
    QCOMPARE(lblPocet->text(), QStringLiteral("Zobrazené udalosti: 6 z 6"));
    // Newest first, in words, the local time.
    QCOMPARE(t->model()->index(0, claModelDennika::StlpecAkcia).data().toString(), QStringLiteral("Uloženie"));
    QCOMPARE(t->model()->index(1, claModelDennika::StlpecPodrobnosti).data().toString(),
             QStringLiteral("Poschodie: — → 4"));
    QCOMPARE(t->model()->index(1, claModelDennika::StlpecCas).data().toString(), QStringLiteral("11. 12. 2026 11:00"));
    // Novák's code is in the open database, so the owner comes from there and carries no floor or
    // flat.
    QCOMPARE(t->model()->index(1, claModelDennika::StlpecVlastnik).data().toString(), QStringLiteral("Novák Ján"));
    QCOMPARE(t->model()->headerData(claModelDennika::StlpecVlastnik, Qt::Horizontal).toString(), QStringLiteral("Vlastník"));

    // Typed in capitals, this prefix still matches the lower-case code. Three events name
    // kHorvath: the addition, the send and the deletion.
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("txtKod")), QStringLiteral("021CB8"));
    QTRY_COMPARE(t->model()->rowCount(), 3);
    // kHorvath is not in the database, so its owner comes from the deletion's record, with floor
    // and flat.
    QCOMPARE(t->model()->index(0, claModelDennika::StlpecVlastnik).data().toString(), QStringLiteral("Horváth Peter [2/21]"));
    // Only the deletion carries the notes "Náhradný kľúč", so both filters together leave one row.
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("txtText")), QStringLiteral("HRADN"));
    QTRY_COMPARE(t->model()->rowCount(), 1);
    QCOMPARE(lblPocet->text(), QStringLiteral("Zobrazené udalosti: 1 z 6"));

    w.findChild<QLineEdit *>(QStringLiteral("txtKod"))->clear();
    w.findChild<QLineEdit *>(QStringLiteral("txtText"))->clear();
    QTRY_COMPARE(t->model()->rowCount(), 6);
    // The date fields start at the journal's first and last day and are
    // off until checked.
    auto *dtpOd = w.findChild<QDateEdit *>(QStringLiteral("dtpOd"));
    auto *dtpDo = w.findChild<QDateEdit *>(QStringLiteral("dtpDo"));
    QCOMPARE(dtpOd->date(), QDate(2026, 12, 1));
    QCOMPARE(dtpDo->date(), QDate(2026, 12, 11));
    QVERIFY(!dtpOd->isEnabled());
    QCOMPARE(dtpOd->text(), QStringLiteral("1. 12. 2026"));
    // An unchecked date field filters nothing, even after its date changes.
    dtpOd->setDate(QDate(2026, 12, 2));
    QCOMPARE(t->model()->rowCount(), 6);
    w.findChild<QCheckBox *>(QStringLiteral("chkOd"))->setChecked(true);
    QVERIFY(dtpOd->isEnabled());
    // From 2 Dec: the send, the deletion, the edit and the newest save remain; the addition and
    // the first save of 1 Dec drop out.
    QCOMPARE(t->model()->rowCount(), 4);
    w.findChild<QCheckBox *>(QStringLiteral("chkDo"))->setChecked(true);
    dtpDo->setDate(QDate(2026, 12, 10));
    // Up to 10 Dec: the send and the deletion of 10 Dec remain, so the end day is included.
    QCOMPARE(t->model()->rowCount(), 2);
    QCOMPARE(w.Filter().po, QDate(2026, 12, 10));
}

void TestFrmDennik::exportWritesWhatIsShown()
{
    frmDennik w;
    w.Form_Load();
    claFilterDennika f;
    f.kod = kHorvath;
    w.NastavitFilter(f);
    // The kHorvath filter gives the same three events that typing the code gives.
    QCOMPARE(w.Model()->Pocet(), 3);

    const QString csv = m_dir->filePath(QStringLiteral("dennik.csv"));
    // The scripted file prompt answers with this path.
    m_script->files = {csv};
    w.findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
    QCOMPARE(m_script->fileRequests.size(), 1);
    // Proposed beside the database, under its name.
    QCOMPARE(m_script->fileRequests.front().fileName, m_dir->filePath(QStringLiteral("dom.dennik.csv")));
    QCOMPARE(m_script->texts(), QStringList{QStringLiteral("Počet exportovaných udalostí: 3")});
    const QStringList riadky = QString::fromUtf8(readFile(csv)).split(QStringLiteral("\r\n"));
    // The Slovak decimal comma: cells end at ';'. Byte order mark, header, the rows shown, newest first.
    QCOMPARE(riadky.size(), 5);
    QVERIFY(readFile(csv).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(riadky.at(0), QStringLiteral("Čas;Operátor;Akcia;Identifikátor;Vlastník;Podrobnosti"));
    QCOMPARE(riadky.at(1), QStringLiteral("10. 12. 2026 11:00;Eva;Vymazanie;021cb801000000a2;Horváth Peter [2/21];"
                                          "Poznámky: Náhradný kľúč"));
    // The oldest of the three rows is the addition; fields 2 and 3 are the action and the code.
    QCOMPARE(riadky.at(3).section(QLatin1Char(';'), 2, 3), QStringLiteral("Pridanie;021cb801000000a2"));
    QCOMPARE(riadky.at(4), QString());

    // A file that cannot be written is reported and nothing is said done.
    m_script->messages.clear();
    // A path inside folders that do not exist, so writing the file fails.
    m_script->files = {m_dir->filePath(QStringLiteral("nie/je/dennik.csv"))};
    w.findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
    // After the clear, only the error is recorded: no count message follows a failed export.
    QCOMPARE(m_script->messages.size(), 1);
    QVERIFY(m_script->messages.front().text.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru")));
    QCOMPARE(m_script->messages.front().icon, UiDialogs::Exclamation);
}

void TestFrmDennik::restore_data()
{
    QTest::addColumn<bool>("obsadeny");
    QTest::newRow("the code is free: the identifier comes back") << false;
    QTest::newRow("the code is held again: who holds it is said") << true;
}

void TestFrmDennik::restore()
{
    QFETCH(bool, obsadeny);
    if (obsadeny)
        Zariadenie->Identifikatory().Add(kHorvath, false, 0, {}, {}, {}, QStringLiteral("Mária"), QStringLiteral("Kováčová"));
    QList<QList<QJsonObject>> volania;
    frmDennik w;
    // Records each call and forwards the records to ObnovitIdentifikatory on the global database.
    w.setObnovenie([&](const QList<QJsonObject> &zaznamy) {
        volania << zaznamy;
        return ObnovitIdentifikatory(*Zariadenie, zaznamy);
    });
    w.Form_Load();
    QTableView *t = tabulka(w);
    // The deletion: the third row from the top.
    t->selectRow(2);
    QCOMPARE(t->model()->index(2, claModelDennika::StlpecAkcia).data().toString(), QStringLiteral("Vymazanie"));
    auto *cmdObnovit = w.findChild<QPushButton *>(QStringLiteral("cmdObnovit"));
    QVERIFY(cmdObnovit->isEnabled());
    cmdObnovit->click();

    QCOMPARE(volania.size(), 1);
    // Exactly one call, with the record kept in the deletion event.
    QCOMPARE(volania.front(), QList<QJsonObject>{zaznam(kHorvath, "Horváth", "Peter")});
    const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(kHorvath);
    QVERIFY(id);
    if (obsadeny) {
        // The present owner stays; the message names who holds the code, and the database stays
        // unchanged.
        QCOMPARE(id->Priezvisko(), QStringLiteral("Kováčová"));
        QCOMPARE(m_script->texts(),
                 QStringList{QStringLiteral("Identifikátor 021cb801000000a2 nie je možné obnoviť: kód už má Kováčová Mária")});
        QVERIFY(!Zariadenie->ZmenyBoli());
    } else {
        // Restored from the record, with its floor, flat and notes, and the database is marked
        // changed.
        QCOMPARE(id->SuhrnnyPopis(), QStringLiteral("Horváth Peter [2/21]"));
        QCOMPARE(id->Poznamky(), QStringLiteral("Náhradný kľúč"));
        QVERIFY(m_script->messages.isEmpty());
        QVERIFY(Zariadenie->ZmenyBoli());
    }
}

void TestFrmDennik::restoreOnlyForADeletion()
{
    frmDennik w;
    w.Form_Load();
    QTableView *t = tabulka(w);
    auto *cmdObnovit = w.findChild<QPushButton *>(QStringLiteral("cmdObnovit"));
    // Without a way to restore, never.
    t->selectRow(2);
    QVERIFY(!cmdObnovit->isEnabled());
    // A callback that returns a default result is enough to allow the button.
    w.setObnovenie([](const QList<QJsonObject> &) { return VysledokObnovenia(); });
    t->selectRow(1);
    // Row 1 is the edit, row 2 the deletion, row 3 the send; only the deletion can be restored.
    QVERIFY(!cmdObnovit->isEnabled());
    t->selectRow(2);
    QVERIFY(cmdObnovit->isEnabled());
    t->selectRow(3);
    QVERIFY(!cmdObnovit->isEnabled());
}

void TestFrmDennik::historyOfTheSelectedIdentifierAndItsRestore()
{
    otvoritHlavne();
    auto *list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    auto *mnuHistoria = m_w->findChild<QAction *>(QStringLiteral("mnuHistoriaIdentifikatora"));
    QVERIFY(mnuHistoria);
    list->clearSelection();
    // With no identifier selected, the history action is off.
    QTRY_VERIFY(!mnuHistoria->isEnabled());
    // Novák is the third row.
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTRY_VERIFY(mnuHistoria->isEnabled());

    ModalScript<frmDennik> okno;
    QStringList kody, akcie;
    // Runs when the journal window is shown modally: it notes the code filter and every listed
    // action, then closes the window so trigger returns.
    okno.then([&](frmDennik *d) {
        kody << d->findChild<QLineEdit *>(QStringLiteral("txtKod"))->text();
        for (int r = 0; r < d->Model()->Pocet(); ++r)
            akcie << d->Model()->Text(r, claModelDennika::StlpecAkcia);
        d->close();
    });
    mnuHistoria->trigger();
    QCOMPARE(okno.shown(), 1);
    QCOMPARE(kody, QStringList{kNovak});
    // Newest first. The saves name no codes, so the code filter leaves them out.
    QCOMPARE(akcie, (QStringList{QStringLiteral("Úprava"), QStringLiteral("Poslanie na zariadenie"),
                                 QStringLiteral("Pridanie")}));

    // The whole journal from the file menu; the deletion restored there is
    // a change of the open database, with its own event.
    QCOMPARE(stavDveri(), QStringLiteral("Zariadenie neaktuálne: od posledného odoslania 1 vymazaný"));
    // The second handler restores the deletion (row 2 of the whole journal) and reads the new top
    // row before closing.
    okno.then([&](frmDennik *d) {
        QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("txtKod"))->text(), QString());
        tabulka(*d)->selectRow(2);
        d->findChild<QPushButton *>(QStringLiteral("cmdObnovit"))->click();
        akcie.clear();
        akcie << d->Model()->Text(0, claModelDennika::StlpecAkcia) << d->Model()->Text(0, claModelDennika::StlpecKod);
        d->close();
    });
    m_w->findChild<QAction *>(QStringLiteral("mnuDennik"))->trigger();
    QCOMPARE(okno.shown(), 2);
    // The restore adds its own event at the top, marked as not yet saved.
    QCOMPARE(akcie, (QStringList{QStringLiteral("Obnovenie (neuložené)"), kHorvath}));
    QVERIFY(Zariadenie->Identifikatory().Item(kHorvath));
    QVERIFY(Zariadenie->ZmenyBoli());
    QTRY_VERIFY(!m_w->timPrekreslenie()->isActive());
    QVERIFY(m_w->windowTitle().contains(QLatin1Char('*')));
    // The restored code is selected in the list, which holds four identifiers again.
    QCOMPARE(m_w->PrvyOznacenyKod(), kHorvath);
    QCOMPARE(list->model()->rowCount(), 4);
    // The journal on disk already ends with the restore event, which carries the code and the full
    // record.
    const QList<claUdalostDennika> udalosti = claDennik::Nacitat(m_subor);
    QCOMPARE(udalosti.back().akcia, QStringLiteral("restored"));
    QCOMPARE(udalosti.back().Kody(), QStringList{kHorvath});
    QCOMPARE(udalosti.back().Zaznamy(), QList<QJsonObject>{zaznam(kHorvath, "Horváth", "Peter")});
    // Back in the list, the door holds the list again.
    QCOMPARE(stavDveri(), QStringLiteral("Zariadenie aktuálne: odoslané 2. 12. 2026 10:00 (Ján), 4 identifikátory"));
}

void TestFrmDennik::statusBarFollowsTheJournalAndTheList()
{
    otvoritHlavne();
    auto *lbl = m_w->findChild<QLabel *>(QStringLiteral("lblStavDveri"));
    QCOMPARE(stavDveri(), QStringLiteral("Zariadenie neaktuálne: od posledného odoslania 1 vymazaný"));
    // A neutral state carries no style sheet.
    QVERIFY(lbl->styleSheet().isEmpty());

    // A change of the list: the redraw that shows it tells the state too.
    auto *list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    list->clearSelection();
    // Row 0 is Čierny; the scripted Yes confirms the deletion the Delete key asks for.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_script->answers = {UiDialogs::AnswerYes};
    QTest::keyClick(list, Qt::Key_Delete);
    QTRY_COMPARE(stavDveri(), QStringLiteral("Zariadenie neaktuálne: od posledného odoslania 2 vymazané"));

    // A send that failed (written by another program) shows after the save, in red.
    zapisat("sent", {{"count", 33}, {"result", "failed"}, {"door_state", "incomplete"}, {"stored", 7}},
            "2026-12-12T10:00:00.000Z");
    m_w->findChild<QAction *>(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!Zariadenie->ZmenyBoli());
    // The 7 and 33 come from "stored" and "count" of that event.
    QCOMPARE(stavDveri(), QStringLiteral("Posledné odoslanie zlyhalo: zariadenie má neúplný zoznam (7 z 33)"));
    QCOMPARE(lbl->styleSheet(), QStringLiteral("color: rgb(255, 0, 0);"));

    // A new database has never been sent.
    m_w->findChild<QAction *>(QStringLiteral("mnuNovaInstalacia"))->trigger();
    QTRY_COMPARE(stavDveri(), QStringLiteral("Zoznam ešte nebol poslaný na zariadenie"));
    QVERIFY(lbl->styleSheet().isEmpty());
}

QTEST_MAIN(TestFrmDennik)
#include "test_frmDennik.moc"
