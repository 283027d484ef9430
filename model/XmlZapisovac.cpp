#include "model/XmlZapisovac.h"

#include "model/XmlDokument.h"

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
        escapovat(text, m_text);
        m_buf += m_text;
        m_buf += "</";
        m_buf += name;
        m_buf += '>';
    }
    if (m_buf.size() >= kBlok)
        vyprazdnit();
}

void XmlZapisovac::escapovat(const QString &text, std::string &out)
{
    thread_local std::string utf8;
    XmlDokument::doUtf8(text, utf8);
    out.clear();
    out.reserve(utf8.size() + 16);
    for (const char b : utf8) {
        const unsigned char c = static_cast<unsigned char>(b);
        if (c >= 0x80 || (c >= 32 && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n' || c == '\r') {
            out += b;
        } else if (c == 0) {
            return;
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += "&#";
            out += char('0' + c / 10);
            out += char('0' + c % 10);
            out += ';';
        }
    }
}

void XmlZapisovac::vyprazdnit()
{
    if (!m_buf.empty() && m_chyba.isEmpty()
        && m_out->write(m_buf.data(), qint64(m_buf.size())) != qint64(m_buf.size()))
        m_chyba = m_out->errorString().isEmpty() ? QStringLiteral("write failed") : m_out->errorString();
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
