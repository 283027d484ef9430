/*
 * Exercises the identifier properties dialog in its modes: new identifier, editing an existing
 * one, creating a similar one, and bulk creation from a reader. Reader input comes from a
 * simulated process, a pseudo-terminal pair or a fake OWFS source, chosen through the
 * COM_PORT_IDREADER setting. Each test opens the dialog modally through spustit and drives it
 * inside a callback. Afterwards it checks the global Zariadenie's identifiers and change flag, the
 * messages DialogScript recorded, and the tag and redraw request on m_tim. init and cleanup reset
 * the shared globals, so tests do not depend on one another's order.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "platform/TeboClock.h"
#include "ui/claCitackaIdentifikatorov.h"
#include "ui/frmVlastnostiIdentifikatora.h"
#include "app/timPrekresliIdentifikatory.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "PlatneKody.h"
#include "PtyPair.h"
#include "SimProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {
// Prefix of the duplicate-code warning; the dialog appends a line break and the owner's surname
// and first name.
const QString kDuplicitny = QStringLiteral("Už existuje identifikátor s takýmto kódom");
// The question shown when the dialog is closed with unsaved edits.
const QString kOtazka = QStringLiteral("Zmeny boli. Zatvoriť okno bez uloženia?");

// Looks up a child widget by object name and type; a wrong name or type yields null.
template <typename T>
T *c(QWidget *d, const char *name)
{
    return d->findChild<T *>(QLatin1String(name));
}
} // namespace

class TestFrmVlastnostiIdentifikatora : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One temporary directory serves the whole run, prepared once as the application's directory.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PripravitAplikaciu(m_dir.path());
    }
    void init()
    {
        // The Slovak locale is set before each test, ahead of any widget the test creates.
        QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
        // The reader setting defaults to NOCOM; tests that use a reader overwrite it before
        // opening the dialog.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("NOCOM"));
        // Each test starts with a fresh device, so counts and the change flag begin empty.
        Zariadenie = std::make_shared<claZariadenie>();
        m_msgs = std::make_unique<DialogScript>();
        // The timer is stopped and its tag cleared before the spy is attached, so
        // prekreslenieZiadane sees only this test's redraw requests.
        m_tim.stop();
        m_tim.setTag(QString());
        m_prekreslenia = std::make_unique<QSignalSpy>(&m_tim, &QTimer::timeout);
    }
    void cleanup()
    {
        // The message script goes first, then the clock returns to its normal source and the
        // device is replaced, so nothing carries into the next test.
        m_msgs.reset();
        TeboClock::setSource({});
        Zariadenie = std::make_shared<claZariadenie>();
    }

    void bulkFromTheReader();
    void bulkDuplicateStays();
    void validation_data();
    void validation();
    void emptySequenceNumberStoresZero();
    void editNeverChangesTheCode();
    void editWithoutChangesStoresNothing();
    void closeQuestion_data();
    void closeQuestion();
    void createSimilarProposesTheNextNumber();
    void lostCheckBoxLooks();
    void enterInNotesStartsANewLine();
    void vanishedReaderIsShown();
    void owfsAdapterKeyInBulkMode();
    void owfsKeyOfAnExistingIdentifierKeepsListening();
    void owfsSourceThatCannotOpenIsShown();
    void codeReadBeforeBulkIsKept();
    void closeAfterBulkRunOfKnownKeysAsksNothing();
    void createSimilarAsksAboutEdits_data();
    void createSimilarAsksAboutEdits();
    void pastedCodeWithSeparators_data();
    void pastedCodeWithSeparators();

private:
    // Opens the dialog in new-identifier mode (empty code) or for the code,
    // runs body while it is shown modally, and makes sure it closes.
    bool spustit(const QString &kod, const std::function<void(frmVlastnostiIdentifikatora *)> &body)
    {
        // Zobrazit-style calls below block while the dialog is modal; the callback is the only
        // place the test can act on it.
        ModalScript<frmVlastnostiIdentifikatora> script;
        bool videny = false;
        script.then([&](frmVlastnostiIdentifikatora *d) {
            videny = true;
            body(d);
            // If the body left the dialog open, a Yes answer is queued before done, so a close
            // question cannot block the run.
            if (d->isVisible()) {
                // A close question from here on is answered Yes.
                m_msgs->answers.push_back(UiDialogs::AnswerYes);
                d->done(QDialog::Rejected);
            }
        });
        frmVlastnostiIdentifikatora dlg;
        if (kod.isEmpty())
            dlg.NovyIdentifikator(&m_tim);
        else
            dlg.VlastnostiIdentifikatora(kod, &m_tim);
        // False means the dialog never became modal, as happens for a code the device does not
        // have.
        return videny;
    }

    // A redraw was asked for: the timer runs or has fired since init.
    bool prekreslenieZiadane() const { return m_tim.isActive() || m_prekreslenia->count() > 0; }

    QTemporaryDir m_dir;
    // Records every message box and hands out the scripted answers in order.
    std::unique_ptr<DialogScript> m_msgs;
    // Passed to the dialog, which sets its tag to the code it stored last and asks it to redraw.
    timPrekresliIdentifikatory m_tim;
    // Counts the timer's timeouts since init.
    std::unique_ptr<QSignalSpy> m_prekreslenia;
};

void TestFrmVlastnostiIdentifikatora::bulkFromTheReader()
{
    // The first code goes to the reader in upper case, to show that the stored code is lowercased.
    const QStringList kody{PlatnyKod(1).toUpper(), PlatnyKod(2), PlatnyKod(3)};
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"), kody.join(QLatin1Char(',')),
                                                QStringLiteral("--interval"), QStringLiteral("0")}));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), sim.path());
    // A fixed clock makes the time at the start of each list entry predictable.
    TeboClock::setSource([] { return QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)); });
    bool closedByOk = false;
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        // With a reader configured, the title ends with its path in brackets.
        QCOMPARE(d->windowTitle(), QStringLiteral("Nový identifikátor [") + sim.path() + QLatin1Char(']'));
        auto *zoznam = c<QListWidget>(d, "lstPosledneZalozeneIdentifikatory");
        QVERIFY(!zoznam->isVisible());
        c<QLineEdit>(d, "txtPriezvisko")->setText(QStringLiteral("Novák"));
        c<QLineEdit>(d, "txtMeno")->setText(QStringLiteral("Ján"));
        c<QLineEdit>(d, "txtPoschodie")->setText(QStringLiteral("2"));
        c<QLineEdit>(d, "txtCisloBytuKancelarie")->setText(QStringLiteral("12"));
        // Ticking bulk mode reveals the list of identifiers created in this run.
        c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->click();
        QVERIFY(zoznam->isVisible());
        for (int i = 1; i <= 3; ++i) {
            sim.signalUser1();
            // Each signal is followed by waiting, up to 20 s, for the device to hold one more
            // identifier; the same form data is stored for every key.
            QTRY_COMPARE_WITH_TIMEOUT(Zariadenie->Identifikatory().Count(), i, 20000);
            QCOMPARE(zoznam->count(), i);
            // The newest entry is selected, and the code field is cleared and editable again for
            // the next key.
            QCOMPARE(zoznam->currentRow(), i - 1);
            // Back in new-identifier mode for the next key.
            QCOMPARE(c<QLineEdit>(d, "txtIdentifikator")->text(), QString());
            QVERIFY(!c<QLineEdit>(d, "txtIdentifikator")->isReadOnly());
            QVERIFY(d->isVisible());
        }
        QCOMPARE(d->windowTitle(), QStringLiteral("Nový identifikátor [") + sim.path() + QLatin1Char(']'));
        // An entry reads time, surname, first name, the sequence number in three digits, floor and
        // flat in brackets, then the code. The first code appears lowercased although the reader
        // sent it in upper case.
        QCOMPARE(zoznam->item(0)->text(),
                 QStringLiteral("14:05:09 Novák Ján (001) [2/12] (") + kody[0].toLower() + QLatin1Char(')'));
        QCOMPARE(zoznam->item(2)->text(),
                 QStringLiteral("14:05:09 Novák Ján (003) [2/12] (") + kody[2] + QLatin1Char(')'));
        // OK with an empty code ends the run without a question.
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        closedByOk = !d->isVisible();
    }));
    QVERIFY(closedByOk);
    QVERIFY(m_msgs->messages.isEmpty());
    for (int i = 0; i < 3; ++i) {
        const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(i + 1);
        QCOMPARE(id->KodIdentifikatoraLCase(), kody[i].toLower());
        QCOMPARE(id->Priezvisko(), QStringLiteral("Novák"));
        QCOMPARE(id->Meno(), QStringLiteral("Ján"));
        QCOMPARE(id->Poschodie(), QStringLiteral("2"));
        QCOMPARE(id->CisloBytuKancelarie(), QStringLiteral("12"));
        // The sequence number rises per key, 1 to 3, for the same surname.
        QCOMPARE(id->PoradoveCisloPreDanePriezvisko(), i + 1);
    }
    QVERIFY(Zariadenie->ZmenyBoli());
    // The timer's tag holds the last code stored.
    QCOMPARE(m_tim.Tag(), kody[2]);
    QVERIFY(prekreslenieZiadane());
    // The reader is released with the dialog.
    QTRY_COMPARE_WITH_TIMEOUT(claComm6_9::TrialOpen(sim.path()), 0, 20000);
}

// An existing key read in bulk mode must raise the duplicate warning and store nothing.
void TestFrmVlastnostiIdentifikatora::bulkDuplicateStays()
{
    const QString kod = PlatnyKod(42);
    Zariadenie->Identifikatory().Add(kod, false, 0, {}, {}, {}, QStringLiteral("Eva"), QStringLiteral("Horváth"));
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("reader"),
                      {QStringLiteral("--codes"), kod.toUpper(), QStringLiteral("--interval"), QStringLiteral("0")}));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), sim.path());
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->click();
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(m_msgs->messages.size(), 1, 20000);
        // The warning names the existing owner, surname first.
        QCOMPARE(m_msgs->messages[0].text, kDuplicitny + QStringLiteral("\r\nHorváth Eva"));
        QCOMPARE(m_msgs->messages[0].icon, UiDialogs::Exclamation);
        QVERIFY(d->isVisible());
        // The code stays in the field as the reader sent it, upper case, still editable, and is
        // not added to the run list.
        QCOMPARE(c<QLineEdit>(d, "txtIdentifikator")->text(), kod.toUpper());
        QVERIFY(!c<QLineEdit>(d, "txtIdentifikator")->isReadOnly());
        QCOMPARE(c<QListWidget>(d, "lstPosledneZalozeneIdentifikatory")->count(), 0);
    }));
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
    // Nothing stored, so the device reports no changes.
    QVERIFY(!Zariadenie->ZmenyBoli());
}

// The focus column names the field that must hold focus after the warning; an empty value skips
// that check.
void TestFrmVlastnostiIdentifikatora::validation_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString dup = PlatnyKod(7);
    QTest::newRow("empty code") << "" << "" << "Identifikátor musí mať dĺžku 16 znakov" << "txtIdentifikator";
    QTest::newRow("short code") << "01a2" << "" << "Identifikátor musí mať dĺžku 16 znakov" << "txtIdentifikator";
    QTest::newRow("wrong checksum") << "01A2B3C4D5E6F73E" << "1" << "Kontrolná suma identifikátora je nesprávna"
                                    << "txtIdentifikator";
    // The upper-case form of the code stored for Kováč in validation still matches it. With no
    // first name, the warning's second line is the surname alone.
    QTest::newRow("duplicate in capitals") << dup.toUpper() << "1" << kDuplicitny + "\r\nKováč" << "";
    // The zero, negative and letters rows share one code and differ only in the sequence number,
    // so the code must pass its own checks.
    QTest::newRow("zero") << "01A2B3C4D5E6F73D" << "0" << "Poradové číslo musí mať aspoň hodnotu 1"
                          << "txtPoradoveCisloPreMenoPriezvisko";
    QTest::newRow("negative") << "01A2B3C4D5E6F73D" << "-3" << "Poradové číslo musí mať aspoň hodnotu 1"
                              << "txtPoradoveCisloPreMenoPriezvisko";
    QTest::newRow("letters") << "01A2B3C4D5E6F73D" << "druhý" << "Poradové číslo nie je číselná hodnota"
                             << "txtPoradoveCisloPreMenoPriezvisko";
}

void TestFrmVlastnostiIdentifikatora::validation()
{
    QFETCH(QString, code);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Zariadenie->Identifikatory().Add(PlatnyKod(7), false, 0, {}, {}, {}, {}, QStringLiteral("Kováč"));
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        // The window must be active before focus can be checked.
        QVERIFY(QTest::qWaitForWindowActive(d, 20000));
        c<QLineEdit>(d, "txtIdentifikator")->setText(code);
        c<QLineEdit>(d, "txtPoradoveCisloPreMenoPriezvisko")->setText(number);
        // Focus is moved elsewhere first, so a focus on the named field afterwards comes from the
        // dialog.
        c<QLineEdit>(d, "txtPriezvisko")->setFocus();
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        // Exactly one warning, and it leaves the dialog open.
        QCOMPARE(m_msgs->texts(), QStringList{message});
        QCOMPARE(m_msgs->messages[0].icon, UiDialogs::Exclamation);
        QVERIFY(d->isVisible());
        if (!focus.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget()->objectName(), focus, 20000);
    }));
    // Only the identifier added before opening remains, and no change is recorded.
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
    QVERIFY(!Zariadenie->ZmenyBoli());
}

// A new identifier with an empty sequence number stores 0, a trimmed surname, and notes with CRLF
// line breaks and the trailing break dropped.
void TestFrmVlastnostiIdentifikatora::emptySequenceNumberStoresZero()
{
    bool closed = false;
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        c<QLineEdit>(d, "txtIdentifikator")->setText(QStringLiteral("01A2B3C4D5E6F73D"));
        c<QLineEdit>(d, "txtPriezvisko")->setText(QStringLiteral("  Novák "));
        c<QPlainTextEdit>(d, "txtPoznamky")->setPlainText(QStringLiteral("riadok 1\nriadok 2\n"));
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        closed = !d->isVisible();
    }));
    QVERIFY(closed);
    QVERIFY(m_msgs->messages.isEmpty());
    // The code is found under its lowercase form, as typed in upper case.
    const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(QStringLiteral("01a2b3c4d5e6f73d"));
    QVERIFY(id);
    QCOMPARE(id->PoradoveCisloPreDanePriezvisko(), 0);
    QCOMPARE(id->Priezvisko(), QStringLiteral("Novák"));
    QCOMPARE(id->Poznamky(), QStringLiteral("riadok 1\r\nriadok 2"));
    QVERIFY(Zariadenie->ZmenyBoli());
    // The redraw tag is the lowercase code.
    QCOMPARE(m_tim.Tag(), QStringLiteral("01a2b3c4d5e6f73d"));
}

void TestFrmVlastnostiIdentifikatora::editNeverChangesTheCode()
{
    const QString kod = PlatnyKod(9);
    // The stored notes use CRLF; the dialog shows them with LF, and saving turns them back into
    // CRLF.
    Zariadenie->Identifikatory().Add(kod, false, 1, QStringLiteral("3"), QStringLiteral("1"),
                                     QStringLiteral("a\r\nb"), QStringLiteral("Ján"), QStringLiteral("Novák"));
    QVERIFY(spustit(kod, [&](frmVlastnostiIdentifikatora *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Vlastnosti identifikátora"));
        auto *txt = c<QLineEdit>(d, "txtIdentifikator");
        // In edit mode the code field is read-only, so the typed ff below leaves it unchanged.
        QVERIFY(txt->isReadOnly());
        QCOMPARE(txt->text(), kod);
        QCOMPARE(c<QPlainTextEdit>(d, "txtPoznamky")->toPlainText(), QStringLiteral("a\nb"));
        QCOMPARE(c<QLineEdit>(d, "txtPoradoveCisloPreMenoPriezvisko")->text(), QStringLiteral("1"));
        // Bulk mode is offered only for new identifiers; create-similar only for existing ones.
        QVERIFY(!c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->isVisible());
        QVERIFY(c<QPushButton>(d, "cmdVytvoritPodobnyIdentifikator")->isVisible());
        txt->setFocus();
        QTest::keyClicks(txt, QStringLiteral("ff"));
        QCOMPARE(txt->text(), kod);
        c<QLineEdit>(d, "txtPriezvisko")->setText(QStringLiteral("Nováková"));
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }));
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
    const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(kod);
    QVERIFY(id);
    // Only the surname changed; the code and the notes keep their stored form.
    QCOMPARE(id->KodIdentifikatoraLCase(), kod);
    QCOMPARE(id->Priezvisko(), QStringLiteral("Nováková"));
    QCOMPARE(id->Poznamky(), QStringLiteral("a\r\nb"));
    QVERIFY(Zariadenie->ZmenyBoli());
    QVERIFY(m_msgs->messages.isEmpty());
}

void TestFrmVlastnostiIdentifikatora::editWithoutChangesStoresNothing()
{
    const QString kod = PlatnyKod(10);
    // OK without edits records no change, but still sets the tag and asks for a redraw.
    Zariadenie->Identifikatory().Add(kod, true, 2, {}, {}, {}, QStringLiteral("Ján"), QStringLiteral("Novák"));
    QVERIFY(spustit(kod, [&](frmVlastnostiIdentifikatora *d) {
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }));
    QVERIFY(!Zariadenie->ZmenyBoli());
    QCOMPARE(m_tim.Tag(), kod);
    QVERIFY(prekreslenieZiadane());
    // An unknown code shows nothing.
    QVERIFY(!spustit(PlatnyKod(11), [](frmVlastnostiIdentifikatora *) {}));
}

void TestFrmVlastnostiIdentifikatora::closeQuestion_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("asks");
    // Typing into the first name or the sequence number does not make closing ask; the other
    // fields and the lost box do.
    QTest::newRow("first name") << "txtMeno" << false;
    QTest::newRow("sequence number") << "txtPoradoveCisloPreMenoPriezvisko" << false;
    QTest::newRow("surname") << "txtPriezvisko" << true;
    QTest::newRow("floor") << "txtPoschodie" << true;
    QTest::newRow("flat") << "txtCisloBytuKancelarie" << true;
    QTest::newRow("lost") << "chkStrateny" << true;
    QTest::newRow("notes") << "txtPoznamky" << true;
}

void TestFrmVlastnostiIdentifikatora::closeQuestion()
{
    QFETCH(QString, field);
    QFETCH(bool, asks);
    const QString kod = PlatnyKod(12);
    Zariadenie->Identifikatory().Add(kod, false, 0, {}, {}, {}, QStringLiteral("Ján"), QStringLiteral("Novák"));
    QVERIFY(spustit(kod, [&](frmVlastnostiIdentifikatora *d) {
        QWidget *w = d->findChild<QWidget *>(field);
        QVERIFY(w);
        // Each field kind is changed its own way: the box by a click, the notes after taking
        // focus, a line edit by typing 7.
        if (auto *cb = qobject_cast<QCheckBox *>(w)) {
            cb->click();
        } else if (auto *pt = qobject_cast<QPlainTextEdit *>(w)) {
            pt->setFocus();
            QTest::keyClicks(pt, QStringLiteral("x"));
        } else {
            QTest::keyClicks(w, QStringLiteral("7"));
        }
        // No keeps the dialog open; Yes closes it.
        m_msgs->answers = {UiDialogs::AnswerNo, UiDialogs::AnswerYes};
        d->close();
        QCOMPARE(d->isVisible(), asks);
        if (asks) {
            QCOMPARE(m_msgs->texts(), QStringList{kOtazka});
            // The question offers Yes, No and Cancel, with No as the default.
            QCOMPARE(m_msgs->messages[0].buttons, UiDialogs::YesNoCancel);
            QCOMPARE(m_msgs->messages[0].defaultButton, UiDialogs::AnswerNo);
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            // Two questions in all, one for each close attempt.
            QCOMPARE(m_msgs->messages.size(), 2);
        } else {
            QVERIFY(m_msgs->messages.isEmpty());
        }
    }));
    // Neither answer saves, so the device records no change.
    QVERIFY(!Zariadenie->ZmenyBoli());
}

void TestFrmVlastnostiIdentifikatora::createSimilarProposesTheNextNumber()
{
    const QString kod = PlatnyKod(13);
    // The source has sequence number 1, floor 2, notes pozn and the lost flag.
    Zariadenie->Identifikatory().Add(kod, true, 1, QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("pozn"),
                                     QStringLiteral("Ján"), QStringLiteral("Novák"));
    const QString novy = PlatnyKod(14);
    QVERIFY(spustit(kod, [&](frmVlastnostiIdentifikatora *d) {
        QTest::mouseClick(c<QPushButton>(d, "cmdVytvoritPodobnyIdentifikator"), Qt::LeftButton);
        // With no reader configured the title has no bracketed path.
        QCOMPARE(d->windowTitle(), QStringLiteral("Nový identifikátor"));
        auto *txt = c<QLineEdit>(d, "txtIdentifikator");
        QVERIFY(!txt->isReadOnly());
        QCOMPARE(txt->text(), QString());
        // The proposed sequence number is the source's plus one; surname and lost flag are copied.
        QCOMPARE(c<QLineEdit>(d, "txtPoradoveCisloPreMenoPriezvisko")->text(), QStringLiteral("2"));
        QCOMPARE(c<QLineEdit>(d, "txtPriezvisko")->text(), QStringLiteral("Novák"));
        QVERIFY(c<QCheckBox>(d, "chkStrateny")->isChecked());
        // The dialog switches to new-identifier controls: bulk mode shown, create-similar hidden.
        QVERIFY(c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->isVisible());
        QVERIFY(!c<QPushButton>(d, "cmdVytvoritPodobnyIdentifikator")->isVisible());
        txt->setText(novy);
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }));
    QCOMPARE(Zariadenie->Identifikatory().Count(), 2);
    const IdentifikatorPtr id = Zariadenie->Identifikatory().Item(novy);
    QVERIFY(id);
    QCOMPARE(id->PoradoveCisloPreDanePriezvisko(), 2);
    // Notes and the lost flag are copied into the new identifier.
    QCOMPARE(id->Poznamky(), QStringLiteral("pozn"));
    QVERIFY(id->FlagStrateny());
    // The one it was made from is unchanged.
    QCOMPARE(Zariadenie->Identifikatory().Item(kod)->PoradoveCisloPreDanePriezvisko(), 1);
}

void TestFrmVlastnostiIdentifikatora::lostCheckBoxLooks()
{
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        auto *chk = c<QCheckBox>(d, "chkStrateny");
        const QColor normal = d->palette().color(QPalette::WindowText);
        chk->click();
        // Ticking makes the box's text red, 255,0,0, and bold; unticking restores the dialog's own
        // text colour and normal weight.
        QCOMPARE(chk->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(chk->font().bold());
        chk->click();
        QCOMPARE(chk->palette().color(QPalette::WindowText), normal);
        QVERIFY(!chk->font().bold());
        // Two clicks still count as a change, though the box ends unticked.
        QVERIFY(d->ZmenyBoli());
    }));
}

void TestFrmVlastnostiIdentifikatora::enterInNotesStartsANewLine()
{
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        // Focus changes are checked, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(d, 20000));
        c<QLineEdit>(d, "txtIdentifikator")->setText(PlatnyKod(15));
        auto *poznamky = c<QPlainTextEdit>(d, "txtPoznamky");
        poznamky->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(poznamky->hasFocus(), 20000);
        // While the notes have focus, OK is not the default button, so Return adds a line instead
        // of accepting.
        QVERIFY(!c<QPushButton>(d, "cmdOk")->isDefault());
        QTest::keyClicks(poznamky, QStringLiteral("a"));
        QTest::keyClick(poznamky, Qt::Key_Return);
        QTest::keyClicks(poznamky, QStringLiteral("b"));
        QVERIFY(d->isVisible());
        QCOMPARE(poznamky->toPlainText(), QStringLiteral("a\nb"));
        c<QLineEdit>(d, "txtPriezvisko")->setFocus();
        // With focus on a line edit OK becomes default again, and Return accepts the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(c<QPushButton>(d, "cmdOk")->isDefault(), 20000);
        QTest::keyClick(c<QLineEdit>(d, "txtPriezvisko"), Qt::Key_Return);
        QVERIFY(!d->isVisible());
    }));
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
    // The LF typed in the notes is stored as CRLF.
    QCOMPARE(Zariadenie->Identifikatory().Item(1)->Poznamky(), QStringLiteral("a\r\nb"));
}

void TestFrmVlastnostiIdentifikatora::vanishedReaderIsShown()
{
    // Each round uses a new pseudo-terminal, so the second checks that a later dialog reads from a
    // fresh port after one vanished.
    for (int opat = 0; opat < 2; ++opat) {
        // The second round: the reader is back and a fresh dialog uses it.
        PtyPair pty;
        QVERIFY(pty.ok());
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), pty.path());
        QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
            auto *stav = c<QLabel>(d, "lblStavCitacky");
            // The status label is hidden while the reader is connected.
            QVERIFY(!stav->isVisible());
            // One code is written to the pseudo-terminal in the form K=code followed by CRLF.
            QVERIFY(pty.write("K=" + PlatnyKod(20 + opat).toLatin1() + "\r\n"));
            QTRY_COMPARE_WITH_TIMEOUT(c<QLineEdit>(d, "txtIdentifikator")->text(), PlatnyKod(20 + opat), 20000);
            // Closing the master end makes the port vanish; the label must then show it with its
            // path.
            pty.closeMaster();
            QTRY_VERIFY_WITH_TIMEOUT(stav->isVisible(), 20000);
            QCOMPARE(stav->text(), QStringLiteral("Čítačka identifikátorov bola odpojená [") + pty.path()
                                       + QLatin1Char(']'));
            // The reader is marked lost and its input timer stops.
            QVERIFY(d->Citacka()->Stratena());
            QVERIFY(!d->Citacka()->timZadanieIdentifikatora()->isActive());
            // Typing still works, also in bulk mode, whose reload does not
            // try the vanished port again.
            // The code read before the box was ticked is the run's first.
            c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->click();
            QCOMPARE(c<QListWidget>(d, "lstPosledneZalozeneIdentifikatory")->count(), 1);
            c<QLineEdit>(d, "txtIdentifikator")->setText(PlatnyKod(30 + opat));
            QCOMPARE(c<QListWidget>(d, "lstPosledneZalozeneIdentifikatory")->count(), 2);
            // After the loss the title no longer carries the port path, while the status label
            // stays shown.
            QCOMPARE(d->windowTitle(), QStringLiteral("Nový identifikátor"));
            QVERIFY(stav->isVisible());
            QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
            QVERIFY(!d->isVisible());
        }));
        // Both codes of the round are on the device.
        QVERIFY(Zariadenie->Identifikatory().Item(PlatnyKod(20 + opat)));
        QVERIFY(Zariadenie->Identifikatory().Item(PlatnyKod(30 + opat)));
    }
    QVERIFY(m_msgs->messages.isEmpty());
}

namespace {
// The fake OWFS source the dialog is configured with, and the code it is expected to show in the
// field.
const QString kFalosny = QStringLiteral("owfs:--fake=01.A54DCA182500");
const QString kFalosnyKod = QStringLiteral("01A54DCA182500FC");

// Waits until the dialog's OWFS source has listed the bus n more times and
// the reader's timer has handled what they found.
bool prehliadkyVybavene(frmVlastnostiIdentifikatora *d, int n)
{
    // No OWFS source means there is nothing to wait for, so the wait fails at once.
    claOwfsCitacka *z = d->Citacka()->ZdrojOwfs();
    if (!z)
        return false;
    // The listing count is taken before waiting, so only listings made after the call count toward
    // n.
    const std::uint64_t od = z->Listings();
    if (!QTest::qWaitFor([&] { return z->Listings() >= od + std::uint64_t(n); }, 30000))
        return false;
    // The spy is attached after those listings, so the wait needs a tick that came after them, up
    // to 30 s.
    QSignalSpy tiky(d->Citacka()->timZadanieIdentifikatora(), &QTimer::timeout);
    return QTest::qWaitFor([&] { return tiky.count() >= 1; }, 30000);
}
} // namespace

// The adapter's key is created once in bulk mode; the reload that follows
// does not take the key still on the bus for a new one.
void TestFrmVlastnostiIdentifikatora::owfsAdapterKeyInBulkMode()
{
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), kFalosny);
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        // The title ends with the whole source string in brackets.
        QCOMPARE(d->windowTitle(), QStringLiteral("Nový identifikátor [") + kFalosny + QLatin1Char(']'));
        auto *txt = c<QLineEdit>(d, "txtIdentifikator");
        QTRY_COMPARE_WITH_TIMEOUT(txt->text(), kFalosnyKod, 30000);
        c<QLineEdit>(d, "txtPriezvisko")->setText(QStringLiteral("Kováč"));
        c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->click();
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        // After the tick and OK, one identifier exists and one run entry is listed, and the reader
        // timer still runs.
        QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
        QCOMPARE(c<QListWidget>(d, "lstPosledneZalozeneIdentifikatory")->count(), 1);
        QVERIFY(d->Citacka()->timZadanieIdentifikatora()->isActive());
        // Three more listings with the key still on the bus leave the field empty and add no
        // identifier and no message.
        QVERIFY(prehliadkyVybavene(d, 3));
        QCOMPARE(txt->text(), QString());
        QVERIFY(m_msgs->messages.isEmpty());
    }));
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
    QCOMPARE(Zariadenie->Identifikatory().Item(1)->KodIdentifikatoraLCase(), kFalosnyKod.toLower());
    QCOMPARE(Zariadenie->Identifikatory().Item(1)->Priezvisko(), QStringLiteral("Kováč"));
}

// A key that is already in the database is refused with the warning; the
// reader keeps listening for the next one.
void TestFrmVlastnostiIdentifikatora::owfsKeyOfAnExistingIdentifierKeepsListening()
{
    // The fake source's code is already stored, lowercased, under Horváth Eva.
    Zariadenie->Identifikatory().Add(kFalosnyKod.toLower(), false, 0, {}, {}, {}, QStringLiteral("Eva"),
                                     QStringLiteral("Horváth"));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), kFalosny);
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        QTRY_COMPARE_WITH_TIMEOUT(c<QLineEdit>(d, "txtIdentifikator")->text(), kFalosnyKod, 30000);
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        // OK gives the duplicate warning once; the dialog stays open and its reader timer keeps
        // running.
        QCOMPARE(m_msgs->messages.size(), 1);
        QCOMPARE(m_msgs->messages[0].text, kDuplicitny + QStringLiteral("\r\nHorváth Eva"));
        QVERIFY(d->isVisible());
        QVERIFY(d->Citacka()->timZadanieIdentifikatora()->isActive());
    }));
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
}

void TestFrmVlastnostiIdentifikatora::owfsSourceThatCannotOpenIsShown()
{
    // A source that cannot open is reported with the same status text as a vanished reader.
    const QString zdroj = QStringLiteral("owfs:-d /nonexistent");
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), zdroj);
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        auto *stav = c<QLabel>(d, "lblStavCitacky");
        QTRY_VERIFY_WITH_TIMEOUT(stav->isVisible(), 30000);
        QCOMPARE(stav->text(), QStringLiteral("Čítačka identifikátorov bola odpojená [") + zdroj + QLatin1Char(']'));
        // Typing still works.
        c<QLineEdit>(d, "txtIdentifikator")->setText(PlatnyKod(7));
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }));
    QVERIFY(Zariadenie->Identifikatory().Item(PlatnyKod(7)));
    QVERIFY(m_msgs->messages.isEmpty());
}

// main is generated here; the member functions below are declared in the class, so their place
// after it is fine.
QTEST_MAIN(TestFrmVlastnostiIdentifikatora)

// A key held to the reader before bulk mode was chosen is the run's first.
void TestFrmVlastnostiIdentifikatora::codeReadBeforeBulkIsKept()
{
    // The first code is read before bulk mode and must be stored when the box is ticked, the
    // second by the reader afterwards.
    const QStringList kody{PlatnyKod(21), PlatnyKod(22)};
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"), kody.join(QLatin1Char(',')),
                                                QStringLiteral("--interval"), QStringLiteral("0")}));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), sim.path());
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        auto *txt = c<QLineEdit>(d, "txtIdentifikator");
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(txt->text(), kody[0], 20000);
        // Reading a code outside bulk mode only fills the field and stores nothing.
        QCOMPARE(Zariadenie->Identifikatory().Count(), 0);
        c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->click();
        // Ticking bulk mode stores the code already in the field as the first of the run.
        QTRY_COMPARE_WITH_TIMEOUT(Zariadenie->Identifikatory().Count(), 1, 20000);
        QCOMPARE(c<QListWidget>(d, "lstPosledneZalozeneIdentifikatory")->count(), 1);
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(Zariadenie->Identifikatory().Count(), 2, 20000);
        QVERIFY(d->isVisible());
    }));
    QVERIFY(m_msgs->messages.isEmpty());
    QVERIFY(Zariadenie->Identifikatory().Item(kody[0]));
    QVERIFY(Zariadenie->Identifikatory().Item(kody[1]));
}

// A key held again after it was added (or one the database had) leaves
// nothing unsaved: closing the dialog asks nothing.
void TestFrmVlastnostiIdentifikatora::closeAfterBulkRunOfKnownKeysAsksNothing()
{
    // The reader sends the same code twice: the first is stored, the second is refused as a
    // duplicate.
    const QString kod = PlatnyKod(23);
    SimProcess sim;
    QVERIFY(sim.start(QStringLiteral("reader"), {QStringLiteral("--codes"), kod + QLatin1Char(',') + kod,
                                                QStringLiteral("--interval"), QStringLiteral("0")}));
    Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), sim.path());
    bool zatvorene = false;
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        c<QLineEdit>(d, "txtPriezvisko")->setText(QStringLiteral("Varga"));
        c<QCheckBox>(d, "chkAutomatickeZalozenieIdentifikatorov")->click();
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(Zariadenie->Identifikatory().Count(), 1, 20000);
        sim.signalUser1();
        QTRY_COMPARE_WITH_TIMEOUT(m_msgs->messages.size(), 1, 20000);
        QVERIFY(m_msgs->messages[0].text.startsWith(kDuplicitny));
        // The refused code stays in the field.
        QCOMPARE(c<QLineEdit>(d, "txtIdentifikator")->text(), kod);
        d->close();
        zatvorene = !d->isVisible();
    }));
    QVERIFY(zatvorene);
    // Only the duplicate warning was shown: closing asked no question.
    QCOMPARE(m_msgs->texts(), QStringList{m_msgs->messages[0].text});
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
}

void TestFrmVlastnostiIdentifikatora::createSimilarAsksAboutEdits_data()
{
    QTest::addColumn<bool>("upravit");
    QTest::addColumn<int>("odpoved");
    // None means no question is expected, so no answer is scripted.
    QTest::addColumn<bool>("podobny");     // the dialog went on to the new identifier
    QTest::addColumn<QString>("ulozene"); // the floor the first identifier has then
    // The first identifier's floor is stored as 2; typing 7 into the field makes it 27.
    QTest::newRow("no edits, no question") << false << int(UiDialogs::None) << true << "2";
    QTest::newRow("yes saves them first") << true << int(UiDialogs::AnswerYes) << true << "27";
    QTest::newRow("no leaves this one as it was") << true << int(UiDialogs::AnswerNo) << true << "2";
    QTest::newRow("cancel stays") << true << int(UiDialogs::AnswerCancel) << false << "2";
}

void TestFrmVlastnostiIdentifikatora::createSimilarAsksAboutEdits()
{
    QFETCH(bool, upravit);
    QFETCH(int, odpoved);
    QFETCH(bool, podobny);
    QFETCH(QString, ulozene);
    const QString kod = PlatnyKod(24);
    Zariadenie->Identifikatory().Add(kod, false, 1, QStringLiteral("4"), QStringLiteral("2"), {},
                                     QStringLiteral("Ján"), QStringLiteral("Novák"));
    QVERIFY(spustit(kod, [&](frmVlastnostiIdentifikatora *d) {
        if (upravit)
            QTest::keyClicks(c<QLineEdit>(d, "txtPoschodie"), QStringLiteral("7"));
        // An answer is queued only for rows that expect a question.
        if (odpoved != UiDialogs::None)
            m_msgs->answers = {UiDialogs::Answer(odpoved)};
        QTest::mouseClick(c<QPushButton>(d, "cmdVytvoritPodobnyIdentifikator"), Qt::LeftButton);
        // Create-similar asks only when there are unsaved edits, with a Yes, No, Cancel question.
        QCOMPARE(m_msgs->messages.size(), upravit ? 1 : 0);
        if (upravit) {
            QCOMPARE(m_msgs->messages[0].buttons, UiDialogs::YesNoCancel);
            QCOMPARE(m_msgs->messages[0].icon, UiDialogs::Question);
        }
        QVERIFY(d->isVisible());
        // Cancel stays on the existing identifier with its code; every other answer moves to a new
        // identifier with an empty code.
        QCOMPARE(d->windowTitle(), podobny ? QStringLiteral("Nový identifikátor") : QStringLiteral("Vlastnosti identifikátora"));
        QCOMPARE(c<QLineEdit>(d, "txtIdentifikator")->text(), podobny ? QString() : kod);
        // The edits stay in the fields either way.
        QCOMPARE(c<QLineEdit>(d, "txtPoschodie")->text(), upravit ? QStringLiteral("27") : QStringLiteral("2"));
        // The recorded question is dropped before spustit closes the dialog.
        m_msgs->messages.clear();
    }));
    // The similar identifier is never saved, since the dialog closes without OK.
    QCOMPARE(Zariadenie->Identifikatory().Count(), 1);
    QCOMPARE(Zariadenie->Identifikatory().Item(kod)->Poschodie(), ulozene);
}

void TestFrmVlastnostiIdentifikatora::pastedCodeWithSeparators_data()
{
    // An upper-case code split into its eight pairs and joined with a separator.
    const QString kod = PlatnyKod(25).toUpper();
    auto dvojice = [&](const QString &oddelovac) {
        QStringList p;
        for (int i = 0; i < 16; i += 2)
            p << kod.mid(i, 2);
        return p.join(oddelovac);
    };
    QTest::addColumn<QString>("vlozeny");
    QTest::addColumn<QString>("pole");
    QTest::newRow("blanks") << dvojice(QStringLiteral(" ")) << kod;
    // Separators are removed but the letter case of the pasted text is kept.
    QTest::newRow("dashes, lower case") << dvojice(QStringLiteral("-")).toLower() << kod.toLower();
    QTest::newRow("colons") << dvojice(QStringLiteral(":")) << kod;
    QTest::newRow("line break and tab around") << QStringLiteral("\t") + kod + QStringLiteral("\r\n") << kod;
    QTest::newRow("plain") << kod << kod;
    // More than a code: refused whole, as the field held nothing longer before.
    QTest::newRow("nine pairs") << dvojice(QStringLiteral(" ")) + QStringLiteral(" 00") << QString();
}

void TestFrmVlastnostiIdentifikatora::pastedCodeWithSeparators()
{
    QFETCH(QString, vlozeny);
    QFETCH(QString, pole);
    QVERIFY(spustit(QString(), [&](frmVlastnostiIdentifikatora *d) {
        auto *txt = c<QLineEdit>(d, "txtIdentifikator");
        QApplication::clipboard()->setText(vlozeny);
        txt->setFocus();
        // Pasting goes through the field, so its own filtering decides what remains.
        txt->paste();
        QCOMPARE(txt->text(), pole);
        // A refused paste leaves the field empty, and the dialog is left for spustit to close.
        if (pole.isEmpty())
            return;
        QTest::mouseClick(c<QPushButton>(d, "cmdOk"), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    }));
    // An accepted paste is stored under the lowercase code; a refused one stores nothing.
    QCOMPARE(Zariadenie->Identifikatory().Count(), pole.isEmpty() ? 0 : 1);
    if (!pole.isEmpty())
        QVERIFY(Zariadenie->Identifikatory().Item(pole.toLower()));
    // No message is allowed when the paste was accepted.
    QVERIFY(m_msgs->messages.isEmpty() || pole.isEmpty());
}

#include "test_frmVlastnostiIdentifikatora.moc"
