#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// The data of a \pict group, as hex digits or \bin bytes, and the image it
// makes. Only PNG and JPEG are decoded; metafiles and bitmaps of other
// kinds are not.
class RtfPictureDecoder
{
public:
    enum class Format { Unknown, Png, Jpeg, Other };

    void reset();
    Format format() const { return m_format; }
    void setFormat(Format f) { m_format = f; }
    // Characters other than hex digits are passed over.
    void addHex(unsigned char c);
    void addBinary(QByteArrayView bytes);
    // The image when it decodes within budget bytes; its size is read
    // before any pixel is decoded.
    QImage decode(qint64 budget);
    // Lets the data go.
    void clear();

private:
    QByteArray m_data;
    int m_nibble = -1;
    Format m_format = Format::Unknown;
    bool m_overflow = false; // more data than a picture may have
};
