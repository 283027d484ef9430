/*
 * Gives the report component its message box, save dialog and print dialog. Each one is answered
 * by the matching member of the static Handlers when it is set, and by a Qt dialog otherwise.
 * setHandlers replaces the whole set at once. Button texts come from teboStandardButtonText, so
 * they follow the program's language. saveFile adds the default extension to a name without one,
 * however the name was chosen.
 */
#include "ReportDialogs.h"

#include "platform/TeboFileTypeNames.h"
#include "platform/TeboStandardButtonText.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace {

ReportDialogs::Handlers &current()
{
    static ReportDialogs::Handlers h;
    return h;
}

// "Desc|*.a;*.b|..." -> Qt name filters.
QStringList nameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // The parts are read as description and pattern pairs, and a final description with no
    // patterns is dropped. Example: "Text|*.txt;*.rtf" gives "Text (*.txt *.rtf)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString desc = parts[i].trimmed();
        // A description that already names its patterns is used as it is.
        out << (desc.contains(QLatin1Char('(')) ? desc : desc + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

} // namespace

void ReportDialogs::setHandlers(const Handlers &handlers)
{
    current() = handlers;
}

ReportDialogs::Handlers ReportDialogs::handlers()
{
    return current();
}

void ReportDialogs::message(const QString &text, Icon icon, QWidget *parent)
{
    // The handler gets only the text and the icon; the box has the single OK button, so there is
    // no answer to return.
    if (current().message) {
        current().message(text, icon);
        return;
    }
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case Critical: qi = QMessageBox::Critical; break;
    case Question: qi = QMessageBox::Question; break;
    // Qt has no exclamation icon, so Warning stands for it.
    case Exclamation: qi = QMessageBox::Warning; break;
    case Information: qi = QMessageBox::Information; break;
    case NoIcon: break;
    }
    QMessageBox box(qi, title(), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(teboStandardButtonText("OK"));
    box.exec();
}

QString ReportDialogs::saveFile(const SaveRequest &request, QWidget *parent)
{
    QString name;
    if (current().save) {
        name = current().save(request);
    } else {
        TeboFileTypeNames typy; // outlives the dialog that uses it
        QFileDialog dlg(parent);
        // Qt's own dialog speaks the program's language; the desktop's follows the system.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setIconProvider(&typy);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setNameFilters(nameFilters(request.filter));
        QString suffix = request.defaultSuffix;
        // Qt wants the suffix without its dot, so ".rtf" and "rtf" are both accepted.
        if (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        dlg.setDefaultSuffix(suffix);
        if (!request.fileName.isEmpty())
            dlg.selectFile(request.fileName);
        dlg.setLabelText(QFileDialog::Reject, teboStandardButtonText("Cancel"));
        // On cancel, name stays empty and is returned as such.
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            name = dlg.selectedFiles().constFirst();
    }
    // The default extension goes onto a name that has none.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !request.defaultSuffix.isEmpty()) {
        // This also covers names from the save handler. Example: "report" with default suffix
        // "rtf" becomes "report.rtf", while "report.txt" is kept as it is.
        QString suffix = request.defaultSuffix;
        if (!suffix.startsWith(QLatin1Char('.')))
            suffix.prepend(QLatin1Char('.'));
        name += suffix;
    }
    return name;
}

bool ReportDialogs::printDialog(QPrinter &printer, QWidget *parent)
{
    // The handler decides, in place of the dialog, whether printing goes ahead.
    if (current().print)
        return current().print(printer);
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Each button box found among the dialog's children gets its Cancel text in the program's
    // language.
    const auto boxes = dlg.findChildren<QDialogButtonBox *>();
    for (QDialogButtonBox *b : boxes)
        if (QPushButton *zrusit = b->button(QDialogButtonBox::Cancel))
            zrusit->setText(teboStandardButtonText("Cancel"));
    return dlg.exec() == QDialog::Accepted;
}
