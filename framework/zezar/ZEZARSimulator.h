#pragma once

#include "zezar/ZEZARSimulatorCore.h"
#include "zezar/ZEZARTargetInterface.h"

#include <memory>

class PropertyClass;
class StandardARMSimulatorMemoryImpl;

// The instruction-set simulator as a target interface: an RV32IMAFDC hart in machine mode
// with a memory built from the project's memory segments at connect. It runs in the caller's
// thread: isStopped executes a burst of instructions.
class ZEZARSimulator : public ZEZARTargetInterface
{
public:
    static constexpr std::uint32_t simulatorCapabilities = 0x11BF;

    explicit ZEZARSimulator(ProjectTargetInterfaceHelperFunctions *callbacks);
    ~ZEZARSimulator() override;

    void connect(const QString &connection, bool flag) override;
    void disconnect() override;
    bool isConnected() override;
    bool isStopped() override;
    bool isCycleCounterRunning() override;
    void setCycleCounter(bool run, bool clear) override;
    std::uint32_t cycleCount() override;
    void reset(bool stayStopped, bool forDownload) override;
    void go() override;
    void goFrom(bool useAddress, std::uint32_t address) override;
    void step() override;
    void stop() override;
    void invalidateCaches() override;
    bool eraseAllBeforeDownload() override;

    std::uint32_t readRegisters(std::uint32_t number) override;
    void writeRegisters(std::uint32_t number, std::uint32_t value) override;

    // The whole block must lie in one region.
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes) override;
    // False when a byte is not in simulated memory (such bytes read as 0).
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override;

    PropertyClass *timerAddressClass() const { return timerAddressProperty.get(); }
    PropertyClass *comparatorAddressClass() const { return comparatorAddressProperty.get(); }
    PropertyClass *softwareInterruptAddressClass() const { return softwareInterruptProperty.get(); }
    std::uint32_t timerAddress() const { return timerAt; }
    std::uint32_t comparatorAddress() const { return comparatorAt; }
    std::uint32_t softwareInterruptAddress() const { return softwareInterruptAt; }
    // The memory built at connect; null while disconnected.
    StandardARMSimulatorMemoryImpl *memory() const { return simulatedMemory.get(); }

private:
    std::uint32_t addressProperty(const PropertyClass *propertyClass);

    std::unique_ptr<PropertyClass> timerAddressProperty;
    std::unique_ptr<PropertyClass> comparatorAddressProperty;
    std::unique_ptr<PropertyClass> softwareInterruptProperty;
    std::unique_ptr<StandardARMSimulatorMemoryImpl> simulatedMemory;
    std::uint32_t timerAt = 0;
    std::uint32_t comparatorAt = 0;
    std::uint32_t softwareInterruptAt = 0;
    ZEZARSimulatorCore core;
};
