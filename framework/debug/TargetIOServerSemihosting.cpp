// The standard semihosting operations: operation number in a0, parameter (usually the address
// of a block of 32-bit words) in a1, result back in a0.

#include "debug/TargetIOServer.h"

#include "base/HostFormattedIO.h"
#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"
#include "debug/TargetMemoryInterface.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <unistd.h>

namespace {

// The underlying type matches that of the operation parameter, so the switch compares the two
// directly. Numbers without an enumerator, such as 0x0B or 0x14, reach the default case and return
// -1.
enum Operation : std::uint32_t {
    SysOpen = 0x01,
    SysClose = 0x02,
    SysWriteC = 0x03,
    SysWrite0 = 0x04,
    SysWrite = 0x05,
    SysRead = 0x06,
    SysReadC = 0x07,
    SysIsError = 0x08,
    SysIsTty = 0x09,
    SysSeek = 0x0A,
    SysFlen = 0x0C,
    SysTmpnam = 0x0D,
    SysRemove = 0x0E,
    SysRename = 0x0F,
    SysClock = 0x10,
    SysTime = 0x11,
    SysSystem = 0x12,
    SysErrno = 0x13,
    SysGetCmdline = 0x15,
    SysExit = 0x18,
    SysExitExtended = 0x20,
    SysElapsed = 0x30,
    SysTickFreq = 0x31,
    FormattedPrint = 0x40,
};

// The one exit reason that counts as a normal end; with any other reason both exit operations
// report status 1.
constexpr std::uint32_t applicationExit = 0x20026;
// Upper bound for the lengths a program supplies when it opens, reads, writes, removes, renames or
// runs a command. It is checked before a host buffer of that size is allocated: 1023 is accepted,
// 1024 returns -1.
constexpr std::uint32_t lengthLimit = 1023;
constexpr int badHandleError = 9;
constexpr int ioError = 5;

// Indexed by the mode word of SysOpen, so the order matters: mode 4 is "w" and mode 11, the last,
// is "a+b". The bound in SysOpen has to change together with this table.
const char *const openModes[] = {"r", "rb", "r+", "r+b", "w", "wb", "w+", "w+b", "a", "ab", "a+", "a+b"};

// What a program learns when it opens this name: the extensions served here. Only the
// extended exit, which carries the exit status.
const char featuresName[] = ":semihosting-features";
// Listed character by character so that no terminating zero is added: sizeof gives 5, and that is
// the length of the file a program sees.
const char featuresData[] = {'S', 'H', 'F', 'B', 0x01};

} // namespace

// Runs one request and returns the value for a0. Host failures leave a code in m_semihostingError
// for a later SysErrno, while an unreadable block or an excessive length just returns -1 without
// setting a code here.
std::int32_t TargetIOServer::serveSemihosting(TargetMemoryInterface *argumentMemory, TargetMemoryInterface *codeMemory,
                                              std::uint32_t operation, std::uint32_t parameter,
                                              bool alignLongArguments)
{
    m_argumentMemory = argumentMemory;
    m_codeMemory = codeMemory ? codeMemory : argumentMemory;
    m_alignLongArguments = alignLongArguments;
    m_floatDoubles = false;
    if (!m_argumentMemory)
        return -1;

    // Four words is the largest block read below, by SysRename, so readBlock must not be given a
    // higher count.
    std::uint32_t block[4] = {};
    const auto readBlock = [&](std::uint32_t count) { return m_argumentMemory->readUint32s(parameter, count, block); };
    // A text given by address and length, read with exactly that many bytes.
    const auto textOf = [&](std::uint32_t address, std::uint32_t length) {
        // The array has its full length from the start and is not cut at a zero byte in the data;
        // a caller that wants that has to look for one, as SysWrite does for terminal output.
        QByteArray text(qsizetype(length), '\0');
        readBytes(address, text.data(), length);
        return text;
    };
    // Handle 0 is turned away because SysRead and SysIsTty treat it as terminal input. When this
    // returns null the error code is already set, so callers only choose their own failure result.
    const auto fileOf = [&](std::uint32_t handle) -> FILE * {
        if (handle < 1 || handle >= std::uint32_t(handleCount) || !m_files[handle]) {
            m_semihostingError = badHandleError;
            return nullptr;
        }
        return m_files[handle];
    };

    switch (operation) {
    case 0:
        return 1;
    case SysOpen: {
        if (!readBlock(3))
            return -1;
        const std::uint32_t mode = block[1];
        const std::uint32_t length = block[2];
        if (mode > 11 || length > lengthLimit)
            return -1;
        const QByteArray path = textOf(block[0], length);
        FILE *file = nullptr;
        int error = 0;
        if (path == featuresName) {
            // Modes 0 and 1 are "r" and "rb"; all higher ones involve writing, and the const_cast
            // below relies on a stream that only reads.
            if (mode > 1) {
                m_semihostingError = EACCES;
                return -1;
            }
            file = fmemopen(const_cast<char *>(featuresData), sizeof featuresData, "r");
            error = file ? 0 : errno;
        } else {
            file = openFile(path, openModes[mode], error);
        }
        if (!file) {
            m_semihostingError = error;
            return -1;
        }
        return storeFile(file);
    }
    case SysClose: {
        if (!readBlock(1))
            return -1;
        FILE *file = fileOf(block[0]);
        if (!file)
            return -1;
        // The slot is emptied before closing, because the stream is gone even when fclose reports
        // an error and a pointer left here would dangle.
        m_files[block[0]] = nullptr;
        errno = 0;
        if (std::fclose(file) != 0) {
            m_semihostingError = errno;
            return -1;
        }
        return 0;
    }
    case SysWriteC: {
        // The parameter is the address of the character, not the character itself.
        char character = 0;
        readBytes(parameter, &character, 1);
        writeTerminalLatin1(QByteArray(1, character));
        return 0;
    }
    case SysWrite0:
        writeTerminalLatin1(textAt(parameter, false));
        return 0;
    case SysWrite: {
        if (!readBlock(3))
            return -1;
        const std::uint32_t handle = block[0];
        const std::uint32_t length = block[2];
        if (length > lengthLimit)
            return -1;
        // Terminal output is text and ends at the first zero byte, yet the whole length counts as
        // written: the four bytes 'o', 'k', 0, 'x' show "ok" and return 0.
        if (handle == 1 || handle == 2) {
            const QByteArray bytes = textOf(block[1], length);
            const qsizetype end = bytes.indexOf('\0');
            writeTerminalLatin1(end < 0 ? bytes : bytes.left(end));
            return 0;
        }
        FILE *file = fileOf(handle);
        // The result is the number of bytes not written, so a bad handle returns the full length.
        if (!file)
            return std::int32_t(length);
        const QByteArray bytes = textOf(block[1], length);
        const std::size_t written = std::fwrite(bytes.constData(), 1, length, file);
        if (written < length)
            m_semihostingError = std::ferror(file) ? ioError : 0;
        // 0 means complete success; with a length of 10 and 4 bytes written the result is 6.
        return std::int32_t(length - written);
    }
    case SysRead: {
        if (!readBlock(3))
            return -1;
        const std::uint32_t handle = block[0];
        const std::uint32_t buffer = block[1];
        const std::uint32_t length = block[2];
        if (length > lengthLimit)
            return -1;
        if (handle == 0) {
            bool haveLine = false;
            // The console hands over the line as it was typed, Enter included.
            const QByteArray line = takeLine(haveLine).toUtf8() + '\n';
            // The line feed is appended in either case, so only haveLine tells an empty line from
            // no line at all. Without a line nothing was read and the full length is returned.
            if (!haveLine)
                return std::int32_t(length);
            // Typing "abc" for a buffer of 10 delivers 4 bytes, line feed included, and returns 6.
            const auto n = std::uint32_t(std::min<qsizetype>(line.size(), length));
            writeBytes(buffer, line.constData(), n);
            return std::int32_t(length - n);
        }
        FILE *file = fileOf(handle);
        if (!file)
            return std::int32_t(length);
        std::vector<char> bytes(length);
        const std::size_t read = std::fread(bytes.data(), 1, length, file);
        // A short read is either the end of the file, recorded as 0, or a stream error, recorded
        // as ioError.
        if (read < length)
            m_semihostingError = std::ferror(file) ? ioError : 0;
        writeBytes(buffer, bytes.data(), std::uint32_t(read));
        return std::int32_t(length - read);
    }
    case SysReadC:
        // Asked first because readCharacter returns 0 when there is nothing to read; the program
        // gets -1 instead.
        if (m_terminal->characterAvailable())
            return m_terminal->readCharacter();
        return -1;
    case SysIsError:
        return 0;
    case SysIsTty: {
        if (!readBlock(1))
            return -1;
        if (block[0] == 0)
            return 1;
        // The range test has to precede the table lookup, as the handle comes straight from the
        // program.
        if (block[0] < std::uint32_t(handleCount) && m_files[block[0]])
            return 0;
        m_semihostingError = badHandleError;
        return -1;
    }
    case SysSeek: {
        if (!readBlock(2))
            return -1;
        FILE *file = fileOf(block[0]);
        if (!file)
            return -1;
        if (std::fseek(file, long(block[1]), SEEK_SET) != 0) {
            m_semihostingError = ioError;
            return -1;
        }
        return 0;
    }
    case SysFlen: {
        if (!readBlock(1))
            return -1;
        FILE *file = fileOf(block[0]);
        if (!file)
            return -1;
        // The program's position stays where it was.
        const long position = std::ftell(file);
        // The length is found by moving to the end and asking for the position there, which is why
        // the old position is saved first.
        if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) {
            m_semihostingError = errno;
            return -1;
        }
        const long length = std::ftell(file);
        std::fseek(file, position, SEEK_SET);
        return std::int32_t(length);
    }
    case SysTmpnam: {
        if (!readBlock(3))
            return -1;
        const std::uint32_t buffer = block[0];
        const std::uint32_t identifier = block[1];
        const std::uint32_t length = block[2];
        if (length == 0)
            return -1;
        // An identifier keeps the name made on its first request, so asking again with the same
        // one gives the same name.
        if (!m_temporaryNames.contains(identifier)) {
            // Cut to fit the buffer of this first request: with a length of 20 at most 19 bytes
            // remain, leaving room for the terminating zero.
            const QByteArray name = QDir::toNativeSeparators(QDir::tempPath()
                                                             + QStringLiteral("/target-%1-sh%2.tmp")
                                                                   .arg(getpid())
                                                                   .arg(identifier))
                                        .toLocal8Bit()
                                        .left(qsizetype(std::min(length - 1, lengthLimit)));
            m_temporaryNames.insert(identifier, name);
            m_madeNames.insert(name);
        }
        QByteArray name = m_temporaryNames.value(identifier);
        name.append('\0');
        writeBytes(buffer, name.constData(), std::uint32_t(std::min<qsizetype>(name.size(), length)));
        return 0;
    }
    case SysRemove: {
        if (!readBlock(2))
            return -1;
        if (block[1] > lengthLimit)
            return -1;
        const std::optional<QByteArray> host = hostPath(textOf(block[0], block[1]));
        // A name without a host path is refused with EACCES before the host is asked to remove
        // anything.
        if (!host) {
            m_semihostingError = EACCES;
            return -1;
        }
        errno = 0;
        const int result = std::remove(host->constData());
        // Success clears the earlier code, so SysErrno then returns 0.
        m_semihostingError = result == 0 ? 0 : errno;
        return result;
    }
    case SysRename: {
        if (!readBlock(4))
            return -1;
        // The block holds address and length of the old name, then address and length of the new
        // one.
        if (block[1] > lengthLimit || block[3] > lengthLimit)
            return -1;
        const std::optional<QByteArray> from = hostPath(textOf(block[0], block[1]));
        const std::optional<QByteArray> to = hostPath(textOf(block[2], block[3]));
        if (!from || !to) {
            m_semihostingError = EACCES;
            return -1;
        }
        errno = 0;
        const int result = std::rename(from->constData(), to->constData());
        m_semihostingError = result == 0 ? 0 : errno;
        return result;
    }
    case SysClock:
        // Milliseconds since the start are reduced to hundredths of a second: 1234 ms gives 123.
        return std::int32_t((QDateTime::currentMSecsSinceEpoch() - m_startMilliseconds) / 10);
    case SysTime:
        return std::int32_t(std::time(nullptr));
    case SysSystem: {
        if (!readBlock(2))
            return -1;
        if (block[1] > lengthLimit)
            return -1;
        const QByteArray command = textOf(block[0], block[1]);
        // Without this permission the command text is read but not run, and SysErrno returns
        // EPERM.
        if (!m_access.commands) {
            m_semihostingError = EPERM;
            return -1;
        }
        errno = 0;
        const int result = std::system(command.constData());
        m_semihostingError = errno;
        return result;
    }
    case SysErrno:
        return m_semihostingError;
    case SysGetCmdline: {
        if (!readBlock(2))
            return -1;
        const std::uint32_t length = block[1];
        if (length == 0)
            return 0;
        QByteArray line = m_arguments.join(QLatin1Char(' ')).toLocal8Bit();
        // One byte is reserved for the terminating zero: a buffer of 8 takes at most 7 bytes of
        // the line. The zero length handled above would make the subtraction wrap around.
        line.truncate(qsizetype(std::min<std::uint64_t>(length - 1, std::uint64_t(line.size()))));
        line.append('\0');
        writeBytes(block[0], line.constData(), std::uint32_t(line.size()));
        return 0;
    }
    case SysExit: {
        // A 32-bit program passes the reason itself; a 64-bit one the address of a block.
        std::uint64_t reason = parameter;
        std::uint64_t subcode = 0;
        if (wordSize() == 8) {
            reason = readWordAt(parameter);
            subcode = readWordAt(parameter + 8);
        }
        const bool ok = reason == applicationExit;
        // A 32-bit program passes no status here, so the outcome is just 0 or 1; the 64-bit block
        // supplies a status as its second word.
        m_helpers->targetExited(wordSize() == 8 ? (ok ? int(subcode) : 1) : (ok ? 0 : 1));
        return 0;
    }
    case SysExitExtended: {
        if (!readBlock(2))
            return -1;
        m_helpers->targetExited(block[0] == applicationExit ? std::int32_t(block[1]) : 1);
        return 0;
    }
    case SysElapsed: {
        const auto elapsed = std::uint64_t(QDateTime::currentMSecsSinceEpoch() - m_startMilliseconds);
        // The low word goes first: 4294967301 ms is stored as 5, then 1.
        const std::uint32_t words[2] = {std::uint32_t(elapsed), std::uint32_t(elapsed >> 32)};
        if (!m_argumentMemory->writeUint32s(parameter, 2, words))
            return -1;
        return 0;
    }
    case SysTickFreq:
        // Ticks per second, matching the milliseconds of SysElapsed; the two must change together.
        return 1000;
    case FormattedPrint: {
        if (!readBlock(2))
            return -1;
        QByteArray format = textAt(block[0], false);
        if (format.isEmpty())
            format = "(null-format-string-pointer)";
        // The second word is the address at which the argument position is stored, hence one more
        // read to get the position itself.
        m_cursor = std::uint32_t(readWordAt(block[1]));
        const TargetArgumentAccess access = argumentAccess();
        char buffer[1024] = {};
        FormatSink sink;
        sink.capacity = sizeof buffer;
        sink.buffer = buffer;
        const int count = formatToSink(sink, format, access);
        // The text shown ends at the first zero in the buffer, whereas the program receives the
        // count from formatToSink.
        writeTerminalUtf8(buffer, int(std::strlen(buffer)));
        return count;
    }
    default:
        return -1;
    }
}
