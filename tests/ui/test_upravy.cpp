/*
 * Drives the main window through its menu actions against a three-identifier database in a
 * temporary directory, then checks the database's journal, the undo stack, the Undo/Redo action
 * texts and the caption's asterisk. Each test opens the window through otvoritHlavne and calls
 * pockat after every action, so checks run only once the redraw timer has stopped. Dialogs are
 * answered in one of two ways: DialogScript's queued answers and file names, or ModalScript
 * callbacks that fill in a dialog and press its buttons. init writes the database plus one earlier
 * deletion event, so every journal starts with one entry. cleanup clears the change flag before it
 * destroys the window.
 */
#include "app/claUpravyDatabazy.h"
#include "app/modMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "model/claDennik.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "model/modSchrankaIdentifikatorov.h"
#include "ui/frmDennik.h"
#include "ui/frmMain.h"
#include "ui/frmVlastnostiIdentifikatora.h"
#include "ui/frmVlastnostiZariadenia.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "PlatneKody.h"
#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>
#include <QUndoView>
#include <QtTest>

#include <memory>

namespace {

// Sorted by the summary: Čierny, Dobrý, Novák.
const QByteArray kDatabaza =
    "<Root><PmHeslo>heslo</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>"
    "<Id><Kod>01a54dca18253042</Kod><Priezvisko>Novák</Priezvisko><Meno>Ján</Meno></Id>"
    "<Id><Kod>01bb1d6d132cde35</Kod><Priezvisko>Čierny</Priezvisko><Meno>Ľubomír</Meno></Id>"
    "<Id><Kod>01eee8b9997f5c91</Kod><Priezvisko>Dobrý</Priezvisko><Meno>Vladimír</Meno></Id>"
    "</Identifikatory></Root>";
const QString kNovak = QStringLiteral("01a54dca18253042");
const QString kCierny = QStringLiteral("01bb1d6d132cde35");
const QString kDobry = QStringLiteral("01eee8b9997f5c91");
// Not in kDatabaza: this code exists only in the deletion event that init writes to the journal,
// which the restore row brings back.
const QString kHorvath = QStringLiteral("021cb801000000a2");
// Codes absent from the database, used by the add, paste and CSV rows and by the new-database
// test.
const QString kNovy1 = PlatnyKod(0x21);
const QString kNovy2 = PlatnyKod(0x22);

// Returns the named child of type T; a missing widget stops the whole run through qFatal rather
// than failing one test.
template <typename T>
T *c(QWidget *w, const char *meno)
{
    T *x = w->findChild<T *>(QLatin1String(meno));
    if (!x)
        qFatal("no %s", meno);
    return x;
}

// Everything the database holds, in the list's order.
QStringList obsah(const claZariadenie &z)
{
    // The first line holds the device fields (opening time, password, notes), so a properties
    // change alters the snapshot too.
    QStringList r{QStringLiteral("%1|%2|%3").arg(z.CasOtvaraniaSec()).arg(z.PmHeslo(), z.Poznamky())};
    // One line per identifier in list order, including the ordinal per surname and an "L" for
    // lost, so marking an identifier lost or reordering the list changes the result.
    for (const IdentifikatorPtr &id : z.Identifikatory())
        r << QStringList{id->KodIdentifikatoraLCase(), id->Priezvisko(), id->Meno(), id->Poschodie(),
                         id->CisloBytuKancelarie(), id->Poznamky(), QString::number(id->PoradoveCisloPreDanePriezvisko()),
                         id->FlagStrateny() ? QStringLiteral("L") : QString()}
                 .join(QLatin1Char('|'));
    return r;
}

} // namespace

class TestUpravy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void actionWritesItsEventAndIsUndone_data();
    void actionWritesItsEventAndIsUndone();
    void undoBackToTheSaveClearsTheMark();
    void anotherDatabaseClearsTheSteps();
    void closingTheWindowKeepsTheChangeMark();
    void historyViewListsTheSteps();
    void eventsOfANewDatabaseGoToItsFirstFile();

private:
    void otvoritHlavne();
    void vybrat(const QStringList &kody);
    QAction *akcia(const char *meno) const { return m_w->findChild<QAction *>(QLatin1String(meno)); }
    // Waits up to 30 s for the redraw timer to stop; every check after an action relies on it.
    void pockat() { QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000); }
    // The asterisk in the caption is what the tests read as unsaved changes.
    bool hviezdicka() const { return m_w->windowTitle().contains(QLatin1Char('*')); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    QString m_subor;
};

void TestUpravy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    // Events record this operator; the checks expect "Eva" as the event's author.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("OPERATOR"), QStringLiteral("Eva"));
    // No reader: the identifier's dialog asks for none.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
    m_script = std::make_unique<DialogScript>();
    m_subor = m_dir->filePath(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(m_subor, kDatabaza));
    // A deletion to restore from the journal window.
    claDennik dennik;
    // The journal is bound to the database file, so this event is the single entry every test
    // starts with.
    QVERIFY(dennik.setDatabaza(m_subor));
    QVERIFY(dennik.Zapisat(claDennik::kVymazany,
                           {{"codes", QJsonArray{kHorvath}},
                            {"records", QJsonArray{QJsonObject{{"code", kHorvath}, {"surname", "Horváth"}}}}}));
    // An empty device; the window fills it from LAST_FILE when it opens.
    Zariadenie = std::make_shared<claZariadenie>();
}

void TestUpravy::cleanup()
{
    // The change flag is cleared first so the window is destroyed with no unsaved changes left.
    if (m_w) {
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_script.reset();
    // A fresh device after the window is gone, so no data leaks into the next test.
    Zariadenie = std::make_shared<claZariadenie>();
    // The temporary directory goes last, after the window that used its files.
    m_dir.reset();
}

void TestUpravy::otvoritHlavne()
{
    // LAST_FILE makes the window load m_subor when it is shown.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_w->activateWindow();
    // The window must be active before actions are triggered; waits at most 30 s.
    QVERIFY(QTest::qWaitForWindowActive(m_w.get(), 30000));
    pockat();
}

void TestUpravy::vybrat(const QStringList &kody)
{
    auto *list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    list->clearSelection();
    // Selects every row whose first column matches a code. Comparing OznaceneKody's size with the
    // request makes a code missing from the list fail here, not later.
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (kody.contains(list->model()->index(r, 0).data().toString()))
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(m_w->OznaceneKody().size(), kody.size());
}

void TestUpravy::actionWritesItsEventAndIsUndone_data()
{
    // The columns are: the command choosing the branch below, the expected journal action, the
    // expected undo step text, and the codes the event must list.
    QTest::addColumn<QString>("prikaz");
    QTest::addColumn<QString>("udalost");
    QTest::addColumn<QString>("krok");
    QTest::addColumn<QStringList>("kody");

    // The selection is made as {kNovak, kDobry}, yet the event lists Dobrý before Novák. That is
    // the list order, since the list is sorted Čierny, Dobrý, Novák.
    QTest::newRow("delete two") << "delete" << "deleted" << "vymazanie 2 identifikátorov"
                                << QStringList{kDobry, kNovak};
    QTest::newRow("edit the floor") << "edit" << "edited" << "úprava identifikátora 01a54dca18253042"
                                    << QStringList{kNovak};
    QTest::newRow("mark lost") << "lost" << "lost" << "strata identifikátora 01a54dca18253042" << QStringList{kNovak};
    QTest::newRow("add one") << "add" << "added" << QStringLiteral("pridanie identifikátora ") + kNovy1
                             << QStringList{kNovy1};
    // Device properties touch no identifier, so the event lists no codes.
    QTest::newRow("device properties") << "properties" << "properties" << "zmena vlastností zariadenia"
                                       << QStringList{};
    QTest::newRow("paste") << "paste" << "pasted" << "vloženie 2 identifikátorov" << QStringList{kNovy1, kNovy2};
    QTest::newRow("csv import") << "csv" << "imported" << "import 2 identifikátorov" << QStringList{kNovy1, kNovy2};
    // kHorvath is restored from init's deletion event, the only row in the journal window at that
    // point.
    QTest::newRow("restore from the journal") << "restore" << "restored" << "obnovenie identifikátora 021cb801000000a2"
                                              << QStringList{kHorvath};
}

void TestUpravy::actionWritesItsEventAndIsUndone()
{
    QFETCH(QString, prikaz);
    QFETCH(QString, udalost);
    QFETCH(QString, krok);
    QFETCH(QStringList, kody);

    otvoritHlavne();
    const QStringList pred = obsah(*Zariadenie);
    // The count taken before the action lets the check below demand exactly one new event.
    const int udalostiPred = int(claDennik::Nacitat(m_subor).size());

    // Two identifiers that are not yet in the database, serialized to the clipboard for paste or
    // to a CSV file for import.
    colKolekciaIdentifikatorov nove;
    nove.Add(kNovy1, false, 0, {}, {}, {}, QStringLiteral("Eva"), QStringLiteral("Malá"));
    nove.Add(kNovy2, false, 0, {}, QStringLiteral("3"), {}, QStringLiteral("Ema"), QStringLiteral("Veľká"));

    if (prikaz == QLatin1String("delete")) {
        vybrat({kNovak, kDobry});
        // Yes answers the deletion's confirmation question.
        m_script->answers = {UiDialogs::AnswerYes};
        akcia("mnuVymazatIdentifikator")->trigger();
    } else if (prikaz == QLatin1String("edit") || prikaz == QLatin1String("lost")) {
        vybrat({kNovak});
        // The callback runs when the dialog is shown modally; shown() counts how often that
        // happened.
        ModalScript<frmVlastnostiIdentifikatora> okno;
        okno.then([&](frmVlastnostiIdentifikatora *d) {
            if (prikaz == QLatin1String("edit"))
                c<QLineEdit>(d, "txtPoschodie")->setText(QStringLiteral("4"));
            else
                c<QCheckBox>(d, "chkStrateny")->setChecked(true);
            QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        });
        akcia("mnuVlastnostiIdentifikatora")->trigger();
        QCOMPARE(okno.shown(), 1);
    } else if (prikaz == QLatin1String("add")) {
        ModalScript<frmVlastnostiIdentifikatora> okno;
        okno.then([&](frmVlastnostiIdentifikatora *d) {
            c<QLineEdit>(d, "txtIdentifikator")->setText(kNovy1);
            c<QLineEdit>(d, "txtPriezvisko")->setText(QStringLiteral("Malá"));
            QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
            // If OK left the dialog open, closing it ends its modal run, so the test reaches the
            // checks instead of waiting.
            if (d->isVisible())
                d->close();
        });
        akcia("mnuPridatNovyIdentifikatorDoZoznamu")->trigger();
        QCOMPARE(okno.shown(), 1);
    } else if (prikaz == QLatin1String("properties")) {
        ModalScript<frmVlastnostiZariadenia> okno;
        okno.then([&](frmVlastnostiZariadenia *d) {
            c<QLineEdit>(d, "txtCasOtvaraniaSec")->setText(QStringLiteral("7"));
            c<QLineEdit>(d, "txtHeslo")->setText(QStringLiteral("ine"));
            QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        });
        akcia("mnuVlastnostiZariadenia")->trigger();
        QCOMPARE(okno.shown(), 1);
    } else if (prikaz == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(IdentifikatoryDoXml(nove, {kNovy1, kNovy2}));
        akcia("mnuVlozitZoSchranky")->trigger();
    } else if (prikaz == QLatin1String("csv")) {
        const QString csv = m_dir->filePath(QStringLiteral("nove.csv"));
        QString chyba;
        // Written with the program's own CSV delimiter; on failure the error text is printed.
        QVERIFY2(ExportovatCsv(nove, csv, OddelovacCsv(), &chyba), qPrintable(chyba));
        // The file dialog receives the CSV path, and the import question is answered Yes.
        m_script->files = {csv};
        m_script->answers = {UiDialogs::AnswerYes};
        akcia("mnuImportCsv")->trigger();
    } else if (prikaz == QLatin1String("restore")) {
        ModalScript<frmDennik> okno;
        okno.then([&](frmDennik *d) {
            // Row 0 is init's deletion of kHorvath, since no other event exists yet.
            d->findChild<QTableView *>(QStringLiteral("lstUdalosti"))->selectRow(0);
            c<QPushButton>(d, "cmdObnovit")->click();
            d->close();
        });
        akcia("mnuDennik")->trigger();
        QCOMPARE(okno.shown(), 1);
    }
    pockat();

    // One action, one event, one step that names it.
    const QStringList po = obsah(*Zariadenie);
    QVERIFY(po != pred);
    QList<claUdalostDennika> udalosti = claDennik::Nacitat(m_subor);
    QCOMPARE(int(udalosti.size()), udalostiPred + 1);
    QCOMPARE(udalosti.back().akcia, udalost);
    QCOMPARE(udalosti.back().kto.meno, QStringLiteral("Eva"));
    // A fresh event is flagged as not yet saved.
    QVERIFY(udalosti.back().neulozena);
    QCOMPARE(udalosti.back().Kody(), kody);
    if (udalost == QLatin1String("properties")) {
        // The opening time 5 → 7 is logged as old/new values, while the new password "ine" is only
        // flagged as changed and never appears in the event's JSON line.
        QCOMPARE(udalosti.back().detaily.value("opening_time").toObject(), (QJsonObject{{"old", 5}, {"new", 7}}));
        QVERIFY(udalosti.back().detaily.value("password_changed").toBool());
        QVERIFY(!udalosti.back().RiadokJson().contains("ine"));
    }
    // One action makes exactly one undo step, so Redo is still disabled.
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);
    QCOMPARE(akcia("mnuSpat")->text(), QStringLiteral("Späť: ") + krok);
    QVERIFY(akcia("mnuSpat")->isEnabled());
    QVERIFY(!akcia("mnuZnova")->isEnabled());
    QVERIFY(hviezdicka());

    // Undone: the database as it was, the caption clean again.
    akcia("mnuSpat")->trigger();
    pockat();
    // Undo brings back the snapshot taken before the action and clears both the change flag and
    // the asterisk, because the stack is back where the file was loaded.
    QCOMPARE(obsah(*Zariadenie), pred);
    QVERIFY(!Zariadenie->ZmenyBoli());
    QVERIFY(!hviezdicka());
    QCOMPARE(akcia("mnuZnova")->text(), QStringLiteral("Znova: ") + krok);
    udalosti = claDennik::Nacitat(m_subor);
    // The undo is itself an event carrying the step text and the same codes.
    QCOMPARE(udalosti.back().akcia, QStringLiteral("undo"));
    QCOMPARE(udalosti.back().detaily.value("step").toString(), krok);
    QCOMPARE(udalosti.back().Kody(), kody);

    // Redone: as after the action.
    akcia("mnuZnova")->trigger();
    pockat();
    QCOMPARE(obsah(*Zariadenie), po);
    QVERIFY(Zariadenie->ZmenyBoli());
    QVERIFY(hviezdicka());
    QCOMPARE(claDennik::Nacitat(m_subor).back().akcia, QStringLiteral("redo"));
}

void TestUpravy::undoBackToTheSaveClearsTheMark()
{
    otvoritHlavne();
    const QStringList pred = obsah(*Zariadenie);
    vybrat({kCierny});
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuVymazatIdentifikator")->trigger();
    pockat();
    akcia("mnuSave")->trigger();
    QVERIFY(!hviezdicka());
    const QStringList ulozene = obsah(*Zariadenie);
    QCOMPARE(claDennik::Nacitat(m_subor).back().akcia, QStringLiteral("saved"));

    // Another operator at the same desk: the next event is theirs.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("OPERATOR"), QStringLiteral("Ján"));
    vybrat({kDobry});
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuVymazatIdentifikator")->trigger();
    pockat();
    QVERIFY(hviezdicka());
    QCOMPARE(claDennik::Nacitat(m_subor).back().kto.meno, QStringLiteral("Ján"));
    akcia("mnuSpat")->trigger();
    pockat();
    // Undoing back to the save point leaves the caption clean.
    QCOMPARE(obsah(*Zariadenie), ulozene);
    QVERIFY(!hviezdicka());
    // Past the save the file no longer holds what is shown.
    akcia("mnuSpat")->trigger();
    pockat();
    // One more undo goes past the save, so the database differs from the file and is marked
    // changed again.
    QCOMPARE(obsah(*Zariadenie), pred);
    QVERIFY(hviezdicka());
    QVERIFY(Zariadenie->ZmenyBoli());
}

void TestUpravy::anotherDatabaseClearsTheSteps()
{
    otvoritHlavne();
    vybrat({kCierny});
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuVymazatIdentifikator")->trigger();
    pockat();
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);
    const QString iny = m_dir->filePath(QStringLiteral("iny.qz.xml"));
    QVERIFY(writeFile(iny, kDatabaza));
    // Not saved: the question answered No, the other database opens.
    m_script->answers = {UiDialogs::AnswerNo};
    m_script->files = {iny};
    akcia("mnuVolbaDatabazy")->trigger();
    pockat();
    QCOMPARE(Zariadenie->FileName(), iny);
    // The new database starts with an empty stack and a bare "Späť" action text.
    QCOMPARE(m_w->ZasobnikUprav()->count(), 0);
    QVERIFY(!akcia("mnuSpat")->isEnabled());
    QCOMPARE(akcia("mnuSpat")->text(), QStringLiteral("Späť"));
    // Its changes go to its own journal.
    vybrat({kNovak});
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuVymazatIdentifikator")->trigger();
    pockat();
    // iny was written without any journal events, so exactly one event here proves the deletion
    // went to its journal and not m_subor's.
    QCOMPARE(claDennik::Nacitat(iny).size(), 1);
    QCOMPARE(claDennik::Nacitat(iny).back().Kody(), QStringList{kNovak});
}

// The stack empties itself as the window goes: that is no undo back to the
// save, and a database left unsaved stays marked as changed.
void TestUpravy::closingTheWindowKeepsTheChangeMark()
{
    otvoritHlavne();
    vybrat({kCierny});
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuVymazatIdentifikator")->trigger();
    pockat();
    QVERIFY(Zariadenie->ZmenyBoli());
    // A reference kept so the device's flag can still be read after the window is gone.
    const std::shared_ptr<claZariadenie> zariadenie = Zariadenie;
    // No answers the question the window asks as it closes with changes pending.
    m_script->answers = {UiDialogs::AnswerNo};
    m_w.reset();
    QVERIFY(zariadenie->ZmenyBoli());
}

void TestUpravy::historyViewListsTheSteps()
{
    otvoritHlavne();
    vybrat({kCierny, kDobry});
    m_script->answers = {UiDialogs::AnswerYes};
    akcia("mnuVymazatIdentifikator")->trigger();
    pockat();
    akcia("mnuHistoriaUprav")->trigger();
    auto *view = m_w->findChild<QUndoView *>(QStringLiteral("frmHistoriaUprav"));
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible());
    // Row 0 is the opened state and row 1 the deletion step.
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->index(1, 0).data().toString(), QStringLiteral("vymazanie 2 identifikátorov"));
    // Choosing the first line goes back to the database as opened.
    view->setCurrentIndex(view->model()->index(0, 0));
    pockat();
    // All three identifiers are back, and the caption is clean.
    QCOMPARE(Zariadenie->Identifikatory().Count(), 3);
    QVERIFY(!hviezdicka());
}

void TestUpravy::eventsOfANewDatabaseGoToItsFirstFile()
{
    otvoritHlavne();
    akcia("mnuNovaInstalacia")->trigger();
    pockat();
    // A new installation has no file name yet.
    QVERIFY(Zariadenie->FileName().isEmpty());
    colKolekciaIdentifikatorov nove;
    nove.Add(kNovy1, false, 0, {}, {}, {}, QStringLiteral("Eva"), QStringLiteral("Malá"));
    QGuiApplication::clipboard()->setText(IdentifikatoryDoXml(nove, {kNovy1}));
    akcia("mnuVlozitZoSchranky")->trigger();
    pockat();
    QVERIFY(hviezdicka());
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);

    const QString novy = m_dir->filePath(QStringLiteral("novy.qz.xml"));
    m_script->files = {novy};
    akcia("mnuSaveAs")->trigger();
    // Save As gives the database its first file.
    QCOMPARE(Zariadenie->FileName(), novy);
    QVERIFY(!hviezdicka());
    const QList<claUdalostDennika> u = claDennik::Nacitat(novy);
    // The pasted event was kept while there was no file and is written to the new file's journal.
    // It comes first, followed by saved_as.
    QCOMPARE(u.size(), 2);
    QCOMPARE(u[0].akcia, QStringLiteral("pasted"));
    QCOMPARE(u[0].Kody(), QStringList{kNovy1});
    QCOMPARE(u[0].detaily.value("count").toInt(), 1);
    // Once written to the file, the pasted event is no longer flagged as unsaved.
    QVERIFY(!u[0].neulozena);
    QCOMPARE(u[1].akcia, QStringLiteral("saved_as"));
    QCOMPARE(u[1].detaily.value("file").toString(), novy);
    // The database had no earlier file, so "from" is empty.
    QCOMPARE(u[1].detaily.value("from").toString(), QString());
    // The old database's journal got none of it.
    QCOMPARE(claDennik::Nacitat(m_subor).size(), 1);
}

// Generates main for this test class.
QTEST_MAIN(TestUpravy)
#include "test_upravy.moc"
