/*
 * Lets scripts edit one binary image held in memory. install publishes the method table on the
 * script object, and call picks the operation by the method id and works on m_data, which keeps
 * its content between calls. Offsets and lengths arrive as unsigned 32-bit numbers and are checked
 * or clipped against the current size before the bytes are touched. Files are read and written
 * only by load, save and saveRange; the other methods change or inspect memory alone.
 */
#include "script/BinaryFileESClass.h"

#include "base/Encoding.h"
#include "base/SystemServices.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const crcHelp =
    "<b>BinaryFile.crc32(offset, length)</b> returns the CRC-32 checksum of an address range <i>length</i> bytes "
    "long, starting at <i>offset</i>. This function computes a CRC-32 checksum on a block of data using the standard "
    "CRC-32 polynomial (0x04C11DB7) with an initial value of 0xFFFFFFFF. Note that this implementation doesn't "
    "reflect the input or the output and the result is inverted.";

struct Method
{
    const char *name;
    int length;
    const char *help;
};

// A row's position is its method id, and the switch in call uses these numbers directly. A row
// inserted in the middle would shift the later ids, so new methods belong at the end, with a
// matching case.
const Method methods[] = {
    {"load", 1, "<b>BinaryFile.load(path)</b> loads binary file from <i>path</i>."},
    {"save", 1, "<b>BinaryFile.save(path)</b> saves binary file to <i>path</i>."},
    {"saveRange", 3,
     "<b>BinaryFile.saveRange(path, offset, length)</b> saves part of the binary file to <i>path</i>. The "
     "<i>offset</i> argument specifies the byte offset to start from. The <i>length</i> argument specifies the "
     "maximum number of bytes that should be saved."},
    {"peekUint32", 2,
     "<b>BinaryFile.peekUint32(offset, littleEndian)</b> returns a 32-bit word peeked from <i>offset</i>. The "
     "<i>littleEndian</i> argument specifies the endianness of the access, if true or undefined it will be little "
     "endian, otherwise it will be big endian."},
    {"pokeUint32", 3,
     "<b>BinaryFile.pokeUint32(offset, value, littleEndian)</b> poke a <i>value</i> to 32-bit word located at "
     "<i>offset</i>. The <i>littleEndian</i> argument specifies the endianness of the access, if true or undefined it "
     "will be little endian, otherwise it will be big endian."},
    {"peekBytes", 2,
     "<b>BinaryFile.peekBytes(offset, length)</b> returns byte array containing <i>length</i> bytes peeked from "
     "<i>offset</i>."},
    {"pokeBytes", 2, "<b>BinaryFile.pokeBytes(offset, byteArray)</b> poke byte array <i>byteArray</i> to <i>offset</i>."},
    {"crc32", 2, crcHelp},
    {"length", 0, "<b>BinaryFile.length()</b> returns the length of the binary file in bytes."},
    {"resize", 2,
     "<b>BinaryFile.resize(length, fill)</b> resizes the binary image to <i>length</i> bytes. If the operation "
     "extends the size, the binary image will be padded with bytes of value <i>fill</i>."},
};

// Creates or truncates the file (owner-only when new) and writes every byte; a short write
// or a failed close is a failure.
bool writeWhole(const QString &path, const char *data, qint64 count)
{
    // O_TRUNC discards the old content at once, so a write that fails afterwards does not leave
    // the previous file intact.
    const int fd = openFileDescriptor(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeToDescriptor(fd, data, size_t(count));
    // close stands first so that the descriptor is released even when the write failed; with the
    // operands swapped, a failed write would skip it.
    return ::close(fd) == 0 && written;
}

} // namespace

BinaryFileESClass::BinaryFileESClass()
    : ESClass("BinaryFile")
{
}

ESObject *BinaryFileESClass::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    int id = 0;
    for (const Method &m : methods) {
        // The local array keeps the joined name alive while defineMethod uses the pointer to it.
        const QByteArray qualified = QByteArray("BinaryFile.prototype.") + m.name;
        context->defineMethod(object, ESMethodDescriptor(m.name, qualified.constData(), m.length, id++, m.help),
                              context->functionPrototype, this);
    }
    return object;
}

void BinaryFileESClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                             ESValue *arguments)
{
    // The result shares its slot with the first argument, so a case has to read arguments[0]
    // before it stores a result.
    ESValue &result = arguments[0];
    // Taken before the switch, so it is the old size once load or resize has changed the image;
    // load works with fileSize instead.
    const qint64 size = m_data.size();
    // The tail from offset, at most length bytes; 0 when the offset lies beyond the image.
    auto span = [&](qint64 offset, qint64 length) { return offset >= size ? 0 : std::min(length, size - offset); };
    switch (function->methodId) {
    case 0: {
        // The old image goes first, so it is lost even if the new file cannot be opened or is too
        // large.
        m_data.clear();
        QFile file(context->toString(arguments[0]));
        if (!file.open(QIODevice::ReadOnly)) {
            result = ESContext::booleanValue(false);
            return;
        }
        const qint64 fileSize = file.size();
        if (fileSize > maximumSize)
            context->throwError(context->rangeErrorClass, QStringLiteral("binary file too large"));
        QByteArray bytes = file.read(fileSize);
        // A short read keeps the bytes that did arrive as the image, but reports false.
        const bool complete = bytes.size() == fileSize;
        m_data = bytes;
        result = ESContext::booleanValue(complete);
        return;
    }
    case 1:
        if (m_data.isEmpty())
            return;
        result = ESContext::booleanValue(writeWhole(context->toString(arguments[0]), m_data.constData(), size));
        return;
    case 2: {
        const qint64 offset = context->toUint32(arguments[1]);
        if (m_data.isEmpty() || offset >= size)
            return;
        // The length is a maximum: with a 10-byte image, offset 8 and length 4 save the last 2
        // bytes.
        const qint64 count = span(offset, context->toUint32(arguments[2]));
        result = ESContext::booleanValue(
            writeWhole(context->toString(arguments[0]), m_data.constData() + offset, count));
        return;
    }
    case 3: {
        const qint64 offset = context->toUint32(arguments[0]);
        // The sum is made in 64 bits and cannot wrap for a 32-bit offset. In an 8-byte image
        // offset 4 is the last one accepted; 5 would need a ninth byte. An offset of -1 converts
        // to 4294967295 and is refused too.
        if (offset + 4 > size) {
            result.setUndefined();
            return;
        }
        // Leaving the argument out means little endian, so undefined is tested before the
        // conversion, which would make it false.
        const bool little = arguments[1].isUndefined() || context->toBoolean(arguments[1]);
        const auto *p = reinterpret_cast<const unsigned char *>(m_data.constData()) + offset;
        const quint32 word = little ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                                    : quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16 | quint32(p[0]) << 24;
        result.setNumber(word);
        return;
    }
    case 4: {
        const qint64 offset = context->toUint32(arguments[0]);
        if (offset + 4 > size) {
            result = ESContext::booleanValue(false);
            return;
        }
        const quint32 value = context->toUint32(arguments[1]);
        const bool little = arguments[2].isUndefined() || context->toBoolean(arguments[2]);
        auto *p = reinterpret_cast<unsigned char *>(m_data.data()) + offset;
        // Byte i of the value, counted from the lowest, goes to position i or, for big endian, 3 -
        // i. 0x11223344 is stored as 44 33 22 11 in little endian and as 11 22 33 44 in big
        // endian.
        for (int i = 0; i < 4; ++i)
            p[little ? i : 3 - i] = static_cast<unsigned char>(value >> (8 * i));
        result = ESContext::booleanValue(true);
        return;
    }
    case 5: {
        const qint64 offset = context->toUint32(arguments[0]);
        const qint64 count = span(offset, context->toUint32(arguments[1]));
        // An offset at or beyond the end and a length of zero both give undefined, not an empty
        // array. The cast to int below fits because load and resize keep the image within
        // maximumSize, 2^30 bytes.
        if (count <= 0) {
            result.setUndefined();
            return;
        }
        result.setObject(context->newByteArray(reinterpret_cast<const unsigned char *>(m_data.constData()) + offset,
                                               int(count)));
        return;
    }
    case 6: {
        const qint64 offset = context->toUint32(arguments[0]);
        const std::vector<unsigned char> bytes = context->byteArrayArgument(arguments[1]);
        // Poking never enlarges the image. Bytes that would pass the end are dropped, and the call
        // still returns true if at least one was written.
        const qint64 count = span(offset, qint64(bytes.size()));
        if (count <= 0) {
            result = ESContext::booleanValue(false);
            return;
        }
        std::copy(bytes.begin(), bytes.begin() + count, m_data.begin() + offset);
        result = ESContext::booleanValue(true);
        return;
    }
    case 7: {
        // The range is clipped to the image, so a length that is too large gives the checksum of
        // the tail.
        const qint64 offset = context->toUint32(arguments[0]);
        const qint64 count = span(offset, context->toUint32(arguments[1]));
        if (count <= 0) {
            result.setUndefined();
            return;
        }
        result.setNumber(crc32(m_data.constData() + offset, size_t(count)));
        return;
    }
    case 8:
        result.setNumber(double(size));
        return;
    case 9: {
        const qint64 length = context->toUint32(arguments[0]);
        if (length > maximumSize)
            context->throwError(context->rangeErrorClass, QStringLiteral("binary image too large"));
        // Only growth needs a fill byte, 0xff by default. Just the low 8 bits of the argument
        // count, so 0x141 fills with 0x41. An equal length takes the other branch and changes
        // nothing.
        if (length > size) {
            const char fill = arguments[1].isUndefined() ? char(0xff) : char(context->toUint32(arguments[1]) & 0xff);
            m_data.append(QByteArray(length - size, fill));
        } else {
            m_data.truncate(length);
        }
        result.setUndefined();
        return;
    }
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
    }
}
