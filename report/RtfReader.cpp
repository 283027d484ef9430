/*
 * Fills a QTextDocument from RTF through a parser, a formats object and a document writer that all
 * share one RtfDocInfo, which read returns.
 */
#include "RtfReader.h"

#include "rtf/RtfDocumentWriter.h"
#include "rtf/RtfFormats.h"
#include "rtf/RtfParser.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

RtfDocInfo RtfReader::read(const QByteArray &rtf, QTextDocument *doc, qreal unitsPerInch)
{
    RtfDocInfo info;
    RtfFormats formats(info, unitsPerInch);
    RtfDocumentWriter writer(doc, formats, info);
    RtfParser parser(rtf, info, formats, writer);
    parser.run();
    return info;
}

void RtfReader::setFontSize(QTextCharFormat &format, qreal points, qreal unitsPerInch)
{
    format.setFontPointSize(points);
    const qreal exact = points * unitsPerInch / 72.0;
    const qreal made = std::round(exact);
    // At 96 units per inch, 10 pt is exactly 13.33 units and is made 13, so the spacing is 102.56
    // %. When the size is below 1 unit or already whole, no spacing is set, which also avoids
    // dividing by 0.
    if (made >= 1 && std::abs(exact - made) > 1e-6) {
        format.setFontLetterSpacingType(QFont::PercentageSpacing);
        format.setFontLetterSpacing(100.0 * exact / made);
    }
}

void RtfReader::readPlain(const QString &text, QTextDocument *doc)
{
    // CR and CRLF become '\n', which QTextCursor inserts as paragraph breaks.
    doc->clear();
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(doc);
    cursor.insertText(t);
}
