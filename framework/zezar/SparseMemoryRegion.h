/*
 * Declares a region that can span a large address range while storing just the pages that were
 * written. The base class does the paging and the byte and block access; two subclasses add half
 * and word access in little or big byte order. A simulator may go around these calls through
 * pageSize and directPage, which the little-endian variant offers and the big-endian one turns
 * off.
 */
#pragma once

#include "zezar/MemoryRegion.h"

#include <memory>
#include <vector>

// A region whose bytes live in large pages that appear on the first write; bytes never
// written read as the fill byte.
class SparseMemoryRegion : public MemoryRegion
{
public:
    // 1 MiB. It must stay a power of two, as page bases are found by masking.
    static constexpr std::uint32_t defaultPageSize = 0x100000;

    SparseMemoryRegion(std::uint32_t size, std::uint8_t fillByte, bool writable);

    void clear() override;
    void resetFill(std::uint8_t fillByte) override;
    void writeByte(std::uint32_t offset, std::uint8_t value) override;
    std::uint8_t readByte(std::uint32_t offset) const override;
    void writeBlock(std::uint32_t offset, std::uint32_t length, const std::uint8_t *data) override;
    void readBlock(std::uint32_t offset, std::uint32_t length, std::uint8_t *buffer) const override;
    void fill(std::uint32_t offset, std::uint32_t count, std::uint8_t value) override;
    std::uint32_t size() const override { return bytes; }
    void setName(const QString &text) override { regionName = text; }
    QString name() const override { return regionName; }
    void setKind(std::uint32_t value) override { regionKind = value; }
    std::uint32_t kind() const override { return regionKind; }
    std::uint32_t pageSize() const override { return pageBytes; }

    std::uint8_t fillByte() const { return fillValue; }
    bool isWritable() const { return writable; }
    // Pages made so far, not the number that would cover the region.
    int pageCount() const { return static_cast<int>(pages.size()); }

protected:
    // The page holding offset, or null; create makes a missing one.
    std::uint8_t *page(std::uint32_t offset, bool create);
    const std::uint8_t *page(std::uint32_t offset) const;

private:
    struct Page
    {
        // Start of the page within the region, a multiple of the page size.
        std::uint32_t offset = 0;
        std::unique_ptr<std::uint8_t[]> data;
    };

    QString regionName;
    std::uint32_t regionKind = 0;
    std::uint32_t pageBytes = defaultPageSize;
    std::uint32_t bytes = 0;
    std::uint8_t fillValue = 0;
    // Consulted by clear, which leaves a read-only region's pages in place.
    bool writable = false;
    // In order of first use, not sorted by offset, so a lookup goes through them one by one.
    std::vector<Page> pages;
};

class LittleSparseMemoryRegion : public SparseMemoryRegion
{
public:
    using SparseMemoryRegion::SparseMemoryRegion;

    void writeHalf(std::uint32_t offset, std::uint16_t value) override;
    std::uint16_t readHalf(std::uint32_t offset) const override;
    void writeWord(std::uint32_t offset, std::uint32_t value) override;
    std::uint32_t readWord(std::uint32_t offset) const override;
    // Gives the start of the page, not the byte at offset, so the caller adds the remainder within
    // the page. Null if the page is missing and create is false.
    std::uint8_t *directPage(std::uint32_t offset, bool create) override { return page(offset, create); }
};

// Reports a page size of 0 to the outside while its storage is still paged: the inherited methods
// work with pageBytes and not with pageSize().
class BigSparseMemoryRegion : public SparseMemoryRegion
{
public:
    using SparseMemoryRegion::SparseMemoryRegion;

    void writeHalf(std::uint32_t offset, std::uint16_t value) override;
    std::uint16_t readHalf(std::uint32_t offset) const override;
    void writeWord(std::uint32_t offset, std::uint32_t value) override;
    std::uint32_t readWord(std::uint32_t offset) const override;
    // Its words are not in host order, so the simulator never reaches it directly.
    std::uint32_t pageSize() const override { return 0; }
};
