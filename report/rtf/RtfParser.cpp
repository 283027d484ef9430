#include "RtfParser.h"

#include "RtfFormats.h"
#include "RtfLimits.h"
#include "RtfReader.h"

using RtfLimits::kMaxStateDepth;
using Dest = RtfGroupState::Dest;

RtfParser::RtfParser(const QByteArray &data, RtfDocInfo &info, RtfFormats &formats, RtfOutput &output)
    : m_tokens(data), m_info(info), m_text(formats), m_skipped(*this), m_fontTable(*this, info),
      m_colorTable(*this, info), m_picture(*this, info, output, formats.unitsPerTwip()),
      m_document({*this, info, formats, m_text, m_table, output}),
      m_footnotes({*this, info, formats, m_text, m_table, output})
{
}

void RtfParser::run()
{
    // The stack never holds more than kMaxStateDepth entries, so no push reallocates it and
    // references from state() stay valid.
    m_stack.reserve(kMaxStateDepth + 1);
    m_stack.push_back(RtfGroupState());
    read();
    // A file that ends before the document's closing brace counts to its very end.
    if (m_info.documentEnd < 0)
        m_info.documentEnd = m_tokens.size();
    finish();
}

// Up to the brace that closes the document group; text outside it is not
// the document's.
void RtfParser::read()
{
    int depth = 0;
    for (;;) {
        const RtfToken t = m_tokens.next();
        switch (t.kind) {
        // Input that ends with the document group still open marks the file damaged.
        case RtfToken::End:
            m_info.damaged = true;
            return;
        case RtfToken::OpenGroup:
            ++depth;
            openGroup();
            break;
        case RtfToken::CloseGroup:
            // At depth 1, this brace closes the document group; at depth 0, it is a stray brace
            // outside every group. Reading stops either way.
            if (depth <= 1) {
                endDocument(t.offset, depth);
                return;
            }
            // closingBrace runs before the pop, so the destination still sees the closing group's
            // depth; overflow groups have no state of their own to report to.
            if (m_overflowDepth == 0)
                destinationFor(state()).closingBrace(t.offset);
            --depth;
            closeGroup();
            break;
        case RtfToken::Word: controlWord(t.keyword, t.hasParam, t.param); break;
        case RtfToken::Symbol: symbol(t.symbol); break;
        case RtfToken::HexByte: destinationFor(state()).text(t.byte); break;
        case RtfToken::BadHex:
            m_info.damaged = true;
            // A bad hex escape still uses up one fallback character.
            takeFallback();
            break;
        case RtfToken::Truncated: m_info.damaged = true; break;
        // Text before the first brace is ignored.
        case RtfToken::Text: if (depth > 0) text(t.text); break;
        }
    }
}

// The brace that closes the document's group, or one too many.
void RtfParser::endDocument(qsizetype brace, int depth)
{
    if (depth == 1 && m_info.documentEnd < 0)
        m_info.documentEnd = brace;
    if (depth == 0)
        m_info.damaged = true;
}

void RtfParser::text(QByteArrayView bytes)
{
    RtfDestination &dest = destinationFor(state());
    // The cast keeps bytes above 127 from turning into negative values.
    for (char c : bytes)
        dest.text(static_cast<unsigned char>(c));
}

// Whatever is still open is shown as read so far.
void RtfParser::finish()
{
    // Both are cleared so that closeGroup pops real states rather than overflow counts or
    // fallback.
    m_overflowDepth = 0;
    m_fallback = 0;
    // The base state and the document group's state stay; every other pop runs its destination's
    // groupEnd.
    while (m_stack.size() > 2)
        closeGroup();
    m_document.finish();
    m_footnotes.writeNotes();
}

// A run of text never spans a group's brace: the formatting may change there.
void RtfParser::openGroup()
{
    m_fallback = 0;
    m_text.flushRun();
    // Deeper groups keep using the deepest state; only the count of them grows.
    if (m_stack.size() >= static_cast<size_t>(kMaxStateDepth)) {
        ++m_overflowDepth;
        return;
    }
    RtfGroupState s = state();
    // starred and fresh belong to each group and are not inherited from the parent.
    s.starred = false;
    s.fresh = true;
    m_stack.push_back(std::move(s));
    m_text.markDirty();
}

void RtfParser::closeGroup()
{
    m_fallback = 0;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    // The base state is never popped.
    if (m_stack.size() <= 1)
        return;
    m_text.flushRun();
    // The copy outlives the pop, so groupEnd gets both the closing state and the parent, which is
    // now current.
    const RtfGroupState closing = state();
    m_stack.pop_back();
    m_text.markDirty();
    destinationFor(closing).groupEnd(closing, state());
    // Nested groups inherit the footnote flag, so only leaving the footnote's outermost group
    // closes it.
    if (closing.footnote && !state().footnote)
        m_footnotes.close(closing);
}

void RtfParser::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    RtfGroupState &s = state();
    // The first word of a group decides whether it is a destination; an
    // unknown one marked with \* is skipped.
    const bool first = s.fresh;
    s.fresh = false;
    // Words outside every group never start a destination.
    if (first && m_stack.size() > 1) {
        const bool known = kw == RtfKeyword::FontTbl || kw == RtfKeyword::ColorTbl || kw == RtfKeyword::StyleSheet
                           || kw == RtfKeyword::Pict
                           || kw == RtfKeyword::Transparent || kw == RtfKeyword::Footnote
                           || kw == RtfKeyword::ListText;
        // For example, "{\*\foo ...}" is skipped because foo gives None, while "{\*\fonttbl ...}"
        // is read as usual.
        if (kw == RtfKeyword::SkipDest || (s.starred && !known)) {
            enter(Dest::Skipped);
            return;
        }
    }
    if (s.dest != Dest::Skipped && kw != RtfKeyword::Bin && takeFallback())
        return;
    destinationFor(s).controlWord(kw, hasParam, param);
}

void RtfParser::symbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        destinationFor(state()).character(QChar(char16_t(static_cast<unsigned char>(c))));
        return;
    case '*':
        // The mark is read when the group's first control word arrives.
        state().starred = true;
        return;
    case '~':
        // A no-break space; \_ below gives a non-breaking hyphen, U+2011.
        destinationFor(state()).character(QChar(0x00A0));
        return;
    case '_':
        destinationFor(state()).character(QChar(0x2011));
        return;
    case '\r':
    case '\n':
        // A backslash before a line end acts as \par.
        controlWord(RtfKeyword::Par, false, 0);
        return;
    default: // \- and unknown symbols show nothing
        takeFallback();
        return;
    }
}

std::optional<QByteArrayView> RtfParser::binary(int n)
{
    std::optional<QByteArrayView> bytes = m_tokens.binary(n);
    // A \bin count that runs past the input marks the file damaged.
    if (!bytes)
        m_info.damaged = true;
    return bytes;
}

bool RtfParser::takeFallback()
{
    if (m_fallback <= 0)
        return false;
    --m_fallback;
    return true;
}

void RtfParser::enter(Dest dest)
{
    state().dest = dest;
    destinationFor(state()).begin();
}

RtfDestination &RtfParser::destinationFor(const RtfGroupState &s)
{
    // The footnote flag is checked only for body text; tables, pictures and skipped groups keep
    // their own destination inside footnotes.
    switch (s.dest) {
    case Dest::Skipped: return m_skipped;
    case Dest::FontTable: return m_fontTable;
    case Dest::ColorTable: return m_colorTable;
    case Dest::StyleSheet: return m_styles;
    case Dest::Picture: return m_picture;
    case Dest::Body: break;
    }
    if (s.footnote)
        return m_footnotes;
    return m_document;
}
