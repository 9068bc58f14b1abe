/*
 * Declares a debug target whose connection state is the presence of one owned library object:
 * connect creates it and disconnect drops it. Setting objects are created at construction and read
 * during connect, which also fills in the readings. Run control shares a register copy with the
 * base class, so the copy has to be loaded after a halt and written back before the core runs.
 */
#pragma once

#include "zezar/ZEZARHardwareTargetInterface.h"

#include <memory>

// Declarations are enough here because the members are held by unique_ptr. The destructor
// therefore has to stay in the source file, where both types are complete.
class TargetInterfacePropertyValue;
class TorvikLibrary;

// The RISC-V target reached directly through the maker's debug probe. The probe library is
// loaded at connect and called through TorvikLibrary; its log and error callbacks reach the
// most recently constructed interface through one program-wide pointer.
class ZEZARTorvikTargetInterface : public ZEZARHardwareTargetInterface
{
public:
    static constexpr std::uint32_t torvikCapabilities = 0x47F;

    // Indexes m_properties. PropertyCount must stay last, and a new entry needs an object created
    // in the constructor, which passes every slot on to the helper.
    enum Property {
        Speed,
        ScriptFileName,
        ProjectFileName,
        LogFileName,
        TargetDeviceName,
        ShowLog,
        ExecuteCommand,
        SupplyPower,
        ExcludeFlashCacheRange,
        PropertyCount
    };
    // Indexes m_readingClasses and m_readings alike, so a class and its value share one position.
    enum Reading { DllVersion, FirmwareVersion, HardwareVersion, TargetVoltage, CurrentSpeed, ReadingCount };

    explicit ZEZARTorvikTargetInterface(ProjectTargetInterfaceHelperFunctions *callbacks);
    ~ZEZARTorvikTargetInterface() override;

    // The probe list is offered only before connecting.
    bool canChangeConnection() override;
    QString connectionHelpText() override;
    QStringList connectionChoices() override;
    void connect(const QString &connection, bool flag) override;
    void disconnect() override;
    bool isConnected() override;
    void appendProperties(PropertyValueList &list) override;
    bool isStopped() override;
    void reset(bool stayStopped, bool forDownload) override;
    void go() override;
    void goFrom(bool useAddress, std::uint32_t address) override;
    void step() override;
    void stop() override;
    void hardwareReset() override;

    std::uint32_t readRegisters(std::uint32_t number) override;
    void writeRegisters(std::uint32_t number, std::uint32_t value) override;
    std::uint32_t setBreakpoint(std::uint32_t address, int kind) override;
    void clearBreakpoint(std::uint32_t handle, int kind) override;
    void terminalControl(bool enable, std::uint32_t address) override;
    void terminalTransfer(int channel) override;

    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes) override;
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override;
    bool program(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes, bool last) override;

    // The interface keeps ownership of the object, and the index is not range-checked.
    PropertyClass *property(Property which) const { return m_properties[which].get(); }
    TargetInterfacePropertyValue *reading(Reading which) const { return m_readings[which].get(); }
    bool downloadPending() const { return m_downloadPending; }

    // The library's callbacks.
    static void logCallback(const char *text);
    static void errorCallback(const char *text);

private:
    TorvikLibrary &library() const;
    QString libraryPath() const;
    QString text(Property which, bool expand) const;
    bool showLog() const;
    // An informational line of the connect sequence, shown only with the show-log setting.
    void logLine(const QString &line);
    void command(const QByteArray &text);
    void readRegisterCopy();
    void writeRegisterCopy();

    std::unique_ptr<PropertyClass> m_properties[PropertyCount];
    // Declared before m_readings on purpose: members are destroyed in reverse order, so the values
    // go before the classes they point to.
    std::unique_ptr<PropertyClass> m_readingClasses[ReadingCount];
    std::unique_ptr<TargetInterfacePropertyValue> m_readings[ReadingCount];
    // Null means disconnected; isConnected and library() both rely on that.
    std::unique_ptr<TorvikLibrary> m_library;
    // Set by a reset for download, cleared by the first program call and by connect.
    bool m_downloadPending = false;
    bool m_terminalStarted = false;
};
