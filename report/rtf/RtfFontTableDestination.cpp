/*
 * Reads the font table into m_info.fonts. \fN starts an entry, \fcharsetN sets its character set,
 * and text bytes up to ';' or the end of the entry's group make its name. The name is kept as raw
 * bytes and decoded only when the entry is finished.
 */
#include "RtfFontTableDestination.h"

#include "RptCodePage.h"
#include "RtfLimits.h"
#include "RtfParser.h"
#include "RtfReader.h"

#include <algorithm>

void RtfFontTableDestination::begin()
{
    RtfHeaderTableDestination::begin();
    m_number = -1;
    m_name.clear();
}

void RtfFontTableDestination::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    switch (kw) {
    case RtfKeyword::F:
        // A new \f while a name is still open finishes the previous entry, even without its ';'.
        if (!m_name.isEmpty())
            finishEntry();
        m_number = param;
        m_charset = -1;
        m_name.clear();
        break;
    case RtfKeyword::Fcharset: m_charset = param; break;
    case RtfKeyword::Bin: if (hasParam) m_parser.binary(param); break;
    default: break;
    }
}

void RtfFontTableDestination::text(unsigned char byte)
{
    // Names are capped at 256 bytes; the rest is dropped.
    if (byte == ';')
        finishEntry();
    else if (m_name.size() < 256)
        m_name.append(static_cast<char>(byte));
}

void RtfFontTableDestination::character(QChar c)
{
    if (c.unicode() < 0x80)
        text(static_cast<unsigned char>(c.unicode()));
}

void RtfFontTableDestination::tableEnd(qsizetype offset)
{
    m_info.fontTableEnd = offset;
}

// An entry whose ';' is missing still counts.
void RtfFontTableDestination::groupEnd(const RtfGroupState &, const RtfGroupState &)
{
    if (!m_name.isEmpty())
        finishEntry();
}

// The name collected so far becomes the entry of the current number; the
// first definition of a number counts.
void RtfFontTableDestination::finishEntry()
{
    if (m_number >= 0) {
        RtfFontEntry e;
        e.charset = m_charset;
        int cp = RptCodePage::forCharset(m_charset);
        // When forCharset gives 0, the document's ANSI code page decodes the name.
        if (cp == 0) cp = m_info.ansiCodePage;
        for (char b : m_name) e.name.append(RptCodePage::toUnicode(cp, static_cast<unsigned char>(b)));
        e.name = e.name.trimmed();
        m_info.fontNumberMax = std::max(m_info.fontNumberMax, m_number);
        // fontNumberMax counts every number seen, including one not stored because it is a
        // duplicate or past kMaxFonts.
        if (!m_info.fonts.contains(m_number) && m_info.fonts.size() < RtfLimits::kMaxFonts)
            m_info.fonts.insert(m_number, e);
    }
    m_name.clear();
}
