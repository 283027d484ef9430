#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The system's own text for an error number, in the machine's language: what
// the program shows beside a failed system call.
inline QString systemErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
