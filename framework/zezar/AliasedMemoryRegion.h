/*
 * Forwards every access to the contents to the target region and answers size, name and kind from
 * its own fields. The view holds no bytes, so a write through either region is seen through the
 * other.
 */
#pragma once

#include "zezar/MemoryRegion.h"

// A second view of another region at the same offsets (the first segment seen at address 0).
// It does not own the region it forwards to.
class AliasedMemoryRegion : public MemoryRegion
{
public:
    AliasedMemoryRegion(std::uint32_t size, MemoryRegion &other);

    // Clears the whole target, even where this view is shorter than it.
    void clear() override { target.clear(); }
    void resetFill(std::uint8_t fillByte) override { target.resetFill(fillByte); }
    void writeByte(std::uint32_t offset, std::uint8_t value) override { target.writeByte(offset, value); }
    std::uint8_t readByte(std::uint32_t offset) const override { return target.readByte(offset); }
    void writeHalf(std::uint32_t offset, std::uint16_t value) override { target.writeHalf(offset, value); }
    std::uint16_t readHalf(std::uint32_t offset) const override { return target.readHalf(offset); }
    void writeWord(std::uint32_t offset, std::uint32_t value) override { target.writeWord(offset, value); }
    std::uint32_t readWord(std::uint32_t offset) const override { return target.readWord(offset); }
    void writeBlock(std::uint32_t offset, std::uint32_t length, const std::uint8_t *data) override;
    void readBlock(std::uint32_t offset, std::uint32_t length, std::uint8_t *buffer) const override;
    void fill(std::uint32_t offset, std::uint32_t count, std::uint8_t value) override;
    // The inherited contains() tests against this value, not the target's size. A view of 0x1000
    // bytes over a target of 0x4000 rejects offset 0x1000 although the target has a byte there.
    std::uint32_t size() const override { return bytes; }
    void setName(const QString &text) override { regionName = text; }
    QString name() const override { return regionName; }
    void setKind(std::uint32_t value) override { regionKind = value; }
    std::uint32_t kind() const override { return regionKind; }
    // The pointer leads into the target's own page, so bytes changed through it change in both
    // regions.
    std::uint8_t *directPage(std::uint32_t offset, bool create) override { return target.directPage(offset, create); }
    std::uint32_t pageSize() const override { return target.pageSize(); }

private:
    QString regionName;
    std::uint32_t regionKind = 0;
    std::uint32_t bytes = 0;
    // A plain reference: the target must outlive this view.
    MemoryRegion &target;
};
