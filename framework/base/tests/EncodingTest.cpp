/*
 * Checks checksums, Base64, hexadecimal text, number parsing and number formatting, mostly with
 * tables of inputs and expected results. The checksum variants are compared with the bytewise one
 * and with a separate bit-by-bit reference, over many lengths, alignments and start values.
 * Several tables pin lenient behaviour on odd input, such as stray characters, null texts and
 * unsuitable formats, so a stricter rewrite of a function would show up here.
 */
#include "base/Encoding.h"
#include "testsupport/ReferenceCrc32.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Runs hexDump with standard output sent to a real file and answers what it printed.
QByteArray capturedHexDump(const QByteArray &data)
{
    // The folder and the file in it are removed when this function returns, after the content has
    // been read.
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("dump.txt")));
    // Empties the stdio buffer first, or text printed earlier would land in the file.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, so that it can be put back after
    // descriptor 1 has been pointed at the file.
    const int saved = ::dup(1);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);
    hexDump(size_t(data.size()), data.constData());
    // Flushes while descriptor 1 still leads to the file; after the switch back, buffered output
    // would go to the real standard output.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    QFile f(QString::fromLocal8Bit(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Crc32, EveryMethodGivesTheBytewiseValueForEveryLengthAndAlignment)
{
    // Bytes that are not a pattern of short period, so no fold can agree by accident.
    std::vector<unsigned char> data(70000 + 64);
    quint32 seed = 0x9E3779B9u;
    for (unsigned char &byte : data) {
        // The arithmetic wraps modulo 2^32. The top byte is used because the low bits of such a
        // generator repeat after very few steps.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    const struct
    {
        const char *name;
        CrcMethod method;
    } methods[] = {{"sliced", CrcMethod::Sliced}, {"folded", CrcMethod::Folded}};
    // The lengths sit on and beside multiples of 16, 64 and 128, where block loops hand over to
    // the code for the remaining bytes, and include 0 and lengths shorter than one block.
    const size_t lengths[] = {0, 1, 3, 4, 5, 15, 16, 17, 31, 32, 47, 63, 64, 65, 79, 80, 127, 128,
                              129, 191, 192, 255, 256, 257, 1000, 4095, 4096, 65536, 70000};
    // The register is passed in raw, so values other than crcInitial() check that a method
    // continues correctly from any earlier state.
    const quint32 registers[] = {0xFFFFFFFFu, 0u, 0x80000001u, 0x12345678u};
    EXPECT_TRUE(crcMethodAvailable(CrcMethod::Bytewise));
    EXPECT_TRUE(crcMethodAvailable(CrcMethod::Sliced));
    for (const auto &m : methods) {
        SCOPED_TRACE(m.name);
        // A method the processor lacks must not be called, so it is reported and skipped without
        // failing the test.
        if (!crcMethodAvailable(m.method)) {
            std::printf("the processor has no %s method\n", m.name);
            continue;
        }
        for (size_t length : lengths) {
            // Sixteen successive offsets reach every position relative to a 16-byte boundary. The
            // 64 spare bytes of the buffer keep the longest length in range: 15 + 70000 is less
            // than 70064.
            for (size_t offset = 0; offset < 16; ++offset) {
                for (quint32 start : registers) {
                    const unsigned char *bytes = data.data() + offset;
                    const quint32 expected = crcUpdateWith(CrcMethod::Bytewise, bytes, length, start);
                    const quint32 got = crcUpdateWith(m.method, bytes, length, start);
                    if (got != expected) {
                        ADD_FAILURE() << "length " << length << " offset " << offset << " register "
                                      << std::hex << start << ": " << got << " instead of " << expected;
                        // Leaves the test at the first difference, since one fault could otherwise
                        // be reported for thousands of combinations.
                        return;
                    }
                }
            }
        }
        // Fed in pieces of any size, the value is the same as at once.
        const quint32 whole = crcUpdateWith(m.method, data.data(), 70000, crcInitial());
        quint32 pieces = crcInitial();
        size_t at = 0;
        // Piece sizes run 1, 4, 13, 40, 121 and so on, so the cuts fall at uneven places. The min
        // below shortens the last piece to what is left.
        for (size_t piece = 1; at < 70000; piece = piece * 3 + 1) {
            const size_t take = std::min(piece, size_t(70000) - at);
            pieces = crcUpdateWith(m.method, data.data() + at, take, pieces);
            at += take;
        }
        EXPECT_EQ(pieces, whole);
    }
    // The function every caller uses agrees with the reference that works bit by bit.
    const QByteArray text(reinterpret_cast<const char *>(data.data()), 70000);
    EXPECT_EQ(crc32(text.constData(), size_t(text.size())), bitwiseCrc(text));
    EXPECT_EQ(crc32("123456789", 9), 0xFC891918u);
}

TEST(Crc32, KnownValuesAndFeedingByteByByte)
{
    struct Case { QByteArray data; quint32 crc; };
    // The empty text gives 0 because the final step inverts the initial 0xFFFFFFFF. The last case
    // holds a zero byte, hence its explicit length, and bytes that are negative where char is
    // signed, which would show a wrong sign extension.
    const Case cases[] = {
        {"", 0x00000000u},
        {"123456789", 0xFC891918u},
        {"a", bitwiseCrc("a")},
        {QByteArray(1000, '\xff'), bitwiseCrc(QByteArray(1000, '\xff'))},
        {QByteArray("\x00\x01\x80\xfe", 4), bitwiseCrc(QByteArray("\x00\x01\x80\xfe", 4))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.left(16).toHex().toStdString());
        EXPECT_EQ(crc32(c.data.constData(), size_t(c.data.size())), c.crc);
        // crcInitial, crcUpdate and crcFinal used in this order must match the single call, even
        // when each update gets one byte.
        quint32 running = crcInitial();
        for (char byte : c.data)
            running = crcUpdate(&byte, 1, running);
        EXPECT_EQ(crcFinal(running), c.crc);
    }
    EXPECT_EQ(crcInitial(), 0xFFFFFFFFu);
}

TEST(Base64, EncodesAndMeasuresKnownTexts)
{
    struct Case { QByteArray data; const char *text; long decodedLength; };
    // The empty text has no decoded length and answers -1, like an error. The bytes FB FF BF split
    // into the six-bit values 62, 63, 62, 63 and so reach both special characters, "+/+/".
    const Case cases[] = {
        {"", "", -1},
        {"a", "YQ==", 1},
        {"ab", "YWI=", 2},
        {"abc", "YWJj", 3},
        {"foobar", "Zm9vYmFy", 6},
        {QByteArray("\xff\x00", 2), "/wA=", 2},
        {QByteArray("\xfb\xff\xbf", 3), "+/+/", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The size counts the terminating zero: 6 bytes make 8 characters, so the answer is 9.
        const size_t size = base64EncodedSize(size_t(c.data.size()));
        EXPECT_EQ(size, std::strlen(c.text) + 1);
        std::string out(size, '#');
        base64Encode(out.data(), c.data.constData(), size_t(c.data.size()));
        EXPECT_STREQ(out.c_str(), c.text);
        EXPECT_EQ(base64DecodedLength(c.text), c.decodedLength);
        // Leaves out the empty text, whose -1 cannot serve as a buffer size.
        if (c.decodedLength > 0) {
            QByteArray back(c.decodedLength, '#');
            base64Decode(back.data(), c.text, size_t(c.decodedLength));
            EXPECT_EQ(back, c.data);
        }
    }
}

TEST(Base64, BadTextsDecodeWithoutReadingPastTheEnd)
{
    // Three characters are not a whole group of four, so no length can be given.
    EXPECT_EQ(base64DecodedLength("YWJ"), -1);
    EXPECT_EQ(base64DecodedLength(nullptr), -1);
    unsigned char out[6];
    // Filled with a value other than 0, so that the zeros expected below must have been written by
    // the decoder.
    std::memset(out, 0xAA, sizeof out);
    base64Decode(out, "!!!!", 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out), 3), QByteArray(3, '\0'));
    // A length beyond what the text holds decodes the missing characters as 0.
    const char *text = "YQ";
    // Six bytes would need eight characters but the text has two, so the decoder has to stop
    // reading at the terminator. Y is 24 and Q is 16, which gives 0x61, 'a', and leaves only zero
    // bits.
    base64Decode(out, text, 6);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out) + 1, 5), QByteArray(5, '\0'));
}

TEST(HexText, DecodesLenientlyAndEncodesUpperCase)
{
    struct Case { const char *text; int count; int maximum; QByteArray bytes; };
    // Two adjacent digits make a byte, and a digit left alone before another character or the end
    // makes one by itself: "F A3 4" gives 0F A3 04. The count limits the characters read, so 3 of
    // "ABCD" give AB 0C; the maximum limits the bytes produced. -1 means no limit.
    const Case cases[] = {
        {"F A3 4", -1, -1, QByteArray("\x0f\xa3\x04", 3)},
        {"ABC", -1, -1, QByteArray("\xab\x0c", 2)},
        {"ABCD", 3, -1, QByteArray("\xab\x0c", 2)},
        {"ABCDEF", -1, 2, QByteArray("\xab\xcd", 2)},
        {"A B C", -1, 2, QByteArray("\x0a\x0b", 2)},
        {"ab", -1, 0, QByteArray()},
        {"a-b", -1, -1, QByteArray("\x0a\x0b", 2)},
        {"zz", -1, -1, QByteArray()},
        {"", -1, -1, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        unsigned char out[16];
        const int produced = hexToBytes(c.text, out, c.count, c.maximum);
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out), produced), c.bytes);
        // With a null output the function only counts, so a caller can measure first and then
        // allocate.
        EXPECT_EQ(hexToBytes(c.text, nullptr, c.count, c.maximum), c.bytes.size());
    }

    const unsigned char bytes[] = {0x0f, 0xa3, 0x00};
    char text[16];
    // The answer leaves out the terminator: three bytes make six digits and two blanks, 8 in all,
    // with no blank after the last byte.
    EXPECT_EQ(bytesToHex(bytes, text, 3, true), 8);
    EXPECT_STREQ(text, "0F A3 00");
    EXPECT_EQ(bytesToHex(bytes, text, 3, false), 6);
    EXPECT_STREQ(text, "0FA300");
    EXPECT_EQ(bytesToHex(bytes, text, 0, true), 0);
    EXPECT_STREQ(text, "");

    char word[9] = {};
    // The lowest byte comes first, so 0x12345678 reads "78563412". The answer points just past the
    // last digit, ready for the next word.
    EXPECT_EQ(wordToHex(word, 0x12345678u), word + 8);
    EXPECT_STREQ(word, "78563412");

    int value = -1;
    EXPECT_TRUE(hexDigitValue('f', &value));
    EXPECT_EQ(value, 15);
    EXPECT_TRUE(hexDigitValue('A', &value));
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(hexDigitValue('g', &value));
}

TEST(HexText, DumpPrintsOneLinePerStartedSixteenBytes)
{
    EXPECT_EQ(capturedHexDump(QByteArray()), "");
    EXPECT_EQ(capturedHexDump(QByteArray(16, 'x')).count('\n'), 1);
    EXPECT_EQ(capturedHexDump(QByteArray(17, 'x')).count('\n'), 2);
    // Each byte takes three columns, a blank and two digits. The 13 absent bytes are filled with
    // 39 blanks, so the text column lines up, and there an unprintable byte such as 0x01 appears
    // as a dot.
    const QByteArray expected = " 41 42 01" + QByteArray(13 * 3, ' ') + "  AB." + QByteArray(13, ' ') + "\n";
    EXPECT_EQ(capturedHexDump(QByteArray("AB\x01", 3)), expected);
}

TEST(Numbers, ParsesLenientIntegers)
{
    struct Case { const char *text; qint64 value; };
    // A leading 0 means octal, and only lower-case x and b are prefixes. Letters count from 10 up
    // even beyond the radix: "9a" is 9 * 10 + 10 = 100, and in "0X10" the X counts 33, so (33 * 8
    // + 1) * 8 + 0 = 2120. U and L end the number.
    const Case cases[] = {
        {"0x1F", 31}, {"-010", -8}, {"0b101", 5}, {"42UL", 42}, {" \t+7", 7}, {"0X10", 2120},
        {"", 0}, {"   ", 0}, {nullptr, 0}, {"0", 0}, {"0x", 0}, {"-0x10", -16}, {"9a", 100},
        {"0xffffffffffffffff", -1}, {"12l34", 12}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(parseInt64(c.text), c.value);
        EXPECT_EQ(parseUInt64(c.text), quint64(c.value));
    }
    // The unsigned form wraps modulo 2^64, so -1 becomes the largest value and 2^64 itself becomes
    // 0.
    EXPECT_EQ(parseUInt64("-1"), std::numeric_limits<quint64>::max());
    EXPECT_EQ(parseUInt64("18446744073709551616"), 0u);
}

TEST(Numbers, WritesIntegersInAnyRadix)
{
    EXPECT_STREQ(signedToText(-255, 16), "-ff");
    // The smallest value has no positive counterpart in qint64, so simply negating it would
    // overflow.
    EXPECT_STREQ(signedToText(std::numeric_limits<qint64>::min(), 10), "-9223372036854775808");
    EXPECT_STREQ(signedToText(35, 36), "z");
    EXPECT_STREQ(unsignedToText(0, 10), "0");
    // Radix 2 gives the longest text, 64 digits, which the result buffer has to hold along with
    // its terminator.
    EXPECT_STREQ(unsignedToText(std::numeric_limits<quint64>::max(), 2), std::string(64, '1').c_str());
    EXPECT_STREQ(unsignedToText(0xdeadbeefu, 16), "deadbeef");
    // A radix without digits gives an empty text instead of a division by zero or endless loop.
    for (int radix : {-3, 0, 1, 37}) {
        SCOPED_TRACE(radix);
        EXPECT_STREQ(unsignedToText(100, radix), "");
        EXPECT_STREQ(signedToText(-100, radix), "");
    }
}

TEST(Numbers, FormatsDoublesOnlyWithOneBoundedFloatConversion)
{
    struct Case { double value; const char *format; const char *text; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // "%%" does not count as a conversion. Infinity loses its sign, so -inf also gives "Inf". The
    // rejected formats would make printf read an argument of another type or one that was not
    // passed, or ask for an unbounded width or precision.
    const Case cases[] = {
        {1.5, "%.2f", "1.50"},
        {1e10, "%e", "1.000000e+10"},
        {2.5, "value=%8.3f ms", "value=   2.500 ms"},
        {3, "%%%g", "%3"},
        {3.25, "%lf", "3.250000"},
        {-0.5, "%+08.2f", "-0000.50"},
        {0.1, "%.17g", "0.10000000000000001"},
        {nan, "%f", "NaN"},
        {inf, "%f", "Inf"},
        {-inf, "%e", "Inf"},
        // Anything else falls back to %g.
        {1.5, "%s", "1.5"},
        {1.5, "%d", "1.5"},
        {1.5, "%f %f", "1.5"},
        {1.5, "no conversion", "1.5"},
        {1.5, "%n", "1.5"},
        {1.5, "%*f", "1.5"},
        {1.5, "%.*f", "1.5"},
        {1.5, "%1000f", "1.5"},
        {1.5, "%.500f", "1.5"},
        {1.5, "%Lf", "1.5"},
        {1.5, "%f%", "1.5"},
        {1.5, nullptr, "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format ? c.format : "(null)");
        EXPECT_STREQ(formatDouble(c.value, c.format), c.text);
    }
    // Two digits are still accepted for width and precision. The largest double has 309 digits
    // before the point, so with sign, point and 99 decimals the text is 410 characters long.
    const char *widest = formatDouble(-std::numeric_limits<double>::max(), "%99.99f");
    EXPECT_EQ(std::strlen(widest), 1 + 309 + 1 + 99u);
}

TEST(Numbers, StringToDoubleAndSystemWrappers)
{
    EXPECT_EQ(stringToDouble("2.5e3"), 2500.0);
    EXPECT_EQ(stringToDouble(nullptr), 0.0);

    EXPECT_TRUE(setEnvironmentVariable("ATRIUM_ENCODING_TEST", "one"));
    // The second call has to replace the value; setenv keeps the old one unless told to overwrite.
    EXPECT_TRUE(setEnvironmentVariable("ATRIUM_ENCODING_TEST", "two"));
    EXPECT_STREQ(std::getenv("ATRIUM_ENCODING_TEST"), "two");
    EXPECT_FALSE(setEnvironmentVariable("BAD=NAME", "x"));
    // There is no guard in this test, so the variable is removed by hand.
    unsetenv("ATRIUM_ENCODING_TEST");

    const quint32 before = currentTimeMilliseconds();
    sleepMilliseconds(20);
    // Unsigned subtraction gives the right span even if the 32-bit counter wraps between the
    // readings.
    const quint32 elapsed = currentTimeMilliseconds() - before;
    // One millisecond less than the sleep is allowed because both readings are whole milliseconds.
    // The upper limit is wide to tolerate a busy machine.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);
    EXPECT_EQ(desktopThemeKind(), 0);
}
