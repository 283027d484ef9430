/*
 * Collects a \pict group's keywords and data, and when the group closes turns them into an
 * RtfImage in the output. begin() resets the state for each picture, while controlWord() and
 * text() feed the format, sizes and data into the decoder. finish() decodes the data, sizes the
 * image in twips, falls back to an empty frame, and passes the image index to the destination that
 * encloses the picture. Kept pictures and their pixel bytes share one budget across the document.
 */
#include "RtfPictureDestination.h"

#include "RtfGroupState.h"
#include "RtfLimits.h"
#include "RtfOutput.h"
#include "RtfParser.h"
#include "RtfReader.h"

#include <QPainter>

#include <algorithm>

using namespace RtfLimits;
using Format = RtfPictureDecoder::Format;

void RtfPictureDestination::begin()
{
    m_decoder.reset();
    m_picw = m_pich = m_picwGoal = m_pichGoal = 0;
    m_scaleX = m_scaleY = 100;
}

void RtfPictureDestination::controlWord(RtfKeyword kw, bool hasParam, int param)
{
    switch (kw) {
    case RtfKeyword::PngBlip: m_decoder.setFormat(Format::Png); break;
    case RtfKeyword::JpegBlip: m_decoder.setFormat(Format::Jpeg); break;
    case RtfKeyword::OtherBlip: m_decoder.setFormat(Format::Other); break;
    case RtfKeyword::Picw: m_picw = param; break;
    case RtfKeyword::Pich: m_pich = param; break;
    case RtfKeyword::Picwgoal: m_picwGoal = param; break;
    case RtfKeyword::Pichgoal: m_pichGoal = param; break;
    case RtfKeyword::Picscalex: m_scaleX = param; break;
    case RtfKeyword::Picscaley: m_scaleY = param; break;
    case RtfKeyword::Bin:
        // Without a parameter \bin reads no bytes; when the parser cannot supply param bytes,
        // nothing is added.
        if (hasParam)
            if (const auto bytes = m_parser.binary(param))
                m_decoder.addBinary(*bytes);
        break;
    default: break;
    }
}

// A picture group inside the picture's own adds to its data.
void RtfPictureDestination::groupEnd(const RtfGroupState &, const RtfGroupState &parent)
{
    if (parent.dest != RtfGroupState::Dest::Picture)
        finish(parent);
}

void RtfPictureDestination::finish(const RtfGroupState &parent)
{
    // Every closed picture is counted, including those dropped for the budget.
    ++m_info.pictures;
    // Past either budget the picture is neither output nor placed in the text, not even as a
    // frame.
    if (m_kept >= kMaxPictures || m_imageBytes >= kMaxImageBytes) {
        m_decoder.clear();
        return;
    }
    // The decoder gets only the bytes still left in the budget.
    QImage img = m_decoder.decode(kMaxImageBytes - m_imageBytes);
    m_decoder.clear();

    const QSizeF twips = twipsFor(img);
    RtfImage pi;
    pi.width = twips.width() * m_k;
    pi.height = twips.height() * m_k;
    if (img.isNull()) {
        img = frame(pi.width, pi.height);
        if (img.isNull())
            return;
    }
    m_imageBytes += img.sizeInBytes();
    pi.image = std::move(img);
    const int index = m_output.addImage(std::move(pi));
    ++m_kept;
    // The image's index goes to the destination of the enclosing group, which places it in its
    // text.
    m_parser.destinationFor(parent).picture(index);
}

// The goal size wins, then the picture's own size.
QSizeF RtfPictureDestination::twipsFor(const QImage &decoded) const
{
    qreal wTw = m_picwGoal, hTw = m_pichGoal;
    // Goal sizes count only when both are positive.
    if (wTw <= 0 || hTw <= 0) {
        if (!decoded.isNull()) {
            // Each decoded pixel is 15 twips, so a PNG 200 pixels wide is 3000 twips wide.
            wTw = decoded.width() * 15.0;
            hTw = decoded.height() * 15.0;
        } else if (m_decoder.format() == Format::Other) {
            wTw = m_picw * 1440.0 / 2540.0; // metafiles give hundredths of a millimetre
            hTw = m_pich * 1440.0 / 2540.0;
        } else {
            wTw = m_picw * 15.0;
            hTw = m_pich * 15.0;
        }
    }
    // Scales are percents clamped to 1..1000, so 3000 twips at \picscalex50 become 1500.
    wTw = wTw * std::clamp(m_scaleX, 1, 1000) / 100.0;
    hTw = hTw * std::clamp(m_scaleY, 1, 1000) / 100.0;
    return QSizeF(std::clamp<qreal>(wTw, 15, kMaxTwips), std::clamp<qreal>(hTw, 15, kMaxTwips));
}

// A grey rectangle of the picture's size; none when it would not fit the budget.
QImage RtfPictureDestination::frame(qreal width, qreal height) const
{
    const int fw = std::clamp(qRound(width), 1, kFramePixelLimit);
    const int fh = std::clamp(qRound(height), 1, kFramePixelLimit);
    // Four bytes per ARGB32 pixel are checked against what is left of the budget.
    if (qint64(fw) * fh * 4 > kMaxImageBytes - m_imageBytes)
        return QImage();
    QImage img(fw, fh, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter painter(&img);
        painter.setPen(QPen(QColor(160, 160, 160), 1));
        // The rectangle ends one pixel short so its outline lies inside the image; the painter's
        // scope closes before the image is returned.
        painter.drawRect(0, 0, fw - 1, fh - 1);
    }
    return img;
}
