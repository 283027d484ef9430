/*
 * Tests RtfReader::read, which fills a QTextDocument from RTF bytes at a given number of document
 * units per inch and returns an RtfDocInfo describing what it found, and RtfWriter::merge, which
 * appends text pieces to the original bytes using that info. Helpers in the anonymous namespace
 * flatten the result into text fragments, locate tables and read cell text, so each test can check
 * the resulting formats, blocks, tables and images. Tests read at 1440 units per inch when they
 * compare twip values directly and at 96 otherwise. RichTextBox is used where loading, saving or
 * appending through the control matters.
 */
#include "RichTextBox.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include "TestFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QTextLayout>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <functional>

namespace {

// Text fragments of the root frame with their formats, tables left out.
struct Frag {
    QString text;
    // The format of the whole run; an image is a run of its own whose format is an image format,
    // which is how pictures() and documentBudget() pick images out.
    QTextCharFormat fmt;
};
// Walks the blocks from doc.begin() through next() and each block's fragments in order, so the
// list follows reading order; an empty paragraph adds nothing.
QList<Frag> fragments(const QTextDocument &doc)
{
    QList<Frag> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

// Returns the first fragment whose text contains the substring, so a longer run also matches; when
// none does, the result has empty text, which is why callers check f.text before trusting the
// format.
Frag fragmentWith(const QTextDocument &doc, const QString &text)
{
    for (const Frag &f : fragments(doc))
        if (f.text.contains(text))
            return f;
    return Frag{};
}

// Looks only at the root frame's direct child frames, so a table inside a cell or another frame is
// not found; returns nullptr when there is no table.
QTextTable *firstTable(QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// Selects from the cell's first to its last cursor position; selectedText() joins paragraphs with
// U+2029, which is turned into '\n', so "b2\nsecond" means two paragraphs in one cell.
QString cellText(QTextTable *t, int r, int c)
{
    QTextCursor a = t->cellAt(r, c).firstCursorPosition();
    a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that QtTest runs the
// slot of the same name with.
class TestRtfReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatting_data();
    void formatting();
    void codePages();
    void unicodeSkipCounts();
    void paragraphs();
    void tableStructure();
    void pictures();
    void jpegPicture();
    void pictureShownWhereItStands_data();
    void pictureShownWhereItStands();
    void fieldsShowResultOnly();
    void destinationsSkipped();
    void realisticTemplate();
    void malformed_data();
    void malformed();
    void notRtfIsShownAsPlainText();
    void wideTableScaledToTextWidth();
    void nestedTableShownOnce();
    void footnoteShownAfterText();
    void mergedCellKeepsBorders_data();
    void mergedCellKeepsBorders();
    void paragraphStyles_data();
    void paragraphStyles();
    void tabStops_data();
    void tabStops();
    void hiddenParagraphKeepsTableWhole();
    void appendedTextStartsPlainParagraph_data();
    void appendedTextStartsPlainParagraph();
    void linesAsWideAsOnPaper_data();
    void linesAsWideAsOnPaper();
    void offsetsForAppending();
    void documentBudget_data();
    void documentBudget();
    void writerAfterEveryTableEntry_data();
    void writerAfterEveryTableEntry();
};

// Each row names a substring of formatting.rtf and the character format that run must have.
void TestRtfReader::formatting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strike");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QColor>("color");

    // A default QColor is invalid; the test reads it as "no foreground brush set at all", not as
    // black.
    const QColor none;
    QTest::newRow("plain") << "plain" << false << false << false << false << 10.0 << "Arial" << none;
    QTest::newRow("bold") << "bold" << true << false << false << false << 10.0 << "Arial" << none;
    QTest::newRow("italic") << "italic" << false << true << false << false << 10.0 << "Arial" << none;
    QTest::newRow("underline") << "under" << false << false << true << false << 10.0 << "Arial" << none;
    QTest::newRow("strike") << "struck" << false << false << false << true << 10.0 << "Arial" << none;
    QTest::newRow("size and font") << "big mono" << false << false << false << false << 16.0 << "Courier New" << none;
    QTest::newRow("colour") << "red" << false << false << false << false << 10.0 << "Arial" << QColor(255, 0, 0);
    QTest::newRow("plain resets") << "reset" << false << false << false << false << 12.0 << "Arial" << none;
}

// The point size is compared exactly even though the document is read at 96 units per inch, so
// font sizes stay in points whatever the unit scale.
void TestRtfReader::formatting()
{
    QFETCH(QString, text);
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(reportFixture("formatting.rtf"), &doc, 96);
    QVERIFY(info.isRtf);
    QVERIFY(!info.damaged);
    const Frag f = fragmentWith(doc, text);
    QVERIFY2(f.text.contains(text), qPrintable(text));
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strike);
    QFETCH(qreal, points);
    QFETCH(QString, family);
    QFETCH(QColor, color);
    // Compared with >= so that any weight of Bold or heavier counts as bold.
    QCOMPARE(f.fmt.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fmt.fontItalic(), italic);
    QCOMPARE(f.fmt.fontUnderline(), underline);
    QCOMPARE(f.fmt.fontStrikeOut(), strike);
    QCOMPARE(f.fmt.fontPointSize(), points);
    // " CE" names the character set, not the face.
    QCOMPARE(f.fmt.fontFamilies().toStringList().value(0), family);
    // Without a colour in the row, the format must not carry ForegroundBrush at all, so the text
    // keeps the document's default colour instead of an explicit one.
    if (color.isValid())
        QCOMPARE(f.fmt.foreground().color(), color);
    else
        QVERIFY(!f.fmt.hasProperty(QTextFormat::ForegroundBrush));
}

void TestRtfReader::codePages()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("codepage-1250.rtf"), &doc, 96);
    const QString text = doc.toPlainText();
    // The string holds letters outside Latin-1, so it passes only if the reader decodes the \'
    // escapes through the document's code page.
    QVERIFY2(text.contains(QStringLiteral("Šťastný ďateľ žltý kôň úpel ódy: ČŽŠ ĽĹŔ")), qPrintable(text));
    // Raw 8-bit bytes in the text are Windows-1250 as well.
    QVERIFY2(text.contains(QStringLiteral("Kováč")), qPrintable(text));
}

void TestRtfReader::unicodeSkipCounts()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("unicode.rtf"), &doc, 96);
    // \uc1 skips one fallback, \uc0 none, \uc2 two; a negative value wraps.
    QCOMPARE(doc.toPlainText(), QStringLiteral("ač bcždeš f") + QChar(0xF020) + QStringLiteral("g\n"));
}

// Block texts and formats are collected in document order, so indexes into texts and formats refer
// to the same block.
void TestRtfReader::paragraphs()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("paragraphs.rtf"), &doc, 1440); // one unit per twip
    QStringList texts;
    QList<QTextBlockFormat> formats;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        texts << b.text();
        formats << b.blockFormat();
    }
    // U+2028 is a line break inside one block, so "one", "two" and "three" stay a single
    // paragraph, and the tab is kept as a character.
    QCOMPARE(texts.mid(0, 4), (QStringList{"centre", "right", "justified indented", QStringLiteral("one\u2028two\tthree")}));
    // Masking with AlignHorizontal_Mask ignores any vertical alignment bits the reader may also
    // set.
    QCOMPARE(formats[0].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formats[1].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(formats[2].alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(formats[2].leftMargin(), 720.0);
    QCOMPARE(formats[2].rightMargin(), 360.0);
    // A negative text indent is a hanging first line: with a 720 left margin the first line starts
    // at 720 - 360 = 360 units.
    QCOMPARE(formats[2].textIndent(), -360.0);
    QCOMPARE(formats[2].topMargin(), 120.0);
    QCOMPARE(formats[2].bottomMargin(), 240.0);
    // \page ends the paragraph and the next one starts a new page.
    const int before = texts.indexOf(QStringLiteral("before"));
    // Greater than 0 also ensures "before" is not the first block, so before + 1 indexes a later
    // block.
    QVERIFY(before > 0);
    QCOMPARE(texts.value(before + 1), QStringLiteral("after"));
    // QTextDocument has no page-break character, so the break is carried on the following block's
    // format as PageBreak_AlwaysBefore.
    QVERIFY(formats[before + 1].pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    const int spaced = texts.indexOf(QStringLiteral("spaced"));
    // A proportional line height of 150 is a percentage of single spacing, i.e. one and a half
    // lines.
    QCOMPARE(formats[spaced].lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(formats[spaced].lineHeight(), 150.0);
}

void TestRtfReader::tableStructure()
{
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(reportFixture("table.rtf"), &doc, 1440);
    // info.tables counts the tables the reader built; firstTable() below finds the same one in the
    // document.
    QCOMPARE(info.tables, 1);
    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 4);
    // At 1440 units per inch each constraint's raw value is a width in twips, here 2000 for each
    // of the four columns.
    const QVector<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 4);
    for (const QTextLength &w : widths)
        QCOMPARE(w.rawValue(), 2000.0);

    QCOMPARE(cellText(t, 0, 0), QStringLiteral("a1"));
    // \clmgf + \clmrg: one cell over two columns.
    QCOMPARE(t->cellAt(0, 1).columnSpan(), 2);
    QCOMPARE(cellText(t, 0, 1), QStringLiteral("b1"));
    // \clvmgf + \clvmrg: one cell over two rows.
    QCOMPARE(t->cellAt(0, 3).rowSpan(), 2);
    QCOMPARE(cellText(t, 0, 3), QStringLiteral("d1"));
    QCOMPARE(cellText(t, 1, 0), QStringLiteral("a2"));
    QCOMPARE(cellText(t, 1, 1), QStringLiteral("b2\nsecond"));
    QCOMPARE(cellText(t, 1, 2), QStringLiteral("c2"));

    const QTextTableCellFormat a1 = t->cellAt(0, 0).format().toTableCellFormat();
    // Border widths are also in twips at this resolution: 20 on top and 10 at the bottom.
    QCOMPARE(a1.topBorder(), 20.0);
    QCOMPARE(a1.topBorderBrush().color(), QColor(255, 0, 0));
    QCOMPARE(a1.bottomBorder(), 10.0);
    QCOMPARE(a1.background().color(), QColor(192, 192, 192));
    // A side the file gives no border gets no style property at all rather than a zero width.
    QVERIFY(!a1.hasProperty(QTextFormat::TableCellLeftBorderStyle));

    // currentTable() is null only for blocks outside every table, so this collects the text around
    // the table and must not see the cell text.
    QStringList outside;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (!QTextCursor(b).currentTable())
            outside << b.text();
    QVERIFY(outside.contains(QStringLiteral("before")));
    QVERIFY(outside.contains(QStringLiteral("after")));
    QVERIFY(!outside.contains(QStringLiteral("a1")));
}

// Read at 1440 units per inch, so image sizes in the formats are twips: 1440 x 720 is one inch by
// half an inch.
void TestRtfReader::pictures()
{
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(reportFixture("pictures.rtf"), &doc, 1440);
    QCOMPARE(info.pictures, 3);
    QList<QTextImageFormat> images;
    QString letters;
    for (const Frag &f : fragments(doc)) {
        if (f.fmt.isImageFormat())
            images << f.fmt.toImageFormat();
        else
            letters += f.text;
    }
    // The letters around the pictures survive in order, so the pictures are inserted between the
    // letters and replace none of them.
    QCOMPARE(letters, QStringLiteral("ABCD"));
    QCOMPARE(images.size(), 3);
    // PNG: decoded, goal size in twips.
    QCOMPARE(images[0].width(), 1440.0);
    QCOMPARE(images[0].height(), 720.0);
    // Each image format's name is the URL of a resource the reader registered on the document;
    // resource() returns that QImage.
    const QImage png = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    QCOMPARE(png.size(), QSize(8, 4));
    QCOMPARE(QColor(png.pixel(0, 0)), QColor(255, 0, 0));
    QCOMPARE(QColor(png.pixel(7, 0)), QColor(0, 0, 255));
    // A metafile keeps its place as an empty frame of its size.
    QCOMPARE(images[1].width(), 1440.0);
    QCOMPARE(images[1].height(), 720.0);
    const QImage frame = doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    QVERIFY(!frame.isNull());
    QCOMPARE(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 0);
    // Without a goal size the picture's pixels count at screen resolution.
    QCOMPARE(images[2].width(), 8 * 15.0);
}

// Builds a 20 x 10 green picture, stores it as JPEG in memory and embeds it as hex digits in a
// \pict group, so no fixture file is needed.
void TestRtfReader::jpegPicture()
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 0));
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    QVERIFY(img.save(&buf, "JPEG"));
    const QByteArray rtf = "{\\rtf1\\ansi{\\pict\\jpegblip\\picw20\\pich10 " + jpeg.toHex() + "}}";
    QTextDocument doc;
    RtfReader::read(rtf, &doc, 1440);
    const QList<Frag> fr = fragments(doc);
    QCOMPARE(fr.size(), 1);
    QVERIFY(fr[0].fmt.isImageFormat());
    const QImage back = doc.resource(QTextDocument::ImageResource, QUrl(fr[0].fmt.toImageFormat().name())).value<QImage>();
    QCOMPARE(back.size(), QSize(20, 10));
    // JPEG is lossy, so the green channel is checked within 10 of 128 rather than exactly.
    QVERIFY(qAbs(qGreen(back.pixel(10, 5)) - 128) < 10);
}

// One tiny metafile picture in four places; U+FFFC in the expected text is the character that
// stands for the picture in its block.
void TestRtfReader::pictureShownWhereItStands_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("block"); // the block that shows the picture; empty: none does

    const QByteArray pict = "{\\pict\\wmetafile8\\picw100\\pich100 00}";
    const QString p(QChar::ObjectReplacementCharacter);
    QTest::newRow("text") << "{\\rtf1 a" + pict + "b}" << QStringLiteral("a") + p + QStringLiteral("b");
    QTest::newRow("hidden text") << "{\\rtf1 a{\\v " + pict + "}b}" << QString();
    QTest::newRow("footnote") << "{\\rtf1 a{\\footnote n" + pict + "}b}" << QStringLiteral("n") + p;
    QTest::newRow("table cell") << "{\\rtf1\\trowd\\cellx2000\\intbl x" + pict + "\\cell\\row}" << QStringLiteral("x") + p;
}

// info.pictures is 1 in every row, also for hidden text, so a picture is counted even when nothing
// shows it; shown keeps the last block holding U+FFFC.
void TestRtfReader::pictureShownWhereItStands()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, block);
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(rtf, &doc, 96);
    QCOMPARE(info.pictures, 1);
    QString shown;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().contains(QChar::ObjectReplacementCharacter))
            shown = b.text();
    QCOMPARE(shown, block);
    // At most one replacement character in the whole document: the picture is shown once or, when
    // hidden, not at all.
    QCOMPARE(doc.toPlainText().count(QChar::ObjectReplacementCharacter), block.isEmpty() ? 0 : 1);
}

// Only field results reach the text; neither the field instruction nor anything else inside it
// appears.
void TestRtfReader::fieldsShowResultOnly()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("fields.rtf"), &doc, 96);
    const QString text = doc.toPlainText();
    QCOMPARE(text, QStringLiteral("Page 7 of link shown\n"));
    QVERIFY(!text.contains(QStringLiteral("passwd")));
    QVERIFY(!text.contains(QStringLiteral("HYPERLINK")));
}

void TestRtfReader::destinationsSkipped()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("destinations.rtf"), &doc, 96);
    // Unknown words are ignored and their text kept; unknown \* groups,
    // headers, footers and hidden text are not shown.
    QCOMPARE(doc.toPlainText(), QStringLiteral("visiblekept\n"));
}

// A two-page protocol fixture checked as a whole: header data in RtfDocInfo, body text, the
// table's contents and formats, and the page break before the signatures.
void TestRtfReader::realisticTemplate()
{
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(reportFixture("protokol-dve-strany.rtf"), &doc, 96);
    QVERIFY(!info.damaged);
    QCOMPARE(info.ansiCodePage, 1250);
    // The font table entry keeps its full name with " CE" and its charset, while character formats
    // carry the face name without it, as formatting() checks.
    QCOMPARE(info.fonts.value(1).name, QStringLiteral("Arial CE"));
    QCOMPARE(info.fonts.value(1).charset, 238);
    QCOMPARE(info.colors.size(), 5);
    QCOMPARE(info.pictures, 1); // the metafile alternative is not read twice
    QCOMPARE(info.tables, 1);

    const QString text = doc.toPlainText();
    // The title's two paragraphs come first, so nothing from a header group or other skipped
    // destination precedes them.
    QVERIFY(text.startsWith(QStringLiteral("PREBERACÍ PROTOKOL\nidentifikátorov prístupového systému\n")));
    QVERIFY(text.contains(QStringLiteral("Ďakujeme.")));
    QVERIFY(text.contains(QStringLiteral("Dátum odovzdania: 1.3.2024")));
    QVERIFY(!text.contains(QStringLiteral("Hlavička")));
    QVERIFY(!text.contains(QStringLiteral("DATE")));
    QVERIFY(!text.contains(QStringLiteral("INCLUDEPICTURE")));
    QVERIFY(text.contains(QStringLiteral("Správca: Ing. Ľubica Šťastná")));

    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 9);
    QCOMPARE(t->columns(), 5);
    QCOMPARE(cellText(t, 0, 1), QStringLiteral("Meno"));
    QCOMPARE(cellText(t, 2, 1), QStringLiteral("Šťastná Ľudmila"));
    QCOMPARE(cellText(t, 3, 2), QStringLiteral("2c00000fedcba987"));
    QCOMPARE(cellText(t, 8, 4), QStringLiteral("8"));
    // Bold is accepted either on the cell's format or on the fragment holding "Meno", whichever
    // the reader sets.
    QVERIFY(t->cellAt(0, 0).format().fontWeight() >= QFont::Bold || fragmentWith(doc, "Meno").fmt.fontWeight() >= QFont::Bold);
    QCOMPARE(t->cellAt(0, 0).format().background().color(), QColor(192, 192, 192));
    QVERIFY(t->cellAt(4, 2).format().toTableCellFormat().hasProperty(QTextFormat::TableCellTopBorderStyle));

    const Frag title = fragmentWith(doc, QStringLiteral("PREBERACÍ"));
    QVERIFY(title.fmt.fontWeight() >= QFont::Bold);
    QCOMPARE(title.fmt.fontPointSize(), 16.0);
    // The second page begins with the signatures.
    bool pageBreak = false;
    // Scans every block and keeps the policy of the one reading "Podpisy vlastníkov".
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text() == QStringLiteral("Podpisy vlastníkov"))
            pageBreak = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    QVERIFY(pageBreak);
}

// Each row is broken RTF; mustShow is the prefix the plain text must start with once newlines and
// U+FFFC are removed, so extra text after it is allowed.
void TestRtfReader::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("mustShow");

    QTest::newRow("unbalanced open") << QByteArray("{\\rtf1 abc{\\b def") << "abcdef";
    QTest::newRow("unbalanced close") << QByteArray("{\\rtf1 abc}}}} trailing") << "abc";
    // 20000 nested braces test that deep nesting neither fails nor loses the text around it.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 x") + QByteArray(20000, '{') + "deep" + QByteArray(20000, '}') + "y}" << "xdeepy";
    // \bin with a count far past the end of the input must not swallow the text after it.
    QTest::newRow("bin beyond end") << QByteArray("{\\rtf1 ok\\bin999999999 abc}") << "okabc";
    QTest::newRow("bin beyond end in a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin4000 00}tail}") << "atail";
    // Numbers too large for an int must not stop the text around them being shown.
    QTest::newRow("huge number") << QByteArray("{\\rtf1 \\fs99999999999999999999 big\\li-9999999999 x}") << "bigx";
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'4") << "a";
    QTest::newRow("bad hex dropped") << QByteArray("{\\rtf1 a\\'zzb}") << "ab";
    QTest::newRow("half bad hex dropped") << QByteArray("{\\rtf1 a\\'4zb\\'e1}") << "ab\u00e1";
    // A \' followed by a brace is dropped as bad hex, but the brace still opens a group, so "b" is
    // read in its own group and "c" follows the \par.
    QTest::newRow("bad hex keeps the structure") << QByteArray("{\\rtf1 a\\'{\\b b}\\'z\\par c}") << "abc";
    QTest::newRow("truncated word") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("unicode out of range") << QByteArray("{\\rtf1 a\\u99999999 b\\u-99999999 c}") << "a";
    QTest::newRow("cells without row") << QByteArray("{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell b\\cell") << "a";
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 \\row\\row\\cell x}") << "x";
    // 5000 negative \cellx boundaries in one row definition, and the cell text must still show.
    QTest::newRow("many cellx") << QByteArray("{\\rtf1 \\trowd") + QByteArray("\\cellx-5").repeated(5000) + "\\intbl q\\cell\\row}" << "q";
    QTest::newRow("picture unterminated") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47") << "a";
    // Goal sizes at the int maximum must not stop the following text.
    QTest::newRow("huge picture size") << QByteArray("{\\rtf1 {\\pict\\wmetafile8\\picwgoal2147483647\\pichgoal2147483647 00}z}") << "z";
    QTest::newRow("font table garbage") << QByteArray("{\\rtf1{\\fonttbl{\\f0{{{;}}}}}\\f99999 x}") << "x";
}

// Removing '\n' and U+FFFC makes the check ignore paragraph breaks and pictures; isRtf must be
// true for every row since each begins with {\rtf1.
void TestRtfReader::malformed()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, mustShow);
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(rtf, &doc, 96);
    // Read as the RTF it begins as, whatever follows.
    QVERIFY(info.isRtf);
    const QString text = doc.toPlainText().remove(QLatin1Char('\n')).remove(QChar(0xFFFC));
    QVERIFY2(text.startsWith(mustShow), qPrintable(text.left(80)));
}

void TestRtfReader::notRtfIsShownAsPlainText()
{
    // The reader says it is no RTF and shows nothing of it as RTF...
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("previous"));
    // The read clears the document even for non-RTF input, so "previous" must not remain;
    // headerEnd -1 marks that no RTF header was found.
    const RtfDocInfo info = RtfReader::read(QByteArray("hello {\\b x}"), &doc, 96);
    QVERIFY(!info.isRtf);
    QCOMPARE(info.headerEnd, qsizetype(-1));
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("previous")));
    // ...so the control shows the text as it is and saves it as RTF.
    RichTextBox box;
    // The byte 0xE8 comes back as U+010D, so text that is not RTF is decoded as 8-bit text rather
    // than UTF-8; saving then wraps it in RTF that reads back to the same text.
    box.SetTextRTF(QByteArray("hello {\\b x} \xe8"));
    QCOMPARE(box.Text(), QStringLiteral("hello {\\b x} \u010d"));
    const QByteArray saved = box.TextRTF();
    QVERIFY2(saved.startsWith("{\\rtf1"), saved.constData());
    QTextDocument back;
    QVERIFY(RtfReader::read(saved, &back, 96).isRtf);
    QCOMPARE(back.toPlainText().trimmed(), QStringLiteral("hello {\\b x} \u010d"));
}

// The offsets index the raw bytes, checked by the byte found at each: the document's final '}' is
// the last byte, and each table's end is its closing brace after its last entry.
void TestRtfReader::offsetsForAppending()
{
    const QByteArray rtf = reportFixture("protokol-dve-strany.rtf");
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(rtf, &doc, 96);
    QCOMPARE(rtf.at(info.documentEnd), '}');
    QCOMPARE(info.documentEnd, rtf.size() - 1);
    QCOMPARE(rtf.at(info.fontTableEnd), '}');
    QVERIFY(rtf.mid(info.fontTableEnd - 20, 20).contains("Courier New CE;}"));
    QCOMPARE(rtf.at(info.colorTableEnd), '}');
    QVERIFY(rtf.mid(info.colorTableEnd - 24, 24).endsWith("\\blue192;"));
    // The colour table's last entry ends with ';', so no entry is left open.
    QVERIFY(!info.colorTableOpenEntry);
}

// Files made by a word processor, laid out as it lays them out.

constexpr qreal kUpi = 96; // document units per inch in these tests
// Twips to document units at kUpi: 1440 twips is 96 units, 567 twips is 37.8.
qreal units(int twips) { return twips * kUpi / 1440.0; }

// Returns the first block in document order whose text starts with prefix, or an invalid block,
// which callers check with isValid().
QTextBlock blockStartingWith(const QTextDocument &doc, const QString &prefix)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(prefix))
            return b;
    return QTextBlock();
}

void TestRtfReader::wideTableScaledToTextWidth()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("sirokatabulka.rtf"), &doc, kUpi);
    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->columns(), 6);
    // The page is 11906 twips wide with margins of 1134; the cells run to 13606.
    const qreal textWidth = units(11906 - 2 * 1134);
    const auto widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 6);
    qreal total = 0;
    for (const QTextLength &w : widths) {
        QVERIFY(qAbs(w.rawValue() - textWidth / 6) < 0.5);
        total += w.rawValue();
    }
    QVERIFY2(qAbs(total - textWidth) < 1, qPrintable(QString::number(total)));
    // Laid out at the text width, the last column stays inside it.
    doc.setDocumentMargin(0);
    doc.setTextWidth(textWidth);
    const QTextBlock last = blockStartingWith(doc, QStringLiteral("Siesty"));
    QVERIFY(last.isValid());
    const QRectF r = doc.documentLayout()->blockBoundingRect(last);
    QVERIFY2(r.right() <= textWidth + 0.5, qPrintable(QString::number(r.right())));
    // The cells keep the file's padding.
    QCOMPARE(t->cellAt(0, 0).format().toTableCellFormat().leftPadding(), units(28));
}

void TestRtfReader::nestedTableShownOnce()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("vnorenatabulka.rtf"), &doc, kUpi);
    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(cellText(t, 0, 0), QStringLiteral("Vonku"));
    // The nested table's text, and nothing that stands in for it.
    const QString inner = cellText(t, 0, 1);
    QVERIFY2(inner.startsWith(QStringLiteral("Vnutri1\tVnutri2")), qPrintable(inner));
    QVERIFY2(!inner.contains(QLatin1Char('\n')), qPrintable(inner));
    QVERIFY2(inner.endsWith(QStringLiteral("Za vnorenou")), qPrintable(inner));
    // The inner text appears once in the whole document, so it is not also shown outside the cell.
    QCOMPARE(doc.toPlainText().count(QStringLiteral("Vnutri1")), 1);
}

void TestRtfReader::footnoteShownAfterText()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("poznamkapodciarou.rtf"), &doc, kUpi);
    const QTextBlock text = blockStartingWith(doc, QStringLiteral("Text s poznamkou"));
    QVERIFY(text.isValid());
    // The footnote's number stays in the text as a superscript "1", and the note text is moved out
    // of the paragraph.
    QCOMPARE(text.text(), QStringLiteral("Text s poznamkou1 a dalsi text."));
    const Frag mark = fragmentWith(doc, QStringLiteral("1"));
    QCOMPARE(mark.text, QStringLiteral("1"));
    QCOMPARE(mark.fmt.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The footnote follows the text, under a rule, with its number.
    const QTextBlock note = doc.lastBlock();
    QCOMPARE(note.text(), QStringLiteral("1\tToto je poznamka pod ciarou."));
    // The block before the note carries a trailing horizontal ruler, which draws the rule above
    // the footnote.
    QVERIFY(note.previous().blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
}

void TestRtfReader::mergedCellKeepsBorders_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");
    // A cell merged across takes the right border of the last cell it
    // covers, one merged down the bottom border of the lowest.
    QTest::newRow("merged across") << 0 << 0 << 1 << 2;
    QTest::newRow("merged down") << 1 << 0 << 2 << 1;
}

// Row 1's first cell has no right border but the cell it merges with has all four sides; row 2's
// first cell has no bottom border and the cell merged below it has all four, so both merged cells
// must end with solid borders on every side.
void TestRtfReader::mergedCellKeepsBorders()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);
    // All four sides of a cell as single solid borders.
    const QByteArray all = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
    const QByteArray rtf =
        "{\\rtf1\\ansi"
        "\\trowd\\clmgf\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrnone\\cellx2000"
        "\\clmrg" + all + "\\cellx4000" + all + "\\cellx6000"
        "\\pard\\intbl A\\cell\\cell C\\cell\\row"
        "\\trowd\\clvmgf\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrnone\\cellx2000"
        + all + "\\cellx4000" + all + "\\cellx6000"
        "\\pard\\intbl D\\cell E\\cell F\\cell\\row"
        "\\trowd\\clvmrg" + all + "\\cellx2000" + all + "\\cellx4000" + all + "\\cellx6000"
        "\\pard\\intbl\\cell H\\cell I\\cell\\row\\pard\\par}";
    QTextDocument doc;
    RtfReader::read(rtf, &doc, kUpi);
    QTextTable *t = firstTable(doc);
    QVERIFY(t);
    const QTextTableCell cell = t->cellAt(row, column);
    QCOMPARE(cell.rowSpan(), rowSpan);
    QCOMPARE(cell.columnSpan(), columnSpan);
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    for (qreal width : {f.topBorder(), f.leftBorder(), f.bottomBorder(), f.rightBorder()})
        QVERIFY(width > 0);
    QCOMPARE(f.rightBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(f.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
}

// before, after and indent are twips and points is the font size. Worked "two": style 2 sets
// li567, is based on 1 (sb200), which is based on 0 (fs20, sa100); \fs28 after \s2 wins, so 14 pt.
void TestRtfReader::paragraphStyles_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("indent");
    QTest::newRow("style") << "one" << 10.0 << 200 << 100 << 0;
    QTest::newRow("based on a style, words after it win") << "two" << 14.0 << 200 << 100 << 567;
    QTest::newRow("no such style") << "three" << 12.0 << 0 << 0 << 0;
    // Styles 3 and 4 are based on each other; the reader must stop the loop, taking fs30 (15 pt)
    // and sa50 but not style 0's sa100, since the chain never reaches it.
    QTest::newRow("styles based on each other") << "four" << 15.0 << 0 << 50 << 0;
    // \s10 is the number of a character style (\*\cs10), so no paragraph style applies and the 12
    // pt defaults remain.
    QTest::newRow("character style is no paragraph style") << "five" << 12.0 << 0 << 0 << 0;
    QTest::newRow("entry without a number is style 0") << "six" << 9.0 << 0 << 0 << 0;
}

// \sN gives a paragraph what the style sheet's entry sets, on top of the
// style it is based on.
void TestRtfReader::paragraphStyles()
{
    QFETCH(QString, block);
    QFETCH(qreal, points);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, indent);
    const QByteArray sheet =
        "{\\stylesheet{\\s0\\fs20\\sa100 Normal;}{\\s1\\sbasedon0\\sb200 Body;}{\\s2\\sbasedon1\\li567 Note;}"
        "{\\s3\\sbasedon4\\fs30 Loop;}{\\s4\\sbasedon3\\sa50 Loop2;}{\\*\\cs10\\b Strong;}}";
    // Empty \pard\plain\par paragraphs separate the tested ones, and \plain at each paragraph
    // start keeps formats from carrying over.
    const QByteArray body = "\\pard\\plain\\s1 one\\par\\pard\\plain\\par\\pard\\plain\\s2\\fs28 two\\par"
                            "\\pard\\plain\\par\\pard\\plain\\s9 three\\par\\pard\\plain\\par"
                            "\\pard\\plain\\s3 four\\par\\pard\\plain\\par\\pard\\plain\\s10 five\\par}";
    QTextDocument doc;
    QTextDocument other;
    RtfReader::read("{\\rtf1\\ansi" + sheet + body, &doc, kUpi);
    // Word writes its Normal style without a number.
    RtfReader::read("{\\rtf1\\ansi{\\stylesheet{\\fs18 Normal;}}\\pard\\plain\\s0 six\\par}", &other, kUpi);
    // Row "six" is read into a separate document, whose style sheet has a Normal entry without \s.
    const QTextBlock b = blockStartingWith(block == QLatin1String("six") ? other : doc, block);
    QVERIFY2(b.isValid(), qPrintable(doc.toPlainText()));
    QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), points);
    // Compared within 0.01 because units() gives fractions, e.g. 567 twips is 37.8 units.
    QVERIFY(qAbs(b.blockFormat().topMargin() - units(before)) < 0.01);
    QVERIFY(qAbs(b.blockFormat().bottomMargin() - units(after)) < 0.01);
    QVERIFY(qAbs(b.blockFormat().leftMargin() - units(indent)) < 0.01);
}

// after is the block's prefix up to the tab being measured; twips is where the text after that tab
// must start, measured from the margin.
void TestRtfReader::tabStops_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("twips");
    // Default stops every \deftab (567) from the margin.
    QTest::newRow("default stop") << QByteArray("zoznam.rtf") << "A\tB" << "A\t" << 567;
    QTest::newRow("second default stop") << QByteArray("zoznam.rtf") << "A\tB" << "A\tB\t" << 1134;
    QTest::newRow("set stop") << QByteArray("zoznam.rtf") << "Meno:" << "Meno:\t" << 2835;
    // Stops count from the margin, not from the paragraph's indent.
    QTest::newRow("set stop, indented") << QByteArray("zoznam.rtf") << "Poschodie:" << "Poschodie:\t" << 3402;
    // A hanging indent is where the text after a list label starts.
    // The spaces a label is written with are no part of it.
    QTest::newRow("list label") << QByteArray("zoznam.rtf") << "1.\t" << "1.\t" << 720;
    QTest::newRow("second list label") << QByteArray("zoznam.rtf") << "2.\t" << "2.\t" << 720;
    QTest::newRow("footnote number") << QByteArray("poznamkapodciarou.rtf") << "1\tToto" << "1\t" << 340;
}

void TestRtfReader::tabStops()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, block);
    QFETCH(QString, after);
    QFETCH(int, twips);
    QTextDocument doc;
    RtfReader::read(reportFixture(file.constData()), &doc, kUpi);
    // Zero margin makes x count from the text's left edge, and 10000 twips of width keeps the
    // tested line from wrapping.
    doc.setDocumentMargin(0);
    doc.setTextWidth(units(10000));
    const QTextBlock b = blockStartingWith(doc, block);
    QVERIFY2(b.isValid(), qPrintable(doc.toPlainText()));
    // Layout is done lazily; asking for the bounding rect forces the block to be laid out so
    // layout() has lines.
    doc.documentLayout()->blockBoundingRect(b); // lays the block out
    QVERIFY(b.layout() && b.layout()->lineCount() > 0);
    // The x of the cursor just past the prefix, which ends in the tab, is where the tab stop put
    // the following text.
    const qreal x = b.layout()->lineAt(0).cursorToX(after.size());
    QVERIFY2(qAbs(x - units(twips)) < 1.0, qPrintable(QStringLiteral("%1 instead of %2").arg(x).arg(units(twips))));
}

// A hidden paragraph in the fixture must not split the table in two or show its text.
void TestRtfReader::hiddenParagraphKeepsTableWhole()
{
    QTextDocument doc;
    RtfReader::read(reportFixture("skrytyodsek.rtf"), &doc, kUpi);
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("skryte")));
    int tables = 0;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable *>(f) ? 1 : 0;
    QCOMPARE(tables, 1);
    QTextTable *t = firstTable(doc);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(cellText(t, 0, 0), QStringLiteral("A1"));
    QCOMPARE(cellText(t, 1, 1), QStringLiteral("B2"));
    const QTextBlock koniec = blockStartingWith(doc, QStringLiteral("Koniec."));
    QVERIFY(koniec.isValid());
    // Its space before (1 cm) stands between the table and it.
    doc.setTextWidth(units(9000));
    // The gap is measured from the bottom of the block starting "B1" to the top of "Koniec."; 567
    // twips is 37.8 units, with 4 units of slack.
    const qreal tableBottom = doc.documentLayout()->blockBoundingRect(blockStartingWith(doc, QStringLiteral("B1"))).bottom();
    const qreal top = doc.documentLayout()->blockBoundingRect(koniec).top();
    QVERIFY2(top - tableBottom > units(567) - 4, qPrintable(QStringLiteral("%1 %2").arg(tableBottom).arg(top)));
}

// plain: the appended text must start a new paragraph with no indent, no centring and no list;
// false: it joins the open paragraph and keeps its \li720\qc, reading "abcDodatok".
void TestRtfReader::appendedTextStartsPlainParagraph_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("plain");
    QTest::newRow("after a list") << reportFixture("zoznam.rtf") << "Dodatok" << true;
    QTest::newRow("after a table") << reportFixture("skrytyodsek.rtf") << "Dodatok" << true;
    QTest::newRow("inside an open paragraph")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\li720\\qc abc}") << "abcDodatok" << false;
}

void TestRtfReader::appendedTextStartsPlainParagraph()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, block);
    QFETCH(bool, plain);
    RichTextBox box;
    box.SetTextRTF(rtf);
    box.appendText(QStringLiteral("Dodatok"), QStringLiteral("Arial CE"), 10, false, false, Qt::black);
    const QByteArray saved = box.TextRTF();
    // The saved RTF contains "\pard\plain {\plain" only when appending began a new plain
    // paragraph.
    QCOMPARE(saved.contains("\\pard\\plain {\\plain"), plain);
    // The preview and any reader of the saved file agree.
    QTextDocument reread;
    RtfReader::read(saved, &reread, kUpi);
    // The same checks run on the control's own document and on the saved bytes read back, so
    // preview and file must agree.
    for (const QTextDocument *doc : {static_cast<const QTextDocument *>(box.document()),
                                     static_cast<const QTextDocument *>(&reread)}) {
        const QTextBlock b = blockStartingWith(*doc, block);
        QVERIFY2(b.isValid(), qPrintable(doc->toPlainText()));
        QCOMPARE(b.blockFormat().leftMargin() == 0 && b.blockFormat().textIndent() == 0, plain);
        QCOMPARE(b.blockFormat().alignment() == Qt::AlignHCenter, !plain);
        QVERIFY(!b.textList());
    }
}

// Five sizes in half-points, each plain and bold: ten rows named like "20 half-points bold".
void TestRtfReader::linesAsWideAsOnPaper_data()
{
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<bool>("bold");
    for (int hp : {16, 20, 22, 24, 32})
        for (bool b : {false, true})
            QTest::addRow("%d half-points%s", hp, b ? " bold" : "") << hp << b;
}

// A line is as wide as the font's design says at its size, whatever whole
// pixel size the font is made in at the layout's resolution.
void TestRtfReader::linesAsWideAsOnPaper()
{
    QFETCH(int, halfPoints);
    QFETCH(bool, bold);
    const QString text = QStringLiteral("o odovzdan\u00ed identifik\u00e1torov pr\u00edstupov\u00e9ho syst\u00e9mu");
    // Zero margin and a huge width keep the text on one line; documentSize() forces the layout
    // before the first line's natural width is read.
    auto lineWidth = [](QTextDocument &doc) {
        doc.setDocumentMargin(0);
        doc.setTextWidth(1e6);
        doc.documentLayout()->documentSize();
        return doc.firstBlock().layout()->lineAt(0).naturalTextWidth();
    };
    QTextDocument doc;
    RtfReader::read(QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs")
                        + QByteArray::number(halfPoints) + (bold ? "\\b " : " ")
                        + "o odovzdan\\'ed identifik\\'e1torov pr\\'edstupov\\'e9ho syst\\'e9mu}",
                    &doc, kUpi);
    QCOMPARE(doc.firstBlock().text(), text);
    // The same text ten times larger, where whole pixels make no difference.
    QTextDocument reference;
    // The reference is ten times the size, e.g. 22 half-points (11 pt) becomes 110 pt, so its
    // width divided by ten is the exact width at the tested size.
    reference.setUseDesignMetrics(true);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(halfPoints * 5.0);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor(&reference).insertText(text, f);
    // Both documents use design metrics, so only the font size differs between them.
    doc.setUseDesignMetrics(true);
    const qreal exact = lineWidth(reference) / 10;
    const qreal laid = lineWidth(doc);
    // The laid-out width must be within 0.5 % of the exact one.
    QVERIFY2(qAbs(laid - exact) < exact * 0.005, qPrintable(QStringLiteral("%1 instead of %2").arg(laid).arg(exact)));
}

namespace {

// Concatenates piece(0) to piece(count - 1), used to build the large inputs below.
QByteArray repeated(int count, const std::function<QByteArray(int)> &piece)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += piece(i);
    return out;
}

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

} // namespace

// Each row exceeds one kind of limit; sent is how many items of that kind the input holds and kind
// selects how documentBudget() counts what was kept.
void TestRtfReader::documentBudget_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("sent");

    // Each one asks for a page-sized frame of 16 MB: about 16 GB in all.
    QTest::newRow("frames of undecodable pictures")
        << "{\\rtf1\\ansi " + repeated(1000, [](int) {
               return QByteArray("{\\pict\\wmetafile8\\picwgoal31680\\pichgoal31680 0102}");
           }) + " KONIEC}"
        << "images" << 1000;
    QTest::newRow("many small pictures")
        << "{\\rtf1\\ansi " + repeated(3000, [](int) { return QByteArray("{\\pict\\wmetafile8\\picw1\\pich1 00}"); })
               + " KONIEC}"
        << "images" << 3000;
    // One row definition of 64 cells with right edges at 100, 200, ... 6400 twips, reused for all
    // 2000 rows: 128000 cells in all.
    const QByteArray rowDef = "\\trowd" + repeated(64, [](int c) { return "\\cellx" + num((c + 1) * 100); });
    QTest::newRow("table cells")
        << "{\\rtf1\\ansi " + repeated(2000, [&](int r) {
               return rowDef + "\\intbl " + repeated(64, [r](int c) { return "r" + num(r) + "c" + num(c) + "\\cell "; })
                      + "\\row ";
           }) + "\\pard KONIEC}"
        << "cells" << 2000 * 64;
    QTest::newRow("fonts")
        << "{\\rtf1\\ansi{\\fonttbl" + repeated(5000, [](int f) { return "{\\f" + num(f) + " Font" + num(f) + ";}"; })
               + "} KONIEC}"
        << "fonts" << 5000;
    QTest::newRow("colours")
        << "{\\rtf1\\ansi{\\colortbl;" + repeated(5000, [](int c) {
               // Red is c % 256 and green c / 256, so every entry differs in colour.
               return "\\red" + num(c % 256) + "\\green" + num(c / 256) + "\\blue7;";
           }) + "} KONIEC}"
        << "colors" << 5000;
}

// Past the document's budget the rest of a kind is dropped: some are kept,
// not all, memory stays bounded and every text is still there.
void TestRtfReader::documentBudget()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, kind);
    QFETCH(int, sent);
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(rtf, &doc, 96);
    const QString text = doc.toPlainText();
    QVERIFY2(text.trimmed().endsWith(QLatin1String("KONIEC")), qPrintable(text.right(80)));

    int kept = 0;
    if (kind == QLatin1String("images")) {
        // info.pictures counts every picture seen, while kept counts only those that became image
        // fragments.
        QCOMPARE(info.pictures, sent);
        qint64 bytes = 0;
        for (const Frag &f : fragments(doc)) {
            if (!f.fmt.isImageFormat())
                continue;
            ++kept;
            bytes += doc.resource(QTextDocument::ImageResource, QUrl(f.fmt.toImageFormat().name()))
                         .value<QImage>()
                         .sizeInBytes();
        }
        // The kept images together must stay within 256 MiB.
        QVERIFY2(bytes <= 256 * 1024 * 1024, qPrintable(QString::number(bytes)));
    } else if (kind == QLatin1String("cells")) {
        for (QTextFrame *f : doc.rootFrame()->childFrames())
            if (auto *t = qobject_cast<QTextTable *>(f))
                kept += t->rows() * t->columns();
        // The rows that are no table any more keep their text.
        QVERIFY(text.contains(QLatin1String("r0c0")));
        QVERIFY(text.contains(QLatin1String("r1999c63")));
    } else if (kind == QLatin1String("fonts")) {
        kept = info.fonts.size();
        // fontNumberMax 4999 shows every entry was read even though fewer are kept.
        QCOMPARE(info.fontNumberMax, sent - 1);
    } else {
        kept = info.colors.size();
        // colorEntries counts every entry read, the leading empty entry included.
        QCOMPARE(info.colorEntries, sent + 1); // the "auto" entry first
    }
    // Some but not all are kept, for every kind.
    QVERIFY2(kept > 0 && kept < sent, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(sent)));
}

// written is a byte sequence the merged RTF must contain; an empty family or invalid colour skips
// that check on the re-read document.
void TestRtfReader::writerAfterEveryTableEntry_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("family"); // empty: the entry is past what a reader keeps
    QTest::addColumn<QColor>("color");   // invalid: likewise

    const QByteArray small = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset238 Arial;}}{\\colortbl;\\red9\\green9\\blue9;}x}";
    // The expected bytes show the name without ';' and without " CE", written after \fcharset238.
    QTest::newRow("font name with ';'") << small << "Zle;Pismo CE" << QByteArray("\\fcharset238 ZlePismo;}")
                                        << "ZlePismo" << QColor(0, 0, 200);
    // The table holds the automatic entry 0 and red at 1, so the appended colour must take index 2
    // even though red's entry lacks its closing ';'.
    QTest::newRow("colour entry without ';'")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0}x}") << "Arial"
        << QByteArray("\\cf2\\") << "Arial" << QColor(0, 0, 200);
    // Fonts f0 to f4999 are in the file, so the new font must be numbered 5000 even past what the
    // reader keeps.
    QTest::newRow("more fonts than a reader keeps")
        << "{\\rtf1\\ansi{\\fonttbl" + repeated(5000, [](int f) { return "{\\f" + num(f) + " Font" + num(f) + ";}"; })
               + "}x}"
        << "Nové CE" << QByteArray("{\\f5000\\fnil") << QString() << QColor();
    // The automatic entry plus 5000 colours take indexes 0 to 5000, so the new colour is 5001.
    QTest::newRow("more colours than a reader keeps")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;" + repeated(5000, [](int) { return QByteArray("\\red1\\green2\\blue3;"); })
               + "}x}"
        << "Arial" << QByteArray("\\cf5001\\") << "Arial" << QColor();
}

// Appended fonts and colours take numbers after every entry of the file's
// tables, also those a reader does not keep, and a font name cannot break
// the font table.
void TestRtfReader::writerAfterEveryTableEntry()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, fontName);
    QFETCH(QByteArray, written);
    QFETCH(QString, family);
    QFETCH(QColor, color);
    QTextDocument doc;
    const RtfDocInfo info = RtfReader::read(rtf, &doc, 96);
    RtfPiece piece;
    piece.text = QStringLiteral("PRIDANÝ");
    piece.fontName = fontName;
    piece.color = QColor(0, 0, 200);
    RtfPiece second = piece;
    second.text = QStringLiteral("ĎALŠÍ");
    second.fontName = QStringLiteral("Druhé CE");
    // merge takes the original bytes, the info read from them and the pieces, and returns the
    // whole new document.
    const QByteArray merged = RtfWriter::merge(rtf, info, {piece, second});
    QVERIFY2(merged.contains(written), merged.right(400).constData());

    QTextDocument back;
    const RtfDocInfo backInfo = RtfReader::read(merged, &back, 96);
    // The merged file must read back undamaged, so the appended entries leave the tables well
    // formed.
    QVERIFY(!backInfo.damaged);
    const Frag added = fragmentWith(back, piece.text);
    QVERIFY(added.fmt.isValid());
    if (!family.isEmpty())
        QCOMPARE(added.fmt.fontFamilies().toStringList().value(0), family);
    if (color.isValid())
        QCOMPARE(added.fmt.foreground().color(), color);
    // The next new font still gets its own entry.
    QCOMPARE(fragmentWith(back, second.text).fmt.fontFamilies().toStringList().value(0),
             backInfo.fonts.size() < 4096 ? QStringLiteral("Druhé") : QStringLiteral("Times New Roman"));
}

// QTEST_MAIN supplies main() for this suite; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestRtfReader)
#include "test_RtfReader.moc"
