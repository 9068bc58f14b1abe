#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

struct TargetArgumentAccess;
class TargetIOServerHelperFunctions;
class TargetIOServerTerminalInterface;
class TargetMemoryInterface;

// The host side of a debugged program's console and file requests: its own debug-I/O requests
// (a code in dbgCntrlWord, arguments at dbgCommWord) and the standard semihosting operations
// (operation in a0, parameter block in a1). It works through the target's memory, the debug
// terminal and host files; the program owns one and resets it at every debug start.
//
// The target chooses paths and commands, so the host is guarded: a command runs only when
// hostAccess allows commands, and a path must lie in the file root unless any path is allowed.
class TargetIOServer
{
public:
    static constexpr int handleCount = 200;
    static constexpr int firstFileHandle = 3;

    struct HostAccess
    {
        // Relative paths are taken from here; empty means the current directory.
        QString fileRoot;
        bool anyPath = false;
        bool commands = false;
    };

    TargetIOServer(TargetIOServerHelperFunctions *helpers, TargetIOServerTerminalInterface *terminal);
    TargetIOServer(const TargetIOServer &) = delete;
    TargetIOServer &operator=(const TargetIOServer &) = delete;
    ~TargetIOServer();

    // Closes every file, keeps the program's arguments and restarts the clocks.
    void reset(const QStringList &arguments);
    void setHostAccess(const HostAccess &access) { m_access = access; }
    const HostAccess &hostAccess() const { return m_access; }

    // One debug-I/O request; the reply replaces the word at commAddress. Unreadable or
    // unwritable target memory throws HException.
    void serveDebugIO(TargetMemoryInterface *argumentMemory, TargetMemoryInterface *codeMemory, std::uint32_t code,
                      std::uint32_t commAddress, bool alignLongArguments);
    // One semihosting operation; answers the value for a0.
    std::int32_t serveSemihosting(TargetMemoryInterface *argumentMemory, TargetMemoryInterface *codeMemory,
                                  std::uint32_t operation, std::uint32_t parameter, bool alignLongArguments);

    int lastError() const { return m_lastError; }
    int semihostingError() const { return m_semihostingError; }
    // The host file behind a handle, or null.
    FILE *file(int handle) const;

private:
    // --- Target memory and arguments ---
    std::uint32_t wordSize() const;
    std::uint64_t readWordAt(std::uint32_t address);
    void writeWordAt(std::uint32_t address, std::int64_t value);
    void writeBytes(std::uint32_t address, const void *bytes, std::uint32_t length);
    void readBytes(std::uint32_t address, void *bytes, std::uint32_t length);
    std::int64_t nextInteger();
    std::uint32_t nextPointer();
    std::int64_t nextLongLong();
    double nextDouble();
    std::optional<QByteArray> nextText(bool fromCode);
    QByteArray textAt(std::uint32_t address, bool fromCode);

    // --- Files and host access ---
    bool validHandle(int handle) const;
    int storeFile(FILE *file);
    // The host path for a target path, or none when the access rules refuse it.
    std::optional<QByteArray> hostPath(const QByteArray &targetPath) const;
    FILE *openFile(const QByteArray &targetPath, const char *mode, int &error);

    // --- Terminal ---
    void writeTerminal(const QString &text);
    void writeTerminalUtf8(const char *bytes, int length);
    void writeTerminalLatin1(const QByteArray &bytes);
    QString takeLine(bool &haveLine);

    // --- Requests ---
    void serveRequest(std::uint32_t code, std::uint32_t commAddress);
    std::int64_t formattedPrint(int handle, bool toTerminal, bool floatDoubles, bool formatFromCode,
                                bool valuesIndirect);
    std::int64_t formattedScan(int handle, bool fromTerminal, bool floatDoubles, bool formatFromCode,
                               bool pointersIndirect);
    std::int64_t readNumber(std::uint32_t target, int kind);
    std::int64_t placeArguments(std::uint32_t buffer, std::uint32_t size);
    TargetArgumentAccess argumentAccess();
    void storeValue(std::uint32_t address, int size, std::uint64_t value);
    // The next completed terminal line; none (and inputWanted) when there is none.
    std::optional<QByteArray> terminalLine();

    TargetIOServerHelperFunctions *m_helpers = nullptr;
    TargetIOServerTerminalInterface *m_terminal = nullptr;
    HostAccess m_access;

    TargetMemoryInterface *m_argumentMemory = nullptr;
    TargetMemoryInterface *m_codeMemory = nullptr;
    std::uint32_t m_cursor = 0;
    bool m_alignLongArguments = false;
    bool m_floatDoubles = false;
    int m_lastError = 0;
    int m_semihostingError = 0;
    std::array<FILE *, handleCount> m_files{};
    int m_utf8Pending = 0;
    std::uint32_t m_utf8Value = 0;
    QStringList m_arguments;
    QDateTime m_startTime;
    std::int64_t m_startMilliseconds = 0;
    QMap<std::uint32_t, QByteArray> m_temporaryNames;
    // Paths the server made for the program, which it may use wherever they are.
    QSet<QByteArray> m_madeNames;
};
