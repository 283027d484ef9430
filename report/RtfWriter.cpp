/*
 * Appends text runs and pictures to an RTF document by splicing new bytes into the original at
 * offsets the reader recorded. merge first writes the body for all pieces, numbering fonts and
 * colours as it goes. It then builds insertions for new font entries, new colour entries and the
 * body, sorts them by offset, and copies the original between them. The added bytes follow
 * emptyDocument's conventions: Central European fonts (\fcharset238) and Unicode text with a 1250
 * fallback byte.
 */
#include "RtfWriter.h"

#include "RptCodePage.h"

#include <algorithm>
#include <vector>

QByteArray RtfWriter::emptyDocument()
{
    // The document declares ANSI code page 1250, font 0 as Arial with \fcharset238, a colour table
    // holding only the auto entry, and 10 pt text (\fs20).
    return QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"
                             "{\\colortbl ;}\\viewkind4\\uc1\\pard\\plain\\f0\\fs20 }\r\n");
}

namespace {
const QLatin1String kCe(" CE");
}

QString RtfWriter::familyOf(const QString &fontName)
{
    QString n = fontName;
    // The check is case-insensitive, so "Arial ce" also gives "Arial"; the rest is then trimmed.
    if (n.endsWith(kCe, Qt::CaseInsensitive))
        n.chop(kCe.size());
    return n.trimmed();
}

QString RtfWriter::ceName(const QString &fontName)
{
    // The check is case-insensitive too, so "Arial ce" is returned unchanged.
    return fontName.endsWith(kCe, Qt::CaseInsensitive) ? fontName : fontName + kCe;
}

QByteArray RtfWriter::escapeText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\r') {
            // CRLF yields one \par, not two.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += "\\par ";
        } else if (u == '\n' || u == QChar::ParagraphSeparator) {
            out += "\\par ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            // other control characters have no place in the text
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            const int code = u > 32767 ? int(u) - 65536 : int(u);
            out += "\\u" + QByteArray::number(code);
            const int b = RptCodePage::fromUnicode(1250, c);
            if (b >= 0x80) {
                static const char hex[] = "0123456789abcdef";
                out += "\\'";
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                out += '?';
            }
        }
    }
    return out;
}

QByteArray RtfWriter::merge(const QByteArray &original, const RtfDocInfo &info,
                            const QVector<RtfPiece> &pieces)
{
    // Without pieces the original is returned byte for byte.
    if (pieces.isEmpty())
        return original;

    // Fonts: reuse an entry of the same Central European font, else add one
    // numbered above every font of the table, including those the reader
    // did not keep.
    int nextFont = 1;
    // Example: a table numbered f0..f5 gives fontNumberMax 5, so new fonts start at f6. Past
    // 1000000, only kept entries below that bound are counted.
    if (info.fontNumberMax < 1000000) {
        nextFont = std::max(nextFont, info.fontNumberMax + 1);
    } else {
        // Font numbers of hostile files may be anywhere up to INT_MAX.
        for (auto it = info.fonts.constBegin(); it != info.fonts.constEnd(); ++it)
            if (it.key() >= 0 && it.key() < 1000000)
                nextFont = std::max(nextFont, it.key() + 1);
    }
    struct NewFont { QString name; int index; };
    std::vector<NewFont> newFonts;
    auto fontIndex = [&](const QString &stored) {
        // ';' ends an entry of the font table and has no escape there.
        const QString family = familyOf(stored).remove(QLatin1Char(';')).trimmed();
        for (auto it = info.fonts.constBegin(); it != info.fonts.constEnd(); ++it) {
            // A kept entry matches when its name equals the stored name, such as "Arial CE", or
            // when it is a \fcharset238 entry named by the family, such as "Arial".
            if (it->name.compare(stored, Qt::CaseInsensitive) == 0
                || (it->charset == 238 && it->name.compare(family, Qt::CaseInsensitive) == 0))
                return it.key();
        }
        // Fonts added earlier in this merge are reused, so runs in the same font share one entry.
        for (const NewFont &f : newFonts)
            if (f.name.compare(family, Qt::CaseInsensitive) == 0)
                return f.index;
        while (info.fonts.contains(nextFont))
            ++nextFont;
        newFonts.push_back({family, nextFont});
        return nextFont++;
    };

    // Colours: indices continue after every entry of the document's table
    // (the one the writer closes included); a new table starts with the
    // "auto" entry.
    const bool hasColorTable = info.colorTableEnd >= 0;
    // With an existing table, new colours follow its entries, counting an open last one; for
    // example, 3 closed entries give new indices 3, 4 and so on. A new table has the auto entry at
    // 0, so its colours start at 1.
    const int colorBase = hasColorTable ? info.colorEntries + (info.colorTableOpenEntry ? 1 : 0) : 1;
    std::vector<QColor> newColors;
    auto colorIndex = [&](const QColor &c) {
        const QColor rgb = c.isValid() ? c : QColor(Qt::black);
        // Invalid (auto) entries never match, and without an existing table nothing in info.colors
        // is reused.
        for (int i = 0; i < info.colors.size(); ++i)
            if (info.colors[i].isValid() && info.colors[i].rgb() == rgb.rgb() && hasColorTable)
                return i;
        for (size_t i = 0; i < newColors.size(); ++i)
            if (newColors[i].rgb() == rgb.rgb())
                return colorBase + static_cast<int>(i);
        newColors.push_back(rgb);
        return colorBase + static_cast<int>(newColors.size()) - 1;
    };

    // After a closed paragraph the appended text starts a plain one, so it
    // takes over no list, table or indent of the document's last paragraph.
    QByteArray body = info.lastParagraphOpen ? QByteArray() : QByteArrayLiteral("\\pard\\plain ");
    for (const RtfPiece &p : pieces) {
        if (p.kind == RtfPiece::Text) {
            const int f = fontIndex(p.fontName);
            const int cf = colorIndex(p.color);
            // Each run is its own group that starts from \plain, so no formatting passes into it
            // or out of it.
            body += "{\\plain\\f" + QByteArray::number(f);
            // \fs counts half points: 10 pt gives \fs20 and 10.3 pt gives \fs21, never below 1.
            body += "\\fs" + QByteArray::number(std::max(1, qRound(p.fontSize * 2)));
            body += p.bold ? "\\b" : "\\b0";
            body += p.italic ? "\\i" : "\\i0";
            body += "\\cf" + QByteArray::number(cf);
            body += "\\uc1 ";
            body += escapeText(p.text);
            body += "}";
        } else {
            body += "{\\pict\\pngblip\\picw" + QByteArray::number(p.widthPx);
            body += "\\pich" + QByteArray::number(p.heightPx);
            body += "\\picwgoal" + QByteArray::number(p.widthTwips);
            body += "\\pichgoal" + QByteArray::number(p.heightTwips);
            const QByteArray hex = p.png.toHex();
            // The PNG's hex goes in lines of 128 digits, and readers skip line breaks inside
            // picture data.
            for (qsizetype i = 0; i < hex.size(); i += 128) {
                body += "\r\n";
                body += hex.mid(i, 128);
            }
            body += "}";
        }
    }

    // order decides between insertions at the same offset: font entries first, then the colour
    // table, then the body.
    struct Insertion { qsizetype at; QByteArray bytes; int order; };
    std::vector<Insertion> ins;
    // Without a recorded header end, new tables go at offset 0, and the offset always stays inside
    // the original.
    const qsizetype headerAt = std::clamp<qsizetype>(info.headerEnd < 0 ? 0 : info.headerEnd, 0, original.size());
    if (!newFonts.empty()) {
        QByteArray fonts;
        for (const NewFont &f : newFonts)
            fonts += "{\\f" + QByteArray::number(f.index) + "\\fnil\\fcharset238 "
                     + escapeText(f.name) + ";}";
        // Entries go just before the font table's closing brace; with no font table, a whole table
        // goes after the header.
        if (info.fontTableEnd >= 0)
            ins.push_back({info.fontTableEnd, fonts, 0});
        else
            ins.push_back({headerAt, "{\\fonttbl" + fonts + "}", 0});
    }
    if (!newColors.empty()) {
        QByteArray colors;
        for (const QColor &c : newColors)
            colors += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                      + "\\blue" + QByteArray::number(c.blue()) + ";";
        if (hasColorTable) {
            // An open last entry is first closed with ';', so the count that colorBase relied on
            // holds.
            ins.push_back({info.colorTableEnd, (info.colorTableOpenEntry ? ";" : "") + colors, 1});
        } else {
            // Without a colour table, one is placed just after the font table's closing brace, or
            // after the header, where order puts it behind a new font table at the same offset.
            const qsizetype at = info.fontTableEnd >= 0 ? info.fontTableEnd + 1 : headerAt;
            ins.push_back({at, "{\\colortbl ;" + colors + "}", 1});
        }
    }
    // The body goes before the closing brace, or at the very end when none was found, and never
    // before the header.
    const qsizetype end = std::clamp<qsizetype>(info.documentEnd < 0 ? original.size() : info.documentEnd,
                                                 headerAt, original.size());
    ins.push_back({end, body, 2});
    std::stable_sort(ins.begin(), ins.end(), [](const Insertion &a, const Insertion &b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });

    QByteArray out;
    out.reserve(original.size() + body.size() + 256);
    qsizetype pos = 0;
    // Offsets refer to the original, so each gap from pos up to the next offset is copied before
    // that insertion.
    for (const Insertion &i : ins) {
        out.append(original.constData() + pos, i.at - pos);
        out.append(i.bytes);
        pos = i.at;
    }
    // The rest of the original, closing brace included, follows.
    out.append(original.constData() + pos, original.size() - pos);
    return out;
}
