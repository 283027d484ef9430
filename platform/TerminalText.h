#pragma once

#include <QByteArray>
#include <QString>

// Text from files and file names made safe to print line by line: a file
// name may hold a line break or a TAB that would pass for the start of
// another line or field, and a database field may hold control sequences
// that move a terminal's cursor or retitle its window.
class TerminalText
{
public:
    // A path as the file system has it, for one line of output: unchanged
    // when it is UTF-8 without control or format characters; otherwise
    // quoted as ls quotes it, so a shell reads the same bytes back:
    // '/srv/a'$'\n''b.qz.xml', $'\377' for a byte that is no UTF-8.
    static QString path(const QByteArray &bytes);
    // Whether path() would quote it.
    static bool needsQuoting(const QByteArray &bytes);

    enum Layout {
        OneLine, // every control character goes
        Lines    // TAB, LF and CR LF stay
    };
    // The text with each control character (C0, DEL, C1) replaced by "?".
    static QString printable(const QString &text, Layout layout = OneLine);
    // JSON text with DEL and the C1 controls written as \u escapes (the
    // same JSON; QJsonDocument writes them as they are).
    static QByteArray jsonEscaped(const QByteArray &json);
};
