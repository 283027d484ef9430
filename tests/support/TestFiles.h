#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes data to a file named name below enough nested folders of long
// names that its path is longer than PATH_MAX: no call takes that path
// whole, so each folder is made and entered by its name. Returns the path.
inline QByteArray writeBeyondPathMax(const QString &root, const QByteArray &name, const QByteArray &data)
{
    QByteArray path = QFile::encodeName(root);
    int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray level(200, 'd');
    while (dir >= 0 && path.size() <= PATH_MAX) {
        ::mkdirat(dir, level.constData(), 0700);
        const int next = ::openat(dir, level.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(dir);
        dir = next;
        path += '/' + level;
    }
    if (dir < 0)
        return QByteArray();
    const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
    if (fd >= 0)
        ::close(fd);
    ::close(dir);
    return ok ? path + '/' + name : QByteArray();
}

// Removes the folder name in the open folder parent with all it holds, by
// names alone, so that paths longer than PATH_MAX go too (QDir cannot
// remove them).
inline void removeTreeAt(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        QList<QByteArray> names;
        const int copy = ::dup(fd);
        DIR *d = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!d && copy >= 0)
            ::close(copy);
        if (d) {
            while (const dirent *e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names << QByteArray(e->d_name);
            ::closedir(d);
        }
        for (const QByteArray &n : names)
            if (::unlinkat(fd, n.constData(), 0) != 0)
                removeTreeAt(fd, n.constData());
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Puts at path something that is no readable regular file, also as root:
// "folder", "fifo", "device" (a link to /dev/zero), "ioerror" (a link to a
// file whose reading fails: /proc/self/mem) or "oversize:N" (a file of N
// bytes that takes no room on disk).
inline bool makeOddFile(const QString &kind, const QString &path)
{
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("ioerror"))
        return QFile::link(QStringLiteral("/proc/self/mem"), path);
    if (kind.startsWith(QLatin1String("oversize:"))) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.resize(kind.mid(9).toLongLong());
    }
    return false;
}

// The system's own text for an error number, in the machine's language: what
// the program shows beside a failed system call.
inline QString systemErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The columns "kind" and "reason" and a row for each kind of makeOddFile: a
// file that is no readable regular file, with the reason its message gives;
// oversize is a size beyond the reader's cap.
inline void oddFileRows(qint64 oversize)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("Nie je to obyčajný súbor.");
    QTest::newRow("folder") << QStringLiteral("folder") << notRegular;
    QTest::newRow("FIFO") << QStringLiteral("fifo") << notRegular;
    QTest::newRow("endless device") << QStringLiteral("device") << notRegular;
    QTest::newRow("read error") << QStringLiteral("ioerror") << systemErrorText(EIO);
    QTest::newRow("over the size cap") << QStringLiteral("oversize:%1").arg(oversize)
                                       << QStringLiteral("Súbor je príliš veľký.");
}

// A file of tests/data/report; a missing one ends the test program.
inline QByteArray reportFixture(const char *name)
{
    QFile f(qEnvironmentVariable("TEBO_TEST_DATA") + QStringLiteral("/report/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}
