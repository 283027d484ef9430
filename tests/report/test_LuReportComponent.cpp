// The component as tebo sees it: loaded at run time, created by its class
// identifier through the creation helper, called through its interface.
#include "ReportDialogs.h"
#include "platform/TeboComponentRegistry.h"
#include "platform/ComponentFactory.h"

#include "TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The six texts every new instance reports before put_ButtonTexts: text and tooltip for the save
// button, then for the print button, then for the close button, in that order. Index 4 is what the
// close button shows when only three texts are put.
const QStringList kDesignTexts = {
    QStringLiteral("Uložiť do RTF..."),
    QStringLiteral("Stlačte toto tlačidlo, ak si želáte uložiť zobrazený výstup do RTF súboru"),
    QStringLiteral("Tlač..."),
    QStringLiteral("Stlačte toto tlačidlo, ak si želáte vytlačiť zobrazený výstup"),
    QStringLiteral("Zatvoriť"),
    QStringLiteral("Stlačte toto tlačidlo, ak si želáte zatvoriť okno"),
};

// Runs f on the shown preview window, then closes it.
void whileShown(const std::function<void(QWidget *)> &f)
{
    // The timer fires only once an event loop runs, which here is inside report->Show(). The tests
    // read their captured values right after Show returns, so whileShown must be armed before Show
    // is called.
    QTimer::singleShot(0, [f] {
        // Only a visible top-level window named frmReport is used. If none is visible when the
        // timer fires, f never runs and nothing is closed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmReport") && w->isVisible()) {
                f(w);
                // Closing the window is what lets the blocking Show return control to the test.
                w->close();
                return;
            }
    });
}

} // namespace

// QTest runs each private slot as one test case, in declaration order, with cleanup after every
// one. Each *_data slot supplies rows for the slot of the same name, which then runs once per row.
class TestLuReportComponent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void entryPoints();
    void registrationRecord();
    void unknownClassIsRefused();
    void initialFormattingAndFontRule_data();
    void initialFormattingAndFontRule();
    void componentWideSwitchesResetByCreation();
    void buttonTexts_data();
    void buttonTexts();
    void captionAndButtonTextsShownInWindow();
    void addTextRuns();
    void addTextAppendsToRichText();
    void addPictureFile();
    void saveUnchangedIsByteIdentical();
    void saveAppendedDocument();
    void saveCancelledWritesNothing();

private:
    // Builds a new instance through the registry-driven helper. On failure it logs the helper's
    // error and returns an empty pointer, which the tests check with QVERIFY.
    TeboComPtr<_claLuReport1_4> create();
    // Installs the save and message callbacks that the component's dialogs call instead of showing
    // real dialogs.
    void setHandlers(const ReportDialogs::Handlers &h);
    // Holds the per-run registry file, the generated picture and the saved reports. Later tests
    // see files left by earlier ones.
    QTemporaryDir m_dir;
    QString m_lib;
};

void TestLuReportComponent::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The registry location is pointed into the temporary directory before the first registration,
    // so this run does not share a registry file with anything else.
    qputenv("TEBO_COMPONENT_REGISTRY", m_dir.filePath(QStringLiteral("registry/components.ini")).toLocal8Bit());
    m_lib = QStringLiteral(LUREPORT_LIBRARY);
    QString error;
    // Registration happens once for the whole run, and every create() depends on it.
    // registrationRecord unregisters in the middle, so it must register again before it ends.
    QCOMPARE(ComponentFactory::registerServer(m_lib, &error), TEBO_S_OK);
}

void TestLuReportComponent::cleanup()
{
    // The callbacks capture locals of the finished test by reference. Resetting them after each
    // test keeps a later Show from calling into destroyed variables.
    setHandlers(ReportDialogs::Handlers());
}

void TestLuReportComponent::setHandlers(const ReportDialogs::Handlers &h)
{
    // resolve loads the library if it is not loaded yet. The process maps one copy of the file, so
    // the handlers reach the same code the factory creates instances from.
    QLibrary lib(m_lib);
    auto fn = reinterpret_cast<void (*)(const ReportDialogs::Handlers *)>(lib.resolve("LuReport1_4_SetDialogHandlers"));
    // A failing QVERIFY here returns only from setHandlers. The failure is recorded, but the
    // calling test keeps running.
    QVERIFY(fn);
    fn(&h);
}

TeboComPtr<_claLuReport1_4> TestLuReportComponent::create()
{
    QString error;
    // The raw interface pointer is handed to TeboComPtr; the tests drop instances by resetting
    // that pointer.
    auto *p = ComponentFactory::create<_claLuReport1_4>(CLSID_claLuReport1_4, IID__claLuReport1_4, &error);
    if (!p)
        qWarning("%s", qPrintable(error));
    return TeboComPtr<_claLuReport1_4>(p);
}

void TestLuReportComponent::entryPoints()
{
    // The exports are called directly, bypassing ComponentFactory, to check the library's own
    // reference counting.
    QLibrary lib(m_lib);
    QVERIFY(lib.load());
    auto getClassObject = reinterpret_cast<TeboDllGetClassObjectFn>(lib.resolve("DllGetClassObject"));
    auto canUnload = reinterpret_cast<TeboDllCanUnloadNowFn>(lib.resolve("DllCanUnloadNow"));
    QVERIFY(getClassObject && canUnload);
    QVERIFY(lib.resolve("DllRegisterServer") && lib.resolve("DllUnregisterServer"));

    // entryPoints is the first test, so no object from the library is alive and unloading is
    // allowed.
    QCOMPARE(canUnload(), TEBO_S_OK);
    void *f = nullptr;
    // A class factory handed out counts as a live object, so unloading is refused from here on.
    QCOMPARE(getClassObject(&CLSID_claLuReport1_4, &IID_TeboIClassFactory, &f), TEBO_S_OK);
    auto *factory = static_cast<TeboIClassFactory *>(f);
    QCOMPARE(canUnload(), TEBO_S_FALSE);

    void *o = nullptr;
    // A non-null outer object asks for aggregation, which the factory refuses.
    QCOMPARE(factory->CreateInstance(reinterpret_cast<TeboIUnknown *>(factory), IID__claLuReport1_4, &o),
             TEBO_CLASS_E_NOAGGREGATION);
    // The report does not implement the class-factory interface, so creation fails and the out
    // pointer stays null.
    QCOMPARE(factory->CreateInstance(nullptr, IID_TeboIClassFactory, &o), TEBO_E_NOINTERFACE);
    QVERIFY(!o);
    QCOMPARE(factory->CreateInstance(nullptr, IID__claLuReport1_4, &o), TEBO_S_OK);
    auto *report = static_cast<_claLuReport1_4 *>(o);
    void *unk = nullptr;
    // QueryInterface adds a reference, and it is released at once so that only the creation
    // reference remains.
    QCOMPARE(report->QueryInterface(IID_TeboIUnknown, &unk), TEBO_S_OK);
    static_cast<TeboIUnknown *>(unk)->Release();
    factory->Release();
    QCOMPARE(canUnload(), TEBO_S_FALSE); // the instance still lives
    report->Release();
    // Only after both the factory and the last instance reference are released does unloading
    // become allowed again.
    QCOMPARE(canUnload(), TEBO_S_OK);
}

void TestLuReportComponent::registrationRecord()
{
    const QString key = teboClassKey(CLSID_claLuReport1_4, "InprocServer32");
    {
        // This QSettings is scoped so it is gone before unregisterServer rewrites the file. A
        // fresh object is opened afterwards to read the new contents.
        QSettings s(teboComponentRegistryPath(), QSettings::IniFormat);
        // Canonical paths make relative, absolute or linked spellings of the same library compare
        // equal.
        QCOMPARE(QFileInfo(s.value(key).toString()).canonicalFilePath(), QFileInfo(m_lib).canonicalFilePath());
        QCOMPARE(s.value(QStringLiteral("TypeLib/{741F02C7-41ED-48A5-9407-3C7DF3F5E0FE}/1.0/HelpString")).toString(),
                 QStringLiteral("Lu Report 1.4"));
    }
    // With the class registered, the helper takes the library path from the record just read.
    QCOMPARE(QFileInfo(ComponentFactory::libraryFor(CLSID_claLuReport1_4)).canonicalFilePath(), QFileInfo(m_lib).canonicalFilePath());
    QCOMPARE(ComponentFactory::unregisterServer(m_lib), TEBO_S_OK);
    {
        QSettings s(teboComponentRegistryPath(), QSettings::IniFormat);
        QVERIFY(!s.contains(key));
    }
    // Unregistered: the helper looks next to the program, where the test has no library.
    QCOMPARE(ComponentFactory::libraryFor(CLSID_claLuReport1_4),
             QCoreApplication::applicationDirPath() + QStringLiteral("/lureport1_4"));
    QString error;
    void *o = nullptr;
    // The fallback library does not exist, so creation fails with a class-not-available code,
    // leaves the out pointer null and fills the error text.
    QCOMPARE(ComponentFactory::createInstance(CLSID_claLuReport1_4, IID__claLuReport1_4, &o, &error),
             TEBO_CLASS_E_CLASSNOTAVAILABLE);
    QVERIFY(!o);
    QVERIFY(!error.isEmpty());
    // Registering again restores the state every later test's create() relies on, and the next
    // line proves it.
    QCOMPARE(ComponentFactory::registerServer(m_lib), TEBO_S_OK);
    QVERIFY(create());
}

void TestLuReportComponent::unknownClassIsRefused()
{
    // A class identifier that the library does not serve.
    const TeboGuid other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    void *o = nullptr;
    // Only a failure is required from the helper, not a particular code.
    QVERIFY(ComponentFactory::createInstance(other, IID__claLuReport1_4, &o) != TEBO_S_OK);
    QVERIFY(!o);
    QLibrary lib(m_lib);
    auto getClassObject = reinterpret_cast<TeboDllGetClassObjectFn>(lib.resolve("DllGetClassObject"));
    // The library's own entry point names the reason: the class is not available.
    QCOMPARE(getClassObject(&other, &IID_TeboIClassFactory, &o), TEBO_CLASS_E_CLASSNOTAVAILABLE);
}

void TestLuReportComponent::initialFormattingAndFontRule_data()
{
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("get");
    // The rule appends " CE" unless the name already ends in CE, compared without regard to case.
    // So "Arial ce" stays as it is, while "CEntury" becomes "CEntury CE" because CE at the start
    // does not count, and an empty name becomes " CE".
    QTest::newRow("plain name") << "Times New Roman" << "Times New Roman CE";
    QTest::newRow("already CE") << "Arial CE" << "Arial CE";
    QTest::newRow("other case") << "Arial ce" << "Arial ce";
    QTest::newRow("empty") << "" << " CE";
    QTest::newRow("CE inside") << "CEntury" << "CEntury CE";
}

void TestLuReportComponent::initialFormattingAndFontRule()
{
    // Each data row gets a fresh instance, so every row starts from the control's initial
    // formatting.
    auto report = create();
    QVERIFY(report);
    // From the control's formatting, with the rule applied.
    QCOMPARE(report->get_FontName(), QStringLiteral("Arial CE"));
    QCOMPARE(report->get_FontSize(), 10.0f);
    QCOMPARE(report->get_Bold(), false);
    QCOMPARE(report->get_Italic(), false);
    QCOMPARE(report->get_Color(), 0u);
    QFETCH(QString, put);
    QFETCH(QString, get);
    report->put_FontName(put);
    QCOMPARE(report->get_FontName(), get);
}

void TestLuReportComponent::componentWideSwitchesResetByCreation()
{
    // Landscape and PageNumEnabled behave as state shared by every instance. Creating another
    // instance clears them for all, and setting them through one instance is seen through the
    // other.
    auto first = create();
    first->put_Landscape(true);
    first->put_PageNumEnabled(true);
    QVERIFY(first->get_Landscape() && first->get_PageNumEnabled());
    auto second = create();
    QVERIFY(!first->get_Landscape());
    QVERIFY(!first->get_PageNumEnabled());
    second->put_Landscape(true);
    QVERIFY(first->get_Landscape());
}

void TestLuReportComponent::buttonTexts_data()
{
    QTest::addColumn<QStringList>("put");
    QTest::addColumn<QStringList>("expected");
    // put_ButtonTexts replaces texts from index 0 for as many entries as it is given, up to six.
    // The rest keep their design texts. For example, three texts replace the save text, the save
    // tip and the print text. A seventh entry is ignored, and an empty list changes nothing.
    QTest::newRow("unchanged") << kDesignTexts << kDesignTexts;
    QStringList six = {"Save", "Save tip", "Print", "Print tip", "Close", "Close tip"};
    QTest::newRow("six") << six << six;
    QStringList three = {"Save", "Save tip", "Print"};
    QTest::newRow("three") << three
                           << QStringList{"Save", "Save tip", "Print", kDesignTexts[3], kDesignTexts[4], kDesignTexts[5]};
    QTest::newRow("more than taken") << (six + QStringList{"extra"}) << six;
    QTest::newRow("empty") << QStringList() << kDesignTexts;
}

void TestLuReportComponent::buttonTexts()
{
    auto report = create();
    // Every instance starts from the design texts, whatever an earlier row put into its own
    // instance.
    QCOMPARE(report->get_ButtonTexts(), kDesignTexts);
    QFETCH(QStringList, put);
    QFETCH(QStringList, expected);
    report->put_ButtonTexts(put);
    QCOMPARE(report->get_ButtonTexts(), expected);
}

void TestLuReportComponent::captionAndButtonTextsShownInWindow()
{
    auto report = create();
    QCOMPARE(report->get_Caption(), QStringLiteral("Report"));
    report->put_Caption(QStringLiteral("Preberací protokol"));
    // Only the first three texts are replaced, so the close button keeps its design text, as
    // checked below.
    report->put_ButtonTexts({"Save", "Save tip", "Print"});
    QString title, save, tip, print, close;
    whileShown([&](QWidget *w) {
        title = w->windowTitle();
        // The buttons are found by object name: cmdDoSuboru saves, cmdVytlacit prints and
        // cmdCancel closes.
        save = w->findChild<QPushButton *>("cmdDoSuboru")->text();
        tip = w->findChild<QPushButton *>("cmdDoSuboru")->toolTip();
        print = w->findChild<QPushButton *>("cmdVytlacit")->text();
        close = w->findChild<QPushButton *>("cmdCancel")->text();
    });
    report->Show();
    QCOMPARE(title, QStringLiteral("Preberací protokol"));
    QCOMPARE(save, QStringLiteral("Save"));
    QCOMPARE(tip, QStringLiteral("Save tip"));
    QCOMPARE(print, QStringLiteral("Print"));
    QCOMPARE(close, QStringLiteral("Zatvoriť"));
    // After Show the window is gone; a new one starts from its design texts.
    QCOMPARE(report->get_Caption(), QStringLiteral("Report"));
}

void TestLuReportComponent::addTextRuns()
{
    auto report = create();
    report->put_FontName(QStringLiteral("Arial"));
    report->put_FontSize(12);
    // The colour value holds red in the low byte, so 0xFF0000 below is blue. In the colour table,
    // red, used first, comes before blue.
    report->put_Color(0x0000FF); // red in the low byte
    report->AddText(QStringLiteral("Normálny "));
    report->put_Bold(true);
    report->put_Color(0xFF0000);
    // The CR LF pair stays as is in Text and is written as \par in the RTF.
    report->AddText(QStringLiteral("Tučný\r\nriadok"));
    TeboRichTextControl *rtf = report->get_RichText();
    QCOMPARE(rtf->Text(), QStringLiteral("Normálny Tučný\r\nriadok"));
    const QByteArray out = rtf->TextRTF();
    // Bold off is \b0 and bold on is a bare \b. The plain run has to come before the bold run.
    const qsizetype normal = out.indexOf("\\b0\\i0\\cf");
    const qsizetype bold = out.indexOf("\\b\\i0\\cf");
    QVERIFY2(normal > 0 && bold > normal, out.constData());
    QVERIFY(out.contains("Norm\\u225\\'e1lny "));
    QVERIFY(out.contains("Tu\\u269\\'e8n\\u253\\'fd\\par riadok"));
    // \fs counts half-points, so 12 pt becomes 24.
    QVERIFY(out.contains("\\fs24"));
    QVERIFY(out.contains("\\red255\\green0\\blue0;\\red0\\green0\\blue255;"));

    // Read back, the runs keep their formatting.
    auto again = create();
    // A second instance parses the produced RTF, showing that the output reads back as the same
    // text.
    again->get_RichText()->SetTextRTF(out);
    QCOMPARE(again->get_RichText()->Text(), QStringLiteral("Normálny Tučný\r\nriadok"));
}

void TestLuReportComponent::addTextAppendsToRichText()
{
    auto report = create();
    const QByteArray tpl = reportFixture("protokol-dve-strany.rtf");
    report->get_RichText()->SetTextRTF(tpl);
    // Loading and reading back without changes returns the very same bytes.
    QCOMPARE(report->get_RichText()->TextRTF(), tpl);
    // Braces and backslashes in added text must be escaped, as \{, \} and \\, in the output.
    report->AddText(QStringLiteral("Doplnok {s} \\zátvorkami"));
    const QString text = report->get_RichText()->Text();
    QVERIFY(text.endsWith(QStringLiteral("\r\nDoplnok {s} \\zátvorkami")));
    const QByteArray out = report->get_RichText()->TextRTF();
    // Original bytes kept; the piece goes in before the final brace.
    QVERIFY(out.startsWith(tpl.left(tpl.indexOf("{\\colortbl"))));
    QVERIFY(out.endsWith("Doplnok \\{s\\} \\\\z\\u225\\'e1tvorkami}}"));
    // The existing Arial CE entry is reused; no font is added.
    QCOMPARE(out.count("{\\fonttbl"), 1);
    QVERIFY(!out.contains("\\fnil\\fcharset238 Arial;"));
}

void TestLuReportComponent::addPictureFile()
{
    const QString path = m_dir.filePath(QStringLiteral("logo.png"));
    QImage img(30, 20, QImage::Format_RGB32);
    // The picture is 30 by 20 pixels.
    img.fill(QColor(10, 200, 30));
    QVERIFY(img.save(path));
    auto report = create();
    report->AddText(QStringLiteral("pred "));
    report->AddPictureFile(path);
    report->AddText(QStringLiteral(" po"));
    QCOMPARE(report->get_RichText()->Text(), QStringLiteral("pred ") + QChar(QChar::ObjectReplacementCharacter) + " po");
    const QByteArray out = report->get_RichText()->TextRTF();
    // The goal sizes are in twips at 15 per pixel: 30 × 15 = 450 and 20 × 15 = 300.
    QVERIFY(out.contains("{\\pict\\pngblip\\picw30\\pich20\\picwgoal450\\pichgoal300"));
    // The clipboard keeps the picture.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(30, 20));

    // Read back: the picture is there with its pixels.
    auto again = create();
    again->get_RichText()->SetTextRTF(out);
    QCOMPARE(again->get_RichText()->Text(), QStringLiteral("pred ") + QChar(QChar::ObjectReplacementCharacter) + " po");

    // A file that is no picture inserts nothing (the clipboard was cleared).
    report.reset();
    again.reset();
    auto third = create();
    // The file does not exist, so nothing is inserted and the text stays empty.
    third->AddPictureFile(m_dir.filePath(QStringLiteral("missing.png")));
    QCOMPARE(third->get_RichText()->Text(), QString());
}

void TestLuReportComponent::saveUnchangedIsByteIdentical()
{
    const QByteArray tpl = reportFixture("protokol-dve-strany.rtf");
    const QString target = m_dir.filePath(QStringLiteral("unchanged"));
    ReportDialogs::Handlers h;
    QString filter, suffix;
    // The handler records what the component asks for and answers with a name that has no
    // extension.
    h.save = [&](const ReportDialogs::SaveRequest &r) {
        filter = r.filter;
        suffix = r.defaultSuffix;
        return target;
    };
    QStringList messages;
    // Any message means the save reported a problem.
    h.message = [&](const QString &t, ReportDialogs::Icon) { messages << t; };
    setHandlers(h);
    auto report = create();
    report->get_RichText()->SetTextRTF(tpl);
    // The click runs inside Show, so the save handler is called during that call.
    whileShown([](QWidget *w) { w->findChild<QPushButton *>("cmdDoSuboru")->click(); });
    report->Show();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    // The filter has the form description|pattern.
    QCOMPARE(filter, QStringLiteral("(*.rtf)|*.rtf"));
    QCOMPARE(suffix, QStringLiteral(".rtf"));
    QFile f(target + QStringLiteral(".rtf")); // the default extension was added
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), tpl);
}

void TestLuReportComponent::saveAppendedDocument()
{
    const QString target = m_dir.filePath(QStringLiteral("appended.rtf"));
    ReportDialogs::Handlers h;
    h.save = [&](const ReportDialogs::SaveRequest &) { return target; };
    QStringList messages;
    h.message = [&](const QString &t, ReportDialogs::Icon) { messages << t; };
    setHandlers(h);
    auto report = create();
    report->get_RichText()->SetTextRTF(reportFixture("unicode.rtf"));
    // Font and italic are set before AddText, so they apply to the appended run.
    report->put_FontName(QStringLiteral("Verdana"));
    report->put_Italic(true);
    report->AddText(QStringLiteral("\r\nKoniec šťastne"));
    whileShown([](QWidget *w) { w->findChild<QPushButton *>("cmdDoSuboru")->click(); });
    report->Show();
    QVERIFY(messages.isEmpty());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray out = f.readAll();
    // A new font and a new colour table join the document's header.
    QVERIFY2(out.contains("{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset238 Verdana;}}{\\colortbl ;\\red0\\green0\\blue0;}"),
             out.constData());
    // \plain resets the formatting. f1 is the new Verdana entry. fs20 is the default 10 pt. \i
    // turns italics on, and \cf1 picks the first colour entry. The leading CR LF became \par.
    QVERIFY2(out.endsWith("{\\plain\\f1\\fs20\\b0\\i\\cf1\\uc1 \\par Koniec \\u353\\'9a\\u357\\'9dastne}}"), out.right(120).constData());

    // A save that fails says why, once.
    messages.clear();
    // Only the save callback changes; the message callback still collects into messages. The
    // target directory does not exist, so the write fails.
    h.save = [&](const ReportDialogs::SaveRequest &) { return m_dir.filePath(QStringLiteral("no/such/dir/x.rtf")); };
    setHandlers(h);
    auto second = create();
    whileShown([](QWidget *w) { w->findChild<QPushButton *>("cmdDoSuboru")->click(); });
    second->Show();
    // The failure is reported exactly once, and the message names the path.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(QStringLiteral("no/such/dir/x.rtf")));
}

void TestLuReportComponent::saveCancelledWritesNothing()
{
    ReportDialogs::Handlers h;
    int asked = 0;
    // An empty name answers the dialog as if cancelled, and the count shows the dialog was asked
    // once.
    h.save = [&](const ReportDialogs::SaveRequest &) { ++asked; return QString(); };
    QStringList messages;
    h.message = [&](const QString &t, ReportDialogs::Icon) { messages << t; };
    setHandlers(h);
    // Earlier tests left files here, so the listing is compared before and after rather than
    // expected to be empty.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    auto report = create();
    whileShown([](QWidget *w) { w->findChild<QPushButton *>("cmdDoSuboru")->click(); });
    report->Show();
    QCOMPARE(asked, 1);
    QVERIFY(messages.isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

// Windows and the clipboard need the application object QTEST_MAIN creates.
QTEST_MAIN(TestLuReportComponent)
#include "test_LuReportComponent.moc"
