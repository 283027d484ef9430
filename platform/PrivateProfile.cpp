#include "platform/PrivateProfile.h"

#include "platform/BoundedFile.h"
#include "platform/Win1250Codec.h"

#include <QHash>
#include <QSaveFile>
#include <QStringList>

namespace {

// The lines of the file; an absent file has none unless it is wanted. False
// (with the reason) when the file is there but cannot be taken: then it must
// not be written over either, or every setting in it would be lost.
bool readLines(const QString &file, QStringList *lines, QString *reason, qint64 maxSize = PrivateProfile::MaxSize,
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
    QString text = Win1250Codec::toUnicode(f.data());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    *lines = text.split(QLatin1Char('\n'));
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

bool writeLines(const QString &file, const QStringList &lines, QString *reason)
{
    QSaveFile f(file);
    QByteArray data;
    for (const QString &l : lines) {
        data += Win1250Codec::fromUnicode(l);
        data += "\r\n";
    }
    if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit())
        return true;
    if (reason)
        *reason = f.errorString();
    return false;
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
int findSection(const QStringList &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i]);
        if (!s.isNull() && same(s, section.trimmed()))
            return i;
    }
    return -1;
}

// One past the last line of the section starting at header.
int sectionEnd(const QStringList &lines, int header)
{
    int i = header + 1;
    while (i < lines.size() && sectionOf(lines[i]).isNull())
        ++i;
    return i;
}

int findKey(const QStringList &lines, int header, int end, const QString &key)
{
    for (int i = header + 1; i < end; ++i) {
        QString k;
        if (keyOf(lines[i], &k, nullptr) && same(k, key.trimmed()))
            return i;
    }
    return -1;
}

} // namespace

QString PrivateProfile::read(const QString &file, const QString &section, const QString &key)
{
    QStringList lines;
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
    keyOf(lines[at], &k, &v);
    return v;
}

bool PrivateProfile::readSection(const QString &file, const QString &section, QHash<QString, QString> *values,
                                 QString *reason, qint64 maxSize)
{
    values->clear();
    QStringList lines;
    if (!readLines(file, &lines, reason, maxSize, true))
        return false;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    const int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (!keyOf(lines[i], &k, &v))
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
    QStringList lines;
    if (!readLines(file, &lines, reason))
        return false;
    const QString sectionName = oneLine(section).trimmed();
    const QString name = oneLine(key).trimmed();
    const QString text = oneLine(value);
    const QString entry = name + QLatin1Char('=') + text;
    int header = findSection(lines, sectionName);
    if (header < 0) {
        lines << QLatin1Char('[') + sectionName + QLatin1Char(']') << entry;
        return writeLines(file, lines, reason);
    }
    const int end = sectionEnd(lines, header);
    const int at = findKey(lines, header, end, name);
    if (at >= 0) {
        QString k;
        keyOf(lines[at], &k, nullptr);
        lines[at] = k + QLatin1Char('=') + text;
    } else {
        // After the last non-blank line of the section.
        int pos = end;
        while (pos > header + 1 && lines[pos - 1].trimmed().isEmpty())
            --pos;
        lines.insert(pos, entry);
    }
    return writeLines(file, lines, reason);
}

bool PrivateProfile::deleteKey(const QString &file, const QString &section, const QString &key, QString *reason)
{
    QStringList lines;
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
    QStringList lines;
    if (!readLines(file, &lines, reason))
        return false;
    const int header = findSection(lines, section);
    if (header < 0)
        return true;
    const int end = sectionEnd(lines, header);
    lines.erase(lines.begin() + header, lines.begin() + end);
    return writeLines(file, lines, reason);
}
