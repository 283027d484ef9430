/*
 * Tests the identifier search dialog frmHladanieMain: looking up a typed or read code in the open
 * database, keeping the list of folders to search, and searching the database files in those
 * folders, with results shown in frmHladanieExec. init makes a temporary application folder, sets
 * no reader port, puts one identifier m_kod into the global Zariadenie and creates a parent widget
 * holding a timPrekresliIdentifikatory whose timeouts a QSignalSpy counts. spustit shows the
 * dialog through Ukaz and runs a test body inside it through ModalScript, closing it afterwards if
 * the body left it open. DialogScript answers and records message boxes and folder prompts;
 * zachytitVysledok hooks it to capture the result list. Readers come from SimProcess, PtyPair or
 * an owfs source written to the same ini key.
 */
#include "app/modMain.h"
#include "comm/claComm6_9.h"
#include "model/claZariadenie.h"
#include "platform/modLokalizacia2_0.h"
#include "ui/claCitackaIdentifikatorov.h"
#include "ui/frmHladanieExec.h"
#include "ui/frmHladanieMain.h"
#include "model/modZoznamAdresarov.h"
#include "app/timPrekresliIdentifikatory.h"

#include "DatabazaXml.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "PlatneKody.h"
#include "PtyPair.h"
#include "SimProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sys/stat.h>

namespace {
// Label texts the lookup shows: a malformed code, and a valid code that the open database lacks.
const QString kNekorektny = QStringLiteral("Nekorektný kód identifikátora");
const QString kNenajdeny = QStringLiteral("Nenájdený identifikátor. Skúste vyhľadať v súboroch.");
// The final message of a file search that found something; zachytitVysledok keys on it.
const QString kNajdeneVSuboroch = QStringLiteral("Požadovaný identifikátor bol nájdený v uvedených súboroch");
// The warning after a file search in which no database held the code.
QString nenajdeny(const QString &kod)
{
    return QStringLiteral("Identifikátor ") + kod + QStringLiteral(" sa nenašiel v žiadnej databáze.");
}

// Finds a child of d of type T by object name; it gives null when there is none.
template <typename T>
T *c(QWidget *d, const char *name)
{
    return d->findChild<T *>(QLatin1String(name));
}

// The file's inode number, or 0 when stat fails. An unchanged inode shows the file was not
// replaced by a newly written one.
ino_t inode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

class TestFrmHladanieMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // m_app ends in '/', so paths such as m_app + "searchdirs.txt" can be built by plain
        // joining.
        m_app = m_dir->path() + QStringLiteral("/app/");
        QVERIFY(QDir().mkpath(m_app));
        PripravitAplikaciu(m_app);
        // "NOCOM" leaves the default tests without a reader; the reader tests write their own
        // source to this key.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
        Zariadenie = std::make_shared<claZariadenie>();
        m_kod = PlatnyKod(0xabcdef);
        // The label shows this identifier as "Novák Ján (002) [3/12]".
        Zariadenie->Identifikatory().Add(m_kod, false, 2, QStringLiteral("12"), QStringLiteral("3"), {},
                                         QStringLiteral("Ján"), QStringLiteral("Novák"));
        m_msgs = std::make_unique<DialogScript>();
        m_okno = std::make_unique<QWidget>();
        // Owned by m_okno, so resetting m_okno in cleanup also deletes the timer.
        m_tim = new timPrekresliIdentifikatory(m_okno.get());
        m_prekreslenia = std::make_unique<QSignalSpy>(m_tim, &QTimer::timeout);
        // m_exec is checked after a search; clearing it keeps a result of one test out of the
        // next.
        m_exec.clear();
    }
    void cleanup()
    {
        m_msgs.reset();
        // The spy goes before m_okno, which deletes the timer the spy watches.
        m_prekreslenia.reset();
        m_okno.reset();
        Zariadenie = std::make_shared<claZariadenie>();
    }

    void lookup_data();
    void owfsAdapterKeyIsLookedUp_data();
    void owfsAdapterKeyIsLookedUp();
    void lookup();
    void prefilledCode();
    void codeFromTheReader();
    void firstRunWithoutTheListFile();
    void unchangedListIsNotWritten();
    void missingFolder_data();
    void missingFolder();
    void addFolder_data();
    void addFolder();
    void readableEntries_data();
    void readableEntries();
    void removeFolder_data();
    void removeFolder();
    void nothingFoundClosesTheResultWindow_data();
    void nothingFoundClosesTheResultWindow();
    void resultsAndMessages();
    void oddNamesAreFoundAndShownOnOneLine();
    void cancelDuringALongWalk();
    void vanishedReaderIsShown();

private:
    // Returns whether the body ran at all. The ModalScript handler runs once the dialog is shown
    // modally inside Ukaz, which returns only after the dialog ends.
    bool spustit(const QString &kod, const std::function<void(frmHladanieMain *)> &body)
    {
        ModalScript<frmHladanieMain> script;
        bool videny = false;
        script.then([&](frmHladanieMain *d) {
            videny = true;
            body(d);
            // A body that left the dialog open gets it rejected here, so Ukaz can return.
            if (d->isVisible())
                d->done(QDialog::Rejected);
        });
        frmHladanieMain dlg(m_okno.get());
        dlg.Ukaz(kod);
        return videny;
    }
    // Answers the final message of a search that found something by
    // noting the result list and closing the window afterwards.
    void zachytitVysledok()
    {
        // Reacts only while a frmHladanieExec is the active modal window and only to the "found"
        // message. Other messages are just recorded, so m_exec stays empty after an empty or
        // cancelled search.
        m_msgs->onMessage = [this](const UiDialogs::MessageRequest &r) {
            auto *e = qobject_cast<frmHladanieExec *>(QApplication::activeModalWidget());
            if (!e)
                return;
            if (r.text == kNajdeneVSuboroch) {
                // Keeps both the raw list, with CRLF line ends, and the text the window shows.
                m_exec = e->ZoznamNajdenychSuborov();
                m_execZobrazene = e->findChild<QPlainTextEdit *>(QStringLiteral("txtZoznamNajdenychSuborov"))
                                      ->toPlainText();
                // Queued with a zero delay so the window closes after the message handler has
                // returned.
                QTimer::singleShot(0, e, [e] { e->reject(); });
            }
        };
    }
    // The entries as the folder list shows them, in order.
    static QStringList zobrazene(frmHladanieMain *d)
    {
        QStringList riadky;
        auto *l = c<QListWidget>(d, "lstZoznamAdresarov");
        for (int i = 0; i < l->count(); ++i)
            riadky << l->item(i)->text();
        return riadky;
    }
    // Replaces the folder list, types m_kod and starts the file search.
    void hladat(frmHladanieMain *d, const QString &zoznam)
    {
        d->NastavitZoznamAdresarov(zoznam);
        c<QLineEdit>(d, "txtIdentifikator")->setText(m_kod);
        c<QPushButton>(d, "cmdOk")->click();
    }
    // Writes a file under the temporary folder, creating its parent folders. It gives an empty
    // string when writing fails, which cancelDuringALongWalk checks.
    QString db(const QString &relativna, const QByteArray &obsah)
    {
        const QString cesta = m_dir->path() + QLatin1Char('/') + relativna;
        QDir().mkpath(QFileInfo(cesta).path());
        if (!writeFile(cesta, obsah))
            return QString();
        return cesta;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_app;
    QString m_kod;
    // The result list captured by zachytitVysledok, with CRLF line ends.
    QString m_exec;
    // The same list as shown in the result window, with '\n' line ends.
    QString m_execZobrazene;
    std::unique_ptr<DialogScript> m_msgs;
    std::unique_ptr<QWidget> m_okno;
    timPrekresliIdentifikatory *m_tim = nullptr;
    std::unique_ptr<QSignalSpy> m_prekreslenia;
};

void TestFrmHladanieMain::lookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("blue");
    // A row whose code is not valid shows the first message in red, and so does one typed in part
    // or with a bad check character.
    QTest::newRow("nothing typed") << "" << kNekorektny << false;
    QTest::newRow("partial code") << "01a2b3" << kNekorektny << false;
    QTest::newRow("wrong checksum") << "01A2B3C4D5E6F73E" << kNekorektny << false;
    QTest::newRow("valid, not in the database") << "01A2B3C4D5E6F73D" << kNenajdeny << false;
    // "@" stands for m_kod and "@U" for it in capitals; lookup substitutes them.
    QTest::newRow("in the database") << "@" << "Novák Ján (002) [3/12]" << true;
    QTest::newRow("in capitals") << "@U" << "Novák Ján (002) [3/12]" << true;
}

void TestFrmHladanieMain::lookup()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, blue);
    // "@U" is replaced first; the other way round, "@" would take the start of "@U" and leave a
    // stray "U".
    typed.replace(QStringLiteral("@U"), m_kod.toUpper());
    typed.replace(QStringLiteral("@"), m_kod);
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Hľadanie identifikátora"));
        auto *lbl = c<QLabel>(d, "lblVysledokHladania");
        QCOMPARE(lbl->text(), QString());
        auto *txt = c<QLineEdit>(d, "txtIdentifikator");
        // Setting "x" first makes the next setText a real change even for the empty row, so the
        // lookup runs for each row.
        txt->setText(QStringLiteral("x"));
        txt->setText(typed);
        QCOMPARE(lbl->text(), shown);
        const QColor farba = lbl->palette().color(QPalette::WindowText);
        QCOMPARE(farba, blue ? QColor(0, 0, 255) : QColor(255, 0, 0));
        if (blue) {
            // A found code is shown at 12 points and handed to the redraw timer as its tag; the
            // timer is either still running or has already fired.
            QCOMPARE(lbl->font().pointSize(), 12);
            QCOMPARE(m_tim->Tag(), m_kod);
            QVERIFY(m_tim->isActive() || m_prekreslenia->count() > 0);
        } else {
            // A code that is not found leaves the font and the redraw timer untouched.
            QCOMPARE(lbl->font().pointSize(), d->font().pointSize());
            QVERIFY(!m_tim->isActive() && m_prekreslenia->count() == 0);
        }
    }));
    // Lookup only writes into the label; it opens no message box.
    QVERIFY(m_msgs->messages.isEmpty());
}

void TestFrmHladanieMain::prefilledCode()
{
    // A code passed to Ukaz is typed into the field and looked up at once.
    QVERIFY(spustit(m_kod, [&](frmHladanieMain *d) {
        QCOMPARE(c<QLineEdit>(d, "txtIdentifikator")->text(), m_kod);
        QCOMPARE(c<QLabel>(d, "lblVysledokHladania")->text(), QStringLiteral("Novák Ján (002) [3/12]"));
        QCOMPARE(c<QGroupBox>(d, "fraHladanieVSuboroch")->title(), QStringLiteral("Hľadanie v súboroch"));
    }));
}

void TestFrmHladanieMain::codeFromTheReader()
{
    SimProcess sim;
    // The simulated reader is given two codes to send: a valid one not in the database, then m_kod
    // in capitals.
    QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"),
                                                QStringLiteral("01A2B3C4D5E6F73D,") + m_kod.toUpper(),
                                                QStringLiteral("--interval"), QStringLiteral("0")}));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), sim.path());
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        // With a reader set, the title names its port.
        QCOMPARE(d->windowTitle(), QStringLiteral("Hľadanie identifikátora [") + sim.path() + QLatin1Char(']'));
        auto *lbl = c<QLabel>(d, "lblVysledokHladania");
        // After each signal the label shows the next code's result: first "not found", then Novák.
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(lbl->text(), kNenajdeny, 20000);
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(lbl->text(), QStringLiteral("Novák Ján (002) [3/12]"), 20000);
        QCOMPARE(m_tim->Tag(), m_kod);
    }));
    // Waits until TrialOpen gives 0 for the simulated port once the dialog has gone.
    QTRY_COMPARE_WITH_TIMEOUT(claComm6_9::TrialOpen(sim.path()), 0, 20000);
}

void TestFrmHladanieMain::firstRunWithoutTheListFile()
{
    const QString subor = m_app + QStringLiteral("searchdirs.txt");
    QVERIFY(!QFileInfo::exists(subor));
    const QString hit = db(QStringLiteral("app/data/dom.qz.xml"), DatabazaXml({{m_kod, "Dom"}}));
    zachytitVysledok();
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        // Without a list file the dialog starts with "+.", the application folder with its
        // sub-folders. The remembered list stays empty.
        QCOMPARE(d->ZoznamAdresarov(), QStringLiteral("+."));
        QCOMPARE(zobrazene(d), QStringList{m_dir->path() + QStringLiteral("/app (aj podpriečinky)")});
        QCOMPARE(d->PovodnyZoznamAdresarov(), QString());
        c<QLineEdit>(d, "txtIdentifikator")->setText(m_kod);
        c<QPushButton>(d, "cmdOk")->click();
        // A search that found something leaves the search dialog open behind the result window.
        QVERIFY(d->isVisible()); // the search dialog stays open
    }));
    // The search writes the list file, which did not exist before.
    QCOMPARE(readFile(subor), QByteArray("+."));
    // Each hit is its path, CRLF, the names found, CRLF, and one more CRLF.
    QCOMPARE(m_exec, hit + kCrLf + QStringLiteral("Dom") + kCrLf + kCrLf);
}

void TestFrmHladanieMain::unchangedListIsNotWritten()
{
    const QString subor = m_app + QStringLiteral("searchdirs.txt");
    // The folder name is written with a single byte that is not UTF-8; the dialog is expected to
    // read it as "príklad", and that folder is created.
    QVERIFY(writeFile(subor, "+.\r\n" + QFile::encodeName(m_dir->path()) + "/pr\xed" "klad"));
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/príklad")));
    const ino_t pred = inode(subor);
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        QCOMPARE(d->ZoznamAdresarov(), QStringLiteral("+.\r\n") + m_dir->path() + QStringLiteral("/príklad"));
        c<QLineEdit>(d, "txtIdentifikator")->setText(m_kod);
        c<QPushButton>(d, "cmdOk")->click();
    }));
    QCOMPARE(m_msgs->texts(), QStringList{nenajdeny(m_kod)});
    // The inode is unchanged, so the search did not write a new list file for a list that stayed
    // the same.
    QCOMPARE(inode(subor), pred);
}

void TestFrmHladanieMain::missingFolder_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("createOnRetry");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("searched");
    QTest::newRow("abort") << QList<int>{UiDialogs::AnswerAbort} << false << 1 << false;
    QTest::newRow("retry, still missing, abort")
        << QList<int>{UiDialogs::AnswerRetry, UiDialogs::AnswerAbort} << false << 2 << false;
    QTest::newRow("retry after creating it") << QList<int>{UiDialogs::AnswerRetry} << true << 1 << true;
    QTest::newRow("ignore") << QList<int>{UiDialogs::AnswerIgnore} << false << 1 << true;
}

void TestFrmHladanieMain::missingFolder()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, createOnRetry);
    QFETCH(int, questions);
    QFETCH(bool, searched);
    const QString chyba = m_dir->path() + QStringLiteral("/chyba");
    const QString chyba2 = m_dir->path() + QStringLiteral("/chyba2");
    // A database with the code, in the application folder, which "+." searches.
    const QString hit = db(QStringLiteral("app/x.qz.xml"), DatabazaXml({{m_kod, "Tu"}}));
    for (int a : answers)
        m_msgs->answers.push_back(UiDialogs::Answer(a));
    zachytitVysledok();
    // Wraps the zachytitVysledok handler: when createOnRetry is set, each missing-folder question
    // creates both folders first, so the Retry that answers it finds them.
    auto predtym = m_msgs->onMessage;
    m_msgs->onMessage = [&](const UiDialogs::MessageRequest &r) {
        if (createOnRetry && r.buttons == UiDialogs::AbortRetryIgnore) {
            QDir().mkpath(chyba);
            QDir().mkpath(chyba2);
        }
        predtym(r);
    };
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        // The blanks around the middle entry are trimmed before the existence check; the message
        // names the folder without them.
        hladat(d, QStringLiteral("+.\n  ") + chyba + QStringLiteral("  \n+") + chyba2);
        QVERIFY(d->isVisible());
    }));
    QList<UiDialogs::MessageRequest> otazky;
    for (const auto &m : m_msgs->messages)
        if (m.buttons == UiDialogs::AbortRetryIgnore)
            otazky << m;
    QCOMPARE(otazky.size(), questions);
    // Both missing folders are named in one question, one per line.
    QCOMPARE(otazky[0].text, QStringLiteral("Neexistuje adresár\r\n") + chyba + kCrLf + chyba2);
    QCOMPARE(otazky[0].icon, UiDialogs::Exclamation);
    QCOMPARE(otazky[0].defaultButton, UiDialogs::AnswerIgnore);
    // The list file is written only when the search went ahead (Ignore, or Retry once the folders
    // exist); Abort leaves it unwritten.
    QCOMPARE(QFileInfo::exists(m_app + QStringLiteral("searchdirs.txt")), searched);
    QCOMPARE(m_exec, searched ? hit + kCrLf + QStringLiteral("Tu") + kCrLf + kCrLf : QString());
}

void TestFrmHladanieMain::addFolder_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("list");
    // Yes adds the picked folder with '+', No without it; Cancel adds nothing.
    QTest::newRow("with sub-folders") << int(UiDialogs::AnswerYes) << "+.\r\n+@/";
    QTest::newRow("folder alone") << int(UiDialogs::AnswerNo) << "+.\r\n@/";
    QTest::newRow("cancel") << int(UiDialogs::AnswerCancel) << "+.";
}

void TestFrmHladanieMain::addFolder()
{
    QFETCH(int, answer);
    QFETCH(QString, list);
    const QString folder = m_dir->path() + QStringLiteral("/data");
    list.replace(QLatin1Char('@'), folder);
    // The scripted picker gives this folder once. The second click finds no answer left, which the
    // dialog treats as a cancel.
    m_msgs->files.push_back(folder);
    m_msgs->answers.push_back(UiDialogs::Answer(answer));
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        c<QPushButton>(d, "cmdPridatDalsiAdresar")->click();
        QCOMPARE(d->ZoznamAdresarov(), list);
        const QStringList riadky = zobrazene(d);
        if (answer == UiDialogs::AnswerYes)
            QCOMPARE(riadky.last(), folder + QStringLiteral(" (aj podpriečinky)"));
        else if (answer == UiDialogs::AnswerNo)
            QCOMPARE(riadky.last(), folder);
        // Cancel in the folder dialog changes nothing.
        c<QPushButton>(d, "cmdPridatDalsiAdresar")->click();
        QCOMPARE(d->ZoznamAdresarov(), list);
    }));
    // The picker is asked twice, but only the first pick leads to the sub-folder question.
    QCOMPARE(m_msgs->fileRequests.size(), 2);
    QCOMPARE(m_msgs->fileRequests[0].kind, UiDialogs::PickFolder);
    QCOMPARE(m_msgs->fileRequests[0].title, QStringLiteral("Zvoľte si adresár"));
    QCOMPARE(m_msgs->fileRequests[0].initialDir, m_app);
    // The question names the folder with a trailing '/'.
    QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Želáte si pridať možnosť hľadania súborov aj v "
                                                         "podadresároch?\r\n")
                                          + folder + QLatin1Char('/')});
    QCOMPARE(m_msgs->messages[0].buttons, UiDialogs::YesNoCancel);
    QCOMPARE(m_msgs->messages[0].icon, UiDialogs::Question);
    // The list file is written only by a search.
    QVERIFY(!QFileInfo::exists(m_app + QStringLiteral("searchdirs.txt")));
}

void TestFrmHladanieMain::resultsAndMessages()
{
    // The search folder holds two hits, a.qz.xml and c.qz.xml, and b.qz.xml with another code.
    const QString a = db(QStringLiteral("data/a.qz.xml"), DatabazaXml({{m_kod, "Prvý"}}));
    db(QStringLiteral("data/b.qz.xml"), DatabazaXml({{PlatnyKod(5), "Iný"}}));
    // This file holds the code in capitals and is still a hit, so the match ignores case.
    const QString c2 = db(QStringLiteral("data/c.qz.xml"), DatabazaXml({{m_kod.toUpper(), "Druhý"}}));
    zachytitVysledok();
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        // Typed in capitals and trailing dots / separators on the folder.
        d->NastavitZoznamAdresarov(m_dir->path() + QStringLiteral("/data/."));
        c<QLineEdit>(d, "txtIdentifikator")->setText(m_kod.toUpper());
        c<QPushButton>(d, "cmdOk")->click();
        // Two hits are separated by one more CRLF after the first hit's block.
        QCOMPARE(m_exec, a + kCrLf + QStringLiteral("Prvý") + kCrLf + kCrLf + kCrLf + c2 + kCrLf
                             + QStringLiteral("Druhý") + kCrLf + kCrLf);
        QCOMPARE(m_execZobrazene, QString(m_exec).replace(kCrLf, QStringLiteral("\n")));
        QCOMPARE(m_msgs->texts(), QStringList{kNajdeneVSuboroch});
        QCOMPARE(m_msgs->messages[0].icon, UiDialogs::Information);

        // Nothing found: the warning, and the window closes itself.
        m_exec.clear();
        // Doubled separators still resolve to the same folder.
        d->NastavitZoznamAdresarov(m_dir->path() + QStringLiteral("//data//"));
        c<QLineEdit>(d, "txtIdentifikator")->setText(PlatnyKod(6));
        c<QPushButton>(d, "cmdOk")->click();
        // PlatnyKod(6) is in no file; zachytitVysledok does not react to this warning, so m_exec
        // stays empty.
        QCOMPARE(m_msgs->texts().last(), nenajdeny(PlatnyKod(6)));
        QCOMPARE(m_msgs->messages.last().icon, UiDialogs::Exclamation);
        QCOMPARE(m_exec, QString());

        // An invalid code: the check's own message, the focus in the field.
        c<QLineEdit>(d, "txtIdentifikator")->setText(QStringLiteral("01a2"));
        c<QPushButton>(d, "cmdOk")->click();
        // A malformed code stops before any search: the third and last message is the check's own.
        QCOMPARE(m_msgs->texts().last(), QStringLiteral("Identifikátor musí mať dĺžku 16 znakov"));
        QCOMPARE(m_msgs->messages.size(), 3);
    }));
}

// The list shows each entry as a folder one can read, in the program's
// language, and keeps it as it was written.
void TestFrmHladanieMain::readableEntries_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("shownSk");
    QTest::addColumn<QStringList>("shownEn");
    QTest::newRow("application folder with sub-folders")
        << "+." << "+." << QStringList{"@app (aj podpriečinky)"} << QStringList{"@app (with sub-folders)"};
    QTest::newRow("application folder alone") << "." << "." << QStringList{"@app"} << QStringList{"@app"};
    // Empty lines go, "\n" becomes CRLF and the final line end is dropped, but the blanks within
    // the kept lines stay. Shown, the trailing separator and "./" are removed, and a blank after
    // '+' is not part of the path.
    QTest::newRow("absolute, trailing separator, blanks and empty lines")
        << "  +/srv/dvere/  \r\n\r\n/srv/sklad/./\n+ /srv/x\r\n"
        << "  +/srv/dvere/  \r\n/srv/sklad/./\r\n+ /srv/x"
        << QStringList{"/srv/dvere (aj podpriečinky)", "/srv/sklad", "/srv/x (aj podpriečinky)"}
        << QStringList{"/srv/dvere (with sub-folders)", "/srv/sklad", "/srv/x (with sub-folders)"};
    // A relative entry is shown resolved against the application folder, with "data/.." removed.
    QTest::newRow("relative to the application folder")
        << "data/../archiv" << "data/../archiv" << QStringList{"@app/archiv"} << QStringList{"@app/archiv"};
}

void TestFrmHladanieMain::readableEntries()
{
    QFETCH(QString, stored);
    QFETCH(QString, kept);
    QFETCH(QStringList, shownSk);
    QFETCH(QStringList, shownEn);
    for (QStringList *l : {&shownSk, &shownEn})
        l->replaceInStrings(QStringLiteral("@app"), m_dir->path() + QStringLiteral("/app"));
    // The list file is written byte for byte as Latin-1.
    QVERIFY(writeFile(m_app + QStringLiteral("searchdirs.txt"), stored.toLatin1()));
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        QCOMPARE(zobrazene(d), shownSk);
        // The entries stay as written; a search saves them so.
        QCOMPARE(d->ZoznamAdresarov(), kept);
    }));
    // The same list with the English localisation: only the sub-folder suffix changes.
    QVERIFY(NacitajLokalizaciu(QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt")));
    // Restores the default localisation when the test leaves, even after a failure.
    const auto spat = qScopeGuard([] { NacitajLokalizaciu(QString()); });
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) { QCOMPARE(zobrazene(d), shownEn); }));
}

// Entries leave the list by the button or the Delete key; the next search
// saves the list without them.
void TestFrmHladanieMain::removeFolder_data()
{
    QTest::addColumn<bool>("key");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("left");
    QTest::newRow("button, middle entry") << false << QList<int>{1} << "+.\r\n+@/b";
    QTest::newRow("Delete key, last entry") << true << QList<int>{2} << "+.\r\n@/a";
    QTest::newRow("button, two entries") << false << QList<int>{0, 2} << "@/a";
    // Removing every entry leaves an empty list, which the search writes as an empty file.
    QTest::newRow("Delete key, every entry") << true << QList<int>{0, 1, 2} << "";
}

void TestFrmHladanieMain::removeFolder()
{
    QFETCH(bool, key);
    QFETCH(QList<int>, rows);
    QFETCH(QString, left);
    const QString koren = m_dir->path();
    // Both folders exist, so the search asks no missing-folder question.
    QVERIFY(QDir().mkpath(koren + QStringLiteral("/a")) && QDir().mkpath(koren + QStringLiteral("/b")));
    left.replace(QLatin1Char('@'), koren);
    const QString subor = m_app + QStringLiteral("searchdirs.txt");
    // Three entries: the application folder with sub-folders, "/a" alone, and "/b" with
    // sub-folders.
    QVERIFY(writeFile(subor, "+.\r\n" + QFile::encodeName(koren) + "/a\r\n+" + QFile::encodeName(koren) + "/b"));
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        auto *lst = c<QListWidget>(d, "lstZoznamAdresarov");
        auto *odstranit = c<QPushButton>(d, "cmdOdstranitAdresar");
        QCOMPARE(lst->count(), 3);
        // Nothing chosen, nothing to remove.
        lst->clearSelection();
        QVERIFY(!odstranit->isEnabled());
        for (int r : rows)
            lst->item(r)->setSelected(true);
        // Any selection turns the remove button on.
        QVERIFY(odstranit->isEnabled());
        if (key) {
            lst->setFocus();
            QTest::keyClick(lst, Qt::Key_Delete);
        } else {
            odstranit->click();
        }
        // All the selected rows are removed in one action.
        QCOMPARE(lst->count(), 3 - rows.size());
        QCOMPARE(d->ZoznamAdresarov(), left);
        c<QLineEdit>(d, "txtIdentifikator")->setText(m_kod);
        c<QPushButton>(d, "cmdOk")->click();
    }));
    // The search saves the list that is left, as UTF-8.
    QCOMPARE(readFile(subor), left.toUtf8());
    // None of the listed folders holds a database with the code.
    QCOMPARE(m_msgs->texts(), QStringList{nenajdeny(m_kod)});
}

// A search that found nothing closes its result window before it says so,
// naming the code, in the program's language.
void TestFrmHladanieMain::nothingFoundClosesTheResultWindow_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::newRow("Slovak") << false << "Identifikátor @ sa nenašiel v žiadnej databáze.";
    QTest::newRow("English") << true << "Identifier @ was not found in any database.";
}

void TestFrmHladanieMain::nothingFoundClosesTheResultWindow()
{
    QFETCH(bool, english);
    QFETCH(QString, text);
    const QString kod = PlatnyKod(6);
    text.replace(QLatin1Char('@'), kod);
    // The only database holds m_kod, not the code searched for.
    db(QStringLiteral("data/a.qz.xml"), DatabazaXml({{m_kod, "Iný"}}));
    if (english)
        QVERIFY(NacitajLokalizaciu(QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt")));
    const auto spat = qScopeGuard([] { NacitajLokalizaciu(QString()); });
    // Starts as true so that if no message comes, the check that the result window is gone fails.
    bool vysledokOtvoreny = true;
    QWidget *rodic = nullptr;
    m_msgs->onMessage = [&](const UiDialogs::MessageRequest &r) {
        // Notes whether any result window under m_okno was still visible when the message came,
        // and which window the message is parented to.
        const auto okna = m_okno->findChildren<frmHladanieExec *>();
        vysledokOtvoreny = false;
        for (frmHladanieExec *e : okna)
            vysledokOtvoreny = vysledokOtvoreny || e->isVisible();
        rodic = r.parent;
    };
    frmHladanieMain *hlavny = nullptr;
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        hlavny = d;
        d->NastavitZoznamAdresarov(m_dir->path() + QStringLiteral("/data"));
        c<QLineEdit>(d, "txtIdentifikator")->setText(kod);
        c<QPushButton>(d, "cmdOk")->click();
        QVERIFY(d->isVisible());
    }));
    QCOMPARE(m_msgs->texts(), QStringList{text});
    QCOMPARE(m_msgs->messages[0].icon, UiDialogs::Exclamation);
    QVERIFY(!vysledokOtvoreny);
    // The warning belongs to the search dialog, not to the closed result window.
    QCOMPARE(rodic, hlavny);
}

// A file whose name holds a line break, or lies in a folder whose name is
// no UTF-8, is found, and its path shows on one line, quoted as ls quotes it.
void TestFrmHladanieMain::oddNamesAreFoundAndShownOnOneLine()
{
    const QByteArray data = QFile::encodeName(m_dir->path()) + "/divne";
    // Raw POSIX calls keep the byte names unchanged, which QString paths would not.
    QCOMPARE(::mkdir(data.constData(), 0700), 0);
    // QTemporaryDir cannot remove a name that is no UTF-8.
    const auto uprac = qScopeGuard([this] {
        const int dir = ::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeTreeAt(dir, "divne");
        ::close(dir);
    });
    QCOMPARE(::mkdir((data + "/\xff").constData(), 0700), 0);
    // One database file has a line break in its name; the other lies in a folder whose name is one
    // non-UTF-8 byte.
    for (const QByteArray &s : {data + "/a\nb.qz.xml", data + "/\xff/c.qz.xml"}) {
        const QByteArray obsah = DatabazaXml({{m_kod, "Novák"}});
        const int fd = ::open(s.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, obsah.constData(), size_t(obsah.size())), ssize_t(obsah.size()));
        ::close(fd);
    }
    zachytitVysledok();
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        // A '+' entry, so the non-UTF-8 sub-folder is walked too.
        hladat(d, QStringLiteral("+") + QFile::decodeName(data));
        const QString koren = QFile::decodeName(data);
        // The line break is shown as $'\n' and the byte as $'\377', each between quoted parts, so
        // every path fits on one line.
        QCOMPARE(m_execZobrazene, QLatin1Char('\'') + koren + QStringLiteral("/a'$'\\n''b.qz.xml'\nNovák\n\n\n'") + koren
                                      + QStringLiteral("/'$'\\377''/c.qz.xml'\nNovák\n\n"));
        QCOMPARE(m_msgs->texts(), QStringList{kNajdeneVSuboroch});
    }));
}

void TestFrmHladanieMain::cancelDuringALongWalk()
{
    // 0.qz.xml cannot be read; while its message is up the cancel button is
    // pressed (as a queued click, so the walk must serve window events to
    // see it). 500 more files that would all be hits follow, each of 200
    // identifiers, so the walk takes far longer than one round of events.
    db(QStringLiteral("dlho/0.qz.xml"), "<Root><Identifikatory><Id><Kod>" + m_kod.toUtf8());
    QList<QPair<QString, QString>> velky;
    // 199 other codes and m_kod last make 200 identifiers per file.
    for (int i = 0; i < 199; ++i)
        velky.append({PlatnyKod(1000 + i), QStringLiteral("Iný %1").arg(i)});
    velky.append({m_kod, QStringLiteral("Hit")});
    const QByteArray obsah = DatabazaXml(velky);
    // 500 hit files spread over ten sub-folders by i % 10.
    for (int i = 1; i <= 500; ++i)
        QVERIFY(!db(QStringLiteral("dlho/%1/%2.qz.xml").arg(i % 10).arg(i), obsah).isEmpty());
    frmHladanieExec *exec = nullptr;
    int pocetPoZruseni = -1;
    // On the parse message, finds the result window and queues a click on its cancel button. Once
    // the window finishes, it notes how many files it had counted.
    m_msgs->onMessage = [&](const UiDialogs::MessageRequest &r) {
        if (!r.text.startsWith(QStringLiteral("Nie je možné rozparsovať súbor")))
            return;
        exec = qobject_cast<frmHladanieExec *>(QApplication::activeModalWidget());
        if (!exec)
            return;
        QVERIFY(exec->isVisible());
        QMetaObject::invokeMethod(c<QPushButton>(exec, "cmdCancel"), "click", Qt::QueuedConnection);
        // The count is read when the window finishes, after the cancel has stopped the walk.
        connect(exec, &QDialog::finished, this, [&] { pocetPoZruseni = exec->PocetSuborov(); });
    };
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        hladat(d, QStringLiteral("+") + m_dir->path() + QStringLiteral("/dlho"));
        QVERIFY(d->isVisible());
    }));
    QVERIFY(exec != nullptr);
    // At least the broken file was counted and fewer than all 501, so the walk stopped early.
    QVERIFY(pocetPoZruseni >= 1);
    QVERIFY2(pocetPoZruseni < 501, qPrintable(QString::number(pocetPoZruseni)));
    // No final message after a cancel.
    QCOMPARE(m_msgs->messages.size(), 1);
}

void TestFrmHladanieMain::vanishedReaderIsShown()
{
    PtyPair pty;
    QVERIFY(pty.ok());
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), pty.path());
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        auto *stav = c<QLabel>(d, "lblStavCitacky");
        // The reader status line is hidden while the port is there.
        QVERIFY(!stav->isVisible());
        // Closing the master end makes the reader's port go away under the dialog.
        pty.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(stav->isVisible(), 20000);
        QCOMPARE(stav->text(), QStringLiteral("Čítačka identifikátorov bola odpojená [") + pty.path() + QLatin1Char(']'));
        // Once the reader is gone, its input timer is stopped.
        QVERIFY(!d->Citacka()->timZadanieIdentifikatora()->isActive());
    }));
    // The disconnection shows in the status line only, not in a message box.
    QVERIFY(m_msgs->messages.isEmpty());
}

// A key on a simulated 1-Wire adapter is looked up at once, as one from
// the serial reader.
void TestFrmHladanieMain::owfsAdapterKeyIsLookedUp_data()
{
    QTest::addColumn<QString>("zdroj");
    QTest::addColumn<QString>("vysledok");
    QTest::addColumn<QString>("stav");
    // The fake adapter key of the first row is expected to resolve to the identifier added in
    // owfsAdapterKeyIsLookedUp; the second key matches nothing.
    QTest::newRow("key of an owner") << "owfs:--fake=01.A54DCA182500" << "Kováč Peter (001) [1/5]" << "";
    QTest::newRow("unknown key") << "owfs:--fake=01.112233445566" << kNenajdeny << "";
    // An owfs source that cannot open shows as a disconnected reader, named by its source string.
    QTest::newRow("source that cannot open")
        << "owfs:-d /nonexistent" << "" << "Čítačka identifikátorov bola odpojená [owfs:-d /nonexistent]";
}
void TestFrmHladanieMain::owfsAdapterKeyIsLookedUp()
{
    QFETCH(QString, zdroj);
    QFETCH(QString, vysledok);
    QFETCH(QString, stav);
    Zariadenie->Identifikatory().Add(QStringLiteral("01a54dca182500fc"), false, 1, QStringLiteral("5"),
                                     QStringLiteral("1"), {}, QStringLiteral("Peter"), QStringLiteral("Kováč"));
    // The owfs source takes the ini key that otherwise names the serial port.
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), zdroj);
    QVERIFY(spustit(QString(), [&](frmHladanieMain *d) {
        auto *lbl = c<QLabel>(d, "lblVysledokHladania");
        auto *lblStav = c<QLabel>(d, "lblStavCitacky");
        // An empty stav means the reader opened: wait for the lookup result and check that no
        // status line is shown.
        if (stav.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(lbl->text(), vysledok, 30000);
            QVERIFY(!lblStav->isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(lblStav->isVisible(), 30000);
            QCOMPARE(lblStav->text(), stav);
            // A source that failed to open typed nothing into the field.
            QCOMPARE(c<QLineEdit>(d, "txtIdentifikator")->text(), QString());
        }
    }));
    // In every row the lookup and the reader state open no message box.
    QVERIFY(m_msgs->messages.isEmpty());
}

QTEST_MAIN(TestFrmHladanieMain)
#include "test_frmHladanieMain.moc"
