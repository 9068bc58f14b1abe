/*
 * Low-level conversions between bytes, text and numbers, with a few clock and environment helpers.
 * The checksum part has three interchangeable routines that take a register and return the next
 * one, and the fastest that the processor can run is picked on first use. A checksum over several
 * blocks carries the register from block to block, between one initial value and one final step.
 * The number-to-text functions return pointers into buffers belonging to the thread, so a result
 * lasts until the next such conversion there and must be copied to be kept.
 */
#include "base/Encoding.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <sys/time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// crcTables[k][i]: the CRC register after the byte i followed by k zero bytes, from 0. Table 0
// is the classic one; the others let sixteen bytes go through at once.
using CrcTables = std::array<std::array<quint32, 256>, 16>;

constexpr CrcTables makeCrcTables()
{
    CrcTables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        // The byte enters at the top of the register and is shifted out highest bit first. For i =
        // 1, seven shifts give 0x80000000 and the eighth drops that bit and leaves the polynomial,
        // so the entry is 0x04C11DB7.
        quint32 value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
        tables[0][i] = value;
    }
    for (size_t k = 1; k < tables.size(); ++k) {
        for (quint32 i = 0; i < 256; ++i) {
            const quint32 previous = tables[k - 1][i];
            // One ordinary table step with a zero byte, which is what adding one more zero byte to
            // the message means.
            tables[k][i] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

// Computed at compile time, so checksums work even while other globals are being initialised.
constexpr CrcTables crcTables = makeCrcTables();

quint32 crcBytewise(const unsigned char *bytes, size_t count, quint32 crc)
{
    for (size_t i = 0; i < count; ++i)
        crc = (crc << 8) ^ crcTables[0][((crc >> 24) ^ bytes[i]) & 0xFFu];
    return crc;
}

quint32 crcSliced(const unsigned char *bytes, size_t count, quint32 crc)
{
    const auto &t = crcTables;
    while (count >= 16) {
        // The register overlaps the first four bytes, highest byte first. The CRC is linear, so
        // each byte can be looked up alone and the results combined with XOR. The table number is
        // the count of bytes that follow in the block: 15 for the first, 0 for the last.
        const quint32 a = crc ^ (quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16
                                 | quint32(bytes[2]) << 8 | quint32(bytes[3]));
        crc = t[15][a >> 24] ^ t[14][(a >> 16) & 0xFFu] ^ t[13][(a >> 8) & 0xFFu] ^ t[12][a & 0xFFu]
              ^ t[11][bytes[4]] ^ t[10][bytes[5]] ^ t[9][bytes[6]] ^ t[8][bytes[7]]
              ^ t[7][bytes[8]] ^ t[6][bytes[9]] ^ t[5][bytes[10]] ^ t[4][bytes[11]]
              ^ t[3][bytes[12]] ^ t[2][bytes[13]] ^ t[1][bytes[14]] ^ t[0][bytes[15]];
        bytes += 16;
        count -= 16;
    }
    // At most 15 bytes are left here.
    return crcBytewise(bytes, count, crc);
}

#if defined(__x86_64__) || defined(__i386__)
#define ATRIUM_CRC_FOLDING 1

// Carry-less multiplication folds the data 128 bits at a time. The CRC does not reflect its
// bits, so each block is loaded with its bytes reversed: bit i of the register is then the
// coefficient of x^i, as the multiplier expects. Folding X = H x^64 + L over d bits gives
// H (x^(d+64) mod P) + L (x^d mod P), a value of 96 bits that takes the next block.
#define ATRIUM_CRC_TARGET __attribute__((target("pclmul,ssse3")))

// The unaligned load lets the data begin at any address.
ATRIUM_CRC_TARGET inline __m128i loadReversed(const unsigned char *bytes)
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)), reverse);
}

// Selector 0x00 multiplies the two low halves and 0x11 the two high halves, so the constant for d
// must sit low and the one for d + 64 high. Swapping them would give a wrong checksum without any
// failure.
ATRIUM_CRC_TARGET inline __m128i fold(__m128i value, __m128i constants, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x00),
                                       _mm_clmulepi64_si128(value, constants, 0x11)),
                         next);
}

ATRIUM_CRC_TARGET quint32 crcFolded(const unsigned char *bytes, size_t count, quint32 crc)
{
    // The four accumulators need 64 bytes to start with. Of 100 bytes, 64 fill them, two single
    // folds take 32 and the tables take the last 4.
    if (count < 64)
        return crcSliced(bytes, count, crc);
    // x^d mod P in the low half and x^(d+64) mod P in the high half, for d = 512 and 128.
    const __m128i by512 = _mm_set_epi64x(0x8833794c, 0xe6228b11);
    const __m128i by128 = _mm_set_epi64x(0xc5b9cd4c, 0xe8a45605);
    // The register so far is added to the first 32 bits of the data.
    __m128i x0 = _mm_xor_si128(loadReversed(bytes), _mm_slli_si128(_mm_cvtsi32_si128(int(crc)), 12));
    __m128i x1 = loadReversed(bytes + 16);
    __m128i x2 = loadReversed(bytes + 32);
    __m128i x3 = loadReversed(bytes + 48);
    bytes += 64;
    count -= 64;
    // Four independent folds keep the multiplier busy.
    while (count >= 64) {
        // Each accumulator moves on by 64 bytes, hence the constants for 512 bits.
        x0 = fold(x0, by512, loadReversed(bytes));
        x1 = fold(x1, by512, loadReversed(bytes + 16));
        x2 = fold(x2, by512, loadReversed(bytes + 32));
        x3 = fold(x3, by512, loadReversed(bytes + 48));
        bytes += 64;
        count -= 64;
    }
    // The accumulators hold neighbouring blocks of 16 bytes, so each is moved 128 bits to meet the
    // next. The order from x0 to x3 is the order of the data.
    __m128i x = fold(fold(fold(x0, by128, x1), by128, x2), by128, x3);
    while (count >= 16) {
        x = fold(x, by128, loadReversed(bytes));
        bytes += 16;
        count -= 16;
    }
    // What is left is the register of 128 bits of data: the table takes them from 0.
    alignas(16) unsigned char rest[16];
    // Turns the bytes back into memory order, because the table routine reads them as ordinary
    // data.
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    _mm_store_si128(reinterpret_cast<__m128i *>(rest), _mm_shuffle_epi8(x, reverse));
    // The inner call starts from 0 because the incoming register is already mixed into x0; using
    // it again would count it twice. The outer call adds the remaining bytes, fewer than 16.
    return crcSliced(bytes, count, crcSliced(rest, 16, 0));
}

bool processorFolds()
{
    // Both are needed: one for the multiplication, the other for the byte shuffle in the loads.
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}
#else
bool processorFolds()
{
    return false;
}
#endif

using CrcFunction = quint32 (*)(const unsigned char *, size_t, quint32);

// Gives null for a method that cannot run here, so the result has to be tested before it is
// called.
CrcFunction crcFunction(CrcMethod method)
{
    switch (method) {
    case CrcMethod::Bytewise:
        return crcBytewise;
    case CrcMethod::Sliced:
        return crcSliced;
    case CrcMethod::Folded:
#ifdef ATRIUM_CRC_FOLDING
        return processorFolds() ? crcFolded : nullptr;
#else
        return nullptr;
#endif
    }
    return nullptr;
}

// Chosen once, from what the processor offers.
CrcFunction bestCrcFunction()
{
    // Falls back to the tables when folding is not available, so this pointer is never null and
    // crcUpdate can call it untested.
    static const CrcFunction best = processorFolds() ? crcFunction(CrcMethod::Folded) : crcSliced;
    return best;
}

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, the padding included, decode as 0.
unsigned base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return unsigned(c - 'A');
    if (c >= 'a' && c <= 'z')
        return unsigned(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return unsigned(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

const char radixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// 64 binary digits, a sign and the terminator.
thread_local char radixBuffer[72];
// Large enough for the longest number an accepted format can ask for: the greatest double has 309
// digits before the point, and with a sign, the point and 99 decimals that makes 410 characters.
thread_local char doubleBuffer[512];

// Writes backwards from the end of the buffer, so the result seldom begins at its start. 255 in
// radix 16 gives "ff". The loop runs at least once, so zero gives "0"; a radix outside 2 to 36
// gives an empty string.
const char *digitsOf(quint64 value, int radix, bool negative)
{
    char *end = radixBuffer + sizeof radixBuffer - 1;
    char *p = end;
    *p = '\0';
    if (radix < 2 || radix > 36)
        return p;
    do {
        *--p = radixDigits[value % unsigned(radix)];
        value /= unsigned(radix);
    } while (value != 0);
    if (negative)
        *--p = '-';
    return p;
}

// A format is used only when it holds exactly one floating conversion with small
// width and precision, so it can neither read a missing argument nor run long.
bool isSingleFloatFormat(const char *format)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // Two digits at most, so width and precision stay below 100. A "*" is refused further
        // down, since it would read an argument that is not passed.
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
            if (++digits > 2)
                return false;
        }
        if (*p == '.') {
            ++p;
            for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
                if (++digits > 2)
                    return false;
            }
        }
        if (*p == 'l')
            ++p;
        // The end of the text needs its own test: strchr also finds the terminator, so a trailing
        // "%" would otherwise pass and the loop would run beyond the string.
        if (!*p || !std::strchr("fFeEgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

// Shared by the signed and unsigned parsers, which differ in how they read the same 64 bits. A
// minus sign negates modulo 2^64, so "-1" sets every bit: -1 when signed, 18446744073709551615
// when unsigned.
quint64 parseUnsignedBits(const char *text)
{
    if (!text)
        return 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    unsigned radix = 10;
    // "0x1F" is 31, "0b101" is 5 and "017" is 15. A lone "0" takes the octal branch, finds no
    // digits and stays 0.
    if (*p == '0') {
        if (p[1] == 'x') {
            radix = 16;
            p += 2;
        } else if (p[1] == 'b') {
            radix = 2;
            p += 2;
        } else {
            radix = 8;
            ++p;
        }
    }
    quint64 value = 0;
    // Stops at an integer suffix, so "42UL" is 42.
    for (; *p && *p != 'U' && *p != 'u' && *p != 'L' && *p != 'l'; ++p) {
        quint64 digit;
        if (*p >= '0' && *p <= '9')
            digit = quint64(*p - '0');
        else if (*p >= 'a' && *p <= 'z')
            digit = quint64(*p - 'a' + 10);
        else
            digit = quint64(qint64(*p) - 'A' + 10);
        // A number too large for 64 bits wraps around; no error is reported.
        value = value * radix + digit;
    }
    return negative ? quint64(0) - value : value;
}

} // namespace

quint32 crcInitial()
{
    return 0xFFFFFFFFu;
}

// Takes and returns the raw register, so a long message can be fed in pieces of any size with the
// same result. crcFinal comes once, after the last piece.
quint32 crcUpdate(const void *data, size_t count, quint32 crc)
{
    return bestCrcFunction()(static_cast<const unsigned char *>(data), count, crc);
}

bool crcMethodAvailable(CrcMethod method)
{
    return crcFunction(method) != nullptr;
}

quint32 crcUpdateWith(CrcMethod method, const void *data, size_t count, quint32 crc)
{
    const CrcFunction function = crcFunction(method);
    // A method that is not available leaves the register as it was, just as an empty block does.
    // Ask crcMethodAvailable first to tell the two apart.
    return function ? function(static_cast<const unsigned char *>(data), count, crc) : crc;
}

quint32 crcFinal(quint32 crc)
{
    return ~crc;
}

// The bits are not reflected, so the result is not the one zlib's crc32 gives for the same bytes.
// No data gives 0.
quint32 crc32(const void *data, size_t count)
{
    return crcFinal(crcUpdate(data, count, crcInitial()));
}

size_t base64EncodedSize(size_t count)
{
    // Rounds up to whole groups and adds the terminator: 4 bytes make 2 groups, 8 characters, so
    // 9.
    return (count + 2) / 3 * 4 + 1;
}

// The output must have room for base64EncodedSize(count) characters.
void base64Encode(char *output, const void *data, size_t count)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes make 24 bits, cut into four indexes of 6 bits: "Man" becomes "TWFu".
        const quint32 group = quint32(bytes[i]) << 16 | quint32(bytes[i + 1]) << 8 | bytes[i + 2];
        *output++ = base64Alphabet[group >> 18];
        *output++ = base64Alphabet[(group >> 12) & 63];
        *output++ = base64Alphabet[(group >> 6) & 63];
        *output++ = base64Alphabet[group & 63];
    }
    // One leftover byte fills two characters and two paddings, so "M" gives "TQ=="; two leftover
    // bytes fill three, so "Ma" gives "TWE=".
    if (count - i == 1) {
        const quint32 group = quint32(bytes[i]) << 16;
        *output++ = base64Alphabet[group >> 18];
        *output++ = base64Alphabet[(group >> 12) & 63];
        *output++ = '=';
        *output++ = '=';
    } else if (count - i == 2) {
        const quint32 group = quint32(bytes[i]) << 16 | quint32(bytes[i + 1]) << 8;
        *output++ = base64Alphabet[group >> 18];
        *output++ = base64Alphabet[(group >> 12) & 63];
        *output++ = base64Alphabet[(group >> 6) & 63];
        *output++ = '=';
    }
    *output = '\0';
}

// Checks the length and the padding, not the characters themselves. "TWE=" gives 3 - 1 = 2.
long base64DecodedLength(const char *text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length % 4 != 0)
        return -1;
    long result = long(length / 4 * 3);
    // The last but one character is tested first, because text ending in "==" would also pass the
    // test for a single padding.
    if (text[length - 2] == '=')
        result -= 2;
    else if (text[length - 1] == '=')
        result -= 1;
    return result;
}

// The given length, not the text, decides how many bytes are written. The -1 from
// base64DecodedLength has to be caught before this call, as it would turn into a huge unsigned
// count.
void base64Decode(void *output, const char *text, size_t decodedLength)
{
    unsigned char *out = static_cast<unsigned char *>(output);
    const size_t length = text ? std::strlen(text) : 0;
    // Characters past the end of the text decode as 0 rather than being read.
    size_t position = 0;
    auto next = [&]() -> quint32 {
        return position < length ? base64Value(text[position++]) : 0;
    };
    size_t remaining = decodedLength;
    while (remaining >= 3) {
        const quint32 group = next() << 18 | next() << 12 | next() << 6 | next();
        *out++ = quint8(group >> 16);
        *out++ = quint8(group >> 8);
        *out++ = quint8(group);
        remaining -= 3;
    }
    if (remaining == 2) {
        const quint32 group = next() << 18 | next() << 12 | next() << 6;
        *out++ = quint8(group >> 16);
        *out++ = quint8(group >> 8);
    } else if (remaining == 1) {
        const quint32 group = next() << 18 | next() << 12;
        *out++ = quint8(group >> 16);
    }
}

// The value pointer may be null when just the test is wanted; for other characters the value is
// left untouched.
bool hexDigitValue(char character, int *value)
{
    int v;
    if (character >= '0' && character <= '9')
        v = character - '0';
    else if (character >= 'A' && character <= 'F')
        v = character - 'A' + 10;
    else if (character >= 'a' && character <= 'f')
        v = character - 'a' + 10;
    else
        return false;
    if (value)
        *value = v;
    return true;
}

// Reads digits in pairs, and any other character ends a pair early: "1 23 4" gives the bytes 01,
// 23 and 04. A negative count reads up to the terminator, a negative maximum sets no limit, and a
// null output just counts the bytes.
int hexToBytes(const char *text, unsigned char *output, int count, int maximum)
{
    if (!text)
        return 0;
    const size_t limit = count < 0 ? std::strlen(text) : size_t(count);
    int produced = 0;
    bool started = false;
    int current = 0;
    auto putByte = [&](int byte) {
        if (output)
            output[produced] = static_cast<unsigned char>(byte);
        ++produced;
        started = false;
    };
    for (size_t i = 0; i < limit; ++i) {
        // Checked before each character, so no more than maximum bytes are stored.
        if (maximum >= 0 && produced >= maximum)
            return produced;
        int digit;
        if (hexDigitValue(text[i], &digit)) {
            if (started) {
                putByte(current * 16 + digit);
            } else {
                current = digit;
                started = true;
            }
        } else if (started) {
            putByte(current);
        }
    }
    // A digit left alone at the end becomes a byte of its own, so "123" gives 12 and 03.
    if (started && (maximum < 0 || produced < maximum))
        putByte(current);
    return produced;
}

// The output needs two characters per byte and a terminator, or three per byte when spaced. The
// result leaves the terminator out: 0A and FF spaced give "0A FF" and 5.
int bytesToHex(const void *data, char *output, size_t count, bool spaced)
{
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    char *p = output;
    for (size_t i = 0; i < count; ++i) {
        if (spaced && i > 0)
            *p++ = ' ';
        *p++ = digits[bytes[i] >> 4];
        *p++ = digits[bytes[i] & 15];
    }
    *p = '\0';
    return int(p - output);
}

// Writes the lowest byte first: 0x12345678 becomes "78563412". It adds no terminator and returns
// the place after the eighth character, so calls can be chained.
char *wordToHex(char *output, quint32 value)
{
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = (value >> (8 * i)) & 0xFFu;
        *output++ = digits[byte >> 4];
        *output++ = digits[byte & 15];
    }
    return output;
}

void hexDump(size_t count, const void *data)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    for (size_t start = 0; start < count; start += 16) {
        // Three characters for each of 16 bytes, a gap of two, 16 text characters and the
        // terminator. The last row is padded with blanks, so its text column lines up with the
        // others.
        char line[16 * 3 + 2 + 16 + 1];
        char *p = line;
        for (size_t i = start; i < start + 16; ++i) {
            if (i < count)
                p += std::snprintf(p, 4, " %02X", bytes[i]);
            else
                p += std::snprintf(p, 4, "   ");
        }
        *p++ = ' ';
        *p++ = ' ';
        for (size_t i = start; i < start + 16; ++i) {
            if (i >= count)
                *p++ = ' ';
            else
                *p++ = bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '.';
        }
        *p = '\0';
        std::puts(line);
    }
}

qint64 parseInt64(const char *text)
{
    return qint64(parseUnsignedBits(text));
}

quint64 parseUInt64(const char *text)
{
    return parseUnsignedBits(text);
}

const char *unsignedToText(quint64 value, int radix)
{
    return digitsOf(value, radix, false);
}

const char *signedToText(qint64 value, int radix)
{
    const bool negative = value < 0;
    // Negated as unsigned, since the lowest value has no positive counterpart in 64 signed bits.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    return digitsOf(magnitude, radix, negative);
}

const char *formatDouble(double value, const char *format)
{
    if (std::isnan(value))
        return "NaN";
    if (std::fabs(value) > std::numeric_limits<double>::max())
        return "Inf";
    // A null or refused format falls back to "%g" instead of reaching snprintf.
    const char *used = isSingleFloatFormat(format) ? format : "%g";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(doubleBuffer, sizeof doubleBuffer, used, value);
#pragma GCC diagnostic pop
    return doubleBuffer;
}

double stringToDouble(const char *text)
{
    // Null text and text without a leading number both give 0.
    return text ? std::strtod(text, nullptr) : 0.0;
}

void sleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // 1500 ms becomes 1 second and 500,000,000 nanoseconds; the nanosecond part has to stay below
    // a full second.
    timespec remaining{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep stores the time still left in the same
    // variable, so the next round sleeps the rest and not the whole span again.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

quint32 currentTimeMilliseconds()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // Wraps to 0 about every 49.7 days; unsigned subtraction still gives the right span across one
    // wrap.
    return quint32(quint64(now.tv_sec) * 1000u + quint64(now.tv_usec) / 1000u);
}

bool setEnvironmentVariable(const char *name, const char *value)
{
    // A null name or value gives false without a call to setenv; an existing value is replaced.
    return name && value && setenv(name, value, 1) == 0;
}

int desktopThemeKind()
{
    return 0;
}
