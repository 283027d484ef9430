#pragma once

#include <QObject>

class QWidget;

// Places every dialog and message box over the window it belongs to when it
// is shown. Qt centres a dialog over its parent's window even while that
// window is not shown yet (a dialog asking for a port while its own window
// loads), which puts it in the corner of the screen; here the anchor is the
// nearest window up the parent chain that is on screen, else the active
// window, else the main window.
class claCentrovanieDialogov : public QObject
{
    Q_OBJECT
public:
    // Watches the whole application; once is enough, later calls do nothing.
    static void Nainstalovat();

    // The window a dialog is centred over; null when none is on screen.
    static QWidget *Kotva(const QWidget *dialog);
    // Moves the dialog's frame to the anchor's centre, kept on its screen.
    static void Vycentrovat(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
