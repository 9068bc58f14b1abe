#pragma once

#include <QtGlobal>

#include <memory>

class HIOInterface;
class QByteArray;
class QString;

// A byte buffer with a cursor for composing and parsing binary messages. Every access is
// checked against the buffer: one outside it throws HException rather than touching memory
// that is not the message's. msbFirst selects the byte order of the wider values.
class HMessage
{
public:
    // Larger messages are refused, so a length taken from a peer cannot exhaust memory.
    static constexpr qint32 maximumLength = 16 * 1024 * 1024;

    // A zero-filled owned buffer.
    explicit HMessage(qint32 size);
    // An owned copy; null data gives an empty message.
    HMessage(const void *data, qint32 size);
    // Without copy the caller's buffer is used in place; when owned it must have come from
    // new unsigned char[], which the message then deletes.
    HMessage(void *data, qint32 size, bool owning, bool copy);
    // The bytes the hexadecimal text decodes to. A named constructor for the C string, so
    // that it cannot be mistaken for the one that copies bytes.
    static HMessage fromHex(const char *hexText, qint32 textLength);
    explicit HMessage(const QString &hexText);
    HMessage(const HMessage &other);
    HMessage &operator=(const HMessage &other);
    virtual ~HMessage();

    static HMessage concatenate(const HMessage &first, const HMessage &second);

    // Both move the whole buffer, or throw the data link's short-transfer error.
    virtual int receive(HIOInterface &link);
    virtual int send(HIOInterface &link);

    virtual int putU32(quint32 value, bool msbFirst);
    virtual int putU32At(quint32 value, bool msbFirst, qint32 position);
    virtual int getU32(quint32 &value, bool msbFirst);
    virtual int getU32At(quint32 &value, bool msbFirst, qint32 position);
    virtual int putS32(qint32 value, bool msbFirst);
    virtual int putS32At(qint32 value, bool msbFirst, qint32 position);
    virtual int getS32(qint32 &value, bool msbFirst);
    virtual int getS32At(qint32 &value, bool msbFirst, qint32 position);
    virtual int putU16(quint16 value, bool msbFirst);
    virtual int putU16At(quint16 value, bool msbFirst, qint32 position);
    virtual int getU16(quint16 &value, bool msbFirst);
    virtual int getU16At(quint16 &value, bool msbFirst, qint32 position);
    virtual int putS16(qint16 value, bool msbFirst);
    virtual int putS16At(qint16 value, bool msbFirst, qint32 position);
    virtual int getS16(qint16 &value, bool msbFirst);
    virtual int getS16At(qint16 &value, bool msbFirst, qint32 position);

    virtual int putU8(quint8 value);
    virtual int putU8At(quint8 value, qint32 position);
    virtual int getU8(quint8 &value);
    virtual int getU8At(quint8 &value, qint32 position);
    virtual int putS8(qint8 value);
    virtual int putS8At(qint8 value, qint32 position);
    virtual int getS8(qint8 &value);
    virtual int getS8At(qint8 &value, qint32 position);

    virtual int putBlock(const void *data, qint32 count);
    virtual int putBlockAt(const void *data, qint32 count, qint32 position);
    virtual int getBlock(void *destination, qint32 count);
    virtual int getBlockAt(void *destination, qint32 count, qint32 position);

    // The text and its NUL; answers its length plus one.
    virtual int putString(const char *text);
    virtual int putStringAt(const char *text, qint32 position);
    // Copies at most maximum bytes of the stored text and its NUL (a longer text arrives cut,
    // without a NUL); answers the stored text's length plus one. A stored text without a NUL
    // inside the buffer throws.
    virtual int getString(char *destination, qint32 maximum);
    virtual int getStringAt(char *destination, qint32 maximum, qint32 position);

    // Writing variable-length integers is not provided: these write nothing and answer 0.
    virtual int putVarUnsigned(quint32 value);
    virtual int putVarUnsignedAt(quint32 value, qint32 position);
    // LEB128 limited to four bytes.
    virtual int getVarUnsigned(quint32 &value);
    virtual int getVarUnsignedAt(quint32 &value, qint32 position);
    virtual int putVarSigned(qint32 value);
    virtual int putVarSignedAt(qint32 value, qint32 position);
    virtual int getVarSigned(qint32 &value);
    virtual int getVarSignedAt(qint32 &value, qint32 position);

    virtual int reserved1();
    virtual int reserved2();
    virtual int reserved3();
    virtual int reserved4();

    // -1 seeks to the mark; answers the new cursor.
    qint32 seek(qint32 position);
    void setMark(qint32 position);
    void setUserValue(qint32 value);

    unsigned char *buffer = nullptr;
    qint32 length = 0;
    bool ownsBuffer = false;
    qint32 mark = 0;
    qint32 userValue = 0;
    qint32 cursor = 0;

private:
    void allocate(qint32 size);
    void copyFrom(const void *data, qint32 size);
    void setFromHex(const char *text, qint32 textLength);
    // Throws unless [position, position + count) lies inside the buffer.
    void check(qint32 position, qint64 count) const;
    int advance(int count);

    std::unique_ptr<unsigned char[]> storage;
};
