#pragma once

#include <QHash>
#include <QString>

// Private-profile (INI) files with the semantics Windows programs expect:
// sections and keys compare without regard to case, the first match wins,
// a missing file, section or key reads as empty, and a write changes only
// its own line, keeping every other line of the file as it was. The file is
// Windows-1250 text; a new one gets CR LF line ends, an existing one keeps
// its own. It is replaced as a database is saved (AtomicFile): whole or not
// at all, through a link to its target, with the target's mode and group.
//
// A file that is there but cannot be read (no permission, an I/O error, not
// a regular file, larger than a settings file can be) reads as empty and is
// never written over: writes to it fail with the reason. Line breaks in a
// value are written as blanks, so a value stays on its line.
class PrivateProfile
{
public:
    // A settings file is a few hundred bytes; one beyond this is no settings file.
    static constexpr qint64 MaxSize = 1024 * 1024;

    static QString read(const QString &file, const QString &section, const QString &key);
    // Every key of the section with its value as read() gives it, keys in
    // upper case: one pass for a file of many keys. Unlike read(), an absent
    // file fails too (with the reason): the caller asked for that file.
    static bool readSection(const QString &file, const QString &section, QHash<QString, QString> *values,
                            QString *reason, qint64 maxSize = MaxSize);
    // Creates the file, the section and the key as needed. False (with a
    // short reason for a message) when the file could not be written.
    static bool write(const QString &file, const QString &section, const QString &key,
                      const QString &value, QString *reason = nullptr);
    static bool deleteKey(const QString &file, const QString &section, const QString &key,
                          QString *reason = nullptr);
    static bool deleteSection(const QString &file, const QString &section, QString *reason = nullptr);
    // Whether a value written now reads back as it is: no line break, only
    // characters of the code page, no blanks at either end and no quotes
    // around it (a read takes those off).
    static bool readsBack(const QString &value);
};
