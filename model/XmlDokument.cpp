#include "model/XmlDokument.h"

#include "model/XmlZapisovac.h"
#include "platform/BoundedFile.h"


#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

// An element's leading text is kept in the element itself rather than in a
// child node: half the nodes for a database, in time and in memory.
constexpr unsigned kParseFlags =
    (pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata) & ~pugi::parse_doctype;

std::string utf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// A text may begin with U+FEFF: it is kept (QString::fromUtf8 drops it as
// if it marked the byte order, and each load would lose one).
QString fromUtf8(const char *s, qsizetype size = -1)
{
    if (size < 0)
        size = qsizetype(std::strlen(s));
    if (size >= 3 && s[0] == '\xEF' && s[1] == '\xBB' && s[2] == '\xBF')
        return QString(QChar(0xFEFF)) + QString::fromUtf8(s, size); // the one it drops
    return QString::fromUtf8(s, size);
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

QString describe(const pugi::xml_parse_result &r)
{
    return QStringLiteral("%1 (offset %2)").arg(QString::fromLatin1(r.description())).arg(qlonglong(r.offset));
}

} // namespace

// --- XmlZdielaneTexty ---

QString XmlZdielaneTexty::text(const XmlUzol &elem)
{
    const char *raw = elem.plainUtf8();
    if (!raw)
        return elem.text();
    const size_t n = std::strlen(raw);
    if (n > kNajdlhsi)
        return fromUtf8(raw, qsizetype(n));
    const auto it = m_texty.find(std::string_view(raw, n));
    if (it != m_texty.end())
        return it->second;
    QString t = fromUtf8(raw, qsizetype(n));
    if (m_texty.size() < kNajviac) {
        m_kluce.emplace_back(raw, n);
        m_texty.emplace(std::string_view(m_kluce.back()), t);
    }
    return t;
}

// --- XmlUzol ---------------------------------------------------------------

pugi::xml_node XmlUzol::node() const
{
    return pugi::xml_node(m_node);
}

bool XmlUzol::isElement() const
{
    return m_node && node().type() == pugi::node_element;
}

QString XmlUzol::name() const
{
    return m_node ? fromUtf8(node().name()) : QString();
}

QString XmlUzol::text() const
{
    if (!m_node)
        return QString();
    if (const char *plain = plainUtf8())
        return fromUtf8(plain);
    // Iterative walk: deeply nested input must not exhaust the stack. An
    // element's own value is the text that leads its content.
    const pugi::xml_node n = node();
    std::string acc = n.value();
    pugi::xml_node cur = n.first_child();
    while (cur && cur != n) {
        const pugi::xml_node_type t = cur.type();
        if (t == pugi::node_element || t == pugi::node_pcdata || t == pugi::node_cdata)
            acc += cur.value();
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != n && !cur.next_sibling())
            cur = cur.parent();
        if (cur && cur != n)
            cur = cur.next_sibling();
    }
    return fromUtf8(acc.data(), qsizetype(acc.size()));
}

const char *XmlUzol::plainUtf8() const
{
    if (!m_node)
        return nullptr;
    const pugi::xml_node n = node();
    const pugi::xml_node_type type = n.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata)
        return n.value();
    if (type != pugi::node_element)
        return nullptr;
    const char *own = n.value();
    const pugi::xml_node only = n.first_child();
    if (!only)
        return own;
    if (*own == 0 && !only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return only.value();
    return nullptr;
}

void XmlUzol::setText(const QString &text)
{
    if (!isElement())
        return;
    pugi::xml_node n = node();
    while (n.first_child())
        n.remove_child(n.first_child());
    // A parsed element may hold its text itself; text() sets that in place.
    if (!text.isEmpty() || *n.value()) {
        // A save sets hundreds of thousands of texts: convert into one
        // reused buffer instead of allocating for each.
        thread_local std::string buf;
        XmlZapisovac::doUtf8(text, buf, false);
        n.text().set(buf.data(), buf.size());
    }
}

XmlUzol XmlUzol::selectSingleNode(const QString &name) const
{
    return selectSingleNode(utf8(name).c_str());
}

XmlUzol XmlUzol::selectSingleNode(const char *name) const
{
    if (!m_node)
        return XmlUzol();
    for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(name, c.name()) == 0
            && !m_doc->isScratch(c.internal_object()))
            return XmlUzol(c.internal_object(), m_doc);
    return XmlUzol();
}

XmlUzol XmlUzol::nextSibling() const
{
    if (!m_node)
        return XmlUzol();
    pugi::xml_node c = node().next_sibling();
    if (c && m_doc->isScratch(c.internal_object()))
        c = c.next_sibling();
    return c ? XmlUzol(c.internal_object(), m_doc) : XmlUzol();
}

const char *XmlUzol::nameUtf8() const
{
    return m_node ? node().name() : "";
}

bool XmlUzol::nameIs(const char *name) const
{
    return m_node && std::strcmp(node().name(), name) == 0;
}

bool XmlUzol::removeChild(const XmlUzol &child)
{
    if (!m_node || child.isNull() || child.m_doc != m_doc || child.node().parent() != node())
        return false;
    return node().remove_child(child.node());
}

XmlUzol XmlUzol::firstChild() const
{
    if (!m_node)
        return XmlUzol();
    for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling())
        if (!m_doc->isScratch(c.internal_object()))
            return XmlUzol(c.internal_object(), m_doc);
    return XmlUzol();
}

XmlUzol XmlUzol::appendChild(const XmlUzol &child)
{
    if (!m_node || child.isNull() || child.m_doc != m_doc)
        return XmlUzol();
    pugi::xml_node moved = node().append_move(child.node());
    return moved ? XmlUzol(moved.internal_object(), m_doc) : XmlUzol();
}

// --- XmlDokument -----------------------------------------------------------

XmlDokument::XmlDokument() : m_doc(std::make_unique<pugi::xml_document>())
{
}

XmlDokument::~XmlDokument() = default;

bool XmlDokument::isScratch(pugi::xml_node_struct *n) const
{
    return n != nullptr && n == m_scratch;
}

void XmlDokument::clear()
{
    m_doc->reset();
    m_scratch = nullptr;
    m_buffer.clear();
}

bool XmlDokument::load(const QString &path, QString *error)
{
    clear();
    const BoundedFile f = BoundedFile::read(path, MaxFileSize);
    if (!f.ok()) {
        if (error)
            *error = f.reason();
        return false;
    }
    return loadData(f.data(), error);
}

bool XmlDokument::loadData(QByteArray data, QString *error)
{
    clear();
    m_buffer = std::move(data);
    m_buffer.detach();
    const pugi::xml_parse_result r = m_doc->load_buffer_inplace(m_buffer.data(), size_t(m_buffer.size()),
                                                                kParseFlags, pugi::encoding_auto);
    if (!r) {
        if (error)
            *error = describe(r);
        clear();
        return false;
    }
    return true;
}

bool XmlDokument::loadXML(const QString &text, QString *error)
{
    clear();
    const QByteArray data = text.toUtf8();
    const pugi::xml_parse_result r = m_doc->load_buffer(data.constData(), size_t(data.size()), kParseFlags,
                                                        pugi::encoding_utf8);
    if (!r) {
        if (error)
            *error = describe(r);
        clear();
        return false;
    }
    return true;
}

QString XmlDokument::xml() const
{
    StringWriter w;
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling())
        if (!isScratch(c.internal_object()))
            c.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromUtf8(w.out.data(), qsizetype(w.out.size()));
}

namespace {

// Streams the serialisation to the device in large blocks; remembers the
// first write error.
struct DeviceWriter : pugi::xml_writer {
    QIODevice *out;
    QString error;
    std::string buf;
    explicit DeviceWriter(QIODevice *d) : out(d) { buf.reserve(1 << 16); }
    void write(const void *data, size_t size) override
    {
        if (buf.size() + size > (1 << 16))
            flush();
        if (size > (1 << 16))
            put(static_cast<const char *>(data), size);
        else
            buf.append(static_cast<const char *>(data), size);
    }
    void flush()
    {
        put(buf.data(), buf.size());
        buf.clear();
    }
    void put(const char *p, size_t n)
    {
        if (n == 0 || !error.isEmpty())
            return;
        if (out->write(p, qint64(n)) != qint64(n))
            error = out->errorString().isEmpty() ? QStringLiteral("write failed") : out->errorString();
    }
};

} // namespace

bool XmlDokument::save(QIODevice *out, QString *error) const
{
    DeviceWriter w(out);
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling())
        if (!isScratch(c.internal_object()))
            c.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    w.flush();
    if (!w.error.isEmpty()) {
        if (error)
            *error = w.error;
        return false;
    }
    return true;
}

XmlUzol XmlDokument::createElement(const QString &name)
{
    return createElement(utf8(name).c_str());
}

XmlUzol XmlDokument::createElement(const char *name)
{
    if (!m_scratch) {
        // Created elements wait here until appended; the holder is never
        // visible through the document's operations nor written.
        m_scratch = m_doc->append_child(pugi::node_element).internal_object();
    }
    pugi::xml_node e = pugi::xml_node(m_scratch).append_child(name);
    return XmlUzol(e.internal_object(), this);
}

XmlUzol XmlDokument::appendChild(const XmlUzol &child)
{
    if (child.isNull() || child.m_doc != this)
        return XmlUzol();
    pugi::xml_node moved = m_doc->append_move(child.node());
    return moved ? XmlUzol(moved.internal_object(), this) : XmlUzol();
}

XmlUzol XmlDokument::firstChild() const
{
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling())
        if (!isScratch(c.internal_object()))
            return XmlUzol(c.internal_object(), this);
    return XmlUzol();
}

XmlUzol XmlDokument::selectSingleNode(const QString &name) const
{
    const std::string n = utf8(name);
    for (pugi::xml_node c = m_doc->first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && n == c.name() && !isScratch(c.internal_object()))
            return XmlUzol(c.internal_object(), this);
    return XmlUzol();
}
