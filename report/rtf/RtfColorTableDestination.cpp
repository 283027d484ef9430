/*
 * Reads the colour table: \red, \green and \blue set the components of the entry being read,
 * clamped to 0..255, and each ';' closes that entry. An entry with no component becomes an invalid
 * QColor, which stands for "auto".
 */
#include "RtfColorTableDestination.h"

#include "RtfLimits.h"
#include "RtfReader.h"

#include <algorithm>

void RtfColorTableDestination::begin()
{
    RtfHeaderTableDestination::begin();
    m_info.colors.clear();
    m_info.colorEntries = 0;
    m_set = false;
    m_red = m_green = m_blue = 0;
}

void RtfColorTableDestination::controlWord(RtfKeyword kw, bool, int param)
{
    switch (kw) {
    case RtfKeyword::Red: m_red = std::clamp(param, 0, 255); m_set = true; break;
    case RtfKeyword::Green: m_green = std::clamp(param, 0, 255); m_set = true; break;
    case RtfKeyword::Blue: m_blue = std::clamp(param, 0, 255); m_set = true; break;
    default: break;
    }
}

void RtfColorTableDestination::text(unsigned char byte)
{
    if (byte != ';')
        return;
    ++m_info.colorEntries;
    // Entries past kMaxColors are counted but not stored, so colorEntries can be larger than
    // colors.size().
    if (m_info.colors.size() < RtfLimits::kMaxColors)
        m_info.colors.append(m_set ? QColor(m_red, m_green, m_blue) : QColor());
    m_set = false;
    m_red = m_green = m_blue = 0;
}

void RtfColorTableDestination::tableEnd(qsizetype offset)
{
    m_info.colorTableEnd = offset;
    m_info.colorTableOpenEntry = m_set;
}
