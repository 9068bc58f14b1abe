/*
 * Checks HMessage, a byte buffer of fixed length with a cursor. The plain put and get calls work
 * at the cursor, move it on and return the number of bytes used; the variants ending in At take an
 * offset and leave the cursor where it is. Access outside the buffer throws HException before
 * anything is changed. The later tests cover who owns the bytes after construction and copying,
 * and the transfer of whole messages over a socket pair.
 */
#include "base/HMessage.h"

#include "base/HException.h"
#include "base/HSocketLink.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Takes the full length, whatever the cursor position.
QByteArray bytesOf(const HMessage &message)
{
    return QByteArray(reinterpret_cast<const char *>(message.buffer), message.length);
}

// Any other exception type passes through and fails the test, so the error type is checked too.
bool throwsOutOfBounds(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &) {
        return true;
    }
    return false;
}

} // namespace

TEST(HMessageTest, FixedWidthValuesInBothByteOrders)
{
    // Exactly the space for all the values below: 14 bytes written through the cursor and 4 at
    // offset 14.
    HMessage message(18);
    // True puts the high byte first, giving 11 22 33 44; false gives 44 33 22 11.
    EXPECT_EQ(message.putU32(0x11223344, true), 4);
    EXPECT_EQ(message.cursor, 4);
    EXPECT_EQ(message.putU32(0x11223344, false), 4);
    EXPECT_EQ(message.putU16(0xA1B2, true), 2);
    // As 16 bits -2 is FFFE, stored low byte first as fe ff.
    EXPECT_EQ(message.putS16(-2, false), 2);
    EXPECT_EQ(message.putU8(0x7F), 1);
    EXPECT_EQ(message.putS8(-1), 1);
    EXPECT_EQ(message.putS32At(-2, true, 14), 4);
    EXPECT_EQ(message.cursor, 14);
    EXPECT_EQ(bytesOf(message).toHex(), "1122334444332211a1b2feff7ffffffffffe");

    // Reading starts again from the front, with the same order and byte orders as the writing.
    message.seek(0);
    quint32 u32 = 0;
    qint32 s32 = 0;
    quint16 u16 = 0;
    qint16 s16 = 0;
    quint8 u8 = 0;
    qint8 s8 = 0;
    EXPECT_EQ(message.getU32(u32, true), 4);
    EXPECT_EQ(u32, 0x11223344u);
    EXPECT_EQ(message.getU32(u32, false), 4);
    EXPECT_EQ(u32, 0x11223344u);
    EXPECT_EQ(message.getU16(u16, true), 2);
    EXPECT_EQ(u16, 0xA1B2);
    EXPECT_EQ(message.getS16(s16, false), 2);
    EXPECT_EQ(s16, -2);
    EXPECT_EQ(message.getU8(u8), 1);
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(message.getS8(s8), 1);
    EXPECT_EQ(s8, -1);
    EXPECT_EQ(message.getS32At(s32, true, 14), 4);
    EXPECT_EQ(s32, -2);
    EXPECT_EQ(message.cursor, 14);
}

TEST(HMessageTest, VariableLengthIntegers)
{
    struct Case
    {
        const char *hex;
        bool isSigned;
        qint64 expected;
        int count;
    };
    // Each byte gives seven bits, lowest group first, and its top bit announces another byte: E5
    // 8E 26 is 101 + 14 * 128 + 38 * 16384 = 624485. For signed values bit 6 of the last byte is
    // the sign, so 7F is 127 - 128 = -1. Four bytes is the limit: if the fourth still announces
    // another, the result is the largest value of the type and the cursor stops at 4.
    const Case cases[] = {
        {"E58E26", false, 624485, 3},
        {"7F", false, 127, 1},
        {"00", false, 0, 1},
        {"FFFFFF7F", false, 0x0FFFFFFF, 4},
        {"FFFFFFFF", false, 0xFFFFFFFF, 4},
        {"80808000", false, 0, 4},
        {"8080808001", false, 0xFFFFFFFF, 4},
        {"7F", true, -1, 1},
        {"3F", true, 63, 1},
        {"C0BB78", true, -123456, 3},
        {"FFFFFFFF", true, 0x7FFFFFFF, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        HMessage message(QString::fromLatin1(c.hex));
        if (c.isSigned) {
            qint32 value = 0;
            EXPECT_EQ(message.getVarSigned(value), c.count);
            EXPECT_EQ(value, c.expected);
        } else {
            quint32 value = 0;
            EXPECT_EQ(message.getVarUnsigned(value), c.count);
            EXPECT_EQ(value, quint64(c.expected));
        }
        EXPECT_EQ(message.cursor, c.count);
    }
    HMessage writable(4);
    EXPECT_EQ(writable.putVarUnsigned(5), 0);
    EXPECT_EQ(writable.putVarSignedAt(-5, 0), 0);
    EXPECT_EQ(writable.cursor, 0);
}

TEST(HMessageTest, StringsAreCutToTheDestinationButSkippedWhole)
{
    HMessage message(16);
    // The closing NUL is stored and counted, so five letters take six bytes and an empty string
    // takes one.
    EXPECT_EQ(message.putString("hello"), 6);
    EXPECT_EQ(message.putString(""), 1);
    message.seek(0);
    char cut[8];
    std::memset(cut, 'Z', sizeof cut);
    // Four characters fit and no NUL is added; the Z behind them shows that nothing was written
    // past the given size. The return value and the cursor still cover the whole stored string, so
    // the next read starts at the following one.
    EXPECT_EQ(message.getString(cut, 4), 6);
    EXPECT_EQ(std::string(cut, 5), "hellZ");
    EXPECT_EQ(message.cursor, 6);
    char whole[8];
    EXPECT_EQ(message.getStringAt(whole, 8, 0), 6);
    EXPECT_STREQ(whole, "hello");
    EXPECT_EQ(message.getString(whole, 8), 1);
    EXPECT_STREQ(whole, "");
}

TEST(HMessageTest, AccessOutsideTheBufferThrows)
{
    // The text is read as hex digits, so the buffer holds the four bytes "ABCD".
    HMessage message(QString("41424344"));
    ASSERT_EQ(message.length, 4);
    quint32 u32;
    quint16 u16;
    quint8 u8;
    char text[8];
    quint32 var;
    // The actions share one message. Offset 0x7FFFFFFE plus four bytes does not fit a signed
    // 32-bit int, so the range check must not rest on that sum. "abcd" fails because its NUL would
    // be a fifth byte, and in "8080" the last byte announces one that is not there.
    const std::function<void()> bad[] = {
        [&] { message.getU32At(u32, true, 1); },
        [&] { message.getU16At(u16, true, 3); },
        [&] { message.getU8At(u8, 4); },
        [&] { message.getU8At(u8, -1); },
        [&] { message.putU32At(1, true, 0x7FFFFFFE); },
        [&] { message.putBlockAt("12345", 5, 0); },
        [&] { message.getBlockAt(text, -1, 0); },
        [&] { message.putStringAt("abcd", 0); },
        // The stored text has no NUL inside the buffer.
        [&] { message.getStringAt(text, 8, 0); },
        [&] { message.getVarUnsignedAt(var, 4); },
        [&] { HMessage truncated(QString("8080")); truncated.getVarUnsigned(var); },
        [&] { qint32 s; HMessage truncated(QString("FF")); truncated.getVarSigned(s); },
        [&] { message.seek(5); },
        [&] { HMessage tooLong(HMessage::maximumLength + 1); },
        [&] { HMessage negative(-1); },
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(throwsOutOfBounds(bad[i]));
    }
    // None of the refused writes may have changed a byte.
    EXPECT_EQ(bytesOf(message), "ABCD");
    EXPECT_EQ(message.getU32At(u32, false, 0), 4);
    EXPECT_EQ(u32, 0x44434241u);
    // The position just behind the last byte is allowed; only going beyond it throws.
    EXPECT_EQ(message.seek(4), 4);
    message.setMark(2);
    // A seek to -1 goes to the mark.
    EXPECT_EQ(message.seek(-1), 2);
}

TEST(HMessageTest, ConstructionCopyAndConcatenation)
{
    unsigned char bytes[4] = {1, 2, 3, 4};
    // The last two arguments say whether the message owns the buffer and whether it copies the
    // bytes. With neither, it works on the caller's array, which has to outlive it. A copy is
    // owned in any case, even though the first flag is false.
    HMessage borrowed(bytes, 4, false, false);
    EXPECT_EQ(borrowed.buffer, bytes);
    EXPECT_FALSE(borrowed.ownsBuffer);
    HMessage copied(bytes, 4, false, true);
    EXPECT_NE(copied.buffer, bytes);
    EXPECT_TRUE(copied.ownsBuffer);
    HMessage owned(new unsigned char[3]{7, 8, 9}, 3, true, false);
    EXPECT_TRUE(owned.ownsBuffer);

    borrowed.setMark(3);
    borrowed.setUserValue(42);
    borrowed.seek(1);
    // Copying a borrowing message shares the same array and takes over cursor, mark and user
    // value.
    HMessage sharedCopy(borrowed);
    EXPECT_EQ(sharedCopy.buffer, bytes);
    EXPECT_EQ(sharedCopy.mark, 3);
    EXPECT_EQ(sharedCopy.userValue, 42);
    EXPECT_EQ(sharedCopy.cursor, 1);
    // An owner's copy gets its own buffer; with a shared one, both would be responsible for
    // freeing it.
    HMessage ownCopy(copied);
    EXPECT_NE(ownCopy.buffer, copied.buffer);
    EXPECT_EQ(bytesOf(ownCopy), bytesOf(copied));
    HMessage assigned(1);
    assigned = owned;
    EXPECT_EQ(bytesOf(assigned), QByteArray("\x07\x08\x09"));

    const HMessage joined = HMessage::concatenate(copied, owned);
    EXPECT_EQ(bytesOf(joined).toHex(), "01020304070809");
    // A null pointer gives an empty message, whatever length is passed.
    EXPECT_EQ(HMessage(static_cast<const void *>(nullptr), 5).length, 0);
    EXPECT_EQ(bytesOf(HMessage("abc", 3)), "abc");
    // A digit standing alone before a space or the end makes a byte by itself: "F A3 4" gives 0f
    // a3 04. With a length of -1 the whole string is used.
    EXPECT_EQ(bytesOf(HMessage::fromHex("F A3 4", 6)).toHex(), "0fa304");
    EXPECT_EQ(bytesOf(HMessage::fromHex("ABC", -1)).toHex(), "ab0c");
    EXPECT_EQ(HMessage(QString()).length, 0);
}

TEST(HMessageTest, SendAndReceiveTheWholeBuffer)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    HSocketLink sender(pair[0]);
    HSocketLink receiver(pair[1]);
    HMessage out(QString("DEADBEEF0102"));
    EXPECT_EQ(out.send(sender), 0);
    // The receiver must know the length beforehand, because receive() fills the buffer it already
    // has.
    HMessage in(6);
    EXPECT_EQ(in.receive(receiver), 0);
    EXPECT_EQ(bytesOf(in), bytesOf(out));

    // A peer that sends part of a message and goes is an error, not a half-filled message.
    ASSERT_EQ(::write(pair[0], "ab", 2), 2);
    ::close(pair[0]);
    // Two of the four bytes arrive before the end of the stream.
    HMessage partial(4);
    EXPECT_THROW(partial.receive(receiver), HException);
    ::close(pair[1]);
}
