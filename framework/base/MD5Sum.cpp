/*
 * Computes MD5 digests of memory, files and texts. Input passes through update, which hands
 * 64-byte blocks to transform and keeps an incomplete rest in block; transform folds each block
 * into state. The first hexDigest call runs finish, which feeds padding and length through the
 * same update and then closes the object to further input.
 */
#include "base/MD5Sum.h"

#include "base/Encoding.h"
#include "base/Path.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 sineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int shiftTable[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// count must lie between 1 and 31, since a shift by 32 is undefined; shiftTable stays within 4 to
// 23.
quint32 rotateLeft(quint32 value, int count)
{
    return (value << count) | (value >> (32 - count));
}

} // namespace

MD5Sum::MD5Sum() = default;

MD5Sum::MD5Sum(const void *data, size_t count)
{
    update(data, count);
}

MD5Sum::~MD5Sum() = default;

void MD5Sum::update(const void *data, size_t count)
{
    if (finished || count == 0)
        return;
    const auto *bytes = static_cast<const unsigned char *>(data);
    size_t used = byteCount % 64;
    byteCount += count;
    // Fill up the block begun earlier. With 10 bytes waiting and 100 arriving, 54 complete it and
    // the other 46 are kept for the next call.
    if (used) {
        size_t take = std::min(count, 64 - used);
        std::memcpy(block + used, bytes, take);
        bytes += take;
        count -= take;
        if (used + take < 64)
            return;
        transform(block);
    }
    for (; count >= 64; bytes += 64, count -= 64)
        transform(bytes);
    if (count)
        std::memcpy(block, bytes, count);
}

void MD5Sum::transform(const unsigned char *data)
{
    // Assembling the little-endian words from single bytes works on any host and for unaligned
    // caller memory, which update passes in directly.
    quint32 words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = quint32(data[i * 4]) | quint32(data[i * 4 + 1]) << 8
                   | quint32(data[i * 4 + 2]) << 16 | quint32(data[i * 4 + 3]) << 24;
    quint32 a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        quint32 f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        quint32 next = d;
        d = c;
        c = b;
        b = b + rotateLeft(a + f + sineTable[i] + words[g], shiftTable[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Sum::finish()
{
    // Taken before padding, because update adds the padding to byteCount as well.
    const quint64 bitCount = byteCount * 8;
    unsigned char padding[72] = {0x80};
    size_t used = byteCount % 64;
    // Padding must end 8 bytes short of a block boundary. 3 bytes used take 53 (3 + 53 + 8 = 64);
    // 60 used no longer leave room for the length and take 60, ending at 128. The longest padding
    // is 64 bytes, at 56 used.
    size_t padCount = used < 56 ? 56 - used : 120 - used;
    update(padding, padCount);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(bitCount >> (8 * i));
    // These 8 bytes complete a block, so update transforms it at once and state is final
    // afterwards.
    update(length, 8);
    char *out = digest;
    for (quint32 word : state)
        out = wordToHex(out, word);
    *out = '\0';
    // Set last: update ignores its input once this is true, the padding included.
    finished = true;
}

const char *MD5Sum::hexDigest()
{
    if (!finished)
        finish();
    return digest;
}

QString md5HexOfFile(const Path &file)
{
    QFile input(file.toString());
    if (!input.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = input.readAll();
    // readAll also returns what it got before an error, so a digest of partial content must be
    // ruled out here.
    if (input.error() != QFileDevice::NoError)
        return QString();
    MD5Sum sum(bytes.constData(), size_t(bytes.size()));
    return QString::fromLatin1(sum.hexDigest());
}

QString md5HexOfText(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    MD5Sum sum(bytes.constData(), size_t(bytes.size()));
    return QString::fromLatin1(sum.hexDigest());
}
