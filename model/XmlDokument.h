#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
} // namespace pugi

class XmlDokument;

// A node of an XmlDokument: a light handle that is valid while its document
// lives. A null node stands for "nothing".
class XmlUzol
{
public:
    XmlUzol() = default;

    bool isNull() const { return m_node == nullptr; }
    bool isElement() const;
    QString name() const;

    // Text content of the node and all its descendants.
    QString text() const;
    // The text as UTF-8 when the element holds a single text node (the
    // common case, read without building a QString); null otherwise.
    const char *plainUtf8() const;
    // The element's content becomes exactly this text.
    void setText(const QString &text);

    // First child element with exactly this name (case-sensitive), or null.
    XmlUzol selectSingleNode(const QString &name) const;
    XmlUzol selectSingleNode(const char *name) const;
    XmlUzol firstChild() const;
    // found[i] = the first child element named names[i] (or null), in one
    // walk over the children; with plain, plain[i] = found[i].plainUtf8().
    void childrenByName(const char *const names[], int count, XmlUzol found[],
                        const char *plain[] = nullptr) const;
    // Walking without building lists (large files).
    XmlUzol nextSibling() const;
    bool nameIs(const char *name) const;
    // The element's name as UTF-8, valid while the node lives; "" when null.
    const char *nameUtf8() const;
    // Moves the node (made by createElement of the same document) to the
    // end of this node's children. Returns the node, or null on failure.
    XmlUzol appendChild(const XmlUzol &child);
    // Removes a child with its subtree and frees its memory; handles to the
    // removed nodes become invalid. False when child is not a child here.
    bool removeChild(const XmlUzol &child);

private:
    friend class XmlDokument;
    explicit XmlUzol(pugi::xml_node_struct *node, const XmlDokument *doc) : m_node(node), m_doc(doc) {}
    pugi::xml_node node() const;

    pugi::xml_node_struct *m_node = nullptr;
    const XmlDokument *m_doc = nullptr;
};

// Element texts as QStrings where equal short texts share one buffer: a
// database repeats floors, flat numbers and first names many times, and a
// shared text costs neither an allocation nor a conversion. The keys are the
// document's own bytes: an instance is used while its document lives.
class XmlZdielaneTexty
{
public:
    QString text(const XmlUzol &elem);
    // The same with elem.plainUtf8() known.
    QString text(const XmlUzol &elem, const char *plain);

private:
    // Names, floors and flat numbers fit; longer texts (double surnames,
    // notes) are seldom repeated, and looking them up costs more than it
    // saves.
    static constexpr size_t kNajdlhsi = 15;
    static constexpr size_t kNajviac = 4096; // distinct texts kept at most
    // A slot of the table: the key's hash and its entry's index plus one
    // (0: free). Eight bytes, so growing and probing touch little memory.
    struct Miesto {
        quint32 hash = 0;
        quint32 zaznam = 0;
    };
    struct Zaznam {
        std::string_view kluc;
        QString text;
    };
    void vlozitMiesto(quint32 hash, quint32 zaznam);
    // Open addressing, never more than half full; grows from a small start.
    std::vector<Miesto> m_miesta;
    std::vector<Zaznam> m_zaznamy;
};

// The XML document the database file and the clipboard exchange use, over
// pugixml. No DTD processing, no entity expansion, no external access.
class XmlDokument
{
public:
    XmlDokument();
    ~XmlDokument();
    XmlDokument(const XmlDokument &) = delete;
    XmlDokument &operator=(const XmlDokument &) = delete;

    // Reads and parses the whole file. False (with a description) when it
    // cannot be read or parsed, is no regular file or is too large to be a
    // database.
    bool load(const QString &path, QString *error = nullptr);
    // Parses the bytes of a file (UTF-8 with or without a byte-order mark).
    bool loadData(QByteArray data, QString *error = nullptr);
    bool loadXML(const QString &text, QString *error = nullptr);
    // UTF-8, no declaration, no whitespace between elements, written to the
    // open device. False (with the device's error) when a write fails.
    bool save(QIODevice *out, QString *error = nullptr) const;
    QString xml() const;

    XmlUzol createElement(const QString &name);
    XmlUzol createElement(const char *name);
    XmlUzol appendChild(const XmlUzol &child);
    // First top-level node; may be a node that is not an element.
    XmlUzol firstChild() const;
    XmlUzol selectSingleNode(const QString &name) const;

    // A database of the largest device is a few megabytes; parsing a file
    // much larger would take memory many times its size.
    static constexpr qint64 MaxFileSize = 64ll * 1024 * 1024;

private:
    friend class XmlUzol;
    bool isScratch(pugi::xml_node_struct *n) const;
    void clear();

    std::unique_ptr<pugi::xml_document> m_doc;
    pugi::xml_node_struct *m_scratch = nullptr; // holds created elements not yet placed
    QByteArray m_buffer;                         // parsed in place
};
