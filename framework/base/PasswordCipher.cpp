/*
 * Enciphers text into hexadecimal DES blocks, reverses that, and supplies the key both directions
 * need. encipherText and decipherText first let keyFromText check and decode the key, then
 * cipherBlocks runs desBlock over the data eight bytes at a time, in place. desBlock derives its
 * subkeys afresh from the key on each call and keeps nothing between calls. The two text functions
 * depend on each other through the padding: at least one zero byte is added before enciphering,
 * and the first zero byte ends the text after deciphering.
 */
#include "base/PasswordCipher.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "base/Settings.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

#include <sys/random.h>

namespace {

// Tables as published, bit positions counted from 1 at the most significant bit.
constexpr unsigned char initialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};

// Undoes initialPermutation: that table sends input bit 1 to position 40, and the first entry here
// fetches bit 40 back into position 1. A change to one table needs the matching change in the
// other.
constexpr unsigned char finalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25,
};

constexpr unsigned char expansion[48] = {
    32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};

constexpr unsigned char roundPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
    2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25,
};

constexpr unsigned char permutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
    10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
    14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4,
};

constexpr unsigned char permutedChoice2[48] = {
    14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

// The shifts add up to 28, so after sixteen rounds both key halves are back where they started.
constexpr unsigned char keyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Each box is four rows of sixteen laid end to end, which is why feistel indexes it with row * 16
// + column.
constexpr unsigned char substitution[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11},
};

// Picks bits of an input of inputBits width (bit 1 = most significant) into a new value.
template <size_t N>
quint64 permute(quint64 input, int inputBits, const unsigned char (&table)[N])
{
    quint64 output = 0;
    // The first table entry ends up as the most significant output bit. With inputBits 32, entry 1
    // shifts by 31 and reads the top bit, while entry 32 shifts by 0. The table length sets the
    // output width, so a 48-entry table widens a 32-bit half to 48 bits.
    for (size_t i = 0; i < N; ++i)
        output = (output << 1) | ((input >> (inputBits - table[i])) & 1);
    return output;
}

quint32 rotate28(quint32 value, int count)
{
    // The value must already fit in 28 bits. The mask drops what moved past bit 27, which the
    // right shift has brought in at the bottom: 0x8000001 rotated by 1 gives 0x0000003.
    return ((value << count) | (value >> (28 - count))) & 0x0FFFFFFF;
}

quint32 feistel(quint32 half, quint64 subkey)
{
    const quint64 mixed = permute(half, 32, expansion) ^ subkey;
    quint32 output = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six of the 48 bits (shift 42), box 7 the lowest six (shift 0).
        const unsigned six = unsigned(mixed >> (42 - 6 * box)) & 0x3F;
        // The outer two bits choose the row and the inner four the column: 100101 in binary gives
        // row 3 and column 2, so entry 50 of the box.
        const unsigned row = ((six & 0x20) >> 4) | (six & 1);
        const unsigned column = (six >> 1) & 0xF;
        output = (output << 4) | substitution[box][row * 16 + column];
    }
    return quint32(permute(output, 32, roundPermutation));
}

QByteArray keyFromText(const QString &keyText)
{
    const QByteArray text = keyText.toLatin1();
    int value = 0;
    bool allHex = text.size() == 16;
    for (char c : text)
        allHex = allHex && hexDigitValue(c, &value);
    // Thrown before anything is decoded, so the decoding below is handed only sixteen accepted
    // digits.
    if (!allHex)
        throw HException("invalid password key");
    QByteArray key(8, '\0');
    hexToBytes(text.constData(), reinterpret_cast<unsigned char *>(key.data()), 16, 8);
    return key;
}

void cipherBlocks(DesDirection direction, const QByteArray &key, QByteArray &data)
{
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    auto *bytes = reinterpret_cast<unsigned char *>(data.data());
    // Blocks do not depend on each other. A tail shorter than eight bytes would stay unchanged, so
    // both callers pass whole multiples of eight.
    for (qsizetype at = 0; at + 8 <= data.size(); at += 8) {
        unsigned char output[8];
        desBlock(direction, keyBytes, bytes + at, output);
        std::memcpy(bytes + at, output, 8);
    }
}

} // namespace

void desBlock(DesDirection direction, const unsigned char key[8], const unsigned char input[8],
              unsigned char output[8])
{
    quint64 keyBits = 0;
    quint64 block = 0;
    for (int i = 0; i < 8; ++i) {
        // The first byte lands at the top, which makes its highest bit the bit 1 that the tables
        // count from. The input is read completely before any output is written.
        keyBits = (keyBits << 8) | key[i];
        block = (block << 8) | input[i];
    }

    quint64 subkeys[16];
    const quint64 choice = permute(keyBits, 64, permutedChoice1);
    quint32 c = quint32(choice >> 28) & 0x0FFFFFFF;
    quint32 d = quint32(choice) & 0x0FFFFFFF;
    for (int round = 0; round < 16; ++round) {
        // The rotation builds on the previous round's halves, so the subkeys have to be made in
        // order even when they are used backwards.
        c = rotate28(c, keyShifts[round]);
        d = rotate28(d, keyShifts[round]);
        subkeys[round] = permute((quint64(c) << 28) | d, 56, permutedChoice2);
    }

    block = permute(block, 64, initialPermutation);
    quint32 left = quint32(block >> 32);
    quint32 right = quint32(block);
    for (int round = 0; round < 16; ++round) {
        // Deciphering is the same network with the subkeys reversed: round 0 uses subkeys[15].
        const int k = direction == DesDirection::Encipher ? round : 15 - round;
        const quint32 next = left ^ feistel(right, subkeys[k]);
        left = right;
        right = next;
    }
    // The halves go in swapped, right one on top. This is what lets the same rounds undo
    // themselves when the subkeys are reversed.
    block = permute((quint64(right) << 32) | left, 64, finalPermutation);
    for (int i = 7; i >= 0; --i) {
        output[i] = static_cast<unsigned char>(block);
        block >>= 8;
    }
}

QString encipherText(const QString &text, const QString &keyText)
{
    const QByteArray key = keyFromText(keyText);
    const QByteArray bytes = text.toLatin1();
    // Rounds up to the next multiple of eight beyond the text, so a zero byte always follows it: 5
    // bytes take 8, 8 bytes take 16, and an empty text still takes one block.
    QByteArray data(bytes.size() / 8 * 8 + 8, '\0');
    std::memcpy(data.data(), bytes.constData(), size_t(bytes.size()));
    cipherBlocks(DesDirection::Encipher, key, data);
    // The byte beyond the digits is room for bytesToHex and is chopped off again, leaving two
    // digits for each data byte.
    QByteArray hex(data.size() * 2 + 1, '\0');
    bytesToHex(data.constData(), hex.data(), size_t(data.size()), false);
    hex.chop(1);
    return QString::fromLatin1(hex);
}

QString decipherText(const QString &enciphered, const QString &keyText)
{
    const QByteArray key = keyFromText(keyText);
    const QByteArray hex = enciphered.toLatin1();
    // The first call has no destination and only yields the count, which then sizes the buffer and
    // limits the second call.
    const int count = hexToBytes(hex.constData(), nullptr, int(hex.size()), -1);
    QByteArray data(count, '\0');
    hexToBytes(hex.constData(), reinterpret_cast<unsigned char *>(data.data()), int(hex.size()),
               count);
    // cipherBlocks would leave a partial block enciphered at the end of the answer; 20 bytes are
    // cut to 16.
    data.truncate(data.size() / 8 * 8);
    cipherBlocks(DesDirection::Decipher, key, data);
    const qsizetype end = data.indexOf('\0');
    if (end >= 0)
        data.truncate(end);
    return QString::fromLatin1(data);
}

const char passwordKeySetting[] = "Environment/Security/Password Key";

QString passwordKey(Settings &settings)
{
    const QString name = QString::fromLatin1(passwordKeySetting);
    const QString stored = settings.value(name);
    // A stored key is returned as it is; its form is checked only when keyFromText decodes it.
    if (!stored.isEmpty())
        return stored;
    unsigned char key[8];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted, so the loop goes on from
    // what it has. On failure it throws before anything is stored.
    while (got < sizeof key) {
        const ssize_t n = ::getrandom(key + got, sizeof key - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw HException("cannot make a password key");
        got += size_t(n);
    }
    char hex[2 * sizeof key + 1];
    bytesToHex(key, hex, sizeof key, false);
    const QString made = QString::fromLatin1(hex, 2 * sizeof key);
    // Stored before it is handed out, because text enciphered with this key can only be read back
    // with the same one.
    settings.setValue(name, made);
    return made;
}
