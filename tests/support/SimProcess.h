/*
 * Runs the tebo-sim program as a child process with its own temporary folder, where it is told to
 * write a state file. start() launches it with the mode, --state and that file, then the extra
 * arguments, and waits for its first output line, which must be "PTY " and the terminal path for
 * the code under test. command() writes a line to its standard input and signalUser1() sends
 * SIGUSR1. state(), values() and value() read the state file as key=value lines. stop(), also run
 * by the destructor, terminates the process and kills it if needed.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// One tebo-sim child process with its pseudo-terminal and state file.
class SimProcess
{
public:
    SimProcess() = default;
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    bool start(const QString &mode, const QStringList &args = {})
    {
        if (!m_dir.isValid())
            return false;
        m_state = m_dir.filePath(QStringLiteral("state.txt"));
        m_proc.setProgram(QStringLiteral(TEBO_SIM_PATH));
        m_proc.setArguments(QStringList{mode, QStringLiteral("--state"), m_state} + args);
        // The child's standard error goes to the test's own, while standard output stays readable
        // for the PTY line.
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        // Generous limits: a loaded machine may take seconds to start a
        // process, more so under the sanitizers.
        if (!m_proc.waitForStarted(30000))
            return false;
        // Waits for a whole line, each wait up to 30 s; a process that ends or stays silent makes
        // start() false.
        while (!m_proc.canReadLine()) {
            if (!m_proc.waitForReadyRead(30000))
                return false;
        }
        const QString line = QString::fromLocal8Bit(m_proc.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("PTY ")))
            return false;
        m_path = line.mid(4);
        return true;
    }

    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            // terminate() asks the process to end; only if it has not ended within 30 s is it
            // killed.
            if (!m_proc.waitForFinished(30000)) {
                m_proc.kill();
                m_proc.waitForFinished(30000);
            }
        }
    }

    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    QProcess &process() { return m_proc; }

    void command(const QByteArray &cmd)
    {
        m_proc.write(cmd + '\n');
        m_proc.waitForBytesWritten(30000);
    }
    void signalUser1() { ::kill(pid_t(m_proc.processId()), SIGUSR1); }

    QStringList state() const
    {
        QFile f(m_state);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // A file ending in a newline would give an empty last entry; it is dropped, so
        // "a=1\nb=2\n" gives two lines.
        QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Values of one key, in order.
    QStringList values(const QString &key) const
    {
        QStringList out;
        // The '=' in the prefix keeps key "a" from matching a line "ab=1".
        const QString prefix = key + QLatin1Char('=');
        for (const QString &l : state())
            if (l.startsWith(prefix))
                out << l.mid(prefix.size());
        return out;
    }
    QString value(const QString &key) const
    {
        const QStringList v = values(key);
        // An empty string when the key never appears.
        return v.isEmpty() ? QString() : v.first();
    }

private:
    QTemporaryDir m_dir;
    QString m_state;
    QString m_path;
    QProcess m_proc;
};
