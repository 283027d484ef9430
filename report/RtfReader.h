#pragma once

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>
#include <QVector>

class QTextCharFormat;
class QTextDocument;

struct RtfFontEntry {
    QString name;      // as written in the font table
    int charset = -1;  // \fcharset, -1 when absent
};

// What the reader learnt about the file besides its content: the tables and
// the byte offsets where appended RTF must go.
struct RtfDocInfo {
    bool isRtf = false;
    int ansiCodePage = 1252;
    int defaultFont = 0;
    QMap<int, RtfFontEntry> fonts;     // the first entries of the table, up to a limit
    int fontNumberMax = -1;            // highest number in the font table, kept or not
    QVector<QColor> colors;            // invalid colour = "auto"; the first entries, up to a limit
    int colorEntries = 0;              // entries the colour table has, kept or not
    qsizetype headerEnd = -1;          // just after the \rtfN word
    qsizetype fontTableEnd = -1;       // offset of the font table's closing brace
    qsizetype colorTableEnd = -1;      // offset of the colour table's closing brace
    bool colorTableOpenEntry = false;  // the last colour lacks its ';'
    qsizetype documentEnd = -1;        // offset of the document's closing brace
    int pictures = 0;                  // pictures seen, kept or not
    int tables = 0;
    bool damaged = false;              // unbalanced braces or truncated data
    bool lastParagraphOpen = false;    // the text ends inside a paragraph, not after a \par
};

// Reads RTF as word processors write it into a QTextDocument. Lengths go
// into the document in units of 1/unitsPerInch inch. Never throws; malformed
// input yields whatever could be read. Nothing in the file makes the reader
// touch another file or the network: linked pictures and field instructions
// are skipped, only field results are shown.
class RtfReader
{
public:
    static RtfDocInfo read(const QByteArray &rtf, QTextDocument *doc, qreal unitsPerInch);
    // Plain 8-bit text (not RTF) shown as such.
    static void readPlain(const QString &text, QTextDocument *doc);
    // Sets the font size. Fonts are made in whole pixels of the layout's
    // resolution, so 10 pt at 96 units per inch is drawn at 13 instead of
    // 13.33 units; the letter spacing gives the advances back their exact
    // width, so lines break where they break on paper.
    static void setFontSize(QTextCharFormat &format, qreal points, qreal unitsPerInch);
};
