/*
 * Exercises the debugger's value type directly, through its constructors, conversions, text
 * formats and static operators, with no target attached. Plain values are checked first, then
 * values that hold a marker, then the operators, which report bad operands by throwing
 * ParserException. Many tests are tables whose rows are named with SCOPED_TRACE, so a failure
 * tells which row broke. The two fakes replace the outside world: one is a location with a
 * settable value and a read counter, the other a parser that treats each marker as a pointer and
 * notes the offset it was asked to add.
 */
#include "debug/ExpressionValue.h"

#include "debug/CStyleLexer.h"
#include "debug/MarkerType.h"
#include "debug/SimpleExpressionParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using V = ExpressionValue;

// A location whose stored value the test sets; counts how often it is read.
class FakeMarker : public MarkerType
{
public:
    // The id is the fake's whole identity: two markers with the same id compare equal whatever
    // value they store.
    explicit FakeMarker(const ExpressionValue &stored, int id = 0) : stored(stored), id(id) {}
    QString toText(int offset) const override { return QStringLiteral("loc%1+%2").arg(id).arg(offset); }
    // Counting here lets a test prove that an operation worked on the location itself and did not
    // fetch its contents.
    ExpressionValue value() override { ++reads; return stored; }
    bool equals(const MarkerType *other) const override
    {
        auto *o = dynamic_cast<const FakeMarker *>(other);
        // The cast gives null for a null pointer or for another kind of marker, and both then
        // count as unequal.
        return o && o->id == id;
    }
    // The fakes have no order among themselves, so no test may depend on sorting them.
    bool lessThan(const MarkerType *) const override { return false; }
    // The text is kept unparsed, so a test can see exactly what was handed to the marker.
    void setLocationText(const QString &text) override { location = text; }
    QString registerName() const override { return QString(); }
    bool addressLess(uint32_t a, uint32_t b) const override { return a < b; }
    const char *name() const override { return nullptr; }

    ExpressionValue stored;
    int id = 0;
    int reads = 0;
    QString location;
};

// Answers isPointer for every marker and records pointerAdd.
class PointerParser : public SimpleExpressionParser
{
public:
    // Answering true sends an addition of marker and integer to pointerAdd below, instead of to
    // plain arithmetic on the stored value.
    bool isPointer(MarkerType *) override { return true; }
    ExpressionValue pointerAdd(MarkerType *, int offset) override
    {
        lastOffset = offset;
        // The base 0x1000 differs from the 0x2000 stored in the test's marker, so the sum alone
        // shows which route the addition took.
        return ExpressionValue(uint64_t(0x1000 + offset), 4);
    }
    // Stays at -1 until pointerAdd runs, a value that the offset of 1 used in the test cannot be
    // mistaken for.
    int lastOffset = -1;
};

} // namespace

TEST(ExpressionValue, DefaultIsUnsetOfSizeTwo)
{
    const V v;
    EXPECT_EQ(v.kind(), V::Unset);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.toText(), QString());
    EXPECT_EQ(v.typeName(false), "unknown");
    // Two unset values are equal to each other, unlike two NaNs further down.
    EXPECT_TRUE(v.equals(V()));
}

TEST(ExpressionValue, IntegerConversionsAndFormats)
{
    // The payload is read in two ways: asInt is sign-extended from the value's width, bits is the
    // same payload with zeros above that width.
    struct Case { V value; int64_t asInt; uint64_t bits; const char *dec, *decUnsigned, *hex, *oct, *bin; };
    // The width is the size in bytes unless a third argument gives it in bits. V(5, 4, 3) keeps
    // 0b101 in three bits, so its top bit is a sign and it reads as 5 - 8 = -3. Hex and binary are
    // padded to that width, giving "0x5" and "0b101", while octal is padded to the byte size: 32
    // bits need 11 digits after the leading 0. A payload too wide for its size is cut, so 256 in
    // one byte is 0.
    const Case cases[] = {
        {V(int64_t(-1), 1), -1, 0xFF, "-1", "255", "0xff", "0377", "0b11111111"},
        {V(uint64_t(0xFF), 1), -1, 0xFF, "255", "255", "0xff", "0377", "0b11111111"},
        {V(int64_t(5), 4, 3), -3, 5, "-3", "5", "0x5", "000000000005", "0b101"},
        {V(uint64_t(0xFFFF), 2), -1, 0xFFFF, "65535", "65535", "0xffff", "0177777", "0b1111111111111111"},
        {V(~uint64_t(0), 8), -1, ~uint64_t(0), "18446744073709551615", "18446744073709551615",
         "0xffffffffffffffff", "01777777777777777777777",
         "0b1111111111111111111111111111111111111111111111111111111111111111"},
        {V(int64_t(256), 1), 0, 0, "0", "0", "0x00", "0000", "0b00000000"},
        {V(std::numeric_limits<int64_t>::min(), 8), std::numeric_limits<int64_t>::min(),
         uint64_t(1) << 63, "-9223372036854775808", "9223372036854775808", "0x8000000000000000",
         "01000000000000000000000", "0b1000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dec);
        // Even an unsigned value is sign-extended here: 0xFF in one byte gives -1, although its
        // decimal text is "255".
        EXPECT_EQ(c.value.toInt64(), c.asInt);
        EXPECT_EQ(c.value.rawBits(), c.bits);
        EXPECT_EQ(c.value.toText(10), c.dec);
        // The second argument asks for the unsigned reading of a signed value, so -1 in one byte
        // prints as 255.
        EXPECT_EQ(c.value.toText(10, true), c.decUnsigned);
        EXPECT_EQ(c.value.toText(16), c.hex);
        EXPECT_EQ(c.value.toText(8), c.oct);
        EXPECT_EQ(c.value.toText(2), c.bin);
    }
}

TEST(ExpressionValue, FloatsFormatAndReinterpret)
{
    // 0x3F800000 is the bit pattern of 1.0 in single precision. setKind relabels these bits
    // without converting them; a conversion would give 1065353216.0.
    V single(uint64_t(0x3F800000), 4);
    single.setKind(V::Float);
    EXPECT_EQ(single.kind(), V::Float);
    EXPECT_EQ(single.toDouble(), 1.0);
    EXPECT_EQ(single.toText(10), "1");
    // Hex shows the stored bits of a float, not its numeric value.
    EXPECT_EQ(single.toText(16), "0x3f800000");
    EXPECT_EQ(V(std::nan(""), 8).toText(), "NaN");
    EXPECT_EQ(V(HUGE_VAL, 8).toText(), "Inf");
    EXPECT_EQ(V(-HUGE_VAL, 8).toText(), "Inf");
    // The last argument is a printf format for one double, and it takes the place of the default
    // decimal form.
    EXPECT_EQ(V(2.5, 8).toText(10, false, false, QStringLiteral("%.3f")), "2.500");
    // In double precision 1.5 has sign 0, exponent field 0x3FF and a fraction of one half, which
    // sets the top fraction bit and gives 0x3FF8 followed by zeros.
    EXPECT_EQ(V(1.5, 8).rawBits(), 0x3FF8000000000000u);
    // Conversion to an integer cuts toward zero, so -2.9 becomes -2 and not -3.
    EXPECT_EQ(V(-2.9, 8).toInt64(), -2);
    // No float layout is supported for two bytes, so there are no bits to give and the result is
    // 0.
    EXPECT_EQ(V(1.0, 2).rawBits(), 0u);
}

TEST(ExpressionValue, HostileFloatFormatFallsBackToDefault)
{
    // A format that would read a string or a second argument must never reach printf.
    const char *formats[] = {"%s", "%d", "%f %f", "%n", "%Lf", "abc", "%", "%-08.3q"};
    // Each entry breaks the rule of exactly one conversion that takes a double: wrong argument
    // types, two conversions, a long double, a write through a pointer, no conversion at all, a
    // cut-off one and an unknown letter. The value must then print as if no format had been given.
    for (const char *format : formats) {
        SCOPED_TRACE(format);
        EXPECT_EQ(V(0.5, 8).toText(10, false, false, QString::fromLatin1(format)), "0.5");
    }
    // A doubled percent sign is literal text and takes no argument, so this format still has just
    // one conversion and is accepted.
    EXPECT_EQ(V(0.5, 8).toText(10, false, false, QStringLiteral("%%%g%%")), "%0.5%");
    // A valid format can still ask for more text than is allowed: the 900 columns are cut to 511
    // characters.
    EXPECT_EQ(V(1.0, 8).toText(10, false, false, QStringLiteral("%900f")).size(), 511);
}

// Casting a double outside the int64_t range, or a NaN, is undefined in C++, so the conversion has
// to test the range first. Values too large or too small end at the nearest limit and NaN becomes
// 0.
TEST(ExpressionValue, OutOfRangeFloatsConvertWithoutOverflow)
{
    EXPECT_EQ(V(1e300, 8).toInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(V(-1e300, 8).toInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(V(std::nan(""), 8).toInt64(), 0);
}

TEST(ExpressionValue, CharacterFormat)
{
    struct Case { uint64_t payload; const char *text; };
    const Case cases[] = {{65, "A"}, {10, "\\u000a"}, {0x10041, "A"}, {0x7F, "\\u007f"}, {0x20, " "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The character flag wins over the base: 16 is passed, yet 65 prints as A and not in hex.
        EXPECT_EQ(V(c.payload, 4).toText(16, false, true), c.text);
    }
}

TEST(ExpressionValue, StringFromBytes)
{
    struct Case { const char *bytes; int length; bool escape, quote; const char *text; };
    // The length bounds the read, so "abc" with length 2 gives "ab", but a zero byte ends the text
    // earlier, as in "a\0b". With escaping on, control bytes that have a C letter use it, and
    // other unprintable bytes become three octal digits: 0x80 is \200 and 1 is \001.
    const Case cases[] = {
        {"a\tb", 3, true, true, "\"a\\tb\""},
        {"\x80", 1, true, false, "\\200"},
        {"abc", 2, false, false, "ab"},
        {"", 0, false, true, "\"\""},
        {"a\0b", 3, true, false, "a"},
        {"\a\b\v\f\r\n\x01", 7, true, false, "\\a\\b\\v\\f\\r\\n\\001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const V v(c.bytes, c.length, c.escape, c.quote);
        EXPECT_EQ(v.kind(), V::String);
        EXPECT_EQ(v.text(), QString::fromLatin1(c.text));
        // The size is the byte count passed in, not the length of the text: the first row has size
        // 3 while its quoted and escaped text has six characters.
        EXPECT_EQ(v.size(), c.length);
    }
}

TEST(ExpressionValue, TypeNames)
{
    struct Case { V value; bool byteForChar; const char *name; };
    // The flag turns the one-byte signed name from "char" into "byte". A size without a C type,
    // such as 3, is "unknown" for integers, whereas a float of the odd size 2 is called "double".
    const Case cases[] = {
        {V(true), false, "boolean"}, {V(int64_t(1), 1), true, "byte"}, {V(int64_t(1), 1), false, "char"},
        {V(int64_t(1), 2), false, "short"}, {V(int64_t(1), 4), false, "int"},
        {V(int64_t(1), 8), false, "long long"}, {V(int64_t(1), 3), false, "unknown"},
        {V(uint64_t(1), 1), false, "unsigned char"}, {V(uint64_t(1), 8), false, "unsigned long long"},
        {V(QStringLiteral("s"), 1), false, "string"}, {V(1.0, 4), false, "float"},
        {V(1.0, 2), false, "double"}, {V(), false, "unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.typeName(c.byteForChar), c.name);
    }
}

// Checks identity, which is stricter than the comparison operator V::equal: kind and size must
// match as well as the value. NaN differs even from itself, as in IEEE arithmetic, and the third
// argument of a string takes no part.
TEST(ExpressionValue, Equality)
{
    EXPECT_FALSE(V(int64_t(1), 4).equals(V(int64_t(1), 8)));
    EXPECT_TRUE(V(QStringLiteral("x"), 1, 5).equals(V(QStringLiteral("x"), 1, 9)));
    EXPECT_FALSE(V(std::nan(""), 8).equals(V(std::nan(""), 8)));
    EXPECT_FALSE(V(int64_t(1), 4).equals(V(uint64_t(1), 4)));
    EXPECT_TRUE(V(true).equals(V(true)));
}

// The first argument is a pattern that supplies the kind, the second the text to read as that
// kind, as when a typed value replaces an existing one.
TEST(ExpressionValue, ParsesTextAsKindOfAnother)
{
    // Text other than the word for true counts as false and is not an error.
    EXPECT_FALSE(V(V(true), QStringLiteral("yes")).toBool());
    EXPECT_TRUE(V(V(false), QStringLiteral("true")).toBool());
    EXPECT_EQ(V(V(int64_t(0), 4), QStringLiteral("0x10")).toInt64(), 16);
    // Leading blanks and a sign are accepted before the C prefix, and a leading 0 means octal: 010
    // is 8, so the result is -8.
    EXPECT_EQ(V(V(int64_t(0), 4), QStringLiteral(" -010")).toInt64(), -8);
    EXPECT_EQ(V(V(uint64_t(0), 4), QStringLiteral("0b101u")).rawBits(), 5u);
    EXPECT_EQ(V(V(1.0, 8), QStringLiteral("2.5")).toDouble(), 2.5);
    EXPECT_EQ(V(V(QStringLiteral("a"), 1), QStringLiteral("bc")).text(), "bc");

    FakeMarker marker(V(int64_t(3), 4));
    const V like(&marker);
    // With a marker as the pattern the text is a new location, not a number. It goes to
    // setLocationText, and the new value refers to the same marker object.
    const V moved(like, QStringLiteral("0x20000000"));
    EXPECT_EQ(moved.marker(), &marker);
    EXPECT_EQ(marker.location, "0x20000000");
}

TEST(ExpressionValue, MarkerValuesShareTheirHolder)
{
    // The marker lives on the stack and is used again after the block, so values that refer to it
    // must not delete it when they go.
    FakeMarker marker(V(int64_t(42), 4), 7);
    {
        V a(&marker);
        V b = a;
        V c;
        c = b;
        // The reference turns the next assignment into a self-assignment, which must not release
        // the shared holder before taking it again.
        const V &same = c;
        c = same;
        // Giving b a number detaches b alone; a and c still refer to the marker.
        b = V(int64_t(1), 4);
        EXPECT_EQ(a.marker(), &marker);
        EXPECT_EQ(c.marker(), &marker);
        EXPECT_EQ(b.marker(), nullptr);
        EXPECT_EQ(c.toText(), "loc7+0");
        EXPECT_TRUE(a.equals(c));
        // Resolving replaces the reference with the value read from the location, so from here on
        // c is an ordinary signed 42.
        c.resolveMarker();
        EXPECT_EQ(c.kind(), V::Signed);
        EXPECT_EQ(c.toInt64(), 42);
    }
    // Changing a marker's kind must not turn its holder into a number, nor a number into a holder.
    V m(&marker);
    m.setKind(V::Signed);
    EXPECT_EQ(m.kind(), V::Signed);
    // The holder is dropped and the payload starts at zero; no part of a pointer may show up as a
    // number.
    EXPECT_EQ(m.rawBits(), 0u);
    V n(int64_t(0x1234), 8);
    // The request is ignored, since a number has no holder to offer; otherwise 0x1234 would be
    // used as an address.
    n.setKind(V::Marker);
    EXPECT_EQ(n.kind(), V::Signed);
}

// --- operations ---------------------------------------------------------------------------

TEST(ExpressionValueOperations, ResultsTakeTheLeftKindAndSize)
{
    using Op = V (*)(V &, V &);
    // add takes a parser as well, so this wrapper gives it the two-operand shape of the other
    // operators. Null will do because no operand in the table is a marker.
    auto plus = [](V &l, V &r) { return V::add(l, r, nullptr); };
    // Both readings of the result are listed because they can differ: 3.5 reads as 3 when taken as
    // an integer.
    struct Case { const char *name; Op op; V left, right; int kind; int size; int64_t asInt; double asDouble; };
    // Size follows the left operand, and so does kind, except that a float on either side makes
    // the result a float. Overflow wraps at the left size: 255 in a signed byte is already -1, so
    // adding 1 gives 0. The smallest integer divided by -1 wraps to itself, a case plain C++
    // leaves undefined. Shift counts use their low six bits: 64 shifts by 0 and -1 by 63. Logical
    // operators give 0 or 1 in the left kind, so 5&&7 is a signed 1.
    const Case cases[] = {
        {"255+1 size 1", plus, V(int64_t(255), 1), V(int64_t(1), 1), V::Signed, 1, 0, 0},
        {"3+0.5", plus, V(int64_t(3), 4), V(0.5, 8), V::Float, 4, 3, 3.5},
        {"1.5+2", plus, V(1.5, 8), V(int64_t(2), 4), V::Float, 8, 3, 3.5},
        {"7/2.0", V::divide, V(int64_t(7), 4), V(2.0, 8), V::Float, 4, 3, 3.5},
        {"-7/2", V::divide, V(int64_t(-7), 8), V(int64_t(2), 8), V::Signed, 8, -3, -3},
        {"-7%2", V::modulo, V(int64_t(-7), 8), V(int64_t(2), 8), V::Signed, 8, -1, -1},
        {"u-7/2", V::divide, V(uint64_t(-7), 8), V(int64_t(2), 8), V::Unsigned, 8,
         int64_t(9223372036854775804), 9223372036854775804.0},
        {"min/-1", V::divide, V(std::numeric_limits<int64_t>::min(), 8), V(int64_t(-1), 8), V::Signed, 8,
         std::numeric_limits<int64_t>::min(), -9223372036854775808.0},
        {"min%-1", V::modulo, V(std::numeric_limits<int64_t>::min(), 8), V(int64_t(-1), 8), V::Signed, 8, 0, 0},
        {"max+1 wraps", plus, V(std::numeric_limits<int64_t>::max(), 8), V(int64_t(1), 8), V::Signed, 8,
         std::numeric_limits<int64_t>::min(), -9223372036854775808.0},
        {"max*2 wraps", V::multiply, V(std::numeric_limits<int64_t>::max(), 8), V(int64_t(2), 8), V::Signed, 8, -2, -2},
        {"min-1 wraps", V::subtract, V(std::numeric_limits<int64_t>::min(), 8), V(int64_t(1), 8), V::Signed, 8,
         std::numeric_limits<int64_t>::max(), 9223372036854775807.0},
        {"1<<64", V::shiftLeft, V(int64_t(1), 8), V(int64_t(64), 8), V::Signed, 8, 1, 1},
        {"1<<-1", V::shiftLeft, V(int64_t(1), 8), V(int64_t(-1), 8), V::Signed, 8,
         std::numeric_limits<int64_t>::min(), -9223372036854775808.0},
        {"-1<<63", V::shiftLeft, V(int64_t(-1), 8), V(int64_t(63), 8), V::Signed, 8,
         std::numeric_limits<int64_t>::min(), -9223372036854775808.0},
        {"-8>>1", V::shiftRight, V(int64_t(-8), 8), V(int64_t(1), 8), V::Signed, 8, -4, -4},
        {"u-8>>1", V::shiftRight, V(uint64_t(-8), 8), V(int64_t(1), 8), V::Unsigned, 8,
         int64_t(0x7FFFFFFFFFFFFFFC), 9223372036854775804.0},
        {"0&&x", V::logicalAnd, V(int64_t(0), 4), V(int64_t(9), 8), V::Signed, 4, 0, 0},
        {"5&&7", V::logicalAnd, V(int64_t(5), 2), V(int64_t(7), 8), V::Signed, 2, 1, 1},
        {"0||3", V::logicalOr, V(uint64_t(0), 1), V(int64_t(3), 8), V::Unsigned, 1, 1, 1},
        {"true||false", V::logicalOr, V(true), V(false), V::Boolean, 0, 1, 1},
        {"true-true", V::subtract, V(true), V(true), V::Boolean, 0, 0, 0},
        {"true*false", V::multiply, V(true), V(false), V::Boolean, 0, 0, 0},
        {"6&3", V::bitAnd, V(int64_t(6), 4), V(int64_t(3), 4), V::Signed, 4, 2, 2},
        {"6|3", V::bitOr, V(uint64_t(6), 4), V(int64_t(3), 4), V::Unsigned, 4, 7, 7},
        {"6^3", V::bitXor, V(int64_t(6), 4), V(int64_t(3), 4), V::Signed, 4, 5, 5},
    };
    // Operators take their operands by non-const reference and the table is const, so every row is
    // copied before the call.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const V result = c.op(c.left, c.right);
        EXPECT_EQ(result.kind(), c.kind);
        EXPECT_EQ(result.size(), c.size);
        EXPECT_EQ(result.toInt64(), c.asInt);
        // Near the 64-bit limits the literal and the converted result round to the same double, so
        // exact comparison works: 9223372036854775807 becomes 2 to the power 63 on both sides.
        EXPECT_EQ(result.toDouble(), c.asDouble);
    }
}

TEST(ExpressionValueOperations, Comparisons)
{
    using Op = V (*)(V &, V &);
    struct Case { const char *name; Op op; V left, right; bool result; };
    // Signedness comes from the left operand: -1 stored as unsigned is the largest 64-bit number
    // and so not less than 0. Strings compare by their characters, with a prefix before the longer
    // string, so "ab" is less than "abc".
    const Case cases[] = {
        {"-1<0 signed", V::less, V(int64_t(-1), 8), V(int64_t(0), 8), true},
        {"u-1<0", V::less, V(uint64_t(-1), 8), V(int64_t(0), 8), false},
        {"abc<abd", V::less, V(QStringLiteral("abc"), 3), V(QStringLiteral("abd"), 3), true},
        {"abd>abc", V::greater, V(QStringLiteral("abd"), 3), V(QStringLiteral("abc"), 3), true},
        {"abc<=abc", V::lessEqual, V(QStringLiteral("abc"), 3), V(QStringLiteral("abc"), 3), true},
        {"ab>=abc", V::greaterEqual, V(QStringLiteral("ab"), 2), V(QStringLiteral("abc"), 3), false},
        {"empty==5", V::equal, V(QString(), 0), V(int64_t(5), 8), true},
        {"true==true", V::equal, V(true), V(true), true},
        {"3!=3", V::notEqual, V(int64_t(3), 4), V(int64_t(3), 8), false},
        {"2>=3", V::greaterEqual, V(int64_t(2), 4), V(int64_t(3), 8), false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const V result = c.op(c.left, c.right);
        // Unlike arithmetic, a comparison gives a Boolean whatever the kind of its operands.
        EXPECT_EQ(result.kind(), V::Boolean);
        EXPECT_EQ(result.toBool(), c.result);
    }
}

TEST(ExpressionValueOperations, UnaryOperations)
{
    // Logical not accepts a float, although logicalAnd rejects one. Operands are named variables
    // throughout because the operators take non-const references.
    V zeroFloat(0.0, 8);
    EXPECT_TRUE(V::logicalNot(zeroFloat).toBool());
    V zeroByte(int64_t(0), 1);
    // Flipping the eight bits of zero gives 0xFF, which is -1 in a signed byte; the size stays 1.
    const V complement = V::bitNot(zeroByte);
    EXPECT_EQ(complement.kind(), V::Signed);
    EXPECT_EQ(complement.size(), 1);
    EXPECT_EQ(complement.toInt64(), -1);
    V truth(true);
    // Negating true leaves the Boolean kind, which has no room for -1, and gives a signed number.
    const V negated = V::negate(truth);
    EXPECT_EQ(negated.kind(), V::Signed);
    EXPECT_EQ(negated.toInt64(), -1);
    V minimum(std::numeric_limits<int64_t>::min(), 8);
    // The smallest integer has no positive counterpart, so negation wraps back to it.
    EXPECT_EQ(V::negate(minimum).toInt64(), std::numeric_limits<int64_t>::min());
    V one(uint64_t(1), 4);
    // An unsigned value wraps within its own size: 0 - 1 in four bytes is 0xFFFFFFFF.
    EXPECT_EQ(V::negate(one).rawBits(), 0xFFFFFFFFu);
    V half(0.5, 8);
    EXPECT_EQ(V::negate(half).toDouble(), -0.5);
}

TEST(ExpressionValueOperations, RejectionsCarryTheirTexts)
{
    using Op = V (*)(V &, V &);
    auto plus = [](V &l, V &r) { return V::add(l, r, nullptr); };
    struct Case { const char *name; Op op; V left, right; const char *message; };
    // A divisor is judged by its value after being cut to its size, so 256 in one byte counts as
    // zero, and a float zero is refused instead of giving infinity. A shift count has to be
    // signed, which rules out an unsigned 3. Floats have no modulo, logical and, or == operator,
    // though equals() does compare them.
    const Case cases[] = {
        {"1/0", V::divide, V(int64_t(1), 8), V(int64_t(0), 8), "divide by zero"},
        {"1/false", V::divide, V(int64_t(1), 8), V(false), "divide by zero"},
        {"1/0.0", V::divide, V(int64_t(1), 8), V(0.0, 8), "divide by zero"},
        {"1/256 size 1", V::divide, V(int64_t(1), 8), V(int64_t(256), 1), "divide by zero"},
        {"true/256", V::divide, V(true), V(int64_t(256), 8), "divide by zero"},
        {"1%0", V::modulo, V(int64_t(1), 8), V(int64_t(0), 8), "divide by zero"},
        {"u1%0", V::modulo, V(uint64_t(1), 8), V(int64_t(0), 8), "divide by zero"},
        {"true%false", V::modulo, V(true), V(false), "divide by zero"},
        {"1.5%1", V::modulo, V(1.5, 8), V(int64_t(1), 8), "unsupported binary numeric operation"},
        {"1/string", V::divide, V(int64_t(1), 8), V(QStringLiteral("x"), 1), "unsupported binary numeric operation"},
        {"string+1", plus, V(QStringLiteral("x"), 1), V(int64_t(1), 8), "unsupported binary numeric operation"},
        {"string+1.0", plus, V(QStringLiteral("x"), 1), V(1.0, 8), "unsupported binary numeric operation"},
        {"unset&1", V::bitAnd, V(), V(int64_t(1), 8), "unsupported binary numeric operation"},
        {"1.0&&1", V::logicalAnd, V(1.0, 8), V(int64_t(1), 8), "unsupported binary numeric operation"},
        {"1.0==1.0", V::equal, V(1.0, 8), V(1.0, 8), "unsupported comparison operation"},
        {"unset<1", V::less, V(), V(int64_t(1), 8), "unsupported comparison operation"},
        {"1<<u3", V::shiftLeft, V(int64_t(1), 8), V(uint64_t(3), 8), "integer shift value expected"},
        {"1.0<<1", V::shiftLeft, V(1.0, 8), V(int64_t(1), 8), "can only shift numeric values"},
        {"true>>1", V::shiftRight, V(true), V(int64_t(1), 8), "can only shift numeric values"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.op(c.left, c.right);
            // Reached when the operator returns normally, which would otherwise let the row pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const ParserException &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    V text(QStringLiteral("x"), 1);
    // One operand serves all three calls, so a rejected operation must leave it a string for the
    // next one to reject.
    for (auto op : {V::logicalNot, V::bitNot, V::negate}) {
        try {
            op(text);
            ADD_FAILURE() << "no exception";
        } catch (const ParserException &e) {
            EXPECT_EQ(e.message(), "unsupported unary num operation");
        }
    }
}

TEST(ExpressionValueOperations, MarkersResolveAndPointersAdd)
{
    FakeMarker pointer(V(uint64_t(0x2000), 4));
    PointerParser parser;
    V left(&pointer);
    V one(int64_t(1), 8);
    // Marker plus integer is pointer arithmetic: the parser receives the offset 1 and its answer,
    // 0x1000 + 1, is the result.
    const V sum = V::add(left, one, &parser);
    EXPECT_EQ(parser.lastOffset, 1);
    EXPECT_EQ(sum.rawBits(), 0x1001u);
    // Pointer addition must work on the location, so the stored 0x2000 has not been fetched.
    EXPECT_EQ(pointer.reads, 0);

    // A new marker value is made for each addition, because an operator may resolve its operand in
    // place.
    V left2(&pointer);
    V oneFloat(1.0, 8);
    // A float cannot be an offset, so the marker is read once and the sum is ordinary arithmetic,
    // 0x2000 + 1.0.
    const V numeric = V::add(left2, oneFloat, &parser);
    EXPECT_EQ(pointer.reads, 1);
    EXPECT_EQ(numeric.kind(), V::Float);
    EXPECT_EQ(numeric.toDouble(), 0x2001);

    // The plain parser does not claim the marker as a pointer, so the same kind of sum uses the
    // stored value: 0x2000 + 2.
    SimpleExpressionParser plain;
    V left3(&pointer);
    V two(int64_t(2), 8);
    EXPECT_EQ(V::add(left3, two, &plain).rawBits(), 0x2002u);
}
