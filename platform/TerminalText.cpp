/*
 * Decides whether a byte string prints as itself, quotes it for a shell when it does not, and
 * cleans text and JSON of control characters. `needsQuoting` and `path` read the bytes the same
 * way, one UTF-8 sequence at a time through `sequence()`, and test each code point with
 * `unsafe()`. So `path` returns the bytes unchanged exactly when `needsQuoting` is false.
 * `printable` and `jsonEscaped` work on their own: one on UTF-16 characters, the other on raw
 * UTF-8 bytes.
 */
#include "platform/TerminalText.h"

#include <QChar>

namespace {

// The UTF-8 sequence at p: its length and code point, or 0 for a byte that
// begins no well-formed sequence.
int sequence(const unsigned char *p, const unsigned char *end, char32_t *cp)
{
    const unsigned c = *p;
    // True only when byte i lies inside the buffer and is a continuation byte (10xxxxxx), so a
    // sequence cut off by `end` is rejected rather than read past.
    const auto next = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    // Lead bytes C0 and C1 are left out because they could only encode code points below 0x80. C3
    // A9 gives (0x03 << 6) | 0x29 = 0xE9.
    if (c >= 0xC2 && c < 0xE0 && next(1)) {
        *cp = ((c & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c < 0xF0 && next(1) && next(2)) {
        *cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        // Overlong three-byte forms (below 0x800) and the UTF-16 surrogates D800 to DFFF are no
        // well-formed sequence.
        return *cp >= 0x800 && (*cp < 0xD800 || *cp > 0xDFFF) ? 3 : 0;
    }
    if (c >= 0xF0 && c < 0xF5 && next(1) && next(2) && next(3)) {
        *cp = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        // F4 90 80 80 decodes to 0x110000, beyond Unicode, and so gives 0, as do overlong forms
        // below 0x10000.
        return *cp >= 0x10000 && *cp <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

// Characters that do not show as themselves: controls, and format
// characters such as the bidirectional overrides that reorder a line.
bool unsafe(char32_t cp)
{
    const QChar::Category c = QChar::category(cp);
    return c == QChar::Other_Control || c == QChar::Other_Format || c == QChar::Separator_Line
        || c == QChar::Separator_Paragraph;
}

// Five bytes get a named escape; any other byte becomes three octal digits. 0xFF = 255 gives 3, 7,
// 7, that is \377.
void escapeByte(unsigned char b, QString &out)
{
    switch (b) {
    case '\n': out += QLatin1String("\\n"); return;
    case '\t': out += QLatin1String("\\t"); return;
    case '\r': out += QLatin1String("\\r"); return;
    case '\\': out += QLatin1String("\\\\"); return;
    case '\'': out += QLatin1String("\\'"); return;
    default: break;
    }
    out += QLatin1Char('\\');
    out += QLatin1Char(char('0' + (b >> 6)));
    out += QLatin1Char(char('0' + ((b >> 3) & 7)));
    out += QLatin1Char(char('0' + (b & 7)));
}

} // namespace

bool TerminalText::needsQuoting(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = p + bytes.size();
    while (p < end) {
        char32_t cp = 0;
        const int n = sequence(p, end, &cp);
        if (n == 0 || unsafe(cp))
            return true;
        p += n;
    }
    return false;
}

QString TerminalText::path(const QByteArray &bytes)
{
    if (!needsQuoting(bytes))
        return QString::fromUtf8(bytes);
    // Runs of plain characters go in '...', the rest byte by byte in $'...'.
    QString out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char *run = p;
        char32_t cp = 0;
        int n = 0;
        // A quote ends the run too, since a single-quoted shell string cannot hold one.
        while (p < end && (n = sequence(p, end, &cp)) > 0 && !unsafe(cp) && cp != '\'')
            p += n;
        if (p > run)
            out += QLatin1Char('\'') + QString::fromUtf8(reinterpret_cast<const char *>(run), p - run)
                   + QLatin1Char('\'');
        if (p == end)
            break;
        // "a'b" becomes 'a'$'\'''b': "a" as a run, the quote escaped inside $'...', then "b" as a
        // new run.
        out += QLatin1String("$'");
        while (p < end) {
            n = sequence(p, end, &cp);
            if (n > 0 && !unsafe(cp) && cp != '\'')
                break;
            // A byte that starts no valid sequence is escaped alone, so decoding resumes at the
            // next byte. A valid but unsafe sequence has all n bytes escaped.
            for (int i = 0; i < qMax(n, 1); ++i)
                escapeByte(p[i], out);
            p += qMax(n, 1);
        }
        out += QLatin1Char('\'');
    }
    return out;
}

QString TerminalText::printable(const QString &text, Layout layout)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (!control)
            continue;
        // In Lines layout a CR stays only as part of CR LF, and ++i steps over its LF. A lone CR
        // still becomes "?".
        if (layout == Lines
            && (c == '\t' || c == '\n' || (c == '\r' && i + 1 < out.size() && out.at(i + 1) == QLatin1Char('\n')))) {
            if (c == '\r')
                ++i;
            continue;
        }
        // One character replaces one, so indexes and the length stay as they were.
        out[i] = QLatin1Char('?');
    }
    return out;
}

QByteArray TerminalText::jsonEscaped(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto b = static_cast<unsigned char>(json[i]);
        // DEL, and U+0080 to U+009F (C2 80 to C2 9F in UTF-8).
        if (b == 0x7F) {
            out += "\\u007f";
        } else if (b == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) >= 0x80
                   && static_cast<unsigned char>(json[i + 1]) < 0xA0) {
            out += "\\u00" + QByteArray::number(static_cast<unsigned char>(json[i + 1]), 16).rightJustified(2, '0');
            ++i;
        } else {
            out += char(b);
        }
    }
    return out;
}
