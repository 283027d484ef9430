/*
 * Shows an RTF report in a QTextEdit and lets text and pictures be appended at its end, while
 * keeping the RTF it was given byte for byte. SetTextRTF stores the bytes in m_rtf, has RtfReader
 * fill the displayed document, and keeps the tables and offsets it reports in m_info. Each append
 * inserts into the displayed document and records an RtfPiece in m_pieces. TextRTF, and so
 * saveFile, passes m_rtf, m_info and m_pieces to RtfWriter::merge, so the saved file is built from
 * those three and never from the displayed document.
 */
#include "RichTextBox.h"

#include "RptCodePage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("rtfReport"));
    setAcceptRichText(false);
    document()->setUseDesignMetrics(true);
    // Undo stays off: an undo would change only the displayed document, while the piece it removed
    // would still be saved.
    setUndoRedoEnabled(false);
    // Starting from the empty document gives m_rtf and m_info valid values before any caller sets
    // text.
    SetTextRTF(RtfWriter::emptyDocument());
}

qreal RichTextBox::unitsPerInch()
{
    // Rounded to a whole number of dots; 96 when there is no primary screen.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return qRound(s->logicalDotsPerInchY());
    return 96;
}

QByteArray RichTextBox::TextRTF() const
{
    // With no pieces, merge returns m_rtf unchanged.
    return RtfWriter::merge(m_rtf, m_info, m_pieces);
}

void RichTextBox::SetTextRTF(const QByteArray &rtf)
{
    // Pieces belong to the previous text and would otherwise be merged into the new one.
    m_pieces.clear();
    QTextDocument *doc = document();
    // Taken before reading so that a wrap width set earlier is applied again to the new content; 0
    // means none was set.
    const int lineWidth = m_lineWidthTwips;
    // Leading whitespace is ignored; anything that does not start with "{\rtf" is taken as plain
    // 8-bit text.
    if (rtf.trimmed().startsWith("{\\rtf")) {
        m_rtf = rtf;
        m_info = RtfReader::read(m_rtf, doc, unitsPerInch());
    } else {
        // Not RTF: shown as plain text, saved as RTF holding that text.
        m_rtf = RtfWriter::emptyDocument();
        // The plain text goes in as an appended piece, so TextRTF returns the empty document with
        // that text merged in.
        m_info = RtfReader::read(m_rtf, doc, unitsPerInch());
        if (!rtf.isEmpty()) {
            QString text;
            text.reserve(rtf.size());
            // Each byte is decoded on its own through code page 1250.
            for (char b : rtf)
                text.append(RptCodePage::toUnicode(1250, static_cast<unsigned char>(b)));
            // The formatting is the caret's formatting in the freshly read empty document.
            appendText(text, selFontName(), selFontSize(), selBold(), selItalic(), selColor());
        }
    }
    doc->setUseDesignMetrics(true);
    if (lineWidth > 0)
        setTargetLineWidth(lineWidth);
    moveCursor(QTextCursor::Start);
}

QString RichTextBox::Text() const
{
    QString t = document()->toPlainText();
    // QTextDocument separates paragraphs with '\n', and callers get CRLF, so "a\nb" becomes
    // "a\r\nb".
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

static QTextCharFormat caretFormat(const QTextEdit *edit)
{
    // With no selection, the cursor's char format is that of the character before the caret, which
    // is what newly typed text would take.
    QTextCursor c = edit->textCursor();
    return c.charFormat();
}

bool RichTextBox::selBold() const
{
    // Any weight from Bold up counts, so Black or ExtraBold also reads as bold.
    return caretFormat(this).fontWeight() >= QFont::Bold;
}

bool RichTextBox::selItalic() const
{
    return caretFormat(this).fontItalic();
}

QString RichTextBox::selFontName() const
{
    const QTextCharFormat f = caretFormat(this);
    const QStringList fam = f.fontFamilies().toStringList();
    // An unset or empty family falls back to the document's default font.
    if (!fam.isEmpty() && !fam.front().isEmpty())
        return fam.front();
    return document()->defaultFont().family();
}

qreal RichTextBox::selFontSize() const
{
    const qreal s = caretFormat(this).fontPointSize();
    // A size of 0 or less means the format sets none.
    return s > 0 ? s : document()->defaultFont().pointSizeF();
}

QColor RichTextBox::selColor() const
{
    const QTextCharFormat f = caretFormat(this);
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(Qt::black);
}

QTextCursor RichTextBox::appendCursor()
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // The first piece after a closed paragraph begins a plain one, as the
    // saved RTF will say.
    if (m_pieces.isEmpty() && !m_info.lastParagraphOpen && c.block().length() <= 1)
        c.setBlockFormat(QTextBlockFormat());
    return c;
}

void RichTextBox::appendText(const QString &txt, const QString &fontName, qreal size, bool bold,
                             bool italic, const QColor &color)
{
    QTextCursor c = appendCursor();
    QTextCharFormat f;
    // The display uses the family without " CE", while the piece keeps fontName as given so that
    // the writer can match it against the font table.
    f.setFontFamilies({RtfWriter::familyOf(fontName)});
    if (size > 0)
        RtfReader::setFontSize(f, size, unitsPerInch());
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setForeground(color.isValid() ? color : QColor(Qt::black));
    QString t = txt;
    // Only the displayed copy is normalised; the piece keeps txt, and escapeText turns its CR and
    // CRLF into paragraphs.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    c.insertText(t, f);
    setTextCursor(c);

    RtfPiece p;
    p.kind = RtfPiece::Text;
    p.text = txt;
    p.fontName = fontName;
    // A size of 0 or less is recorded as 10 pt.
    p.fontSize = size > 0 ? size : 10;
    p.bold = bold;
    p.italic = italic;
    p.color = f.foreground().color();
    m_pieces.append(p);
}

void RichTextBox::appendPicture(const QImage &image)
{
    // Using 15 twips per pixel takes a pixel as 1/96 inch. A 200×100 image is 3000×1500 twips,
    // drawn 200×100 units at 96 units per inch and 250×125 at 120.
    const int twW = image.width() * 15;
    const int twH = image.height() * 15;
    const qreal k = unitsPerInch() / 1440.0;
    // The serial is never reset, so no two pictures share a resource name, even across SetTextRTF.
    const QString name = QStringLiteral("rtfadded:%1").arg(++m_pictureSerial);
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(twW * k);
    f.setHeight(twH * k);
    QTextCursor c = appendCursor();
    c.insertImage(f);
    setTextCursor(c);

    RtfPiece p;
    p.kind = RtfPiece::Picture;
    QBuffer buf(&p.png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    p.widthPx = image.width();
    p.heightPx = image.height();
    p.widthTwips = twW;
    p.heightTwips = twH;
    m_pieces.append(p);
}

bool RichTextBox::pasteFromClipboard()
{
    const QClipboard *cb = QGuiApplication::clipboard();
    const QMimeData *md = cb ? cb->mimeData() : nullptr;
    if (!md)
        return false;
    // A picture wins when the clipboard holds both; text takes the caret's formatting.
    if (md->hasImage()) {
        const QImage img = qvariant_cast<QImage>(md->imageData());
        if (!img.isNull()) {
            appendPicture(img);
            return true;
        }
    }
    if (md->hasText() && !md->text().isEmpty()) {
        appendText(md->text(), selFontName(), selFontSize(), selBold(), selItalic(), selColor());
        return true;
    }
    return false;
}

void RichTextBox::setTargetLineWidth(int twips)
{
    m_lineWidthTwips = twips;
    // Example at 96 units per inch: 9000 twips are 600 units, the wrap is 616 and the margin 8 on
    // each side. 10000 twips are 666.67 units, the wrap is 683 and the margin 8.17, so the text is
    // again exactly 666.67 wide.
    const qreal units = twips * unitsPerInch() / 1440.0;
    // The wrap width is whole pixels; the margin takes the remainder so the
    // lines are exactly as wide as on paper.
    const int wrap = static_cast<int>(std::ceil(units)) + 16;
    document()->setDocumentMargin((wrap - units) / 2.0);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(wrap);
}

bool RichTextBox::saveFile(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = TextRTF();
    // A short write counts as failure. QSaveFile replaces the file at path only on commit, so a
    // failed save leaves the existing file as it was.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
