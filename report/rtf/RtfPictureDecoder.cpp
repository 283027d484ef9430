/*
 * Gathers a picture's bytes, from hex digit pairs or raw \bin data, up to kMaxPictureBytes, then
 * decodes PNG or JPEG through QImageReader within a byte budget. Once the cap is passed, the
 * picture is marked overflowed, and later input is ignored until reset.
 */
#include "RtfPictureDecoder.h"

#include "RtfLimits.h"
#include "platform/NumberText.h"

#include <QBuffer>
#include <QImageReader>

using RtfLimits::kMaxPictureBytes;

void RtfPictureDecoder::reset()
{
    m_data.clear();
    m_nibble = -1;
    m_format = Format::Unknown;
    m_overflow = false;
}

void RtfPictureDecoder::addHex(unsigned char c)
{
    // Characters that are not hex digits, such as line breaks between digits, are skipped.
    const int v = NumberText::hexDigit(c);
    if (v < 0 || m_overflow)
        return;
    // The first digit is the high half of the byte: '4' then '1' give 0x41.
    if (m_nibble < 0) {
        m_nibble = v;
        return;
    }
    if (m_data.size() >= kMaxPictureBytes)
        m_overflow = true;
    else
        m_data.append(static_cast<char>(m_nibble * 16 + v));
    m_nibble = -1;
}

void RtfPictureDecoder::addBinary(QByteArrayView bytes)
{
    if (m_overflow)
        return;
    if (m_data.size() + bytes.size() > kMaxPictureBytes)
        m_overflow = true;
    else
        m_data.append(bytes);
}

QImage RtfPictureDecoder::decode(qint64 budget)
{
    if ((m_format != Format::Png && m_format != Format::Jpeg) || m_data.isEmpty() || m_overflow)
        return QImage();
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format == Format::Png ? "PNG" : "JPEG");
    const QSize size = reader.size();
    // The budget is checked against four bytes per pixel before decoding; 1000 by 1000 pixels
    // needs 4,000,000.
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > budget)
        return QImage();
    // The allocation limit counts megabytes, so the budget is rounded down to whole megabytes and
    // one is added.
    reader.setAllocationLimit(int(budget / (1024 * 1024)) + 1);
    return reader.read();
}

void RtfPictureDecoder::clear()
{
    m_data.clear();
    // squeeze also frees the buffer's capacity, which clear alone keeps.
    m_data.squeeze();
}
