/*
 * Loads an ELF image into a target's DLC region through a data link, then lets callers use its
 * functions and data by symbol name. Construction does all the loading: it asks for the region,
 * parses the image and writes four sections, and it throws if one does not fit or a write fails.
 * Later calls turn names into addresses with symbol() and pass them to the link. The combined
 * methods hand a write, a call and a read, or some of these, to the link as a single transact().
 */
#include "debug/ELFHDataLinkDLC.h"

#include "base/HException.h"
#include "debug/ARMElfSymbol.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/HDataLinkDLC.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace {

// Zeroed sections go out in pieces of this size, so a large ".bss" needs no large buffer.
constexpr std::uint32_t zeroPiece = 4096;

} // namespace

ELFHDataLinkDLC::ELFHDataLinkDLC(HDataLinkDLC &link, const void *image, std::uint32_t length)
    : m_file(std::make_unique<ElfFile>())
    , m_link(link)
{
    // The region has to be known before the first loadSection(), which checks each section against
    // it.
    m_link.region(m_regionStart, m_regionSize);
    // QByteArray copies the bytes, so the caller may release the image after construction.
    m_file->setImage(QByteArray(static_cast<const char *>(image), qsizetype(length)));
    loadSection(QStringLiteral(".text"), false);
    loadSection(QStringLiteral(".rodata"), false);
    loadSection(QStringLiteral(".data"), false);
    // Loaded as zeros whatever the file holds for it, so zero-initialized variables start out
    // right.
    loadSection(QStringLiteral(".bss"), true);
}

ELFHDataLinkDLC::~ELFHDataLinkDLC() = default;

void ELFHDataLinkDLC::loadSection(const QString &name, bool zeroed)
{
    const ElfSection *section = m_file->findSection(name);
    // Not every program has all four sections, so a missing one is no error.
    if (!section)
        return;
    const std::uint64_t address = section->address();
    const std::uint64_t size = section->size();
    // The end is computed in 64 bits, so a region or section that reaches the top of the 32-bit
    // address space does not wrap to 0. A section may end exactly at the region's end: with a
    // region of 0x8000 bytes at 0x80000000, 0x1000 bytes at 0x80007000 fit, and one byte more
    // throws.
    if (address < m_regionStart || address + size > std::uint64_t(m_regionStart) + m_regionSize)
        throw HException("section won't fit in DLC region");
    // A section without file contents is written as zeros, like ".bss".
    if (!zeroed && section->data()) {
        // An empty section is not sent at all. For the others, a poke() result of 0 counts as
        // failure.
        if (size && m_link.poke(std::uint32_t(address), std::uint32_t(size), section->data()) == 0)
            throw HException("HDataLinkDLC::poke failed");
        return;
    }
    // The buffer is never larger than the section or zeroPiece. A section of 10000 bytes goes out
    // as 4096, 4096 and 1808 bytes; one of size 0 skips the loop.
    const std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(size, zeroPiece), 0);
    for (std::uint64_t done = 0; done < size;) {
        const auto piece = std::uint32_t(std::min<std::uint64_t>(size - done, zeroPiece));
        if (m_link.poke(std::uint32_t(address + done), piece, zeros.data()) == 0)
            throw HException("HDataLinkDLC::poke failed");
        done += piece;
    }
}

const ARMElfSymbol *ELFHDataLinkDLC::findSymbol(const QString &name) const
{
    // Gives null both for an unknown name and for a symbol that is not an ARMElfSymbol.
    return dynamic_cast<const ARMElfSymbol *>(m_file->findSymbol(name));
}

// Turns a failed lookup into an exception, so callers can use the reference without a test. The
// text in missing lets methods that look up several names say which one failed.
const ARMElfSymbol &ELFHDataLinkDLC::symbol(const QString &name, const char *missing) const
{
    const ARMElfSymbol *found = findSymbol(name);
    if (!found)
        throw HException(missing);
    return *found;
}

// On ARM, bit 0 of a branch target selects the instruction set: a Thumb function at 0x1000 is
// called as 0x1001, an ARM function at 0x1000. The addition relies on the symbol value having bit
// 0 clear.
std::uint32_t ELFHDataLinkDLC::callAddress(const ARMElfSymbol &function)
{
    return function.value() + (function.kind() == ARMElfSymbol::ThumbCode ? 1 : 0);
}

std::uint32_t ELFHDataLinkDLC::call(const QString &function, std::uint32_t argument0, std::uint32_t argument1,
                                    std::uint32_t argument2, std::uint32_t argument3)
{
    const ARMElfSymbol &code = symbol(function, "symbol not found");
    // Up to four 32-bit arguments are passed, and the link's return value is handed back
    // unchanged.
    return m_link.call(callAddress(code), argument0, argument1, argument2, argument3);
}

std::uint32_t ELFHDataLinkDLC::symbolSize(const QString &symbolName) const
{
    return symbol(symbolName, "symbol not found").size();
}

void ELFHDataLinkDLC::read(const QString &symbolName, std::uint32_t length, void *buffer, std::uint32_t offset)
{
    const ARMElfSymbol &data = symbol(symbolName, "symbol not found");
    // The offset counts in bytes from the start of the symbol. The caller has to keep offset +
    // length within symbolSize(), here and in the other methods that take an offset.
    m_link.peek(data.value() + offset, length, buffer);
}

void ELFHDataLinkDLC::write(const QString &symbolName, std::uint32_t length, const void *data, std::uint32_t offset)
{
    const ARMElfSymbol &target = symbol(symbolName, "symbol not found");
    m_link.poke(target.value() + offset, length, data);
}

std::uint32_t ELFHDataLinkDLC::writeAndCall(const QString &writeSymbol, std::uint32_t length, const void *data,
                                            std::uint32_t offset, const QString &function, std::uint32_t argument0,
                                            std::uint32_t argument1, std::uint32_t argument2, std::uint32_t argument3)
{
    // Both names are resolved before the link is used, so a missing symbol throws while the target
    // is still untouched. The other combined methods keep the same order.
    const ARMElfSymbol &target = symbol(writeSymbol, "write symbol not found");
    const ARMElfSymbol &code = symbol(function, "call symbol not found");
    std::uint8_t status = 0;
    std::uint32_t result = 0;
    // The three zero or null arguments after the result leave the read part of the transaction
    // empty.
    m_link.transact(target.value() + offset, length, data, &status, callAddress(code), argument0, argument1,
                    argument2, argument3, &result, 0, 0, nullptr, nullptr);
    return result;
}

void ELFHDataLinkDLC::writeAndStart(const QString &writeSymbol, std::uint32_t length, const void *data,
                                    std::uint32_t offset, const QString &function, std::uint32_t argument0,
                                    std::uint32_t argument1, std::uint32_t argument2, std::uint32_t argument3)
{
    const ARMElfSymbol &target = symbol(writeSymbol, "write symbol not found");
    const ARMElfSymbol &code = symbol(function, "call symbol not found");
    // Status and result are null because this method has nothing to return to its caller.
    m_link.transact(target.value() + offset, length, data, nullptr, callAddress(code), argument0, argument1,
                    argument2, argument3, nullptr, 0, 0, nullptr, nullptr);
}

std::uint32_t ELFHDataLinkDLC::callAndRead(const QString &function, std::uint32_t argument0, std::uint32_t argument1,
                                           std::uint32_t argument2, std::uint32_t argument3,
                                           const QString &readSymbol, std::uint32_t length, void *buffer,
                                           std::uint32_t offset)
{
    const ARMElfSymbol &code = symbol(function, "call symbol not found");
    const ARMElfSymbol &source = symbol(readSymbol, "read symbol not found");
    std::uint8_t status = 0;
    std::uint32_t result = 0;
    // The write part is empty here: address 0, length 0 and no data. The read part fills the
    // caller's buffer, which must hold at least length bytes.
    m_link.transact(0, 0, nullptr, &status, callAddress(code), argument0, argument1, argument2, argument3, &result,
                    source.value() + offset, length, buffer, nullptr);
    return result;
}

std::uint32_t ELFHDataLinkDLC::writeCallAndRead(const QString &writeSymbol, std::uint32_t writeLength,
                                                const void *data, std::uint32_t writeOffset, const QString &function,
                                                std::uint32_t argument0, std::uint32_t argument1,
                                                std::uint32_t argument2, std::uint32_t argument3,
                                                const QString &readSymbol, std::uint32_t readLength, void *buffer,
                                                std::uint32_t readOffset)
{
    const ARMElfSymbol &target = symbol(writeSymbol, "write symbol not found");
    const ARMElfSymbol &code = symbol(function, "call symbol not found");
    const ARMElfSymbol &source = symbol(readSymbol, "read symbol not found");
    std::uint8_t status = 0;
    std::uint32_t result = 0;
    // Uses all three parts of the transaction. Each offset belongs to its own symbol, so the data
    // written and the data read may lie in different variables or in the same one.
    m_link.transact(target.value() + writeOffset, writeLength, data, &status, callAddress(code), argument0,
                    argument1, argument2, argument3, &result, source.value() + readOffset, readLength, buffer,
                    nullptr);
    return result;
}
