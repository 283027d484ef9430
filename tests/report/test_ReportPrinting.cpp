// Layout for the printer and printing to PDF, read back with poppler-utils.
#include "RichTextBox.h"
#include "ReportDialogs.h"
#include "frmReport.h"
#include "modKomponent.h"
#include "modWysiwig.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;
};

// Words with their boxes (points) from pdftotext -bbox.
QList<Word> pdfWords(const QString &pdf, int *pages)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<Word> out;
    int page = 0;
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        out.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble(), page});
    }
    if (pages)
        *pages = page;
    return out;
}

QByteArray paragraphs(int count)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial CE;}}\\f0\\fs24 ";
    for (int i = 0; i < count; ++i)
        rtf += "Riadok " + QByteArray::number(i + 1) + " textu protokolu s dostato\\'e8ne dlhou vetou.\\par ";
    return rtf + "}";
}

QByteArray fixture(const QString &relative)
{
    QFile f(qEnvironmentVariable("TEBO_TEST_DATA") + QLatin1Char('/') + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bulk template with one filled item row per identifier, joined as the
// handover protocol joins them.
QByteArray bulkProtocol(int items)
{
    const QByteArray tpl = fixture(QStringLiteral("../../scripts/demo/hromadny_preberaci_protokol_vzor.rtf"));
    const qsizetype a = tpl.indexOf("$polozka_prolog$"), b = tpl.indexOf("$polozka_epilog$");
    if (a < 0 || b < a)
        return {};
    const QByteArray item = tpl.mid(a + 16, b - a - 16);
    QByteArray body;
    for (int i = 1; i <= items; ++i) {
        QByteArray copy = item;
        copy.replace("$pc$", QByteArray::number(i))
            .replace("$identifikator$", QByteArray::number(0x0a00000123456789LL + i, 16))
            .replace("$meno$", "Vlastnik " + QByteArray::number(i))
            .replace("$poschodie$", "2")
            .replace("$cislobytu$", "14")
            .replace("$poznamka30$", QByteArray(30, '.'));
        if (!body.isEmpty())
            body += "\\par\r\n";
        body += copy;
    }
    return tpl.left(a) + body + tpl.mid(b + 16);
}

void usePdf(const QString &file)
{
    QPrinter &p = modKomponent::Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(file);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

class TestReportPrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void lineWidth_data();
    void lineWidth();
    void noPrinterFallback_data();
    void noPrinterFallback();
    void pagesAndNumbers_data();
    void pagesAndNumbers();
    void marginsRelativeToPrintableArea();
    void previewWidthFollowsPrinter();
    void narrowWindow();
    void nothingCutAtPageFoot_data();
    void nothingCutAtPageFoot();
    void headingRowsRepeat_data();
    void headingRowsRepeat();
    void spacingInCellsCountsInRows_data();
    void spacingInCellsCountsInRows();
    void paragraphStyles();
    void spaceBeforeKeptAtPageTop_data();
    void spaceBeforeKeptAtPageTop();
    void tabStopsOnEveryLine_data();
    void tabStopsOnEveryLine();
    void listItems_data();
    void listItems();
    void copiesAreSeparateJobs();
    void printCancelledDoesNothing();

private:
    QTemporaryDir m_dir;
};

void TestReportPrinting::init()
{
    modKomponent::Landscape = false;
    modKomponent::PageNumEnabled = false;
    QPrinter &p = modKomponent::Printer();
    p.setPageOrientation(QPageLayout::Portrait);
    usePdf(m_dir.filePath(QStringLiteral("out.pdf")));
}

void TestReportPrinting::cleanup()
{
    modWysiwig::setJobHook({});
    ReportDialogs::setHandlers({});
    modKomponent::UnloadPreviewWindow();
}

void TestReportPrinting::lineWidth_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("expected");
    // A4 is 11906 x 16838 twips; the line is the page less both margins.
    QTest::newRow("portrait") << false << 11906 - 1540;
    QTest::newRow("landscape") << true << 16838 - 1540;
}

void TestReportPrinting::lineWidth()
{
    QFETCH(bool, landscape);
    QFETCH(int, expected);
    modKomponent::Printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    RichTextBox rtf;
    const int lw = modWysiwig::NastavitCielovuSirku(&rtf, 770, 770);
    QVERIFY(qAbs(lw - expected) <= 2);
    QCOMPARE(rtf.targetLineWidth(), lw);
    QCOMPARE(modWysiwig::AktualnyCiel(), modWysiwig::Cil::Tlaciaren);
    // The document wraps at exactly that width.
    const qreal units = lw * RichTextBox::unitsPerInch() / 1440.0;
    QCOMPARE(rtf.document()->textWidth() - 2 * rtf.document()->documentMargin(), units);
}

void TestReportPrinting::noPrinterFallback_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("expected");
    QTest::newRow("portrait") << false << 10364;
    QTest::newRow("landscape") << true << 15296;
}

void TestReportPrinting::noPrinterFallback()
{
    QFETCH(bool, landscape);
    QFETCH(int, expected);
    // No system printer by that name and no PDF target: nothing usable.
    QPrinter &p = modKomponent::Printer();
    p.setOutputFileName(QString());
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(QString());
    QVERIFY(!modWysiwig::TlaciarenPouzitelna(p));
    modKomponent::Landscape = landscape;
    RichTextBox rtf;
    QCOMPARE(modWysiwig::NastavitCielovuSirku(&rtf, 770, 770), expected);
    QCOMPARE(modWysiwig::AktualnyCiel(), modWysiwig::Cil::Okno);
    QString error;
    QVERIFY(!modWysiwig::VytlacitRichText(&rtf, 770, 770, 770, 770, &error));
    QVERIFY(!error.isEmpty());
    modWysiwig::UvolnitCielovyKontext();
    QCOMPARE(modWysiwig::AktualnyCiel(), modWysiwig::Cil::Ziadny);
}

void TestReportPrinting::pagesAndNumbers_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << paragraphs(10) << 1;
    QTest::newRow("three pages") << paragraphs(105) << 3;
    QTest::newRow("forced breaks") << QByteArray("{\\rtf1 one\\page two\\page three\\par}") << 3;
}

void TestReportPrinting::pagesAndNumbers()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, pages);
    const QString pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
    usePdf(pdf);
    modKomponent::PageNumEnabled = true;
    RichTextBox box;
    box.SetTextRTF(rtf);
    modWysiwig::NastavitCielovuSirku(&box, 770, 770);
    int jobPages = 0;
    modWysiwig::setJobHook([&](QPrinter &, int n) { jobPages = n; });
    QString error;
    QVERIFY2(modWysiwig::VytlacitRichText(&box, 770, 770, 770, 770, &error), qPrintable(error));
    QCOMPARE(jobPages, pages);

    int pdfPages = 0;
    const QList<Word> words = pdfWords(pdf, &pdfPages);
    QCOMPARE(pdfPages, pages);
    const double left = 770 / 20.0, right = (11906 - 770) / 20.0;
    const double top = 770 / 20.0, bottom = (16838 - 770) / 20.0;
    for (int page = 1; page <= pages; ++page) {
        // The number: the right-most, lowest word of the page, ending at the right margin.
        const Word *number = nullptr;
        for (const Word &w : words)
            if (w.page == page && (!number || w.yMax > number->yMax))
                number = &w;
        QVERIFY(number);
        QCOMPARE(number->text, QString::number(page));
        QVERIFY2(number->xMax <= right + 0.5 && number->xMax > right - 25, qPrintable(QString::number(number->xMax)));
        QVERIFY2(number->yMax <= bottom + 0.5 && number->yMax > bottom - 25, qPrintable(QString::number(number->yMax)));
        // Height of Arial 15 (or the face standing in for it).
        QVERIFY(number->yMax - number->yMin > 12 && number->yMax - number->yMin < 22);
        for (const Word &w : words) {
            if (w.page != page)
                continue;
            QVERIFY2(w.xMin >= left - 0.5 && w.xMax <= right + 0.5 && w.yMin >= top - 0.5 && w.yMax <= bottom + 0.5,
                     qPrintable(w.text));
            // Text never runs into the number's strip.
            if (&w != number)
                QVERIFY2(w.yMax <= number->yMin + 1 || w.xMax < number->xMin, qPrintable(w.text));
        }
    }
    // Every line of the text is printed once.
    if (pages == 3 && rtf.startsWith("{\\rtf1\\ansi")) {
        int lines = 0;
        for (const Word &w : words)
            lines += w.text == QLatin1String("Riadok");
        QCOMPARE(lines, 105);
    }
}

void TestReportPrinting::marginsRelativeToPrintableArea()
{
    // A printable area 0.25 inch from the paper edge: the text starts 410
    // twips into it, i.e. still 770 twips from the paper.
    const QString pdf = m_dir.filePath(QStringLiteral("offset.pdf"));
    usePdf(pdf);
    modKomponent::Printer().setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
    const modWysiwig::PageGeometry g = modWysiwig::Geometria(modKomponent::Printer());
    QCOMPARE(g.offsetX, 360);
    QCOMPARE(770 - g.offsetX, 410);
    RichTextBox box;
    box.SetTextRTF("{\\rtf1 Zaciatok textu\\par}");
    QVERIFY(modWysiwig::VytlacitRichText(&box, 770, 770, 770, 770));
    const QList<Word> words = pdfWords(pdf, nullptr);
    QVERIFY(!words.isEmpty());
    QVERIFY2(qAbs(words[0].xMin - 770 / 20.0) < 1.5, qPrintable(QString::number(words[0].xMin)));
}

void TestReportPrinting::previewWidthFollowsPrinter()
{
    frmReport *w = modKomponent::PreviewWindow();
    w->resize(1200, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w, 30000));
    const int portrait = w->rtfReport->width();
    QCOMPARE(portrait, w->twipsToPixels(11906 - 1540 + 770));
    QCOMPARE(w->rtfReport->x(), (w->width() - portrait) / 2);
    QCOMPARE(w->cmdCancel->x() + w->cmdCancel->width() + w->cmdCancel->y(), w->width());
    modKomponent::Printer().setPageOrientation(QPageLayout::Landscape);
    w->Form_Resize();
    QVERIFY(w->rtfReport->width() > portrait);
    QCOMPARE(w->rtfReport->width(), std::min(w->width(), w->twipsToPixels(16838 - 1540 + 770)));
    // Minimised: no layout; restored: laid out again.
    modKomponent::Printer().setPageOrientation(QPageLayout::Portrait);
    w->showMinimized();
    w->Form_Resize();
    w->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(w->rtfReport->width(), portrait, 30000);
}

void TestReportPrinting::narrowWindow()
{
    frmReport *w = modKomponent::PreviewWindow();
    w->resize(300, 400);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w, 30000));
    w->Form_Resize();
    QCOMPARE(w->rtfReport->width(), w->width());
    QCOMPARE(w->rtfReport->x(), 0);
    // The text still wraps at the printer's line, not at the window.
    QCOMPARE(w->rtfReport->targetLineWidth(), 11906 - 1540);
}

// Prints with page numbers; the words of every page, the page count.
static QList<Word> printed(const QByteArray &rtf, const QString &pdf, int *pages)
{
    usePdf(pdf);
    modKomponent::PageNumEnabled = true;
    RichTextBox box;
    box.SetTextRTF(rtf);
    modWysiwig::NastavitCielovuSirku(&box, 770, 770);
    QString error;
    if (!modWysiwig::VytlacitRichText(&box, 770, 770, 770, 770, &error))
        return {};
    return pdfWords(pdf, pages);
}

void TestReportPrinting::nothingCutAtPageFoot_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("count");
    // Headings, paragraphs and tables of multi-line rows over three pages.
    QTest::newRow("headings and rows") << fixture(QStringLiteral("report/zlom-strany.rtf")) << 3
                                       << QStringLiteral("Bod") << 18;
    // A page full to its foot, then the paragraph mark of the last line.
    QTest::newRow("page full to its foot") << fixture(QStringLiteral("report/prazdny-koniec.rtf")) << 1
                                           << QStringLiteral("Riadok") << 66;
    QTest::newRow("two-page protocol") << fixture(QStringLiteral("report/protokol-dve-strany.rtf")) << 2
                                       << QStringLiteral("Identifikátor") << 15;
    QTest::newRow("bulk protocol of 60") << bulkProtocol(60) << 2 << QStringLiteral("Vlastnik") << 60;
}

// No line is cut at a page's foot: every word lies within the text area
// above the page number, and each is printed once.
void TestReportPrinting::nothingCutAtPageFoot()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, pages);
    QFETCH(QString, word);
    QFETCH(int, count);
    QVERIFY(!rtf.isEmpty());
    int pdfPages = 0;
    const QList<Word> words = printed(rtf, m_dir.filePath(QStringLiteral("cut.pdf")), &pdfPages);
    QCOMPARE(pdfPages, pages);
    const double top = 770 / 20.0;
    int seen = 0;
    for (int page = 1; page <= pdfPages; ++page) {
        const Word *number = nullptr;
        for (const Word &w : words)
            if (w.page == page && (!number || w.yMax > number->yMax))
                number = &w;
        QVERIFY(number);
        QCOMPARE(number->text, QString::number(page));
        for (const Word &w : words) {
            if (w.page != page || &w == number)
                continue;
            QVERIFY2(w.yMin >= top - 0.5 && w.yMax <= number->yMin + 0.5,
                     qPrintable(QStringLiteral("page %1: %2 at %3..%4").arg(page).arg(w.text).arg(w.yMin).arg(w.yMax)));
        }
    }
    for (const Word &w : words)
        seen += w.text == word;
    QCOMPARE(seen, count);
}

void TestReportPrinting::headingRowsRepeat_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("items");
    QTest::newRow("heading row") << fixture(QStringLiteral("report/hlavicka-tabulky.rtf")) << QStringLiteral("Poradie")
                                 << QStringLiteral("Vlastník") << 80;
    QTest::newRow("bulk protocol of 60") << bulkProtocol(60) << QStringLiteral("Podpis")
                                         << QStringLiteral("Vlastnik") << 60;
}

// A table's heading rows open every page it continues on, and no page
// carries a single row of it.
void TestReportPrinting::headingRowsRepeat()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, head);
    QFETCH(QString, item);
    QFETCH(int, items);
    QVERIFY(!rtf.isEmpty());
    int pages = 0;
    const QList<Word> words = printed(rtf, m_dir.filePath(QStringLiteral("heads.pdf")), &pages);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    int total = 0;
    for (int page = 1; page <= pages; ++page) {
        int rows = 0;
        double headY = -1, firstRowY = -1;
        for (const Word &w : words) {
            if (w.page != page)
                continue;
            if (w.text == head && headY < 0)
                headY = w.yMin;
            if (w.text == item) {
                ++rows;
                if (firstRowY < 0 || w.yMin < firstRowY)
                    firstRowY = w.yMin;
            }
        }
        total += rows;
        if (rows == 0)
            continue;
        QVERIFY2(rows >= 2, qPrintable(QStringLiteral("page %1 carries %2 row").arg(page).arg(rows)));
        // The heads stand above the page's first row.
        QVERIFY2(headY >= 0 && headY < firstRowY, qPrintable(QStringLiteral("page %1 has no heading").arg(page)));
        if (page > 1)
            QVERIFY2(headY < 770 / 20.0 + 20, qPrintable(QStringLiteral("page %1 heading at %2").arg(page).arg(headY)));
    }
    QCOMPARE(total, items);
}

// The tops of the words, in order, that read `text` on `page` (0: any).
static QList<double> tops(const QList<Word> &words, const QString &text, int page = 0)
{
    QList<double> out;
    for (const Word &w : words)
        if (w.text == text && (page == 0 || w.page == page))
            out << w.yMin;
    return out;
}

static double heightOf(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return w.yMax - w.yMin;
    return -1;
}

void TestReportPrinting::spacingInCellsCountsInRows_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("pitch");
    // Cell paragraphs with 0.1 cm before and 0.3 cm after: the word
    // processor's rows are 26.15 pt apart.
    QTest::newRow("space before and after") << fixture(QStringLiteral("report/odstup-v-bunke.rtf"))
                                            << QStringLiteral("Riadok") << 6 << 26.15;
    // Space after only (20 pt), both cells of each row: 0.5 pt borders,
    // a 10 pt line and the space.
    QTest::newRow("space after only")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "\\trowd\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\cellx6000"
                      "\\pard\\intbl\\f0\\fs20\\sa400 Alfa\\cell\\pard\\intbl\\sa400 B\\cell\\row"
                      "\\trowd\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\cellx6000"
                      "\\pard\\intbl\\f0\\fs20\\sa400 Alfa\\cell\\pard\\intbl\\sa400 B\\cell\\row"
                      "\\trowd\\clbrdrb\\brdrs\\brdrw10\\cellx3000\\cellx6000"
                      "\\pard\\intbl\\f0\\fs20\\sa400 Alfa\\cell\\pard\\intbl\\sa400 B\\cell\\row"
                      "\\pard\\par}")
        << QStringLiteral("Alfa") << 3 << 32.0;
}

// Space before and after a paragraph in a cell makes its row taller, as
// the word processor prints it.
void TestReportPrinting::spacingInCellsCountsInRows()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, word);
    QFETCH(int, rows);
    QFETCH(double, pitch);
    QVERIFY(!rtf.isEmpty());
    int pages = 0;
    const QList<double> y = tops(printed(rtf, m_dir.filePath(QStringLiteral("cells.pdf")), &pages), word);
    QCOMPARE(y.size(), rows);
    for (int i = 1; i < y.size(); ++i)
        QVERIFY2(qAbs(y[i] - y[i - 1] - pitch) < 1.2,
                 qPrintable(QStringLiteral("row %1 is %2 pt below the one above").arg(i + 1).arg(y[i] - y[i - 1])));
}

// A paragraph style's size and spacing come from the style sheet, the
// style's own and those of the style it is based on; the space after a
// paragraph and before the next add up.
void TestReportPrinting::paragraphStyles()
{
    const QByteArray rtf = fixture(QStringLiteral("report/styl-odseku.rtf"));
    QVERIFY(!rtf.isEmpty());
    int pages = 0;
    const QList<Word> words = printed(rtf, m_dir.filePath(QStringLiteral("styles.pdf")), &pages);
    QCOMPARE(pages, 1);
    // 11 pt throughout: the body style writes no size of its own.
    const double normal = heightOf(words, QStringLiteral("Štandardný"));
    QVERIFY(normal > 0);
    for (const QString &w : {QStringLiteral("Prvý"), QStringLiteral("Druhý"), QStringLiteral("Poznámka")})
        QVERIFY2(qAbs(heightOf(words, w) - normal) < 0.3, qPrintable(w));
    // How far below the paragraph above the word processor puts each.
    const struct { const char *word; double below; } expected[] = {
        {"Prvý", 24.0}, {"Druhý", 53.7}, {"Poznámka", 41.0}, {"Koniec.", 29.6}};
    double above = tops(words, QStringLiteral("Štandardný")).value(0);
    for (const auto &e : expected) {
        const double at = tops(words, QString::fromUtf8(e.word)).value(0);
        QVERIFY2(qAbs(at - above - e.below) < 2,
                 qPrintable(QStringLiteral("%1 %2 pt below").arg(QString::fromUtf8(e.word)).arg(at - above)));
        above = at;
    }
}

void TestReportPrinting::spaceBeforeKeptAtPageTop_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("before and after") << 200 << 400;
    QTest::newRow("before only") << 400 << 0;
    QTest::newRow("after only") << 0 << 400;
}

// The paragraph that opens a page keeps its space before it and leaves the
// space after the paragraph above on the page before, as on the first page.
void TestReportPrinting::spaceBeforeKeptAtPageTop()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24\\sb"
                     + QByteArray::number(before) + "\\sa" + QByteArray::number(after) + " ";
    for (int i = 1; i <= 60; ++i)
        rtf += "Odsek " + QByteArray::number(i) + " textu.\\par ";
    rtf += "}";
    int pages = 0;
    const QList<Word> words = printed(rtf, m_dir.filePath(QStringLiteral("top.pdf")), &pages);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    const QList<double> one = tops(words, QStringLiteral("Odsek"), 1), two = tops(words, QStringLiteral("Odsek"), 2);
    QVERIFY(!one.isEmpty() && !two.isEmpty());
    QVERIFY2(qAbs(one.first() - (770 + before) / 20.0) < 3,  qPrintable(QString::number(one.first())));
    QVERIFY2(qAbs(two.first() - one.first()) < 0.5, qPrintable(QStringLiteral("%1 / %2").arg(two.first()).arg(one.first())));
}

void TestReportPrinting::tabStopsOnEveryLine_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("twips"); // the stop, from the left margin
    // Right stop at 16 cm, on lines after a line break too.
    QTest::newRow("right") << "Alfa" << "end" << 9071;
    QTest::newRow("right, longer text") << "Betaomega" << "end" << 9071;
    QTest::newRow("right, first line") << "Gama" << "end" << 9071;
    QTest::newRow("right, after a line break") << "Delta" << "end" << 9071;
    // Decimal stop at 8 cm: the separators stand one under another; a
    // number without one ends at the stop.
    QTest::newRow("decimal") << "1234,50" << "separator" << 4535;
    QTest::newRow("decimal, short") << "12,5" << "separator" << 4535;
    QTest::newRow("decimal, after a line break") << "345,125" << "separator" << 4535;
    QTest::newRow("decimal, whole number") << "7" << "end" << 4535;
    // A hanging indent of 2 cm: the lines after the first start at the
    // indent and their tabs still go to 7 cm and to the right stop at 18 cm.
    QTest::newRow("hanging, first line") << "A1" << "start" << 3969;
    QTest::newRow("hanging, second line") << "14" << "start" << 3969;
    QTest::newRow("hanging, third line") << "3" << "start" << 3969;
    QTest::newRow("hanging, second line, right") << "B2" << "end" << 10205;
    QTest::newRow("hanging, third line, right") << "C3" << "end" << 10205;
}

// Tab stops hold on every line of a paragraph; right and decimal stops
// align their text as the word processor does.
void TestReportPrinting::tabStopsOnEveryLine()
{
    QFETCH(QString, word);
    QFETCH(QString, edge);
    QFETCH(int, twips);
    const QByteArray rtf = fixture(QStringLiteral("report/tabulatory.rtf"));
    QVERIFY(!rtf.isEmpty());
    int pages = 0;
    const QList<Word> words = printed(rtf, m_dir.filePath(QStringLiteral("tabs.pdf")), &pages);
    const Word *w = nullptr, *digit = nullptr;
    for (const Word &x : words) {
        if (x.text == word)
            w = &x;
        if (x.text == QLatin1String("7"))
            digit = &x;
    }
    QVERIFY2(w && digit, qPrintable(word));
    double x = w->xMin;
    if (edge == QLatin1String("end"))
        x = w->xMax;
    else if (edge == QLatin1String("separator")) // digits are all as wide as the 7
        x = w->xMin + word.indexOf(QLatin1Char(',')) * (digit->xMax - digit->xMin);
    const double expected = (770 + twips) / 20.0;
    QVERIFY2(qAbs(x - expected) < 1.0, qPrintable(QStringLiteral("%1 at %2, not %3").arg(word).arg(x).arg(expected)));
}

void TestReportPrinting::listItems_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("nth"); // of the items with that label
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("labelAt"); // twips from the left margin
    QTest::addColumn<int>("textAt");
    QTest::newRow("bullet") << "•" << 0 << "Prvá" << 360 << 720;
    QTest::newRow("second bullet") << "•" << 1 << "Druhá" << 360 << 720;
    QTest::newRow("second level") << "1." << 0 << "Vnorená" << 720 << 1080;
    QTest::newRow("third level") << "a)" << 0 << "Hlboká" << 1080 << 1440;
    QTest::newRow("third level, second item") << "b)" << 0 << "Hlboká" << 1080 << 1440;
    // No label: the second paragraph of an item, the wrapped line of one.
    QTest::newRow("item's second paragraph") << "" << 0 << "Pokračovanie" << 0 << 720;
    QTest::newRow("item's second line") << "" << 0 << "zoznamu." << 0 << 720;
}

// A list item's number or bullet stands at the item's first-line indent in
// the size of its text, the text at the item's indent.
void TestReportPrinting::listItems()
{
    QFETCH(QString, label);
    QFETCH(int, nth);
    QFETCH(QString, text);
    QFETCH(int, labelAt);
    QFETCH(int, textAt);
    const QByteArray rtf = fixture(QStringLiteral("report/zoznamy.rtf"));
    QVERIFY(!rtf.isEmpty());
    int pages = 0;
    const QList<Word> words = printed(rtf, m_dir.filePath(QStringLiteral("lists.pdf")), &pages);
    const Word *l = nullptr, *t = nullptr;
    int seen = 0;
    for (const Word &w : words) {
        if (!label.isEmpty() && w.text == label && seen++ == nth)
            l = &w;
        if (w.text == text && !t && (label.isEmpty() || l))
            t = &w;
    }
    QVERIFY2(t, qPrintable(text));
    const auto at = [](int twips) { return (770 + twips) / 20.0; };
    if (label.isEmpty()) {
        // The line's first word.
        for (const Word &w : words)
            if (qAbs(w.yMin - t->yMin) < 0.5 && w.xMin < t->xMin)
                t = &w;
    } else {
        QVERIFY2(l, qPrintable(label));
        QVERIFY2(qAbs(l->xMin - at(labelAt)) < 1, qPrintable(QStringLiteral("label at %1").arg(l->xMin)));
        QVERIFY2(qAbs(l->yMin - t->yMin) < 0.5, qPrintable(QStringLiteral("label %1, text %2").arg(l->yMin).arg(t->yMin)));
    }
    QVERIFY2(qAbs(t->xMin - at(textAt)) < 1, qPrintable(QStringLiteral("%1 at %2").arg(t->text).arg(t->xMin)));
}

void TestReportPrinting::copiesAreSeparateJobs()
{
    frmReport *w = modKomponent::PreviewWindow();
    w->rtfReport->SetTextRTF(paragraphs(3));
    modKomponent::Landscape = true;
    modKomponent::PageNumEnabled = true;
    int dialogs = 0;
    ReportDialogs::Handlers h;
    h.print = [&](QPrinter &p) {
        ++dialogs;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(m_dir.filePath(QStringLiteral("copy.pdf")));
        p.setCopyCount(3);
        return true;
    };
    QStringList messages;
    h.message = [&](const QString &t, ReportDialogs::Icon) { messages << t; };
    ReportDialogs::setHandlers(h);
    QList<int> copyCounts;
    QList<QPageLayout::Orientation> orientations;
    QStringList numbers;
    modWysiwig::setJobHook([&](QPrinter &p, int) {
        copyCounts << p.copyCount();
        orientations << p.pageLayout().orientation();
        int pages = 0;
        const QList<Word> words = pdfWords(p.outputFileName(), &pages);
        numbers << (words.isEmpty() ? QString() : words.last().text);
    });
    w->show();
    w->cmdVytlacit->click();
    QCOMPARE(dialogs, 1);
    QVERIFY(messages.isEmpty());
    QCOMPARE(copyCounts, (QList<int>{1, 1, 1}));
    QCOMPARE(orientations, (QList<QPageLayout::Orientation>(3, QPageLayout::Landscape)));
    // Each job numbers its pages from 1 again.
    QCOMPARE(numbers, (QStringList{"1", "1", "1"}));
    QCOMPARE(w->rtfReport->targetLineWidth(), 16838 - 1540);
}

void TestReportPrinting::printCancelledDoesNothing()
{
    frmReport *w = modKomponent::PreviewWindow();
    ReportDialogs::Handlers h;
    h.print = [](QPrinter &) { return false; };
    QStringList messages;
    h.message = [&](const QString &t, ReportDialogs::Icon) { messages << t; };
    ReportDialogs::setHandlers(h);
    int jobs = 0;
    modWysiwig::setJobHook([&](QPrinter &, int) { ++jobs; });
    w->show();
    w->cmdVytlacit->click();
    QCOMPARE(jobs, 0);
    QVERIFY(messages.isEmpty());
}

QTEST_MAIN(TestReportPrinting)
#include "test_ReportPrinting.moc"
