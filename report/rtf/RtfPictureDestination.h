#pragma once

#include "RtfDestination.h"
#include "RtfPictureDecoder.h"

#include <QSizeF>

class RtfOutput;
class RtfParser;
struct RtfDocInfo;

// \pict: a picture's format, size and data. When its group ends the picture
// goes to the output, and into the text around it unless that is hidden. A
// picture that cannot be shown keeps its place as an empty frame.
class RtfPictureDestination : public RtfDestination
{
public:
    RtfPictureDestination(RtfParser &parser, RtfDocInfo &info, RtfOutput &output, qreal unitsPerTwip)
        : m_parser(parser), m_info(info), m_output(output), m_k(unitsPerTwip)
    {
    }

    void begin() override;
    void controlWord(RtfKeyword kw, bool hasParam, int param) override;
    void text(unsigned char byte) override { m_decoder.addHex(byte); }
    void groupEnd(const RtfGroupState &closing, const RtfGroupState &parent) override;

private:
    void finish(const RtfGroupState &parent);
    QSizeF twipsFor(const QImage &decoded) const;
    QImage frame(qreal width, qreal height) const;

    RtfParser &m_parser;
    RtfDocInfo &m_info;
    RtfOutput &m_output;
    const qreal m_k;
    RtfPictureDecoder m_decoder;
    int m_picw = 0, m_pich = 0, m_picwGoal = 0, m_pichGoal = 0, m_scaleX = 100, m_scaleY = 100;
    // The document's budget.
    int m_kept = 0;
    qint64 m_imageBytes = 0;
};
