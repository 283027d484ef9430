#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What one run of tebo-cli gave.
struct Beh {
    int kod = -1;   // exit status; -1 did not end, -2 crashed
    QString out;
    QString err;
};

// tebo-cli as a child process without a display and with a windowing
// platform that would need one: a program that opened a window would fail.
// The application folder is appdir; the working folder is pracovny.
inline void PripravitCli(QProcess &p, const QString &pracovny, const QString &appdir, const QStringList &argumenty)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(pracovny);
    p.setProgram(QStringLiteral(TEBO_CLI_PATH));
    p.setArguments(QStringList{QStringLiteral("--appdir"), appdir} + argumenty);
}

// The end of a started run (it may have ended already); generous limits for
// a loaded machine.
inline Beh DokoncitCli(QProcess &p)
{
    Beh b;
    if (p.state() == QProcess::Starting && !p.waitForStarted(30000))
        return b;
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(180000))
        return b;
    if (p.error() == QProcess::FailedToStart)
        return b;
    b.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    b.out = QString::fromUtf8(p.readAllStandardOutput());
    b.err = QString::fromUtf8(p.readAllStandardError());
    return b;
}

inline Beh SpustitCli(const QString &pracovny, const QString &appdir, const QStringList &argumenty)
{
    QProcess p;
    PripravitCli(p, pracovny, appdir, argumenty);
    p.start();
    return DokoncitCli(p);
}
