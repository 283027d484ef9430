/*
 * Routes message boxes, file dialogs, URL opening and busy indication through replaceable handlers
 * kept in one `State`. For each kind of request, a handler set through `setMessageHandler`,
 * `setFileHandler` or `setUrlHandler` comes before the front end set by `setFrontEnd` or
 * `setUrlFrontEnd`. With neither, a message is printed to stderr and answered by `safeAnswer`, a
 * file dialog yields an empty `FileResult`, and `openUrl` returns false. `Busy` reports true to
 * the front end while it lives and false when it ends.
 */
#include "platform/UiDialogs.h"

#include "platform/TeboStandardButtonText.h"

#include <QFileInfo>

#include <cstdio>

namespace {

struct State {
    QString title = QStringLiteral("TEBO");
    UiDialogs::MessageHandler messageHandler;
    UiDialogs::FileHandler fileHandler;
    UiDialogs::MessageHandler frontEndMessage;
    UiDialogs::FileHandler frontEndFile;
    UiDialogs::BusyHandler frontEndBusy;
    UiDialogs::UrlHandler urlHandler;
    UiDialogs::UrlHandler frontEndUrl;
};

State &state()
{
    // Built on first call, so every function here shares one `State` whatever the order of static
    // initialisation.
    static State s;
    return s;
}

} // namespace

QString UiDialogs::standardButtonText(const char *english)
{
    return teboStandardButtonText(english);
}

UiDialogs::Answer UiDialogs::safeAnswer(Buttons buttons)
{
    // The answer that leaves things as they are: Ok for Ok, No for YesNo, Abort for
    // AbortRetryIgnore, and Cancel for every set that has a Cancel button.
    switch (buttons) {
    case Ok: return AnswerOk;
    case YesNo: return AnswerNo;
    case AbortRetryIgnore: return AnswerAbort;
    case OkCancel:
    case YesNoCancel:
    case RetryCancel: break;
    }
    return AnswerCancel;
}

UiDialogs::Answer UiDialogs::message(const QString &text, Buttons buttons, Icon icon,
                                     Answer defaultButton, QWidget *parent)
{
    const MessageRequest req{text, state().title, buttons, icon, defaultButton, parent};
    if (state().messageHandler)
        return state().messageHandler(req);
    if (state().frontEndMessage)
        return state().frontEndMessage(req);
    // With no handler, no one can be asked: the text goes to stderr and the answer is chosen
    // without the user.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return safeAnswer(buttons);
}

UiDialogs::FileResult UiDialogs::fileDialog(const FileRequest &request, QWidget *parent)
{
    FileRequest req = request;
    // A null parent keeps the one the request already carries.
    if (parent)
        req.parent = parent;
    if (state().fileHandler)
        return state().fileHandler(req);
    if (state().frontEndFile)
        return state().frontEndFile(req);
    return FileResult();
}

// "XML (*.xml)|*.xml;*.XML|All|*.*" gives "XML (*.xml *.XML)" and "All (*)". A trailing
// description without patterns is dropped by the i + 1 bound.
QStringList UiDialogs::toQtNameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses, so strip any the
        // description already carries.
        const int paren = desc.lastIndexOf(QLatin1Char('('));
        if (paren >= 0 && desc.endsWith(QLatin1Char(')')))
            desc = desc.left(paren).trimmed();
        const QString pats = patterns.join(QLatin1Char(' '));
        // A description that is empty, or was only parentheses, leaves just "(patterns)".
        out << (desc.isEmpty() ? QStringLiteral("(%1)").arg(pats) : QStringLiteral("%1 (%2)").arg(desc, pats));
    }
    return out;
}

QString UiDialogs::startFolder(const FileRequest &request)
{
    // An absolute file name's folder takes the place of initialDir. The loop then climbs to the
    // nearest existing directory: for /a/b/c where only /a exists, the result is /a. Reaching the
    // root without one gives an empty string.
    QString folder = request.initialDir;
    if (!request.fileName.isEmpty()) {
        const QFileInfo fi(request.fileName);
        if (fi.isAbsolute())
            folder = fi.absolutePath();
    }
    if (folder.isEmpty())
        return QString();
    folder = QFileInfo(folder).absoluteFilePath();
    for (;;) {
        const QFileInfo fi(folder);
        if (fi.isDir())
            return fi.absoluteFilePath();
        const QString parent = fi.absolutePath();
        if (parent == folder || parent.isEmpty())
            return QString();
        folder = parent;
    }
}

QString UiDialogs::chosenFile(const FileRequest &request, QWidget *parent)
{
    const FileResult r = fileDialog(request, parent);
    // Empty when the dialog was cancelled or returned no file.
    return r.accepted && !r.files.isEmpty() ? r.files.first() : QString();
}

void UiDialogs::setApplicationTitle(const QString &title) { state().title = title; }
QString UiDialogs::applicationTitle() { return state().title; }
void UiDialogs::setMessageHandler(MessageHandler handler) { state().messageHandler = std::move(handler); }
void UiDialogs::setFileHandler(FileHandler handler) { state().fileHandler = std::move(handler); }

void UiDialogs::setUrlHandler(UrlHandler handler) { state().urlHandler = std::move(handler); }
void UiDialogs::setUrlFrontEnd(UrlHandler handler) { state().frontEndUrl = std::move(handler); }

bool UiDialogs::openUrl(const QUrl &url)
{
    if (state().urlHandler)
        return state().urlHandler(url);
    // False when no URL handler or front end is set.
    return state().frontEndUrl && state().frontEndUrl(url);
}

void UiDialogs::setFrontEnd(MessageHandler message, FileHandler file, BusyHandler busy)
{
    state().frontEndMessage = std::move(message);
    state().frontEndFile = std::move(file);
    state().frontEndBusy = std::move(busy);
}

UiDialogs::Busy::Busy()
{
    // True on construction and false in the destructor, so a scope holding a `Busy` marks the
    // front end busy.
    if (state().frontEndBusy)
        state().frontEndBusy(true);
}

UiDialogs::Busy::~Busy()
{
    if (state().frontEndBusy)
        state().frontEndBusy(false);
}
