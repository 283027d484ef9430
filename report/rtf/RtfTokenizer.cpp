/*
 * Splits RTF bytes into tokens on demand. Each next() call returns one brace, control word,
 * control symbol, hex escape or run of text, skipping bare line breaks, and returns a
 * default-built token with the end offset once the data runs out. binary() hands the caller raw
 * bytes from the current position, so it must be called right after the \binN token, whose
 * trailing space word() has already consumed.
 */
#include "RtfTokenizer.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <limits>

namespace {

bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool endsText(char c)
{
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

} // namespace

RtfToken RtfTokenizer::next()
{
    const qsizetype n = m_data.size();
    while (m_pos < n) {
        RtfToken t;
        t.offset = m_pos;
        switch (m_data[m_pos]) {
        case '{':
            ++m_pos;
            t.kind = RtfToken::OpenGroup;
            return t;
        case '}':
            ++m_pos;
            t.kind = RtfToken::CloseGroup;
            return t;
        case '\\':
            ++m_pos;
            return control(t.offset);
        case '\r':
        case '\n':
            // Bare line breaks are skipped, and text runs stop at them, so no token carries one.
            ++m_pos;
            continue;
        default:
            while (m_pos < n && !endsText(m_data[m_pos]))
                ++m_pos;
            t.kind = RtfToken::Text;
            // The text points into m_data rather than copying it.
            t.text = QByteArrayView(m_data.constData() + t.offset, m_pos - t.offset);
            return t;
        }
    }
    RtfToken end;
    end.offset = m_pos;
    return end;
}

std::optional<QByteArrayView> RtfTokenizer::binary(qint64 n)
{
    // A count past the remaining data returns nothing and leaves the position unchanged; a
    // negative count gives an empty view.
    if (n > m_data.size() - m_pos)
        return std::nullopt;
    n = std::max<qint64>(n, 0);
    const QByteArrayView bytes(m_data.constData() + m_pos, n);
    m_pos += n;
    return bytes;
}

RtfToken RtfTokenizer::control(qsizetype offset)
{
    const int c = peek();
    // A backslash at the end of the data gives a Truncated token.
    if (c < 0) {
        RtfToken t;
        t.kind = RtfToken::Truncated;
        t.offset = offset;
        return t;
    }
    if (isLetter(c))
        return word(offset);
    ++m_pos;
    // Any other character after the backslash is a control symbol, such as '{' in \{.
    if (c == '\'')
        return hexByte(offset);
    RtfToken t;
    t.kind = RtfToken::Symbol;
    t.offset = offset;
    t.symbol = static_cast<char>(c);
    return t;
}

// Letters, an optional signed number and the space that ends it. Only the
// first 32 letters count; the number is kept within int.
RtfToken RtfTokenizer::word(qsizetype offset)
{
    const qsizetype start = m_pos;
    while (m_pos < m_data.size() && isLetter(static_cast<unsigned char>(m_data[m_pos])))
        ++m_pos;
    RtfToken t;
    t.kind = RtfToken::Word;
    t.offset = offset;
    t.keyword = rtfKeyword(std::string_view(m_data.constData() + start, std::min<qsizetype>(m_pos - start, 32)));
    bool neg = false;
    // A '-' is taken even when no digit follows, and hasParam is then false.
    if (peek() == '-') {
        neg = true;
        ++m_pos;
    }
    qint64 value = 0;
    int digits = 0;
    while (m_pos < m_data.size() && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
        // Digits past the twelfth are consumed but ignored, since twelve fit in qint64; the clamp
        // then maps \fs99999999999 to 2147483647.
        if (digits < 12)
            value = value * 10 + (m_data[m_pos] - '0');
        ++digits;
        ++m_pos;
    }
    t.hasParam = digits > 0;
    value = std::clamp<qint64>(neg ? -value : value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    t.param = static_cast<int>(value);
    if (peek() == ' ')
        ++m_pos;
    return t;
}

// A bad escape is dropped with its two characters, as long as they are not
// the file's structure.
RtfToken RtfTokenizer::hexByte(qsizetype offset)
{
    auto take = [&]() -> int {
        const int ch = peek();
        // At the end of the data, or before a backslash or brace, take returns -2 without
        // consuming, so \'4{ becomes BadHex and leaves '{' for the next token.
        if (ch < 0 || ch == '\\' || ch == '{' || ch == '}')
            return -2;
        ++m_pos;
        return NumberText::hexDigit(char16_t(ch));
    };
    const int h1 = take();
    const int h2 = h1 == -2 ? -2 : take();
    RtfToken t;
    t.offset = offset;
    if (h1 < 0 || h2 < 0) {
        t.kind = RtfToken::BadHex;
        return t;
    }
    t.kind = RtfToken::HexByte;
    t.byte = static_cast<unsigned char>(h1 * 16 + h2);
    return t;
}
