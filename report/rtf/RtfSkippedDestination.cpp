/*
 * Passes \binN to the parser so those raw bytes are stepped over.
 */
#include "RtfSkippedDestination.h"

#include "RtfParser.h"

void RtfSkippedDestination::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    if (kw == RtfKeyword::Bin && hasParam)
        m_parser.binary(param);
}
