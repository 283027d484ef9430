// The main window while tebo-cli, a real second process, changes its
// database in the same folder, and while a synchronisation service's copy
// lies beside it.
#include "app/claSledovanieDatabazy.h"
#include "app/claZamokDatabazy.h"
#include "app/modMain.h"
#include "app/timPrekresliIdentifikatory.h"
#include "model/claZariadenie.h"
#include "ui/frmMain.h"

#include "DialogScript.h"
#include "ProcesCli.h"
#include "TestFiles.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

namespace {

const QString kKodCli = QStringLiteral("013f721fcb1971d2");
const QString kKodKopie = QStringLiteral("00000000000000aa");
const QString kZmeneny = QStringLiteral("Databázu medzičasom zmenil iný program; pri uložení sa zmeny zlúčia.");
const QString kNacitany = QStringLiteral("Databázu medzičasom zmenil iný program; je načítaná znova.");

QString kod(int i)
{
    return QStringLiteral("%1").arg(0x1000 + i, 16, 16, QLatin1Char('0'));
}

// Enough identifiers that the list scrolls.
QByteArray databaza(int pocet, const QByteArray &navyse = {})
{
    QByteArray x = "<Root><PmHeslo>x</PmHeslo><CasOtvaraniaSec>5</CasOtvaraniaSec><Identifikatory>";
    for (int i = 0; i < pocet; ++i)
        x += "<Id><Kod>" + kod(i).toUtf8() + "</Kod><Priezvisko>P" + QByteArray::number(1000 + i)
             + "</Priezvisko></Id>";
    return x + navyse + "</Identifikatory></Root>";
}

constexpr int kPocet = 120;

} // namespace

class TestSledovanieVOkne : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cleanDatabaseIsLoadedAgain_data();
    void cleanDatabaseIsLoadedAgain();
    void unsavedChangesAreNotedAndMergedOnSave();
    void fileGoneKeepsTheDataUnsaved();
    void syncCopyIsOffered_data();
    void syncCopyIsOffered();
    void readOnlyDatabaseIsLoadedAgainButNotMerged();

private:
    void otvorit();
    void pockat() { QTRY_VERIFY_WITH_TIMEOUT(!m_w->timPrekreslenie()->isActive(), 30000); }
    // A colleague opened the database anyway and closed it again; then
    // tebo-cli adds kKodCli and saves.
    void kolegaImportuje();
    QString oznam() const { return m_w->findChild<QLabel *>(QStringLiteral("lblSledovanie"))->text(); }
    claSledovanieDatabazy *sledovanie() const { return m_w->findChild<claSledovanieDatabazy *>(); }
    QString cesta(const QString &meno) const { return m_dir->filePath(meno); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogScript> m_script;
    std::unique_ptr<frmMain> m_w;
    QTreeView *m_list = nullptr;
    QString m_subor;
};

void TestSledovanieVOkne::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
}

void TestSledovanieVOkne::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    PripravitAplikaciu(m_dir->path());
    Zariadenie = std::make_shared<claZariadenie>();
    m_script = std::make_unique<DialogScript>();
    m_subor = cesta(QStringLiteral("dom.qz.xml"));
    QVERIFY(writeFile(m_subor, databaza(kPocet)));
    QVERIFY(writeFile(cesta(QStringLiteral("a.csv")), "Kód;Meno\r\n" + kKodCli.toUtf8() + ";A\r\n"));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LAST_FILE"), m_subor);
}

void TestSledovanieVOkne::cleanup()
{
    if (m_w) {
        Zariadenie->setZmenyBoli(false);
        m_w.reset();
    }
    m_list = nullptr;
    m_script.reset();
    Zariadenie = std::make_shared<claZariadenie>();
    m_dir.reset();
}

void TestSledovanieVOkne::otvorit()
{
    m_w = std::make_unique<frmMain>();
    m_w->Zobrazit();
    m_list = m_w->findChild<QTreeView *>(QStringLiteral("lstZoznamIdentifikatorov"));
    QVERIFY(m_list);
    pockat();
    QVERIFY(sledovanie());
}

void TestSledovanieVOkne::kolegaImportuje()
{
    {
        claZamokDatabazy kolega(m_subor);
        QVERIFY(kolega.Prevziat());
    }
    const Beh b = SpustitCli(m_dir->path(), cesta(QStringLiteral("app")),
                             {QStringLiteral("--yes"), QStringLiteral("import"), m_subor, QStringLiteral("--csv"),
                              cesta(QStringLiteral("a.csv"))});
    QVERIFY2(b.kod == 0, qPrintable(b.out + b.err));
}

void TestSledovanieVOkne::cleanDatabaseIsLoadedAgain_data()
{
    QTest::addColumn<bool>("upozornenia");
    QTest::newRow("change notices") << true;
    QTest::newRow("periodic check alone (network folder)") << false;
}

// Another program saved the database while nothing here is unsaved: the
// window shows its version at once, with the same identifiers selected and
// the list where it was; the undo steps start anew as for an opened file.
void TestSledovanieVOkne::cleanDatabaseIsLoadedAgain()
{
    QFETCH(bool, upozornenia);
    otvorit();
    sledovanie()->setSystemoveUpozornenia(upozornenia);
    // With notices, they alone find the change.
    if (upozornenia)
        sledovanie()->setInterval(24 * 3600 * 1000);
    // A saved change: its undo step is there, the database clean.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
    const QString vymazany = m_w->OznaceneKody().value(0);
    m_script->answers = {UiDialogs::AnswerYes};
    QTest::keyClick(m_list, Qt::Key_Delete);
    pockat();
    m_w->cmdUlozit_Click();
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);
    m_script->messages.clear();

    const QStringList oznacene{kod(80), kod(82)};
    QItemSelectionModel *sm = m_list->selectionModel();
    for (const QString &k : oznacene)
        for (int r = 0; r < m_list->model()->rowCount(); ++r)
            if (m_list->model()->index(r, 0).data().toString().compare(k, Qt::CaseInsensitive) == 0)
                sm->select(m_list->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(m_w->OznaceneKody(), oznacene);
    QScrollBar *posuv = m_list->verticalScrollBar();
    QVERIFY(posuv->maximum() > 0);
    posuv->setValue(posuv->maximum() / 2);
    const int miesto = posuv->value();
    QVERIFY(miesto > 0);
    const std::shared_ptr<claZariadenie> pred = Zariadenie;

    kolegaImportuje();
    QTRY_VERIFY_WITH_TIMEOUT(Zariadenie != pred, 30000);
    QCOMPARE(m_list->model()->rowCount(), kPocet);
    QVERIFY(Zariadenie->Identifikatory().Item(kKodCli));
    QVERIFY(!Zariadenie->Identifikatory().Item(vymazany));
    QCOMPARE(m_w->OznaceneKody(), oznacene);
    QCOMPARE(posuv->value(), miesto);
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(m_w->ZasobnikUprav()->count(), 0);
    QCOMPARE(oznam(), kNacitany);
    QVERIFY2(m_script->messages.isEmpty(), qPrintable(m_script->texts().join(QLatin1Char('\n'))));
}

// With unsaved changes the operator reads one line and no box; the list
// stays as it is, and the save merges the other program's save in.
void TestSledovanieVOkne::unsavedChangesAreNotedAndMergedOnSave()
{
    otvorit();
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
    const QString vymazany = m_w->OznaceneKody().value(0);
    m_script->answers = {UiDialogs::AnswerYes};
    QTest::keyClick(m_list, Qt::Key_Delete);
    pockat();
    QVERIFY(Zariadenie->ZmenyBoli());
    m_script->messages.clear();
    const std::shared_ptr<claZariadenie> pred = Zariadenie;

    kolegaImportuje();
    QTRY_COMPARE_WITH_TIMEOUT(oznam(), kZmeneny, 30000);
    QVERIFY(Zariadenie == pred);
    QCOMPARE(m_list->model()->rowCount(), kPocet - 1);
    QVERIFY(m_script->messages.isEmpty());

    QTest::keyClick(m_list, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_script->texts(),
             QStringList{QStringLiteral("Zlúčené: 1 pridaný, 0 zmenených a 0 vymazaných iným programom")});
    QTRY_COMPARE(m_list->model()->rowCount(), kPocet);
    const QByteArray obsah = readFile(m_subor);
    QVERIFY(obsah.contains(kKodCli.toUtf8()));
    QVERIFY(!obsah.contains(vymazany.toUtf8()));
    QVERIFY(!Zariadenie->ZmenyBoli());
    QTRY_COMPARE_WITH_TIMEOUT(oznam(), QString(), 30000);
}

// The file deleted under the window: said in the status line, the data
// stays and counts as unsaved, and the save writes the file again.
void TestSledovanieVOkne::fileGoneKeepsTheDataUnsaved()
{
    otvorit();
    QVERIFY(!Zariadenie->ZmenyBoli());
    QVERIFY(QFile::remove(m_subor));
    QTRY_VERIFY_WITH_TIMEOUT(oznam().contains(QStringLiteral("vymazal alebo presunul iný program")), 30000);
    QVERIFY(oznam().contains(m_subor));
    QVERIFY(Zariadenie->ZmenyBoli());
    QCOMPARE(m_list->model()->rowCount(), kPocet);
    QVERIFY(m_script->messages.isEmpty());
    // Closing would ask to save it.
    m_script->answers = {UiDialogs::AnswerCancel};
    QVERIFY(!m_w->Form_QueryUnload());
    QCOMPARE(m_script->messages.size(), 1);

    m_script->messages.clear();
    m_w->cmdUlozit_Click();
    QVERIFY2(m_script->messages.isEmpty(), qPrintable(m_script->texts().join(QLatin1Char('\n'))));
    QVERIFY(readFile(m_subor).contains(kod(kPocet - 1).toUtf8()));
    QVERIFY(!Zariadenie->ZmenyBoli());
    QTRY_COMPARE_WITH_TIMEOUT(oznam(), QString(), 30000);
}

void TestSledovanieVOkne::syncCopyIsOffered_data()
{
    QTest::addColumn<bool>("uzPriOtvoreni"); // beside the database when it opens, else appears later
    QTest::addColumn<int>("zlucit");
    QTest::addColumn<int>("vymazat");
    QTest::newRow("at open: merge, delete the copy") << true << int(UiDialogs::AnswerYes) << int(UiDialogs::AnswerYes);
    QTest::newRow("later: merge, keep the copy") << false << int(UiDialogs::AnswerYes) << int(UiDialogs::AnswerNo);
    QTest::newRow("at open: no") << true << int(UiDialogs::AnswerNo) << -1;
    QTest::newRow("later: no") << false << int(UiDialogs::AnswerNo) << -1;
}

// The copy is named in the question; yes merges it as the merge command
// does, saves, and offers to delete it; no leaves it and is not asked
// again in this session.
void TestSledovanieVOkne::syncCopyIsOffered()
{
    QFETCH(bool, uzPriOtvoreni);
    QFETCH(int, zlucit);
    QFETCH(int, vymazat);
    const QString meno = QStringLiteral("dom.sync-conflict-20261213-141500-ABCDEF1.qz.xml");
    const QString kopia = cesta(meno);
    const QByteArray obsahKopie =
        databaza(kPocet, "<Id><Kod>" + kKodKopie.toUtf8() + "</Kod><Priezvisko>Z kópie</Priezvisko></Id>");
    m_script->answers = {UiDialogs::Answer(zlucit), UiDialogs::AnswerOk};
    if (vymazat >= 0)
        m_script->answers.push_back(UiDialogs::Answer(vymazat));
    if (uzPriOtvoreni)
        QVERIFY(writeFile(kopia, obsahKopie));
    otvorit();
    if (!uzPriOtvoreni) {
        QVERIFY(m_script->messages.isEmpty());
        const QString docasny = cesta(QStringLiteral(".syncthing.tmp"));
        QVERIFY(writeFile(docasny, obsahKopie));
        QVERIFY(QFile::rename(docasny, kopia));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_script->messages.isEmpty(), 30000);
    const UiDialogs::MessageRequest otazka = m_script->messages.first();
    QCOMPARE(otazka.buttons, UiDialogs::YesNo);
    QVERIFY2(otazka.text.contains(meno), qPrintable(otazka.text));
    QVERIFY(otazka.text.contains(QStringLiteral("synchronizácia súborov")));

    if (zlucit == UiDialogs::AnswerNo) {
        QCOMPARE(m_script->messages.size(), 1);
        QVERIFY(QFile::exists(kopia));
        QVERIFY(!Zariadenie->Identifikatory().Item(kKodKopie));
        QVERIFY(!Zariadenie->ZmenyBoli());
        // The folder changes and is looked at again: no second question.
        QVERIFY(writeFile(cesta(QStringLiteral("ine.txt")), "x"));
        sledovanie()->Skontrolovat();
        QCOMPARE(m_script->messages.size(), 1);
        return;
    }
    QCOMPARE(m_script->texts().size(), 3);
    QCOMPARE(m_script->texts().at(1),
             QStringLiteral("Zlúčené zo súboru %1: 1 pridaný, 0 zmenených a 0 vymazaných").arg(kopia));
    QCOMPARE(m_script->texts().at(2),
             QStringLiteral("Kópia %1 je zlúčená a databáza uložená. Vymazať kópiu?").arg(meno));
    QVERIFY(readFile(m_subor).contains(kKodKopie.toUtf8()));
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(QFile::exists(kopia), vymazat == UiDialogs::AnswerNo);
    QTRY_COMPARE(m_list->model()->rowCount(), kPocet + 1);
    // One undoable step, already saved.
    QCOMPARE(m_w->ZasobnikUprav()->count(), 1);
    QVERIFY(m_w->ZasobnikUprav()->isClean());
}

// Open read-only (another program holds it): another program's save is
// shown, but a copy is that program's to merge; this window cannot save.
void TestSledovanieVOkne::readOnlyDatabaseIsLoadedAgainButNotMerged()
{
    QVERIFY(writeFile(cesta(QStringLiteral("dom (conflicted copy 2026-12-13).qz.xml")), databaza(1)));
    auto drzitel = std::make_unique<claZamokDatabazy>(m_subor);
    QCOMPARE(drzitel->Ziskat(), claZamokDatabazy::Stav::Ziskany);
    m_script->answers = {UiDialogs::AnswerYes};
    otvorit();
    QVERIFY(m_w->windowTitle().endsWith(QStringLiteral(" (len na čítanie)")));
    QCOMPARE(m_script->messages.size(), 1); // who holds it
    drzitel.reset();
    const Beh b = SpustitCli(m_dir->path(), cesta(QStringLiteral("app")),
                             {QStringLiteral("--yes"), QStringLiteral("import"), m_subor, QStringLiteral("--csv"),
                              cesta(QStringLiteral("a.csv"))});
    QVERIFY2(b.kod == 0, qPrintable(b.out + b.err));
    QTRY_VERIFY_WITH_TIMEOUT(Zariadenie->Identifikatory().Item(kKodCli), 30000);
    QVERIFY(m_w->windowTitle().endsWith(QStringLiteral(" (len na čítanie)")));
    sledovanie()->Skontrolovat();
    QCOMPARE(m_script->messages.size(), 1);
}

QTEST_MAIN(TestSledovanieVOkne)
#include "test_sledovanieVOkne.moc"
