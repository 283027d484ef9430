/*
 * Tests the device-properties dialog frmVlastnostiZariadenia with Qt Test against the global
 * record Zariadenie. init gives every test a fresh record, a fresh DialogScript and a fresh
 * dialog. otvorit loads the form from the record and waits until it is on screen. Each test edits
 * widgets found by object name and presses buttons or keys. It then checks what reached the
 * record, whether the dialog closed, and which messages the script recorded. Data-driven tests
 * vary the locale, the typed text and the scripted answer to the dialog's questions.
 */
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "ui/frmVlastnostiZariadenia.h"

#include "DialogScript.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name.
class TestFrmVlastnostiZariadenia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests; init and cleanup run around every test function and around every
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    void fillsFromTheRecord();
    void openingTimeIsChecked_data();
    void openingTimeIsChecked();
    void openingTimeShownWithRegionalSeparator_data();
    void openingTimeShownWithRegionalSeparator();
    void passwordTheDeviceCannotCarryIsRefused_data();
    void passwordTheDeviceCannotCarryIsRefused();
    void confirmWithoutChangesLeavesRecordUnchanged();
    void storesTrimmedPasswordAndExactNotes();
    void enterInNotesStartsNewLine();
    void closeAfterChangeAsks_data();
    void closeAfterChangeAsks();
    void generatedPassword_data();
    void generatedPassword();
    void randomPasswordAlphabet();
    void showPassword();

private:
    // Looks a widget up by object name and type; findChild yields null when nothing matches, so a
    // renamed widget makes the test crash rather than fail cleanly.
    template <typename T> T *c(const char *name) { return m_dlg->findChild<T *>(QLatin1String(name)); }
    // Form_Load must run before show so the fields hold the record's values when the window
    // appears. A failing QVERIFY here returns only from this helper, not from the calling test.
    void otvorit()
    {
        m_dlg->Form_Load();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get(), 30000));
    }

    // Lives for the whole test case; its path is handed once to PripravitAplikaciu.
    QTemporaryDir m_dir;
    std::unique_ptr<DialogScript> m_script;
    // Declared after m_script, so the dialog is destroyed first even if cleanup does not run.
    std::unique_ptr<frmVlastnostiZariadenia> m_dlg;
};

void TestFrmVlastnostiZariadenia::initTestCase()
{
    QVERIFY(m_dir.isValid());
    PripravitAplikaciu(m_dir.path());
}

void TestFrmVlastnostiZariadenia::init()
{
    // Data rows change the default locale, so it is reset to Slovak here or the last row's locale
    // would leak into the next test.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    Zariadenie = std::make_shared<claZariadenie>();
    Zariadenie->setCasOtvaraniaSec(5);
    Zariadenie->setPmHeslo(QStringLiteral("Tajne123"));
    // The record keeps notes with CRLF; the dialog shows them with LF and writes CRLF back on OK.
    Zariadenie->setPoznamky(QStringLiteral("Vchod A\r\nzadné dvere"));
    // Cleared so a test can tell whether OK marked the record as changed.
    Zariadenie->setZmenyBoli(false);
    m_script = std::make_unique<DialogScript>();
    m_dlg = std::make_unique<frmVlastnostiZariadenia>();
}

void TestFrmVlastnostiZariadenia::cleanup()
{
    // Any question raised while the dialog is torn down gets Yes, so no scripted answer left over
    // from the test is used.
    m_script->answers = {UiDialogs::AnswerYes};
    m_dlg.reset();
    m_script.reset();
    // A new empty record keeps this test's edits away from code that runs after it.
    Zariadenie = std::make_shared<claZariadenie>();
}

void TestFrmVlastnostiZariadenia::fillsFromTheRecord()
{
    otvorit();
    // Whole seconds are shown with one decimal and the Slovak comma: 5 becomes "5,0".
    QCOMPARE(c<QLineEdit>("txtCasOtvaraniaSec")->text(), QStringLiteral("5,0"));
    QCOMPARE(c<QLineEdit>("txtHeslo")->text(), QStringLiteral("Tajne123"));
    // The limit of 10 matches the length of a generated password.
    QCOMPARE(c<QLineEdit>("txtHeslo")->maxLength(), 10);
    QCOMPARE(c<QLineEdit>("txtHeslo")->echoMode(), QLineEdit::Password);
    QCOMPARE(c<QPlainTextEdit>("txtPoznamky")->toPlainText(), QStringLiteral("Vchod A\nzadné dvere"));
    QVERIFY(!m_dlg->ZmenyBoli());
    // OK is the default button, so Enter in a single-line field confirms.
    QVERIFY(c<QPushButton>("cmdOk")->isDefault());
    QCOMPARE(c<QPushButton>("cmdCancel")->text(), QStringLiteral("Naspäť"));
    QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Vlastnosti zariadenia"));
}

void TestFrmVlastnostiZariadenia::openingTimeIsChecked_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sprava"); // empty: accepted
    // Expected stored time. Refused rows expect 5, the value init put in the record, meaning
    // nothing was written.
    QTest::addColumn<float>("cas");
    const QLocale sk(QLocale::Slovak, QLocale::Slovakia);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QString tip = QStringLiteral("Zadajte čas otvárania v sekundách");
    const QString min = QStringLiteral("Čas otvárania musí byť aspoň 0,1");
    QTest::newRow("0,5") << sk << "0,5" << "" << 0.5f;
    QTest::newRow("0.5 under English") << en << "0.5" << "" << 0.5f;
    // Above the longest time the record keeps: refused, not cut silently.
    const QString rozsah = QStringLiteral("Čas otvárania musí byť v rozsahu 0,1 až 30 sekúnd");
    QTest::newRow("30 accepted") << sk << "30" << "" << 30.0f;
    // 45 and 30,1 lie above the 30-second ceiling and get the range message, not the minimum
    // message.
    QTest::newRow("45 refused") << sk << "45" << rozsah << 5.0f;
    QTest::newRow("30,1 refused") << sk << "30,1" << rozsah << 5.0f;
    // The range message uses the current locale's decimal separator: "0.1" under English, "0,1"
    // under Slovak.
    QTest::newRow("45 refused under English") << en << "45" << "Čas otvárania musí byť v rozsahu 0.1 až 30 sekúnd" << 5.0f;
    // Zero and negative values get the minimum message; text that is not a number, or empty text,
    // gets the hint.
    QTest::newRow("0") << sk << "0" << min << 5.0f;
    QTest::newRow("-1") << sk << "-1" << min << 5.0f;
    QTest::newRow("abc") << sk << "abc" << tip << 5.0f;
    QTest::newRow("empty") << sk << "" << tip << 5.0f;
}

void TestFrmVlastnostiZariadenia::openingTimeIsChecked()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QString, sprava);
    QFETCH(float, cas);
    QLocale::setDefault(locale);
    otvorit();
    auto *txt = c<QLineEdit>("txtCasOtvaraniaSec");
    txt->setText(text);
    // Focus is moved to OK first, so the later focus check proves the dialog itself put the cursor
    // back into the field.
    c<QPushButton>("cmdOk")->setFocus();
    QTest::mouseClick(c<QPushButton>("cmdOk"), Qt::LeftButton);
    QCOMPARE(Zariadenie->CasOtvaraniaSec(), cas);
    if (sprava.isEmpty()) {
        QVERIFY(m_script->messages.isEmpty());
        // An accepted time closes the dialog as Accepted and marks the record changed, since 0.5
        // or 30 differs from 5.
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        QVERIFY(Zariadenie->ZmenyBoli());
    } else {
        QCOMPARE(m_script->messages.size(), 1);
        QCOMPARE(m_script->messages.first().text, sprava);
        QCOMPARE(m_script->messages.first().icon, UiDialogs::Exclamation);
        QCOMPARE(m_script->messages.first().buttons, UiDialogs::Ok);
        QVERIFY(m_dlg->isVisible());
        // After a refusal the dialog stays open with the time field focused and the record
        // untouched.
        QCOMPARE(m_dlg->focusWidget(), static_cast<QWidget *>(txt)); // back in the field, however late the window is activated
        QVERIFY(!Zariadenie->ZmenyBoli());
    }
}

void TestFrmVlastnostiZariadenia::openingTimeShownWithRegionalSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    // 7.5 is shown with the locale's separator. The C locale falls back to the comma of the Slovak
    // program.
    QTest::newRow("Slovak") << QLocale(QLocale::Slovak, QLocale::Slovakia) << "7,5";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "7.5";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "7,5";
    // No regional settings: those of the program's language.
    QTest::newRow("C, Slovak program") << QLocale::c() << "7,5";
}

void TestFrmVlastnostiZariadenia::openingTimeShownWithRegionalSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QLocale::setDefault(locale);
    Zariadenie->setCasOtvaraniaSec(7.5f);
    otvorit();
    QCOMPARE(c<QLineEdit>("txtCasOtvaraniaSec")->text(), text);
    // What is shown is read back unchanged.
    QTest::mouseClick(c<QPushButton>("cmdOk"), Qt::LeftButton);
    QVERIFY(m_script->messages.isEmpty());
    // The shown text parses back to 7.5, so OK finds no difference and leaves the change flag
    // clear.
    QVERIFY(!Zariadenie->ZmenyBoli());
}

void TestFrmVlastnostiZariadenia::passwordTheDeviceCannotCarryIsRefused_data()
{
    QTest::addColumn<QString>("heslo");
    QTest::addColumn<QString>("znak"); // empty: accepted
    // ASCII letters, digits, a blank and common signs pass. For the other rows the message names
    // the refused character, and with several it names the first.
    QTest::newRow("letters, digits, blank, signs") << "Ab 9-_.!~" << "";
    QTest::newRow("Slovak letter") << "hesloč1" << "č";
    QTest::newRow("first of several") << "üá" << "ü";
    QTest::newRow("euro sign") << "cena€" << "€";
    QTest::newRow("inner non-breaking space") << "a b" << " ";
}

void TestFrmVlastnostiZariadenia::passwordTheDeviceCannotCarryIsRefused()
{
    QFETCH(QString, heslo);
    QFETCH(QString, znak);
    otvorit();
    auto *txt = c<QLineEdit>("txtHeslo");
    txt->setText(heslo);
    c<QPushButton>("cmdOk")->setFocus();
    QTest::mouseClick(c<QPushButton>("cmdOk"), Qt::LeftButton);
    if (znak.isEmpty()) {
        QVERIFY(m_script->messages.isEmpty());
        // An accepted password is stored as typed and the dialog closes.
        QCOMPARE(Zariadenie->PmHeslo(), heslo);
        QVERIFY(!m_dlg->isVisible());
        return;
    }
    QCOMPARE(m_script->messages.size(), 1);
    QCOMPARE(m_script->messages.first().text,
             QStringLiteral("Heslo obsahuje znak „%1“, ktorý zariadenie neprenesie. Použite len písmená bez "
                            "diakritiky, číslice, medzeru a bežné znaky.").arg(znak));
    QCOMPARE(m_script->messages.first().icon, UiDialogs::Exclamation);
    QVERIFY(m_dlg->isVisible());
    QCOMPARE(m_dlg->focusWidget(), static_cast<QWidget *>(txt));
    // A refused password leaves the old one and the clear change flag in the record.
    QCOMPARE(Zariadenie->PmHeslo(), QStringLiteral("Tajne123"));
    QVERIFY(!Zariadenie->ZmenyBoli());
}

// OK with nothing edited closes silently and does not mark the record changed.
void TestFrmVlastnostiZariadenia::confirmWithoutChangesLeavesRecordUnchanged()
{
    otvorit();
    QTest::mouseClick(c<QPushButton>("cmdOk"), Qt::LeftButton);
    QVERIFY(!m_dlg->isVisible());
    QVERIFY(!Zariadenie->ZmenyBoli());
    QVERIFY(m_script->messages.isEmpty());
}

void TestFrmVlastnostiZariadenia::storesTrimmedPasswordAndExactNotes()
{
    otvorit();
    c<QLineEdit>("txtHeslo")->setText(QStringLiteral("  nove h "));
    c<QPlainTextEdit>("txtPoznamky")->setPlainText(QStringLiteral(" riadok 1\nriadok 2 "));
    QTest::mouseClick(c<QPushButton>("cmdOk"), Qt::LeftButton);
    // Blanks are trimmed from both ends of the password but kept inside it: "  nove h " becomes
    // "nove h".
    QCOMPARE(Zariadenie->PmHeslo(), QStringLiteral("nove h"));
    // Notes keep their leading and trailing blanks exactly; only LF becomes CRLF.
    QCOMPARE(Zariadenie->Poznamky(), QStringLiteral(" riadok 1\r\nriadok 2 "));
    // The untouched time stays at 5, yet the record is marked changed because password and notes
    // differ.
    QCOMPARE(Zariadenie->CasOtvaraniaSec(), 5.0f);
    QVERIFY(Zariadenie->ZmenyBoli());
}

// While the notes field has focus, OK stops being the default, so Return adds a line instead of
// confirming. Focus only arrives once the window is active, hence the waits of up to 30 seconds.
void TestFrmVlastnostiZariadenia::enterInNotesStartsNewLine()
{
    otvorit();
    m_dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get(), 30000));
    auto *poznamky = c<QPlainTextEdit>("txtPoznamky");
    poznamky->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(poznamky->hasFocus(), 30000);
    QVERIFY(!c<QPushButton>("cmdOk")->isDefault());
    poznamky->moveCursor(QTextCursor::End);
    QTest::keyClick(poznamky, Qt::Key_Return);
    QTest::keyClicks(poznamky, QStringLiteral("treti"));
    QVERIFY(m_dlg->isVisible());
    QCOMPARE(poznamky->toPlainText(), QStringLiteral("Vchod A\nzadné dvere\ntreti"));
    c<QLineEdit>("txtHeslo")->setFocus();
    // Leaving the notes field makes OK the default again, so Return in the password field closes
    // the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(c<QPushButton>("cmdOk")->isDefault(), 30000);
    QTest::keyClick(c<QLineEdit>("txtHeslo"), Qt::Key_Return); // now Enter confirms
    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(Zariadenie->Poznamky(), QStringLiteral("Vchod A\r\nzadné dvere\r\ntreti"));
}

void TestFrmVlastnostiZariadenia::closeAfterChangeAsks_data()
{
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<bool>("zatvorene");
    QTest::addColumn<int>("sposob"); // 0 close box, 1 Naspäť, 2 Escape
    // Yes closes without saving; No and Cancel keep the dialog open with the edits.
    QTest::newRow("yes discards") << int(UiDialogs::AnswerYes) << true << 0;
    QTest::newRow("no keeps the edits") << int(UiDialogs::AnswerNo) << false << 0;
    QTest::newRow("cancel keeps the edits") << int(UiDialogs::AnswerCancel) << false << 1;
    QTest::newRow("Naspäť, yes") << int(UiDialogs::AnswerYes) << true << 1;
    QTest::newRow("Escape, no") << int(UiDialogs::AnswerNo) << false << 2;
}

void TestFrmVlastnostiZariadenia::closeAfterChangeAsks()
{
    QFETCH(int, odpoved);
    QFETCH(bool, zatvorene);
    QFETCH(int, sposob);
    otvorit();
    // Changing the time makes the dialog dirty without touching the record.
    c<QLineEdit>("txtCasOtvaraniaSec")->setText(QStringLiteral("7"));
    m_script->answers = {UiDialogs::Answer(odpoved)};
    if (sposob == 0)
        m_dlg->close();
    else if (sposob == 1)
        c<QPushButton>("cmdCancel")->click();
    else
        QTest::keyClick(c<QLineEdit>("txtCasOtvaraniaSec"), Qt::Key_Escape);
    // Each of the three ways to close asks exactly one Yes/No/Cancel question with No as default.
    QCOMPARE(m_script->messages.size(), 1);
    const UiDialogs::MessageRequest &q = m_script->messages.first();
    QCOMPARE(q.text, QStringLiteral("Zmeny boli. Zatvoriť okno bez uloženia?"));
    QCOMPARE(q.buttons, UiDialogs::YesNoCancel);
    QCOMPARE(q.icon, UiDialogs::Question);
    QCOMPARE(q.defaultButton, UiDialogs::AnswerNo);
    QCOMPARE(m_dlg->isVisible(), !zatvorene);
    if (!zatvorene)
        QCOMPARE(c<QLineEdit>("txtCasOtvaraniaSec")->text(), QStringLiteral("7"));
    // The record keeps 5 seconds and a clear flag on every path, because only OK writes to it.
    QCOMPARE(Zariadenie->CasOtvaraniaSec(), 5.0f);
    QVERIFY(!Zariadenie->ZmenyBoli());

    // Opened again it is filled anew from the record.
    if (zatvorene) {
        m_script->messages.clear();
        otvorit();
        QCOMPARE(c<QLineEdit>("txtCasOtvaraniaSec")->text(), QStringLiteral("5,0"));
        m_dlg->close();
        QVERIFY(m_script->messages.isEmpty());
        QVERIFY(!m_dlg->isVisible());
    }
}

void TestFrmVlastnostiZariadenia::generatedPassword_data()
{
    QTest::addColumn<int>("odpoved");
    QTest::addColumn<bool>("nove");
    // Only Yes replaces the password; No and Cancel leave "Tajne123" in the field.
    QTest::newRow("yes") << int(UiDialogs::AnswerYes) << true;
    QTest::newRow("no") << int(UiDialogs::AnswerNo) << false;
    QTest::newRow("cancel") << int(UiDialogs::AnswerCancel) << false;
}

void TestFrmVlastnostiZariadenia::generatedPassword()
{
    QFETCH(int, odpoved);
    QFETCH(bool, nove);
    otvorit();
    m_script->answers = {UiDialogs::Answer(odpoved)};
    c<QPushButton>("cmdGenerovatNoveHeslo")->click();
    QCOMPARE(m_script->messages.size(), 1);
    // Only the start of the question is compared.
    QVERIFY(m_script->messages.first().text.startsWith(QStringLiteral("Generovať nové heslo? Toto heslo nebude")));
    QCOMPARE(m_script->messages.first().defaultButton, UiDialogs::AnswerNo);
    const QString heslo = c<QLineEdit>("txtHeslo")->text();
    QCOMPARE(heslo != QStringLiteral("Tajne123"), nove);
    // The dialog's own flag follows the new password, while the record keeps the old one until OK.
    QCOMPARE(m_dlg->ZmenyBoli(), nove);
    QCOMPARE(Zariadenie->PmHeslo(), QStringLiteral("Tajne123")); // only OK stores it
    if (nove) {
        // The generated password has 10 characters, exactly the field's maximum length.
        QCOMPARE(heslo.size(), 10);
        QTest::mouseClick(c<QPushButton>("cmdOk"), Qt::LeftButton);
        // Compared trimmed because the alphabet includes a blank and OK trims the ends, so a
        // generated password ending in a blank loses it when stored.
        QCOMPARE(Zariadenie->PmHeslo(), heslo.trimmed());
    }
}

void TestFrmVlastnostiZariadenia::randomPasswordAlphabet()
{
    // 26 capitals, 10 digits, 26 small letters and a blank: 63 characters.
    const QString abeceda = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz ");
    QHash<QChar, int> pocty;
    // 2000 passwords of 10 characters give 20,000 draws, enough for all 63 characters to appear.
    for (int i = 0; i < 2000; ++i) {
        const QString h = frmVlastnostiZariadenia::NahodneHeslo(10);
        QCOMPARE(h.size(), 10);
        for (QChar ch : h) {
            QVERIFY2(abeceda.contains(ch), qPrintable(h));
            ++pocty[ch];
        }
    }
    // 20,000 draws over 62 full and two half positions: every character
    // shows up, the ends about half as often as the rest.
    QCOMPARE(pocty.size(), 63);
    // stred/3 is the mean count of three middle characters and kraje/2 the mean of the two ends.
    // With about 320 against 160 the check holds with a wide margin; equal weights would make it
    // fail about half the time.
    const double stred = pocty.value(QLatin1Char('M')) + pocty.value(QLatin1Char('m')) + pocty.value(QLatin1Char('5'));
    const double kraje = pocty.value(QLatin1Char('A')) + pocty.value(QLatin1Char(' '));
    QVERIFY2(kraje / 2 < stred / 3, qPrintable(QStringLiteral("%1 %2").arg(kraje).arg(stred)));
}

void TestFrmVlastnostiZariadenia::showPassword()
{
    otvorit();
    auto *heslo = c<QLineEdit>("txtHeslo");
    auto *chk = c<QCheckBox>("chkZobrazitZnakyHesla");
    QCOMPARE(chk->text(), QStringLiteral("Zobraziť heslo"));
    // The style hint of the password field yields '*' as the masking character.
    QCOMPARE(heslo->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, heslo), int('*'));
    chk->click();
    QCOMPARE(heslo->echoMode(), QLineEdit::Normal);
    chk->click();
    QCOMPARE(heslo->echoMode(), QLineEdit::Password);
    // Showing or hiding the password is not an edit and leaves the change flag clear.
    QVERIFY(!m_dlg->ZmenyBoli());
}

// Creates the application object and runs every test slot of this class in order.
QTEST_MAIN(TestFrmVlastnostiZariadenia)
#include "test_frmVlastnostiZariadenia.moc"
