/*
 * Drives the dialog layer's real message box and file dialog. Each test arms a ModalScript with a
 * callback that inspects the dialog once it is shown, records what it sees and closes it. The test
 * then calls UiDialogs::message or UiDialogs::fileDialog and compares the recorded texts and the
 * returned answer or result. Language tests load Qt's catalogues through NacitatPrekladyQt first,
 * and cleanup sets English back after every run. Tests that change the message handler or the
 * default locale put them back themselves.
 */
#include "app/modJazyk.h"
#include "platform/UiDialogs.h"

#include "ModalScript.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Removes every '&' so mnemonic markers don't affect comparisons; for example "&Yes" becomes
// "Yes".
QString bezAmpersandu(QString t)
{
    return t.remove(QLatin1Char('&'));
}

// The dialog's Open or Save button, as a person presses it.
void potvrdit(QFileDialog *d)
{
    // The button box is looked up by object name among the dialog's child widgets. A failing
    // QVERIFY here returns only from potvrdit, but the test is still marked failed.
    auto *box = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(box);
    // A save dialog carries a Save button and an open dialog an Open button, so whichever one
    // exists is clicked and the helper serves both kinds.
    QPushButton *b = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)
                                                          : box->button(QDialogButtonBox::Open);
    QVERIFY(b);
    b->click();
}

// The texts are sorted so the comparison doesn't depend on the order in which the style lays the
// buttons out.
QStringList textyTlacidiel(QMessageBox *box)
{
    QStringList out;
    for (QAbstractButton *b : box->buttons())
        out << bezAmpersandu(b->text());
    out.sort();
    return out;
}

// Label and pattern pairs are separated by '|'. saveAddsTheExtension treats index 1 as the TEBO
// entry and index 2 as all files, so the layer counts filters from 1.
const QString kFilter = QStringLiteral("TEBO (*.qz.xml)|*.qz.xml|Všetky súbory (*.*)|*.*");

} // namespace

// The real message box and file dialog of the dialog layer: Qt's texts in the
// program's language, the folder a dialog opens in, the added extension.
class TestDialogy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, so a Slovak row leaves no Slovak texts
    // behind for the next one.
    void cleanup() { NacitatPrekladyQt(QStringLiteral("en")); }

    // Each row gives the language to load, the three expected button texts and the expected
    // default button text. The lists are sorted before comparison, so their order here is free.
    void questionButtonsSpeakTheLanguage_data()
    {
        QTest::addColumn<QString>("jazyk");
        QTest::addColumn<QStringList>("tlacidla");
        QTest::addColumn<QString>("predvolene");
        QTest::newRow("Slovak") << QStringLiteral("sk")
                                << QStringList{QStringLiteral("Nie"), QStringLiteral("Zrušiť"), QStringLiteral("Áno")}
                                << QStringLiteral("Nie");
        QTest::newRow("English") << QStringLiteral("en")
                                 << QStringList{QStringLiteral("Cancel"), QStringLiteral("No"), QStringLiteral("Yes")}
                                 << QStringLiteral("No");
    }
    void questionButtonsSpeakTheLanguage()
    {
        QFETCH(QString, jazyk);
        QFETCH(QStringList, tlacidla);
        QFETCH(QString, predvolene);
        // Checked on every row, so a missing Slovak catalogue fails with this message instead of
        // as an unexplained text mismatch.
        QVERIFY2(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_sk.qm")),
                 "Qt's translations are missing: run scripts/install-deps.sh (qt6-translations-l10n)");
        QVERIFY(NacitatPrekladyQt(jazyk));
        // The callback passed to then runs on the box once it appears. shown() is compared to 1
        // afterwards, so a box that never appeared fails the test.
        ModalScript<QMessageBox> boxy;
        QStringList videne;
        QString predvolenePrecitane;
        boxy.then([&](QMessageBox *box) {
            videne = textyTlacidiel(box);
            // With no default button the recorded text stays empty, and the comparison with "Nie"
            // or "No" fails.
            if (box->defaultButton())
                predvolenePrecitane = bezAmpersandu(box->defaultButton()->text());
            // The click decides the answer, so message must return AnswerNo because No was
            // pressed, not because it is the default.
            box->button(QMessageBox::No)->click();
        });
        // AnswerNo is passed as the default, and the row expects the default button to read "Nie"
        // or "No", so AnswerNo must map to the No button.
        const UiDialogs::Answer a = UiDialogs::message(QStringLiteral("Otázka?"), UiDialogs::YesNoCancel,
                                                       UiDialogs::Question, UiDialogs::AnswerNo);
        QCOMPARE(boxy.shown(), 1);
        QCOMPARE(a, UiDialogs::AnswerNo);
        // Sorted the same way as textyTlacidiel's output.
        std::sort(tlacidla.begin(), tlacidla.end());
        QCOMPARE(videne, tlacidla);
        QCOMPARE(predvolenePrecitane, predvolene);
    }

    void fileDialogSpeaksSlovak()
    {
        QVERIFY(NacitatPrekladyQt(QStringLiteral("sk")));
        QTemporaryDir dir;
        ModalScript<QFileDialog> dialogy;
        QString zrusit, hladat, nazov;
        dialogy.then([&](QFileDialog *d) {
            // Starts from the label text set for rejection; it is overwritten below when the
            // Cancel button itself is found.
            zrusit = d->labelText(QFileDialog::Reject);
            hladat = d->labelText(QFileDialog::LookIn);
            nazov = d->labelText(QFileDialog::FileName);
            // What the person sees on the button, not only what was asked.
            const auto *box = d->findChild<QDialogButtonBox *>();
            if (box && box->button(QDialogButtonBox::Cancel))
                zrusit = box->button(QDialogButtonBox::Cancel)->text();
            // Rejecting makes fileDialog return with accepted false, which is checked right after
            // the call.
            d->reject();
        });
        UiDialogs::FileRequest req;
        req.kind = UiDialogs::OpenFile;
        req.initialDir = dir.path();
        req.filter = kFilter;
        QVERIFY(!UiDialogs::fileDialog(req).accepted);
        QCOMPARE(dialogy.shown(), 1);
        QCOMPARE(bezAmpersandu(zrusit), QStringLiteral("Zrušiť"));
        // Compared exactly, colon included; only the button and file-name texts have '&' stripped.
        QCOMPARE(hladat, QStringLiteral("Hľadať v:"));
        QCOMPARE(bezAmpersandu(nazov), QStringLiteral("Názov súboru:"));
    }

    // Each row pairs the program's language with a default locale of another or the same region.
    // An empty typ means the file's type description is left to the system.
    void fileTypesSpeakTheProgramsLanguage_data()
    {
        QTest::addColumn<QString>("jazyk");
        QTest::addColumn<QLocale::Language>("region");
        QTest::addColumn<QString>("typ");     // of a file; empty: the system's description
        QTest::addColumn<QString>("priecinok");
        QTest::newRow("English program, Slovak region") << "en" << QLocale::Slovak << "File" << "Folder";
        QTest::newRow("Slovak program, English region")
            << "sk" << QLocale::English << QStringLiteral("Súbor") << QStringLiteral("Priečinok");
        QTest::newRow("Slovak program, Slovak region")
            << "sk" << QLocale::Slovak << QString() << QStringLiteral("Priečinok");
    }
    void fileTypesSpeakTheProgramsLanguage()
    {
        QFETCH(QString, jazyk);
        QFETCH(QLocale::Language, region);
        QFETCH(QString, typ);
        QFETCH(QString, priecinok);
        // The previous default locale is restored right after the dialog and before the
        // comparisons, so a failed comparison doesn't leave the region set for later tests.
        const QLocale predtym;
        QLocale::setDefault(QLocale(region));
        QVERIFY(NacitatPrekladyQt(jazyk));
        QTemporaryDir dir;
        const QString subor = dir.filePath(QStringLiteral("databaza.qz.xml"));
        // The file has to exist so the icon provider describes a real file with its extension.
        QVERIFY(writeFile(subor, "<Root/>"));
        ModalScript<QFileDialog> dialogy;
        QString videny, videnyPriecinok;
        dialogy.then([&](QFileDialog *d) {
            // If there is no icon provider, both strings stay empty and the folder comparison
            // fails.
            if (d->iconProvider()) {
                videny = d->iconProvider()->type(QFileInfo(subor));
                videnyPriecinok = d->iconProvider()->type(QFileInfo(dir.path()));
            }
            d->reject();
        });
        UiDialogs::FileRequest req;
        req.kind = UiDialogs::OpenFile;
        req.initialDir = dir.path();
        req.filter = kFilter;
        UiDialogs::fileDialog(req);
        QLocale::setDefault(predtym);
        QCOMPARE(dialogy.shown(), 1);
        QCOMPARE(videnyPriecinok, priecinok);
        // For the Slovak-program, Slovak-region row any description passes except the two generic
        // words, such as a system file type description.
        if (typ.isEmpty())
            QVERIFY2(videny != QLatin1String("File") && videny != QStringLiteral("Súbor"), qPrintable(videny));
        else
            QCOMPARE(videny, typ);
    }

    // The rows cover several cases. A database file given as the folder yields its folder. A full
    // proposed file path overrides initialDir. A bare name leaves initialDir. A folder that no
    // longer exists falls back to its nearest existing ancestor, "db". With nothing given the
    // result is empty.
    void startFolder_data()
    {
        QTest::addColumn<QString>("initialDir");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // Paths relative to a scratch folder holding db/dom.qz.xml and app/.
        QTest::newRow("database file given as the folder") << "db/dom.qz.xml" << "" << "db";
        QTest::newRow("folder") << "app" << "" << "app";
        QTest::newRow("proposed full path wins") << "app" << "db/dom.qz.xml" << "db";
        QTest::newRow("proposed name only") << "app" << "@novy" << "app";
        QTest::newRow("folder that is gone") << "db/gone/deeper" << "" << "db";
        QTest::newRow("nothing") << "" << "" << "";
    }
    void startFolder()
    {
        QFETCH(QString, initialDir);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("db")));
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("app")));
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("db/dom.qz.xml")), "<Root/>"));
        // An empty path stays empty instead of becoming the scratch folder, so the "nothing" row
        // expects startFolder to return an empty string.
        auto abs = [&](const QString &p) { return p.isEmpty() ? QString() : tmp.filePath(p); };
        UiDialogs::FileRequest req;
        req.initialDir = abs(initialDir);
        // A leading '@' marks a bare name that is passed on unchanged: "@novy" gives "novy", not a
        // path inside tmp.
        req.fileName = fileName.startsWith(QLatin1Char('@')) ? fileName.mid(1) : abs(fileName);
        QCOMPARE(UiDialogs::startFolder(req), abs(expected));

        // The real dialog opens there.
        if (expected.isEmpty())
            return;
        ModalScript<QFileDialog> dialogy;
        QString otvoreny;
        dialogy.then([&](QFileDialog *d) {
            // absolutePath is compared with tmp.filePath, and both are built from the same
            // tmp.path().
            otvoreny = d->directory().absolutePath();
            d->reject();
        });
        req.kind = UiDialogs::OpenFile;
        req.filter = kFilter;
        UiDialogs::fileDialog(req);
        QCOMPARE(dialogy.shown(), 1);
        QCOMPARE(otvoreny, abs(expected));
    }

    // A TEBO-filter name without an extension gains ".qz.xml". A name already ending in ".qz.xml"
    // or in another extension such as ".xml" is kept. With the all-files filter nothing is added.
    void saveAddsTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("saved");
        QTest::newRow("TEBO filter, no extension") << "novy" << 1 << "novy.qz.xml";
        QTest::newRow("TEBO filter, full name") << "novy.qz.xml" << 1 << "novy.qz.xml";
        QTest::newRow("TEBO filter, other extension") << "novy.xml" << 1 << "novy.xml";
        QTest::newRow("all files, no extension") << "novy" << 2 << "novy";
    }
    void saveAddsTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        QTemporaryDir tmp;
        ModalScript<QFileDialog> dialogy;
        dialogy.then([&](QFileDialog *d) {
            // Filter index 2 of the layer is the second name filter, nameFilters().at(1), the
            // all-files entry.
            if (filter == 2)
                d->selectNameFilter(d->nameFilters().at(1));
            // Chosen the way a person does: the filter box, then the name.
            if (auto *typy = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                Q_EMIT typy->textActivated(typy->currentText());
            auto *meno = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(meno);
            meno->setText(typed);
            potvrdit(d);
        });
        UiDialogs::FileRequest req;
        req.kind = UiDialogs::SaveFile;
        req.initialDir = tmp.path();
        req.filter = kFilter;
        req.defaultSuffix = QStringLiteral("qz.xml");
        const UiDialogs::FileResult r = UiDialogs::fileDialog(req);
        QCOMPARE(dialogy.shown(), 1);
        QVERIFY(r.accepted);
        // Exactly one file is expected, inside tmp, with the extension the row expects.
        QCOMPARE(r.files, QStringList{tmp.filePath(saved)});
        // The result reports the filter in the layer's 1-based counting, the same as the row.
        QCOMPARE(r.filterIndex, filter);
    }

    void replacingAFileIsAskedThroughTheLayer_data()
    {
        QTest::addColumn<UiDialogs::Answer>("answer");
        QTest::newRow("yes") << UiDialogs::AnswerYes;
        QTest::newRow("no") << UiDialogs::AnswerNo;
    }
    void replacingAFileIsAskedThroughTheLayer()
    {
        QFETCH(UiDialogs::Answer, answer);
        QTemporaryDir tmp;
        // An existing file that "novy" plus the default suffix will hit, so saving must ask
        // whether to replace it.
        QVERIFY(writeFile(tmp.filePath(QStringLiteral("novy.qz.xml")), "<Root/>"));
        // Only the question is answered by script; the file dialog is the real one.
        QList<UiDialogs::MessageRequest> otazky;
        // The handler stands in for the shown message box across the whole layer; each question is
        // recorded and answered with the row's answer.
        UiDialogs::setMessageHandler([&](const UiDialogs::MessageRequest &m) {
            otazky << m;
            return answer;
        });
        // The destructor clears the handler on every way out of the test, including a QVERIFY
        // returning early, so later tests see the real message box again.
        struct Obnovit {
            ~Obnovit() { UiDialogs::setMessageHandler({}); }
        } obnovit;
        ModalScript<QFileDialog> dialogy;
        bool otvorenyPoOtazke = false;
        dialogy.then([&](QFileDialog *d) {
            // Only "novy" is typed, so the question can only name "novy.qz.xml" if the layer
            // appended the suffix before checking for an existing file.
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("novy"));
            potvrdit(d);
            // After No the dialog stays visible for another name and is rejected here; after Yes
            // it has already closed.
            otvorenyPoOtazke = d->isVisible();
            if (otvorenyPoOtazke)
                d->reject();
        });
        UiDialogs::FileRequest req;
        req.kind = UiDialogs::SaveFile;
        req.initialDir = tmp.path();
        req.filter = kFilter;
        req.defaultSuffix = QStringLiteral("qz.xml");
        const UiDialogs::FileResult r = UiDialogs::fileDialog(req);
        // The name with the added extension is the one asked about.
        QCOMPARE(otazky.size(), 1);
        QVERIFY2(otazky.first().text.contains(QStringLiteral("novy.qz.xml")),
                 qPrintable(otazky.first().text));
        // The question offers only Yes and No, with No as the default.
        QCOMPARE(otazky.first().buttons, UiDialogs::YesNo);
        QCOMPARE(otazky.first().defaultButton, UiDialogs::AnswerNo);
        QCOMPARE(r.accepted, answer == UiDialogs::AnswerYes);
        QCOMPARE(otvorenyPoOtazke, answer != UiDialogs::AnswerYes);
    }
};

// The generated main runs every private slot in declaration order, each data row separately.
QTEST_MAIN(TestDialogy)
#include "test_dialogy.moc"
