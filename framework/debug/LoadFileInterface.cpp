/*
 * Reads the sections of a load file on first demand and can flatten them into a single block.
 * Access through sections() triggers readSections once, and m_sectionsRead remembers the success
 * until forgetSections clears it. Both load and mergeContiguous go through sections(), so either
 * may read the file and throw.
 */
#include "debug/LoadFileInterface.h"

#include "base/HException.h"
#include "debug/LoadFileSectionInterface.h"
#include "debug/StandardLoadFileSection.h"

#include <cstring>
#include <memory>

namespace {

// A section that keeps the merged image alive as long as it exists.
class MergedLoadFileSection : public StandardLoadFileSection
{
public:
    // The base class is initialised before m_bytes, so bytes.get() is taken while the parameter
    // still owns the buffer. Moving the pointer afterwards leaves the buffer's address unchanged.
    MergedLoadFileSection(std::uint32_t address, std::unique_ptr<std::uint8_t[]> bytes, std::uint32_t size)
        : StandardLoadFileSection("Contiguous section", address, size, bytes.get())
        , m_bytes(std::move(bytes))
    {
    }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
};

// Larger gaps are not a contiguous image any more; refusing keeps memory use bounded.
constexpr std::uint64_t maximumMergedSize = 0x10000000;

} // namespace

LoadFileInterface::LoadFileInterface() = default;

LoadFileInterface::~LoadFileInterface() = default;

LoadFileSections &LoadFileInterface::sections()
{
    if (!m_sectionsRead) {
        // A failed read leaves the flag clear, so the next call tries again.
        if (!readSections())
            throw HException("cannot read sections from load file");
        m_sectionsRead = true;
    }
    return m_sections;
}

void LoadFileInterface::forgetSections()
{
    m_sections.deleteAll();
    m_sectionsRead = false;
}

void LoadFileInterface::freeAllData()
{
    // Uses m_sections directly, because sections() would read a file that has not been read yet.
    for (int i = 0; i < m_sections.count(); ++i)
        m_sections.at(i)->freeData();
    for (int i = 0; i < m_sections.otherCount(); ++i)
        m_sections.otherAt(i)->freeData();
}

void LoadFileInterface::load()
{
    sections().sortByAddress();
}

void LoadFileInterface::mergeContiguous(std::uint8_t fill)
{
    LoadFileSections &all = sections();
    if (all.count() == 0)
        return;
    // Ends in 64 bits: a section may end exactly at the top of the address space.
    std::uint64_t low = 0xFFFFFFFF;
    std::uint64_t high = 0;
    for (int i = 0; i < all.count(); ++i) {
        const LoadFileSectionInterface *s = all.at(i);
        const std::uint64_t end = std::uint64_t(s->address()) + s->size();
        low = std::min<std::uint64_t>(low, s->address());
        high = std::max(high, end);
    }
    if (low == 0xFFFFFFFF || high == 0)
        return;
    // Sections of 0x10 bytes at 0x100 and 0x120 give low 0x100, high 0x130 and size 0x30; bytes
    // 0x110 to 0x11F keep the fill value.
    const std::uint64_t size = high - low;
    if (size > maximumMergedSize)
        throw HException("load file sections too far apart to merge");
    auto bytes = std::make_unique<std::uint8_t[]>(size);
    std::memset(bytes.get(), fill, size);
    // Sections are copied in list order, so where two overlap the later one wins. The copy takes
    // their own bytes, not the private copies.
    for (int i = 0; i < all.count(); ++i) {
        const LoadFileSectionInterface *s = all.at(i);
        const std::uint8_t *data = s->data(false);
        if (data && s->size())
            std::memcpy(bytes.get() + (s->address() - low), data, s->size());
    }
    // The old sections may go only now, after their bytes have been copied. A throw further up
    // leaves the list as it was.
    all.deleteAll();
    all.add(std::make_unique<MergedLoadFileSection>(std::uint32_t(low), std::move(bytes), std::uint32_t(size)));
}
