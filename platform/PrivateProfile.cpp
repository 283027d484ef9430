#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/Win1250Codec.h"

#include <QHash>
#include <QList>

namespace {

// One line of the file: its text and the line end it has there ("" for a
// last line without one). A write changes only the text of its own lines
// and gives new lines the file's own line end, so a file written by an
// editor keeps its form.
struct Riadok {
    QString text;
    QByteArray koniec;
};
using Riadky = QList<Riadok>;

// The line end of a new line: the file's first one, or CR LF.
QByteArray koniecSuboru(const Riadky &lines)
{
    for (const Riadok &r : lines)
        if (!r.koniec.isEmpty())
            return r.koniec;
    return QByteArrayLiteral("\r\n");
}

// The lines of the file; an absent file has none unless it is wanted. False
// (with the reason) when the file is there but cannot be taken: then it must
// not be written over either, or every setting in it would be lost.
bool readLines(const QString &file, Riadky *lines, QString *reason, qint64 maxSize = PrivateProfile::MaxSize,
               bool missingFails = false)
{
    lines->clear();
    const BoundedFile f = BoundedFile::read(file, maxSize);
    if (f.status() == BoundedFile::Missing && !missingFails)
        return true;
    if (!f.ok()) {
        if (reason)
            *reason = f.reason();
        return false;
    }
    // One character per byte: positions in the text are those in the file.
    const QString text = Win1250Codec::toUnicode(f.data());
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        const bool crLf = c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n');
        lines->append(Riadok{text.mid(from, i - from), crLf ? QByteArrayLiteral("\r\n") : QByteArray(1, char(c.unicode()))});
        if (crLf)
            ++i;
        from = i + 1;
    }
    if (from < text.size())
        lines->append(Riadok{text.mid(from), QByteArray()});
    return true;
}

bool writeLines(const QString &file, const Riadky &lines, QString *reason)
{
    QByteArray data;
    for (const Riadok &r : lines) {
        data += Win1250Codec::fromUnicode(r.text);
        data += r.koniec;
    }
    return AtomicFile::write(file, data, reason);
}

// A new line at pos, with the file's line end; a last line that had none
// gets one before it.
void insertLine(Riadky &lines, qsizetype pos, const QString &text)
{
    const QByteArray koniec = koniecSuboru(lines);
    if (pos > 0 && lines[pos - 1].koniec.isEmpty())
        lines[pos - 1].koniec = koniec;
    lines.insert(pos, Riadok{text, koniec});
}

// Line breaks would start lines of their own (new keys, new sections): a
// name or value is kept on its one line.
QString oneLine(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Section name of a "[name]" line, or a null string for other lines.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const int close = t.indexOf(QLatin1Char(']'));
    const QString name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    return name.trimmed().isNull() ? QStringLiteral("") : name.trimmed();
}

bool keyOf(const QString &line, QString *key, QString *value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                              || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header line of the section, or -1.
int findSection(const Riadky &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i].text);
        if (!s.isNull() && same(s, section.trimmed()))
            return i;
    }
    return -1;
}

// One past the last line of the section starting at header.
int sectionEnd(const Riadky &lines, int header)
{
    int i = header + 1;
    while (i < lines.size() && sectionOf(lines[i].text).isNull())
        ++i;
    return i;
}

int findKey(const Riadky &lines, int header, int end, const QString &key)
{
    for (int i = header + 1; i < end; ++i) {
        QString k;
        if (keyOf(lines[i].text, &k, nullptr) && same(k, key.trimmed()))
            return i;
    }
    return -1;
}

} // namespace

QString PrivateProfile::read(const QString &file, const QString &section, const QString &key)
{
    Riadky lines;
    if (!readLines(file, &lines, nullptr))
        return QString();
    const int header = findSection(lines, section);
    if (header < 0)
        return QString();
    const int end = sectionEnd(lines, header);
    const int at = findKey(lines, header, end, key);
    if (at < 0)
        return QString();
    QString k, v;
    keyOf(lines[at].text, &k, &v);
    return v;
}

bool PrivateProfile::readSection(const QString &file, const QString &section, QHash<QString, QString> *values,
                                 QString *reason, qint64 maxSize)
{
    values->clear();
    Riadky lines;
    if (!readLines(file, &lines, reason, maxSize, true))
        return false;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    const int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (!keyOf(lines[i].text, &k, &v))
            continue;
        k = k.toUpper();
        if (!values->contains(k)) // the first of each name wins, as in read()
            values->insert(k, v);
    }
    return true;
}

bool PrivateProfile::write(const QString &file, const QString &section, const QString &key,
                           const QString &value, QString *reason)
{
    Riadky lines;
    if (!readLines(file, &lines, reason))
        return false;
    const QString sectionName = oneLine(section).trimmed();
    const QString name = oneLine(key).trimmed();
    const QString text = oneLine(value);
    const QString entry = name + QLatin1Char('=') + text;
    int header = findSection(lines, sectionName);
    if (header < 0) {
        insertLine(lines, lines.size(), QLatin1Char('[') + sectionName + QLatin1Char(']'));
        insertLine(lines, lines.size(), entry);
        return writeLines(file, lines, reason);
    }
    const int end = sectionEnd(lines, header);
    const int at = findKey(lines, header, end, name);
    if (at >= 0) {
        QString k;
        keyOf(lines[at].text, &k, nullptr);
        lines[at].text = k + QLatin1Char('=') + text;
    } else {
        // After the last non-blank line of the section.
        int pos = end;
        while (pos > header + 1 && lines[pos - 1].text.trimmed().isEmpty())
            --pos;
        insertLine(lines, pos, entry);
    }
    return writeLines(file, lines, reason);
}

bool PrivateProfile::readsBack(const QString &value)
{
    if (oneLine(value) != value || value.trimmed() != value)
        return false;
    for (const QChar c : value)
        if (!Win1250Codec::canEncode(c))
            return false;
    QString k, v;
    keyOf(QStringLiteral("k=") + value, &k, &v);
    return v == value;
}

bool PrivateProfile::deleteKey(const QString &file, const QString &section, const QString &key, QString *reason)
{
    Riadky lines;
    if (!readLines(file, &lines, reason))
        return false;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    const int at = findKey(lines, header, sectionEnd(lines, header), key);
    if (at < 0)
        return true;
    lines.removeAt(at);
    return writeLines(file, lines, reason);
}

bool PrivateProfile::deleteSection(const QString &file, const QString &section, QString *reason)
{
    Riadky lines;
    if (!readLines(file, &lines, reason))
        return false;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    const int end = sectionEnd(lines, header);
    lines.erase(lines.begin() + header, lines.begin() + end);
    return writeLines(file, lines, reason);
}
