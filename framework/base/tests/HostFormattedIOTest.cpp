/*
 * Checks a printf and scanf engine that fetches its arguments and stores its results through a
 * table of call-backs instead of host varargs. FakeTarget stands behind that table with an
 * argument list and a byte memory; format() and scan() run one call and hand back the outcome.
 * Where the engine should agree with the C library, the expected result comes from snprintf or
 * sscanf at run time; where it has its own rules, the expected values are written out. The
 * remaining tests cover size limits, absent call-backs, unterminated input and error returns.
 */
#include "base/HostFormattedIO.h"

#include "base/HException.h"

#include <QByteArray>
#include <QList>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Argument = std::variant<qint32, qint64, double, quint32, std::optional<QByteArray>>;

// A target's argument list and memory: arguments are handed out in order, stores land in
// a byte map. Running out of arguments throws, as reading past the target's list would.
struct FakeTarget
{
    std::vector<Argument> arguments;
    size_t next = 0;
    std::map<quint32, unsigned char> memory;
    // Keyed by address like the byte memory, but kept apart. A long double holds a float or double
    // without loss, so one map serves all three stores.
    std::map<quint32, long double> floats;
    // Values stored by printf's count conversions, in order; the top bit marks those that came
    // through storeCountLong.
    std::vector<quint32> counts;
    // First address given to a scan result. Later ones follow 0x100 apart, so the tests can name
    // them: 0x1000, 0x1100, 0x1200.
    quint32 nextAddress = 0x1000;

    // The stored type must match exactly; nothing is converted. An engine that asks for 64 bits
    // where the test supplied a qint32 therefore gets an exception instead of a plausible number.
    // The position moves on even when the kind is wrong.
    template <typename T>
    T take()
    {
        if (next >= arguments.size())
            throw HException("argument list exhausted");
        const Argument &argument = arguments[next++];
        if (const T *value = std::get_if<T>(&argument))
            return *value;
        throw HException("argument of the wrong kind");
    }

    // Writes the low byte first and drops what does not fit. Storing 300 in one byte leaves 44;
    // 0x1234 in two bytes puts 0x34 at the address and 0x12 after it.
    void storeBytes(quint32 address, quint64 value, int size)
    {
        for (int i = 0; i < size; ++i)
            memory[address + quint32(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
    // Walks from the highest address down so that the first byte ends up lowest. Bytes never
    // stored read as 0, and because operator[] inserts them, they count as present in the map
    // afterwards.
    quint64 load(quint32 address, int size)
    {
        quint64 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | memory[address + quint32(i)];
        return value;
    }

    // The call-backs capture this, so the FakeTarget must stay in place and alive while the table
    // is in use.
    TargetArgumentAccess access()
    {
        TargetArgumentAccess a;
        a.nextInt = [this] { return take<qint32>(); };
        // A long is 32 bits wide on the target, so it is drawn from the same kind of argument as
        // an int.
        a.nextLong = [this] { return take<qint32>(); };
        a.nextLongLong = [this] { return take<qint64>(); };
        a.nextDouble = [this] { return take<double>(); };
        // Serves two purposes. While arguments remain, the next one is the pointer value that
        // printf's %p prints; with none left, it invents a fresh destination, which is what a scan
        // needs for each result.
        a.nextPointer = [this] {
            if (next < arguments.size())
                return take<quint32>();
            const quint32 address = nextAddress;
            nextAddress += 0x100;
            return address;
        };
        a.nextString = [this] { return take<std::optional<QByteArray>>(); };
        a.storeCount = [this](quint32 count) { counts.push_back(count); };
        a.storeCountLong = [this](quint32 count) { counts.push_back(count | 0x80000000u); };
        a.storeChar = [this](quint32 at, quint64 v) { storeBytes(at, v, 1); };
        a.storeShort = [this](quint32 at, quint64 v) { storeBytes(at, v, 2); };
        a.storeInt = [this](quint32 at, quint64 v) { storeBytes(at, v, 4); };
        a.storeLong = [this](quint32 at, quint64 v) { storeBytes(at, v, 4); };
        a.storeLongLong = [this](quint32 at, quint64 v) { storeBytes(at, v, 8); };
        a.storeIntegerChar = [this](quint32 at, quint64 v) { storeBytes(at, v, 1); };
        a.storeIntegerShort = [this](quint32 at, quint64 v) { storeBytes(at, v, 2); };
        a.storeIntegerInt = [this](quint32 at, quint64 v) { storeBytes(at, v, 4); };
        a.storeIntegerLong = [this](quint32 at, quint64 v) { storeBytes(at, v, 4); };
        a.storeIntegerLongLong = [this](quint32 at, quint64 v) { storeBytes(at, v, 8); };
        a.storeFloat = [this](quint32 at, float v) { floats[at] = v; };
        a.storeDouble = [this](quint32 at, double v) { floats[at] = v; };
        a.storeLongDouble = [this](quint32 at, long double v) { floats[at] = v; };
        return a;
    }
};

struct Formatted
{
    int result;
    std::string text;
};

// Formats into a buffer large enough for the table entries. On an error result the text is left
// empty, so the buffer is not read after a failure.
Formatted format(const QByteArray &text, std::vector<Argument> arguments)
{
    FakeTarget target;
    target.arguments = std::move(arguments);
    char buffer[512];
    FormatSink sink;
    sink.buffer = buffer;
    sink.capacity = sizeof buffer;
    const int result = formatToSink(sink, text, target.access());
    return {result, result < 0 ? std::string() : std::string(buffer)};
}

// Varargs carry no type information, so the variant's alternative decides which C type is passed.
// The format in the test case has to agree with it.
std::string cFormat(const char *text, const Argument &argument)
{
    char buffer[512];
    if (const auto *i = std::get_if<qint32>(&argument))
        std::snprintf(buffer, sizeof buffer, text, *i);
    else if (const auto *ll = std::get_if<qint64>(&argument))
        std::snprintf(buffer, sizeof buffer, text, (long long)*ll);
    else if (const auto *d = std::get_if<double>(&argument))
        std::snprintf(buffer, sizeof buffer, text, *d);
    else if (const auto *s = std::get_if<std::optional<QByteArray>>(&argument))
        std::snprintf(buffer, sizeof buffer, text, (*s)->constData());
    return buffer;
}

} // namespace

#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

TEST(HostFormattedIOTest, PrintfMatchesTheCLibrary)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *format;
        Argument argument;
    };
    // No expected text is listed, as the C library supplies it. Length modifiers must cut the
    // value: 40000 with %hd is -25536, 255 with %hhd is -1, and 0x1ff with %hhx is ff. 999999.5
    // with %g rounds up into a seventh digit and so switches to 1e+06. The argument beside "100%%"
    // is simply not used.
    const Case cases[] = {
        {"%d", qint32(0)}, {"%d", qint32(42)}, {"%d", qint32(-42)}, {"%d", qint32(INT_MIN)},
        {"%i|", qint32(7)}, {"%5d|", qint32(42)}, {"%-5d|", qint32(42)}, {"%05d", qint32(-42)},
        {"%+d", qint32(0)}, {"%+d", qint32(5)}, {"% d", qint32(5)}, {"% d", qint32(-5)},
        {"%.3d", qint32(7)}, {"%8.3d|", qint32(-7)}, {"%-08d|", qint32(9)}, {"%.0d|", qint32(0)},
        {"%08.3d|", qint32(5)}, {"%u", qint32(-1)}, {"%x", qint32(255)}, {"%X", qint32(0xBEEF)},
        {"%#x", qint32(255)}, {"%#X", qint32(255)}, {"%o", qint32(8)}, {"%#o", qint32(8)},
        {"%#10x|", qint32(0x1f)}, {"%-#10x|", qint32(0x1f)}, {"%#010x", qint32(0x1f)},
        {"%hd", qint32(65537)}, {"%hd", qint32(40000)}, {"%hhd", qint32(255)}, {"%hu", qint32(-1)},
        {"%hhx", qint32(0x1ff)},
        {"%lld", qint64(-1234567890123LL)}, {"%llu", qint64(-1)}, {"%llx", qint64(0x123456789abcLL)},
        {"%jd", qint64(LLONG_MIN)},
        {"%c", qint32('A')}, {"%5c|", qint32('B')}, {"%-5c|", qint32('C')},
        {"%s", std::optional<QByteArray>("hello")}, {"%10s|", std::optional<QByteArray>("hello")},
        {"%-10s|", std::optional<QByteArray>("hello")}, {"%.3s|", std::optional<QByteArray>("hello")},
        {"%10.3s|", std::optional<QByteArray>("hello")}, {"%s|", std::optional<QByteArray>("")},
        {"100%%", qint32(0)},
        {"%f", 3.14159}, {"%5.2f", 3.14159}, {"%.0f", 0.6}, {"%.0f", 2.4}, {"%.0f", 0.4},
        {"%f", 0.0}, {"%f", -0.0}, {"%+.3f", -0.0}, {"%010.3f", -3.5}, {"%-10.2f|", 2.75},
        {"% f", 1.0}, {"%+f", 1.0}, {"%#.0f", 3.0}, {"%f", 1e15}, {"%.15f", 0.1}, {"%f", 123456.789},
        {"%.3f", 0.0005}, {"%.3f", 0.0004}, {"%.10f", 1.0 / 3}, {"%f", 1e20},
        {"%e", 1234.5678}, {"%E", 1234.5678}, {"%.3e", 0.000123456}, {"%.0e", 5e10}, {"%#.0e", 5e10},
        {"%e", 1e100}, {"%e", 1e-300}, {"%e", 0.0}, {"%12.4e|", -1.5}, {"%-12.4e|", 1.5},
        {"%e", 9.9999999}, {"%.2e", 9.999}, {"%e", 4.9e-324}, {"%e", 1.7976931348623157e308},
        {"%g", 123.456}, {"%g", 1e-5}, {"%g", 1e-4}, {"%g", 1234567.0}, {"%g", 123456.0},
        {"%G", 1e-10}, {"%#g", 1.0}, {"%g", 100000.0}, {"%g", 1e6}, {"%g", 0.0}, {"%.10g", M_PI},
        {"%.0g", 26.0}, {"%.1g", 0.05}, {"%g", 0.0001234}, {"%#g", 0.0001234}, {"%10.3g|", 3.14159},
        {"%g", 999999.5}, {"%.3g", 9.9951},
        {"%f", infinity}, {"%f", -infinity}, {"%+f", infinity}, {"%F", infinity}, {"%e", infinity},
        {"%10f|", infinity}, {"%-10f|", -infinity}, {"%E", std::nan("")}, {"%g", std::nan("")},
        {"%5.1f|", std::nan("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const Formatted ours = format(c.format, {c.argument});
        const std::string expected = cFormat(c.format, c.argument);
        EXPECT_EQ(ours.text, expected);
        // The result is the length without the terminator, as with snprintf.
        EXPECT_EQ(ours.result, int(expected.size()));
    }
}

TEST(HostFormattedIOTest, PrintfOwnRules)
{
    struct Case
    {
        const char *format;
        // Has to hold what the format consumes, because take() throws once the list runs out.
        std::vector<Argument> arguments;
        // Also fixes the expected return value through strlen(), so it cannot contain a NUL.
        const char *expected;
    };
    // With ^ the exponent is a multiple of three: 12345 prints as 12.345000e+03 and 0.5 as
    // 500.000000e-03. 999.999 at two decimals rounds to 1000.00 and must then be rescaled to
    // 1.00e+03. The apostrophe groups decimal digits by three but leaves hex alone. A negative *
    // width means left-justify, a negative * precision counts as none. An unknown conversion
    // character vanishes, and the text after it prints as usual.
    const Case cases[] = {
        // The target is 32-bit: l is the width of int, z and t have no effect.
        {"%ld", {qint32(-5)}, "-5"},
        {"%lx", {qint32(-1)}, "ffffffff"},
        {"%zu", {qint32(77)}, "77"},
        {"%td", {qint32(-77)}, "-77"},
        {"%#x", {qint32(0)}, "0x0"},
        {"%#o", {qint32(0)}, "00"},
        {"%p", {quint32(0x1000)}, "00001000"},
        {"%#p", {quint32(0xDEADBEEF)}, "#deadbeef"},
        {"%12p|", {quint32(1)}, "    00000001|"},
        {"%'d", {qint32(1234567)}, "1,234,567"},
        {"%'d", {qint32(-1234)}, "-1,234"},
        {"%'u", {qint32(999)}, "999"},
        {"%'x", {qint32(0x123456)}, "123456"},
        {"%^e", {12345.0}, "12.345000e+03"},
        {"%^e", {0.5}, "500.000000e-03"},
        {"%^.2e", {999.999}, "1.00e+03"},
        {"%^.1E", {1.5e-7}, "150.0E-09"},
        {"%s", {std::optional<QByteArray>()}, "(null)"},
        {"%Lf!", {}, "f!"},
        {"%y|", {}, "|"},
        {"%-*d|", {qint32(4), qint32(7)}, "7   |"},
        {"%*d|", {qint32(-4), qint32(7)}, "7   |"},
        {"%.*d|", {qint32(-1), qint32(7)}, "7|"},
        {"%.*f", {qint32(2), 2.0}, "2.00"},
        {"%c%c%c", {qint32('a'), qint32('b'), qint32('c')}, "abc"},
        {"%d %s %c %x", {qint32(1), std::optional<QByteArray>("two"), qint32('3'), qint32(4)}, "1 two 3 4"},
        // Half-up rounding at the last printed digit.
        {"%.2f", {0.125}, "0.13"},
        {"%.0f", {2.5}, "3"},
        // Digits beyond what a double holds print as zeros.
        {"%.20f", {0.1}, "0.10000000000000000000"},
        {"%f", {1e30}, "1000000000000000000000000000000.000000"},
        // A string ends at its first NUL whatever the host read.
        {"%s|", {std::optional<QByteArray>(QByteArray("ab\0cd", 5))}, "ab|"},
        {"", {}, ""},
        {"plain", {}, "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const Formatted ours = format(c.format, c.arguments);
        EXPECT_EQ(ours.text, c.expected);
        EXPECT_EQ(ours.result, int(std::strlen(c.expected)));
    }
}

TEST(HostFormattedIOTest, CountConversionsStoreTheLengthSoFar)
{
    FakeTarget target;
    target.arguments = {qint32(5)};
    char buffer[32];
    FormatSink sink;
    sink.buffer = buffer;
    sink.capacity = sizeof buffer;
    // %n records 3 after "abc". %hhn records nothing and takes no argument, so the 5 is still
    // there for %d. After that digit %ln records 4, marked as the long variant.
    EXPECT_EQ(formatToSink(sink, "abc%n%hhn%d%ln", target.access()), 4);
    EXPECT_STREQ(buffer, "abc5");
    ASSERT_EQ(target.counts.size(), 2u);
    EXPECT_EQ(target.counts[0], 3u);
    EXPECT_EQ(target.counts[1], 4u | 0x80000000u);
}

TEST(HostFormattedIOTest, SinkKeepsWhatFitsAndCountsTheRest)
{
    FakeTarget target;
    char small[8];
    std::memset(small, 'Z', sizeof small);
    FormatSink bounded;
    bounded.buffer = small;
    bounded.capacity = 4;
    EXPECT_EQ(formatToSink(bounded, "abcdef", target.access()), 6);
    // Capacity 4 means three characters and the terminator. The fifth byte must keep its Z, while
    // the return value still counts all six characters.
    EXPECT_EQ(std::string(small, 5), std::string("abc\0Z", 5));

    char none = 'Z';
    FormatSink empty;
    empty.buffer = &none;
    empty.capacity = 0;
    EXPECT_EQ(formatToSink(empty, "abc", target.access()), 3);
    // With capacity 0 not even a terminator may be written.
    EXPECT_EQ(none, 'Z');

    std::string delivered;
    FormatSink callbackOnly;
    // Without a buffer no place is reserved for a terminator, so capacity 3 delivers three
    // characters, not two.
    callbackOnly.capacity = 3;
    callbackOnly.putChar = [&](char c, FormatSink &) { delivered.push_back(c); };
    EXPECT_EQ(formatToSink(callbackOnly, "abcdef", target.access()), 6);
    EXPECT_EQ(delivered, "abc");

    // With both, the call-back sees every character, not the buffer's terminator.
    delivered.clear();
    FormatSink both;
    both.buffer = small;
    both.capacity = 4;
    both.putChar = [&](char c, FormatSink &) { delivered.push_back(c); };
    EXPECT_EQ(formatToSink(both, "abcdef", target.access()), 6);
    EXPECT_EQ(delivered, "abcdef");
    EXPECT_STREQ(small, "abc");

    EXPECT_EQ(digitValue('7', 10), 7);
    // Letters count on from 10 in either case, so z is 10 + 25 = 35. A digit not below the base
    // gives -1, as does a character that is no digit.
    EXPECT_EQ(digitValue('z', 36), 35);
    EXPECT_EQ(digitValue('Z', 36), 35);
    EXPECT_EQ(digitValue('8', 8), -1);
    EXPECT_EQ(digitValue('-', 16), -1);
}

TEST(HostFormattedIOTest, HostilePrintfFormatsGetAnError)
{
    struct Case
    {
        QByteArray format;
        std::vector<Argument> arguments;
        int expected;
    };
    QByteArray manyArguments;
    std::vector<Argument> plenty;
    // The <= makes one conversion more than the limit allows, with an argument for each, so the
    // refusal cannot come from a short list.
    for (int i = 0; i <= formatArgumentLimit; ++i) {
        manyArguments += "%d";
        plenty.push_back(qint32(1));
    }
    // 4096 is the largest width or precision accepted, whether written in the format or passed
    // through *. INT_MIN needs its own entry because a negative width is negated and that value
    // has no positive counterpart in 32 bits. 1e300 has 301 digits before the point, so with the
    // point and 4096 decimals the length is 4096 + 302. A lone % at the end is an error, but a
    // format that ends after a flag or width just prints nothing.
    const Case cases[] = {
        {"abc%", {}, -1},
        {"%99999999999999999999d", {qint32(1)}, -1},
        {"%4097d", {qint32(1)}, -1},
        {"%4096d", {qint32(1)}, 4096},
        {"%.5000f", {1.0}, -1},
        {"%*d", {qint32(INT_MIN), qint32(1)}, -1},
        {"%*d", {qint32(1000000000), qint32(1)}, -1},
        {"%.*f", {qint32(INT_MAX), 1.0}, -1},
        {"%.4096f", {1e300}, 4096 + 302},
        {manyArguments, plenty, -1},
        {"%5", {}, 0},
        {"%-", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.left(40).toStdString());
        FakeTarget target;
        target.arguments = c.arguments;
        FormatSink sink;
        // Neither buffer nor call-back is set, so the output is only counted; a result of 4096
        // needs no storage for it.
        sink.capacity = 16;
        EXPECT_EQ(formatToSink(sink, c.format, target.access()), c.expected);
    }

    // A format read from target memory without a terminator stops at its end.
    const char raw[] = {'%', 'd', '%'};
    FakeTarget target;
    target.arguments = {qint32(3)};
    FormatSink sink;
    sink.capacity = 16;
    // fromRawData() wraps the array without copying it or adding a NUL. The last % is the last
    // byte there is, and looking for its conversion character must not go beyond it.
    EXPECT_EQ(formatToSink(sink, QByteArray::fromRawData(raw, 3), target.access()), -1);

    // A string argument without a NUL prints exactly what was read.
    const char unterminated[] = {'x', 'y', 'z'};
    const Formatted text = format("%s|", {std::optional<QByteArray>(QByteArray::fromRawData(unterminated, 3))});
    EXPECT_EQ(text.text, "xyz|");

    // Missing call-backs are errors; a missing argument is the access table's error.
    TargetArgumentAccess bare;
    FormatSink bareSink;
    bareSink.capacity = 16;
    for (const char *needsCallback : {"%d", "%lld", "%f", "%s", "%p", "%n", "%*d"}) {
        SCOPED_TRACE(needsCallback);
        EXPECT_EQ(formatToSink(bareSink, needsCallback, bare), -1);
    }
    // The exception comes from take() on the second %d and must pass through the engine unchanged.
    EXPECT_THROW(format("%d %d", {qint32(1)}), HException);
}

// ---- scanf --------------------------------------------------------------------------------

namespace {

// Chooses the C variable that sscanf() fills and how many bytes of target memory are compared with
// it.
enum class Kind { Int, Char, Short, LongLong, Float, Double, Text, Characters, Unsigned };

struct ScanCase
{
    const char *input;
    const char *format;
    Kind kind;
};

struct Scanned
{
    int result;
    // Returned along with the result so that the tests can look up what was stored and where.
    FakeTarget target;
};

// The target has no arguments, so each stored result gets the next fresh address, from 0x1000 on.
Scanned scan(const QByteArray &input, const QByteArray &format)
{
    Scanned scanned{0, {}};
    ScanSource source;
    // Selects the text as input; otherwise characters come from the source's call-backs.
    source.fromString = true;
    source.text = input;
    scanned.result = __vfscanf(source, format, scanned.target.access());
    return scanned;
}

} // namespace

TEST(HostFormattedIOTest, ScanfMatchesTheCLibrary)
{
    // The list includes input that stops early. "0x1A" with %d stores 0 and stops at the x,
    // "12345" with %3d stores 123, and 1e5000 and 1e-5000 run past both ends of a double.
    const ScanCase cases[] = {
        {"42", "%d", Kind::Int}, {"  -17", "%d", Kind::Int}, {"+5", "%d", Kind::Int},
        {"0x1A", "%i", Kind::Int}, {"0x1A", "%d", Kind::Int}, {"017", "%i", Kind::Int},
        {"-0x10", "%i", Kind::Int}, {"ff", "%x", Kind::Int}, {"0XfF", "%x", Kind::Int},
        {"777", "%o", Kind::Int}, {"12345", "%3d", Kind::Int}, {"-12", "%u", Kind::Unsigned},
        {"300", "%hhd", Kind::Char}, {"70000", "%hd", Kind::Short},
        {"123456789012", "%lld", Kind::LongLong}, {"abc", "%d", Kind::Int}, {"", "%d", Kind::Int},
        {"   ", "%d", Kind::Int}, {"-", "%d", Kind::Int}, {"10,20", "%d,", Kind::Int},
        {"10;20", "%d,", Kind::Int}, {"50%", "%d%%", Kind::Int}, {"x5", "x%d", Kind::Int},
        {"y5", "x%d", Kind::Int}, {"1 2", "%*d %d", Kind::Int}, {"99", "%2d", Kind::Int},
        {"3.25", "%f", Kind::Float}, {"-1.5e3", "%f", Kind::Float}, {"1e-5", "%lf", Kind::Double},
        {".5", "%lf", Kind::Double}, {"2.5E+2", "%lf", Kind::Double}, {"123.456", "%5lf", Kind::Double},
        {"  +7.", "%lf", Kind::Double}, {"0.1", "%lf", Kind::Double}, {"1.7976931348623157e308", "%lf", Kind::Double},
        {"123456789.125", "%lf", Kind::Double}, {"6.02214076e23", "%le", Kind::Double},
        {"1e5000", "%lf", Kind::Double}, {"1e-5000", "%lf", Kind::Double}, {"0e5000", "%lf", Kind::Double},
        {".", "%lf", Kind::Double}, {"x", "%f", Kind::Float}, {"9.75", "%g", Kind::Float},
        {"hello world", "%s", Kind::Text}, {"hello", "%3s", Kind::Text}, {"  \t lead", "%s", Kind::Text},
        {"abcdef", "%3c", Kind::Characters}, {" xyz", "%c", Kind::Characters}, {"\xff", "%c", Kind::Characters},
        {"", "%s", Kind::Text}, {"", "%c", Kind::Characters},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(std::string(c.input) + " with " + c.format);
        // The C library's answer, with %n to see how much it consumed.
        const std::string cFormatText = std::string(c.format) + "%n";
        const char *f = cFormatText.c_str();
        // Stays -1 when sscanf() stops before it reaches the appended %n, for instance on a
        // mismatch.
        int consumed = -1;
        int cResult = 0;
        Scanned ours = scan(c.input, QByteArray(c.format) + "%n");
        const quint32 first = 0x1000;
        switch (c.kind) {
        case Kind::Int:
        case Kind::Unsigned: {
            int value = 0;
            cResult = std::sscanf(c.input, f, &value, &consumed);
            // After a failed conversion there is no stored value to compare; the result check at
            // the end still applies.
            if (cResult >= 1) {
                EXPECT_EQ(int(ours.target.load(first, 4)), value);
            }
            break;
        }
        case Kind::Char: {
            signed char value = 0;
            cResult = std::sscanf(c.input, f, &value, &consumed);
            // Needs no check of the result first: if nothing was converted, load() gives 0 and
            // value still has its initial 0.
            EXPECT_EQ((signed char)ours.target.load(first, 1), value);
            break;
        }
        case Kind::Short: {
            short value = 0;
            cResult = std::sscanf(c.input, f, &value, &consumed);
            EXPECT_EQ(short(ours.target.load(first, 2)), value);
            break;
        }
        case Kind::LongLong: {
            long long value = 0;
            cResult = std::sscanf(c.input, f, &value, &consumed);
            EXPECT_EQ((long long)ours.target.load(first, 8), value);
            break;
        }
        case Kind::Float: {
            float value = 0;
            cResult = std::sscanf(c.input, f, &value, &consumed);
            if (cResult >= 1) {
                EXPECT_FLOAT_EQ(float(ours.target.floats[first]), value);
            }
            break;
        }
        case Kind::Double: {
            double value = 0;
            cResult = std::sscanf(c.input, f, &value, &consumed);
            if (cResult >= 1) {
                // Infinity and zero have to match exactly: 1e5000 must become infinite and 1e-5000
                // zero. Other values may differ by the few units in the last place that
                // EXPECT_DOUBLE_EQ allows.
                if (std::isinf(value) || value == 0) {
                    EXPECT_EQ(double(ours.target.floats[first]), value);
                } else {
                    EXPECT_DOUBLE_EQ(double(ours.target.floats[first]), value);
                }
            }
            break;
        }
        case Kind::Text:
        case Kind::Characters: {
            // Zero-filled, because %c stores no terminator and the comparison below reads the
            // array as a C string.
            char value[16] = {};
            cResult = std::sscanf(c.input, f, value, &consumed);
            std::string stored;
            // Collects bytes until the first address never written. The count from %n lies 0x100
            // further on, so it cannot run into the text.
            for (quint32 i = 0; i < 16 && ours.target.memory.count(first + i); ++i)
                stored.push_back(char(ours.target.memory[first + i]));
            // %s also stored its terminating NUL, which is not part of the text; %c stored none.
            if (c.kind == Kind::Text && !stored.empty())
                stored.pop_back();
            if (cResult >= 1) {
                EXPECT_EQ(stored, std::string(value));
            }
            break;
        }
        }
        // Includes the difference between -1, where the input ended before a conversion, and 0,
        // where it did not match.
        EXPECT_EQ(ours.result, cResult);
        // Where the C library reached the %n, the consumed counts agree.
        if (consumed >= 0) {
            // %n takes the next free address, which is 0x1100 once the conversion has used 0x1000.
            // "12345" with %3d has a count of 3 there.
            EXPECT_EQ(int(ours.target.load(cResult >= 1 ? first + 0x100 : first, 4)), consumed);
        }
    }
}

TEST(HostFormattedIOTest, ScanfOwnRules)
{
    // -12 as unsigned is the value negated modulo 2 to the 32nd.
    Scanned negative = scan("-12", "%u");
    EXPECT_EQ(negative.result, 1);
    EXPECT_EQ(negative.target.load(0x1000, 4), 0xFFFFFFF4u);

    // %i with 0x1A stores 26; %d stores 0 and leaves x1A for the next directive.
    Scanned hex = scan("0x1A", "%i");
    EXPECT_EQ(hex.target.load(0x1000, 4), 26u);
    Scanned decimal = scan("0x1A", "%d%s");
    EXPECT_EQ(decimal.result, 2);
    EXPECT_EQ(decimal.target.load(0x1000, 4), 0u);
    // load() puts the first byte lowest: x, then 1, then A. The fourth byte is the terminator and
    // adds nothing.
    EXPECT_EQ(decimal.target.load(0x1100, 4), quint64('x') | quint64('1') << 8 | quint64('A') << 16);

    // The byte 0xFF is a character, not the end of the input; the string ends at its NUL.
    Scanned high = scan(QByteArray("\xff\0zz", 4), "%c%c");
    EXPECT_EQ(high.result, 1);
    EXPECT_EQ(high.target.load(0x1000, 1), 0xFFu);

    // %p takes hex without a sign; %n of hh, h, ll widths.
    Scanned pointer = scan("1f  -1", "%p%hhn%hn%lln %p");
    // 1f gives 0x1F, then the three counts each store 2 in 1, 2 and 8 bytes at their own
    // addresses. The last %p stops at the minus sign. Counts do not add to the result, which
    // therefore stays 1.
    EXPECT_EQ(pointer.result, 1);
    EXPECT_EQ(pointer.target.load(0x1000, 4), 0x1Fu);
    EXPECT_EQ(pointer.target.load(0x1100, 1), 2u);
    EXPECT_EQ(pointer.target.load(0x1200, 2), 2u);
    EXPECT_EQ(pointer.target.load(0x1300, 8), 2u);

    // Floats: L stores a long double; an exponent past 1000 counts as 10000.
    Scanned wide = scan("2.5 1e1001 1e-1001", "%Lf %lf %lf");
    EXPECT_EQ(wide.result, 3);
    EXPECT_EQ(wide.target.floats[0x1000], 2.5L);
    EXPECT_TRUE(std::isinf(double(wide.target.floats[0x1100])));
    EXPECT_EQ(double(wide.target.floats[0x1200]), 0.0);

    // Long digit runs keep their value and never turn into NaN.
    const QByteArray longMantissa = "1" + QByteArray(900, '0') + "e-900";
    const QByteArray longFraction = "0." + QByteArray(400, '0') + "1e401";
    Scanned digits = scan(longMantissa + " " + longFraction, "%lf %lf");
    EXPECT_EQ(digits.result, 2);
    EXPECT_DOUBLE_EQ(double(digits.target.floats[0x1000]), 1.0);
    EXPECT_DOUBLE_EQ(double(digits.target.floats[0x1100]), 1.0);
}

TEST(HostFormattedIOTest, ScanfFromCallbacksPushesBackTheNextCharacter)
{
    const std::string input = "123abc";
    size_t at = 0;
    std::vector<int> pushedBack;
    ScanSource source;
    // The cast keeps a byte such as 0xFF at 255, so it cannot be mistaken for the -1 that marks
    // the end of the input.
    source.nextChar = [&] { return at < input.size() ? static_cast<unsigned char>(input[at++]) : -1; };
    // Steps the index back by one so that the next read delivers the same character again, and
    // records what was returned.
    source.unreadChar = [&](int c) {
        pushedBack.push_back(c);
        --at;
    };
    FakeTarget target;
    EXPECT_EQ(__vfscanf(source, "%d%s", target.access()), 2);
    EXPECT_EQ(target.load(0x1000, 4), 123u);
    ASSERT_FALSE(pushedBack.empty());
    // The a ends the number 123 and has to be returned, otherwise %s would begin at b.
    EXPECT_EQ(pushedBack.front(), 'a');
    EXPECT_EQ(target.memory[0x1100], 'a');
    EXPECT_EQ(target.memory[0x1103], 0);

    ScanSource ended;
    // Input that ends at once gives -1 and not 0, with no unreadChar set.
    ended.nextChar = [] { return -1; };
    EXPECT_EQ(__vfscanf(ended, "%d", target.access()), -1);
}

TEST(HostFormattedIOTest, HostileScanfFormatsEndTheScan)
{
    QByteArray many;
    QByteArray numbers;
    // Ten conversions more than the limit, with a number for each, so only the limit can end the
    // scan.
    for (int i = 0; i < formatArgumentLimit + 10; ++i) {
        many += "%d ";
        numbers += "1 ";
    }
    struct Case
    {
        QByteArray input;
        QByteArray format;
        int expected;
    };
    // A width of 4096 is still accepted; a larger one ends the scan. Unlike printf, a bad format
    // gives no -1 but the number of conversions done so far, here 0. Sets in brackets are not
    // supported and end the scan as an unknown letter does.
    const Case cases[] = {
        {"abc", "%99999999999999999999s", 0},
        {"abc", "%5000s", 0},
        {"abc", "%4096s", 1},
        {numbers, many, formatArgumentLimit},
        {"5", "%", 0},
        {"5", "%[0-9]", 0},
        {"5", "%q", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.left(30).toStdString());
        EXPECT_EQ(scan(c.input, c.format).result, c.expected);
    }

    // Without its call-backs the scan stops instead of calling nothing.
    ScanSource source;
    source.fromString = true;
    source.text = "12 34";
    TargetArgumentAccess bare;
    // There is input for both conversions but nowhere to store it, so not even the first one
    // counts.
    EXPECT_EQ(__vfscanf(source, "%d %d", bare), 0);

    // Input without a terminator ends at its end.
    const char raw[] = {'4', '2'};
    ScanSource rawSource;
    rawSource.fromString = true;
    rawSource.text = QByteArray::fromRawData(raw, 2);
    FakeTarget target;
    EXPECT_EQ(__vfscanf(rawSource, "%s", target.access()), 1);
    EXPECT_EQ(target.memory[0x1000], '4');
    // The two digits lie at 0x1000 and 0x1001, and %s adds its terminator behind them although the
    // input has none.
    EXPECT_EQ(target.memory[0x1002], 0);
}

TEST(HostFormattedIOTest, PrintfFloatsMatchTheCLibraryOverManyValues)
{
    // Random magnitudes across the whole range, at the precisions programs use.
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // Keeps the product between 1e-300 and 1e301, within the normal range of a double, with no
    // infinities or denormals.
    std::uniform_int_distribution<int> exponent(-300, 300);
    const char *formats[] = {"%e", "%.3e", "%.10e", "%.12e", "%g", "%.12g", "%#.4g", "%.3f", "%.6f"};
    int mismatches = 0;
    for (int i = 0; i < 3000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        for (const char *f : formats) {
            // Digits past the seventeenth significant one print as 0 here, unlike the C library.
            if (f[std::strlen(f) - 1] == 'f' && std::fabs(value) >= 1e10)
                continue;
            const std::string expected = cFormat(f, value);
            const Formatted ours = format(f, {value});
            // The counter moves only when the texts differ. The first nine mismatches are printed
            // in full and the rest just counted, so a broad failure does not flood the output.
            if (ours.text != expected && ++mismatches < 10)
                ADD_FAILURE() << f << " of " << expected << ": " << ours.text;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
