/*
 * Remembers the group depth of the first table to begin and hands that group's closing brace to
 * tableEnd exactly once.
 */
#include "RtfHeaderTableDestination.h"

#include "RtfParser.h"

void RtfHeaderTableDestination::begin()
{
    if (m_tableDepth == 0)
        m_tableDepth = m_parser.depth();
}

void RtfHeaderTableDestination::closingBrace(qsizetype offset)
{
    // The parser calls this before it pops the closing group, so depth() still counts that group
    // here.
    if (m_parser.depth() == m_tableDepth && !m_ended) {
        m_ended = true;
        tableEnd(offset);
    }
}
