/*
 * Tests the settings dialog frmNastavenia: its captions, choosing a port for each of three roles
 * through frmUrcenieSeriovejLinky, how the choices are stored in Ini under MAIN, how a port opened
 * elsewhere is refused, the NastavenieAplikacie command, and switching the language. Each test
 * gets a fresh application folder from init, and a fixed list of serial lines is installed with
 * NastavitZdrojZoznamuLiniek. DialogScript records the messages shown and supplies scripted
 * answers to them. Each ModalScript then() call says what the next shown selection dialog does,
 * and the click that follows opens that dialog. cleanup resets the list source.
 */
#include "app/modMain.h"
#include "comm/frmNastavenia.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/modKomunikacnyPort.h"

#include "AppDir.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "PtyPair.h"
#include "TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

using Sel = frmUrcenieSeriovejLinky;

// findChild returns null when no button has this object name, so a misspelt name surfaces as a
// crash at the caller rather than as a failed compare.
QPushButton *button(QWidget *d, const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); }

// Accepts a name the way a user would, by typing it and pressing OK, so the dialog's own checks
// run on the typed text.
void choose(Sel *d, const QString &name)
{
    d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->setText(name);
    button(d, "cmdOk")->click();
}

// Screenshots for a person to look at, when asked for.
void saveShot(QWidget *w, const QString &name)
{
    // Without the variable nothing is written, so ordinary runs leave no files behind.
    const QString dir = qEnvironmentVariable("TEBO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class TestFrmNastavenia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starting from an empty folder makes every port button start at "---". Only one of the two
    // fixed lines is a USB adapter, and captionsAndChoices expects exactly that one to be
    // proposed.
    void init()
    {
        QVERIFY(freshAppDir(m_tmp));
        NastavitZdrojZoznamuLiniek([] {
            return QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)"),
                               QStringLiteral("ttyUSB0 (/dev/ttyUSB0, FT232R USB UART)")};
        });
    }
    // An empty source, as other tests use it, brings back the machine's own list of lines for
    // later tests.
    void cleanup() { NastavitZdrojZoznamuLiniek({}); }

    void captionsAndChoices()
    {
        // Two pseudo-terminal pairs give real device paths that can be opened, one for the device
        // role and one for the programmer role.
        PtyPair device, writer;
        DialogScript msgs;
        ModalScript<Sel> sel;
        frmNastavenia dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Nastavenia"));
        QCOMPARE(button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->text(), QStringLiteral("---"));
        QCOMPARE(button(&dlg, "cmdPortNaProgramatorPrenosovehoCipu")->text(), QStringLiteral("---"));
        QCOMPARE(button(&dlg, "cmdPortNaZadavanieIdentifikatorov")->text(), QStringLiteral("---"));
        QCOMPARE(button(&dlg, "cmdPortNaZadavanieIdentifikatorov")->toolTip(),
                 QStringLiteral("Stlačte tlačidlo na zmenu komunikačného portu na zadávanie identifikátorov"));
        QCOMPARE(button(&dlg, "cmdCancel")->text(), QStringLiteral("Naspäť"));
        dlg.show();
        saveShot(&dlg, QStringLiteral("frmNastavenia-empty"));

        QString offered;
        // The handler records the name proposed, replaces it with the pty path, waits at most 30 s
        // for the refresh timer to settle at 1000 ms, and then presses OK.
        sel.then([&](Sel *d) {
            offered = d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->text();
            d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->setText(device.path());
            // The first refresh fills the list for the screenshot.
            QVERIFY(QTest::qWaitFor([&] {
                return d->findChild<QTimer *>(QStringLiteral("timAktualizovatZoznam"))->interval() == 1000;
            }, 30000));
            saveShot(d, QStringLiteral("frmUrcenieSeriovejLinky"));
            button(d, "cmdOk")->click();
        });
        button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->click();
        // The one USB serial adapter plugged in is proposed.
        QCOMPARE(offered, QStringLiteral("ttyUSB0"));
        QCOMPARE(button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->text(), device.path());
        // The choice is written to the ini at once, without a separate save step.
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), device.path());
        // The port was only tried: it is free again.
        QCOMPARE(claComm6_9::TrialOpen(device.path()), 0);

        sel.then([&](Sel *d) { choose(d, writer.path()); });
        button(&dlg, "cmdPortNaProgramatorPrenosovehoCipu")->click();
        QCOMPARE(button(&dlg, "cmdPortNaProgramatorPrenosovehoCipu")->text(), writer.path());

        // "nocom" is allowed only for the identifier reader. It is stored as "NOCOM" but shown in
        // words.
        sel.then([&](Sel *d) { choose(d, QStringLiteral("nocom")); });
        button(&dlg, "cmdPortNaZadavanieIdentifikatorov")->click();
        QCOMPARE(button(&dlg, "cmdPortNaZadavanieIdentifikatorov")->text(), QStringLiteral("bez čítačky"));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER")), QStringLiteral("NOCOM"));
        saveShot(&dlg, QStringLiteral("frmNastavenia-set"));

        // A cancelled selection (preselected with the stored name) changes nothing.
        const QByteArray before = readFile(Ini.FileName());
        sel.then([&](Sel *d) {
            offered = d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->text();
            button(d, "cmdCancel")->click();
        });
        button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->click();
        // The selection opens with the stored path, not the "ttyUSB0" proposed on first use.
        QCOMPARE(offered, device.path());
        QCOMPARE(button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->text(), device.path());
        QCOMPARE(readFile(Ini.FileName()), before);
        QVERIFY(msgs.messages.isEmpty());
        // Every handler given to then() must have been used up by a shown dialog.
        QCOMPARE(sel.unanswered(), 0);
    }

    // The reader's port may be an OWFS source; it is stored as chosen.
    void owfsSourceForTheReader()
    {
        // owfs specs are passed through unchanged into both the caption and the ini.
        DialogScript msgs;
        ModalScript<Sel> sel;
        frmNastavenia dlg;
        sel.then([&](Sel *d) { choose(d, QStringLiteral("owfs:-d /dev/ttyUSB0")); });
        button(&dlg, "cmdPortNaZadavanieIdentifikatorov")->click();
        QCOMPARE(button(&dlg, "cmdPortNaZadavanieIdentifikatorov")->text(), QStringLiteral("owfs:-d /dev/ttyUSB0"));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER")),
                 QStringLiteral("owfs:-d /dev/ttyUSB0"));
        QVERIFY(msgs.messages.isEmpty());
        QCOMPARE(sel.shown(), 1);
    }

    void portHeldByAnotherProgram()
    {
        PtyPair old, busy;
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), old.path());
        // This second claComm6_9 keeps the busy pty open, so the trial opening inside the
        // selection dialog fails for it.
        claComm6_9 other;
        other.setPortname(busy.path());
        QVERIFY(other.OpenPort());
        DialogScript msgs;
        ModalScript<Sel> sel;
        frmNastavenia dlg;
        QCOMPARE(button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->text(), old.path());
        sel.then([&](Sel *d) {
            choose(d, busy.path()); // refused by the trial, the dialog stays
            button(d, "cmdCancel")->click();
        });
        // Ok dismisses the "used by another program" warning. Yes answers the close-without-saving
        // question, which is asked because the field was edited.
        msgs.answers = {UiDialogs::AnswerOk, UiDialogs::AnswerYes};
        button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->click();
        QCOMPARE(msgs.messages.size(), 2);
        QCOMPARE(msgs.messages[0].text,
                 QStringLiteral("Port %1 používa iný program. Zatvorte ho a skúste znova.").arg(busy.path()));
        // After the refusal and the cancel, the old device path stays both stored and shown.
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), old.path());
        QCOMPARE(button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->text(), old.path());
    }

    void storedValueShownUntrimmed()
    {
        // "com4" is shown exactly as stored, without going through the normalisation
        // KandidatZNazvu applies to typed names. Roles with no stored key still show "---".
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_READERWRITER"), QStringLiteral("com4"));
        frmNastavenia dlg;
        QCOMPARE(button(&dlg, "cmdPortNaProgramatorPrenosovehoCipu")->text(), QStringLiteral("com4"));
        QCOMPARE(button(&dlg, "cmdPortNaKomunikaciuSoZariadenim")->text(), QStringLiteral("---"));
    }

    void applicationSettingsCommand()
    {
        QWidget parent;
        ModalScript<frmNastavenia> script;
        QPointer<frmNastavenia> shown;
        bool modal = false;
        // Clicking Cancel lets NastavenieAplikacie return, and the handler checks the parent and
        // the modality while the dialog is shown.
        script.then([&](frmNastavenia *d) {
            shown = d;
            modal = d->isModal();
            QCOMPARE(d->parentWidget(), &parent);
            button(d, "cmdCancel")->click();
        });
        NastavenieAplikacie(&parent);
        QCOMPARE(script.shown(), 1);
        QVERIFY(modal);
        // The QPointer becomes null only once the dialog object is destroyed.
        QVERIFY(shown.isNull()); // unloaded when it returns
    }

private:
    // This is the per-test temporary application folder, replaced by freshAppDir in each init.
    std::unique_ptr<QTemporaryDir> m_tmp;

    void languageChoice_data()
    {
        QTest::addColumn<bool>("sPrekladmi");
        // One row has a translations folder holding the shipped English file. The other points
        // TEBO_TRANSLATIONS at a path that does not exist.
        QTest::newRow("translations shipped") << true;
        QTest::newRow("translations missing") << false;
    }
    void languageChoice()
    {
        QFETCH(bool, sPrekladmi);
        QTemporaryDir data;
        // The shipped English file is read from the source tree, so a missing or empty file fails
        // here before the dialog is involved.
        const QByteArray anglicky = readFile(QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt"));
        QVERIFY(!anglicky.isEmpty());
        if (sPrekladmi) {
            QVERIFY(QDir(data.path()).mkpath(QStringLiteral("en")));
            QVERIFY(writeFile(data.filePath(QStringLiteral("en/lokalizacia.txt")), anglicky));
        }
        qputenv("TEBO_TRANSLATIONS", data.filePath(sPrekladmi ? QStringLiteral(".") : QStringLiteral("gone")).toLocal8Bit());
        // A translation of the user's own is in place.
        const QByteArray vlastny = "Nastavenia\tMy settings\r\n";
        QVERIFY(writeFile(AdresarAplikacie + QStringLiteral("lokalizacia.txt"), vlastny));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("LANGUAGE"), QStringLiteral("sk"));

        DialogScript msgs;
        frmNastavenia dlg;
        auto *jazyk = dlg.findChild<QComboBox *>(QStringLiteral("cboJazyk"));
        QVERIFY(jazyk);
        QCOMPARE(jazyk->currentData().toString(), QStringLiteral("sk"));
        QCOMPARE(jazyk->currentText(), QStringLiteral("Slovenčina"));
        const int en = jazyk->findData(QStringLiteral("en"));
        QVERIFY(en >= 0);
        QCOMPARE(jazyk->itemText(en), QStringLiteral("English"));
        dlg.show();
        jazyk->setCurrentIndex(en);
        // setCurrentIndex alone does not emit activated, which Qt raises only on user interaction,
        // so the signal is sent by hand to run the dialog's handler.
        Q_EMIT jazyk->activated(en);
        saveShot(&dlg, QStringLiteral("frmNastavenia-language"));

        // Exactly one message is expected either way: the notice of the change or the missing-file
        // warning.
        QCOMPARE(msgs.messages.size(), 1);
        const QString lok = AdresarAplikacie + QStringLiteral("lokalizacia.txt");
        if (sPrekladmi) {
            // Said in the language chosen; in place for the next start; the own file kept.
            QCOMPARE(msgs.messages.first().text, QStringLiteral("The program's language changes at the next start of the program."));
            QCOMPARE(msgs.messages.first().icon, UiDialogs::Information);
            QCOMPARE(readFile(lok), anglicky);
            QCOMPARE(readFile(lok + QStringLiteral(".bak")), vlastny);
            QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LANGUAGE")), QStringLiteral("en"));
            QCOMPARE(jazyk->currentData().toString(), QStringLiteral("en"));
        } else {
            // Without translations, the user's file, the stored language and the combo box
            // selection are all left at "sk".
            QVERIFY2(msgs.messages.first().text.startsWith(QStringLiteral("Neexistuje súbor")),
                     qPrintable(msgs.messages.first().text));
            QCOMPARE(msgs.messages.first().icon, UiDialogs::Exclamation);
            QCOMPARE(readFile(lok), vlastny);
            QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("LANGUAGE")), QStringLiteral("sk"));
            QCOMPARE(jazyk->currentData().toString(), QStringLiteral("sk"));
        }
        // The variable is cleared so that later tests do not look for translations in this
        // temporary folder.
        qunsetenv("TEBO_TRANSLATIONS");
    }
};

QTEST_MAIN(TestFrmNastavenia)
#include "test_frmNastavenia.moc"
