/*
 * Builds a map from style number to style while the style sheet group is read. Control words fill
 * the current entry, and a ';' or the end of the entry's group stores it and clears the entry for
 * the next one.
 */
#include "RtfStyleSheetDestination.h"

#include "RtfGroupState.h"
#include "RtfLimits.h"

#include <algorithm>

using RtfLimits::kMaxStyles;
using RtfLimits::kMaxStyleWords;

void RtfStyleSheetDestination::begin()
{
    m_entry = RtfStyle();
    m_number = 0;
    m_open = false;
}

void RtfStyleSheetDestination::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    switch (kw) {
    case RtfKeyword::None: return;
    case RtfKeyword::S: m_number = param; break;
    case RtfKeyword::Sbasedon: m_entry.basedOn = param; break;
    default:
        if (m_entry.words.size() < static_cast<size_t>(kMaxStyleWords))
            m_entry.words.push_back({kw, hasParam, param});
        break;
    }
    // Any other word, even \sN alone, marks the entry as worth storing; text other than ';' never
    // does.
    m_open = true;
}

void RtfStyleSheetDestination::text(unsigned char byte)
{
    if (byte == ';')
        finishEntry();
}

// An entry whose ';' is missing ends with its group.
void RtfStyleSheetDestination::groupEnd(const RtfGroupState &, const RtfGroupState &)
{
    finishEntry();
}

// The first definition of a number counts.
void RtfStyleSheetDestination::finishEntry()
{
    // Negative numbers are dropped, as are entries past kMaxStyles.
    if (m_open && m_number >= 0 && m_styles.size() < static_cast<size_t>(kMaxStyles))
        m_styles.emplace(m_number, std::move(m_entry));
    begin();
}

const RtfStyle *RtfStyleSheetDestination::style(int number) const
{
    const auto it = m_styles.find(number);
    return it == m_styles.end() ? nullptr : &it->second;
}
