/*
 * Runs printf and scanf formats on the host, with call-backs that fetch arguments and store
 * results at 32-bit target addresses. Formatter parses a directive, builds sign and body, pads
 * them in field() and sends the characters through sinkPut, which also counts those that do not
 * fit. Scanner draws characters from a ScanSource, pushes back the one that ends a field, and
 * stores the converted value. Arguments are taken in directive order, so a handler that takes one
 * too many or too few shifts all later ones. EngineFailure makes formatting return -1 but leaves a
 * scan with its count so far.
 */
#include "base/HostFormattedIO.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Ends a format or scan whose directive is past a limit or lacks its call-back.
struct EngineFailure
{
};

// Takes the -1 of an ended input as well and says no to it, which ends the loops that skip white
// space.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of decimal digits as a field width or precision.
int readField(const QByteArray &format, qsizetype &at)
{
    // No digits at all gives 0, which as a width means none and as a precision, as in "%.f", means
    // zero digits.
    int value = 0;
    while (at < format.size() && isDigit(format[at])) {
        value = value * 10 + (format[at] - '0');
        if (value > formatFieldLimit)
            throw EngineFailure();
        ++at;
    }
    return value;
}

// Reads as NUL past the end, so the parsers can look ahead without a bounds check of their own.
char formatChar(const QByteArray &format, qsizetype at)
{
    return at < format.size() ? format[at] : '\0';
}

// A precision of -1 means that none was given, which differs from an explicit 0. A width of 0 asks
// for no padding.
struct Directive
{
    bool left = false;
    bool plus = false;
    bool blank = false;
    bool alternate = false;
    bool zero = false;
    bool group = false;
    bool engineering = false;
    int width = 0;
    int precision = -1;
};

// ---- Floating-point digits ------------------------------------------------------------

constexpr int maximumSignificant = 17;
constexpr int maximumFractionDigits = 16;

// Digits of a value: text[0] has the weight 10^exponent; positions past the text are 0.
struct Digits
{
    std::string text;
    int exponent = 0;

    // With text "1234" and exponent 1 the value is 12.34: place 1 gives '1', place -2 gives '4',
    // and places 2 and -3 give '0'.
    char at(int place) const
    {
        const long index = long(exponent) - place;
        return index >= 0 && index < long(text.size()) ? text[size_t(index)] : '0';
    }
};

// Extended precision keeps the seventeenth significant digit right.
long double scaleByPowerOfTen(double value, int power)
{
    const long double scaled = value;
    // Negative powers of ten have no exact binary form, so dividing by the positive power loses
    // less than multiplying by the negative one.
    return power >= 0 ? scaled * std::pow(10.0L, (long double)power)
                      : scaled / std::pow(10.0L, (long double)-power);
}

int floorDivide(int value, int divisor)
{
    // Division in C++ truncates toward zero: -7 / 10 is 0 with remainder -7, and the correction
    // turns that into -1.
    const int quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int modulo3(int value)
{
    // The remainder of a negative number is negative or zero, so -4 gives -1, then 2 after adding
    // 3. The second % brings 3 back to 0.
    return ((value % 3) + 3) % 3;
}

// The result fits 64 bits up to power 19; the callers stay at 17 or below.
quint64 powerOfTen(int power)
{
    quint64 value = 1;
    for (int i = 0; i < power; ++i)
        value *= 10;
    return value;
}

// countFor(exponent) is the number of significant digits wanted when the leading digit has
// that exponent. The value is rounded half up at the last of them, but never finer than the
// seventeenth significant digit nor, for fixed notation, the sixteenth digit after the
// point; digits past that print as 0.
template <typename CountFor>
Digits roundedDigits(double value, const CountFor &countFor, bool fixed)
{
    // The value must be finite and not negative, as the scaling loops below would not end for
    // infinity or a negative number.
    Digits digits;
    // Zero has no leading digit to scale to, so it gets exponent 0 and a text of zeros.
    if (value == 0) {
        digits.text.assign(size_t(std::max(countFor(0), 0)), '0');
        return digits;
    }
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    // Estimates the decimal exponent with 0.3 for log10(2), and the loops below correct it. For
    // 1000 the binary exponent is 10, the estimate is 27 / 10 = 2 and the mantissa 10, which the
    // first loop turns into 1 with exponent 3.
    int exponent = floorDivide((binaryExponent - 1) * 3, 10);
    long double mantissa = scaleByPowerOfTen(value, -exponent);
    while (mantissa >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    while (mantissa < 1) {
        mantissa *= 10;
        --exponent;
    }

    // For 0.001 in fixed notation the exponent is -3, so at most -3 + 1 + 16 = 14 digits are
    // computed.
    const auto computedDigits = [&](int leadingExponent, int count) {
        int computed = std::min(count, maximumSignificant);
        if (fixed)
            computed = std::min(computed, leadingExponent + 1 + maximumFractionDigits);
        return computed;
    };
    int count = countFor(exponent);
    int computed = computedDigits(exponent, count);
    digits.exponent = exponent;
    // The leading digit lies at least two places below the last one wanted, so rounding cannot
    // reach it. "%.2f" of 0.0004 has count -4 + 1 + 2 = -1 and prints 0.00 from the empty text.
    if (computed < 0)
        return digits;

    // The computed leading digits as one integer, rounded half up.
    const long double scaled = computed > 0 ? mantissa * std::pow(10.0L, (long double)(computed - 1))
                                            : mantissa / 10;
    // With no digit wanted, the mantissa over ten decides whether the place above becomes 1.
    // "%.2f" of 0.006 has count 0 and scaled 0.6, which rounds to 1, takes the carry branch and
    // prints 0.01.
    quint64 leading = quint64(std::floor(scaled + 0.5L));
    if (leading >= powerOfTen(computed)) {
        // Rounding carried into a new leading digit: the value is now 10^exponent.
        ++exponent;
        // Fixed notation needs one digit more after a carry. "%.1f" of 9.96 starts with count 2
        // and 99.6 rounds to 100; the exponent becomes 1, the count 3, and 10.0 is printed.
        count = countFor(exponent);
        computed = std::max(computedDigits(exponent, count), 0);
        leading = computed > 0 ? powerOfTen(computed - 1) : 0;
    }
    digits.exponent = exponent;
    if (computed == 0 || count <= 0)
        return digits;
    digits.text = std::to_string(leading);
    if (int(digits.text.size()) < computed)
        digits.text.insert(0, size_t(computed) - digits.text.size(), '0');
    digits.text.resize(size_t(count), '0');
    return digits;
}

// ---- The printf engine ------------------------------------------------------------------

class Formatter
{
public:
    Formatter(FormatSink &sink, const TargetArgumentAccess &access)
        : sink(sink)
        , access(access)
    {
    }

    int run(const QByteArray &format);

private:
    // The value-returning call-backs are all used through here, so an absent one or too many
    // arguments ends the format before the call is made.
    template <typename Function>
    auto fetch(const Function &function)
    {
        if (!function || ++arguments > formatArgumentLimit)
            throw EngineFailure();
        return function();
    }

    void put(char c) { sinkPut(sink, static_cast<unsigned char>(c)); }
    void put(const std::string &text)
    {
        for (char c : text)
            put(c);
    }
    void repeat(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            put(c);
    }

    // Lays out sign, prefix and body in the width.
    void field(const Directive &d, const std::string &sign, const std::string &body,
               bool zeroPad);
    void integer(const Directive &d, char conversion, int length);
    void pointer(const Directive &d);
    void character(const Directive &d);
    void string(const Directive &d);
    void count(int length);
    void floating(const Directive &d, char conversion);

    // Both references are only borrowed and must outlive the formatter.
    FormatSink &sink;
    const TargetArgumentAccess &access;
    int arguments = 0;
};

enum Length { plainLength, charLength, shortLength, longLength, longLongLength, longDoubleLength };

enum LengthSet { PrintfLengths, ScanfLengths };

// Reads the length modifier of a directive: printf knows j, z and t, scanf knows L.
int readLengthModifier(const QByteArray &format, qsizetype &at, LengthSet set)
{
    switch (formatChar(format, at)) {
    case 'h':
        ++at;
        if (formatChar(format, at) == 'h') {
            ++at;
            return charLength;
        }
        return shortLength;
    case 'l':
        ++at;
        if (formatChar(format, at) == 'l') {
            ++at;
            return longLongLength;
        }
        return longLength;
    case 'j':
        // A letter that belongs to the other engine is left unread, and the caller then takes it
        // as the conversion character.
        if (set != PrintfLengths)
            break;
        ++at;
        return longLongLength;
    case 'z':
    case 't':
        if (set != PrintfLengths)
            break;
        ++at;
        return plainLength;
    case 'L':
        if (set != ScanfLengths)
            break;
        ++at;
        return longDoubleLength;
    default:
        break;
    }
    return plainLength;
}

void Formatter::field(const Directive &d, const std::string &sign, const std::string &body,
                      bool zeroPad)
{
    // Never negative, so a body longer than the width is printed whole.
    const int fill = std::max(0, d.width - int(sign.size() + body.size()));
    if (d.left) {
        put(sign);
        put(body);
        repeat(' ', fill);
    } else if (zeroPad) {
        // The sign or prefix goes before the zeros: -42 in width 6 becomes -00042.
        put(sign);
        repeat('0', fill);
        put(body);
    } else {
        repeat(' ', fill);
        put(sign);
        put(body);
    }
}

void Formatter::integer(const Directive &d, char conversion, int length)
{
    const bool isSigned = conversion == 'd' || conversion == 'i';
    quint64 raw;
    // Short and char arguments are promoted to int in a variable argument list, so they are
    // fetched as int and narrowed below.
    if (length == longLongLength)
        raw = quint64(fetch(access.nextLongLong));
    else if (length == longLength)
        raw = quint64(qint64(fetch(access.nextLong)));
    else
        raw = quint64(qint64(fetch(access.nextInt)));

    bool negative = false;
    quint64 magnitude;
    if (isSigned) {
        // Narrows to the size the directive names: "%hhd" of 300 keeps the low byte 0x2C and
        // prints 44. A long is cut to 32 bits just like an int.
        qint64 value = qint64(raw);
        if (length == shortLength)
            value = qint16(value);
        else if (length == charLength)
            value = qint8(value);
        else if (length != longLongLength)
            value = qint32(value);
        negative = value < 0;
        // Negating in unsigned arithmetic also holds for the smallest value, whose magnitude does
        // not fit the signed type.
        magnitude = negative ? 0 - quint64(value) : quint64(value);
    } else {
        if (length == shortLength)
            magnitude = quint16(raw);
        else if (length == charLength)
            magnitude = quint8(raw);
        else if (length != longLongLength)
            magnitude = quint32(raw);
        else
            magnitude = raw;
    }

    const int radix = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const char *digitSet = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    for (quint64 rest = magnitude; rest; rest /= quint64(radix))
        digits.insert(digits.begin(), digitSet[rest % quint64(radix)]);
    // A zero magnitude has produced no digits so far. The default minimum of 1 prints it as 0,
    // while "%.0d" leaves the body empty.
    const int minimum = d.precision < 0 ? 1 : d.precision;
    if (int(digits.size()) < minimum)
        digits.insert(0, size_t(minimum) - digits.size(), '0');
    // A comma goes wherever a multiple of three digits remains: 1234567 gets one before index 1
    // (six left) and one before index 4 (three left), giving 1,234,567. Zeros added by the
    // precision are grouped too, but those field() adds for the width are not.
    if (d.group && radix == 10 && conversion != 'o') {
        std::string grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                grouped.push_back(',');
            grouped.push_back(digits[i]);
        }
        digits = grouped;
    }

    std::string sign;
    if (isSigned)
        sign = negative ? "-" : d.plus ? "+" : d.blank ? " " : "";
    // The prefix travels with the sign so that zero padding follows it: "%#06x" of 255 has sign
    // "0x" and body "ff" and prints 0x00ff.
    if (d.alternate && radix == 8)
        sign += "0";
    else if (d.alternate && radix == 16)
        sign += conversion == 'X' ? "0X" : "0x";
    // An explicit precision switches zero padding off, and the width is then filled with blanks.
    field(d, sign, digits, d.zero && d.precision < 0);
}

void Formatter::pointer(const Directive &d)
{
    // Prints all eight hexadecimal digits of the 32-bit address, filled from the right, with its
    // leading zeros. The alternate flag puts a # in front, and the zero flag has no effect.
    const quint32 address = fetch(access.nextPointer);
    static const char digitSet[] = "0123456789abcdef";
    std::string digits(8, '0');
    for (int i = 0; i < 8; ++i)
        digits[size_t(7 - i)] = digitSet[(address >> (4 * i)) & 0xF];
    field(d, d.alternate ? "#" : "", digits, false);
}

void Formatter::character(const Directive &d)
{
    const char c = char(fetch(access.nextInt));
    // Built with an explicit length, so a NUL character is sent and counted like any other.
    field(d, "", std::string(1, c), false);
}

void Formatter::string(const Directive &d)
{
    const std::optional<QByteArray> text = fetch(access.nextString);
    std::string body;
    if (!text) {
        body = "(null)";
    } else {
        // A target string ends at its first NUL whatever size the host read.
        const qsizetype end = text->indexOf('\0');
        body.assign(text->constData(), size_t(end < 0 ? text->size() : end));
    }
    // The precision also cuts the replacement text, so "%.3s" of a null string prints "(nu".
    if (d.precision >= 0 && size_t(d.precision) < body.size())
        body.resize(size_t(d.precision));
    field(d, "", body, false);
}

void Formatter::count(int length)
{
    if (length == charLength)
        return;
    const auto &function = length == longLength || length == longLongLength
                               ? access.storeCountLong
                               : access.storeCount;
    // Repeats the checks of fetch(), which cannot be used here because this call-back takes a
    // value.
    if (!function || ++arguments > formatArgumentLimit)
        throw EngineFailure();
    // The count includes characters that went past the sink's capacity.
    function(sink.length);
}

void Formatter::floating(const Directive &d, char conversion)
{
    const double value = fetch(access.nextDouble);
    const bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G';
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'E' (0x45) becomes 'e'
    // (0x65).
    const char lower = char(conversion | 0x20);

    // NaN and infinity are handled before any digit work, since the scaling loops need a finite
    // value. Both are padded with blanks even under the zero flag.
    if (std::isnan(value)) {
        field(d, "", upper ? "NAN" : "nan", false);
        return;
    }
    // Reads the sign bit instead of comparing with zero, so that negative zero prints its minus.
    const bool negative = std::signbit(value);
    if (std::isinf(value)) {
        field(d, negative ? "-" : d.plus ? "+" : "", upper ? "INF" : "inf", false);
        return;
    }
    const std::string sign = negative ? "-" : d.plus ? "+" : d.blank ? " " : "";
    const double magnitude = std::fabs(value);
    int precision = d.precision < 0 ? 6 : d.precision;

    bool fixedStyle = lower == 'f';
    bool stripZeros = false;
    if (lower == 'g') {
        if (precision == 0)
            precision = 1;
        const int significant = precision;
        // The style depends on the exponent after rounding. "%g" of 999999.5 starts with exponent
        // 5 but rounds to 1000000 at six digits, so the probe reports 6 and the output becomes
        // 1e+06.
        const Digits probe = roundedDigits(magnitude, [&](int) { return significant; }, false);
        const int exponent = magnitude == 0 ? 0 : probe.exponent;
        // Turns significant digits into digits after the point. For 1234.5 and precision 6 the
        // exponent is 3, so fixed style gets 6 - 4 = 2 and builds 1234.50 before the zeros are
        // stripped. For 0.00001 the exponent -5 selects exponent style with 5.
        if (exponent < -4 || exponent >= precision) {
            precision -= 1;
        } else {
            fixedStyle = true;
            precision -= 1 + exponent;
        }
        stripZeros = !d.alternate;
    }

    std::string integerPart;
    std::string fraction;
    std::string exponentText;
    if (fixedStyle) {
        const Digits digits = roundedDigits(
            magnitude, [&](int exponent) { return exponent + 1 + precision; }, true);
        // Starting no lower than place 0 gives values below one their leading zero.
        const int top = std::max(digits.exponent, 0);
        for (int place = top; place >= 0; --place)
            integerPart.push_back(digits.at(place));
        for (int place = -1; place >= -precision; --place)
            fraction.push_back(digits.at(place));
    } else {
        const bool engineering = d.engineering;
        // Engineering style shows one to three digits before the point so that the printed
        // exponent is a multiple of three. "%^.2e" of 12346 has exponent 4, hence two leading
        // digits and four in all, and prints 12.35e+03.
        const auto countFor = [&](int exponent) {
            return (engineering ? modulo3(exponent) + 1 : 1) + precision;
        };
        const Digits digits = roundedDigits(magnitude, countFor, false);
        // Worked out again from the rounded exponent. "%^.1e" of 999.99 begins with three leading
        // digits, rounds up to exponent 3 and so shows one, as 1.0e+03.
        const int leading = engineering ? modulo3(digits.exponent) + 1 : 1;
        const int shown = digits.exponent - (leading - 1);
        for (int i = 0; i < leading; ++i)
            integerPart.push_back(digits.at(digits.exponent - i));
        for (int i = 0; i < precision; ++i)
            fraction.push_back(digits.at(digits.exponent - leading - i));
        exponentText.push_back(upper ? 'E' : 'e');
        exponentText.push_back(shown < 0 ? '-' : '+');
        std::string exponentDigits = std::to_string(shown < 0 ? -shown : shown);
        // The exponent has at least two digits and takes a third when it needs one.
        if (exponentDigits.size() < 2)
            exponentDigits.insert(0, 1, '0');
        exponentText += exponentDigits;
    }
    // Removes zeros from the fraction alone, so the 100 of "100.000" stays whole. This must come
    // before the point is added, which is left out when the fraction ends up empty.
    if (stripZeros) {
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    }
    std::string body = integerPart;
    if (!fraction.empty() || d.alternate)
        body.push_back('.');
    body += fraction;
    body += exponentText;
    // Unlike integers, floating values keep zero padding when a precision is given.
    field(d, sign, body, d.zero);
}

int Formatter::run(const QByteArray &format)
{
    qsizetype at = 0;
    while (at < format.size() && format[at] != '\0') {
        const char c = format[at++];
        if (c != '%') {
            put(c);
            continue;
        }
        if (formatChar(format, at) == '\0')
            return -1;

        Directive d;
        // Flags may come in any order and repeat. The continue in the default case skips the
        // increment, so the first character that is not a flag is left for the width.
        for (bool more = true; more;) {
            switch (formatChar(format, at)) {
            case '-': d.left = true; break;
            case '+': d.plus = true; break;
            case ' ': d.blank = true; break;
            case '#': d.alternate = true; break;
            case '0': d.zero = true; break;
            case '\'': d.group = true; break;
            case '^': d.engineering = true; break;
            default: more = false; continue;
            }
            ++at;
        }
        if (formatChar(format, at) == '*') {
            ++at;
            // Held in 64 bits so that the most negative int has an absolute value that fits.
            const qint64 width = fetch(access.nextInt);
            if (width < 0)
                d.left = true;
            if (std::llabs(width) > formatFieldLimit)
                throw EngineFailure();
            d.width = int(std::llabs(width));
        } else {
            d.width = readField(format, at);
        }
        if (formatChar(format, at) == '.') {
            ++at;
            if (formatChar(format, at) == '*') {
                ++at;
                const qint32 precision = fetch(access.nextInt);
                if (precision > formatFieldLimit)
                    throw EngineFailure();
                // A negative precision argument counts as none given, so the conversion's default
                // applies.
                d.precision = precision < 0 ? -1 : precision;
            } else {
                d.precision = readField(format, at);
            }
        }

        const int length = readLengthModifier(format, at, PrintfLengths);

        const char conversion = formatChar(format, at);
        // A format that ends inside a directive, such as "%5", ends the output here but still
        // returns the count, whereas a lone % at the end returns -1 above.
        if (conversion == '\0')
            break;
        ++at;
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': integer(d, conversion, length); break;
        case 'p': pointer(d); break;
        case 'c': character(d); break;
        case 's': string(d); break;
        case 'n': count(length); break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': floating(d, conversion); break;
        case '%': put('%'); break;
        // An unknown conversion character prints nothing and takes no argument.
        default: break;
        }
    }
    // Needed when the output fits. If it has filled the buffer, sinkPut has already put the NUL in
    // the last cell.
    if (sink.buffer && qint64(sink.length) < qint64(sink.capacity))
        sink.buffer[sink.length] = '\0';
    return sink.length > quint32(INT_MAX) ? -1 : int(sink.length);
}

// ---- The scanf engine --------------------------------------------------------------------

class Scanner
{
public:
    Scanner(ScanSource &source, const TargetArgumentAccess &access)
        : source(source)
        , access(access)
    {
    }

    int run(const QByteArray &format);

private:
    // Thrown when the input ends where a conversion needs it.
    struct InputEnd
    {
    };
    // Thrown on a matching failure.
    struct Mismatch
    {
    };

    int get();
    void unget(int c);
    int skipSpace();
    quint32 target();
    // An absent call-back ends the scan as an EngineFailure, not as a mismatch of the input.
    template <typename Function, typename... Values>
    void store(const Function &function, Values... values)
    {
        if (!function)
            throw EngineFailure();
        function(values...);
    }

    void scanInteger(int radix, int width, int length, bool suppress, bool pointer);
    void scanFloat(int width, int length, bool suppress);
    void scanCharacters(int width, bool suppress);
    void scanString(int width, bool suppress);
    void scanCount(int length, bool suppress);

    ScanSource &source;
    const TargetArgumentAccess &access;
    // Counts characters read less those pushed back; it supplies the value of %n.
    int consumed = 0;
    int arguments = 0;
    // The result of the scan. Suppressed conversions and %n do not add to it.
    int stored = 0;
};

int Scanner::get()
{
    int c = -1;
    if (source.fromString) {
        // The end of the text or a NUL leaves the position alone, so repeated calls go on
        // returning -1.
        if (source.position >= 0 && source.position < source.text.size()
            && source.text[source.position] != '\0')
            c = static_cast<unsigned char>(source.text[source.position++]);
    } else if (source.nextChar) {
        c = source.nextChar();
        // Any negative result means the end of input, and other values are reduced to one byte.
        c = c < 0 ? -1 : (c & 0xFF);
    }
    if (c >= 0)
        ++consumed;
    return c;
}

void Scanner::unget(int c)
{
    // The end of input was never counted as consumed, so there is nothing to undo.
    if (c < 0)
        return;
    --consumed;
    if (source.fromString)
        --source.position;
    else if (source.unreadChar)
        source.unreadChar(c);
}

// Returns the first other character already read, so the caller has to use it or push it back.
// White space skipped here does not count against the field width.
int Scanner::skipSpace()
{
    int c;
    do
        c = get();
    while (isSpace(c));
    if (c < 0)
        throw InputEnd();
    return c;
}

quint32 Scanner::target()
{
    if (!access.nextPointer || ++arguments > formatArgumentLimit)
        throw EngineFailure();
    return access.nextPointer();
}

// Reads the characters of one conversion within its width; `pending` holds a character
// read but not yet taken.
class FieldReader
{
public:
    // The first character comes from skipSpace() and is charged to the width when it is taken.
    // Without a width the budget is practically unlimited.
    FieldReader(int width, int first, const std::function<int()> &get)
        : budget(width > 0 ? width : INT_MAX)
        , pending(first)
        , get(get)
    {
    }

    // May be called repeatedly, as it reads only when nothing is pending. Once the width is used
    // up it returns -1 without reading: "%2d" on "123" takes 1 and 2 and leaves 3 in the source.
    int peek()
    {
        if (budget <= 0)
            return -1;
        if (pending == none)
            pending = get();
        return pending;
    }
    void take()
    {
        pending = none;
        --budget;
    }
    // The character read past the field, to push back, or -1.
    int leftOver() const { return pending == none ? -1 : pending; }

private:
    // Must differ from -1, which can itself be pending as the end of input.
    static constexpr int none = -2;
    int budget;
    int pending;
    std::function<int()> get;
};

void Scanner::scanInteger(int radix, int width, int length, bool suppress, bool pointer)
{
    FieldReader field(width, skipSpace(), [this] { return get(); });
    bool negative = false;
    int c = field.peek();
    // A sign uses up one character of the width. Pointers accept none.
    if (!pointer && (c == '+' || c == '-')) {
        negative = c == '-';
        field.take();
        c = field.peek();
    }
    bool anyDigit = false;
    // The leading zero counts as a digit by itself, so a plain "0" is valid. With radix 0, "0x1F"
    // switches to 16 and gives 31, while "017" switches to 8 and gives 15.
    if (c == '0' && (radix == 16 || radix == 0)) {
        field.take();
        anyDigit = true;
        c = field.peek();
        if (c == 'x' || c == 'X') {
            field.take();
            radix = 16;
        } else if (radix == 0) {
            radix = 8;
        }
    }
    if (radix == 0)
        radix = 10;
    quint64 value = 0;
    // The end of the input or of the width comes through as -1, which digitValue rejects like any
    // other non-digit. Values beyond 64 bits wrap around.
    for (int digit; (digit = digitValue(field.peek(), radix)) >= 0;) {
        value = value * quint64(radix) + quint64(digit);
        anyDigit = true;
        field.take();
    }
    // Done before the outcome is decided, so the character that ended the field stays in the input
    // after a mismatch too.
    unget(field.leftOver());
    if (!anyDigit)
        throw Mismatch();
    // Must come before target(), since a suppressed conversion uses up no argument.
    if (suppress)
        return;
    // Gives the two's complement pattern: 5 becomes 2^64 - 5, whose low bits are right for
    // narrower integers as well.
    if (negative)
        value = 0 - value;
    const quint32 address = target();
    // A pointer is stored through the int call-back whatever length was read.
    if (pointer)
        store(access.storeIntegerInt, address, value);
    else if (length == charLength)
        store(access.storeIntegerChar, address, value);
    else if (length == shortLength)
        store(access.storeIntegerShort, address, value);
    else if (length == longLength)
        store(access.storeIntegerLong, address, value);
    else if (length == longLongLength)
        store(access.storeIntegerLongLong, address, value);
    else
        store(access.storeIntegerInt, address, value);
    ++stored;
}

void Scanner::scanFloat(int width, int length, bool suppress)
{
    FieldReader field(width, skipSpace(), [this] { return get(); });
    bool negative = false;
    int c = field.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        field.take();
    }
    // Nineteen decimal digits fit an extended mantissa exactly; later ones only scale it.
    constexpr int keptDigits = 19;
    long double mantissa = 0;
    int kept = 0;
    // The power of ten still to be applied: "12.5" collects mantissa 125 and scale -1.
    long scale = 0;
    bool anyDigit = false;
    bool point = false;
    for (;;) {
        c = field.peek();
        if (isDigit(c)) {
            anyDigit = true;
            field.take();
            if (kept < keptDigits) {
                mantissa = mantissa * 10 + (c - '0');
                // Leading zeros do not use up the kept digits, but those after the point still
                // lower the scale: "0.005" ends with mantissa 5 and scale -3.
                if (mantissa != 0)
                    ++kept;
                if (point)
                    --scale;
            } else if (!point) {
                // A digit dropped before the point still makes the number ten times larger. One
                // dropped after the point changes nothing.
                ++scale;
            }
        } else if (c == '.' && !point) {
            point = true;
            field.take();
        } else {
            break;
        }
    }
    if (!anyDigit) {
        unget(field.leftOver());
        throw Mismatch();
    }
    if (c == 'e' || c == 'E') {
        field.take();
        bool negativeExponent = false;
        c = field.peek();
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            field.take();
        }
        long exponent = 0;
        while (isDigit(c = field.peek())) {
            field.take();
            // Stops growing past 1000 so that a long run of digits cannot overflow, while the loop
            // goes on consuming them.
            if (exponent <= 1000)
                exponent = exponent * 10 + (c - '0');
        }
        // "1e5000" becomes 10000 here, far outside the range of a double.
        if (exponent > 1000)
            exponent = 10000;
        scale += negativeExponent ? -exponent : exponent;
    }
    unget(field.leftOver());
    if (suppress)
        return;

    long double value = 0;
    // Zero skips the scaling, because "0e9999" would otherwise multiply zero by an infinite power
    // and give NaN.
    if (mantissa != 0) {
        scale = std::clamp(scale, -20000L, 20000L);
        value = scale >= 0 ? mantissa * std::pow(10.0L, (long double)scale)
                           : mantissa / std::pow(10.0L, (long double)-scale);
    }
    if (negative)
        value = -value;
    const quint32 address = target();
    // Without a length the target is a float; l selects double and L long double.
    if (length == longLength)
        store(access.storeDouble, address, double(value));
    else if (length == longDoubleLength)
        store(access.storeLongDouble, address, value);
    else
        store(access.storeFloat, address, float(value));
    ++stored;
}

void Scanner::scanCharacters(int width, bool suppress)
{
    // This conversion skips no white space and adds no terminator. No width means one character.
    const int count = width > 0 ? width : 1;
    int c = get();
    if (c < 0)
        throw InputEnd();
    // Taken only once a character is there, so an ended input uses up no argument.
    const quint32 address = suppress ? 0 : target();
    for (int i = 0;;) {
        if (!suppress)
            store(access.storeChar, address + quint32(i), quint64(c));
        // The count is tested before the next read, so no character is read too many and none
        // needs pushing back. Input that ends early still counts as one stored item.
        if (++i >= count || (c = get()) < 0)
            break;
    }
    if (!suppress)
        ++stored;
}

void Scanner::scanString(int width, bool suppress)
{
    FieldReader field(width, skipSpace(), [this] { return get(); });
    const quint32 address = suppress ? 0 : target();
    quint32 offset = 0;
    for (int c; (c = field.peek()) >= 0 && !isSpace(c); ++offset) {
        field.take();
        if (!suppress)
            store(access.storeChar, address + offset, quint64(c));
    }
    unget(field.leftOver());
    if (suppress)
        return;
    // The terminator comes on top of the width: "%3s" on "abcdef" writes offsets 0 to 2 and the
    // NUL at 3, so the target needs four bytes.
    store(access.storeChar, address + offset, quint64(0));
    ++stored;
}

void Scanner::scanCount(int length, bool suppress)
{
    if (suppress)
        return;
    const quint32 address = target();
    // Reads no input, so it also works at the end, and the character pushed back by the previous
    // field is not included.
    const quint64 value = quint64(consumed);
    if (length == charLength)
        store(access.storeChar, address, value);
    else if (length == shortLength)
        store(access.storeShort, address, value);
    else if (length == longLength)
        store(access.storeLong, address, value);
    else if (length == longLongLength)
        store(access.storeLongLong, address, value);
    else
        store(access.storeInt, address, value);
}

int Scanner::run(const QByteArray &format)
{
    try {
        qsizetype at = 0;
        while (at < format.size() && format[at] != '\0') {
            const char f = format[at];
            // White space in the format matches any amount in the input, even none, and reaching
            // the end here is no failure.
            if (isSpace(f)) {
                while (isSpace(formatChar(format, at)))
                    ++at;
                int c;
                do
                    c = get();
                while (isSpace(c));
                unget(c);
                continue;
            }
            ++at;
            if (f != '%') {
                const int c = get();
                if (c < 0)
                    throw InputEnd();
                // The differing character goes back to the source, and the scan ends with what it
                // has stored.
                if (c != static_cast<unsigned char>(f)) {
                    unget(c);
                    return stored;
                }
                continue;
            }

            bool suppress = false;
            if (formatChar(format, at) == '*') {
                suppress = true;
                ++at;
            }
            const int width = readField(format, at);
            const int length = readLengthModifier(format, at, ScanfLengths);
            const char conversion = formatChar(format, at);
            // May step past the end of the format, but then the conversion is NUL and the default
            // case returns.
            ++at;
            switch (conversion) {
            case 'd':
            case 'u': scanInteger(10, width, length, suppress, false); break;
            case 'o': scanInteger(8, width, length, suppress, false); break;
            case 'x':
            case 'X': scanInteger(16, width, length, suppress, false); break;
            case 'i': scanInteger(0, width, length, suppress, false); break;
            case 'p': scanInteger(16, width, length, suppress, true); break;
            case 'c': scanCharacters(width, suppress); break;
            case 's': scanString(width, suppress); break;
            case 'n': scanCount(length, suppress); break;
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G': scanFloat(width, length, suppress); break;
            case '%': {
                // Unlike the number conversions, this does not skip white space before the percent
                // sign.
                const int c = get();
                if (c < 0)
                    throw InputEnd();
                if (c != '%') {
                    unget(c);
                    return stored;
                }
                break;
            }
            default: return stored;
            }
        }
    } catch (const InputEnd &) {
        // Returns -1 only if nothing was stored before the input ran out: "%d %d" gives -1 on an
        // empty input and 1 on "7".
        return stored > 0 ? stored : -1;
    } catch (const Mismatch &) {
    } catch (const EngineFailure &) {
    }
    // A mismatch or an engine failure arrives here and keeps the count of the items stored before
    // it.
    return stored;
}

} // namespace

quint32 sinkPut(FormatSink &sink, int character)
{
    const char c = char(character);
    const bool inside = qint64(sink.length) < qint64(sink.capacity);
    if (sink.buffer && inside)
        sink.buffer[sink.length] = qint64(sink.length) == qint64(sink.capacity) - 1 ? '\0' : c;
    // When a buffer is set, the call-back receives characters beyond the capacity too; without one
    // it gets only those within it.
    if (sink.putChar && (sink.buffer || inside))
        sink.putChar(c, sink);
    // Counted whether or not the character was kept, so the final length tells how much room the
    // whole output needs.
    return ++sink.length;
}

int digitValue(int character, int radix)
{
    int value;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (character >= 'a' && character <= 'z')
        value = character - 'a' + 10;
    else if (character >= 'A' && character <= 'Z')
        value = character - 'A' + 10;
    else
        return -1;
    // Letters count up to 35 before this test, so 'g' (16) is refused in radix 16 and '8' in radix
    // 8.
    return value < radix ? value : -1;
}

int formatToSink(FormatSink &sink, const QByteArray &format, const TargetArgumentAccess &access)
{
    try {
        return Formatter(sink, access).run(format);
    } catch (const EngineFailure &) {
        // Ends the partial output with a NUL, since the failure skipped the terminator written at
        // the end of run().
        if (sink.buffer && qint64(sink.length) < qint64(sink.capacity))
            sink.buffer[sink.length] = '\0';
        return -1;
    }
}

int __vfscanf(ScanSource &source, const QByteArray &format, const TargetArgumentAccess &access)
{
    // Needs no try block, as Scanner::run handles EngineFailure itself and returns its count, not
    // -1.
    return Scanner(source, access).run(format);
}
