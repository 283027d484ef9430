#pragma once

#include "RtfKeyword.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One piece of the file's syntax.
struct RtfToken {
    enum Kind {
        End,        // no input left
        OpenGroup,  // '{'
        CloseGroup, // '}'
        Word,       // a control word: keyword, and param when hasParam
        Symbol,     // '\' and one character that is no letter
        HexByte,    // \'hh: byte
        BadHex,     // \' without two hex digits
        Truncated,  // '\' as the last byte
        Text,       // bytes of text, up to the next brace, '\' or line end
    };
    Kind kind = End;
    qsizetype offset = 0; // where the token starts
    RtfKeyword keyword = RtfKeyword::None;
    bool hasParam = false;
    int param = 0;
    char symbol = 0;
    unsigned char byte = 0;
    QByteArrayView text;
};

// Cuts RTF bytes into tokens. Line ends are no text in RTF and are passed
// over; the bytes of \binN are taken out by binary().
class RtfTokenizer
{
public:
    explicit RtfTokenizer(const QByteArray &data) : m_data(data) {}

    RtfToken next();
    // Just after the last token.
    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    // The n bytes after \binN; none when n runs past the end, and what
    // follows is then read as RTF.
    std::optional<QByteArrayView> binary(qint64 n);

private:
    int peek() const { return m_pos < m_data.size() ? static_cast<unsigned char>(m_data[m_pos]) : -1; }
    RtfToken control(qsizetype offset);
    RtfToken word(qsizetype offset);
    RtfToken hexByte(qsizetype offset);

    const QByteArray &m_data;
    qsizetype m_pos = 0;
};
