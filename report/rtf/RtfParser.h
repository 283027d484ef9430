#pragma once

#include "RtfColorTableDestination.h"
#include "RtfDocumentDestination.h"
#include "RtfFontTableDestination.h"
#include "RtfFootnoteDestination.h"
#include "RtfGroupState.h"
#include "RtfParagraphBuilder.h"
#include "RtfPictureDestination.h"
#include "RtfSkippedDestination.h"
#include "RtfStyleSheetDestination.h"
#include "RtfTableBuilder.h"
#include "RtfTokenizer.h"

#include <optional>
#include <vector>

class RtfFormats;
class RtfOutput;
struct RtfDocInfo;

// Reads the tokens, keeps the state of the open groups and hands each token
// to the destination of its group. What the destinations share goes through
// here: the group state, the input and the fallback of \uN.
class RtfParser
{
public:
    RtfParser(const QByteArray &data, RtfDocInfo &info, RtfFormats &formats, RtfOutput &output);

    void run();

    RtfGroupState &state() { return m_stack.back(); }
    // Groups open, the document's own counted.
    size_t depth() const { return m_stack.size(); }
    qsizetype position() const { return m_tokens.position(); }
    // Steps over the bytes of \binN; none when they run past the end.
    std::optional<QByteArrayView> binary(int n);
    // After \uN, this many characters stand in for it for older readers.
    void setFallback(int characters) { m_fallback = characters; }
    // True when the next character is such a stand-in, which it then uses up.
    bool takeFallback();
    void enter(RtfGroupState::Dest dest);
    RtfDestination &destinationFor(const RtfGroupState &s);
    RtfFootnoteDestination &footnotes() { return m_footnotes; }
    const RtfStyleSheetDestination &styles() const { return m_styles; }

private:
    void read();
    void endDocument(qsizetype brace, int depth);
    void text(QByteArrayView bytes);
    void finish();
    void openGroup();
    void closeGroup();
    void controlWord(RtfKeyword kw, bool hasParam, int param);
    void symbol(char c);

    RtfTokenizer m_tokens;
    RtfDocInfo &m_info;
    std::vector<RtfGroupState> m_stack;
    int m_overflowDepth = 0;
    int m_fallback = 0;

    RtfParagraphBuilder m_text;
    RtfTableBuilder m_table;
    RtfSkippedDestination m_skipped;
    RtfFontTableDestination m_fontTable;
    RtfColorTableDestination m_colorTable;
    RtfStyleSheetDestination m_styles;
    RtfPictureDestination m_picture;
    RtfDocumentDestination m_document;
    RtfFootnoteDestination m_footnotes;
};
