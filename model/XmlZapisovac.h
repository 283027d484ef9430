#pragma once

#include <QString>

#include <string>

class QIODevice;

// Writes XML straight to a device, byte for byte as XmlDokument::save writes
// the same tree (UTF-8, no declaration, no whitespace between elements, an
// empty element as <name/>), without building the tree first: a database of
// a hundred thousand identifiers would be a million nodes.
class XmlZapisovac
{
public:
    explicit XmlZapisovac(QIODevice *out);
    XmlZapisovac(const XmlZapisovac &) = delete;
    XmlZapisovac &operator=(const XmlZapisovac &) = delete;

    // An element that gets content until its koniec(); names are plain ASCII.
    void zaciatok(const char *name);
    void koniec(const char *name);
    // An element holding only this text.
    void prvok(const char *name, const QString &text);

    // Writes what is buffered; false (with the device's error) when a write
    // failed, now or before.
    bool dokoncit(QString *error);

    // UTF-8 of the text; a lone surrogate becomes U+FFFD and a U+0000 is
    // dropped (a document holds none). Escaped as an element's content: &, <
    // and > and the control characters but TAB and LF as references, so a CR
    // reads back as a CR and not as a line end.
    static void doUtf8(const QString &text, std::string &out, bool escapovat);

private:
    static void pripojit(const QString &text, std::string &out, bool escapovat);
    void zatvoritZaciatok();
    void vyprazdnit();

    QIODevice *m_out;
    std::string m_buf;
    bool m_otvoreny = false; // "<name" written, its ">" not yet
    QString m_chyba;
};
