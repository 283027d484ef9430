#include "platform/NumberText.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// ASCII text without its blanks; the decimal comma made a point.
bool parseAscii(const char *b, const char *e, double *value)
{
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    if (b == e)
        return false;
    if (*b == '+') { // from_chars takes a minus sign only
        ++b;
        if (b == e || *b == '-')
            return false;
    }
    char small[64];
    std::string large;
    char *buf = small;
    if (e - b > qsizetype(sizeof small)) {
        large.resize(size_t(e - b));
        buf = large.data();
    }
    const qsizetype n = e - b;
    for (qsizetype i = 0; i < n; ++i)
        buf[i] = b[i] == ',' ? '.' : b[i];
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

} // namespace

bool NumberText::decimal(QStringView text, double *value)
{
    const QStringView t = text.trimmed();
    std::string ascii(size_t(t.size()), '\0');
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u >= 0x80)
            return false;
        ascii[size_t(i)] = char(u);
    }
    return parseAscii(ascii.data(), ascii.data() + ascii.size(), value);
}

bool NumberText::decimal(const char *utf8, qsizetype length, double *value)
{
    // Whole numbers as they are stored (a minus and up to 15 digits) are
    // exact in a double: read them without the general parse.
    const bool minus = length > 0 && utf8[0] == '-';
    const qsizetype od = minus ? 1 : 0;
    if (length - od >= 1 && length - od <= 15
        && std::all_of(utf8 + od, utf8 + length, [](char c) { return c >= '0' && c <= '9'; })) {
        quint64 n = 0;
        for (qsizetype i = od; i < length; ++i)
            n = n * 10 + quint64(utf8[i] - '0');
        *value = minus ? -double(n) : double(n);
        return true;
    }
    for (qsizetype i = 0; i < length; ++i) {
        // Other blanks than ASCII ones are trimmed the way QString trims them.
        if (static_cast<unsigned char>(utf8[i]) >= 0x80)
            return decimal(QString::fromUtf8(utf8, length), value);
    }
    return parseAscii(utf8, utf8 + length, value);
}

bool NumberText::wholeNumber(double value, qint64 min, qint64 max, qint64 *result)
{
    if (!std::isfinite(value))
        return false;
    // Explicit, so the floating-point rounding mode plays no part.
    double r = std::floor(value);
    const double rest = value - r;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    // 2^63 itself does not fit, though double(max) of a 64-bit limit rounds to it.
    if (!(r >= double(min) && r <= double(max)) || r >= 9223372036854775808.0)
        return false;
    *result = qint64(r);
    return true;
}

bool NumberText::wholeNumber(QStringView text, qint64 min, qint64 max, qint64 *result)
{
    double v = 0;
    return decimal(text, &v) && wholeNumber(v, min, max, result);
}

int NumberText::hexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray HexNaRetazec(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() / 2 + 1);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = NumberText::hexDigit(text[i].unicode());
        if (hi < 0)
            return QByteArray();
        if (i + 1 < text.size()) {
            const int lo = NumberText::hexDigit(text[i + 1].unicode());
            if (lo < 0)
                return QByteArray();
            out += char(hi * 16 + lo);
        } else {
            out += char(hi);
        }
    }
    return out;
}

QString RetazecNaHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}
