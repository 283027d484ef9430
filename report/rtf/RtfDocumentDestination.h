#pragma once

#include "RtfDestination.h"

class RtfFormats;
class RtfOutput;
class RtfParagraphBuilder;
class RtfParser;
class RtfTableBuilder;
struct RtfDocInfo;
struct RtfGroupState;

// The document's text: characters and their formatting, paragraphs, table
// rows, pictures, and the words that start the other destinations. What it
// builds lives in parts it shares with the footnote destination, which
// reads a footnote's text the same way.
class RtfDocumentDestination : public RtfDestination
{
public:
    struct Parts {
        RtfParser &parser;
        RtfDocInfo &info;
        RtfFormats &formats;
        RtfParagraphBuilder &text;
        RtfTableBuilder &table;
        RtfOutput &output;
    };
    explicit RtfDocumentDestination(const Parts &parts)
        : m_parser(parts.parser), m_info(parts.info), m_formats(parts.formats), m_text(parts.text),
          m_table(parts.table), m_output(parts.output)
    {
    }

    void controlWord(RtfKeyword kw, bool hasParam, int param) override;
    void text(unsigned char byte) override;
    void character(QChar c) override;
    void picture(int image) override;

    // The end of the input: what is still open is written as read so far.
    void finish();

protected:
    RtfGroupState &state();
    virtual void endParagraph();
    void addNumber(int n);

    RtfParser &m_parser;
    RtfDocInfo &m_info;
    RtfFormats &m_formats;
    RtfParagraphBuilder &m_text;
    RtfTableBuilder &m_table;
    RtfOutput &m_output;

private:
    bool characterWord(RtfKeyword kw, int onOff, int param);
    bool paragraphWord(RtfKeyword kw, int onOff, int param);
    bool textWord(RtfKeyword kw, int param);
    bool destinationWord(RtfKeyword kw);
    void documentWord(RtfKeyword kw, bool hasParam, int param);
    void unicode(int code);
    void applyStyle(int number, int depth);
    void endCell();
    void endRow();
};
