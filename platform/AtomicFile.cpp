/*
 * Replaces a file through QSaveFile. write resolves links with target, then writes the temporary
 * file. It gives that file the old file's group and mode and fsyncs it. It commits the rename,
 * then syncFolder fsyncs the directory. Any failure cancels, leaving the old content.
 */
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString AtomicFile::target(const QString &path)
{
    QFileInfo fi(path);
    // Follows at most 40 links; past that the chain is treated as a loop and the path is returned
    // unchanged.
    for (int i = 0; i < 40 && fi.isSymLink(); ++i)
        fi.setFile(fi.symLinkTarget());
    return fi.isSymLink() ? path : fi.filePath();
}

void AtomicFile::syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool AtomicFile::write(const QString &path, const QByteArray &data, QString *reason)
{
    const QString ciel = target(path);
    struct stat povodny{};
    // The old file's status is read before writing; group and mode are copied only when it
    // existed.
    const bool existuje = ::stat(QFile::encodeName(ciel).constData(), &povodny) == 0;
    QSaveFile f(ciel);
    QString chyba;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(data) != data.size())
        chyba = f.errorString();
    else if (::fsync(f.handle()) != 0)
        chyba = QString::fromLocal8Bit(std::strerror(errno));
    if (chyba.isEmpty() && existuje) {
        // The group where the user may set it, then the mode (the umask
        // does not apply to it), in this order: a change of group may clear
        // the set-id bits.
        const int skupina = ::fchown(f.handle(), uid_t(-1), povodny.st_gid);
        // A group the user may not set is ignored rather than failing the write.
        Q_UNUSED(skupina);
        ::fchmod(f.handle(), povodny.st_mode & 07777);
    }
    if (chyba.isEmpty() && !f.commit())
        chyba = f.errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : f.errorString();
    if (!chyba.isEmpty()) {
        f.cancelWriting();
        if (reason)
            *reason = chyba;
        return false;
    }
    // Only after the commit, since the rename is the directory change being made durable.
    syncFolder(QFileInfo(ciel).absolutePath());
    return true;
}
