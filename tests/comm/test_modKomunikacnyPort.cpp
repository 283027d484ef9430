/*
 * Checks how OtvoritKomunikacnyPort opens the serial line for a role (0 chip writer, 1 identifier
 * reader, 2 device), taking it from the MAIN section of the settings file or from the
 * frmUrcenieSeriovejLinky dialog, and what it writes back. It also checks the Slovak failure
 * messages SpravaNeotvorenehoPortu builds from a system error, and how OWFS sources and the NOCOM
 * reader choice are handled. init gives each test a fresh application directory, so the settings
 * file starts absent. PtyPair pseudo-terminals serve as real serial lines. DialogScript records
 * message boxes, and ModalScript answers each dialog shown with the next handler queued with then
 * and counts the dialogs.
 */
#include "app/modMain.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "comm/modOtvoreniePortu.h"
#include "comm/claOwfsCitacka.h"

#include "AppDir.h"
#include "DialogScript.h"
#include "ModalScript.h"
#include "PtyPair.h"
#include "TestFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Dlg = frmUrcenieSeriovejLinky;

// Finds widgets by object name; findChild returns null for a renamed widget, so these helpers
// crash on the null pointer instead of failing cleanly.
QString nameField(Dlg *d)
{
    return d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->text();
}

// Types the name and clicks OK as a user would, so the dialog's own acceptance path runs.
void choose(Dlg *d, const QString &name)
{
    d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->setText(name);
    d->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
}

void cancel(Dlg *d)
{
    d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
}

} // namespace

class TestModKomunikacnyPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test; the previous application directory and its settings file are
    // replaced.
    void init()
    {
        QVERIFY(freshAppDir(m_tmp));
    }

    void roles_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("chip writer") << 0 << "COM_PORT_READERWRITER"
                                     << "Zadajte názov komunikačného portu na komunikáciu s napalovačkou prenosového čipu.";
        QTest::newRow("reader") << 1 << "COM_PORT_IDREADER"
                                << "Zadajte názov komunikačného portu na komunikáciu s čítačkou na zadanie identifikátorov.";
        QTest::newRow("device") << 2 << "COM_PORT_DEVICE"
                                << "Zadajte názov komunikačného portu na komunikáciu so zariadením.";
        // An unknown role has neither a settings key nor a prompt.
        QTest::newRow("unknown") << 7 << "" << "";
    }
    void roles()
    {
        QFETCH(int, typ);
        QFETCH(QString, key);
        QFETCH(QString, prompt);
        QCOMPARE(KlucPortu(typ), key);
        QCOMPARE(PromptPortu(typ), prompt);
    }

    void storedPortOpensWithoutDialog_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("nocom");
        QTest::newRow("device") << 2 << false;
        QTest::newRow("chip writer") << 0 << false;
        // The reader is the only role opened here with the NOCOM choice allowed, as in the other
        // tests.
        QTest::newRow("reader") << 1 << true;
    }
    void storedPortOpensWithoutDialog()
    {
        QFETCH(int, typ);
        QFETCH(bool, nocom);
        PtyPair pty;
        // Surrounding spaces check that the stored value is trimmed before use.
        Ini.setIniString(QStringLiteral("MAIN"), KlucPortu(typ), QStringLiteral("  ") + pty.path() + QStringLiteral(" "));
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        // Second argument false: the dialog appears only when the stored port is missing or fails.
        auto port = OtvoritKomunikacnyPort(typ, false, nocom);
        QVERIFY(port);
        QVERIFY(port->Opened());
        QCOMPARE(port->portname(), pty.path());
        QCOMPARE(port->BaudRate(), 9600);
        QCOMPARE(port->DtrControl(), 1);
        QCOMPARE(port->RtsControl(), 1);
        QVERIFY(!port->DebugFileOn());
        // The line settings are compared as they are: 9600 Bd, DTR and RTS at 1, and fixed flags.
        QCOMPARE(port->PortSettings().flags, 0x1011u);
        QCOMPARE(dialogs.shown(), 0);
        QVERIFY(msgs.messages.isEmpty());
        // Only the missing debug switch was written; the hand-typed value
        // is used trimmed and, differing from the file, stored trimmed.
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("DEBUG_FILE_ON")), QStringLiteral("FALSE"));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), KlucPortu(typ)), pty.path());
        // Closes the port so the same pty can be opened again below.
        port.reset();

        // Once everything is in place the settings file is not touched.
        const QByteArray before = readFile(Ini.FileName());
        // Turning the debug switch on changes the file, so the byte comparison below can notice
        // any rewrite.
        Ini.setIniBool(QStringLiteral("MAIN"), QStringLiteral("DEBUG_FILE_ON"), true);
        const QByteArray withDebug = readFile(Ini.FileName());
        QVERIFY(before != withDebug);
        port = OtvoritKomunikacnyPort(typ, false, nocom);
        QVERIFY(port && port->Opened());
        QVERIFY(port->DebugFileOn());
        // Nothing is rewritten, and the switch read from the file turns debug output on.
        QCOMPARE(readFile(Ini.FileName()), withDebug);
    }

    // Without a stored port the dialog proposes the one USB serial adapter;
    // else the reader is proposed to go without a reader, other roles nothing.
    void emptySettingsProposal_data()
    {
        QTest::addColumn<QStringList>("linky");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("navrh");
        const QString vstavana = QStringLiteral("ttyS0 (/dev/ttyS0)");
        const QString usb0 = QStringLiteral("ttyUSB0 (/dev/ttyUSB0, FT232R USB UART)");
        const QString usb1 = QStringLiteral("ttyUSB1 (/dev/ttyUSB1, CP2102 USB to UART Bridge Controller)");
        const QString acm = QStringLiteral("ttyACM0 (/dev/ttyACM0, USB Serial)");
        // Entries have the form "name (path, description)"; with one USB adapter beside a built-in
        // line, the adapter's short name is proposed.
        QTest::newRow("one adapter, device") << QStringList{vstavana, usb0} << 2 << "ttyUSB0";
        QTest::newRow("one ACM adapter, reader") << QStringList{acm, vstavana} << 1 << "ttyACM0";
        QTest::newRow("one adapter, chip writer") << QStringList{usb1} << 0 << "ttyUSB1";
        // Two adapters leave the device role with no proposal, while the reader row below is
        // offered "bez čítačky".
        QTest::newRow("two adapters, device") << QStringList{usb0, usb1} << 2 << "";
        QTest::newRow("two adapters, reader") << QStringList{usb0, acm} << 1 << "bez čítačky";
        QTest::newRow("built-in line only, reader") << QStringList{vstavana} << 1 << "bez čítačky";
        QTest::newRow("built-in line only, device") << QStringList{vstavana} << 2 << "";
        QTest::newRow("no line, chip writer") << QStringList() << 0 << "";
    }
    void emptySettingsProposal()
    {
        QFETCH(QStringList, linky);
        QFETCH(int, typ);
        QFETCH(QString, navrh);
        // Injected lists of lines and OWFS sources replace system discovery for this test.
        NastavitZdrojZoznamuLiniek([linky] { return linky; });
        NastavitZdrojZoznamuOwfs([] { return QStringList(); });
        PtyPair pty;
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        QString offered, prompt;
        // Records what the dialog offers and prompts, then picks the pty so the opening succeeds.
        dialogs.then([&](Dlg *d) {
            offered = nameField(d);
            prompt = d->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
            choose(d, pty.path());
        });
        auto port = OtvoritKomunikacnyPort(typ, false, typ == 1);
        // Reset before the checks, because a failing QCOMPARE returns at once and would leave the
        // injected sources to later tests.
        NastavitZdrojZoznamuLiniek({});
        NastavitZdrojZoznamuOwfs({});
        QVERIFY(port && port->Opened());
        QCOMPARE(offered, navrh);
        QCOMPARE(prompt, PromptPortu(typ));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), KlucPortu(typ)), pty.path());
        // A choice made in the dialog also writes the missing debug switch as FALSE.
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("DEBUG_FILE_ON")), QStringLiteral("FALSE"));
        QVERIFY(msgs.messages.isEmpty());
    }

    // "bez čítačky", proposed or picked from the list, is stored as NOCOM;
    // a stored NOCOM is shown in words when the dialog opens again.
    void readerWithoutReader()
    {
        NastavitZdrojZoznamuLiniek([] { return QStringList{QStringLiteral("ttyS0 (/dev/ttyS0)")}; });
        NastavitZdrojZoznamuOwfs([] { return QStringList(); });
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        QStringList polozky;
        dialogs.then([&](Dlg *d) {
            auto *zoznam = d->findChild<QListWidget *>(QStringLiteral("lstZoznamPortov"));
            // The list fills asynchronously; it is waited on, up to 30 s, until it holds "bez
            // čítačky" and the one line.
            QVERIFY(QTest::qWaitFor([&] { return zoznam->count() == 2; }, 30000));
            for (int i = 0; i < zoznam->count(); ++i)
                polozky << zoznam->item(i)->text();
            // Another line first, then the plain choice from the list.
            d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->setText(QStringLiteral("ttyS0"));
            // Clicking the first item replaces the typed ttyS0, so "bez čítačky" is what OK
            // accepts.
            QTest::mouseClick(zoznam->viewport(), Qt::LeftButton, {}, zoznam->visualItemRect(zoznam->item(0)).center());
            d->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        // Going without a reader opens no port, so the result is empty.
        QVERIFY(!OtvoritKomunikacnyPort(1, false, true));
        QCOMPARE(polozky, (QStringList{QStringLiteral("bez čítačky"), QStringLiteral("ttyS0 (/dev/ttyS0)")}));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER")), QStringLiteral("NOCOM"));
        QVERIFY(msgs.messages.isEmpty());

        QString offered;
        dialogs.then([&](Dlg *d) {
            offered = nameField(d);
            cancel(d);
        });
        // Forced selection reopens the dialog, which shows the stored NOCOM as "bez čítačky".
        QVERIFY(!OtvoritKomunikacnyPort(1, true, true));
        NastavitZdrojZoznamuLiniek({});
        NastavitZdrojZoznamuOwfs({});
        QCOMPARE(offered, QStringLiteral("bez čítačky"));
        QCOMPARE(dialogs.shown(), 2);
    }

    void cancelledSelectionWritesNothing()
    {
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        dialogs.then([](Dlg *d) { cancel(d); });
        // With no stored port the dialog is shown; cancelling it leaves no settings file at all.
        QVERIFY(!OtvoritKomunikacnyPort(0, false, false));
        QCOMPARE(dialogs.shown(), 1);
        QVERIFY(!QFileInfo::exists(Ini.FileName()));

        // Forced selection with a stored port: preselected, cancel keeps it.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_READERWRITER"), QStringLiteral("com7"));
        const QByteArray before = readFile(Ini.FileName());
        QString offered;
        dialogs.then([&](Dlg *d) {
            offered = nameField(d);
            cancel(d);
        });
        QVERIFY(!OtvoritKomunikacnyPort(0, true, false));
        QCOMPARE(offered, QStringLiteral("com7"));
        QCOMPARE(readFile(Ini.FileName()), before);
        QVERIFY(msgs.messages.isEmpty());
    }

    void nocomForTheReader()
    {
        // Lowercase nocom is accepted for the reader; the other key gives the file more content
        // for the byte comparison.
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), QStringLiteral("nocom"));
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("OTHER"), QStringLiteral("x"));
        const QByteArray before = readFile(Ini.FileName());
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        // No port and no dialog; since the reader goes without a line, DEBUG_FILE_ON is never
        // written.
        QVERIFY(!OtvoritKomunikacnyPort(1, false, true));
        QCOMPARE(dialogs.shown(), 0);
        QVERIFY(msgs.messages.isEmpty());
        // Written again with the same value; the debug switch is not added.
        QCOMPARE(readFile(Ini.FileName()), before);

        // Chosen in the dialog (forced): stored as NOCOM.
        dialogs.then([](Dlg *d) { choose(d, QStringLiteral(" NoCom ")); });
        QVERIFY(!OtvoritKomunikacnyPort(1, true, true));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER")), QStringLiteral("NOCOM"));
    }

    void nocomForTheDeviceFails()
    {
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), QStringLiteral("nocom"));
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        QString offered;
        dialogs.then([&](Dlg *d) {
            offered = nameField(d);
            cancel(d);
        });
        // For the device NOCOM means nothing special: it is opened as /dev/nocom, fails with one
        // message, and the dialog offers the stored value, which the cancel leaves as it was.
        QVERIFY(!OtvoritKomunikacnyPort(2, false, false));
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages[0].text,
                 QStringLiteral("Port nocom (/dev/nocom) neexistuje. Je zariadenie pripojené?"));
        QCOMPARE(msgs.messages[0].icon, UiDialogs::Exclamation);
        QCOMPARE(msgs.messages[0].buttons, UiDialogs::Ok);
        QCOMPARE(offered, QStringLiteral("nocom"));
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), QStringLiteral("nocom"));
    }

    // An OWFS source is no serial line: the reader takes it as a source
    // without a dialog, another role is refused and offered the choice.
    void owfsSourceOnlyForTheReader()
    {
        // A source with the owfs: prefix is no serial path.
        const QString zdroj = QStringLiteral("owfs:--fake=01.A54DCA182500");
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_IDREADER"), zdroj);
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), zdroj);
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        std::unique_ptr<claOwfsCitacka> owfs;
        // The reader's OWFS source is handed back through the last argument, while no serial port
        // is returned.
        QVERIFY(!OtvoritKomunikacnyPort(1, false, true, nullptr, &owfs));
        QVERIFY(owfs);
        QCOMPARE(owfs->portname(), zdroj);
        QVERIFY(!owfs->Opened()); // started by its reader
        QCOMPARE(dialogs.shown(), 0);
        QVERIFY(msgs.messages.isEmpty());

        QString offered;
        dialogs.then([&](Dlg *d) {
            offered = nameField(d);
            cancel(d);
        });
        // For the device the same source is refused with one message, which, unlike the port
        // failures, shows the settings file and the offending line, and the dialog then offers it.
        QVERIFY(!OtvoritKomunikacnyPort(2, false, false, nullptr, nullptr));
        QCOMPARE(offered, zdroj);
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages[0].text,
                 QStringLiteral("Zdroj OWFS %1 môže slúžiť len ako čítačka identifikátorov, nie ako sériová linka "
                                "tejto úlohy.\r\n\r\n%2\r\n[MAIN]\r\n...\r\nCOM_PORT_DEVICE=%1\r\n...")
                     .arg(zdroj, Ini.FileName()));
        // The line opening used by tebo-cli refuses it the same way.
        QString sprava;
        // OtvoritPortLinky hands back the same text through its last argument.
        QVERIFY(!OtvoritPortLinky(zdroj, QStringLiteral("COM_PORT_DEVICE"), Ini, &sprava));
        QCOMPARE(sprava, msgs.messages[0].text);
    }

    void failingPortThenRetry()
    {
        // A path inside the application directory that doesn't exist, so the first opening fails
        // with "neexistuje".
        const QString absent = AdresarAplikacie + QStringLiteral("ttyGONE");
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), absent);
        PtyPair pty;
        // Holds the pty open so that it reads as busy to the next opening.
        claComm6_9 holder;
        holder.setPortname(pty.path());
        QVERIFY(holder.OpenPort());

        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        QStringList offered;
        // First the busy port, then a free one.
        dialogs.then([&](Dlg *d) {
            offered << nameField(d);
            // The trial opening already refuses the busy port; the dialog stays.
            choose(d, pty.path());
            // Queued with zero delay, it runs in the modal dialog's event loop after the first OK
            // returns: the port is freed and the second OK succeeds.
            QTimer::singleShot(0, d, [&, d] {
                holder.ClosePort();
                choose(d, pty.path());
            });
        });
        auto port = OtvoritKomunikacnyPort(2, false, false);
        QVERIFY(port && port->Opened());
        // Only one dialog was shown; the busy port kept it open rather than opening another.
        QCOMPARE(offered, QStringList{absent});
        QCOMPARE(msgs.messages.size(), 2);
        // What is wrong and what to do, without the settings file's lines.
        QCOMPARE(msgs.messages[0].text,
                 QStringLiteral("Port %1 neexistuje. Je zariadenie pripojené?").arg(absent));
        QCOMPARE(msgs.messages[1].text,
                 QStringLiteral("Port %1 používa iný program. Zatvorte ho a skúste znova.").arg(pty.path()));
        // The port that finally opened replaces the absent one in the settings.
        QCOMPARE(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE")), pty.path());
    }

    void portTakenBetweenTrialAndOpen()
    {
        // The dialog's trial succeeds, but the port is taken before it is
        // opened: failure message, the dialog again, nothing stored.
        PtyPair pty;
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        claComm6_9 thief;
        thief.setPortname(pty.path());
        dialogs.then([&](Dlg *d) {
            d->findChild<QLineEdit *>(QStringLiteral("txtNazovKomunikacnehoPortu"))->setText(pty.path());
            // The thief takes the port once the dialog is accepted, after its trial opening and
            // before the real one.
            QObject::connect(d, &QDialog::accepted, [&] { QVERIFY(thief.OpenPort()); });
            d->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        QString offered;
        dialogs.then([&](Dlg *d) {
            offered = nameField(d);
            cancel(d);
        });
        // The second dialog offers the taken path, and cancelling it yields no port.
        QVERIFY(!OtvoritKomunikacnyPort(0, false, false));
        QCOMPARE(dialogs.shown(), 2);
        QCOMPARE(offered, pty.path());
        QCOMPARE(msgs.messages.size(), 1);
        QCOMPARE(msgs.messages[0].text,
                 QStringLiteral("Port %1 používa iný program. Zatvorte ho a skúste znova.").arg(pty.path()));
        // A failed opening stores nothing, even though the dialog accepted the name.
        QVERIFY(Ini.IniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_READERWRITER")).isEmpty());
    }

    // The reason of a failed opening, from the system's error, in words
    // with a remedy; no English system text, no lines of the settings file.
    void failureMessages_data()
    {
        QTest::addColumn<int>("chyba");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("cesta");
        QTest::addColumn<QString>("sprava");
        const QString usb = QStringLiteral("/dev/ttyUSB0");
        const QString chyba = QStringLiteral("Port ttyUSB0 (/dev/ttyUSB0) neexistuje. Je zariadenie pripojené?");
        // A native name differing from its path shows both, "ttyUSB0 (/dev/ttyUSB0)"; when the
        // name is the path it is shown once, as in the next row.
        QTest::newRow("missing, native name") << int(ENOENT) << "ttyUSB0" << usb << chyba;
        QTest::newRow("missing, path") << int(ENOENT) << usb << usb
                                       << "Port /dev/ttyUSB0 neexistuje. Je zariadenie pripojené?";
        // ENXIO and ENODEV give the same "neexistuje" text as ENOENT.
        QTest::newRow("unplugged while opening") << int(ENXIO) << "ttyUSB0" << usb << chyba;
        QTest::newRow("no device behind") << int(ENODEV) << "com3" << "/dev/ttyS2"
                                          << "Port com3 (/dev/ttyS2) neexistuje. Je zariadenie pripojené?";
        // When the path's group can't be read the message names dialout.
        QTest::newRow("permission, group unknown") << int(EACCES) << usb << AdresarAplikacie + "none"
            << "K portu " + usb + " (" + AdresarAplikacie + "none) nemáte prístup: pridajte používateľa do "
               "skupiny dialout a znova sa prihláste.";
        QTest::newRow("busy") << int(EBUSY) << usb << usb
                              << "Port /dev/ttyUSB0 používa iný program. Zatvorte ho a skúste znova.";
        QTest::newRow("not a serial line") << int(ENOTTY) << "/dev/null" << "/dev/null"
            << "Port /dev/null neprijal nastavenie linky (9600 Bd, 8 bitov, bez parity). Je to sériová linka?";
        QTest::newRow("line gone") << int(EIO) << usb << usb
                                   << "Port /dev/ttyUSB0 neodpovedá. Odpojte zariadenie a znova ho pripojte.";
        // An error with no text of its own is reported by number.
        QTest::newRow("other error by number") << int(EMFILE) << usb << usb
            << QStringLiteral("Port /dev/ttyUSB0 sa nepodarilo otvoriť (systémová chyba č. %1).").arg(EMFILE);
        // Error 0 and an empty path fall back to the generic message with its own line break.
        QTest::newRow("reason unknown") << 0 << "com3" << ""
            << "Nebolo možné inicializovať komunikačný port com3.\r\nPreverte konfiguráciu prípadne zastavte "
               "aplikáciu, ktorá obsadzuje port.";
    }
    void failureMessages()
    {
        QFETCH(int, chyba);
        QFETCH(QString, port);
        QFETCH(QString, cesta);
        QFETCH(QString, sprava);
        QCOMPARE(SpravaNeotvorenehoPortu(port, chyba, cesta), sprava);
    }

    // The group named is the one that owns the device.
    void permissionNamesTheDevicesGroup()
    {
        const QString dev = AdresarAplikacie + QStringLiteral("ttyLOCKED");
        // An ordinary file serves as the device here, since only its group matters.
        QVERIFY(writeFile(dev, ""));
        // Root may give the file any group; another user one of its own.
        const group *dialout = geteuid() == 0 ? getgrnam("dialout") : nullptr;
        const gid_t gid = dialout ? dialout->gr_gid : getgid();
        // uid_t(-1) keeps the owner and changes only the group.
        QVERIFY(::chown(QFile::encodeName(dev).constData(), uid_t(-1), gid) == 0);
        const group *g = getgrgid(gid);
        // Falls back to the numeric id when the group has no name in the system database.
        QString name = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
        QCOMPARE(SkupinaZariadenia(dev), name);
        // The message never tells the user to join root; dialout is named in its place.
        if (name == QLatin1String("root"))
            name = QStringLiteral("dialout");
        QCOMPARE(SpravaNeotvorenehoPortu(dev, EACCES, dev),
                 QStringLiteral("K portu %1 nemáte prístup: pridajte používateľa do skupiny %2 a znova sa prihláste.")
                     .arg(dev, name));
        // A missing file has no group, and the result is an empty string.
        QCOMPARE(SkupinaZariadenia(AdresarAplikacie + QStringLiteral("none")), QString());
    }

    void permissionDeniedForAnUnprivilegedUser()
    {
        // Root ignores file modes, so the opening would succeed.
        if (geteuid() == 0)
            QSKIP("root opens every device; the message text is tested above");
        PtyPair pty;
        // Mode 0 takes every permission away, so opening fails with EACCES.
        QVERIFY(::chmod(QFile::encodeName(pty.path()).constData(), 0) == 0);
        Ini.setIniString(QStringLiteral("MAIN"), QStringLiteral("COM_PORT_DEVICE"), pty.path());
        DialogScript msgs;
        ModalScript<Dlg> dialogs;
        // The stored port fails, one message names the group to join, and with no queued handler
        // the dialog yields no port.
        QVERIFY(!OtvoritKomunikacnyPort(2, false, false));
        QCOMPARE(msgs.messages.size(), 1);
        QVERIFY2(msgs.messages[0].text.contains(QStringLiteral("pridajte používateľa do skupiny")),
                 qPrintable(msgs.messages[0].text));
    }

private:
    // Recreated by init before each test.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

QTEST_MAIN(TestModKomunikacnyPort)
#include "test_modKomunikacnyPort.moc"
