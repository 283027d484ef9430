#pragma once

#include "RtfDestination.h"

class RtfParser;
struct RtfDocInfo;

// A table of the file's header, of fonts or of colours. Text appended to the
// file adds its entries just before the first table's closing brace, so
// where that brace stands goes into the document info.
class RtfHeaderTableDestination : public RtfDestination
{
public:
    RtfHeaderTableDestination(RtfParser &parser, RtfDocInfo &info) : m_parser(parser), m_info(info) {}

    void begin() override;
    void closingBrace(qsizetype offset) override;

protected:
    // The brace that closes the first table.
    virtual void tableEnd(qsizetype offset) = 0;

    RtfParser &m_parser;
    RtfDocInfo &m_info;

private:
    size_t m_tableDepth = 0; // of the first table's group
    bool m_ended = false;
};
