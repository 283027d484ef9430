#pragma once

#include "RtfDestination.h"

class RtfParser;

// Groups that never reach the page: metadata, headers and footers, field
// instructions, unknown \* groups. Only \binN is read, to step over its bytes.
class RtfSkippedDestination : public RtfDestination
{
public:
    explicit RtfSkippedDestination(RtfParser &parser) : m_parser(parser) {}

    void controlWord(RtfKeyword kw, bool hasParam, int param) override;

private:
    RtfParser &m_parser;
};
