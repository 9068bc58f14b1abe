/*
 * Composes and parses binary messages in a buffer that is either owned through storage or borrowed
 * from the caller. The methods ending in At do the work at a given position after passing check;
 * their counterparts without a position call them at the cursor and then advance it by the count
 * answered. Signed values travel through the unsigned methods as the same bits. receive and send
 * ignore the cursor and move all length bytes, so a message must have its size before it is
 * received.
 */
#include "base/HMessage.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "base/HIOInterface.h"

#include <QByteArray>
#include <QString>

#include <cstring>

HMessage::HMessage(qint32 size)
{
    allocate(size);
    if (size > 0)
        std::memset(buffer, 0, size_t(size));
}

HMessage::HMessage(const void *data, qint32 size)
{
    if (data)
        copyFrom(data, size);
}

HMessage::HMessage(void *data, qint32 size, bool owning, bool copy)
{
    if (!data)
        return;
    if (copy) {
        copyFrom(data, size);
        return;
    }
    if (size < 0 || size > maximumLength)
        throw HException("message too long");
    buffer = static_cast<unsigned char *>(data);
    length = size;
    ownsBuffer = owning;
    // Ownership passes only after the length check, so when the constructor throws, the buffer
    // still belongs to the caller.
    if (owning)
        storage.reset(buffer);
}

HMessage HMessage::fromHex(const char *hexText, qint32 textLength)
{
    HMessage message(0);
    message.setFromHex(hexText, textLength);
    return message;
}

HMessage::HMessage(const QString &hexText)
{
    const QByteArray text = hexText.toLatin1();
    // The cap keeps the cast within qint32 while admitting two digits more than maximumLength
    // bytes need.
    setFromHex(text.constData(), qint32(qMin<qsizetype>(text.size(), maximumLength * 2 + 2)));
}

HMessage::HMessage(const HMessage &other)
    : mark(other.mark)
    , userValue(other.userValue)
    , cursor(other.cursor)
{
    // A copy of a borrowing message borrows the same bytes: writes through one show in the other,
    // and the caller's buffer must outlive both.
    if (other.ownsBuffer) {
        copyFrom(other.buffer, other.length);
    } else {
        buffer = other.buffer;
        length = other.length;
    }
}

HMessage &HMessage::operator=(const HMessage &other)
{
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this message unchanged. Moving
        // storage keeps the address of the bytes, which is why copy.buffer stays valid below.
        HMessage copy(other);
        storage = std::move(copy.storage);
        buffer = copy.buffer;
        length = copy.length;
        ownsBuffer = copy.ownsBuffer;
        mark = copy.mark;
        userValue = copy.userValue;
        cursor = copy.cursor;
    }
    return *this;
}

HMessage::~HMessage() = default;

HMessage HMessage::concatenate(const HMessage &first, const HMessage &second)
{
    if (qint64(first.length) + second.length > maximumLength)
        throw HException("message too long");
    // The result owns its bytes even when both parts borrow theirs, and starts with cursor, mark
    // and user value at 0.
    HMessage joined(first.length + second.length);
    if (first.length)
        std::memcpy(joined.buffer, first.buffer, size_t(first.length));
    if (second.length)
        std::memcpy(joined.buffer + first.length, second.buffer, size_t(second.length));
    return joined;
}

void HMessage::allocate(qint32 size)
{
    if (size < 0 || size > maximumLength)
        throw HException("message too long");
    // The extra byte gives even an empty message a non-null buffer and puts a zero after the last
    // byte; length does not count it.
    storage = std::make_unique<unsigned char[]>(size_t(size) + 1);
    buffer = storage.get();
    length = size;
    ownsBuffer = true;
}

void HMessage::copyFrom(const void *data, qint32 size)
{
    allocate(size);
    if (size > 0)
        std::memcpy(buffer, data, size_t(size));
}

void HMessage::setFromHex(const char *text, qint32 textLength)
{
    if (!text)
        textLength = 0;
    else if (textLength < 0)
        textLength = qint32(qMin<size_t>(std::strlen(text), size_t(maximumLength) * 2 + 2));
    // The first pass has no output buffer and yields only the byte count, which allocate checks
    // against the limit before the second pass fills the buffer.
    const int count = hexToBytes(text ? text : "", nullptr, textLength, -1);
    allocate(count);
    if (count > 0)
        hexToBytes(text, buffer, textLength, count);
}

void HMessage::check(qint32 position, qint64 count) const
{
    // The sum is taken in 64 bits so that a large position cannot wrap round. With length 8, four
    // bytes at 6 reach 10 and throw, while zero bytes at 8 pass, so the cursor may rest at the
    // end.
    if (position < 0 || count < 0 || qint64(position) + count > length)
        throw HException("message access out of bounds");
}

int HMessage::advance(int count)
{
    cursor += count;
    return count;
}

int HMessage::receive(HIOInterface &link)
{
    readAll(link, buffer, length);
    return 0;
}

int HMessage::send(HIOInterface &link)
{
    writeAll(link, buffer, length);
    return 0;
}

// The inner call runs before advance, so when it throws the cursor stays where it was. The other
// cursor methods rely on the same order.
int HMessage::putU32(quint32 value, bool msbFirst) { return advance(putU32At(value, msbFirst, cursor)); }

int HMessage::putU32At(quint32 value, bool msbFirst, qint32 position)
{
    check(position, 4);
    // Goes from the lowest byte up: 0x11223344 with msbFirst puts 0x44 at offset 3 first and 0x11
    // at offset 0 last.
    for (int i = 0; i < 4; ++i)
        buffer[position + (msbFirst ? 3 - i : i)] = static_cast<unsigned char>(value >> (8 * i));
    return 4;
}

int HMessage::getU32(quint32 &value, bool msbFirst) { return advance(getU32At(value, msbFirst, cursor)); }

int HMessage::getU32At(quint32 &value, bool msbFirst, qint32 position)
{
    check(position, 4);
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(buffer[position + (msbFirst ? 3 - i : i)]) << (8 * i);
    return 4;
}

int HMessage::putS32(qint32 value, bool msbFirst) { return putU32(quint32(value), msbFirst); }

int HMessage::putS32At(qint32 value, bool msbFirst, qint32 position)
{
    return putU32At(quint32(value), msbFirst, position);
}

int HMessage::getS32(qint32 &value, bool msbFirst)
{
    quint32 raw = 0;
    const int count = getU32(raw, msbFirst);
    // The cast keeps the bits, so 0xFFFFFFFE becomes -2.
    value = qint32(raw);
    return count;
}

int HMessage::getS32At(qint32 &value, bool msbFirst, qint32 position)
{
    quint32 raw = 0;
    const int count = getU32At(raw, msbFirst, position);
    value = qint32(raw);
    return count;
}

int HMessage::putU16(quint16 value, bool msbFirst) { return advance(putU16At(value, msbFirst, cursor)); }

int HMessage::putU16At(quint16 value, bool msbFirst, qint32 position)
{
    check(position, 2);
    buffer[position + (msbFirst ? 1 : 0)] = static_cast<unsigned char>(value);
    buffer[position + (msbFirst ? 0 : 1)] = static_cast<unsigned char>(value >> 8);
    return 2;
}

int HMessage::getU16(quint16 &value, bool msbFirst) { return advance(getU16At(value, msbFirst, cursor)); }

int HMessage::getU16At(quint16 &value, bool msbFirst, qint32 position)
{
    check(position, 2);
    const unsigned low = buffer[position + (msbFirst ? 1 : 0)];
    const unsigned high = buffer[position + (msbFirst ? 0 : 1)];
    // With msbFirst the bytes 0x12 0x34 give high 0x12 and low 0x34, hence 0x1234.
    value = quint16(low | high << 8);
    return 2;
}

int HMessage::putS16(qint16 value, bool msbFirst) { return putU16(quint16(value), msbFirst); }

int HMessage::putS16At(qint16 value, bool msbFirst, qint32 position)
{
    return putU16At(quint16(value), msbFirst, position);
}

int HMessage::getS16(qint16 &value, bool msbFirst)
{
    quint16 raw = 0;
    const int count = getU16(raw, msbFirst);
    value = qint16(raw);
    return count;
}

int HMessage::getS16At(qint16 &value, bool msbFirst, qint32 position)
{
    quint16 raw = 0;
    const int count = getU16At(raw, msbFirst, position);
    value = qint16(raw);
    return count;
}

int HMessage::putU8(quint8 value) { return advance(putU8At(value, cursor)); }

int HMessage::putU8At(quint8 value, qint32 position)
{
    check(position, 1);
    buffer[position] = value;
    return 1;
}

int HMessage::getU8(quint8 &value) { return advance(getU8At(value, cursor)); }

int HMessage::getU8At(quint8 &value, qint32 position)
{
    check(position, 1);
    value = buffer[position];
    return 1;
}

int HMessage::putS8(qint8 value) { return advance(putS8At(value, cursor)); }

int HMessage::putS8At(qint8 value, qint32 position) { return putU8At(quint8(value), position); }

int HMessage::getS8(qint8 &value) { return advance(getS8At(value, cursor)); }

int HMessage::getS8At(qint8 &value, qint32 position)
{
    quint8 raw = 0;
    const int count = getU8At(raw, position);
    // Restores the sign: a stored 0x80 reads as -128.
    value = qint8(raw);
    return count;
}

int HMessage::putBlock(const void *data, qint32 count) { return advance(putBlockAt(data, count, cursor)); }

int HMessage::putBlockAt(const void *data, qint32 count, qint32 position)
{
    check(position, count);
    if (count > 0)
        std::memcpy(buffer + position, data, size_t(count));
    return count;
}

int HMessage::getBlock(void *destination, qint32 count)
{
    return advance(getBlockAt(destination, count, cursor));
}

int HMessage::getBlockAt(void *destination, qint32 count, qint32 position)
{
    check(position, count);
    if (count > 0)
        std::memcpy(destination, buffer + position, size_t(count));
    return count;
}

int HMessage::putString(const char *text) { return advance(putStringAt(text, cursor)); }

int HMessage::putStringAt(const char *text, qint32 position)
{
    const size_t size = std::strlen(text) + 1;
    // The NUL is part of the checked size, so a text that just fills the rest of the buffer
    // without it throws and writes nothing.
    check(position, qint64(size));
    std::memcpy(buffer + position, text, size);
    return int(size);
}

int HMessage::getString(char *destination, qint32 maximum)
{
    return advance(getStringAt(destination, maximum, cursor));
}

int HMessage::getStringAt(char *destination, qint32 maximum, qint32 position)
{
    // Ensures that length - position is not negative before it becomes a size_t for memchr.
    check(position, 0);
    const void *end = std::memchr(buffer + position, 0, size_t(length - position));
    if (!end)
        throw HException("message string not terminated");
    const int size = int(static_cast<const unsigned char *>(end) - (buffer + position)) + 1;
    // Only the copy is limited, not the answer: "hello" with maximum 3 copies "hel" and answers 6,
    // so getString moves the cursor past the whole stored text.
    const int copied = qMax(0, qMin(size, maximum));
    if (copied > 0)
        std::memcpy(destination, buffer + position, size_t(copied));
    return size;
}

int HMessage::putVarUnsigned(quint32) { return 0; }
int HMessage::putVarUnsignedAt(quint32, qint32) { return 0; }
int HMessage::putVarSigned(qint32) { return 0; }
int HMessage::putVarSignedAt(qint32, qint32) { return 0; }

int HMessage::getVarUnsigned(quint32 &value) { return advance(getVarUnsignedAt(value, cursor)); }

int HMessage::getVarUnsignedAt(quint32 &value, qint32 position)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        // Checked one byte at a time, so a short encoding may end exactly at the end of the
        // buffer.
        check(position, i + 1);
        const unsigned byte = buffer[position + i];
        // Each byte carries seven bits, lowest group first: 0x85 0x03 gives 5 + (3 << 7) = 389 in
        // two bytes.
        value |= quint32(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return i + 1;
    }
    // The fourth byte still announced another. Four bytes hold only 28 bits, so this value cannot
    // come from a complete encoding; any further bytes are left unread.
    value = 0xFFFFFFFFu;
    return 4;
}

int HMessage::getVarSigned(qint32 &value) { return advance(getVarSignedAt(value, cursor)); }

int HMessage::getVarSignedAt(qint32 &value, qint32 position)
{
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i) {
        check(position, i + 1);
        const unsigned byte = buffer[position + i];
        bits |= quint32(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) {
            const int width = 7 * (i + 1);
            // Bit 0x40 of the last byte is the sign and is spread over the bits above width: 0x7F
            // gives -1, while 0x3F gives 63. The width is at most 28, which keeps the shift valid.
            if (byte & 0x40)
                bits |= ~0u << width;
            value = qint32(bits);
            return i + 1;
        }
    }
    // Too long, as in the unsigned case; a complete encoding stays within 28 signed bits and never
    // yields this value.
    value = 0x7FFFFFFF;
    return 4;
}

int HMessage::reserved1() { return 0; }
int HMessage::reserved2() { return 0; }
int HMessage::reserved3() { return 0; }
int HMessage::reserved4() { return 0; }

qint32 HMessage::seek(qint32 position)
{
    const qint32 target = position == -1 ? mark : position;
    // setMark stores its position unchecked, so a mark outside the buffer is caught here, before
    // the cursor changes.
    check(target, 0);
    cursor = target;
    return cursor;
}

void HMessage::setMark(qint32 position)
{
    mark = position;
}

void HMessage::setUserValue(qint32 value)
{
    userValue = value;
}
