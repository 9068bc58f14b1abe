/*
 * Carries out the memory operations of a target by passing them to a loader program over a host
 * link. The link exists from a successful connect until disconnect, and m_link being set is what
 * counts as connected. Reads, writes and verifies return false without a link, while erasing and
 * asking for information go through link() and throw. The object serves as both program and data
 * memory, and the run control calls do nothing.
 */
#include "debug/LoaderTargetInterface.h"

#include "base/HDataLink.h"
#include "base/HException.h"
#include "base/LoaderProtocol.h"

LoaderTargetInterface::LoaderTargetInterface(const QString &name, ProjectTargetInterfaceHelperFunctions *callbacks)
    : TargetInterface(0x14F, name, callbacks)
    , LoaderMemorySide(false, 0, true)
{
}

LoaderTargetInterface::~LoaderTargetInterface() = default;

void LoaderTargetInterface::connect(const QString &, bool)
{
    std::unique_ptr<HDataLink> link = createLink();
    link->setTimeouts(m_linkTimeout, m_linkTimeout);
    // The link stays local until the loader has answered. If loaderConnect throws, the new link is
    // destroyed and m_link keeps its former value.
    loaderConnect(*link, true);
    m_link = std::move(link);
}

void LoaderTargetInterface::disconnect()
{
    if (!m_link)
        return;
    // The link goes whatever the loader answers.
    std::unique_ptr<HDataLink> link = std::move(m_link);
    // m_link is already empty here, so even if this call throws the target counts as disconnected
    // and the local pointer frees the link.
    loaderDisconnect(*link);
}

bool LoaderTargetInterface::isConnected() { return m_link != nullptr; }
bool LoaderTargetInterface::isStopped() { return false; }
void LoaderTargetInterface::reset(bool, bool) {}
void LoaderTargetInterface::go() {}
void LoaderTargetInterface::goFrom(bool, std::uint32_t) {}
void LoaderTargetInterface::step() {}
void LoaderTargetInterface::stop() {}
void LoaderTargetInterface::invalidateCaches() {}
bool LoaderTargetInterface::eraseAllBeforeDownload() { return false; }
TargetMemoryInterface *LoaderTargetInterface::programMemory() { return this; }
TargetMemoryInterface *LoaderTargetInterface::dataMemory() { return this; }

void LoaderTargetInterface::loaderInformation(LoaderInfo &info)
{
    loaderInfo(link(), info);
}

HDataLink &LoaderTargetInterface::link()
{
    if (!m_link)
        throw HException("target not connected");
    return *m_link;
}

bool LoaderTargetInterface::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    if (!m_link)
        return false;
    // The loader call returns no result, so true means only that it came back without throwing.
    loaderWriteMemory(*m_link, address, length, bytes);
    return true;
}

bool LoaderTargetInterface::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    if (!m_link)
        return false;
    loaderReadMemory(*m_link, address, length, buffer);
    return true;
}

bool LoaderTargetInterface::verify(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    if (!m_link)
        return false;
    return loaderVerifyMemory(*m_link, address, length, bytes);
}

void LoaderTargetInterface::eraseRange(std::uint32_t address, std::uint32_t length, std::uint32_t *erasedStart,
                                       std::uint32_t *erasedLength)
{
    loaderEraseMemory(link(), address, length);
    // Both outputs are optional and repeat the requested range; the loader is not asked what it
    // really erased.
    if (erasedStart)
        *erasedStart = address;
    if (erasedLength)
        *erasedLength = length;
}

void LoaderTargetInterface::eraseAllMemory()
{
    loaderEraseAll(link());
}

std::uint32_t LoaderTargetInterface::spareLimitA() { return 1024; }
// These limits are for callers to split their transfers by. The memory methods above pass any
// length on unchanged.
std::uint32_t LoaderTargetInterface::maxWriteBlock() { return 1024; }
std::uint32_t LoaderTargetInterface::maxReadBlock() { return 1024; }
std::uint32_t LoaderTargetInterface::maxFillBlock() { return 1024; }
std::uint32_t LoaderTargetInterface::maxEraseBlock() { return 10240; }
std::uint32_t LoaderTargetInterface::maxVerifyBlock() { return 65536; }
