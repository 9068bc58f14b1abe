// A stand-in for the maker's probe library: every entry point the probe target calls, over
// a small simulated core (registers, 64 KiB of memory at 0x20000000, a halt state), with a
// log of the calls a test reads back through the FakeTorvik_ control functions.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using LogFunction = void (*)(const char *);

constexpr std::uint32_t memoryBase = 0x20000000;
constexpr std::uint32_t memorySize = 0x10000;

// Everything the fake remembers lives in this one object, so assigning a fresh State puts it all
// back at once. A field kept elsewhere would leak from one test into the next.
struct State
{
    std::string log;
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(memorySize);
    // Indexed by the library's register numbers, cut to 13 bits. Entry 0x1080 serves as the pc:
    // GoEx and Step log it, and Step advances it.
    std::uint32_t registers[0x2000] = {};
    int halted = 1;
    int haltResult = 0;
    std::vector<std::uint32_t> probes;
    std::string openError;
    int connectResult = 0;
    std::uint32_t dataEventResult = 0;
    // Shared by code breakpoints and data events, so a number is not reused until a reset: a
    // breakpoint set first gets 1, and a data event after it gets 0x10002.
    int nextHandle = 1;
    std::string terminalOutput;
    int endDownloadResult = 0;
    LogFunction logCallback = nullptr;
    LogFunction errorCallback = nullptr;
};

State state;

void record(const char *format, ...) __attribute__((format(printf, 1, 2)));
void record(const char *format, ...)
{
    // A longer entry is cut to 511 characters; the newline is added afterwards, so each call still
    // ends its own line.
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    state.log += line;
    state.log += '\n';
}

// Gives the host pointer for a target range, or null unless the whole range fits. The subtractions
// keep the test from wrapping: for address 0x2000FFFC and count 8 the offset is 0xFFFC, which
// leaves 4 bytes, so the range is refused.
std::uint8_t *at(std::uint32_t address, std::uint32_t count)
{
    if (address < memoryBase || address - memoryBase > memorySize || count > memorySize - (address - memoryBase))
        return nullptr;
    return state.memory.data() + (address - memoryBase);
}

} // namespace

extern "C" {

// --- control of the fake -----------------------------------------------------------------
void FakeTorvik_Reset()
{
    // Also forgets the callbacks, so FakeTorvik_CallBack does nothing until the next OpenEx. Text
    // pointers handed out earlier must not be used after this.
    state = State();
}
const char *FakeTorvik_Log()
{
    // The pointer goes into the live log; copy the text before any further recorded call, clear or
    // reset.
    return state.log.c_str();
}
void FakeTorvik_ClearLog()
{
    state.log.clear();
}
void FakeTorvik_SetHalted(int halted)
{
    state.halted = halted;
}
void FakeTorvik_SetHaltResult(int result)
{
    state.haltResult = result;
}
void FakeTorvik_AddProbe(std::uint32_t serial)
{
    state.probes.push_back(serial);
}
void FakeTorvik_SetOpenError(const char *text)
{
    // Null and the empty text both mean that OpenEx succeeds.
    state.openError = text ? text : "";
}
void FakeTorvik_SetConnectResult(int result)
{
    state.connectResult = result;
}
void FakeTorvik_SetDataEventResult(std::uint32_t result)
{
    state.dataEventResult = result;
}
void FakeTorvik_SetEndDownloadResult(int result)
{
    state.endDownloadResult = result;
}
void FakeTorvik_SetTerminalOutput(const char *text)
{
    state.terminalOutput = text ? text : "";
}
void FakeTorvik_SetRegister(std::uint32_t index, std::uint32_t value)
{
    state.registers[index & 0x1FFF] = value;
}
std::uint32_t FakeTorvik_Register(std::uint32_t index)
{
    return state.registers[index & 0x1FFF];
}
void FakeTorvik_Poke(std::uint32_t address, const std::uint8_t *bytes, std::uint32_t count)
{
    // A range that does not fit entirely is ignored; no part of it is written.
    if (std::uint8_t *p = at(address, count))
        std::memcpy(p, bytes, count);
}
void FakeTorvik_CallBack(const char *log, const char *error)
{
    if (log && state.logCallback)
        state.logCallback(log);
    if (error && state.errorCallback)
        state.errorCallback(error);
}

// --- the library's entry points ----------------------------------------------------------
int TORVIKARM_EMU_GetList(int mask, std::uint32_t *records, int capacity)
{
    record("GetList %d %d", mask, capacity);
    int count = 0;
    for (std::uint32_t serial : state.probes) {
        if (count == capacity)
            break;
        // Only the first word of each record is written. With 4-byte words the second serial lands
        // at index 66, byte 264; the other words keep what the caller put there.
        records[66 * count] = serial; // records of 264 bytes
        ++count;
    }
    return count;
}
void TORVIKARM_SetLogFile(const char *path)
{
    record("SetLogFile %s", path);
}
int TORVIKARM_EMU_SelectByUSBSN(std::uint32_t serial)
{
    record("SelectByUSBSN %u", serial);
    return 0;
}
int TORVIKARM_ExecCommand(const char *command, char *error, int size)
{
    record("ExecCommand [%s] %d", command, size);
    // The return value is 0 even for this command, so a caller learns of the failure only from the
    // error text. For other commands the buffer is left untouched.
    if (std::strcmp(command, "bad") == 0)
        std::snprintf(error, std::size_t(size), "unknown command");
    return 0;
}
const char *TORVIKARM_OpenEx(LogFunction log, LogFunction error)
{
    record("OpenEx");
    // Both callbacks are stored even when an open error is about to be returned.
    state.logCallback = log;
    state.errorCallback = error;
    return state.openError.empty() ? nullptr : state.openError.c_str();
}
void TORVIKARM_GetFirmwareString(char *buffer, int size)
{
    record("GetFirmwareString %d", size);
    std::snprintf(buffer, std::size_t(size), "Torvik V9 compiled Jan 1 2024");
}
std::uint32_t TORVIKARM_GetDLLVersion()
{
    record("GetDLLVersion");
    return 69403; // 6.94c
}
int TORVIKARM_GetHardwareVersion()
{
    record("GetHardwareVersion");
    return 91200; // V9.12
}
int TORVIKARM_GetHWStatus(std::uint16_t *status)
{
    record("GetHWStatus");
    status[0] = 3050;
    return 0;
}
void TORVIKARM_ConfigJTAG(int irBits, int devices)
{
    record("ConfigJTAG %d %d", irBits, devices);
}
void TORVIKARM_SetSpeed(std::uint32_t kHz)
{
    record("SetSpeed %u", kHz);
}
std::uint32_t TORVIKARM_GetSpeed()
{
    record("GetSpeed");
    return 3999;
}
int TORVIKARM_Connect()
{
    record("Connect");
    return state.connectResult;
}
void TORVIKARM_Close()
{
    record("Close");
}
int TORVIKARM_IsHalted()
{
    // Both values are nonzero and differ in the lowest bit, so the result cannot be tested as a
    // plain truth value. The call is not logged, so polling leaves the log unchanged.
    return state.halted ? 0x101 : 0x100;
}
int TORVIKARM_Halt()
{
    record("Halt");
    // A nonzero result set by the test leaves the run state as it was, which simulates a core that
    // refuses to halt.
    if (state.haltResult == 0)
        state.halted = 1;
    return state.haltResult;
}
int TORVIKARM_GoEx(std::uint32_t limit, std::uint32_t flags)
{
    record("GoEx %x %u pc=%x", limit, flags, state.registers[0x1080]);
    // No code runs: the core just counts as running until Halt, TORVIKARM_Reset or a control
    // function changes that.
    state.halted = 0;
    return 0;
}
int TORVIKARM_Step()
{
    record("Step pc=%x", state.registers[0x1080]);
    // Advances by 4 whatever is in memory, after the old pc was logged: from 0x20000000 the log
    // shows 20000000 and the register then holds 0x20000004.
    state.registers[0x1080] += 4;
    return 0;
}
int TORVIKARM_Reset()
{
    record("Reset");
    // Only the run state changes; registers and memory survive, unlike with FakeTorvik_Reset.
    state.halted = 1;
    return 0;
}
int TORVIKARM_ReadRegs(const std::uint32_t *indices, std::uint32_t *values, std::uint8_t *, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = state.registers[indices[i] & 0x1FFF];
    return 0;
}
int TORVIKARM_WriteRegs(const std::uint32_t *indices, const std::uint32_t *values, std::uint8_t *, int count)
{
    for (int i = 0; i < count; ++i)
        state.registers[indices[i] & 0x1FFF] = values[i];
    return 0;
}
int TORVIKARM_ReadMem(std::uint32_t address, std::uint32_t count, void *buffer)
{
    const std::uint8_t *p = at(address, count);
    if (!p)
        return -1;
    std::memcpy(buffer, p, count);
    return 0;
}
int TORVIKARM_WriteMem(std::uint32_t address, std::uint32_t count, const void *data)
{
    // Logged before the range check, so a write outside the memory still appears in the log
    // although it stores nothing.
    record("WriteMem %x %u", address, count);
    if (std::uint8_t *p = at(address, count))
        std::memcpy(p, data, count);
    return 0;
}
void TORVIKARM_BeginDownload(std::uint32_t flags)
{
    record("BeginDownload %u", flags);
}
int TORVIKARM_EndDownload()
{
    record("EndDownload");
    return state.endDownloadResult;
}
int TORVIKARM_SetBPEx(std::uint32_t address, std::uint32_t mode)
{
    record("SetBPEx %x %x", address, mode);
    return state.nextHandle++;
}
int TORVIKARM_ClrBPEx(std::uint32_t handle)
{
    record("ClrBPEx %u", handle);
    return 0;
}
int TORVIKARM_SetDataEvent(const std::uint32_t *event, std::uint32_t *handle)
{
    // The access bytes follow six 32-bit words, hence offsets 24 and 25; the caller's record must
    // be at least 26 bytes long.
    const std::uint8_t *bytes = reinterpret_cast<const std::uint8_t *>(event);
    record("SetDataEvent size=%u type=%u address=%x mask=%x data=%x dataMask=%x access=%u accessMask=%u", event[0],
           event[1], event[2], event[3], event[4], event[5], bytes[24], bytes[25]);
    // On a simulated failure the handle is not written and no number is used up.
    if (state.dataEventResult != 0)
        return int(state.dataEventResult);
    *handle = 0x10000 + std::uint32_t(state.nextHandle++);
    return 0;
}
int TORVIK_KIVRAERMINAL_Control(std::uint32_t command, const std::uint32_t *record4)
{
    record("TerminalControl %u %x %u %u %u", command, record4[0], record4[1], record4[2], record4[3]);
    return 0;
}
int TORVIK_KIVRAERMINAL_Read(std::uint32_t channel, char *buffer, std::uint32_t size)
{
    record("TerminalRead %u %u", channel, size);
    const std::uint32_t count = std::uint32_t(std::min<std::size_t>(state.terminalOutput.size(), size));
    std::memcpy(buffer, state.terminalOutput.data(), count);
    // One read empties the queue whatever its size: with "hello" set and a size of 3, the caller
    // gets 3 bytes and the next read returns 0.
    state.terminalOutput.clear();
    return int(count);
}
int TORVIK_KIVRAERMINAL_Write(std::uint32_t channel, const char *data, std::uint32_t count)
{
    // The precision limits the text to count characters, so data needs no terminating zero.
    record("TerminalWrite %u %.*s", channel, int(count), data);
    return int(count);
}

} // extern "C"
