#include "platform/BoundedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/NaPreklad.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BoundedFile::Identity identityFrom(const struct stat &st)
{
    BoundedFile::Identity id;
    id.exists = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// What the status record says of the file: a regular one within the cap is Ok.
BoundedFile::Status kindOf(const struct stat &st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return BoundedFile::NotRegularFile;
    if (qint64(st.st_size) > maxBytes)
        return BoundedFile::TooLarge;
    return BoundedFile::Ok;
}

} // namespace

BoundedFile BoundedFile::read(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty()) {
        BoundedFile f;
        f.m_errno = ENOENT;
        f.m_status = Missing;
        return f;
    }
    return readAt(AT_FDCWD, QFile::encodeName(path), maxBytes);
}

BoundedFile BoundedFile::readAt(int folder, const QByteArray &name, qint64 maxBytes)
{
    BoundedFile f;
    struct stat st{};
    // Looked at before opening: opening a device or a FIFO may block or
    // have effects of its own.
    if (name.isEmpty() || ::fstatat(folder, name.constData(), &st, 0) != 0) {
        f.m_errno = name.isEmpty() ? ENOENT : errno;
        f.m_status = (f.m_errno == ENOENT || f.m_errno == ENOTDIR) ? Missing : ReadError;
        return f;
    }
    if (const Status kind = kindOf(st, maxBytes); kind != Ok) {
        f.m_status = kind;
        return f;
    }
    // Non-blocking, and checked again on the open descriptor: the name may
    // have been switched to something else in between.
    const FileDescriptor d(::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!d.valid()) {
        f.m_errno = errno;
        f.m_status = f.m_errno == ENOENT ? Missing : ReadError;
        return f;
    }
    if (::fstat(d.get(), &st) != 0) {
        f.m_errno = errno;
        f.m_status = ReadError;
        return f;
    }
    if (const Status kind = kindOf(st, maxBytes); kind != Ok) {
        f.m_status = kind;
        return f;
    }
    // The size on record is a hint only (files of /proc show 0, a file may
    // grow while it is read): read to the end, never past the cap. Read
    // straight into the result; one byte more than the cap allows tells a
    // file that is too large.
    const qint64 limit = maxBytes < std::numeric_limits<qint64>::max() ? maxBytes + 1 : maxBytes;
    QByteArray data(qsizetype(std::min<qint64>(qint64(st.st_size) + 1, limit)), Qt::Uninitialized);
    qint64 used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used >= limit) {
                f.m_status = TooLarge;
                return f;
            }
            data.resize(qsizetype(std::min<qint64>(std::max<qint64>(2 * used, 4096), limit)));
        }
        const ssize_t n = ::read(d.get(), data.data() + used, size_t(data.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            f.m_errno = errno;
            f.m_status = ReadError;
            return f;
        }
        if (n == 0)
            break;
        used += n;
    }
    data.truncate(qsizetype(used));
    f.m_data = std::move(data);
    f.m_identity = identityFrom(st);
    f.m_status = Ok;
    return f;
}

BoundedFile::Identity BoundedFile::identityOf(const QString &path)
{
    struct stat st{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Identity();
    return identityFrom(st);
}

QString BoundedFile::reason() const
{
    switch (m_status) {
    case Ok:
        return QString();
    case NotRegularFile:
        return NA_PREKLAD(QStringLiteral("Nie je to obyčajný súbor."));
    case TooLarge:
        return NA_PREKLAD(QStringLiteral("Súbor je príliš veľký."));
    case Missing:
    case ReadError:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(m_errno ? m_errno : EIO));
}
