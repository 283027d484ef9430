#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// Reads a whole file that comes from outside the program (database,
// settings, translations, templates, a file the user picked) and takes it
// only when it is a regular file of at most maxBytes. FIFOs, devices and
// folders are refused without being read, so nothing can hang on them, and
// the size is checked before any reading.
//
//   const BoundedFile f = BoundedFile::read(path, 1024 * 1024);
//   if (!f.ok())
//       message(LokalizujText("...") + "\r\n" + path + "\r\n" + LokalizujText(f.reason()));
//   else
//       parse(f.data());
class BoundedFile
{
public:
    enum Status {
        Ok,
        Missing,        // nothing at the path (or a dangling link)
        NotRegularFile, // a folder, FIFO, device or socket
        TooLarge,       // more than maxBytes
        ReadError       // no permission, an I/O error
    };

    // Which file is on disk: device, inode, size and modification time. Two
    // identities differ when the file was replaced or rewritten.
    struct Identity {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Identity &o) const
        {
            return exists == o.exists && device == o.device && inode == o.inode && size == o.size
                && modifiedNs == o.modifiedNs;
        }
        bool operator!=(const Identity &o) const { return !(*this == o); }
    };

    static BoundedFile read(const QString &path, qint64 maxBytes);
    // The same for a name in an open folder (or AT_FDCWD), taken byte for
    // byte: a name that is no text of the locale, or a path longer than the
    // system takes at once, is read as any other.
    static BoundedFile readAt(int folder, const QByteArray &name, qint64 maxBytes);
    // The identity of whatever a path names now, links followed.
    static Identity identityOf(const QString &path);

    bool ok() const { return m_status == Ok; }
    Status status() const { return m_status; }
    const QByteArray &data() const { return m_data; }
    // The content moved out, for a reader that works in place and would
    // otherwise copy it.
    QByteArray takeData() { return std::move(m_data); }
    // Why the file was refused: a short sentence for a message, without the
    // path (pass it through LokalizujText); empty when ok.
    QString reason() const;
    // The errno behind Missing and ReadError, else 0.
    int systemError() const { return m_errno; }
    // The file that was read (valid when ok).
    Identity identity() const { return m_identity; }

private:
    Status m_status = Missing;
    int m_errno = 0;
    QByteArray m_data;
    Identity m_identity;
};
