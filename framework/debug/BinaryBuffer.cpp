/*
 * Collects bytes at scattered addresses in pages made on first write, then streams them out as one
 * run from address 0. putByte advances the current address, so consecutive bytes need a single
 * setAddress. finish closes the output and therefore comes last.
 */
#include "debug/BinaryBuffer.h"

#include <algorithm>

BinaryBuffer::BinaryBuffer(const QString &fileName)
    : CodeBuffer(fileName)
{
}

BinaryBuffer::~BinaryBuffer() = default;

void BinaryBuffer::putByte(std::uint8_t byte)
{
    // Address 0x12345 lies in page 0x12 at offset 0x345.
    auto &page = m_pages[m_current >> 12];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(0xFF);
    }
    (*page)[m_current & 0xFFF] = byte;
    m_highest = std::max(m_highest, m_current);
    ++m_current;
}

void BinaryBuffer::finish(std::uint32_t)
{
    static const Page emptyPage = {};
    // 64-bit bounds: the highest address may be the last of the address space.
    std::uint64_t address = 0;
    const std::uint64_t end = std::uint64_t(m_highest) + 1;
    while (address < end && good()) {
        const auto pageNumber = std::uint32_t(address >> 12);
        // The last page is cut at end: with 0x1004 the highest address, page 1 gives 5 bytes.
        const std::uint64_t pageEnd = std::min<std::uint64_t>((std::uint64_t(pageNumber) + 1) << 12, end);
        const auto found = m_pages.find(pageNumber);
        const Page &page = found != m_pages.end() ? *found->second : emptyPage;
        const std::size_t offset = address & 0xFFF;
        write(reinterpret_cast<const char *>(page.data() + offset), std::size_t(pageEnd - address));
        address = pageEnd;
    }
    close();
}
