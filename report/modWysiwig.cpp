/*
 * Fits the preview to the printer and prints it. NastavitCielovuSirku computes the line width
 * between the margins from the printer's page geometry, uses a fixed fallback width when no
 * printer is usable, and records which target the text was laid out for. VytlacitRichText checks
 * the printer and margins and clones the control's document. It lays the clone out at the
 * printer's line width, cuts it into pages with StrankyTlace and paints each page, with an
 * optional page number at the bottom right of the text area. Lengths move between millimetres,
 * twips, device pixels and the control's document units.
 */
#include "modWysiwig.h"

#include "RichTextBox.h"
#include "StrankyTlace.h"
#include "modKomponent.h"
#include "platform/NaPreklad.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <memory>

namespace modWysiwig {

namespace {

// The program that shows the report translates the component's messages
// through its own localization; the context names the component.
QString sprava(const char *text)
{
    return QCoreApplication::translate("claLuReport1_4", text);
}

Cil g_ciel = Cil::Ziadny;
JobHook g_jobHook;
} // namespace

void setJobHook(JobHook hook)
{
    g_jobHook = std::move(hook);
}

bool TlaciarenPouzitelna(const QPrinter &printer)
{
    // PDF output is usable only with a file name; any other output needs a printer name that the
    // system knows.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    if (printer.printerName().isEmpty())
        return false;
    return !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

PageGeometry Geometria(const QPrinter &printer)
{
    // Millimetres: page sizes in points are rounded to whole points.
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    // 25.4 mm make one inch, which is 1440 twips; an A4 width of 210 mm gives 11906 twips.
    const auto twips = [](qreal mm) { return qRound(mm * 1440.0 / 25.4); };
    PageGeometry g;
    g.pageWidth = twips(full.width());
    g.pageHeight = twips(full.height());
    // The offsets are how far the printable area lies from the paper's edge.
    g.offsetX = twips(paint.left() - full.left());
    g.offsetY = twips(paint.top() - full.top());
    g.printableWidth = twips(paint.width());
    g.printableHeight = twips(paint.height());
    return g;
}

void UvolnitCielovyKontext()
{
    // Qt keeps no device context of its own for the printer; only the
    // record of what the preview wraps for is released.
    g_ciel = Cil::Ziadny;
}

Cil AktualnyCiel()
{
    return g_ciel;
}

int NastavitCielovuSirku(RichTextBox *rtf, int lavyOkraj, int pravyOkraj)
{
    QPrinter &printer = modKomponent::Printer();
    int sirka = 0;
    if (TlaciarenPouzitelna(printer)) {
        const PageGeometry g = Geometria(printer);
        // Margins count from the paper's edge, but drawing starts at the printable corner, so the
        // offset is subtracted from both edges. With a page of 11906, margins of 770 and an offset
        // of 360, the line runs from 410 to 10776, which is 10366 wide.
        const int lavy = lavyOkraj - g.offsetX;
        const int pravy = (g.pageWidth - pravyOkraj) - g.offsetX;
        sirka = pravy - lavy;
    }
    // A width of zero or less, from margins wider than the paper or from no usable printer, falls
    // back to the fixed width for the orientation.
    if (sirka > 0) {
        UvolnitCielovyKontext();
        g_ciel = Cil::Tlaciaren;
    } else {
        sirka = modKomponent::Landscape ? FallbackLandscape : FallbackPortrait;
        g_ciel = Cil::Okno;
    }
    // A null control only gets the width computed and returned.
    if (rtf)
        rtf->setTargetLineWidth(sirka);
    return sirka;
}

bool VytlacitRichText(RichTextBox *rtf, int lavyOkraj, int hornyOkraj, int pravyOkraj, int dolnyOkraj,
                      QString *chyba)
{
    QPrinter &printer = modKomponent::Printer();
    auto fail = [&](const QString &text) {
        if (chyba)
            *chyba = text;
        return false;
    };
    if (!rtf)
        return fail(sprava(NA_PREKLAD("Nie je čo tlačiť.")));
    if (!TlaciarenPouzitelna(printer))
        return fail(sprava(NA_PREKLAD("Nie je k dispozícii žiadna tlačiareň.")));

    const PageGeometry g = Geometria(printer);
    const int lavy = lavyOkraj - g.offsetX;
    const int horny = hornyOkraj - g.offsetY;
    const int pravy = (g.pageWidth - pravyOkraj) - g.offsetX;
    const int dolny = (g.pageHeight - dolnyOkraj) - g.offsetY;
    // The text rectangle must have positive width and height.
    if (pravy <= lavy || dolny <= horny)
        return fail(sprava(NA_PREKLAD("Okraje strany sú väčšie ako papier tlačiarne.")));

    QPainter painter;
    // begin starts the print job. The failure message names the PDF file or the printer.
    if (!painter.begin(&printer)) {
        const QString name = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                            : printer.printerName();
        return fail(sprava(NA_PREKLAD("Tlačová úloha sa nedala začať (~!1).")).replace(QStringLiteral("~!1"), name));
    }

    // devPerTwip is device pixels per twip; at 600 dpi it is about 0.4167.
    const qreal devPerTwip = printer.resolution() / 1440.0;
    const qreal upi = RichTextBox::unitsPerInch();
    const qreal unitsPerTwip = upi / 1440.0;

    QFont numberFont(QStringLiteral("Arial"));
    numberFont.setPointSizeF(PageNumberPoints);
    const QFontMetricsF numberMetrics(numberFont, &printer);
    const qreal numberHeightTw = numberMetrics.height() / devPerTwip;

    // The page number sits in the bottom of the text rectangle; the text
    // leaves that strip free so the two never print over each other.
    const qreal textHeightTw = (dolny - horny) - (modKomponent::PageNumEnabled ? numberHeightTw : 0);
    const qreal pageW = (pravy - lavy) * unitsPerTwip;
    // The height is at least one unit, so StrankyTlace gets a positive page height even when the
    // number strip takes the whole text area.
    const qreal pageH = std::max<qreal>(1.0, textHeightTw * unitsPerTwip);

    // Laid out as one long page at the line width; the pages are cut from
    // it so that no line or table row is split at a page's foot.
    std::unique_ptr<QTextDocument> doc(rtf->document()->clone(rtf->document()));
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    doc->setTextWidth(pageW);
    const StrankyTlace strany(doc.get(), pageH);
    // There is at least one page, so an empty document still prints one page, with its number when
    // numbering is on.
    const int pages = std::max(1, strany.pocet());

    const qreal scale = printer.resolution() / upi;
    for (int page = 0; page < pages; ++page) {
        // A failed newPage stops the loop, but painter.end still runs and its result is still
        // reported.
        if (page > 0 && !printer.newPage())
            break;
        if (modKomponent::PageNumEnabled) {
            // The trailing space keeps the number one space's width off the right edge of the text
            // area.
            const QString text = QString::number(page + 1) + QLatin1Char(' ');
            const qreal w = numberMetrics.horizontalAdvance(text);
            const qreal h = numberMetrics.height();
            // The box's right and bottom edges sit on the text rectangle's right and bottom edges,
            // in device pixels.
            const QRectF box(pravy * devPerTwip - w, dolny * devPerTwip - h, w, h);
            painter.save();
            painter.setFont(numberFont);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
            painter.restore();
        }
        // Only the extra page of an empty document falls outside StrankyTlace's pages, and it gets
        // no text.
        if (page < strany.pocet()) {
            painter.save();
            painter.translate(lavy * devPerTwip, horny * devPerTwip);
            // The scale maps document units to device pixels, after the translate has moved the
            // origin to the text rectangle's corner.
            painter.scale(scale, scale);
            strany.kresli(&painter, page);
            painter.restore();
        }
    }
    const bool ok = painter.end();
    // The hook gets the printer and page count after every job that began, including one that
    // failed to end.
    if (g_jobHook)
        g_jobHook(printer, pages);
    if (!ok)
        return fail(sprava(NA_PREKLAD("Tlačová úloha sa nedala dokončiť.")));
    return true;
}

} // namespace modWysiwig
