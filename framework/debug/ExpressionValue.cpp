/*
 * Implements the value that an expression evaluation passes around: building it from C data,
 * reading it back as a number or text, and applying the C operators. A number sits in one 64-bit
 * payload, held as a double for Float, and its width in bytes counts when the payload is read
 * rather than when it is stored. A marker value shares a counted holder through the same union, so
 * copying, assignment and release must agree on the kind. An operator first swaps marker operands
 * for their stored values, then usually picks its case by the left kind and reads the right
 * operand to match; a left kind without a case throws ParserException.
 */
#include "debug/ExpressionValue.h"

#include "base/Encoding.h"
#include "debug/ExpressionParser.h"
#include "debug/MarkerType.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const char *const unsupportedBinary = "unsupported binary numeric operation";
const char *const unsupportedComparison = "unsupported comparison operation";
const char *const unsupportedUnary = "unsupported unary num operation";

// Accepts only a printf format with exactly one conversion that takes a double, so a format
// from the settings can never read arguments that are not there.
bool isDoubleFormat(const QByteArray &format)
{
    // "%8.3f" and "x = %g" pass; "%d", "%f %f" and a text without a conversion fail. A star for
    // width or precision fails too, because it would read an int argument.
    int conversions = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        ++i;
        // "%%" prints a percent sign and takes no argument, so it is not counted; the loop
        // increment then steps past the second sign.
        if (i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && QByteArray("-+ #0").contains(format[i]))
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                ++i;
        }
        // An 'l' changes nothing for a double conversion. An 'L' is refused below, since it would
        // make printf read a long double.
        if (i < format.size() && format[i] == 'l')
            ++i;
        // The bounds test also catches a text that ends inside a conversion, such as "%5.".
        if (i >= format.size() || !QByteArray("eEfFgGaA").contains(format[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

QString formatDouble(double value, const QString &floatFormat)
{
    // NaN and infinity are spelled out here, so their text depends neither on the chosen format
    // nor on the C library.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return QStringLiteral("Inf");
    QByteArray format = floatFormat.toLatin1();
    if (format.isEmpty() || !isDoubleFormat(format))
        format = "%g";
    char buffer[512];
    // The bounded print cuts a result at 511 characters, so an accepted format with a huge width,
    // such as "%600f", cannot overrun the buffer.
    std::snprintf(buffer, sizeof buffer, format.constData(), value);
    return QString::fromLatin1(buffer);
}

// Digits in radix 2 to 36 (others read as 10), lower case, most significant first.
QString digitsOf(uint64_t value, int radix)
{
    return QString::fromLatin1(unsignedToText(value, radix < 2 || radix > 36 ? 10 : radix));
}

// Converts toward zero and clamps: 2.9 gives 2, -2.9 gives -2, 1e30 gives the largest int64_t. The
// tests come before the cast because casting NaN or an out-of-range double is undefined.
int64_t truncateDouble(double d)
{
    if (std::isnan(d))
        return 0;
    // The limit is 2^63, which a double holds exactly; the largest int64_t, 2^63 - 1, has no exact
    // double. The lower test is strict because -2^63 itself fits.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// Keeps the low size bytes and clears the rest: 0xFFFFFFFFFFFFFFFF with size 2 gives 0xFFFF. Sizes
// other than 1, 2 and 4 leave the bits unchanged.
uint64_t zeroExtend(uint64_t bits, int size)
{
    switch (size) {
    case 1: return bits & 0xFFu;
    case 2: return bits & 0xFFFFu;
    case 4: return bits & 0xFFFFFFFFu;
    default: return bits;
    }
}

} // namespace

ExpressionValue::ExpressionValue() = default;

ExpressionValue::ExpressionValue(bool b)
    : m_kind(Boolean), m_bits(b ? 1 : 0), m_size(0)
{
}

// The payload keeps all 64 bits of v even when size is smaller; narrowing happens on reading, in
// toInt64 and rawBits.
ExpressionValue::ExpressionValue(int64_t v, int size, int bitCount)
    : m_kind(Signed), m_bits(static_cast<uint64_t>(v)), m_size(size), m_bitCount(bitCount)
{
}

ExpressionValue::ExpressionValue(uint64_t v, int size, int bitCount)
    : m_kind(Unsigned), m_bits(v), m_size(size), m_bitCount(bitCount)
{
}

ExpressionValue::ExpressionValue(const QString &text, int size, uint64_t payload)
    : m_kind(String), m_bits(payload), m_size(size), m_text(text)
{
}

// The text ends at the first zero byte or at length, whichever comes first, while the size stays
// the full length. Null bytes give an empty text, with the quotes around it if they were asked
// for.
ExpressionValue::ExpressionValue(const char *bytes, int length, bool escape, bool quote)
    : m_kind(String), m_bits(0), m_size(length)
{
    QString text;
    if (quote)
        text += QLatin1Char('"');
    for (int i = 0; bytes && i < length && bytes[i] != 0; ++i) {
        const unsigned c = static_cast<unsigned char>(bytes[i]);
        // Without escape each byte becomes the character with the same code, so bytes above 0x7F
        // read as Latin-1.
        if (!escape || (c >= 0x20 && c <= 0x7E)) {
            text += QChar(c);
            continue;
        }
        switch (c) {
        case 7: text += QLatin1String("\\a"); break;
        case 8: text += QLatin1String("\\b"); break;
        case 9: text += QLatin1String("\\t"); break;
        case 10: text += QLatin1String("\\n"); break;
        case 11: text += QLatin1String("\\v"); break;
        case 12: text += QLatin1String("\\f"); break;
        case 13: text += QLatin1String("\\r"); break;
        default: {
            // Three octal digits cover a byte: 0x1B becomes \033 and 0xFF becomes \377. With the
            // backslash and the closing zero that takes five of the eight characters.
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            text += QLatin1String(octal);
        }
        }
    }
    if (quote)
        text += QLatin1Char('"');
    m_text = text;
}

ExpressionValue::ExpressionValue(double v, int size)
    : m_kind(Float), m_bits(std::bit_cast<uint64_t>(v)), m_size(size)
{
}

// Starts a holder with a count of one, which copies of this value then share. The holder keeps
// only the pointer: deleting the holder does not delete the marker.
ExpressionValue::ExpressionValue(MarkerType *marker)
    : m_kind(Marker), m_size(0)
{
    m_holder = new MarkerHolder{1, marker};
}

ExpressionValue::ExpressionValue(const ExpressionValue &like, const QString &text)
    : m_kind(like.m_kind), m_bits(0), m_size(like.m_size), m_bitCount(like.m_bitCount)
{
    switch (like.m_kind) {
    case Boolean:
        m_bits = text == QLatin1String("true") ? 1 : 0;
        break;
    case Signed:
    case Unsigned:
        m_bits = parseUInt64(text.toLatin1().constData());
        break;
    case Float:
        setPayloadDouble(stringToDouble(text.toLatin1().constData()));
        break;
    case String:
        m_text = text;
        break;
    case Marker:
        // A fresh holder for the same marker, not a share of like's, so the two counts are
        // independent.
        m_holder = new MarkerHolder{1, like.marker()};
        // When a constructor throws, the destructor does not run, so the holder has to be freed
        // here before the exception goes on.
        try {
            if (m_holder->marker)
                m_holder->marker->setLocationText(text);
        } catch (...) {
            delete m_holder;
            throw;
        }
        break;
    default:
        break;
    }
}

ExpressionValue::ExpressionValue(const ExpressionValue &other)
    : m_kind(other.m_kind), m_size(other.m_size), m_bitCount(other.m_bitCount), m_text(other.m_text)
{
    // The kind decides which union member is live. A marker copy shares the holder and must raise
    // its count, because each copy lowers it again in release.
    if (m_kind == Marker) {
        m_holder = other.m_holder;
        ++m_holder->count;
    } else {
        m_bits = other.m_bits;
    }
}

ExpressionValue &ExpressionValue::operator=(const ExpressionValue &other)
{
    if (this == &other)
        return *this;
    // The new holder is counted before the old one is released, so a holder that both sides share
    // goes from 2 to 3 and back to 2 and stays alive throughout.
    if (other.m_kind == Marker)
        ++other.m_holder->count;
    release();
    m_kind = other.m_kind;
    if (m_kind == Marker)
        m_holder = other.m_holder;
    else
        m_bits = other.m_bits;
    m_size = other.m_size;
    m_bitCount = other.m_bitCount;
    m_text = other.m_text;
    return *this;
}

ExpressionValue::~ExpressionValue()
{
    release();
}

// Drops this value's share of a holder and clears the union. The kind is left as it was, so a
// caller that goes on using the value must set m_kind next; a second release while it still says
// Marker would go through a null holder.
void ExpressionValue::release()
{
    if (m_kind == Marker && --m_holder->count == 0)
        delete m_holder;
    m_bits = 0;
}

MarkerType *ExpressionValue::marker() const
{
    return m_kind == Marker ? m_holder->marker : nullptr;
}

unsigned ExpressionValue::firstByte() const
{
    if (m_kind == Marker)
        return static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_holder) & 0xFF);
    return static_cast<unsigned>(m_bits & 0xFF);
}

double ExpressionValue::payloadDouble() const
{
    return std::bit_cast<double>(m_bits);
}

void ExpressionValue::setPayloadDouble(double v)
{
    m_bits = std::bit_cast<uint64_t>(v);
}

// Reads the payload as a signed number of the value's width, for Unsigned as well: 0xFF with size
// 1 gives -1. Use rawBits for the zero-extended reading. A Float is truncated, and a String yields
// the payload it was built with.
int64_t ExpressionValue::toInt64() const
{
    switch (m_kind) {
    case Boolean:
        return firstByte();
    case Signed:
    case Unsigned:
        if (m_bitCount != 0) {
            // Sign-extends a bit field from its top bit. With 3 bits, payload 5 (binary 101) has
            // bit 2 set, so the bits above are filled and the result is -3; payload 3 stays 3.
            // Counts of 64 or more are excluded because such a shift is undefined.
            if (m_bitCount > 0 && m_bitCount < 64 && (m_bits >> (m_bitCount - 1)) & 1)
                return static_cast<int64_t>(m_bits | (~uint64_t(0) << m_bitCount));
            return static_cast<int64_t>(m_bits);
        }
        switch (m_size) {
        case 1: return static_cast<int8_t>(m_bits);
        case 2: return static_cast<int16_t>(m_bits);
        case 4: return static_cast<int32_t>(m_bits);
        default: return static_cast<int64_t>(m_bits);
        }
    case Float:
        return truncateDouble(payloadDouble());
    case String:
        return static_cast<int64_t>(m_bits);
    default:
        return 0;
    }
}

// The bit pattern that memory would hold for the value, zero-extended to 64 bits. toText uses it
// for radix output and the operators use it to read the right operand of an Unsigned left one.
uint64_t ExpressionValue::rawBits() const
{
    switch (m_kind) {
    case Boolean:
        return firstByte();
    case Signed:
    case Unsigned:
        return zeroExtend(m_bits, m_size);
    case Float:
        // The payload is a double whatever the size, so a 4-byte value is narrowed first to get
        // its own pattern: 1.0 gives 0x3F800000.
        if (m_size == 4)
            return std::bit_cast<uint32_t>(static_cast<float>(payloadDouble()));
        if (m_size == 8)
            return m_bits;
        return 0;
    default:
        return 0;
    }
}

double ExpressionValue::toDouble() const
{
    switch (m_kind) {
    case Boolean: return firstByte() != 0 ? 1.0 : 0.0;
    // Signed and Unsigned need different readers: 0xFF with size 1 becomes -1.0 here and 255.0 in
    // the next case.
    case Signed: return static_cast<double>(toInt64());
    case Unsigned: return static_cast<double>(rawBits());
    case Float: return payloadDouble();
    default: return 0.0;
    }
}

QString ExpressionValue::typeName(bool byteForChar) const
{
    switch (m_kind) {
    case Boolean:
        return QStringLiteral("boolean");
    case Signed:
        switch (m_size) {
        case 1: return byteForChar ? QStringLiteral("byte") : QStringLiteral("char");
        case 2: return QStringLiteral("short");
        case 4: return QStringLiteral("int");
        case 8: return QStringLiteral("long long");
        default: return QStringLiteral("unknown");
        }
    case Unsigned:
        switch (m_size) {
        case 1: return QStringLiteral("unsigned char");
        case 2: return QStringLiteral("unsigned short");
        case 4: return QStringLiteral("unsigned int");
        case 8: return QStringLiteral("unsigned long long");
        default: return QStringLiteral("unknown");
        }
    case String:
        return QStringLiteral("string");
    case Marker:
        return QStringLiteral("marker");
    case Float:
        return m_size == 4 ? QStringLiteral("float") : QStringLiteral("double");
    default:
        return QStringLiteral("unknown");
    }
}

// Boolean, String and Marker have a fixed text and ignore the number options. For numbers,
// asCharacter wins over the radix, then come signed decimal and decimal Float, and the remaining
// combinations print the digits of rawBits.
QString ExpressionValue::toText(int radix, bool asUnsigned, bool asCharacter,
                                const QString &floatFormat) const
{
    switch (m_kind) {
    case Boolean:
        return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case String:
        return m_text;
    case Marker:
        return m_holder->marker ? m_holder->marker->toText(0) : QString();
    case Signed:
    case Unsigned:
    case Float:
        break;
    default:
        return QString();
    }
    if (asCharacter) {
        const unsigned c = static_cast<unsigned>(m_bits & 0xFFFF);
        if (c >= 0x20 && c <= 0x7E)
            return QString(QChar(c));
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        return QString::fromLatin1(escaped);
    }
    if (m_kind == Signed && radix == 10 && !asUnsigned)
        return QString::fromLatin1(signedToText(toInt64(), 10));
    if (m_kind == Float && radix == 10)
        return formatDouble(payloadDouble(), floatFormat);

    // From here on a sign is not shown: -1 with size 1 and asUnsigned prints 255. A Float in
    // another radix prints its bit pattern, not its numeric value.
    QString digits = digitsOf(rawBits(), radix);
    // Widths beyond any real register are not padded out; they only come from odd sizes.
    const int maxWidth = 256;
    // Fills up with leading zeros to width and, with cut, keeps the low digits when there are too
    // many. A width of 0, as for an unknown size in octal, leaves the digits alone.
    auto padAndCut = [&digits](int width, bool cut) {
        if (width <= 0 || width > maxWidth)
            return;
        if (digits.size() < width)
            digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
        else if (cut && digits.size() > width)
            digits = digits.right(width);
    };
    switch (radix) {
    case 16:
        // Two digits for each byte, or a bit field's width rounded up to whole digits: 5 with size
        // 4 prints 0x00000005, and a 3-bit field takes one digit.
        padAndCut(m_bitCount != 0 ? (m_bitCount + 3) / 4 : 2 * m_size, true);
        return QStringLiteral("0x") + digits;
    case 8: {
        // Digits needed for 8, 16, 32 and 64 bits at three bits a digit, rounded up. The widest
        // value already fits, so no cut is needed. The prefix is added on top: 8 with size 1
        // prints 0010.
        const int width = m_size == 1 ? 3 : m_size == 2 ? 6 : m_size == 4 ? 11 : m_size == 8 ? 22 : 0;
        padAndCut(width, false);
        return QLatin1Char('0') + digits;
    }
    case 2:
        // The cut removes sign bits above a bit field: -3 stored as an int with 3 bits gives 32
        // digits, of which the last three remain, 0b101.
        padAndCut(m_bitCount != 0 ? m_bitCount : 8 * m_size, true);
        return QStringLiteral("0b") + digits;
    default:
        return digits;
    }
}

// Relabels the payload in place and keeps the size; apart from the 4-byte step below, no bits are
// converted. A former marker starts from payload 0, which release leaves behind.
void ExpressionValue::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    // A payload never turns into a marker holder, and a holder is released before its
    // pointer bits would be read as a number.
    if (kind == Marker)
        return;
    if (m_kind == Marker)
        release();
    // A Float payload has to be a double, so 4 bytes read as an integer are taken as a float and
    // widened: 0x3F800000 becomes 1.0. Eight bytes already have the double's layout and need no
    // step.
    if (kind == Float && (m_kind == Boolean || m_kind == Signed || m_kind == Unsigned) && m_size == 4) {
        const float single = std::bit_cast<float>(static_cast<uint32_t>(m_bits));
        setPayloadDouble(static_cast<double>(single));
    }
    m_kind = kind;
}

// Strict comparison without conversion: kinds must match, and numbers must match in size too, so
// an int 1 and a short 1 differ. The == operator of the language goes through compare instead.
bool ExpressionValue::equals(const ExpressionValue &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Boolean:
        return firstByte() == other.firstByte();
    case Signed:
    case Unsigned:
        return m_size == other.m_size && m_bits == other.m_bits;
    case String:
        return m_text == other.m_text;
    case Marker:
        // Two null markers do not count as equal, since there is nothing to compare.
        return m_holder->marker && other.m_holder->marker
               && m_holder->marker->equals(other.m_holder->marker);
    case Float:
        return m_size == other.m_size && payloadDouble() == other.payloadDouble();
    default:
        return true;
    }
}

// Replaces a marker by the value it stands for, one step deep. A null marker stays as it is, and
// as a left operand it then makes the operators throw.
void ExpressionValue::resolveMarker()
{
    if (m_kind != Marker || !m_holder->marker)
        return;
    // Held in a local copy because the assignment releases this value's holder, through which the
    // marker was reached.
    const ExpressionValue stored = m_holder->marker->value();
    *this = stored;
}

// --- operations -----------------------------------------------------------------------------

namespace {

// Each enum starts again at 0, and the apply functions treat the last constant as their default,
// so a constant added at the end needs its own case there.
enum { OpAdd, OpSubtract, OpMultiply };
enum { OpEqual, OpNotEqual, OpLess, OpGreater, OpLessEqual, OpGreaterEqual };
enum { OpAnd, OpOr, OpXor };

// Changes the operand in place and keeps its size: an int 3 of size 4 becomes Float 3.0 of size 4,
// still held as a full double.
void promoteToFloat(ExpressionValue &left)
{
    switch (left.kind()) {
    case ExpressionValue::Boolean:
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned:
        left = ExpressionValue(left.toDouble(), left.size());
        break;
    case ExpressionValue::Float:
        break;
    default:
        throw ParserException(unsupportedBinary);
    }
}

// Integer callers pass uint64_t, where overflow wraps; the same sums on int64_t would be undefined
// on overflow.
template<typename T>
T applyArithmetic(int op, T a, T b)
{
    switch (op) {
    case OpAdd: return a + b;
    case OpSubtract: return a - b;
    default: return a * b;
    }
}

// Built from == and < alone, so a type needs no other operators to be compared.
template<typename T>
bool applyCompare(int op, const T &a, const T &b)
{
    switch (op) {
    case OpEqual: return a == b;
    case OpNotEqual: return !(a == b);
    case OpLess: return a < b;
    case OpGreater: return b < a;
    case OpLessEqual: return !(b < a);
    default: return !(a < b);
    }
}

template<typename T>
T applyBitwise(int op, T a, T b)
{
    switch (op) {
    case OpAnd: return a & b;
    case OpOr: return a | b;
    default: return a ^ b;
    }
}

} // namespace

// Left operand already resolved; integers wrap in 64 bits and are never cut to the size.
ExpressionValue ExpressionValue::arithmetic(int op, ExpressionValue &left, ExpressionValue &right)
{
    // Checked before the left kind, so 1 + 0.5 gives 1.5 rather than an integer sum. The result
    // still has the left operand's size.
    if (right.m_kind == Float) {
        promoteToFloat(left);
        return ExpressionValue(applyArithmetic(op, left.toDouble(), right.toDouble()), left.m_size);
    }
    switch (left.m_kind) {
    // The sum is left wide: 127 + 1 with size 1 stores 128, which toInt64 later reads as -128.
    case Signed:
        return ExpressionValue(static_cast<int64_t>(applyArithmetic(op, left.m_bits, static_cast<uint64_t>(right.toInt64()))),
                               left.m_size);
    case Unsigned:
        return ExpressionValue(applyArithmetic(op, left.m_bits, right.rawBits()), left.m_size);
    // With operands 0 and 1, adding acts as OR, subtracting as XOR and multiplying as AND, so true
    // + true stays true.
    case Boolean: {
        const unsigned a = left.firstByte();
        const unsigned b = right.firstByte();
        if (op == OpAdd)
            return ExpressionValue(a + b != 0);
        if (op == OpSubtract)
            return ExpressionValue((a ^ b) != 0);
        return ExpressionValue(a * b != 0);
    }
    case Float:
        return ExpressionValue(applyArithmetic(op, left.toDouble(), right.toDouble()), left.m_size);
    default:
        throw ParserException(unsupportedBinary);
    }
}

ExpressionValue ExpressionValue::add(ExpressionValue &left, ExpressionValue &right, ExpressionParser *parser)
{
    // The right side is resolved first because its kind decides whether this is pointer
    // arithmetic. The left side must still be a marker at that point: resolving it would lose the
    // type that isPointer and isArray ask about.
    right.resolveMarker();
    if (left.m_kind == Marker && parser && left.marker() && (right.m_kind == Signed || right.m_kind == Unsigned)) {
        MarkerType *m = left.marker();
        // The offset is passed on as a signed 32-bit int, so subtracting by a negative number
        // works: -1 arrives as -1. Without a parser, or for other markers, the stored value is
        // added as a plain number.
        if (parser->isPointer(m) || parser->isArray(m))
            return parser->pointerAdd(m, static_cast<int32_t>(static_cast<uint32_t>(right.toInt64())));
    }
    left.resolveMarker();
    return arithmetic(OpAdd, left, right);
}

ExpressionValue ExpressionValue::subtract(ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    return arithmetic(OpSubtract, left, right);
}

ExpressionValue ExpressionValue::multiply(ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    return arithmetic(OpMultiply, left, right);
}

ExpressionValue ExpressionValue::divide(ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    bool zero = false;
    // The zero test has to match the reading used in the division below, or an integer division by
    // zero could get through. A Boolean left operand divides by the low byte, so a divisor of 256
    // counts as zero there.
    switch (right.m_kind) {
    case Signed:
    case Unsigned:
        // Tested as the division will read the divisor.
        switch (left.m_kind) {
        case Unsigned: zero = right.rawBits() == 0; break;
        case Boolean: zero = right.firstByte() == 0; break;
        case Float: zero = right.toDouble() == 0.0; break;
        default: zero = right.toInt64() == 0; break;
        }
        break;
    case Boolean:
        zero = right.firstByte() == 0;
        break;
    case Float:
        zero = right.toDouble() == 0.0;
        break;
    default:
        throw ParserException(unsupportedBinary);
    }
    if (zero)
        throw ParserException("divide by zero");
    if (right.m_kind == Float) {
        promoteToFloat(left);
        return ExpressionValue(left.toDouble() / right.toDouble(), left.m_size);
    }
    switch (left.m_kind) {
    case Signed: {
        const int64_t divisor = right.toInt64();
        // The one quotient that does not fit wraps, as two's complement negation does.
        if (divisor == -1)
            return ExpressionValue(static_cast<int64_t>(0 - left.m_bits), left.m_size);
        // Integer division truncates toward zero: -7 / 2 gives -3, and modulo gives the matching
        // remainder -1.
        return ExpressionValue(static_cast<int64_t>(left.m_bits) / divisor, left.m_size);
    }
    case Unsigned:
        return ExpressionValue(left.m_bits / right.rawBits(), left.m_size);
    case Boolean:
        return ExpressionValue(left.firstByte() / right.firstByte() != 0);
    case Float:
        return ExpressionValue(left.toDouble() / right.toDouble(), left.m_size);
    default:
        throw ParserException(unsupportedBinary);
    }
}

// Integers and Booleans only; a Float left operand throws. The divisor is read to match the left
// kind and tested for zero in that same form.
ExpressionValue ExpressionValue::modulo(ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.m_kind) {
    case Signed: {
        const int64_t divisor = right.toInt64();
        if (divisor == 0)
            throw ParserException("divide by zero");
        // The remainder by -1 is 0 for any number. It is answered directly because the smallest
        // int64_t % -1 is undefined in C++.
        if (divisor == -1)
            return ExpressionValue(int64_t(0), left.m_size);
        return ExpressionValue(static_cast<int64_t>(left.m_bits) % divisor, left.m_size);
    }
    case Unsigned: {
        const uint64_t divisor = right.rawBits();
        if (divisor == 0)
            throw ParserException("divide by zero");
        return ExpressionValue(left.m_bits % divisor, left.m_size);
    }
    case Boolean: {
        const unsigned divisor = right.firstByte();
        if (divisor == 0)
            throw ParserException("divide by zero");
        return ExpressionValue(left.firstByte() % divisor != 0);
    }
    default:
        throw ParserException(unsupportedBinary);
    }
}

// The right operand is read with the left one's signedness: a 4-byte Unsigned 0xFFFFFFFF equals a
// 4-byte Signed -1 from either side. The result is Boolean; a Float on the left throws.
ExpressionValue ExpressionValue::compare(int op, ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.m_kind) {
    case Signed:
        return ExpressionValue(applyCompare(op, static_cast<int64_t>(left.m_bits), right.toInt64()));
    case Unsigned:
        return ExpressionValue(applyCompare(op, left.m_bits, right.rawBits()));
    case Boolean:
        return ExpressionValue(applyCompare(op, left.firstByte(), right.firstByte()));
    case String:
        return ExpressionValue(applyCompare(op, left.m_text, right.m_text));
    default:
        throw ParserException(unsupportedComparison);
    }
}

ExpressionValue ExpressionValue::equal(ExpressionValue &left, ExpressionValue &right) { return compare(OpEqual, left, right); }
ExpressionValue ExpressionValue::notEqual(ExpressionValue &left, ExpressionValue &right) { return compare(OpNotEqual, left, right); }
ExpressionValue ExpressionValue::less(ExpressionValue &left, ExpressionValue &right) { return compare(OpLess, left, right); }
ExpressionValue ExpressionValue::greater(ExpressionValue &left, ExpressionValue &right) { return compare(OpGreater, left, right); }
ExpressionValue ExpressionValue::lessEqual(ExpressionValue &left, ExpressionValue &right) { return compare(OpLessEqual, left, right); }
ExpressionValue ExpressionValue::greaterEqual(ExpressionValue &left, ExpressionValue &right) { return compare(OpGreaterEqual, left, right); }

// Works on the payload at full width and keeps the left kind and size. A Float left operand
// throws, as its payload is not an integer.
ExpressionValue ExpressionValue::bitwise(int op, ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.m_kind) {
    case Signed:
        return ExpressionValue(static_cast<int64_t>(applyBitwise(op, left.m_bits, static_cast<uint64_t>(right.toInt64()))),
                               left.m_size);
    case Unsigned:
        return ExpressionValue(applyBitwise(op, left.m_bits, right.rawBits()), left.m_size);
    case Boolean:
        return ExpressionValue(applyBitwise(op, left.firstByte(), right.firstByte()) != 0);
    default:
        throw ParserException(unsupportedBinary);
    }
}

ExpressionValue ExpressionValue::bitAnd(ExpressionValue &left, ExpressionValue &right) { return bitwise(OpAnd, left, right); }
ExpressionValue ExpressionValue::bitOr(ExpressionValue &left, ExpressionValue &right) { return bitwise(OpOr, left, right); }
ExpressionValue ExpressionValue::bitXor(ExpressionValue &left, ExpressionValue &right) { return bitwise(OpXor, left, right); }

// Both operands arrive already evaluated, so nothing is short-circuited here. Integers give 1 or 0
// in the left operand's kind and size, unlike compare, which gives a Boolean: 5 && 3 is a Signed
// 1.
ExpressionValue ExpressionValue::logical(bool isAnd, ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.m_kind) {
    case Signed:
    case Unsigned: {
        const bool a = left.m_bits != 0;
        const bool b = left.m_kind == Signed ? right.toInt64() != 0 : right.rawBits() != 0;
        const bool result = isAnd ? (a && b) : (a || b);
        if (left.m_kind == Signed)
            return ExpressionValue(int64_t(result ? 1 : 0), left.m_size);
        return ExpressionValue(uint64_t(result ? 1 : 0), left.m_size);
    }
    case Boolean: {
        const bool a = left.firstByte() != 0;
        const bool b = right.firstByte() != 0;
        return ExpressionValue(isAnd ? (a && b) : (a || b));
    }
    default:
        throw ParserException(unsupportedBinary);
    }
}

ExpressionValue ExpressionValue::logicalAnd(ExpressionValue &left, ExpressionValue &right) { return logical(true, left, right); }
ExpressionValue ExpressionValue::logicalOr(ExpressionValue &left, ExpressionValue &right) { return logical(false, left, right); }

ExpressionValue ExpressionValue::shift(bool toLeft, ExpressionValue &left, ExpressionValue &right)
{
    left.resolveMarker();
    right.resolveMarker();
    // Only a Signed count is taken; an Unsigned one throws, even when its number would be valid.
    if (right.m_kind != Signed)
        throw ParserException("integer shift value expected");
    // The mask keeps the count in 0 to 63, since shifting 64 bits by more is undefined: 64 becomes
    // 0 and -1 becomes 63.
    const unsigned count = static_cast<unsigned>(right.m_bits & 63);
    switch (left.m_kind) {
    case Signed:
        if (toLeft)
            return ExpressionValue(static_cast<int64_t>(left.m_bits << count), left.m_size);
        // A signed right shift copies the sign bit, so -8 >> 1 is -4; the Unsigned case shifts in
        // zeros.
        return ExpressionValue(static_cast<int64_t>(left.m_bits) >> count, left.m_size);
    case Unsigned:
        return ExpressionValue(toLeft ? left.m_bits << count : left.m_bits >> count, left.m_size);
    default:
        throw ParserException("can only shift numeric values");
    }
}

ExpressionValue ExpressionValue::shiftLeft(ExpressionValue &left, ExpressionValue &right) { return shift(true, left, right); }
ExpressionValue ExpressionValue::shiftRight(ExpressionValue &left, ExpressionValue &right) { return shift(false, left, right); }

// Tests the whole payload and gives a Boolean whatever kind came in; for a Float, -0.0 also counts
// as zero.
ExpressionValue ExpressionValue::logicalNot(ExpressionValue &value)
{
    value.resolveMarker();
    switch (value.m_kind) {
    case Boolean: return ExpressionValue(value.firstByte() == 0);
    case Signed:
    case Unsigned: return ExpressionValue(value.m_bits == 0);
    case Float: return ExpressionValue(value.payloadDouble() == 0.0);
    default: throw ParserException(unsupportedUnary);
    }
}

// Flips all 64 bits and relies on the later read to narrow them: Unsigned 0xFF with size 1 has
// zeros in its low byte afterwards, so rawBits gives 0.
ExpressionValue ExpressionValue::bitNot(ExpressionValue &value)
{
    value.resolveMarker();
    switch (value.m_kind) {
    case Signed: return ExpressionValue(static_cast<int64_t>(~value.m_bits), value.m_size);
    case Unsigned: return ExpressionValue(~value.m_bits, value.m_size);
    default: throw ParserException(unsupportedUnary);
    }
}

// Subtracting from an unsigned 0 wraps, so the smallest int64_t maps to itself without overflow.
// An Unsigned 1 with size 4 reads back as 4294967295.
ExpressionValue ExpressionValue::negate(ExpressionValue &value)
{
    value.resolveMarker();
    switch (value.m_kind) {
    case Unsigned: return ExpressionValue(0 - value.m_bits, value.m_size);
    case Signed: return ExpressionValue(static_cast<int64_t>(0 - value.m_bits), value.m_size);
    // A Boolean turns into a Signed number here: -true is -1.
    case Boolean: return ExpressionValue(-static_cast<int64_t>(value.firstByte()), value.m_size);
    case Float: return ExpressionValue(-value.payloadDouble(), value.m_size);
    default: throw ParserException(unsupportedUnary);
    }
}
