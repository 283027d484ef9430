#pragma once

#include <QString>
#include <QUrl>
#include <QStringList>
#include <functional>

class QWidget;

// Every message box and file dialog of tebo goes through here, so that the
// model and the device tasks can ask without knowing who answers. The GUI
// installs Qt's dialogs as the front end (UiDialogsQt), tebo-cli its console
// answers; tests answer through the handlers, which take precedence. With
// neither, a message goes to standard error and takes its safe answer (OK
// where it is the only button, else Cancel or No) and a file dialog is
// cancelled.
class UiDialogs
{
public:
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
    enum Icon { NoIcon, Critical, Question, Exclamation, Information };
    // Fixed numbers, so an answer can be stored or compared as a plain value.
    enum Answer { None = 0, AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4,
                  AnswerIgnore = 5, AnswerYes = 6, AnswerNo = 7 };

    struct MessageRequest {
        QString text;
        QString caption;
        Buttons buttons = Ok;
        Icon icon = NoIcon;
        Answer defaultButton = None;
        QWidget *parent = nullptr;  // the window to centre over; opaque below the GUI
    };

    enum FileKind { OpenFile, OpenFiles, SaveFile, PickFolder };
    struct FileRequest {
        FileKind kind = OpenFile;
        QString title;
        QString initialDir;
        QString fileName;       // proposed name (may be a full path)
        QString filter;         // "Description|pattern;pattern|Description|pattern"
        int filterIndex = 1;    // 1-based
        QString defaultSuffix;  // without the dot; added to a name without one while a filter with it is chosen
        bool overwritePrompt = true;
        QWidget *parent = nullptr;
    };
    struct FileResult {
        bool accepted = false;  // false on cancel or failure
        QStringList files;      // chosen paths (one unless OpenFiles)
        int filterIndex = 1;
    };

    using MessageHandler = std::function<Answer(const MessageRequest &)>;
    using FileHandler = std::function<FileResult(const FileRequest &)>;

    // Caption defaults to the application title.
    static Answer message(const QString &text, Buttons buttons = Ok, Icon icon = NoIcon,
                          Answer defaultButton = None, QWidget *parent = nullptr);
    static FileResult fileDialog(const FileRequest &request, QWidget *parent = nullptr);
    // The one file chosen in the dialog, empty when it was cancelled.
    static QString chosenFile(const FileRequest &request, QWidget *parent = nullptr);

    // Opens a document (a local file as well) in the desktop's program for
    // it; false when there is none or nothing could open it.
    using UrlHandler = std::function<bool(const QUrl &)>;
    static bool openUrl(const QUrl &url);

    static void setApplicationTitle(const QString &title);
    static QString applicationTitle();

    // Test seams; an empty function restores the front end.
    static void setMessageHandler(MessageHandler handler);
    static void setFileHandler(FileHandler handler);
    static void setUrlHandler(UrlHandler handler);
    static void setUrlFrontEnd(UrlHandler handler);
    // Who answers when no test handler is set; busy(true) and busy(false)
    // bracket work the user waits for (the wait cursor).
    using BusyHandler = std::function<void(bool busy)>;
    static void setFrontEnd(MessageHandler message, FileHandler file, BusyHandler busy = {});

    // Tells the front end that the user waits for its lifetime.
    class Busy
    {
    public:
        Busy();
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
    };
    // The answer a message takes when nobody can be asked.
    static Answer safeAnswer(Buttons buttons);

    // "Desc|*.a;*.b|All|*.*" -> {"Desc (*.a *.b)", "All (*)"}: Qt name filters.
    static QStringList toQtNameFilters(const QString &filter);

    // The folder a file dialog opens in: that of a proposed full path, else
    // initialDir; a file given as the folder stands for its folder, and a
    // folder that is gone for its nearest existing parent. Empty when none.
    static QString startFolder(const FileRequest &request);

    // Text of a standard button (OK, Yes, No, Cancel, Abort, Retry, Ignore,
    // given by its English text) in the language of Qt's loaded translations.
    static QString standardButtonText(const char *english);
};
