#pragma once

#include <QtGlobal>

#include <cstddef>

// CRC-32/BZIP2: polynomial 0x04C11DB7, most significant bit first, initial value
// 0xFFFFFFFF, final complement. Every CRC-32 of the system is this one.
quint32 crcInitial();
quint32 crcUpdate(const void *data, size_t count, quint32 crc);
quint32 crcFinal(quint32 crc);
quint32 crc32(const void *data, size_t count);

// The ways crcUpdate can work; it takes the fastest the processor offers, and every one gives
// the same value. Named for the tests and the benchmark that hold them against each other.
enum class CrcMethod {
    Bytewise, // one table, a byte at a time
    Sliced,   // sixteen tables, sixteen bytes at a time
    Folded,   // carry-less multiplication (PCLMULQDQ), 64 bytes at a time
};
bool crcMethodAvailable(CrcMethod method);
// The method's crcUpdate; the register unchanged when the method is not available.
quint32 crcUpdateWith(CrcMethod method, const void *data, size_t count, quint32 crc);

// Base64 with the standard alphabet and "=" padding, without line breaks.
size_t base64EncodedSize(size_t count);
void base64Encode(char *output, const void *data, size_t count);
long base64DecodedLength(const char *text);
void base64Decode(void *output, const char *text, size_t decodedLength);

bool hexDigitValue(char character, int *value);
int hexToBytes(const char *text, unsigned char *output, int count = -1, int maximum = -1);
int bytesToHex(const void *data, char *output, size_t count, bool spaced);
char *wordToHex(char *output, quint32 value);
void hexDump(size_t count, const void *data);

// Lenient integer parsing of numbers typed by users and read from description files.
qint64 parseInt64(const char *text);
quint64 parseUInt64(const char *text);

// These answer text in a per-thread buffer that stays valid until the next call.
const char *unsignedToText(quint64 value, int radix);
const char *signedToText(qint64 value, int radix);
const char *formatDouble(double value, const char *format);

double stringToDouble(const char *text);

void sleepMilliseconds(int milliseconds);
quint32 currentTimeMilliseconds();
bool setEnvironmentVariable(const char *name, const char *value);
int desktopThemeKind();
