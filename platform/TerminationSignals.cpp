/*
 * Turns Unix termination signals into a Qt signal through a pipe. The handler writes the signal
 * number as one byte to the pipe, and each instance watches the read end with a `QSocketNotifier`
 * and emits `requested` from the event loop. `install()` must come before construction, because
 * the constructor creates the notifier only when the pipe exists. Destruction puts the default
 * actions back.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A signal handler can reach nothing but static storage.
int s_pipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signalNumber)
{
    // The handler can interrupt code that is about to read errno, and write() may change it.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signalNumber);
    // The write end is non-blocking: when the pipe is full, the byte is dropped instead of the
    // handler hanging.
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &b, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        sigaction(s, &sa, nullptr);
}
#endif

} // namespace

bool TerminationSignals::install()
{
#ifdef Q_OS_UNIX
    // The pipe is made once; a further call only sets the handlers again.
    if (s_pipe[0] < 0) {
        if (::pipe(s_pipe) != 0)
            return false;
        for (int fd : s_pipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    setHandler(onTerminationSignal);
    return true;
#else
    return false;
#endif
}

void TerminationSignals::restoreDefaults()
{
#ifdef Q_OS_UNIX
    setHandler(SIG_DFL);
#endif
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (s_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    }
#endif
}

TerminationSignals::~TerminationSignals()
{
    restoreDefaults();
}

void TerminationSignals::readPending()
{
#ifdef Q_OS_UNIX
    unsigned char b = 0;
    int last = 0;
    // Drains every pending byte until the non-blocking read fails. Only the latest signal is
    // reported, and 0 means nothing was read.
    while (::read(s_pipe[0], &b, 1) == 1)
        last = b;
    if (last)
        Q_EMIT requested(last);
#endif
}
