/*
 * Turns doubles into script number text and reads such text back. The decimal writers start from
 * the digits of std::to_chars and then place point, zeros and exponent or round on the digit
 * string; other radixes generate their digits arithmetically. The readers decide for themselves
 * how much of the text is a number and pass just that slice to the C library, so the accepted
 * grammar is the one coded here and not that of strtod.
 */
#include "script/ESNumberConversion.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

const char digitAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";

locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// Anything but an ASCII digit or letter gives 99, above the largest radix of 36, so callers reject
// it with a single comparison against the radix.
int digitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return 99;
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Length of the longest prefix of text from start that is a decimal literal, 0 for none.
int decimalPrefix(const QString &text, int start)
{
    // i moves only past parts that are complete: "1.5e+" gives 3, because an exponent without
    // digits is left out.
    int i = start;
    const int n = text.size();
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && isDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        int j = i + 1;
        int fraction = 0;
        while (j < n && isDigit(text.at(j))) {
            ++j;
            ++fraction;
        }
        // A point counts if there is a digit on either side of it, so "5." and ".5" are literals
        // but "." is not.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        int exponent = 0;
        while (j < n && isDigit(text.at(j))) {
            ++j;
            ++exponent;
        }
        if (exponent > 0)
            i = j;
    }
    return i - start;
}

// Needs a finite value and a radix from 2 to 36. toString filters out NaN and the infinities
// first; an infinity would never leave the loop that scales the integer part down.
QString radixText(double value, int radix)
{
    const bool negative = value < 0;
    if (negative)
        value = -value;
    double integer = std::floor(value);
    double fraction = value - integer;
    // delta is half the gap to the next larger double; a remainder below it carries no more
    // information, so the digits stop there. The lower bound on the next line keeps delta above
    // zero, since otherwise a fraction of 0 would still satisfy the loop condition.
    double delta = 0.5 * (std::nextafter(value, std::numeric_limits<double>::infinity()) - value);
    delta = std::max(std::nextafter(0.0, 1.0), delta);
    std::string fractionDigits;
    if (fraction >= delta) {
        do {
            // delta is scaled along with the fraction to stay comparable. For 0.5 in radix 2 the
            // first pass gives 1.0: digit 1, remainder 0, text 0.1.
            fraction *= radix;
            delta *= radix;
            const int digit = int(fraction);
            fractionDigits.push_back(digitAlphabet[digit]);
            fraction -= digit;
            if (fraction > 0.5 || (fraction == 0.5 && (digit & 1))) {
                if (fraction + delta > 1) {
                    // Round up, carrying into the integer part when every digit overflows.
                    while (true) {
                        if (fractionDigits.empty()) {
                            integer += 1;
                            break;
                        }
                        // A digit that would reach the radix is dropped and the carry moves left,
                        // so no trailing zeros remain: in radix 3, the digits .122 become .2.
                        const char c = fractionDigits.back();
                        const int d = c > '9' ? c - 'a' + 10 : c - '0';
                        fractionDigits.pop_back();
                        if (d + 1 < radix) {
                            fractionDigits.push_back(digitAlphabet[d + 1]);
                            break;
                        }
                    }
                    break;
                }
            }
        } while (fraction >= delta);
    }
    std::string integerDigits;
    // Digits below the 53 significant bits are not known: they are written as zeros.
    while (integer / radix >= 9007199254740992.0) {
        integer /= radix;
        integerDigits.push_back('0');
    }
    // Digits come out lowest first and are reversed when appended to the text. The loop runs at
    // least once, so a zero integer part still gets its "0".
    do {
        const double remainder = std::fmod(integer, double(radix));
        integerDigits.push_back(digitAlphabet[int(remainder)]);
        integer = (integer - remainder) / radix;
    } while (integer > 0);
    std::string text = negative ? "-" : "";
    text.append(integerDigits.rbegin(), integerDigits.rend());
    if (!fractionDigits.empty()) {
        text.push_back('.');
        text += fractionDigits;
    }
    return QString::fromLatin1(text.data(), int(text.size()));
}

} // namespace

QString ESNumberConversion::toString(double value, int radix)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // Negative zero compares equal to 0 as well, so its text has no sign.
    if (value == 0)
        return QStringLiteral("0");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (radix != 10) {
        if (radix < 2 || radix > 36)
            radix = 10;
        else
            return radixText(value, radix);
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    *result.ptr = 0;
    // buffer holds d[.ddd]e±xx: the shortest digits that read back as the same value.
    std::string digits;
    const char *p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits.push_back(*p);
    // p stands on the e, so atoi reads the signed exponent. n is the position of the decimal point
    // counted from the first digit: 1234.5 gives digits 12345, k = 5 and n = 4.
    const int exponent = std::atoi(p + 1);
    const int k = int(digits.size());
    const int n = exponent + 1;
    std::string text = value < 0 ? "-" : "";
    // The layouts in order: whole numbers padded with zeros (1e20 has k = 1, n = 21), a point
    // inside the digits, leading zeros (0.00001 has n = -4 and gets four after the point), and the
    // exponent form, which starts at 1e21 (n = 22) and 1e-7 (n = -6).
    if (k <= n && n <= 21) {
        text += digits;
        text.append(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        text.append(digits, 0, size_t(n));
        text.push_back('.');
        text.append(digits, size_t(n), std::string::npos);
    } else if (-6 < n && n <= 0) {
        text += "0.";
        text.append(size_t(-n), '0');
        text += digits;
    } else {
        text.push_back(digits[0]);
        if (k > 1) {
            text.push_back('.');
            text.append(digits, 1, std::string::npos);
        }
        text.push_back('e');
        text.push_back(n - 1 < 0 ? '-' : '+');
        text += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(text.data(), int(text.size()));
}

double ESNumberConversion::decimalLiteral(const QByteArray &text)
{
    return strtod_l(text.constData(), nullptr, cLocale());
}

double ESNumberConversion::fromString(const QString &input)
{
    const QString text = input.trimmed();
    const int n = text.size();
    if (n == 0)
        return 0;
    // Hex takes no sign and needs something after the prefix: "0x1F" is 1 * 16 + 15 = 31, while
    // "0x" and "-0x1F" go on to the decimal check and give NaN.
    if (n > 2 && text.at(0) == QLatin1Char('0') && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        double value = 0;
        for (int i = 2; i < n; ++i) {
            const int d = digitValue(text.at(i));
            if (d >= 16)
                return std::nan("");
            value = value * 16 + d;
        }
        return value;
    }
    int start = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        negative = text.at(0) == QLatin1Char('-');
        start = 1;
    }
    if (QStringView(text).mid(start) == QLatin1String("Infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // The literal has to span the whole text, so "12px" fails. Passing also proves that the text
    // is ASCII, so toLatin1 loses nothing.
    if (decimalPrefix(text, 0) != n)
        return std::nan("");
    return decimalLiteral(text.toLatin1());
}

double ESNumberConversion::parseInt(const QString &input, int radix)
{
    int i = 0;
    const int n = input.size();
    while (i < n && input.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (input.at(i) == QLatin1Char('+') || input.at(i) == QLatin1Char('-'))) {
        negative = input.at(i) == QLatin1Char('-');
        ++i;
    }
    // A 0x prefix is skipped for radix 0 and 16 only. With radix 10, "0x1F" stops at the x and
    // gives 0.
    bool stripPrefix = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36)
            return std::nan("");
        if (radix != 16)
            stripPrefix = false;
    } else {
        radix = 10;
    }
    if (stripPrefix && i + 1 < n && input.at(i) == QLatin1Char('0')
        && (input.at(i + 1) == QLatin1Char('x') || input.at(i + 1) == QLatin1Char('X'))) {
        i += 2;
        radix = 16;
    }
    const int start = i;
    while (i < n && digitValue(input.at(i)) < radix)
        ++i;
    if (i == start)
        return std::nan("");
    double value = 0;
    // The C library rounds a long decimal input once; the loop for other radixes may round at each
    // step after the value passes 2^53.
    if (radix == 10) {
        value = decimalLiteral(input.mid(start, i - start).toLatin1());
    } else {
        for (int j = start; j < i; ++j)
            value = value * radix + digitValue(input.at(j));
    }
    return negative ? -value : value;
}

double ESNumberConversion::parseFloat(const QString &input)
{
    int i = 0;
    const int n = input.size();
    while (i < n && input.at(i).isSpace())
        ++i;
    const QStringView rest = QStringView(input).mid(i);
    for (const char *infinity : {"Infinity", "+Infinity", "-Infinity"}) {
        if (rest.startsWith(QLatin1String(infinity)))
            return infinity[0] == '-' ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
    }
    // Text after the literal is ignored, so "3.14abc" gives 3.14.
    const int length = decimalPrefix(input, i);
    if (length == 0)
        return std::nan("");
    return decimalLiteral(input.mid(i, length).toLatin1());
}

QString ESNumberConversion::toFixed(double value, int fractionDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // Takes the infinities too, and limits the integer part to 21 digits, so that the buffer has
    // room for it, the point and 1100 fraction digits.
    if (std::fabs(value) >= 1e21)
        return toString(value);
    const bool negative = value < 0;
    // The exact decimal expansion of the double, then rounded half away from zero.
    char buffer[1200];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                      std::chars_format::fixed, 1100);
    std::string exact(buffer, result.ptr);
    const size_t point = exact.find('.');
    std::string integerPart = exact.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : exact.substr(point + 1);
    // One digit more than asked for is kept, and it alone decides the rounding. 1.005 with 2
    // digits is stored slightly below 1.005, so that digit is 4 and the text is 1.00.
    fraction.resize(size_t(fractionDigits) + 1, '0');
    const bool roundUp = fraction.back() >= '5';
    fraction.pop_back();
    std::string digits = integerPart + fraction;
    // Adds one to the digit string, turning trailing nines into zeros. 9.96 with one digit: 99
    // becomes 00, a 1 goes in front, and integerLength 3 - 1 = 2 gives 10.0.
    if (roundUp) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') {
            digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(i)];
    }
    const size_t integerLength = digits.size() - size_t(fractionDigits);
    std::string text = negative ? "-" : "";
    text.append(digits, 0, integerLength);
    if (fractionDigits > 0) {
        text.push_back('.');
        text.append(digits, integerLength, std::string::npos);
    }
    return QString::fromLatin1(text.data(), int(text.size()));
}
