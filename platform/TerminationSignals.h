#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the user-interface
// thread, so that a request to end the program from outside runs the same
// path as closing its window. A signal that arrives before the event loop
// runs waits in a pipe until it does. One instance per program.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; call first thing in main, before any thread.
    static bool install();
    // Back to the default action: a further signal ends the program at once.
    static void restoreDefaults();

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void readPending();
    QSocketNotifier *m_notifier = nullptr;
};
