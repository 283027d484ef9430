#include "model/XmlDokument.h"

#include "model/XmlZapisovac.h"
#include "platform/BoundedFile.h"


#include <pugixml.hpp>

#include <QStringDecoder>

#include <cstdint>
#include <optional>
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

// UTF-8 of the document as text. A text may begin with U+FEFF: it is kept
// (QString::fromUtf8 drops it as if it marked the byte order, and each load
// would lose one). Well-formed UTF-8 is decoded here in one pass; anything
// else goes to Qt's decoder and its replacement rules.
QString fromUtf8(const char *s, qsizetype size = -1)
{
    if (size < 0)
        size = qsizetype(std::strlen(s));
    QString out(size, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    const unsigned char *const e = p + size;
    const auto pokracovanie = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < e) {
        const unsigned c = *p;
        if (c < 0x80) {
            *d++ = char16_t(c);
            ++p;
            continue;
        }
        if (c >= 0xC2 && c < 0xE0 && e - p >= 2 && pokracovanie(p[1])) {
            *d++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (c >= 0xE0 && c < 0xF0 && e - p >= 3 && pokracovanie(p[1]) && pokracovanie(p[2])) {
            const unsigned v = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                *d++ = char16_t(v);
                p += 3;
                continue;
            }
        }
        if (c >= 0xF0 && c < 0xF5 && e - p >= 4 && pokracovanie(p[1]) && pokracovanie(p[2]) && pokracovanie(p[3])) {
            const unsigned v = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                *d++ = char16_t(0xD800 + ((v - 0x10000) >> 10));
                *d++ = char16_t(0xDC00 + ((v - 0x10000) & 0x3FF));
                p += 4;
                continue;
            }
        }
        if (size >= 3 && s[0] == '\xEF' && s[1] == '\xBB' && s[2] == '\xBF')
            return QString(QChar(0xFEFF)) + QString::fromUtf8(s, size); // the one it drops
        return QString::fromUtf8(s, size);
    }
    out.truncate(d - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

// The keys are short texts: eight bytes at a time, mixed by multiplication.
size_t hashTextu(std::string_view t)
{
    std::uint64_t h = std::uint64_t(t.size()) * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, t.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    for (size_t k = 0; i + k < t.size(); ++k)
        w |= std::uint64_t(static_cast<unsigned char>(t[i + k])) << (8 * k);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return size_t(h ^ (h >> 29));
}

// pugixml writes a CR of element text as it is, and every reader takes that
// for a line end: it goes out as a reference, as XmlZapisovac writes it.
template <typename F>
void bezSurovehoCr(const void *data, size_t size, F zapisat)
{
    const char *p = static_cast<const char *>(data);
    const char *const e = p + size;
    while (p < e) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(e - p)));
        if (!cr) {
            zapisat(p, size_t(e - p));
            return;
        }
        zapisat(p, size_t(cr - p));
        zapisat("&#13;", 5);
        p = cr + 1;
    }
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void *data, size_t size) override
    {
        bezSurovehoCr(data, size, [this](const char *p, size_t n) { out.append(p, n); });
    }
};

// A document in UTF-16 or UTF-32, told as the parser tells it (a byte order
// mark, or how the first "<" is written), is turned into UTF-8 here, so
// that what follows works on one encoding. False for an 8-bit document.
bool naUtf8(QByteArray &data)
{
    if (data.size() < 4)
        return false;
    const auto b = [&](int i) { return static_cast<unsigned char>(data[i]); };
    std::optional<QStringConverter::Encoding> e;
    if ((b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF) || (b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == '<'))
        e = QStringConverter::Utf32BE;
    else if ((b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0) || (b(0) == '<' && b(1) == 0 && b(2) == 0 && b(3) == 0))
        e = QStringConverter::Utf32LE;
    else if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0 && b(1) == '<'))
        e = QStringConverter::Utf16BE;
    else if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == '<' && b(1) == 0))
        e = QStringConverter::Utf16LE;
    if (!e)
        return false;
    QStringDecoder dekoder(*e);
    const QString text = dekoder.decode(data);
    data = text.toUtf8();
    return true;
}

// A reference to U+0000 would end the text it stands in (the parsed texts
// end at a zero byte) and cut off what follows: such references are dropped
// before parsing, so the character is dropped and the rest kept. Inside
// comments, CDATA sections and processing instructions they are plain text
// and stay. Works in place: the text only gets shorter.
void vynechatOdkazyNaNulu(QByteArray &data)
{
    // A reference to zero, "&#0...;" or "&#x0...;", at p ("&#"): its end, or null.
    const auto odkazNaNulu = [](const char *p, const char *koniec) -> const char * {
        const char *q = p + 2;
        if (q < koniec && *q == 'x')
            ++q;
        const char *nuly = q;
        while (q < koniec && *q == '0')
            ++q;
        return q > nuly && q < koniec && *q == ';' ? q + 1 : nullptr;
    };
    // Most files hold none: looked for first, without copying.
    bool je = false;
    for (const char *p = data.constData(), *koniec = p + data.size(); p < koniec && !je;) {
        const char *a = static_cast<const char *>(::memmem(p, size_t(koniec - p), "&#", 2));
        if (!a)
            return;
        je = odkazNaNulu(a, koniec) != nullptr;
        p = a + 2;
    }
    if (!je)
        return;
    char *const zaciatok = data.data();
    const char *const koniec = zaciatok + data.size();
    const auto zaTextom = [koniec](const char *p, const char *znacka, size_t dlzka) {
        const char *n = static_cast<const char *>(::memmem(p, size_t(koniec - p), znacka, dlzka));
        return n ? n + dlzka : koniec;
    };
    char *w = zaciatok;
    for (const char *p = zaciatok; p < koniec;) {
        const auto zacina = [&](const char *t, size_t n) { return size_t(koniec - p) >= n && std::memcmp(p, t, n) == 0; };
        const char *dalej = nullptr;
        if (zacina("<!--", 4))
            dalej = zaTextom(p + 4, "-->", 3);
        else if (zacina("<![CDATA[", 9))
            dalej = zaTextom(p + 9, "]]>", 3);
        else if (zacina("<?", 2))
            dalej = zaTextom(p + 2, "?>", 2);
        else if (*p == '&' && p + 1 < koniec && p[1] == '#')
            if (const char *za = odkazNaNulu(p, koniec)) {
                p = za;
                continue;
            }
        if (!dalej)
            dalej = p + 1;
        std::memmove(w, p, size_t(dalej - p));
        w += dalej - p;
        p = dalej;
    }
    data.truncate(w - zaciatok);
}

QString describe(const pugi::xml_parse_result &r)
{
    return QStringLiteral("%1 (offset %2)").arg(QString::fromLatin1(r.description())).arg(qlonglong(r.offset));
}

} // namespace

// --- XmlZdielaneTexty ---

QString XmlZdielaneTexty::text(const XmlUzol &elem)
{
    return text(elem, elem.plainUtf8());
}

QString XmlZdielaneTexty::text(const XmlUzol &elem, const char *raw)
{
    if (!raw)
        return elem.text();
    const size_t n = std::strlen(raw);
    if (n > kNajdlhsi || n == 0)
        return fromUtf8(raw, qsizetype(n));
    const std::string_view kluc(raw, n);
    const auto h = quint32(hashTextu(kluc));
    if (!m_miesta.empty()) {
        const size_t maska = m_miesta.size() - 1;
        for (size_t i = h & maska; m_miesta[i].zaznam; i = (i + 1) & maska) {
            if (m_miesta[i].hash != h)
                continue;
            const Zaznam &z = m_zaznamy[m_miesta[i].zaznam - 1];
            if (z.kluc == kluc)
                return z.text;
        }
    }
    QString t = fromUtf8(raw, qsizetype(n));
    if (m_zaznamy.size() >= kNajviac)
        return t;
    if (2 * (m_zaznamy.size() + 1) > m_miesta.size()) {
        std::vector<Miesto> stare(std::max<size_t>(64, m_miesta.size() * 2));
        stare.swap(m_miesta);
        for (const Miesto &m : stare)
            if (m.zaznam)
                vlozitMiesto(m.hash, m.zaznam);
    }
    m_zaznamy.push_back(Zaznam{kluc, t});
    vlozitMiesto(h, quint32(m_zaznamy.size()));
    return t;
}

void XmlZdielaneTexty::vlozitMiesto(quint32 hash, quint32 zaznam)
{
    const size_t maska = m_miesta.size() - 1;
    size_t i = hash & maska;
    while (m_miesta[i].zaznam)
        i = (i + 1) & maska;
    m_miesta[i] = Miesto{hash, zaznam};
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

namespace {

// plainUtf8() of an element.
const char *plainOfElement(const pugi::xml_node &n)
{
    const char *own = n.value();
    const pugi::xml_node only = n.first_child();
    if (!only)
        return own;
    if (*own == 0 && !only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata))
        return only.value();
    return nullptr;
}

} // namespace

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
    return plainOfElement(n);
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

void XmlUzol::childrenByName(const char *const names[], int count, XmlUzol found[], const char *plain[]) const
{
    for (int i = 0; i < count; ++i) {
        found[i] = XmlUzol();
        if (plain)
            plain[i] = nullptr;
    }
    if (!m_node)
        return;
    // Only the document's own children may be the holder of created
    // elements; asked only when there is one.
    const bool scratch = m_doc->m_scratch != nullptr;
    int missing = count;
    for (pugi::xml_node c = node().first_child(); c && missing > 0; c = c.next_sibling()) {
        // Only elements have names here: the parse keeps no comments,
        // instructions or declarations, and nothing else creates them.
        const char *name = c.name();
        if (!*name || (scratch && m_doc->isScratch(c.internal_object())))
            continue;
        for (int i = 0; i < count; ++i) {
            // Several names share a first letter: two letters before the call.
            if (found[i].isNull() && names[i][0] == name[0] && names[i][1] == name[1]
                && std::strcmp(names[i], name) == 0) {
                found[i] = XmlUzol(c.internal_object(), m_doc);
                if (plain)
                    plain[i] = plainOfElement(c);
                --missing;
                break;
            }
        }
    }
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
    const bool utf8 = naUtf8(m_buffer);
    vynechatOdkazyNaNulu(m_buffer);
    const pugi::xml_parse_result r = m_doc->load_buffer_inplace(m_buffer.data(), size_t(m_buffer.size()),
                                                                kParseFlags, utf8 ? pugi::encoding_utf8 : pugi::encoding_auto);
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
    QByteArray data = text.toUtf8();
    vynechatOdkazyNaNulu(data);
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
        bezSurovehoCr(data, size, [this](const char *p, size_t n) { pridat(p, n); });
    }
    void pridat(const char *data, size_t size)
    {
        if (buf.size() + size > (1 << 16))
            flush();
        if (size > (1 << 16))
            put(data, size);
        else
            buf.append(data, size);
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
