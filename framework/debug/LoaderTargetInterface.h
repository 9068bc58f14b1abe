#pragma once

#include "debug/TargetInterface.h"
#include "debug/TargetMemoryInterface.h"

#include <memory>

class HDataLink;
struct LoaderInfo;

// The memory side of a loader target. Its whole-memory erase shares its name with the target
// interface's logged one, so it is closed here and reached through eraseAllMemory.
class LoaderMemorySide : public TargetMemoryInterface
{
public:
    using TargetMemoryInterface::TargetMemoryInterface;
    void eraseAll() final { eraseAllMemory(); }

protected:
    virtual void eraseAllMemory() = 0;
};

// A target that runs a small loader program speaking the host-link loader protocol: it
// programs and reads memory, and has no run control.
class LoaderTargetInterface : public TargetInterface, public LoaderMemorySide
{
public:
    LoaderTargetInterface(const QString &name, ProjectTargetInterfaceHelperFunctions *callbacks);
    ~LoaderTargetInterface() override;

    using TargetInterface::eraseAll;
    using TargetInterface::lockAll;
    using TargetInterface::unlockAll;
    using TargetInterface::blankCheck;
    using TargetInterface::verify;
    using TargetMemoryInterface::verify;

    // The link timeout is fixed; the "timeout" property of the serial form is not applied.
    void connect(const QString &connection, bool flag) override;
    void disconnect() override;
    bool isConnected() override;
    bool isStopped() override;
    void reset(bool stayStopped, bool forDownload) override;
    void go() override;
    void goFrom(bool useAddress, std::uint32_t address) override;
    void step() override;
    void stop() override;
    void invalidateCaches() override;
    bool eraseAllBeforeDownload() override;
    TargetMemoryInterface *programMemory() override;
    TargetMemoryInterface *dataMemory() override;

    // The memory side over the host link; without a link reads and writes fail.
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes) override;
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override;
    // The target's checksum of the range against the bytes'.
    bool verify(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes) override;
    void eraseRange(std::uint32_t address, std::uint32_t length, std::uint32_t *erasedStart,
                    std::uint32_t *erasedLength) override;
    std::uint32_t spareLimitA() override;
    std::uint32_t maxWriteBlock() override;
    std::uint32_t maxReadBlock() override;
    std::uint32_t maxFillBlock() override;
    std::uint32_t maxEraseBlock() override;
    std::uint32_t maxVerifyBlock() override;

    int linkTimeout() const { return m_linkTimeout; }
    // The loader's information record, asked of the loader over the host link.
    void loaderInformation(LoaderInfo &info);

protected:
    virtual std::unique_ptr<HDataLink> createLink() = 0;
    void eraseAllMemory() override;

private:
    HDataLink &link();

    std::unique_ptr<HDataLink> m_link;
    int m_linkTimeout = 5000;
};
