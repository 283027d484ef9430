#pragma once

#include <QRectF>
#include <QTextFormat>
#include <QVector>

class QPainter;
class QTextDocument;

// Cuts a document laid out as one long page into printed pages the way a
// word processor does: a line never splits, a table row moves whole to the
// next page (only a row taller than a page splits, between lines), heading
// rows repeat at the top of every page a table continues on, a table leaves
// neither its first nor its last body row alone on a page, and the empty
// paragraph after the last paragraph mark makes no page of its own.
// Lengths are document units.
class StrankyTlace
{
public:
    // A paragraph's own space before, when its top margin also holds the
    // space after the paragraph above; a page keeps only the own space.
    static constexpr int MedzeraPred = QTextFormat::UserProperty + 1;

    struct Strana {
        qreal top = 0, bottom = 0;         // the document's slice on this page
        qreal drawTop = 0, drawBottom = 0; // the slice with the borders that lie on its edges
        qreal headerTop = 0, headerBottom = 0; // heading rows repeated above it; empty when equal
    };

    // The document must be laid out without pages at the text width.
    StrankyTlace(QTextDocument *doc, qreal pageHeight);

    int pocet() const { return int(m_strany.size()); }
    const Strana &strana(int i) const { return m_strany.at(i); }
    // Paints page i with its top left corner at the painter's origin.
    void kresli(QPainter *painter, int i) const;

private:
    struct Usek { qreal top, bottom; };
    struct Tabulka { qreal top, headerBottom, bottom, border; };

    void zberBlokov(class QTextFrame *frame, bool topLevel);
    void zberTabulky(class QTextTable *table, bool topLevel);
    void zberRiadkov(const class QTextBlock &block);
    qreal zlom(qreal start, qreal limit) const;
    qreal obsahDo(qreal y, qreal above) const;
    qreal zaciatok(qreal end) const;
    qreal prvyZaciatok() const;
    void rozdel(qreal pageHeight);

    QTextDocument *m_doc;
    qreal m_end = 0;
    QVector<Usek> m_lines;   // never split
    QVector<Usek> m_starts;  // a paragraph's first line: top = the line, bottom = with its space before
    QVector<Usek> m_keep;    // split only when taller than a page
    QVector<qreal> m_ends;   // where content ends: line bottoms, row boundaries
    QVector<qreal> m_forced; // page breaks the text asks for
    QVector<Tabulka> m_tables;
    QVector<Usek> m_bleeds;  // row boundaries and their border (top = where, bottom = width)
    QVector<Strana> m_strany;
};
