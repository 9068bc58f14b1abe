// The debug-I/O requests of a target program: a request code in dbgCntrlWord and, in
// dbgCommWord, either the one argument or the address of an argument list.

#include "debug/TargetIOServer.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "base/HostFormattedIO.h"
#include "debug/ByteOrder.h"
#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"
#include "debug/TargetMemoryInterface.h"

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include <unistd.h>

namespace {

// Recorded in m_lastError when a handle is refused. No host call has run at that point, so errno
// would hold nothing useful.
constexpr int badHandleError = 9;
// Replied when a terminal read finds nothing typed. It differs from -1, which the requests use for
// failure and end of file, so the program can tell "ask again" from "failed".
constexpr std::int64_t noInput = -2;
// Buffers the target sizes are taken at most this large; a larger request transfers less,
// as a short read or write does.
constexpr std::uint64_t transferLimit = 0x10000;
// Includes the terminating zero, so one formatted print puts at most 1023 bytes on the terminal.
constexpr std::int32_t terminalBufferSize = 1024;

// Takes 64 bits so that a product of two 32-bit sizes arrives whole and is cut only here. For
// example 0x20000 becomes 0x10000, while 500 stays 500.
std::uint32_t capped(std::uint64_t length)
{
    return std::uint32_t(std::min(length, transferLimit));
}

} // namespace

// A failed store leaves by exception. The handlers write their reply last, so the word at
// commAddress then still holds the request's argument.
void TargetIOServer::storeValue(std::uint32_t address, int size, std::uint64_t value)
{
    if (!m_argumentMemory || !m_argumentMemory->writeValue(address, size, value))
        throw HException(QStringLiteral("Cannot write target memory at 0x%1").arg(address, 8, 16, QLatin1Char('0')));
}

// Builds the callbacks through which the formatting and scanning code reaches target arguments.
// They read through m_cursor at the moment they are called, so the order of calls is the order of
// the arguments, and moving the cursor redirects them. The word size is captured by value because
// the closures outlive this function's locals, and they hold this, so the result must not outlive
// the server.
TargetArgumentAccess TargetIOServer::argumentAccess()
{
    TargetArgumentAccess access;
    const int word = int(wordSize());
    access.nextInt = [this] { return qint32(nextInteger()); };
    access.nextLong = [this] {
        // A long is 32 bits on the targets this serves.
        const std::uint64_t raw = readWordAt(m_cursor);
        m_cursor += wordSize();
        // The low 32 bits are reinterpreted as signed, so a raw 0xFFFFFFFE becomes -2. The cursor
        // has moved by a whole word even where a word is wider than 4 bytes.
        return qint32(std::uint32_t(raw));
    };
    access.nextLongLong = [this] { return qint64(nextLongLong()); };
    access.nextDouble = [this] { return nextDouble(); };
    access.nextPointer = [this] { return quint32(nextPointer()); };
    access.nextString = [this]() -> std::optional<QByteArray> { return nextText(false); };
    // "%n" stores the count through the pointer argument it consumes.
    access.storeCount = [this, word](quint32 count) { storeValue(nextPointer(), word, count); };
    access.storeCountLong = [this](quint32 count) { storeValue(nextPointer(), 4, count); };
    // The store sizes follow the target and not the host: 1 for char, 2 for short, one word for
    // int, 4 for long and 8 for long long. Using the host's sizeof here could overwrite the
    // neighbouring target variable.
    access.storeChar = [this](quint32 a, quint64 v) { storeValue(a, 1, v); };
    access.storeShort = [this](quint32 a, quint64 v) { storeValue(a, 2, v); };
    access.storeInt = [this, word](quint32 a, quint64 v) { storeValue(a, word, v); };
    access.storeLong = [this](quint32 a, quint64 v) { storeValue(a, 4, v); };
    access.storeLongLong = [this](quint32 a, quint64 v) { storeValue(a, 8, v); };
    access.storeIntegerChar = [this](quint32 a, quint64 v) { storeValue(a, 1, v); };
    access.storeIntegerShort = [this](quint32 a, quint64 v) { storeValue(a, 2, v); };
    access.storeIntegerInt = [this, word](quint32 a, quint64 v) { storeValue(a, word, v); };
    access.storeIntegerLong = [this](quint32 a, quint64 v) { storeValue(a, 4, v); };
    access.storeIntegerLongLong = [this](quint32 a, quint64 v) { storeValue(a, 8, v); };
    // Copies the bit pattern instead of converting the number: 1.0f must reach the target as
    // 0x3F800000, where a numeric cast would store 1.
    access.storeFloat = [this](quint32 a, float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        storeValue(a, 4, bits);
    };
    access.storeDouble = [this](quint32 a, double v) {
        // Read when the value is stored, so the flag must be set before the scan starts. In this
        // mode the program's double takes 4 bytes, and an 8-byte store would run over whatever
        // follows it.
        if (m_floatDoubles) {
            const float single = float(v);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &single, 4);
            storeValue(a, 4, bits);
            return;
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        storeValue(a, 8, bits);
    };
    access.storeLongDouble = [](quint32, long double) {};
    return access;
}

// haveLine decides and not the text, so an empty line counts as input. Callers turn the missing
// value into noInput before they store anything in the target.
std::optional<QByteArray> TargetIOServer::terminalLine()
{
    bool haveLine = false;
    const QString line = takeLine(haveLine);
    if (!haveLine) {
        if (m_helpers)
            m_helpers->inputWanted();
        return std::nullopt;
    }
    return line.toUtf8();
}

// Expects the cursor at the format pointer, so a caller whose list starts with a handle must have
// consumed that handle. The values follow the format directly or, with valuesIndirect, lie in a
// second list that the next pointer leads to. Returns the formatter's count, or -1 for a bad
// handle.
std::int64_t TargetIOServer::formattedPrint(int handle, bool toTerminal, bool floatDoubles, bool formatFromCode,
                                            bool valuesIndirect)
{
    m_floatDoubles = floatDoubles;
    const std::optional<QByteArray> text = nextText(formatFromCode);
    const QByteArray format = text ? *text : QByteArray("(null-format-string-pointer)");
    // From here the values are read from the second list. The old cursor need not be kept, because
    // the reply goes to commAddress and the next request sets the cursor again.
    if (valuesIndirect)
        m_cursor = nextPointer();
    const TargetArgumentAccess access = argumentAccess();
    // Handles 1 and 2 go to the terminal before the file table is looked at, so they need no open
    // file.
    if (toTerminal || handle == 1 || handle == 2) {
        char buffer[terminalBufferSize] = {};
        FormatSink sink;
        sink.capacity = terminalBufferSize;
        sink.buffer = buffer;
        const int count = formatToSink(sink, format, access);
        const int stored = int(std::min<std::uint32_t>(sink.length, terminalBufferSize - 1));
        // Writes the shorter of the recorded length and the length up to the first zero byte, so a
        // zero character within the output ends the text on the terminal.
        writeTerminalUtf8(buffer, int(std::strlen(buffer)) < stored ? int(std::strlen(buffer)) : stored);
        return count;
    }
    if (!validHandle(handle)) {
        m_lastError = badHandleError;
        return -1;
    }
    FILE *file = m_files[std::size_t(handle)];
    FormatSink sink;
    // Characters go straight to the file through putChar, so the terminal's 1024-byte limit does
    // not apply here.
    sink.capacity = INT32_MAX;
    sink.putChar = [file](char c, FormatSink &) { std::fputc(static_cast<unsigned char>(c), file); };
    // Successful host calls do not clear errno. Without this, an error left by an earlier call
    // would be recorded as the result of this print.
    errno = 0;
    const int count = formatToSink(sink, format, access);
    m_lastError = errno;
    return count;
}

// Mirrors formattedPrint: format pointer first, then the target addresses, either in place or
// behind one more pointer. A null format scans as an empty one. The result is the scanner's count,
// noInput when no line is ready, or -1 for a bad handle.
std::int64_t TargetIOServer::formattedScan(int handle, bool fromTerminal, bool floatDoubles, bool formatFromCode,
                                           bool pointersIndirect)
{
    m_floatDoubles = floatDoubles;
    const std::optional<QByteArray> text = nextText(formatFromCode);
    const QByteArray format = text ? *text : QByteArray();
    if (pointersIndirect)
        m_cursor = nextPointer();
    const TargetArgumentAccess access = argumentAccess();
    if (fromTerminal || handle == 0) {
        // One scan works on one typed line. Text that the conversions leave over is not handed
        // back to the terminal.
        const std::optional<QByteArray> line = terminalLine();
        if (!line)
            return noInput;
        ScanSource source;
        source.fromString = true;
        source.text = *line;
        return __vfscanf(source, format, access);
    }
    if (!validHandle(handle)) {
        m_lastError = badHandleError;
        return -1;
    }
    FILE *file = m_files[std::size_t(handle)];
    ScanSource source;
    source.nextChar = [file] { return std::fgetc(file); };
    // Lets the scan return the character that ended a conversion, so the next read of the file
    // still sees it: after "%d" on "12x", the x remains.
    source.unreadChar = [file](int c) { std::ungetc(c, file); };
    errno = 0;
    const int count = __vfscanf(source, format, access);
    m_lastError = errno;
    return count;
}

// kind is the request code itself, 25 to 32, and selects both the conversion and the size of the
// store. The return value is only a status, 0 or noInput; the number goes to the target address.
std::int64_t TargetIOServer::readNumber(std::uint32_t target, int kind)
{
    const std::optional<QByteArray> line = terminalLine();
    if (!line)
        return noInput;
    switch (kind) {
    case 29: {
        // toFloat gives 0 for text that is not a number, so such a line stores 0 and the request
        // still replies 0.
        const float value = QString::fromUtf8(*line).trimmed().toFloat();
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        storeValue(target, 4, bits);
        break;
    }
    case 30: {
        const double value = QString::fromUtf8(*line).trimmed().toDouble();
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        storeValue(target, 8, bits);
        break;
    }
    default: {
        const std::uint64_t value = std::uint64_t(parseInt64(line->constData()));
        // Codes 25 and 26 store one word, 27 and 28 store 4 bytes, and the remaining 31 and 32
        // store 8. A negative number survives the narrowing, since -1 has all bits set at each of
        // these sizes.
        const int size = kind == 25 || kind == 26 ? int(wordSize()) : kind == 27 || kind == 28 ? 4 : 8;
        storeValue(target, size, value);
        break;
    }
    }
    return 0;
}

// Lays out an argument vector in the target's buffer: a table of pointers ended by a zero word,
// then the strings. Returns the number of arguments placed. With 4-byte words, buffer 0x1000 and
// the arguments "a" and "bc", the pointers 0x100C and 0x100E stand at 0x1000 and 0x1004, the zero
// word at 0x1008, and 17 bytes are used.
std::int64_t TargetIOServer::placeArguments(std::uint32_t buffer, std::uint32_t size)
{
    const std::uint32_t word = wordSize();
    // Without room for even the closing zero word, nothing is written.
    if (size < word)
        return 0;
    if (size == word || m_arguments.isEmpty()) {
        writeWordAt(buffer, 0);
        return 0;
    }
    std::vector<QByteArray> taken;
    // Starts with the closing zero word already counted. Each argument then adds its pointer, its
    // bytes and its terminating zero.
    std::uint64_t needed = word;
    for (const QString &argument : m_arguments) {
        const QByteArray bytes = argument.toLocal8Bit();
        // Stops at the first argument that does not fit instead of trying shorter ones after it,
        // so the program gets an unbroken prefix of the list and positions keep their meaning.
        if (needed + word + std::uint64_t(bytes.size()) + 1 > size)
            break;
        needed += word + std::uint64_t(bytes.size()) + 1;
        taken.push_back(bytes);
    }
    std::uint64_t text = std::uint64_t(buffer) + (taken.size() + 1) * word;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        writeWordAt(std::uint32_t(buffer + i * word), std::int64_t(text));
        // The extra byte is the zero that QByteArray keeps behind its data, so it ends the string
        // in the target.
        writeBytes(std::uint32_t(text), taken[i].constData(), std::uint32_t(taken[i].size()) + 1);
        text += std::uint64_t(taken[i].size()) + 1;
    }
    writeWordAt(std::uint32_t(buffer + taken.size() * word), 0);
    return std::int64_t(taken.size());
}

void TargetIOServer::serveDebugIO(TargetMemoryInterface *argumentMemory, TargetMemoryInterface *codeMemory,
                                  std::uint32_t code, std::uint32_t commAddress, bool alignLongArguments)
{
    m_argumentMemory = argumentMemory;
    // A target with a single memory passes no code memory; formats read "from code" then come from
    // the argument memory.
    m_codeMemory = codeMemory ? codeMemory : argumentMemory;
    m_alignLongArguments = alignLongArguments;
    // The mode belongs to one request. The formatted requests set it themselves, and the others
    // must not inherit it from the request before.
    m_floatDoubles = false;
    if (!m_argumentMemory)
        throw HException("no target memory");
    serveRequest(code, commAddress);
}

// Reads the word at commAddress once, before a reply can overwrite it. Depending on the code, that
// word is the argument itself or the address of a list read through m_cursor. Requests that report
// a fatal condition, stop or exit, and unknown codes, return without a reply and leave the word as
// it was.
void TargetIOServer::serveRequest(std::uint32_t code, std::uint32_t commAddress)
{
    const std::uint32_t word = std::uint32_t(readWordAt(commAddress));
    const auto reply = [&](std::int64_t value) { writeWordAt(commAddress, value); };
    // Requests whose word addresses their argument list start reading there.
    m_cursor = word;
    // Accepts handles 1 to 199 that have an open file. The comparison is done on the 64-bit value,
    // before the index cast, so a negative or huge handle cannot wrap into the table. Handle 0 is
    // refused, so requests that allow terminal input test for it first.
    const auto fileOf = [&](std::int64_t handle) -> FILE * {
        if (handle < 1 || handle >= handleCount || !m_files[std::size_t(handle)]) {
            m_lastError = badHandleError;
            return nullptr;
        }
        return m_files[std::size_t(handle)];
    };
    // The host call is written as the argument, so it has finished when errno is read here.
    // Callers clear errno just before, which makes m_lastError 0 after a call that set no error.
    const auto fileResult = [&](int result) {
        m_lastError = errno;
        reply(result);
    };

    switch (code) {
    case 1:
        m_helpers->reportTargetError(QStringLiteral("divide by zero"));
        return;
    case 2:
        m_helpers->reportTargetError(QStringLiteral("stack overflow"));
        return;
    case 3:
        m_helpers->reportTargetError(QStringLiteral("stack underflow"));
        return;
    case 4:
        m_helpers->reportTargetError(QStringLiteral("assert() failed"));
        return;
    case 5:
        // Here the word is the address of the message itself and not of an argument list.
        m_helpers->reportTargetError(QString::fromLocal8Bit(textAt(word, false)));
        return;
    case 6:
    case 80: {
        int error = 0;
        FILE *file = nullptr;
        if (code == 6) {
            // Path and mode are fetched in separate statements because each read moves the cursor.
            // As arguments of one call, their order would not be fixed.
            const std::optional<QByteArray> path = nextText(false);
            const std::optional<QByteArray> mode = nextText(false);
            static const char *const modes[] = {"r", "rb", "r+", "r+b", "rb+", "w", "wb", "w+", "w+b", "wb+",
                                                "a", "ab", "a+", "a+b", "ab+"};
            // The mode must match one of these spellings exactly. Another one, such as "rt", or a
            // null pointer, ends with EINVAL and -1 and never reaches the host's open.
            const bool knownMode = mode && std::any_of(std::begin(modes), std::end(modes),
                                                       [&](const char *m) { return *mode == m; });
            if (!path || !knownMode)
                error = EINVAL;
            else
                file = openFile(*path, mode->constData(), error);
        } else {
            // The temporary file has no path the program could name, so the access rules are not
            // consulted. The host removes it when it is closed.
            errno = 0;
            file = std::tmpfile();
            error = file ? 0 : errno;
        }
        m_lastError = error;
        reply(file ? storeFile(file) : -1);
        return;
    }
    case 7:
        if (FILE *file = fileOf(std::int32_t(word))) {
            errno = 0;
            fileResult(std::fflush(file));
        } else {
            reply(-1);
        }
        return;
    case 8:
        if (FILE *file = fileOf(std::int32_t(word))) {
            // Cleared before the close, because the FILE pointer is invalid afterwards even when
            // fclose reports an error.
            m_files[std::size_t(std::int32_t(word))] = nullptr;
            errno = 0;
            fileResult(std::fclose(file));
        } else {
            reply(-1);
        }
        return;
    case 9:
    case 11:
    case 49:
    case 51: {
        // The handle comes first in the list, and consuming it leaves the cursor at the format.
        // The code then selects the variant: 9 is plain, 11 has 4-byte doubles, 49 takes the
        // format from code memory, and 51 does both.
        const auto handle = int(nextInteger());
        reply(formattedPrint(handle, false, code == 11 || code == 51, code >= 49, false));
        return;
    }
    case 10:
    case 12:
    case 50:
    case 52:
        // These lists have no handle and begin with the format. The 1 passed here has no effect,
        // since toTerminal already decides.
        reply(formattedPrint(1, true, code == 12 || code == 52, code >= 49, false));
        return;
    case 57:
    case 59:
    case 61:
    case 63: {
        const auto handle = int(nextInteger());
        // Same variants as 9 to 51, with the values behind a pointer: 59 and 63 have 4-byte
        // doubles, 61 and 63 read the format from code memory.
        reply(formattedPrint(handle, false, code == 59 || code == 63, code >= 61, true));
        return;
    }
    case 58:
    case 60:
    case 62:
    case 64:
        reply(formattedPrint(1, true, code == 60 || code == 64, code >= 62, true));
        return;
    case 13:
    case 15:
    case 53:
    case 55: {
        const auto handle = int(nextInteger());
        reply(formattedScan(handle, false, code == 15 || code == 55, code >= 53, false));
        return;
    }
    case 14:
    case 16:
    case 54:
    case 56:
        reply(formattedScan(0, true, code == 16 || code == 56, code >= 53, false));
        return;
    case 65:
    case 67:
    case 69:
    case 71: {
        const auto handle = int(nextInteger());
        // For example, 71 reads a handle, then a format from code memory, then a pointer to the
        // list of target addresses, and stores doubles in 4 bytes.
        reply(formattedScan(handle, false, code == 67 || code == 71, code >= 69, true));
        return;
    }
    case 66:
    case 68:
    case 70:
    case 72:
        reply(formattedScan(0, true, code == 68 || code == 72, code >= 70, true));
        return;
    case 17:
    case 21: {
        // Code 21 carries no handle and always means the terminal, so its word is ignored. Code 17
        // reaches the same path with handle 0.
        const std::int64_t handle = code == 21 ? 0 : std::int32_t(word);
        if (handle == 0) {
            // Waits for a completed line although one character is wanted, so the program sees
            // nothing of a line still being typed. Request 44 is the one that takes a character as
            // soon as it is available.
            if (!m_terminal || m_terminal->completedLineCount() == 0) {
                if (m_helpers)
                    m_helpers->inputWanted();
                reply(noInput);
            } else {
                reply(m_terminal->readCharacter());
            }
            return;
        }
        if (FILE *file = fileOf(handle)) {
            errno = 0;
            fileResult(std::fgetc(file));
        } else {
            reply(-1);
        }
        return;
    }
    case 18: {
        const std::uint32_t buffer = nextPointer();
        const std::uint32_t size = std::uint32_t(nextInteger());
        const std::int64_t handle = nextInteger();
        // Not even the terminating zero would fit, and size - 1 below would wrap to a huge number.
        if (size == 0) {
            reply(0);
            return;
        }
        if (handle == 0) {
            const std::optional<QByteArray> line = terminalLine();
            if (!line) {
                reply(noInput);
                return;
            }
            // Keeps one byte for the zero: with size 5, "hello" is stored as "hell" and its
            // terminator.
            QByteArray bytes = line->left(qsizetype(std::min<std::uint64_t>(size - 1, transferLimit)));
            bytes.append('\0');
            writeBytes(buffer, bytes.constData(), std::uint32_t(bytes.size()));
            reply(0);
            return;
        }
        FILE *file = fileOf(handle);
        if (!file) {
            reply(-1);
            return;
        }
        std::vector<char> host(capped(size) + 1, '\0');
        errno = 0;
        // A null result means end of file or an error. Both reply -1 and leave the target's buffer
        // untouched.
        if (!std::fgets(host.data(), int(capped(size)), file)) {
            fileResult(-1);
            return;
        }
        writeBytes(buffer, host.data(), std::uint32_t(std::strlen(host.data()) + 1));
        fileResult(0);
        return;
    }
    case 19: {
        const auto character = char(nextInteger());
        const std::int64_t handle = nextInteger();
        if (handle == 1 || handle == 2) {
            writeTerminalLatin1(QByteArray(1, character));
            // Replies the unsigned value, so character 0xE9 gives 233 and not -23, and 0xFF cannot
            // be mistaken for the -1 of a failure.
            reply(std::uint8_t(character));
            return;
        }
        if (FILE *file = fileOf(handle)) {
            errno = 0;
            fileResult(std::fputc(static_cast<unsigned char>(character), file));
        } else {
            reply(-1);
        }
        return;
    }
    case 20: {
        const std::optional<QByteArray> text = nextText(false);
        const std::int64_t handle = nextInteger();
        if (handle == 1 || handle == 2) {
            writeTerminalLatin1(text.value_or(QByteArray()));
            reply(1);
            return;
        }
        if (FILE *file = fileOf(handle)) {
            errno = 0;
            fileResult(std::fputs(text.value_or(QByteArray()).constData(), file));
        } else {
            reply(-1);
        }
        return;
    }
    case 22: {
        const std::optional<QByteArray> line = terminalLine();
        if (!line) {
            reply(noInput);
            return;
        }
        QByteArray bytes = *line;
        bytes.append('\0');
        // The request carries no size, so the program's buffer must have room for the whole line
        // and its zero.
        writeBytes(word, bytes.constData(), std::uint32_t(bytes.size()));
        reply(0);
        return;
    }
    case 23:
        // Only the low byte counts: 0x141 writes 0x41, while 0x100 writes nothing and still
        // replies 0.
        if ((word & 0xFF) != 0) {
            const char character = char(word);
            writeTerminalUtf8(&character, 1);
        }
        reply(0);
        return;
    case 24:
        writeTerminalLatin1(textAt(word, false) + '\n');
        reply(0);
        return;
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
        reply(readNumber(word, int(code)));
        return;
    case 33: {
        const std::uint32_t buffer = nextPointer();
        // Both factors are cut to 32 bits and multiplied in 64, so the product cannot overflow.
        const std::uint64_t itemSize = std::uint32_t(nextInteger());
        const std::uint64_t count = std::uint32_t(nextInteger());
        const std::int64_t handle = nextInteger();
        const std::uint64_t wanted = itemSize * count;
        if (handle == 0) {
            const std::optional<QByteArray> line = terminalLine();
            if (!line) {
                reply(noInput);
                return;
            }
            const std::uint32_t n = capped(std::min<std::uint64_t>(std::uint64_t(line->size()), wanted));
            writeBytes(buffer, line->constData(), n);
            // Counts whole items although leftover bytes are stored too. A 6-byte line read as 2
            // items of 4 bytes stores 6 bytes and replies 1.
            reply(itemSize == 0 ? 0 : std::int64_t(n / itemSize));
            return;
        }
        FILE *file = fileOf(handle);
        if (!file) {
            reply(-1);
            return;
        }
        if (itemSize == 0 || count == 0) {
            reply(0);
            return;
        }
        // Rounds the transfer down to whole items, so the file position stays on an item boundary.
        // For 10000 items of 12 bytes, 65536 / 12 gives 5461 items and 65532 bytes. The zero check
        // above must come first because of this division.
        const std::uint64_t items = std::max<std::uint64_t>(1, std::min(count, transferLimit / itemSize));
        const std::uint32_t bytes = capped(items * itemSize);
        std::vector<char> host(bytes);
        errno = 0;
        // Reads with an item size of 1 to learn the exact byte count, so a partial last item also
        // reaches the target.
        const std::size_t read = std::fread(host.data(), 1, bytes, file);
        m_lastError = errno;
        writeBytes(buffer, host.data(), std::uint32_t(read));
        reply(std::int64_t(read / itemSize));
        return;
    }
    case 34: {
        const std::uint32_t buffer = nextPointer();
        const std::uint64_t itemSize = std::uint32_t(nextInteger());
        const std::uint64_t count = std::uint32_t(nextInteger());
        const std::int64_t handle = nextInteger();
        const std::uint32_t bytes = capped(itemSize * count);
        if (handle == 1 || handle == 2) {
            std::vector<char> host(bytes);
            readBytes(buffer, host.data(), bytes);
            // On the terminal the data is taken as text and ends at its first zero byte; the file
            // path below writes zeros like other bytes.
            const auto *end = static_cast<const char *>(std::memchr(host.data(), 0, bytes));
            writeTerminalLatin1(QByteArray(host.data(), int(end ? end - host.data() : bytes)));
            reply(std::int64_t(count));
            return;
        }
        FILE *file = fileOf(handle);
        if (!file) {
            reply(-1);
            return;
        }
        if (itemSize == 0 || count == 0) {
            reply(0);
            return;
        }
        std::vector<char> host(bytes);
        readBytes(buffer, host.data(), bytes);
        errno = 0;
        const std::size_t written = std::fwrite(host.data(), 1, bytes, file);
        m_lastError = errno;
        reply(std::int64_t(written / itemSize));
        return;
    }
    case 35: {
        const std::int64_t handle = nextInteger();
        // The cast keeps the sign, so 0xFFFFFFF6 seeks 10 bytes back.
        const auto offset = std::int32_t(nextInteger());
        const std::int64_t whence = nextInteger();
        FILE *file = fileOf(handle);
        if (!file || whence < 0 || whence > 2) {
            reply(-1);
            return;
        }
        errno = 0;
        fileResult(std::fseek(file, offset, int(whence)));
        return;
    }
    case 36:
    case 74: {
        const std::int64_t handle = nextInteger();
        const std::uint32_t result = nextPointer();
        FILE *file = fileOf(handle);
        if (!file) {
            reply(-1);
            return;
        }
        errno = 0;
        const long position = std::ftell(file);
        m_lastError = errno;
        if (position < 0) {
            reply(-1);
            return;
        }
        // The position goes to the target as 4 bytes and the reply is only a status. Request 75
        // reads such a 4-byte value back to return to the position.
        storeValue(result, 4, std::uint64_t(position));
        reply(0);
        return;
    }
    case 37:
        if (FILE *file = fileOf(std::int32_t(word))) {
            std::rewind(file);
            reply(0);
        } else {
            reply(-1);
        }
        return;
    case 38: {
        FILE *file = fileOf(std::int32_t(word));
        if (!file) {
            reply(-1);
            return;
        }
        // The length is asked without moving the program's position.
        errno = 0;
        const long position = std::ftell(file);
        long length = -1;
        if (position >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
            length = std::ftell(file);
            // Puts the program's position back; without it the next read would start at the end of
            // the file. If an earlier step fails, length stays -1 and becomes the reply.
            std::fseek(file, position, SEEK_SET);
        }
        fileResult(int(length));
        return;
    }
    case 39:
    case 40:
    case 41: {
        const auto handle = std::int32_t(word);
        // Repeats the handle check without fileOf, so asking for a file's state leaves m_lastError
        // alone and request 77 can still print the earlier error.
        if (handle < 1 || handle >= handleCount || !m_files[std::size_t(handle)]) {
            reply(-1);
            return;
        }
        FILE *file = m_files[std::size_t(handle)];
        if (code == 39) {
            std::clearerr(file);
            reply(0);
        } else {
            reply(code == 40 ? std::feof(file) : std::ferror(file));
        }
        return;
    }
    case 42:
        m_helpers->stopTarget();
        return;
    case 43:
        // A pure poll: it takes no character and does not ask for the terminal to be shown.
        reply(m_terminal && m_terminal->characterAvailable() ? 1 : 0);
        return;
    case 44:
        if (m_terminal && m_terminal->characterAvailable()) {
            reply(m_terminal->readCharacter());
        } else {
            if (m_helpers)
                m_helpers->inputWanted();
            reply(noInput);
        }
        return;
    case 46:
        m_helpers->targetExited(std::int32_t(word));
        return;
    case 47:
        storeValue(word, 4, std::uint64_t(std::time(nullptr)));
        reply(0);
        return;
    case 48: {
        const std::int64_t dividend = nextLongLong();
        const std::int64_t divisor = nextLongLong();
        std::int64_t quotient = 0;
        std::int64_t result = 0;
        if (divisor == 0)
            result = -1;
        else if (dividend == LLONG_MIN && divisor == -1)
            quotient = LLONG_MIN;
        else
            quotient = dividend / divisor;
        // Both operands have been consumed, so the cursor stands at the list slot behind them,
        // where the program finds the quotient.
        storeValue(m_cursor, 8, std::uint64_t(quotient));
        reply(result);
        return;
    }
    case 73: {
        const auto character = std::int32_t(nextInteger());
        const std::int64_t handle = nextInteger();
        if (FILE *file = fileOf(handle)) {
            errno = 0;
            fileResult(std::ungetc(character, file));
        } else {
            reply(-1);
        }
        return;
    }
    case 75: {
        const std::int64_t handle = nextInteger();
        const std::uint32_t positionAddress = nextPointer();
        FILE *file = fileOf(handle);
        if (!file) {
            reply(-1);
            return;
        }
        std::uint8_t bytes[4] = {};
        readBytes(positionAddress, bytes, 4);
        errno = 0;
        // The bytes were fetched raw, so the target's byte order has to be applied: 00 00 01 00 is
        // 256 on a big-endian target and 65536 on a little-endian one.
        fileResult(std::fseek(file, long(getUInt32(bytes, 0, m_argumentMemory->isBigEndian())), SEEK_SET));
        return;
    }
    case 76: {
        const std::optional<QByteArray> path = nextText(false);
        const std::optional<QByteArray> mode = nextText(false);
        const std::int64_t handle = nextInteger();
        FILE *file = fileOf(handle);
        if (!file || !path || !mode) {
            reply(-1);
            return;
        }
        const std::optional<QByteArray> host = hostPath(*path);
        // Checked before freopen, so a refused path leaves the old file open under its handle.
        if (!host) {
            m_lastError = EACCES;
            reply(-1);
            return;
        }
        errno = 0;
        FILE *reopened = std::freopen(host->constData(), mode->constData(), file);
        m_lastError = errno;
        if (!reopened) {
            // freopen closes the old stream even when it fails, so keeping the pointer would leave
            // the handle on a closed file.
            m_files[std::size_t(handle)] = nullptr;
            reply(-1);
            return;
        }
        m_files[std::size_t(handle)] = reopened;
        reply(handle);
        return;
    }
    case 77: {
        const std::optional<QByteArray> text = nextText(false);
        // Uses the error recorded by the last request that set one, since the host's errno may
        // have changed in between.
        writeTerminalLatin1(text.value_or(QByteArray()) + ": " + QByteArray(std::strerror(m_lastError)) + '\n');
        reply(0);
        return;
    }
    case 78: {
        const std::optional<QByteArray> path = nextText(false);
        const std::optional<QByteArray> host = path ? hostPath(*path) : std::nullopt;
        if (!host) {
            m_lastError = EACCES;
            reply(-1);
            return;
        }
        errno = 0;
        fileResult(std::remove(host->constData()));
        return;
    }
    case 79: {
        const std::optional<QByteArray> from = nextText(false);
        const std::optional<QByteArray> to = nextText(false);
        const std::optional<QByteArray> hostFrom = from ? hostPath(*from) : std::nullopt;
        const std::optional<QByteArray> hostTo = to ? hostPath(*to) : std::nullopt;
        // Both names must pass the access rules, so a file can be moved neither out of the allowed
        // area nor into it from outside.
        if (!hostFrom || !hostTo) {
            m_lastError = EACCES;
            reply(-1);
            return;
        }
        errno = 0;
        fileResult(std::rename(hostFrom->constData(), hostTo->constData()));
        return;
    }
    case 81: {
        const std::uint32_t buffer = nextPointer();
        const std::uint32_t size = std::uint32_t(nextInteger());
        const QByteArray name = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/target-%1-%2.tmp")
                                                              .arg(getpid())
                                                              .arg(m_madeNames.size()))
                                    .toLocal8Bit();
        // Tested before the name is recorded, so a buffer that is too small uses up no number.
        if (std::uint64_t(name.size()) + 1 > size) {
            reply(-1);
            return;
        }
        // Recording the name admits it later even when the temporary folder lies outside the file
        // root. It also raises the count that numbers the next name, from "-0.tmp" to "-1.tmp". No
        // file is created here.
        m_madeNames.insert(name);
        writeBytes(buffer, name.constData(), std::uint32_t(name.size()) + 1);
        reply(0);
        return;
    }
    case 82: {
        const std::optional<QByteArray> name = nextText(false);
        const std::uint32_t buffer = nextPointer();
        const std::uint32_t size = std::uint32_t(nextInteger());
        const char *value = name ? std::getenv(name->constData()) : nullptr;
        // An unset variable and a buffer that is too small both reply -1. The value "abc" needs a
        // size of at least 4.
        if (!value || std::strlen(value) + 1 > size) {
            reply(-1);
            return;
        }
        writeBytes(buffer, value, std::uint32_t(std::strlen(value)) + 1);
        reply(0);
        return;
    }
    case 83: {
        const std::optional<QByteArray> command = nextText(false);
        // The refusal comes before the host shell is involved, and the program sees EPERM as the
        // last error.
        if (!m_access.commands) {
            m_lastError = EPERM;
            reply(-1);
            return;
        }
        errno = 0;
        // Replies the status as std::system returns it, so on POSIX hosts an exit code of 1
        // arrives as 256.
        fileResult(std::system(command.value_or(QByteArray()).constData()));
        return;
    }
    case 84: {
        const std::uint32_t buffer = nextPointer();
        const std::uint32_t size = std::uint32_t(nextInteger());
        reply(placeArguments(buffer, size));
        return;
    }
    case 120: {
        const std::optional<QByteArray> file = nextText(false);
        const std::uint32_t offset = nextPointer();
        const std::optional<QByteArray> breakpoint = nextText(false);
        // Null string pointers arrive at the helper as empty strings.
        m_helpers->loadDebugFile(QString::fromLocal8Bit(file.value_or(QByteArray())), offset,
                                 QString::fromLocal8Bit(breakpoint.value_or(QByteArray())));
        reply(0);
        return;
    }
    case 121: {
        const std::optional<QByteArray> file = nextText(false);
        m_helpers->unloadDebugFile(QString::fromLocal8Bit(file.value_or(QByteArray())));
        reply(0);
        return;
    }
    default:
        return;
    }
}
