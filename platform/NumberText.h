#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Numbers in text that people type or that settings, key and database files
// hold. One rule for all: blanks around the number are ignored, "." and ","
// both stand for the decimal point (a file written under other regional
// settings carries the other one), a sign and an exponent may come; anything
// else, and a number beyond the range of double, is no number. What a reader
// does with no number (keep a default, warn) is its own.
class NumberText
{
public:
    static bool decimal(QStringView text, double *value);
    // The same from UTF-8, without a detour through QString for plain digits.
    static bool decimal(const char *utf8, qsizetype length, double *value);

    // The whole number nearest to value, halves to the even neighbour; false
    // when it lies outside min..max.
    static bool wholeNumber(double value, qint64 min, qint64 max, qint64 *result);
    // decimal() and then wholeNumber().
    static bool wholeNumber(QStringView text, qint64 min, qint64 max, qint64 *result);

    // 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
    static int hexDigit(char16_t c);
};

// Hex text to bytes; any invalid pair gives the empty result.
QByteArray HexNaRetazec(const QString &text);
// Bytes to lower-case hex, two digits per byte.
QString RetazecNaHex(const QByteArray &bytes);
