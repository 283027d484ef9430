/*
 * Gives a test a pseudo-terminal pair through POSIX calls. The constructor opens and unlocks a
 * master, records the slave's path and, with holdSlave, opens that slave itself and puts it in raw
 * mode. The master is made non-blocking, so write and read loop with poll between attempts. The
 * object owns both descriptors, closes each at most once and cannot be copied.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal for tests: the test holds the master side, the code
// under test opens the slave path. With holdSlave a second slave descriptor
// keeps the terminal alive while the code under test closes and reopens it.
class PtyPair
{
public:
    explicit PtyPair(bool holdSlave = true)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Any failure returns early and leaves m_path empty, so ok() is false; a master already
        // opened is still closed by the destructor.
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        char name[128];
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_path = QString::fromLocal8Bit(name);
        if (holdSlave) {
            m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
            termios t{};
            if (m_slave >= 0 && ::tcgetattr(m_slave, &t) == 0) {
                // Raw mode turns off echo and output processing, so bytes pass between the sides
                // unchanged, line ends included.
                cfmakeraw(&t);
                ::tcsetattr(m_slave, TCSANOW, &t);
            }
        }
        // Without blocking, a read with nothing pending fails with EAGAIN instead of stalling the
        // test.
        const int fl = ::fcntl(m_master, F_GETFL);
        ::fcntl(m_master, F_SETFL, fl | O_NONBLOCK);
    }
    ~PtyPair()
    {
        closeMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return m_master >= 0 && !m_path.isEmpty(); }
    QString path() const { return m_path; }
    int master() const { return m_master; }

    // Resumes after partial writes; on EAGAIN or EINTR it waits up to 100 ms for room and tries
    // again, with no overall limit; any other error gives false.
    bool write(const QByteArray &data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(m_master, data.constData() + done, size_t(data.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{m_master, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else {
                return false;
            }
        }
        return true;
    }

    // Whatever the slave side sent, waiting up to timeoutMs for at least
    // `atLeast` bytes.
    QByteArray read(int atLeast = 1, int timeoutMs = 30000)
    {
        QByteArray out;
        // Once atLeast bytes are in, it keeps reading while data comes and stops at the first
        // empty read. Before that, each pass polls for 20 ms and counts 20 against timeoutMs even
        // when data ends the poll sooner, so 30000 allows at most about 1500 polls.
        for (int waited = 0; waited <= timeoutMs;) {
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0) {
                out.append(buf, n);
                if (out.size() >= atLeast)
                    continue;
            }
            if (out.size() >= atLeast && n <= 0)
                break;
            pollfd p{m_master, POLLIN, 0};
            ::poll(&p, 1, 20);
            waited += 20;
        }
        return out;
    }

    bool masterTermios(termios *t) const { return ::tcgetattr(m_master, t) == 0; }
    bool setMasterTermios(const termios &t) { return ::tcsetattr(m_master, TCSANOW, &t) == 0; }

    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    // Lets a test drop the held slave, so only descriptors of the code under test keep the
    // terminal open.
    void closeSlave()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
