#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole, as the database save does: the new content is
// written beside the file that holds the data (a symbolic link is followed
// to its target and stays a link), gets that file's mode and group, is
// synced, and one rename puts it in place. Until then the old content stays
// whole; a write that fails leaves it untouched.
class AtomicFile
{
public:
    // The file a write through path changes: links followed to the file
    // that holds the data, also when it does not exist yet. A loop of links
    // is left as it is, and the write then fails on it.
    static QString target(const QString &path);
    // Makes a rename in the folder durable: the directory entry is on disk too.
    static void syncFolder(const QString &folder);
    // The whole new content of path. False (with the reason for a message)
    // when it could not be written; the file is then as it was.
    static bool write(const QString &path, const QByteArray &data, QString *reason = nullptr);
};
