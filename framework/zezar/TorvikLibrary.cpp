/*
 * Forwards each probe operation to a C function of a shared library opened at run time. The
 * wrappers share one path: entry looks the name up in m_handle, casts the address to the function
 * type given as template argument, and the wrapper calls it at once. Nothing is cached, so
 * m_handle is the only state, set by load and cleared by unload. A wrapper called while no library
 * is loaded throws from entry.
 */
#include "zezar/TorvikLibrary.h"

#include "base/HException.h"
#include "base/SystemServices.h"

#include <QByteArray>

TorvikLibrary::~TorvikLibrary()
{
    unload();
}

bool TorvikLibrary::load(const QString &path)
{
    // Lets go of a library already held, so loading twice does not lose the first handle.
    unload();
    // encodeName converts the path to the encoding of the file system. Its temporary array lives
    // until the end of this statement, long enough for the call.
    m_handle = loadLibrary(QFile::encodeName(path).constData());
    return m_handle != nullptr;
}

void TorvikLibrary::unload()
{
    if (m_handle)
        unloadLibrary(m_handle);
    // Clearing the handle makes a repeated unload do nothing, which the destructor relies on after
    // an explicit unload.
    m_handle = nullptr;
}

template<typename Function>
Function *TorvikLibrary::entry(const char *name) const
{
    // A null handle gives a null symbol, so an unloaded library and a missing function end in the
    // same exception.
    void *symbol = m_handle ? librarySymbol(m_handle, name) : nullptr;
    if (!symbol)
        throw HException(QStringLiteral("the probe library has no entry point ") + QLatin1String(name));
    // Neither the compiler nor the library checks this cast. The function type named by each
    // wrapper must match the exported function exactly, in its result as well as its arguments.
    return reinterpret_cast<Function *>(symbol);
}

int TorvikLibrary::probeList(ProbeInfo *records, int capacity)
{
    // records must have room for capacity entries. The library's result is handed back unchanged.
    return entry<int(int, ProbeInfo *, int)>("TORVIKARM_EMU_GetList")(1, records, capacity);
}

void TorvikLibrary::setLogFile(const QByteArray &path)
{
    entry<void(const char *)>("TORVIKARM_SetLogFile")(path.constData());
}

void TorvikLibrary::selectByUsbSerialNumber(std::uint32_t serialNumber)
{
    entry<int(std::uint32_t)>("TORVIKARM_EMU_SelectByUSBSN")(serialNumber);
}

QByteArray TorvikLibrary::executeCommand(const QByteArray &command)
{
    // The buffer starts zeroed, so the text is empty if the library writes nothing. The function's
    // own result is dropped; the text is the answer.
    char error[errorBufferSize] = {};
    entry<int(const char *, char *, int)>("TORVIKARM_ExecCommand")(command.constData(), error, errorBufferSize);
    // The QByteArray constructor reads up to a zero byte. Forcing one into the last place bounds
    // that read at 255 characters even if the library filled the whole buffer.
    error[errorBufferSize - 1] = '\0';
    return QByteArray(error);
}

const char *TorvikLibrary::open(LogFunction log, LogFunction error)
{
    // The text pointer is passed through without a copy, and the callbacks are plain function
    // pointers, so they cannot carry an object with them.
    return entry<const char *(LogFunction, LogFunction)>("TORVIKARM_OpenEx")(log, error);
}

QByteArray TorvikLibrary::firmwareString()
{
    char buffer[firmwareBufferSize] = {};
    entry<void(char *, int)>("TORVIKARM_GetFirmwareString")(buffer, firmwareBufferSize);
    // Bounds the text in the same way as in executeCommand, here at 511 characters.
    buffer[firmwareBufferSize - 1] = '\0';
    return QByteArray(buffer);
}

std::uint32_t TorvikLibrary::dllVersion()
{
    return entry<std::uint32_t()>("TORVIKARM_GetDLLVersion")();
}

int TorvikLibrary::hardwareVersion()
{
    return entry<int()>("TORVIKARM_GetHardwareVersion")();
}

TorvikLibrary::HardwareStatus TorvikLibrary::hardwareStatus()
{
    // Zeroed first, so fields the library does not write read as 0.
    HardwareStatus status{};
    entry<int(HardwareStatus *)>("TORVIKARM_GetHWStatus")(&status);
    return status;
}

void TorvikLibrary::configureJtag(int irBitsBefore, int devicesBefore)
{
    entry<void(int, int)>("TORVIKARM_ConfigJTAG")(irBitsBefore, devicesBefore);
}

void TorvikLibrary::setSpeed(std::uint32_t kHz)
{
    entry<void(std::uint32_t)>("TORVIKARM_SetSpeed")(kHz);
}

std::uint32_t TorvikLibrary::speed()
{
    return entry<std::uint32_t()>("TORVIKARM_GetSpeed")();
}

int TorvikLibrary::connectCore()
{
    return entry<int()>("TORVIKARM_Connect")();
}

void TorvikLibrary::close()
{
    entry<void()>("TORVIKARM_Close")();
}

bool TorvikLibrary::isHalted()
{
    // Only the low byte of the result counts, so 0x100 means not halted.
    return (entry<int()>("TORVIKARM_IsHalted")() & 0xFF) != 0;
}

bool TorvikLibrary::halt()
{
    // The sense is the reverse of isHalted: a zero low byte is success and gives true.
    return (entry<int()>("TORVIKARM_Halt")() & 0xFF) == 0;
}

void TorvikLibrary::go(std::uint32_t instructionLimit, std::uint32_t flags)
{
    entry<void(std::uint32_t, std::uint32_t)>("TORVIKARM_GoEx")(instructionLimit, flags);
}

void TorvikLibrary::step()
{
    entry<int()>("TORVIKARM_Step")();
}

void TorvikLibrary::reset()
{
    entry<int()>("TORVIKARM_Reset")();
}

std::uint32_t TorvikLibrary::readRegister(std::uint32_t index)
{
    std::uint32_t value = 0;
    // The library function takes arrays and a count. With a count of 1, the addresses of the
    // single index and value serve as arrays of one element, and value stays 0 if nothing is
    // stored.
    entry<int(const std::uint32_t *, std::uint32_t *, std::uint8_t *, int)>("TORVIKARM_ReadRegs")(&index, &value,
                                                                                                 nullptr, 1);
    return value;
}

void TorvikLibrary::writeRegister(std::uint32_t index, std::uint32_t value)
{
    entry<int(const std::uint32_t *, const std::uint32_t *, std::uint8_t *, int)>("TORVIKARM_WriteRegs")(
        &index, &value, nullptr, 1);
}

bool TorvikLibrary::readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *buffer)
{
    // A result of 0 is success, and anything else gives false. buffer must hold count bytes.
    return entry<int(std::uint32_t, std::uint32_t, void *)>("TORVIKARM_ReadMem")(address, count, buffer) == 0;
}

void TorvikLibrary::writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    entry<int(std::uint32_t, std::uint32_t, const void *)>("TORVIKARM_WriteMem")(address, count, data);
}

void TorvikLibrary::beginDownload()
{
    entry<void(std::uint32_t)>("TORVIKARM_BeginDownload")(0);
}

int TorvikLibrary::endDownload()
{
    return entry<int()>("TORVIKARM_EndDownload")();
}

int TorvikLibrary::setBreakpoint(std::uint32_t address, std::uint32_t mode)
{
    return entry<int(std::uint32_t, std::uint32_t)>("TORVIKARM_SetBPEx")(address, mode);
}

void TorvikLibrary::clearBreakpoint(std::uint32_t handle)
{
    entry<int(std::uint32_t)>("TORVIKARM_ClrBPEx")(handle);
}

int TorvikLibrary::setDataEvent(DataEvent &event, std::uint32_t &handle)
{
    // Unlike setBreakpoint, which has only its result to give, this call has the library store the
    // handle through the reference and returns a separate result.
    return entry<int(DataEvent *, std::uint32_t *)>("TORVIKARM_SetDataEvent")(&event, &handle);
}

void TorvikLibrary::terminalStart(std::uint32_t controlBlock)
{
    std::uint32_t record[4] = {controlBlock, 0, 0, 0};
    // One library function both starts and stops the terminal: the first argument is 0 here and 1
    // in terminalStop. The control block address travels in the first word of the record.
    entry<int(std::uint32_t, void *)>("TORVIK_KIVRAERMINAL_Control")(0, record);
}

void TorvikLibrary::terminalStop()
{
    std::uint32_t record[4] = {0, 0, 0, 0};
    entry<int(std::uint32_t, void *)>("TORVIK_KIVRAERMINAL_Control")(1, record);
}

int TorvikLibrary::terminalRead(std::uint32_t channel, char *buffer, std::uint32_t size)
{
    return entry<int(std::uint32_t, char *, std::uint32_t)>("TORVIK_KIVRAERMINAL_Read")(channel, buffer, size);
}

void TorvikLibrary::terminalWrite(std::uint32_t channel, const char *data, std::uint32_t count)
{
    entry<int(std::uint32_t, const char *, std::uint32_t)>("TORVIK_KIVRAERMINAL_Write")(channel, data, count);
}
