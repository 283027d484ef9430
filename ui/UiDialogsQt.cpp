/*
 * Supplies the Qt message box, file dialog and busy cursor that UiDialogs calls, and install()
 * registers them together with a URL opener and the dialog-centring filter. Requests arrive as
 * UiDialogs structs, and the helper functions translate the program's answer, button-set and icon
 * values into QMessageBox values and back. The file dialog is a SaveDialog so that the replace
 * question goes through UiDialogs::message rather than Qt's own prompt. Button captions come from
 * UiDialogs::standardButtonText, so they follow the program's language and not Qt's.
 */
#include "ui/UiDialogsQt.h"

#include "ui/claCentrovanieDialogov.h"

#include "platform/TeboFileTypeNames.h"
#include "platform/UiDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Turns one program answer into a Qt standard button. None gives NoButton, and so does any value
// the switch does not list.
QMessageBox::StandardButton toQt(UiDialogs::Answer a)
{
    switch (a) {
    case UiDialogs::AnswerOk: return QMessageBox::Ok;
    case UiDialogs::AnswerCancel: return QMessageBox::Cancel;
    case UiDialogs::AnswerAbort: return QMessageBox::Abort;
    case UiDialogs::AnswerRetry: return QMessageBox::Retry;
    case UiDialogs::AnswerIgnore: return QMessageBox::Ignore;
    case UiDialogs::AnswerYes: return QMessageBox::Yes;
    case UiDialogs::AnswerNo: return QMessageBox::No;
    case UiDialogs::None: break;
    }
    return QMessageBox::NoButton;
}

// Reads the value returned by QMessageBox::exec. Any code not listed, such as NoButton, is
// reported as AnswerCancel, so an unexpected result never counts as agreement.
UiDialogs::Answer fromQt(int b)
{
    switch (b) {
    case QMessageBox::Ok: return UiDialogs::AnswerOk;
    case QMessageBox::Cancel: return UiDialogs::AnswerCancel;
    case QMessageBox::Abort: return UiDialogs::AnswerAbort;
    case QMessageBox::Retry: return UiDialogs::AnswerRetry;
    case QMessageBox::Ignore: return UiDialogs::AnswerIgnore;
    case QMessageBox::Yes: return UiDialogs::AnswerYes;
    case QMessageBox::No: return UiDialogs::AnswerNo;
    default: return UiDialogs::AnswerCancel;
    }
}

// Turns a button set into a combination of Qt flags. A value the switch does not list falls back
// to a lone OK button.
QMessageBox::StandardButtons buttonsFor(UiDialogs::Buttons b)
{
    switch (b) {
    case UiDialogs::Ok: return QMessageBox::Ok;
    case UiDialogs::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case UiDialogs::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case UiDialogs::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case UiDialogs::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case UiDialogs::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Exclamation is shown with Qt's Warning icon. NoIcon and any value the switch does not list give
// no icon.
QMessageBox::Icon iconFor(UiDialogs::Icon i)
{
    switch (i) {
    case UiDialogs::Critical: return QMessageBox::Critical;
    case UiDialogs::Question: return QMessageBox::Question;
    case UiDialogs::Exclamation: return QMessageBox::Warning;
    case UiDialogs::Information: return QMessageBox::Information;
    case UiDialogs::NoIcon: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonText {
    QMessageBox::StandardButton button;
    const char *english;
};
// Pairs each standard button with the English caption handed to UiDialogs::standardButtonText. The
// ampersand in "&Yes" and "&No" marks the mnemonic letter.
constexpr ButtonText kButtonTexts[] = {
    {QMessageBox::Ok, "OK"},        {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Yes, "&Yes"},
    {QMessageBox::No, "&No"},       {QMessageBox::Abort, "Abort"},   {QMessageBox::Retry, "Retry"},
    {QMessageBox::Ignore, "Ignore"},
};

// Save dialog whose question before replacing a file goes through
// UiDialogs::message, so it speaks the program's language and tests answer it.
class SaveDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    // When false, accept() skips the replace question. showFileDialog copies it from the request's
    // overwritePrompt in save mode only.
    bool confirmOverwrite = true;

    // The question is asked only in save mode, and only when the first selected path exists and is
    // not a folder. Any answer other than Yes returns without closing, so the dialog stays open
    // for another name. The default answer is No.
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (confirmOverwrite && acceptMode() == AcceptSave && !files.isEmpty()) {
            const QFileInfo info(files.first());
            if (info.exists() && !info.isDir()) {
                const QString question =
                    QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                        .arg(info.fileName());
                if (UiDialogs::message(question, UiDialogs::YesNo, UiDialogs::Exclamation, UiDialogs::AnswerNo, this)
                    != UiDialogs::AnswerYes)
                    return;
            }
        }
        // Reached when no question was needed or the user answered Yes.
        QFileDialog::accept();
    }
};

// With no parent in the request, the box opens over the active window, which may itself be null.
UiDialogs::Answer showMessage(const UiDialogs::MessageRequest &req)
{
    const UiDialogs::Buttons buttons = req.buttons;
    const UiDialogs::Answer defaultButton = req.defaultButton;
    QWidget *parent = req.parent;
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(iconFor(req.icon), req.caption, req.text, buttonsFor(buttons), parent);
    // Only the buttons present in this box are relabelled; box.button returns null for the others.
    for (const ButtonText &b : kButtonTexts)
        if (QAbstractButton *button = box.button(b.button))
            button->setText(UiDialogs::standardButtonText(b.english));
    if (defaultButton != UiDialogs::None)
        box.setDefaultButton(toQt(defaultButton));
    // The close box means Cancel where there is one, else the only button.
    if (buttons == UiDialogs::Ok)
        box.setEscapeButton(QMessageBox::Ok);
    const int r = box.exec();
    // A null clickedButton means the box closed without a button press. A box with only OK then
    // answers OK, and any other box answers Cancel.
    if (box.clickedButton() == nullptr)
        return buttons == UiDialogs::Ok ? UiDialogs::AnswerOk : UiDialogs::AnswerCancel;
    return fromQt(r);
}

// Builds Qt's own non-native file dialog from the request. A cancelled dialog returns the result
// exactly as it was default-constructed.
UiDialogs::FileResult showFileDialog(const UiDialogs::FileRequest &request)
{
    QWidget *parent = request.parent;
    UiDialogs::FileResult result;
    if (!parent)
        parent = QApplication::activeWindow();
    // Declared before dlg so it is destroyed after dlg, which still points to it as its icon
    // provider.
    TeboFileTypeNames typy; // outlives the dialog that uses it
    SaveDialog dlg(parent, request.title.isEmpty() ? UiDialogs::applicationTitle() : request.title);
    // Qt's own dialog speaks the program's language; the desktop's follows the system.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(&typy);
    const QString dir = UiDialogs::startFolder(request);
    if (!dir.isEmpty())
        dlg.setDirectory(dir);
    if (!request.fileName.isEmpty())
        dlg.selectFile(QFileInfo(request.fileName).fileName());
    const QStringList filters = UiDialogs::toQtNameFilters(request.filter);
    // The default suffix belongs to the filters that list it.
    const QString suffix = request.defaultSuffix;
    // Example with suffix "txt": "Text (*.txt)" and "TEXT (*.TXT)" give "txt", "All (*.*)" gives
    // an empty suffix, and an empty filter (no filters at all) gives "txt".
    auto suffixFor = [suffix](const QString &nameFilter) {
        if (suffix.isEmpty())
            return QString();
        if (nameFilter.isEmpty() || nameFilter.contains(QStringLiteral("*.") + suffix, Qt::CaseInsensitive))
            return suffix;
        return QString();
    };
    QString selectedFilter;
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex counts from 1 and is clamped: with 3 filters, 0 selects the first and 7
        // selects the third.
        const int idx = qBound(1, request.filterIndex, int(filters.size()));
        selectedFilter = filters[idx - 1];
        dlg.selectNameFilter(selectedFilter);
    }
    dlg.setDefaultSuffix(suffixFor(selectedFilter));
    // Each filter the user picks re-derives the default suffix, so a name typed under a filter
    // without that suffix is not given one.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg, suffixFor](const QString &f) { dlg.setDefaultSuffix(suffixFor(f)); });
    switch (request.kind) {
    case UiDialogs::OpenFile:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        break;
    case UiDialogs::OpenFiles:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFiles);
        break;
    case UiDialogs::SaveFile:
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The dialog's own question replaces Qt's.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        // With overwritePrompt false, no question is asked at all, because Qt's prompt is switched
        // off as well.
        dlg.confirmOverwrite = request.overwritePrompt;
        break;
    case UiDialogs::PickFolder:
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    dlg.setLabelText(QFileDialog::Reject, UiDialogs::standardButtonText("Cancel"));
    if (dlg.exec() != QDialog::Accepted)
        return result;
    result.files = dlg.selectedFiles();
    result.accepted = !result.files.isEmpty();
    // The chosen filter goes back as a 1-based index. When it is not in the list, for example
    // because there were no filters, the requested index is returned unchanged.
    const int sel = filters.indexOf(dlg.selectedNameFilter());
    result.filterIndex = sel >= 0 ? sel + 1 : request.filterIndex;
    return result;
}

// Qt stacks override cursors, so each call with true needs a matching call with false or the wait
// cursor stays.
void showBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void UiDialogsQt::install()
{
    // Replaces whatever front end UiDialogs had before, so every later message and file request is
    // shown by the functions above.
    UiDialogs::setFrontEnd(showMessage, showFileDialog, showBusy);
    UiDialogs::setUrlFrontEnd([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    // Every dialog and message box opens over the window it belongs to.
    claCentrovanieDialogov::Nainstalovat();
}
