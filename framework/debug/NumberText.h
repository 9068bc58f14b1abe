#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Number texts of the expression engine: the literal reader that stops at suffix letters and
// the digit writer of the value formats.
namespace NumberText {

// Reads blanks, a sign, a 0x/0b/0 prefix and digits up to the first U or L; the value wraps
// modulo 2^64 and letters count as digits 10 to 35 whatever the base.
inline uint64_t parseUInt64(const QByteArray &text)
{
    const char *p = text.constData();
    const char *end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    uint64_t base = 10;
    if (end - p >= 2 && p[0] == '0' && p[1] == 'x') {
        base = 16;
        p += 2;
    } else if (end - p >= 2 && p[0] == '0' && p[1] == 'b') {
        base = 2;
        p += 2;
    } else if (p < end && p[0] == '0') {
        base = 8;
    }
    uint64_t value = 0;
    for (; p < end && *p != 'U' && *p != 'u' && *p != 'L' && *p != 'l'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        uint64_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else
            digit = static_cast<uint64_t>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c) - 55;
        value = value * base + digit;
    }
    return negative ? 0 - value : value;
}

inline int64_t parseInt64(const QByteArray &text)
{
    return static_cast<int64_t>(parseUInt64(text));
}

// Digits of value in radix (2 to 36), lower case, most significant first.
inline QString digitsOfUnsigned(uint64_t value, int radix)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (radix < 2 || radix > 36)
        radix = 10;
    char buffer[65];
    int at = 64;
    buffer[at] = 0;
    do {
        buffer[--at] = digits[value % static_cast<uint64_t>(radix)];
        value /= static_cast<uint64_t>(radix);
    } while (value != 0);
    return QString::fromLatin1(buffer + at);
}

inline QString digitsOfSigned(int64_t value, int radix)
{
    if (value < 0)
        return QLatin1Char('-') + digitsOfUnsigned(0 - static_cast<uint64_t>(value), radix);
    return digitsOfUnsigned(static_cast<uint64_t>(value), radix);
}

} // namespace NumberText
