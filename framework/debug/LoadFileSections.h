#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class LoadFileSectionInterface;
class MemoryRangeList;

// The sections of a load file. The section list owns its sections; the second list only
// points to sections that somebody else keeps.
class LoadFileSections
{
public:
    LoadFileSections();
    LoadFileSections(const LoadFileSections &) = delete;
    LoadFileSections &operator=(const LoadFileSections &) = delete;
    virtual ~LoadFileSections();

    void add(LoadFileSectionInterface *section);
    void add(std::unique_ptr<LoadFileSectionInterface> section);
    void addOther(LoadFileSectionInterface *section);
    // A second-list section that the list keeps, such as one read back from a target.
    void addOther(std::unique_ptr<LoadFileSectionInterface> section);
    void deleteAll();

    int count() const { return int(m_sections.size()); }
    LoadFileSectionInterface *at(int index) const { return m_sections[std::size_t(index)].get(); }
    int otherCount() const { return int(m_others.size()); }
    LoadFileSectionInterface *otherAt(int index) const { return m_others[std::size_t(index)]; }

    std::uint32_t totalSize() const;
    std::uint32_t otherTotalSize() const;
    // Address of the first section; 0 for an empty list.
    std::uint32_t firstAddress() const;
    // The first section that holds the whole run address .. address + length.
    LoadFileSectionInterface *findSection(std::uint32_t address, std::uint32_t length) const;
    void collectRanges(MemoryRangeList &ranges) const;
    void sortByAddress();

private:
    std::vector<std::unique_ptr<LoadFileSectionInterface>> m_sections;
    std::vector<LoadFileSectionInterface *> m_others;
    std::vector<std::unique_ptr<LoadFileSectionInterface>> m_ownedOthers;
};
