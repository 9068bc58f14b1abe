// The TargetInterface script class: its method table and the dispatcher of method numbers.

#include "debug/TargetInterface.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "debug/TargetMemoryInterface.h"
#include "debug/TargetScriptPrototype.h"
#include "debug/TargetScriptValue.h"
#include "debug/ByteOrder.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// One row per script method: what scriptMethods() publishes about it, plus the number by which
// call() later finds the code to run.
struct MethodRow
{
    const char *name;
    int argumentCount;
    // The only link between a row and its code, being a case label in call(). Changing it here
    // without moving the case makes the script name run another method's code.
    int number;
    const char *help;
};

// Rows need not follow number order: stop is 14 but stands before go, which is 13, and peekUint32
// is 22 while pokeUint32 is 21. Together the numbers cover 11 to 44 without a gap.
const MethodRow methodRows[] = {
    {"reset", 0, 11,
     "<b>TargetInterface.reset()</b> resets the target, optionally executes the reset script and lets the target "
     "run. "},
    {"isStopped", 0, 12, "<b>TargetInterface.isStopped()</b> returns true if the target is stopped."},
    {"stop", 0, 14, "<b>TargetInterface.stop()</b> stops the target."},
    {"go", 0, 13, "<b>TargetInterface.go()</b> allows the target to run."},
    {"peekByte", 1, 15,
     "<b>TargetInterface.peekByte(address)</b> reads a byte of target memory from address and returns it."},
    {"pokeByte", 2, 16,
     "<b>TargetInterface.pokeByte(address, data)</b> writes the byte data to address in target memory."},
    {"peekWord", 1, 17,
     "<b>TargetInterface.peekWord(address)</b> reads a word as an unsigned integer from target memory from address "
     "and returns it."},
    {"pokeWord", 2, 18,
     "<b>TargetInterface.pokeWord(address, data)</b> writes data as a word value to address in target memory."},
    {"peekUint16", 1, 19,
     "<b>TargetInterface.peekUint16(address)</b> reads a 16-bit unsigned integer from target memory from address "
     "and returns it."},
    {"pokeUint16", 2, 20,
     "<b>TargetInterface.pokeUint16(address, data)</b> writes data as a 16-bit value to address in target memory."},
    {"peekUint32", 1, 22,
     "<b>TargetInterface.peekUint32(address)</b> reads a 32-bit unsigned integer from target memory from address "
     "and returns it."},
    {"pokeUint32", 2, 21,
     "<b>TargetInterface.pokeUint32(address, data)</b> writes data as a 32-bit value to address in target memory."},
    {"peekBytes", 2, 23,
     "<b>TargetInterface.peekBytes(address, length)</b> reads a block of bytes from target memory starting at "
     "address for length bytes and returns the result as an array containing the bytes read."},
    {"pokeBytes", 3, 24,
     "<b>TargetInterface.pokeBytes(address, data)</b> writes the array data containing 8-bit data to target memory "
     "at address."},
    {"peekMultUint16", 2, 25,
     "<b>TargetInterface.peekMultUint16(address, length)</b> reads length unsigned 16-bit integers from target "
     "memory starting at address and returns them as an array."},
    {"pokeMultUint16", 2, 26,
     "<b>TargetInterface.pokeMultUint16(address, data)</b> writes the array data containing 16-bit data to target "
     "memory at address."},
    {"peekMultUint32", 2, 27,
     "<b>TargetInterface.peekMultUint32(address, length)</b> reads length unsigned 32-bit integers from target "
     "memory starting at address and returns them as an array."},
    {"pokeMultUint32", 2, 28,
     "<b>TargetInterface.pokeMultUint32(address, data)</b> writes the array data containing 32-bit data to target "
     "memory at address."},
    {"eraseBytes", 2, 29,
     "<b>TargetInterface.eraseBytes(address,length)</b> erases a length block of target memory starting at "
     "address."},
    {"delay", 1, 30, "<b>TargetInterface.delay(ms)</b> waits for ms milliseconds"},
    {"message", 1, 31,
     "<b>TargetInterface.message(message)</b> outputs a target interface message to the target log."},
    {"error", 1, 32,
     "<b>TargetInterface.error(message)</b> terminates execution of the script and outputs a target interface "
     "error message to the target log."},
    {"readBinary", 1, 33,
     "<b>TargetInterface.readBinary(filename)</b> reads a block of bytes from filename and returns them in an "
     "array."},
    {"writeBinary", 2, 34, "<b>TargetInterface.writeBinary(array, filename)</b> write the bytes in array to filename."},
    {"setDeviceTypeProperty", 1, 35,
     "<b>TargetInterface.setDeviceTypeProperty(type)</b> sets the target interface's Device Type property string "
     "to type. This would typically be used by a Connect Script to override the default Device Type property and "
     "provide a custom description of the connected target."},
    {"getProjectProperty", 1, 36,
     "<b>TargetInterface.getProjectProperty(savename)</b> returns the value of the savename project property."},
    {"peekBinary", 3, 37,
     "<b>TargetInterface.peekBinary(address, length, filename)</b> reads a block of bytes from target memory "
     "starting at address for length bytes and writes them to filename."},
    {"pokeBinary", 2, 38,
     "<b>TargetInterface.pokeBinary(address, filename)</b> reads a block of bytes from filename and writes them to "
     "target memory starting at address."},
    {"getTargetProperty", 1, 39,
     "<b>TargetInterface.getTargetProperty(savename)</b> returns the value of the savename target property."},
    {"setTargetProperty", 2, 40,
     "<b>TargetInterface.setTargetProperty(savename)</b> set the value of the savename target property."},
    {"crc32", 2, 41,
     "<b>TargetInterface.crc32(address, length)</b> reads a block of bytes from target memory starting at address "
     "for length bytes, generates a crc32 on the block of bytes and returns it."},
    {"expandMacro", 1, 42, "<b>TargetInterface.expandMacro(string)</b> returns the string with macros expanded."},
    {"findByte", 3, 43,
     "<b>TargetInterface.findByte(address, length, byte)</b> returns the index of the byte in the specified target "
     "memory range."},
    {"findNotByte", 3, 44,
     "<b>TargetInterface.findNotByte(address, length, byte)</b> returns the index of the byte that isn't in the "
     "specified target memory range."},
};

// call() ignores numbers outside these bounds, so a new row numbered 45 would be published to
// scripts but do nothing until lastMethod is raised as well.
constexpr int firstMethod = 11;
constexpr int lastMethod = 44;
// Long reads go through a buffer of this size, so a large length needs no large allocation.
constexpr std::uint32_t streamChunk = 0x10000;

// Lets the cases read arguments without checking how many there are: one that the script left out
// comes back as a default-constructed value and is converted like any other.
TargetScriptValue argument(const std::vector<TargetScriptValue> &values, std::size_t index)
{
    return index < values.size() ? values[index] : TargetScriptValue();
}

// Pads to at least eight digits, so 0x1234 becomes 00001234, and shows a longer number in full.
// The callers put the 0x in front.
QString hex8(std::uint64_t address)
{
    return QStringLiteral("%1").arg(quint64(address), 8, 16, QLatin1Char('0'));
}

// Control never comes back from here, so a caller can use the data it asked for right after its
// failure check.
[[noreturn]] void readFailed(std::uint64_t address)
{
    throw HException(QStringLiteral("Cannot read target memory at 0x") + hex8(address));
}

// The write itself runs while the first argument is being evaluated; this sees only the outcome.
// True passes silently, false becomes an exception that ends the script call.
void checkWritten(bool written, std::uint64_t address)
{
    if (!written)
        throw HException(QStringLiteral("Cannot write target memory at 0x") + hex8(address));
}

// Turns a null memory into an exception at the point of use. Methods that need no memory, such as
// delay or expandMacro, never come through here and so work without one.
TargetMemoryInterface &memoryOf(TargetMemoryInterface *memory)
{
    if (!memory)
        throw HException("target interface has no memory");
    return *memory;
}

// Reads length bytes in pieces of the memory's read limit (and of at most streamChunk), handing
// each piece to the sink; the sink answers false to stop early.
template<typename Sink>
void readStream(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t length, Sink sink)
{
    // Never larger than streamChunk: a length of 0x18000 still gets a buffer of 0x10000 bytes. The
    // limit given to nextBlockSize below is capped at the same constant, and the two must change
    // together or a piece could overrun the buffer.
    std::vector<std::uint8_t> buffer(std::min<std::uint32_t>(length, streamChunk));
    // Kept in 64 bits, with the loop counting down the remaining bytes instead of comparing
    // addresses. A range that ends at the top of the 32-bit space, such as 0xFFFFFFF0 with length
    // 0x10, therefore still ends normally.
    std::uint64_t at = address;
    std::uint64_t remaining = length;
    while (remaining > 0) {
        const std::uint32_t n = nextBlockSize(remaining, std::min(memory.maxReadBlock(), streamChunk));
        // The error names the start of the piece that failed, not the start of the whole range.
        if (!memory.read(std::uint32_t(at), n, buffer.data()))
            readFailed(at);
        // Stopping early is not reported to the caller, so a sink that needs to tell why it
        // stopped must record that in a captured variable, as findIn does with found and
        // peekBinary with written.
        if (!sink(buffer.data(), n))
            return;
        at += n;
        remaining -= n;
    }
}

// A double holds every 32-bit unsigned integer exactly, so no element loses precision on its way
// to the script.
TargetScriptValue arrayOf(const std::vector<std::uint32_t> &values)
{
    return TargetScriptValue::fromArray(std::vector<double>(values.begin(), values.end()));
}

// The index of the first byte that matches (or, with different, does not match) the byte.
std::uint32_t findIn(TargetMemoryInterface &memory, std::uint32_t address, std::uint32_t length, std::uint8_t byte,
                     bool different)
{
    // Counts the bytes in the pieces already searched, so that a hit is reported relative to the
    // start of the range. A hit at offset 5 of a second piece, after a first one of 0x10000 bytes,
    // gives 0x10005.
    std::uint32_t index = 0;
    // Stands when nothing matches: a search of 16 bytes without a hit answers 16, one past the
    // last valid index.
    std::uint32_t found = length;
    readStream(memory, address, length, [&](const std::uint8_t *bytes, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            // With different false this holds for an equal byte; with different true the test is
            // inverted and holds for an unequal one.
            if ((bytes[i] == byte) != different) {
                found = index + i;
                return false;
            }
        }
        index += n;
        return true;
    });
    return length == 0 ? 0 : found;
}

} // namespace

// Builds the published descriptions from methodRows on each call. The full name is derived from
// the short one, so reset becomes TargetInterface.prototype.reset.
std::vector<TargetScriptMethod> TargetInterface::scriptMethods()
{
    std::vector<TargetScriptMethod> methods;
    for (const MethodRow &row : methodRows) {
        const QString name = QLatin1String(row.name);
        methods.push_back({name, QStringLiteral("TargetInterface.prototype.") + name, row.argumentCount, 0,
                           row.number, QLatin1String(row.help)});
    }
    return methods;
}

// Hands the table to the script engine's prototype. The number given with each method is the one
// that call() expects as its first parameter.
void TargetInterface::addPrototypeMethods(TargetScriptPrototype &prototype)
{
    for (const TargetScriptMethod &method : scriptMethods())
        prototype.defineMethod(method);
}

void TargetInterface::createPrototype(TargetScriptPrototype &prototype)
{
    addPrototypeMethods(prototype);
}

// Runs the method with the given number. On entry values holds the script's arguments; on return
// its first slot holds the result. Failed memory accesses leave as an HException, and an unknown
// number leaves values untouched.
void TargetInterface::call(int method, std::vector<TargetScriptValue> &values)
{
    if (method < firstMethod || method > lastMethod)
        return;
    ProjectTargetInterfaceHelperFunctions &helpers = checkedCallbacks();
    // Overwrites the first argument, so a case has to finish with address() and argument(values,
    // 0) before it calls this. The resize serves calls made without arguments, where there is no
    // first slot yet.
    const auto result = [&](const TargetScriptValue &value) {
        if (values.empty())
            values.resize(1);
        values[0] = value;
    };
    // Converts the first slot anew at each use, which is why it stops giving the address once
    // result has run.
    const auto address = [&] { return argument(values, 0).toUint32(); };
    // Run control is handled first, before dataMemory() is asked for. Every other number falls
    // through to the second switch.
    switch (method) {
    case 11:
        reset(false, false);
        result(TargetScriptValue());
        return;
    case 12:
        result(TargetScriptValue::fromBool(isStopped()));
        return;
    case 13:
        go();
        result(TargetScriptValue());
        return;
    case 14:
        stop();
        result(TargetScriptValue());
        return;
    default:
        break;
    }

    TargetMemoryInterface *data = dataMemory();
    switch (method) {
    case 15: {
        std::uint8_t byte = 0;
        if (!memoryOf(data).readMemory(address(), 1, &byte))
            readFailed(address());
        result(TargetScriptValue::fromNumber(byte));
        return;
    }
    case 16:
        // No result: the call yields its first argument.
        checkWritten(memoryOf(data).writeUint8(address(), std::uint8_t(argument(values, 1).toUint32())), address());
        return;
    case 17: {
        TargetMemoryInterface &memory = memoryOf(data);
        // The clamp keeps the read within the eight-byte buffer below, whatever word size the
        // memory reports.
        const int size = std::clamp(memory.wordSize(), 1, 8);
        std::uint8_t bytes[8] = {};
        if (!memory.read(address(), std::uint32_t(size), bytes))
            readFailed(address());
        // The bytes are assembled in the target's byte order, not the host's. The result travels
        // as a double, which is exact for integers up to 2 to the power 53.
        result(TargetScriptValue::fromNumber(double(getSizedValue(bytes, 0, size, memory.isBigEndian()))));
        return;
    }
    case 18:
        checkWritten(memoryOf(data).writeWord(address(), argument(values, 1).toUint32()), address());
        result(TargetScriptValue());
        return;
    case 19: {
        std::uint16_t value = 0;
        if (!memoryOf(data).readUint16s(address(), 1, &value))
            readFailed(address());
        result(TargetScriptValue::fromNumber(value));
        return;
    }
    case 20:
        // The cast keeps the low 16 bits, so data of 0x12345 is written as 0x2345.
        checkWritten(memoryOf(data).writeUint16(address(), std::uint16_t(argument(values, 1).toUint32())), address());
        result(TargetScriptValue());
        return;
    case 21:
        checkWritten(memoryOf(data).writeUint32(address(), argument(values, 1).toUint32()), address());
        result(TargetScriptValue());
        return;
    case 22: {
        std::uint32_t value = 0;
        if (!memoryOf(data).readUint32s(address(), 1, &value))
            readFailed(address());
        result(TargetScriptValue::fromNumber(value));
        return;
    }
    case 23: {
        const std::uint32_t length = argument(values, 1).toUint32();
        std::vector<double> bytes;
        // Collects the pieces into one array. A length of 0 reads nothing and yields an empty
        // array.
        readStream(memoryOf(data), address(), length, [&](const std::uint8_t *chunk, std::uint32_t n) {
            bytes.insert(bytes.end(), chunk, chunk + n);
            return true;
        });
        result(TargetScriptValue::fromArray(std::move(bytes)));
        return;
    }
    case 24: {
        const std::vector<std::uint32_t> elements = argument(values, 1).arrayValues(8);
        std::vector<std::uint8_t> bytes(elements.begin(), elements.end());
        // An empty vector may answer a null data pointer, so a zero-length write is given the
        // address of this byte instead.
        const std::uint8_t none = 0;
        checkWritten(memoryOf(data).writeMemory(address(), std::uint32_t(bytes.size()),
                                                bytes.empty() ? &none : bytes.data()),
                     address());
        result(TargetScriptValue());
        return;
    }
    case 25: {
        // The length counts elements, not bytes: 4 covers 8 bytes of target memory. Unlike
        // peekBytes this is one request, so a failure reports the start address and no partial
        // array is returned.
        std::vector<std::uint16_t> read(argument(values, 1).toUint32());
        if (!memoryOf(data).readUint16s(address(), std::uint32_t(read.size()), read.data()))
            readFailed(address());
        result(arrayOf(std::vector<std::uint32_t>(read.begin(), read.end())));
        return;
    }
    case 26: {
        const std::vector<std::uint32_t> elements = argument(values, 1).arrayValues(16);
        std::vector<std::uint16_t> halves(elements.begin(), elements.end());
        checkWritten(memoryOf(data).writeUint16s(address(), std::uint32_t(halves.size()), halves.data()), address());
        result(TargetScriptValue());
        return;
    }
    case 27: {
        std::vector<std::uint32_t> read(argument(values, 1).toUint32());
        if (!memoryOf(data).readUint32s(address(), std::uint32_t(read.size()), read.data()))
            readFailed(address());
        result(arrayOf(read));
        return;
    }
    case 28: {
        const std::vector<std::uint32_t> elements = argument(values, 1).arrayValues(32);
        checkWritten(memoryOf(data).writeUint32s(address(), std::uint32_t(elements.size()), elements.data()),
                     address());
        result(TargetScriptValue());
        return;
    }
    case 29: {
        TargetMemoryInterface &memory = memoryOf(data);
        // Stays outside the try block, so endErase runs only after a beginErase that succeeded.
        memory.beginErase();
        try {
            memory.eraseRange(address(), argument(values, 1).toUint32(), nullptr, nullptr);
        } catch (...) {
            // Closes the erase before passing the error on; otherwise a failed eraseRange would
            // leave the memory between beginErase and endErase.
            memory.endErase();
            throw;
        }
        memory.endErase();
        result(TargetScriptValue());
        return;
    }
    case 30:
        // Capped before the conversion to int, because 0xFFFFFFFF would otherwise turn into a
        // negative delay; it becomes 2147483647 ms. No result is set, so the first argument stays
        // in its slot.
        sleepMilliseconds(int(std::min<std::uint32_t>(argument(values, 0).toUint32(), INT_MAX)));
        return;
    case 31:
        helpers.output(argument(values, 0).toString(), 0);
        return;
    case 32: {
        const QString text = argument(values, 0).toString();
        // The log line gets the prefix while the exception carries the bare message. Throwing is
        // what ends the script.
        helpers.output(QStringLiteral("error: ") + text, 0);
        throw HException(text.toLatin1());
    }
    case 33: {
        QFile file(helpers.expandMacros(argument(values, 0).toString()));
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened is no exception here: the script receives a default
            // value and can test for it.
            result(TargetScriptValue());
            return;
        }
        const QByteArray bytes = file.readAll();
        // Going through unsigned bytes makes 0xFF arrive as 255; a plain char may be signed and
        // would give -1.
        result(TargetScriptValue::fromArray(std::vector<double>(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                                reinterpret_cast<const std::uint8_t *>(bytes.constData())
                                                                    + bytes.size())));
        return;
    }
    case 34: {
        // The help text names the array first; the method has always read the name first.
        // Either order works.
        TargetScriptValue name = argument(values, 0);
        TargetScriptValue array = argument(values, 1);
        // Swaps only when the kinds leave no doubt. If both or neither are arrays, the first
        // argument is taken as the name.
        if (name.kind() == TargetScriptValue::Array && array.kind() != TargetScriptValue::Array)
            std::swap(name, array);
        const QString path = helpers.expandMacros(name.toString());
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failure
        // part way leaves an existing file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            result(TargetScriptValue());
            return;
        }
        const std::vector<std::uint32_t> elements = array.arrayValues(8);
        QByteArray bytes;
        bytes.reserve(qsizetype(elements.size()));
        for (std::uint32_t element : elements)
            bytes.append(char(element));
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw HException(QStringLiteral("Cannot write ") + path);
        result(TargetScriptValue());
        return;
    }
    case 35:
        setDeviceType(argument(values, 0).toString());
        return;
    case 36: {
        const QString text = helpers.projectPropertyText(argument(values, 0).toString(), true, QString());
        // A null text and an empty one differ: null gives a default value, while an empty but
        // non-null text comes back as a string.
        result(text.isNull() ? TargetScriptValue() : TargetScriptValue::fromString(text));
        return;
    }
    case 37: {
        const std::uint32_t length = argument(values, 1).toUint32();
        const QString path = helpers.expandMacros(argument(values, 2).toString());
        QSaveFile file(path);
        // Opened before target memory is touched, so a path that cannot be opened costs no read.
        if (!file.open(QIODevice::WriteOnly)) {
            result(TargetScriptValue());
            return;
        }
        bool written = true;
        readStream(memoryOf(data), address(), length, [&](const std::uint8_t *chunk, std::uint32_t n) {
            // A short write stops the stream, and the check after it raises the error. If the
            // memory read throws instead, the file is never committed and an earlier one with this
            // name survives.
            written = file.write(reinterpret_cast<const char *>(chunk), n) == qint64(n);
            return written;
        });
        if (!written || !file.commit())
            throw HException(QStringLiteral("Cannot write ") + path);
        result(TargetScriptValue());
        return;
    }
    case 38: {
        QFile file(helpers.expandProjectMacros(argument(values, 1).toString()));
        if (!file.open(QIODevice::ReadOnly)) {
            result(TargetScriptValue());
            return;
        }
        const QByteArray bytes = file.readAll();
        TargetMemoryInterface &memory = memoryOf(data);
        std::uint64_t at = address();
        std::uint64_t remaining = std::uint64_t(bytes.size());
        const auto *next = reinterpret_cast<const std::uint8_t *>(bytes.constData());
        while (remaining > 0) {
            // The file is read whole, but it goes to the target in pieces that respect the
            // memory's write limit. If one fails, the error names its address and the pieces
            // before it stay written.
            const std::uint32_t n = nextBlockSize(remaining, memory.maxWriteBlock());
            checkWritten(memory.write(std::uint32_t(at), n, next), at);
            at += n;
            next += n;
            remaining -= n;
        }
        result(TargetScriptValue());
        return;
    }
    case 39:
    case 40: {
        PropertyValueList list(false);
        allProperties(list);
        const QString saveName = argument(values, 0).toString();
        PropertyValue *found = nullptr;
        // Matches on the name of the property class and skips values that have none. The first
        // match wins.
        for (PropertyValue *value : list) {
            if (value->propertyClass() && value->propertyClass()->name() == saveName) {
                found = value;
                break;
            }
        }
        if (method == 39) {
            result(found ? TargetScriptValue::fromString(found->value()) : TargetScriptValue());
        } else {
            // Setting an unknown name is silently ignored, just as reading one yields a default
            // value and not an error.
            if (found)
                found->setValue(argument(values, 1).toString());
            result(TargetScriptValue());
        }
        return;
    }
    case 41: {
        // The running value is carried from piece to piece and finalised once, so the result does
        // not depend on how the range was split.
        quint32 crc = crcInitial();
        readStream(memoryOf(data), address(), argument(values, 1).toUint32(),
                   [&](const std::uint8_t *chunk, std::uint32_t n) {
                       crc = crcUpdate(chunk, n, crc);
                       return true;
                   });
        result(TargetScriptValue::fromNumber(crcFinal(crc)));
        return;
    }
    case 42:
        result(TargetScriptValue::fromString(helpers.expandProjectMacros(argument(values, 0).toString())));
        return;
    case 43:
    case 44:
        // The byte is cut to its low 8 bits, so -1 searches for 0xFF.
        result(TargetScriptValue::fromNumber(findIn(memoryOf(data), address(), argument(values, 1).toUint32(),
                                                    std::uint8_t(argument(values, 2).toInt32()), method == 44)));
        return;
    default:
        return;
    }
}
