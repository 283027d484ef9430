/*
 * Writes paragraphs, table rows and images into a QTextDocument through one cursor. Rows go to the
 * table writer, which uses insertTable, writeAt and endTable. Before a paragraph is written, the
 * table writer flushes the rows it holds, so the table comes before the text after it.
 * m_blockFresh tells whether the cursor's block is still unused, so the next paragraph fills it
 * instead of adding a block. A pending page break goes to the next paragraph written.
 */
#include "RtfDocumentWriter.h"

#include "RtfFormats.h"
#include "StrankyTlace.h"

#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

RtfDocumentWriter::RtfDocumentWriter(QTextDocument *doc, const RtfFormats &formats, RtfDocInfo &info)
    : m_doc(doc), m_tables(*this, formats, info)
{
    // Clearing leaves one empty block, which the first paragraph fills.
    m_doc->clear();
    m_cursor = QTextCursor(m_doc);
}

void RtfDocumentWriter::setDefaultTabWidth(qreal width)
{
    QTextOption o = m_doc->defaultTextOption();
    o.setTabStopDistance(width);
    m_doc->setDefaultTextOption(o);
}

int RtfDocumentWriter::addImage(RtfImage image)
{
    m_images.push_back(std::move(image));
    // An image is referred to by its index in m_images.
    return static_cast<int>(m_images.size()) - 1;
}

// A paragraph ends the table before it and takes a pending page break.
void RtfDocumentWriter::paragraph(RtfParagraph p)
{
    m_tables.flush();
    if (takePageBreak())
        p.fmt.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    write(p);
}

bool RtfDocumentWriter::takePageBreak()
{
    // A page break is given to one paragraph only.
    const bool pending = m_pageBreak;
    m_pageBreak = false;
    return pending;
}

void RtfDocumentWriter::write(const RtfParagraph &p)
{
    // The layout drops the space before a paragraph that follows a table;
    // the table keeps it below itself instead.
    if (m_tableAbove) {
        const qreal before = p.fmt.topMargin();
        // Only a larger space raises the table's bottom margin, and only the first paragraph after
        // the table moves its space there.
        if (before > 0) {
            QTextTableFormat tf = m_tableAbove->format();
            tf.setBottomMargin(std::max(tf.bottomMargin(), before));
            m_tableAbove->setFormat(tf);
        }
        m_tableAbove = nullptr;
    }
    writeAt(m_cursor, p, m_blockFresh);
    m_blockFresh = false;
}

// The lines after each line break become paragraphs of their own, with
// no space between them.
static std::vector<RtfParagraph> byLines(const RtfParagraph &p)
{
    // Each line becomes one paragraph. The first keeps the paragraph's format and mark; the later
    // ones take nextLines and the format of the run the break stood in.
    std::vector<RtfParagraph> out(1);
    out.back().fmt = p.fmt;
    out.back().mark = p.mark;
    for (const RtfRun &r : p.runs) {
        if (r.image >= 0) {
            out.back().runs.push_back(r);
            continue;
        }
        const QStringList parts = r.text.split(QChar(QChar::LineSeparator));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                out.emplace_back();
                out.back().fmt = *p.nextLines;
                out.back().mark = r.fmt;
            }
            // Empty pieces add no run, so a break at the end of a run gives a line with no runs,
            // whose format is its mark.
            if (!parts[i].isEmpty())
                out.back().runs.push_back({parts[i], r.fmt, -1});
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        QString text;
        for (const RtfRun &r : out[i].runs)
            text += r.text;
        RtfFormats::setDecimalTabs(out[i].fmt, text);
        if (i > 0) {
            // Only the first line keeps the space before and the page break, and only the last
            // keeps the space after.
            out[i].fmt.setTopMargin(0);
            out[i].fmt.clearProperty(QTextFormat::PageBreakPolicy);
        }
        if (i + 1 < out.size())
            out[i].fmt.setBottomMargin(0);
    }
    return out;
}

void RtfDocumentWriter::writeAt(QTextCursor &cursor, const RtfParagraph &p, bool first)
{
    if (p.nextLines) {
        bool firstLine = first;
        for (const RtfParagraph &line : byLines(p)) {
            writeAt(cursor, line, firstLine);
            firstLine = false;
        }
        return;
    }
    // The block's character format is the first run's, or the stored mark when the paragraph has
    // no runs.
    const QTextCharFormat mark = p.runs.empty() ? p.mark : p.runs.front().fmt;
    if (first) {
        cursor.setBlockFormat(p.fmt);
        cursor.setBlockCharFormat(mark);
    } else {
        // The layout keeps the larger of the space after a paragraph and
        // the space before the next; a word processor keeps both.
        QTextBlockFormat f = p.fmt;
        const qreal above = cursor.blockFormat().bottomMargin();
        // Example: after a paragraph with 12 below, one with 6 above gets a top margin of 18, and
        // its own 6 is stored under StrankyTlace::MedzeraPred.
        if (above > 0) {
            f.setProperty(StrankyTlace::MedzeraPred, f.topMargin());
            f.setTopMargin(f.topMargin() + above);
        }
        cursor.insertBlock(f, mark);
    }
    for (const RtfRun &r : p.runs) {
        // An index outside m_images is written as the run's text.
        if (r.image >= 0 && r.image < static_cast<int>(m_images.size())) {
            const RtfImage &pi = m_images[r.image];
            // The resource name comes from the image's index, so an image used twice is added
            // under the same name.
            const QString name = QStringLiteral("rtfpict:%1").arg(r.image);
            m_doc->addResource(QTextDocument::ImageResource, QUrl(name), pi.image);
            QTextImageFormat f;
            f.setName(name);
            f.setWidth(pi.width);
            f.setHeight(pi.height);
            cursor.insertImage(f);
        } else {
            cursor.insertText(r.text, r.fmt);
        }
    }
}

QTextTable *RtfDocumentWriter::insertTable(int rows, int columns, const QTextTableFormat &format)
{
    // When the cursor's block is already used, a new block is added so the table does not go into
    // it.
    if (!m_blockFresh) {
        m_cursor.insertBlock();
        m_blockFresh = true;
    }
    return m_cursor.insertTable(rows, columns, format);
}

void RtfDocumentWriter::endTable(QTextTable *table)
{
    // The cursor moves to the block after the table, which is counted as unused, so the next
    // paragraph fills it.
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_blockFresh = true;
    m_tableAbove = table;
}
