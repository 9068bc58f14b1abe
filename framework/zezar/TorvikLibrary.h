#pragma once

#include <QString>

#include <cstdint>

// The maker's probe library, loaded at run time with lazy binding. Every call looks its entry
// point up by name when it is made; an entry point the library lacks fails that call with an
// HException naming it. The records are the library's own layouts.
class TorvikLibrary
{
public:
    static constexpr const char *fileName = "libtorvikarm.so";
    static constexpr int maximumProbes = 32;
    static constexpr int errorBufferSize = 256;
    static constexpr int firmwareBufferSize = 512;
    static constexpr std::uint32_t terminalBufferSize = 0x8000;
    // Register indices of the library: x0-x31 and the pc; a CSR is its own number.
    static constexpr std::uint32_t firstGeneralRegister = 0x1000;
    static constexpr std::uint32_t pcRegister = 0x1080;

    struct ProbeInfo
    {
        std::uint32_t serialNumber;
        std::uint8_t rest[260];
    };
    static_assert(sizeof(ProbeInfo) == 264);

    struct HardwareStatus
    {
        std::uint16_t targetVoltage; // millivolts
        std::uint8_t tck, tdi, tdo, tms, tres, trst;
    };

    struct DataEvent
    {
        std::uint32_t size;
        std::uint32_t type;
        std::uint32_t address;
        std::uint32_t addressMask;
        std::uint32_t data;
        std::uint32_t dataMask;
        std::uint8_t access;
        std::uint8_t accessMask;
        std::uint8_t padding[2];
    };
    static_assert(sizeof(DataEvent) == 28);

    using LogFunction = void (*)(const char *text);

    TorvikLibrary() = default;
    TorvikLibrary(const TorvikLibrary &) = delete;
    TorvikLibrary &operator=(const TorvikLibrary &) = delete;
    ~TorvikLibrary();

    bool load(const QString &path);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }

    // Probe list and connection.
    int probeList(ProbeInfo *records, int capacity);
    void setLogFile(const QByteArray &path);
    void selectByUsbSerialNumber(std::uint32_t serialNumber);
    // The library's error text of the command; empty on success.
    QByteArray executeCommand(const QByteArray &command);
    // Null on success, else the library's error text.
    const char *open(LogFunction log, LogFunction error);
    QByteArray firmwareString();
    std::uint32_t dllVersion();
    int hardwareVersion();
    HardwareStatus hardwareStatus();
    void configureJtag(int irBitsBefore, int devicesBefore);
    void setSpeed(std::uint32_t kHz);
    std::uint32_t speed();
    int connectCore();
    void close();

    // Run control; a halted core and a failed halt answer a non-zero low byte.
    bool isHalted();
    bool halt();
    void go(std::uint32_t instructionLimit, std::uint32_t flags);
    void step();
    void reset();

    std::uint32_t readRegister(std::uint32_t index);
    void writeRegister(std::uint32_t index, std::uint32_t value);
    bool readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *buffer);
    void writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
    void beginDownload();
    int endDownload();

    int setBreakpoint(std::uint32_t address, std::uint32_t mode);
    void clearBreakpoint(std::uint32_t handle);
    int setDataEvent(DataEvent &event, std::uint32_t &handle);

    // The KIVRA terminal: start on a control block, stop, and one transfer each way.
    void terminalStart(std::uint32_t controlBlock);
    void terminalStop();
    int terminalRead(std::uint32_t channel, char *buffer, std::uint32_t size);
    void terminalWrite(std::uint32_t channel, const char *data, std::uint32_t count);

private:
    template<typename Function>
    Function *entry(const char *name) const;

    void *m_handle = nullptr;
};
