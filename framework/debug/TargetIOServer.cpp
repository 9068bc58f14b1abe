/*
 * Provides the building blocks for serving a target program's input and output on the host.
 * Arguments are read from target memory at m_cursor, which each next... method moves past what it
 * has read, so they must be called in the order of the arguments. Host files sit in a table
 * indexed by handle and are opened by way of hostPath, which decides whether a path is allowed.
 * Terminal output passes through writeTerminal, with an unfinished UTF-8 character kept between
 * calls. reset returns this state to its start for a new run.
 */
#include "debug/TargetIOServer.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"
#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"
#include "debug/TargetMemoryInterface.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::uint32_t textLimit = 1024;

// Pads to eight digits without cutting longer values: 0x1000 becomes "00001000".
QString hex8(std::uint64_t address)
{
    return QStringLiteral("%1").arg(quint64(address), 8, 16, QLatin1Char('0'));
}

// The canonical form of a path that may not exist yet: its deepest existing ancestor made
// canonical, with the rest appended.
QString canonicalOf(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Moves missing trailing parts from existing to rest. If only /work exists, "/work/out/a.txt"
    // leaves "/work" in existing and "out/a.txt" in rest.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // No slash, or only the leading one, means there is no further parent to try. The loop
        // must stop here or it would never end.
        if (slash <= 0) {
            rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
            existing = slash == 0 ? QStringLiteral("/") : QString();
            break;
        }
        rest = existing.mid(slash + 1) + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing = existing.left(slash);
    }
    QString canonical = existing.isEmpty() ? QString() : QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    if (rest.isEmpty())
        return canonical;
    return QDir::cleanPath(canonical + QLatin1Char('/') + rest);
}

} // namespace

TargetIOServer::TargetIOServer(TargetIOServerHelperFunctions *helpers, TargetIOServerTerminalInterface *terminal)
    : m_helpers(helpers)
    , m_terminal(terminal)
{
    if (!m_helpers || !m_terminal)
        throw HException("the target I/O server needs its window's helper functions and terminal");
    m_startTime = QDateTime::currentDateTime();
    m_startMilliseconds = m_startTime.toMSecsSinceEpoch();
}

TargetIOServer::~TargetIOServer()
{
    for (int handle = firstFileHandle; handle < handleCount; ++handle) {
        if (m_files[std::size_t(handle)])
            std::fclose(m_files[std::size_t(handle)]);
    }
}

void TargetIOServer::reset(const QStringList &arguments)
{
    // Handles below firstFileHandle are left as they are; only files opened for the program are
    // closed and their slots freed.
    for (int handle = firstFileHandle; handle < handleCount; ++handle) {
        if (FILE *open = m_files[std::size_t(handle)])
            std::fclose(open);
        m_files[std::size_t(handle)] = nullptr;
    }
    m_arguments = arguments;
    // Drops a character left half decoded by the previous run, which would otherwise swallow the
    // first bytes of the next one.
    m_utf8Pending = 0;
    m_utf8Value = 0;
    m_startTime = QDateTime::currentDateTime();
    m_startMilliseconds = m_startTime.toMSecsSinceEpoch();
    m_temporaryNames.clear();
    // Names in this set pass hostPath wherever they lie, so the permission ends with the run.
    m_madeNames.clear();
}

FILE *TargetIOServer::file(int handle) const
{
    return handle >= 0 && handle < handleCount ? m_files[std::size_t(handle)] : nullptr;
}

// --- Target memory ---

std::uint32_t TargetIOServer::wordSize() const
{
    const int size = m_argumentMemory ? m_argumentMemory->wordSize() : 4;
    return size == 2 || size == 8 ? std::uint32_t(size) : 4;
}

void TargetIOServer::readBytes(std::uint32_t address, void *bytes, std::uint32_t length)
{
    // An empty transfer succeeds even when no target memory is set.
    if (length == 0)
        return;
    if (!m_argumentMemory || !m_argumentMemory->read(address, length, static_cast<std::uint8_t *>(bytes)))
        throw HException(QStringLiteral("Cannot read target memory at 0x") + hex8(address));
}

void TargetIOServer::writeBytes(std::uint32_t address, const void *bytes, std::uint32_t length)
{
    if (length == 0)
        return;
    if (!m_argumentMemory || !m_argumentMemory->write(address, length, static_cast<const std::uint8_t *>(bytes)))
        throw HException(QStringLiteral("Cannot write target memory at 0x") + hex8(address));
}

std::uint64_t TargetIOServer::readWordAt(std::uint32_t address)
{
    std::uint8_t bytes[8] = {};
    const std::uint32_t size = wordSize();
    readBytes(address, bytes, size);
    // m_argumentMemory can be used without a check because readBytes has already thrown if it is
    // null.
    return getSizedValue(bytes, 0, int(size), m_argumentMemory->isBigEndian());
}

void TargetIOServer::writeWordAt(std::uint32_t address, std::int64_t value)
{
    std::uint8_t bytes[8] = {};
    const std::uint32_t size = wordSize();
    // Here the null check is needed: the value is converted before writeBytes has had a chance to
    // throw.
    putSizedValue(bytes, 0, std::uint64_t(value), int(size), m_argumentMemory && m_argumentMemory->isBigEndian());
    writeBytes(address, bytes, size);
}

std::int64_t TargetIOServer::nextInteger()
{
    const std::uint32_t size = wordSize();
    const std::uint64_t raw = readWordAt(m_cursor);
    m_cursor += size;
    if (size == 2)
        return std::int64_t(std::uint16_t(raw));
    // Going through the signed 32-bit type extends the sign: 0xFFFFFFFE becomes -2, not
    // 4294967294.
    if (size == 4)
        return std::int64_t(std::int32_t(std::uint32_t(raw)));
    return std::int64_t(raw);
}

std::uint32_t TargetIOServer::nextPointer()
{
    const std::uint32_t size = wordSize();
    const std::uint64_t raw = readWordAt(m_cursor);
    m_cursor += size;
    // Target addresses are 32 bits wide here. With 8-byte words the cursor still moves by eight,
    // and the upper half is dropped.
    return std::uint32_t(raw);
}

std::int64_t TargetIOServer::nextLongLong()
{
    // Skips the padding before an 8-byte argument: a cursor at 0x1004 moves to 0x1008. One step of
    // four is enough only if the cursor is a multiple of four.
    if (m_alignLongArguments && m_cursor % 8 != 0)
        m_cursor += 4;
    std::uint8_t bytes[8] = {};
    readBytes(m_cursor, bytes, 8);
    m_cursor += 8;
    return std::int64_t(getUInt64(bytes, 0, m_argumentMemory->isBigEndian()));
}

double TargetIOServer::nextDouble()
{
    if (m_floatDoubles) {
        std::uint8_t bytes[4] = {};
        readBytes(m_cursor, bytes, 4);
        m_cursor += 4;
        const std::uint32_t bits = getUInt32(bytes, 0, m_argumentMemory->isBigEndian());
        float value = 0;
        // Copying the bits gives the float with that pattern; a cast would convert the integer's
        // numeric value instead.
        std::memcpy(&value, &bits, 4);
        return value;
    }
    // Read as a long long, so the same alignment rule applies; the four-byte form above has none.
    const std::uint64_t bits = std::uint64_t(nextLongLong());
    double value = 0;
    std::memcpy(&value, &bits, 8);
    return value;
}

QByteArray TargetIOServer::textAt(std::uint32_t address, bool fromCode)
{
    // Text in code memory falls back to the argument memory when no separate code memory is set.
    TargetMemoryInterface *memory = fromCode && m_codeMemory ? m_codeMemory : m_argumentMemory;
    if (!memory)
        throw HException("no target memory");
    return memory->readString(address, textLimit);
}

std::optional<QByteArray> TargetIOServer::nextText(bool fromCode)
{
    const std::uint32_t pointer = nextPointer();
    // A null pointer gives no text at all, which callers can tell apart from an empty text.
    if (pointer == 0)
        return std::nullopt;
    return textAt(pointer, fromCode);
}

// --- Files and host access ---

bool TargetIOServer::validHandle(int handle) const
{
    return handle >= 1 && handle < handleCount && m_files[std::size_t(handle)] != nullptr;
}

// Takes over the file in either case: it goes into the lowest free slot, or is closed when none is
// left. After -1 the caller must not touch it.
int TargetIOServer::storeFile(FILE *file)
{
    for (int handle = firstFileHandle; handle < handleCount; ++handle) {
        if (!m_files[std::size_t(handle)]) {
            m_files[std::size_t(handle)] = file;
            return handle;
        }
    }
    // No handle to give the program: the file must not stay open behind its back.
    std::fclose(file);
    return -1;
}

std::optional<QByteArray> TargetIOServer::hostPath(const QByteArray &targetPath) const
{
    if (targetPath.isEmpty())
        return std::nullopt;
    const QString root = m_access.fileRoot.isEmpty() ? QDir::currentPath() : m_access.fileRoot;
    const QString path = QString::fromLocal8Bit(targetPath);
    // A relative path counts from the file root, or from the current directory when no root is
    // set.
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : root + QLatin1Char('/') + path);
    const QByteArray host = absolute.toLocal8Bit();
    if (m_access.anyPath || m_madeNames.contains(host))
        return host;
    const QString inside = canonicalOf(absolute);
    const QString top = canonicalOf(root);
    // Both sides are canonical, so a link whose target exists is judged by where it leads. The
    // added slash keeps "/work2" from matching the root "/work".
    if (inside == top || inside.startsWith(top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/')))
        return host;
    return std::nullopt;
}

FILE *TargetIOServer::openFile(const QByteArray &targetPath, const char *mode, int &error)
{
    const std::optional<QByteArray> path = hostPath(targetPath);
    if (!path) {
        // A refused path looks to the caller like an ordinary permission failure of the host.
        error = EACCES;
        return nullptr;
    }
    errno = 0;
    FILE *file = std::fopen(path->constData(), mode);
    error = file ? 0 : errno;
    return file;
}

// --- Terminal ---

void TargetIOServer::writeTerminal(const QString &text)
{
    if (m_terminal && !text.isEmpty())
        m_terminal->write(text);
    // Called even when there is no text to show, as when a request ends in the middle of a UTF-8
    // character.
    if (m_helpers)
        m_helpers->outputWritten();
}

void TargetIOServer::writeTerminalLatin1(const QByteArray &bytes)
{
    writeTerminal(QString::fromLatin1(bytes));
}

void TargetIOServer::writeTerminalUtf8(const char *bytes, int length)
{
    // A character split over two requests is decoded whole.
    QString text;
    for (int i = 0; i < length; ++i) {
        const auto byte = std::uint8_t(bytes[i]);
        // While continuation bytes are due, each adds six bits. E2 82 AC starts with value 2, then
        // gives 0x82 and finally 0x20AC, the euro sign.
        if (m_utf8Pending > 0) {
            if ((byte & 0xC0) == 0x80) {
                m_utf8Value = (m_utf8Value << 6) | (byte & 0x3F);
                if (--m_utf8Pending == 0) {
                    // A QChar holds 16 bits, so a larger code point has to be turned into a
                    // surrogate pair.
                    if (m_utf8Value > 0xFFFF) {
                        const char32_t value = m_utf8Value;
                        text += QString::fromUcs4(&value, 1);
                    } else {
                        text += QChar(char16_t(m_utf8Value));
                    }
                }
            } else {
                m_utf8Pending = 0;
            }
            continue;
        }
        if (byte < 0x80) {
            text += QChar(byte);
        } else if ((byte & 0xE0) == 0xC0) {
            m_utf8Pending = 1;
            m_utf8Value = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            m_utf8Pending = 2;
            m_utf8Value = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            m_utf8Pending = 3;
            m_utf8Value = byte & 0x07;
        }
    }
    writeTerminal(text);
}

// Does not wait for input. An empty line still sets haveLine, because only a null string counts as
// no line.
QString TargetIOServer::takeLine(bool &haveLine)
{
    haveLine = false;
    if (!m_terminal || m_terminal->completedLineCount() == 0)
        return QString();
    const QString line = m_terminal->readLine();
    haveLine = !line.isNull();
    return line;
}
