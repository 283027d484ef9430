#pragma once

#include "RtfOutput.h"
#include "RtfTableWriter.h"

#include <QTextCursor>

#include <vector>

class QTextDocument;
class QTextTable;
class QTextTableFormat;

// Writes what the reader read into a QTextDocument.
class RtfDocumentWriter : public RtfOutput
{
public:
    RtfDocumentWriter(QTextDocument *doc, const RtfFormats &formats, RtfDocInfo &info);

    void setDefaultTabWidth(qreal width) override;
    int addImage(RtfImage image) override;
    void pageBreak() override { m_pageBreak = true; }
    void paragraph(RtfParagraph p) override;
    void row(RtfRow row) override { m_tables.addRow(std::move(row)); }

    // For the table writer. write() puts a paragraph at the end as it is;
    // writeAt() puts one at a cursor, into the cursor's block when first.
    void write(const RtfParagraph &p);
    void writeAt(QTextCursor &cursor, const RtfParagraph &p, bool first);
    bool takePageBreak();
    QTextTable *insertTable(int rows, int columns, const QTextTableFormat &format);
    // The table is written; what follows goes after it.
    void endTable(QTextTable *table);

private:
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    bool m_blockFresh = true;
    bool m_pageBreak = false;
    // The table just written, until the paragraph after it.
    QTextTable *m_tableAbove = nullptr;
    std::vector<RtfImage> m_images;
    RtfTableWriter m_tables;
};
