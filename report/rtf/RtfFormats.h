#pragma once

#include "RtfGroupState.h"

#include <QColor>
#include <QTextFormat>

struct RtfDocInfo;

// The document-wide settings formatting depends on: the font and colour
// tables, the default tab width and the text width. Turns what a group sets
// into Qt's formats, lengths in document units.
class RtfFormats
{
public:
    RtfFormats(const RtfDocInfo &info, qreal unitsPerInch) : m_info(info), m_k(unitsPerInch / 1440.0) {}

    qreal unitsPerTwip() const { return m_k; }
    QColor colorAt(int index) const;
    int codePageFor(const RtfCharState &c) const;
    QTextCharFormat charFormat(const RtfCharState &c) const;
    QTextBlockFormat blockFormat(const RtfParaState &p) const;
    // For the first line of a paragraph or for the lines after it.
    void setTabs(QTextBlockFormat &f, const RtfParaState &p, bool firstLine = true) const;
    // Decimal stops align on the separator the text's numbers use; a line
    // with none ends its number at the stop.
    static void setDecimalTabs(QTextBlockFormat &f, const QString &text);

    // Twips.
    int defaultTab() const { return m_deftab; }
    void setDefaultTab(int twips) { m_deftab = twips; }
    void setPaperWidth(int twips) { m_paperw = twips; }
    void setLeftMargin(int twips) { m_margl = twips; }
    void setRightMargin(int twips) { m_margr = twips; }
    int textWidth() const { return m_paperw - m_margl - m_margr; }

private:
    QString familyFor(int font) const;

    const RtfDocInfo &m_info;
    const qreal m_k;
    int m_deftab = 720;
    int m_paperw = 12240, m_margl = 1800, m_margr = 1800;
};
