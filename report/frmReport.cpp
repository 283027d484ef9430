/*
 * Builds the preview dialog: a row of three buttons with a line under it, and a rich text control
 * below them that Form_Resize places and centres at the printer's line width plus one margin.
 * Form_Resize runs on every resize, on show and on return from minimized. It sets the control's
 * line width through modWysiwig and ends the hourglass that Show started. Save writes the control
 * to an RTF file, and Print sends one job per copy, laying the text out again before each job.
 * Button captions and tool tips are read and written as one flat list, in the order the buttons
 * were created.
 */
#include "frmReport.h"

#include "ReportDialogs.h"
#include "RichTextBox.h"
#include "modKomponent.h"
#include "modWysiwig.h"
#include "platform/HourglassGuard.h"
#include "platform/WindowPlacement.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTextCursor>

namespace {
constexpr int kMargin = 770;        // twips around the printed text
constexpr int kButtonTop = 120;
constexpr int kButtonLeft = 120;
constexpr int kButtonGap = 120;
constexpr int kButtonHeight = 420;
constexpr int kButtonMinWidth = 1500;
} // namespace

frmReport::frmReport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // Created in the window's control order.
    cmdDoSuboru = new QPushButton(QStringLiteral("Uložiť do RTF..."), this);
    cmdDoSuboru->setObjectName(QStringLiteral("cmdDoSuboru"));
    cmdDoSuboru->setToolTip(QStringLiteral("Stlačte toto tlačidlo, ak si želáte uložiť zobrazený výstup do RTF súboru"));
    cmdDoSuboru->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    cmdVytlacit = new QPushButton(QStringLiteral("Tlač..."), this);
    cmdVytlacit->setObjectName(QStringLiteral("cmdVytlacit"));
    cmdVytlacit->setToolTip(QStringLiteral("Stlačte toto tlačidlo, ak si želáte vytlačiť zobrazený výstup"));
    cmdVytlacit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    rtfReport = new RichTextBox(this);

    cmdCancel = new QPushButton(QStringLiteral("Zatvoriť"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Stlačte toto tlačidlo, ak si želáte zatvoriť okno"));
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    linHore = new QFrame(this);
    linHore->setObjectName(QStringLiteral("linHore"));
    linHore->setFrameShape(QFrame::HLine);
    linHore->setFrameShadow(QFrame::Sunken);

    // With auto-default off, Enter does not press a button. Tab-only focus means a click on a
    // button does not take focus away from the text.
    for (QPushButton *b : {cmdDoSuboru, cmdVytlacit, cmdCancel}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    connect(cmdDoSuboru, &QPushButton::clicked, this, &frmReport::cmdDoSuboru_Click);
    connect(cmdVytlacit, &QPushButton::clicked, this, &frmReport::cmdVytlacit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReport::cmdCancel_Click);

    // The buttons in a row along the top, Close at its right end, and the
    // line below them; the text below is placed by Form_Resize.
    const int top = twipsToPixels(kButtonTop);
    for (QPushButton *b : {cmdDoSuboru, cmdVytlacit, cmdCancel}) {
        b->setMinimumWidth(twipsToPixels(kButtonMinWidth));
        b->setFixedHeight(twipsToPixels(kButtonHeight));
    }
    auto *tlacidla = new QHBoxLayout;
    // The bottom margin is half the top margin less one pixel; at 96 dpi, 120 twips is 8 px, so
    // the bottom margin is 3 px.
    tlacidla->setContentsMargins(twipsToPixels(kButtonLeft), top, top, top / 2 - 1);
    tlacidla->setSpacing(twipsToPixels(kButtonGap));
    tlacidla->addWidget(cmdDoSuboru);
    tlacidla->addWidget(cmdVytlacit);
    tlacidla->addStretch(1);
    tlacidla->addWidget(cmdCancel);
    linHore->setFixedHeight(2);
    auto *okno = new QVBoxLayout(this);
    okno->setContentsMargins(0, 0, 0, 0);
    okno->setSpacing(0);
    okno->addLayout(tlacidla);
    okno->addWidget(linHore);
    okno->addStretch(1);

    // The first width fits the portrait fallback line plus a margin on each side. The first height
    // is 9000 twips, which is 600 px at 96 dpi.
    const int w = twipsToPixels(modWysiwig::FallbackPortrait + 2 * kMargin);
    resize(w, twipsToPixels(9000));
}

int frmReport::twipsToPixels(int twips) const
{
    // Converts at the logical horizontal dpi, which is also used for heights; 1440 twips at 96 dpi
    // gives 96 px.
    return qRound(twips * logicalDpiX() / 1440.0);
}

QVector<QPushButton *> frmReport::buttonsInOrder() const
{
    QVector<QPushButton *> out;
    // children() lists objects in creation order, so the buttons come out as Save, Print, Close.
    // The line and the text control are not buttons and are skipped.
    for (QObject *o : children())
        if (auto *b = qobject_cast<QPushButton *>(o))
            out.append(b);
    return out;
}

QStringList frmReport::buttonTexts() const
{
    QStringList out;
    for (const QPushButton *b : buttonsInOrder()) {
        out << b->text();
        // A tool tip is listed only when it is not empty, so the list runs caption, tip, caption,
        // tip. The constructor gives all three buttons tips, which makes six entries.
        if (!b->toolTip().isEmpty())
            out << b->toolTip();
    }
    return out;
}

void frmReport::setButtonTexts(const QStringList &texts)
{
    int i = 0;
    for (QPushButton *b : buttonsInOrder()) {
        if (i >= texts.size())
            break;
        // The loop stops when the texts run out, so a shorter list changes only the first entries;
        // two entries set only Save's caption and tool tip.
        b->setText(texts[i++]);
        // A button with no tool tip takes only a caption, which matches the layout that
        // buttonTexts produces.
        if (!b->toolTip().isEmpty()) {
            if (i >= texts.size())
                break;
            b->setToolTip(texts[i++]);
        }
    }
    // A hidden window is laid out later by showEvent.
    if (isVisible())
        Form_Resize();
}

void frmReport::Form_Resize()
{
    // Layout is skipped while minimized; changeEvent runs it again on restore.
    if (isMinimized())
        return;
    {
        HourglassGuard hourglass;
        rtfReport->hide();
        // The buttons' row in place for this size (new captions included).
        layout()->activate();

        // Sets the control's line width to the printer's line, or to the fallback, and returns
        // that width in twips.
        const int lw = modWysiwig::NastavitCielovuSirku(rtfReport, kMargin, kMargin);
        // The control is the line plus one margin wide, or the whole window when the window is
        // narrower. A 9000-twip line at 96 dpi gives 9770 twips, about 651 px.
        int controlWidth = twipsToPixels(lw + kMargin);
        if (width() < controlWidth)
            controlWidth = width();
        const int left = std::max(0, (width() - controlWidth) / 2);
        // The text starts as far below the Print button as the button's top is below the window's
        // top.
        const int textTop = 2 * cmdVytlacit->y() + cmdVytlacit->height();
        rtfReport->setGeometry(left, textTop, controlWidth, std::max(0, height() - textTop));

        // The cursor goes back to the start, so the view shows the report from its top after each
        // layout.
        QTextCursor c = rtfReport->textCursor();
        c.movePosition(QTextCursor::Start);
        rtfReport->setTextCursor(c);
        rtfReport->show();
        rtfReport->setFocus();
        update();
    }
    // Ends the hourglass that Show began, after the guard's scope has closed.
    modKomponent::RestoreSavedPointer();
}

void frmReport::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // As wide as the printer's line, unless the screen is narrower: the
    // buttons stay where they can be reached.
    WindowPlacement::fitOnScreen(this);
    Form_Resize();
}

void frmReport::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A restore or maximize from minimized needs a layout, because Form_Resize returned early
    // while the window was minimized.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible())
        Form_Resize();
}

void frmReport::cmdDoSuboru_Click()
{
    ReportDialogs::SaveRequest request;
    request.filter = QStringLiteral("(*.rtf)|*.rtf");
    request.defaultSuffix = QStringLiteral(".rtf");
    request.fileName = proposedFileName;
    const QString name = ReportDialogs::saveFile(request, this);
    // An empty name ends without saving.
    if (name.isEmpty())
        return;
    QString error;
    bool ok;
    {
        HourglassGuard hourglass;
        ok = rtfReport->saveFile(name, &error);
    }
    // The message shows the error text with the file name on the next line.
    if (!ok)
        ReportDialogs::message(error + QStringLiteral("\r\n") + name, ReportDialogs::Exclamation, this);
}

void frmReport::cmdVytlacit_Click()
{
    QPrinter &printer = modKomponent::Printer();
    if (!ReportDialogs::printDialog(printer, this))
        return;
    QString firstError;
    {
        HourglassGuard hourglass;
        // Copies are printed as separate jobs, each with a count of 1. After the loop the
        // printer's copy count stays at 1.
        const int copies = printer.copyCount();
        const QPageLayout::Orientation wanted = modKomponent::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait;
        for (int i = 0; i < copies; ++i) {
            printer.setCopyCount(1);
            // The orientation is applied again before each copy, and Form_Resize then recomputes
            // the line width for it.
            if (printer.pageLayout().orientation() != wanted)
                printer.setPageOrientation(wanted);
            Form_Resize();
            QString error;
            if (!modWysiwig::VytlacitRichText(rtfReport, kMargin, kMargin, kMargin, kMargin, &error)
                && firstError.isEmpty())
                firstError = error;
        }
    }
    if (!firstError.isEmpty())
        ReportDialogs::message(firstError, ReportDialogs::Exclamation, this);
}

void frmReport::cmdCancel_Click()
{
    close();
}

void frmReport::unload()
{
    if (isVisible())
        done(QDialog::Rejected);
    rtfReport->clear();
}
