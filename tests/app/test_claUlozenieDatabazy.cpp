/*
 * Exercises the save path of claUlozenieDatabazy through scripted dialogs. DialogScript records
 * every file request and message, and replays queued file names and answers, so each test drives
 * Ulozit or UlozitAko and then checks what was asked, what reached the disk, and whether the
 * record's file name and changed flag moved. The save fault hook and the merge settings are
 * process-wide statics, so cleanup resets both after each test function. Changes by another
 * program are simulated by writing the file directly between load and save, or from inside a
 * dialog callback while a question is open.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "app/claUlozenieDatabazy.h"
#include "model/claZlucenieDatabaz.h"
#include "model/claZmenaDatabazy.h"

#include "DialogScript.h"
#include "TestFiles.h"
#include "ZmenySuboru.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>


// The program's save: the questions and the name dialog around the
// database's save to a path.
class TestClaUlozenieDatabazy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void saveWithoutNameAsksAndCancelKeepsChanges();
    void saveFailureShowsStepMessageAndAsksAgain_data();
    void saveFailureShowsStepMessageAndAsksAgain();
    void failedSavesAskUntilOneSucceeds();
    void saveIntoVanishedFolder();
    void changedBehindOurBackAsks_data();
    void changedBehindOurBackAsks();
    void changedWhileAsked_data();
    void changedWhileAsked();
    void changedBehindOurBackMerges_data();
    void changedBehindOurBackMerges();
    void changedAgainWhileConflictsAreAnswered();
    void mergeSummaryCounts_data();
    void mergeSummaryCounts();

private:
    static claZariadenie sample();
    // Builds a path inside the shared temporary folder; tests that need their own files create a
    // separate QTemporaryDir instead.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Lives for the whole run and is also handed to PripravitAplikaciu as the folder the
    // application is prepared in.
    QTemporaryDir m_dir;
};

void TestClaUlozenieDatabazy::initTestCase()
{
    // Expected texts, including Slovak plural forms such as "1 pridaný" against "0 pridaných", are
    // compared literally, so the locale is fixed before anything is formatted.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    PripravitAplikaciu(m_dir.path());
}

void TestClaUlozenieDatabazy::cleanup()
{
    // Both hooks are static, so a fault or merge setting left in place would leak into the next
    // test function and its data rows.
    claZariadenie::setSaveFault({});
    claUlozenieDatabazy::setZlucovanie({});
}

namespace {

// The overwrite question instead of a merge, as tebo-cli's --overwrite.
void bezZlucenia()
{
    claUlozenieDatabazy::Zlucovanie z;
    // Only this flag is set, so the save asks the overwrite question that the
    // changedBehindOurBackAsks rows expect instead of merging.
    z.bezZlucenia = true;
    claUlozenieDatabazy::setZlucovanie(z);
}

// Identifier codes used as record keys in the merge tests: kA is in the file when it is loaded,
// and kB appears only in what the other program writes.
const QByteArray kA = "013f721fcb1971d2";
const QByteArray kB = "021cb801000000a2";

} // namespace

claZariadenie TestClaUlozenieDatabazy::sample()
{
    claZariadenie z;
    // The accented password is checked later in the saved XML to confirm it was written as text.
    z.setPmHeslo(QStringLiteral("Tajné 1"));
    // Gives the sample one identifier whose fields include a CRLF and accented names, so the saved
    // file holds more than the password.
    z.Identifikatory().Add(QStringLiteral("021cb801000000a2"), true, 2, QStringLiteral("12"), QStringLiteral("3"),
                           QStringLiteral("l1\r\nl2"), QStringLiteral("Ján"), QStringLiteral("Novák"));
    return z;
}

void TestClaUlozenieDatabazy::saveWithoutNameAsksAndCancelKeepsChanges()
{
    DialogScript script;
    claZariadenie z = sample();
    z.setZmenyBoli(true);
    // With no file name the save opens the save dialog; no file is queued, so the dialog counts as
    // cancelled, the call fails and the changed flag stays set.
    QVERIFY(!claUlozenieDatabazy::Ulozit(z, nullptr));
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(script.fileRequests.size(), 1);
    const UiDialogs::FileRequest &r = script.fileRequests[0];
    QCOMPARE(r.kind, UiDialogs::SaveFile);
    // The filter uses the pipe-separated form, alternating description and pattern.
    QCOMPARE(r.filter, QStringLiteral("TEBO (*.qz.xml)|*.qz.xml|Všetky súbory (*.*)|*.*"));
    QCOMPARE(r.initialDir, AdresarAplikacie);
    QVERIFY(r.overwritePrompt);

    const QString chosen = path(QStringLiteral("chosen.qz.xml"));
    script.files.push_back(chosen);
    // The queued name answers the next file request, so this call saves without any further
    // question.
    QVERIFY(claUlozenieDatabazy::UlozitAko(z, nullptr));
    QCOMPARE(z.FileName(), chosen);
    QVERIFY(!z.ZmenyBoli());
    // The dialog proposes the record's previous name, which is still empty here.
    QCOMPARE(script.fileRequests.last().fileName, QString()); // proposed: the name before
    QVERIFY(readFile(chosen).contains("<PmHeslo>Tajné 1</PmHeslo>"));
    // A successful save shows no message at all.
    QVERIFY(script.messages.isEmpty());
}

void TestClaUlozenieDatabazy::saveFailureShowsStepMessageAndAsksAgain_data()
{
    // Supplies the step and message columns; a message may hold a "<db>" placeholder that is
    // replaced with the real path below.
    riadkyZlyhaniUlozenia();
}

void TestClaUlozenieDatabazy::saveFailureShowsStepMessageAndAsksAgain()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("fail.qz.xml"));
    message.replace(QLatin1String("<db>"), db);
    const QByteArray old = "<Root><PmHeslo>old</PmHeslo></Root>";
    QVERIFY(writeFile(db, old));
    // The hook is called with each step's name; a non-empty return makes that step fail with that
    // text, so only the row's step fails.
    claZariadenie::setSaveFault([step](const QString &s) { return s == step ? QStringLiteral("boom") : QString(); });

    DialogScript script;
    claZariadenie z = sample();
    z.setFileName(db);
    z.setZmenyBoli(true);
    // The failure is reported, and then the save-as dialog proposes db; nothing is queued, so that
    // dialog is cancelled.
    QVERIFY(!claUlozenieDatabazy::Ulozit(z, nullptr)); // the dialog that follows is cancelled
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.messages.first().icon, UiDialogs::Exclamation);
    QCOMPARE(script.fileRequests.size(), 1);
    QCOMPARE(script.fileRequests.first().fileName, db);
    QVERIFY(z.ZmenyBoli());
    QCOMPARE(z.FileName(), db);
    // Whichever step failed, the existing file must stay exactly as it was.
    QCOMPARE(readFile(db), old);

    // Another name chosen in the dialog saves there.
    claZariadenie::setSaveFault({});
    const QString other = dir.filePath(QStringLiteral("other-") + step + QStringLiteral(".qz.xml"));
    script.files.push_back(other);
    QVERIFY(claUlozenieDatabazy::UlozitAko(z, nullptr));
    QCOMPARE(z.FileName(), other);
    QVERIFY(!z.ZmenyBoli());
    // The proposed name is still db because the record kept its name through the failure.
    QCOMPARE(script.fileRequests.last().fileName, db);
}

// Each failure is reported and the next dialog proposes the name that
// failed, until a save succeeds; the record keeps its old name until then.
void TestClaUlozenieDatabazy::failedSavesAskUntilOneSucceeds()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("dom.qz.xml"));
    // The folder "nie" is never created, so a save into it fails when the file is written.
    const QString missing1 = dir.filePath(QStringLiteral("nie/1.qz.xml"));
    const QString missing2 = dir.filePath(QStringLiteral("nie/2.qz.xml"));
    const QString good = dir.filePath(QStringLiteral("dobre.qz.xml"));
    claZariadenie z = sample();
    z.setFileName(db);
    // SaveToFile writes without any dialog, so db exists before the scripted save starts.
    QVERIFY(z.SaveToFile(db, nullptr));
    z.setZmenyBoli(true);

    DialogScript script;
    script.files = {missing1, missing2, good};
    // Each failing name is reported and followed by another request that proposes it; the third
    // name succeeds, giving 3 requests and 2 messages.
    QVERIFY(claUlozenieDatabazy::UlozitAko(z, nullptr));
    QCOMPARE(script.fileRequests.size(), 3);
    QCOMPARE(script.fileRequests[0].fileName, db);
    QCOMPARE(script.fileRequests[1].fileName, missing1);
    QCOMPARE(script.fileRequests[2].fileName, missing2);
    QCOMPARE(script.messages.size(), 2);
    // The message begins with a fixed heading, a CRLF, and then the path that failed.
    QVERIFY2(script.messages[0].text.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n") + missing1),
             qPrintable(script.messages[0].text));
    QVERIFY(script.messages[1].text.contains(missing2));
    QCOMPARE(z.FileName(), good);
    QVERIFY(!z.ZmenyBoli());

    // Cancelled after a failure: nothing saved, the name stays.
    z.setZmenyBoli(true);
    script.files = {missing1};
    // Only one name is queued, so the request after its failure is cancelled and the call returns
    // false.
    QVERIFY(!claUlozenieDatabazy::UlozitAko(z, nullptr));
    QCOMPARE(z.FileName(), good);
    QVERIFY(z.ZmenyBoli());
}

void TestClaUlozenieDatabazy::saveIntoVanishedFolder()
{
    QTemporaryDir gone;
    const QString db = gone.filePath(QStringLiteral("x.qz.xml"));
    claZariadenie z = sample();
    QVERIFY(z.SaveToFile(db, nullptr));
    // Removing the folder after the first save leaves a record whose path can no longer be
    // created.
    QVERIFY(gone.remove());
    DialogScript script;
    z.setZmenyBoli(true);
    QVERIFY(!claUlozenieDatabazy::Ulozit(z, nullptr));
    QCOMPARE(script.messages.size(), 1);
    // After the path comes a CRLF and further detail, which is why only the prefix is compared.
    QVERIFY2(script.messages[0].text.startsWith(QStringLiteral("Chyba bola počas zápisu do súboru\r\n") + db
                                                + QStringLiteral("\r\n")),
             qPrintable(script.messages[0].text));
    QCOMPARE(script.fileRequests.size(), 1);
    // After the failure the save-as dialog proposes the same path; nothing is queued, so it is
    // cancelled.
    QCOMPARE(script.fileRequests[0].fileName, db);
}

void TestClaUlozenieDatabazy::changedBehindOurBackAsks_data()
{
    // Names the kind of outside change that zmenitInymProgramom makes to the file.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer");     // 0: no question expected
    QTest::addColumn<bool>("overwritten");
    QTest::addColumn<bool>("savedAs");
    // Rows whose answer is 0 expect no question at all: an untouched file, or one that was
    // deleted, is simply written.
    QTest::newRow("untouched") << "none" << 0 << true << false;
    QTest::newRow("rewritten, yes") << "rewrite" << int(UiDialogs::AnswerYes) << true << false;
    QTest::newRow("rewritten, no: save as") << "rewrite" << int(UiDialogs::AnswerNo) << false << true;
    QTest::newRow("rewritten, cancel") << "rewrite" << int(UiDialogs::AnswerCancel) << false << false;
    QTest::newRow("replaced by another file") << "replace" << int(UiDialogs::AnswerCancel) << false << false;
    // A change to the file's time alone still expects the question.
    QTest::newRow("only its time changed") << "touch" << int(UiDialogs::AnswerYes) << true << false;
    QTest::newRow("deleted") << "delete" << 0 << true << false;
}

void TestClaUlozenieDatabazy::changedBehindOurBackAsks()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    QFETCH(bool, savedAs);
    // Merging is off, so every outside change ends in the overwrite question.
    bezZlucenia();
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("spolocna.qz.xml"));
    const QString other = dir.filePath(QStringLiteral("moja.qz.xml"));
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPmHeslo(QStringLiteral("mine"));
    // A save of our own is no change behind our back.
    {
        DialogScript own;
        // After our own save, only what zmenitInymProgramom does next counts as a change by
        // another program.
        QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
        QVERIFY(own.messages.isEmpty());
    }
    QByteArray expectedOnDisk;
    // Receives the bytes the other program left, which must survive whenever we do not overwrite.
    QVERIFY(zmenitInymProgramom(change, db, &expectedOnDisk));

    DialogScript script;
    if (answer)
        script.answers = {UiDialogs::Answer(answer)};
    // This name is used only when the answer No leads to the save-as dialog.
    script.files = {other};
    z.setPmHeslo(QStringLiteral("mine again"));
    z.setZmenyBoli(true);
    // The call reports success when the file was overwritten or saved under another name; Cancel,
    // or a refused replacement, yields false.
    QCOMPARE(claUlozenieDatabazy::Ulozit(z, nullptr), overwritten || savedAs);
    if (answer) {
        QCOMPARE(script.messages.size(), 1);
        const UiDialogs::MessageRequest &q = script.messages.first();
        QCOMPARE(q.text, QStringLiteral("Súbor ") + db + QStringLiteral(" medzičasom zmenil iný program. Prepísať ho?"));
        QCOMPARE(q.buttons, UiDialogs::YesNoCancel);
        QCOMPARE(q.icon, UiDialogs::Question);
        // No is the default, so accepting the default never overwrites the other program's file.
        QCOMPARE(q.defaultButton, UiDialogs::AnswerNo);
    } else {
        QVERIFY(script.messages.isEmpty());
    }
    // Only the answer No opens the save-as dialog, and it proposes the original path.
    QCOMPARE(script.fileRequests.size(), savedAs ? 1 : 0);
    if (savedAs)
        QCOMPARE(script.fileRequests.first().fileName, db);
    QCOMPARE(z.ZmenyBoli(), !(overwritten || savedAs));
    if (overwritten) {
        QVERIFY(readFile(db).contains("<PmHeslo>mine again</PmHeslo>"));
    } else {
        QCOMPARE(readFile(db), expectedOnDisk); // the other program's content is kept
    }
    if (savedAs) {
        QCOMPARE(z.FileName(), other);
        QVERIFY(readFile(other).contains("<PmHeslo>mine again</PmHeslo>"));
    }
    // Once saved, the next save asks nothing.
    if (overwritten || savedAs) {
        DialogScript again;
        QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
        QVERIFY(again.messages.isEmpty());
    }
}

void TestClaUlozenieDatabazy::changedWhileAsked_data()
{
    QTest::addColumn<QString>("swap");  // what another program does while the question is open
    QTest::newRow("saved again: asked again") << "rewrite";
    QTest::newRow("swapped for a link: refused after yes") << "link";
    QTest::newRow("swapped for a folder: refused after yes") << "folder";
}

// The question is asked outside the save's lock: what happens meanwhile is
// checked again before the file is replaced.
void TestClaUlozenieDatabazy::changedWhileAsked()
{
    QFETCH(QString, swap);
    bezZlucenia();
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("spolocna.qz.xml"));
    const QString elsewhere = dir.filePath(QStringLiteral("inde.qz.xml"));
    const QByteArray theirs = "<Root><PmHeslo>theirs</PmHeslo></Root>";
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo></Root>"));
    QVERIFY(writeFile(elsewhere, theirs));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPmHeslo(QStringLiteral("mine"));
    z.setZmenyBoli(true);
    // The file changes after it was loaded, so the first save attempt asks the question.
    QVERIFY(writeFile(db, "<Root><PmHeslo>first change</PmHeslo></Root>"));

    DialogScript script;
    // Two Yes answers, because the rewrite row expects the question a second time.
    script.answers = {UiDialogs::AnswerYes, UiDialogs::AnswerYes};
    int asked = 0;
    // Runs while a question is being shown, before its answer is returned; only the first call
    // swaps the file, so later questions see a stable state.
    script.onMessage = [&](const UiDialogs::MessageRequest &) {
        if (asked++ > 0)
            return;
        // Removing the file first lets a link or a folder take its exact path.
        QFile::remove(db);
        if (swap == QLatin1String("rewrite"))
            writeFile(db, "<Root><PmHeslo>second change, longer</PmHeslo></Root>");
        else if (swap == QLatin1String("link"))
            QFile::link(elsewhere, db);
        else
            QDir().mkdir(db);
    };
    // For a rewrite, the first Yes is followed by a second check that sees the new content, asks
    // again, and after the second Yes writes. For a link or a folder, the Yes is followed by a
    // refusal message.
    const bool saved = claUlozenieDatabazy::Ulozit(z, nullptr);
    const QString question = QStringLiteral("Súbor ") + db + QStringLiteral(" medzičasom zmenil iný program. Prepísať ho?");
    if (swap == QLatin1String("rewrite")) {
        QVERIFY(saved);
        QCOMPARE(script.texts(), (QStringList{question, question}));
        QVERIFY(readFile(db).contains("<PmHeslo>mine</PmHeslo>"));
    } else {
        QVERIFY(!saved);
        QCOMPARE(script.texts().size(), 2);
        QCOMPARE(script.texts().first(), question);
        QCOMPARE(script.texts().last(), QStringLiteral("Súbor ") + db
                     + QStringLiteral(" nahradil iný program odkazom, priečinkom alebo iným neobyčajným súborom. "
                                      "Databáza sa doň neuloží."));
        // The link's target keeps its content, so nothing was written through the link.
        QCOMPARE(readFile(elsewhere), theirs);
        QCOMPARE(QFileInfo(db).isSymLink(), swap == QLatin1String("link"));
        QVERIFY(z.ZmenyBoli());
    }
}

void TestClaUlozenieDatabazy::changedBehindOurBackMerges_data()
{
    QTest::addColumn<QByteArray>("theirs");  // what another program saved meanwhile
    QTest::addColumn<QString>("resolve");    // "", "mine", "theirs", "cancel", "none" (no resolver)
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("password"); // in the file afterwards
    QTest::addColumn<bool>("hasB");
    QTest::addColumn<QString>("message");

    // The other side adds kB and keeps the old password, so there is nothing in conflict with our
    // password change.
    const QByteArray pridane = "<Root><PmHeslo>old</PmHeslo><Identifikatory><Id><Kod>" + kA
                               + "</Kod></Id><Id><Kod>" + kB + "</Kod></Id></Identifikatory></Root>";
    // The other side changes the password as well, which conflicts with our own change.
    const QByteArray heslo = "<Root><PmHeslo>theirs</PmHeslo><Identifikatory><Id><Kod>" + kA
                             + "</Kod></Id></Identifikatory></Root>";
    QTest::newRow("other changes: merged without a question")
        << pridane << "" << 0 << true << QByteArray("mine") << true
        << "Zlúčené: 1 pridaný, 0 zmenených a 0 vymazaných iným programom";
    QTest::newRow("conflict, mine") << heslo << "mine" << 1 << true << QByteArray("mine") << false
                                    << "Zlúčené: 0 pridaných, 0 zmenených a 0 vymazaných iným programom";
    QTest::newRow("conflict, theirs") << heslo << "theirs" << 1 << true << QByteArray("theirs") << false
                                      << "Zlúčené: 0 pridaných, 0 zmenených a 0 vymazaných iným programom\r\n"
                                         "Zmenené vlastnosti zariadenia.";
    QTest::newRow("conflict, cancel") << heslo << "cancel" << 1 << false << QByteArray("theirs") << false << "";
    // With no resolver the conflict cannot be answered, so nothing is saved and no conflict is
    // counted.
    QTest::newRow("conflict, nobody to answer") << heslo << "none" << 0 << false << QByteArray("theirs") << false << "";
    QTest::newRow("unreadable: the overwrite question") << QByteArray("<Root") << "" << 0 << false
                                                        << QByteArray() << false
                                                        << "medzičasom zmenil iný program. Prepísať ho?";
}

// Another program saved the database after it was loaded: the save merges
// its content and asks only about conflicts; nothing is written until they
// are answered.
void TestClaUlozenieDatabazy::changedBehindOurBackMerges()
{
    QFETCH(QByteArray, theirs);
    QFETCH(QString, resolve);
    QFETCH(int, conflicts);
    QFETCH(bool, saved);
    QFETCH(QByteArray, password);
    QFETCH(bool, hasB);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("spolocna.qz.xml"));
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo><Identifikatory><Id><Kod>" + kA
                              + "</Kod></Id></Identifikatory></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPmHeslo(QStringLiteral("mine"));
    z.setZmenyBoli(true);
    // The other program's version is written only after our load, so the save sees a change.
    QVERIFY(writeFile(db, theirs));

    int asked = 0;
    std::vector<claZmenaDatabazy> merges;
    claUlozenieDatabazy::Zlucovanie zl;
    // Leaving riesit empty is how the "none" rows model having no resolver.
    if (resolve != QLatin1String("none"))
        zl.riesit = [&](claZlucenieDatabaz &m, QWidget *) {
            // Counts the conflicts handed to the resolver in each call.
            asked += int(m.Konflikty().size());
            if (resolve == QLatin1String("cancel"))
                return false;
            // Settles every conflict with one choice: theirs or mine.
            m.ZvolitVsetky(resolve == QLatin1String("theirs") ? claZlucenieDatabaz::Volba::Ich
                                                              : claZlucenieDatabaz::Volba::Moje);
            return true;
        };
    // Collects each change set that zapisat receives, to check how many were passed on.
    zl.zapisat = [&](claZmenaDatabazy zmena) { merges.push_back(std::move(zmena)); };
    claUlozenieDatabazy::setZlucovanie(zl);

    DialogScript script;
    // Only the unreadable row reaches a question, and it cancels it.
    script.answers = {UiDialogs::AnswerCancel};
    bool neprepisany = false;
    // The fourth argument reports whether the file was left unwritten; the test expects it exactly
    // when the save fails.
    QCOMPARE(claUlozenieDatabazy::Ulozit(z, nullptr, nullptr, &neprepisany), saved);
    QCOMPARE(asked, conflicts);
    QCOMPARE(neprepisany, !saved);
    QCOMPARE(z.ZmenyBoli(), !saved);
    if (!message.isEmpty()) {
        QVERIFY2(script.texts().join(QLatin1Char('|')).contains(message), qPrintable(script.texts().join(QLatin1Char('|'))));
    }
    if (!saved) {
        QCOMPARE(readFile(db), theirs); // nothing written
        // Our in-memory edit survives a merge that did not complete.
        QCOMPARE(z.PmHeslo(), QStringLiteral("mine"));
        QVERIFY(merges.empty());
        return;
    }
    const QByteArray obsah = readFile(db);
    QVERIFY2(obsah.contains("<PmHeslo>" + password + "</PmHeslo>"), obsah.constData());
    // kB can be in the file only where the other side added it.
    QCOMPARE(obsah.contains(kB), hasB);
    QVERIFY(obsah.contains(kA));
    // One change from the other side when something came.
    QCOMPARE(merges.size(), size_t(hasB || password == "theirs" ? 1 : 0));
    // The merged file is the one loaded now: the next save asks nothing.
    z.setPoznamky(QStringLiteral("again"));
    DialogScript again;
    QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
    QVERIFY(again.messages.isEmpty());
    // kB, once merged in, is kept by the next plain save.
    QVERIFY(readFile(db).contains(kB) == hasB);
}

// While the operator answers the conflicts, the other program saves again:
// the save merges that too instead of replacing it.
void TestClaUlozenieDatabazy::changedAgainWhileConflictsAreAnswered()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("spolocna.qz.xml"));
    QVERIFY(writeFile(db, "<Root><PmHeslo>old</PmHeslo></Root>"));
    claZariadenie z;
    QVERIFY(z.LoadFile(db));
    z.setPmHeslo(QStringLiteral("mine"));
    z.setZmenyBoli(true);
    QVERIFY(writeFile(db, "<Root><PmHeslo>theirs</PmHeslo></Root>"));
    int asked = 0;
    claUlozenieDatabazy::Zlucovanie zl;
    zl.riesit = [&](claZlucenieDatabaz &m, QWidget *) {
        // The first answer is given while the file changes again; the save reads it once more and
        // merges kB without a new conflict, so the resolver runs only once.
        if (asked++ == 0)
            writeFile(db, "<Root><PmHeslo>theirs</PmHeslo><Identifikatory><Id><Kod>" + kB
                              + "</Kod></Id></Identifikatory></Root>");
        m.ZvolitVsetky(claZlucenieDatabaz::Volba::Moje);
        return true;
    };
    claUlozenieDatabazy::setZlucovanie(zl);
    DialogScript script;
    QVERIFY(claUlozenieDatabazy::Ulozit(z, nullptr));
    QCOMPARE(asked, 1); // the password was answered already
    const QByteArray obsah = readFile(db);
    QVERIFY2(obsah.contains("<PmHeslo>mine</PmHeslo>") && obsah.contains(kB), obsah.constData());
}

void TestClaUlozenieDatabazy::mergeSummaryCounts_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    // The rows cover the Slovak plural forms of each word: one, two to four, and zero or five and
    // more.
    QTest::newRow("3, 1, 1") << 3 << 1 << 1 << "" << "Zlúčené: 3 pridané, 1 zmenený a 1 vymazaný iným programom";
    QTest::newRow("0, 2, 5") << 0 << 2 << 5 << "" << "Zlúčené: 0 pridaných, 2 zmenené a 5 vymazaných iným programom";
    // With a source file the text names that file and drops "iným programom".
    QTest::newRow("from a file") << 1 << 0 << 4 << "/d/iny.qz.xml"
                                 << "Zlúčené zo súboru /d/iny.qz.xml: 1 pridaný, 0 zmenených a 4 vymazané";
}

void TestClaUlozenieDatabazy::mergeSummaryCounts()
{
    QFETCH(int, added);
    QFETCH(int, changed);
    QFETCH(int, deleted);
    QFETCH(QString, source);
    QFETCH(QString, text);
    claZariadenie z;
    // Keys are the index padded to 16 digits, so 3 becomes "0000000000000003".
    for (int i = 0; i < changed + deleted; ++i)
        z.Identifikatory().Add(QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0')), false, 0, {}, {}, {}, {}, {});
    // The snapshot is taken before any change; Po later compares it with the current state.
    claZmenaDatabazy zmena = claZmenaDatabazy::PredVsetkymi(z);
    // For the row "3, 1, 1", keys 0 and 1 are created, key 0 is changed, key 1 is removed, and
    // keys 100 to 102 are added, which keeps added keys clear of the existing ones.
    for (int i = 0; i < changed; ++i)
        z.Identifikatory().Item(QStringLiteral("%1").arg(i, 16, 10, QLatin1Char('0')))->setPriezvisko(QStringLiteral("x"));
    for (int i = 0; i < deleted; ++i)
        z.Identifikatory().Remove(QStringLiteral("%1").arg(changed + i, 16, 10, QLatin1Char('0')));
    for (int i = 0; i < added; ++i)
        z.Identifikatory().Add(QStringLiteral("%1").arg(100 + i, 16, 10, QLatin1Char('0')), false, 0, {}, {}, {}, {}, {});
    zmena.Po(z);
    QCOMPARE(claUlozenieDatabazy::SuhrnZlucenia(zmena, source), text);
}

QTEST_MAIN(TestClaUlozenieDatabazy)
#include "test_claUlozenieDatabazy.moc"
