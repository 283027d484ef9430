/*
 * Builds XML text in a string buffer and hands it to the device in blocks of about 64 KiB, so
 * memory stays bounded however many elements are written. A start tag is left open, "<name"
 * without its ">", until the next call shows whether the element has content: koniec then closes
 * it as "<name/>", and any other write first adds the ">". Texts go from UTF-16 to UTF-8 and are
 * escaped in the same pass. The first write error is kept and later blocks are dropped, so
 * dokoncit must come last to flush the rest and report the outcome.
 */
#include "model/XmlZapisovac.h"

#include <QIODevice>

namespace {
constexpr size_t kBlok = 1 << 16;
}

XmlZapisovac::XmlZapisovac(QIODevice *out) : m_out(out)
{
    m_buf.reserve(kBlok + 4096);
}

void XmlZapisovac::zatvoritZaciatok()
{
    if (m_otvoreny) {
        m_buf += '>';
        m_otvoreny = false;
    }
}

void XmlZapisovac::zaciatok(const char *name)
{
    zatvoritZaciatok();
    m_buf += '<';
    m_buf += name;
    m_otvoreny = true;
}

void XmlZapisovac::koniec(const char *name)
{
    if (m_otvoreny) {
        m_buf += "/>";
        m_otvoreny = false;
    } else {
        m_buf += "</";
        m_buf += name;
        m_buf += '>';
    }
    // The buffer is flushed only after a whole element is closed, so a block may pass kBlok by one
    // element's length.
    if (m_buf.size() >= kBlok)
        vyprazdnit();
}

void XmlZapisovac::prvok(const char *name, const QString &text)
{
    zatvoritZaciatok();
    m_buf += '<';
    m_buf += name;
    if (text.isEmpty()) {
        m_buf += "/>";
    } else {
        m_buf += '>';
        pripojit(text, m_buf, true);
        m_buf += "</";
        m_buf += name;
        m_buf += '>';
    }
    if (m_buf.size() >= kBlok)
        vyprazdnit();
}

void XmlZapisovac::doUtf8(const QString &text, std::string &out, bool escapovat)
{
    out.clear();
    pripojit(text, out, escapovat);
}

void XmlZapisovac::pripojit(const QString &text, std::string &out, bool escapovat)
{
    // Room for the worst case (five bytes for one unit, "&amp;"), cut to
    // length afterwards: no check of room for every byte.
    const size_t zaciatok = out.size();
    out.resize(zaciatok + size_t(text.size()) * 5);
    char *d = out.data() + zaciatok;
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            if (c == 0)
                continue;
            // Without escaping, control characters pass through raw; with it, only TAB and LF
            // among them do.
            if (!escapovat || (c >= 32 && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n') {
                *d++ = char(c);
                continue;
            }
            // Only &, < and > have named references; anything else reaching here is a control
            // character below 32, written as two decimal digits, so CR (13) becomes "&#13;", five
            // bytes like the reserved worst case.
            const char *e = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
            if (e) {
                while (*e)
                    *d++ = *e++;
            } else {
                *d++ = '&';
                *d++ = '#';
                *d++ = char('0' + c / 10);
                *d++ = char('0' + c % 10);
                *d++ = ';';
            }
            continue;
        }
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, four bytes from two units.
        if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        if (c < 0x800) {
            *d++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *d++ = char(0xE0 | (c >> 12));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *d++ = char(0x80 | (c & 0x3F));
    }
    out.resize(size_t(d - out.data()));
}

void XmlZapisovac::vyprazdnit()
{
    // A short write counts as a failure; after the first failure nothing more is written, and an
    // empty device message falls back to a generic one.
    if (!m_buf.empty() && m_chyba.isEmpty()
        && m_out->write(m_buf.data(), qint64(m_buf.size())) != qint64(m_buf.size()))
        m_chyba = m_out->errorString().isEmpty() ? QStringLiteral("write failed") : m_out->errorString();
    // Cleared even after a failure, so the buffer does not grow with output that will never be
    // written.
    m_buf.clear();
}

bool XmlZapisovac::dokoncit(QString *error)
{
    zatvoritZaciatok();
    vyprazdnit();
    if (!m_chyba.isEmpty() && error)
        *error = m_chyba;
    return m_chyba.isEmpty();
}
