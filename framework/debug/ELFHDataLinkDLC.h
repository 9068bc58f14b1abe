#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class ARMElfSymbol;
class ElfFile;
class HDataLinkDLC;

// Helper code for a target: an ARM ELF image loaded into the stub's RAM region through the DLC
// commands, whose functions are then called and whose data is read and written by symbol name.
class ELFHDataLinkDLC
{
public:
    // Loads the image's ".text", ".rodata", ".data" and ".bss" into the region; every one must
    // lie inside it. The link is not owned.
    ELFHDataLinkDLC(HDataLinkDLC &link, const void *image, std::uint32_t length);
    ELFHDataLinkDLC(const ELFHDataLinkDLC &) = delete;
    ELFHDataLinkDLC &operator=(const ELFHDataLinkDLC &) = delete;
    virtual ~ELFHDataLinkDLC();

    std::uint32_t call(const QString &function, std::uint32_t argument0 = 0, std::uint32_t argument1 = 0,
                       std::uint32_t argument2 = 0, std::uint32_t argument3 = 0);
    std::uint32_t symbolSize(const QString &symbol) const;
    void read(const QString &symbol, std::uint32_t length, void *buffer, std::uint32_t offset = 0);
    void write(const QString &symbol, std::uint32_t length, const void *data, std::uint32_t offset = 0);

    std::uint32_t writeAndCall(const QString &writeSymbol, std::uint32_t length, const void *data,
                               std::uint32_t offset, const QString &function, std::uint32_t argument0,
                               std::uint32_t argument1, std::uint32_t argument2, std::uint32_t argument3);
    // The function is started and nothing is awaited.
    void writeAndStart(const QString &writeSymbol, std::uint32_t length, const void *data, std::uint32_t offset,
                       const QString &function, std::uint32_t argument0, std::uint32_t argument1,
                       std::uint32_t argument2, std::uint32_t argument3);
    std::uint32_t callAndRead(const QString &function, std::uint32_t argument0, std::uint32_t argument1,
                              std::uint32_t argument2, std::uint32_t argument3, const QString &readSymbol,
                              std::uint32_t length, void *buffer, std::uint32_t offset);
    std::uint32_t writeCallAndRead(const QString &writeSymbol, std::uint32_t writeLength, const void *data,
                                   std::uint32_t writeOffset, const QString &function, std::uint32_t argument0,
                                   std::uint32_t argument1, std::uint32_t argument2, std::uint32_t argument3,
                                   const QString &readSymbol, std::uint32_t readLength, void *buffer,
                                   std::uint32_t readOffset);

    std::uint32_t regionStart() const { return m_regionStart; }
    std::uint32_t regionSize() const { return m_regionSize; }

private:
    // Null when the image has no ARM symbol of that name.
    const ARMElfSymbol *findSymbol(const QString &name) const;
    const ARMElfSymbol &symbol(const QString &name, const char *missing) const;
    static std::uint32_t callAddress(const ARMElfSymbol &function);
    void loadSection(const QString &name, bool zeroed);

    std::unique_ptr<ElfFile> m_file;
    HDataLinkDLC &m_link;
    std::uint32_t m_regionStart = 0;
    std::uint32_t m_regionSize = 0;
};
