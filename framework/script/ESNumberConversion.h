#pragma once

#include <QString>

// The number texts of the script language: the shortest digits that read back as the same
// double, the exponent forms, radix texts, and the readers of numeric strings.
class ESNumberConversion
{
public:
    static QString toString(double value, int radix = 10);
    // A whole string as a number literal (white space around it allowed); NaN when it is not one.
    static double fromString(const QString &text);
    static double parseInt(const QString &text, int radix);
    static double parseFloat(const QString &text);
    // Fixed-point text with the given fraction digits (0 to 20), ties rounded away from zero.
    static QString toFixed(double value, int fractionDigits);
    // The C library's reading of a decimal literal, independent of the process locale.
    static double decimalLiteral(const QByteArray &text);
};
