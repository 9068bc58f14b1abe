/*
 * Collects the load files of one operation, orders them by address and checks them against each
 * other for overlaps. Entries hold plain pointers, so the files must outlive their use here.
 */
#include "debug/LoadFileList.h"

#include "debug/LoadFileInterface.h"
#include "debug/MemoryRangeList.h"

#include <algorithm>

void LoadFileList::add(LoadFileInterface *file, const char *name, bool owned)
{
    m_entries.push_back({file, name ? name : "", owned});
}

void LoadFileList::loadAndSort()
{
    for (auto &entry : m_entries)
        entry.file->load();
    // Each file's sections are already sorted by load, so firstAddress is its lowest. Files with
    // equal addresses keep their order of adding.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
        return a.file->sections().firstAddress() < b.file->sections().firstAddress();
    });
}

bool LoadFileList::hasOverlaps()
{
    if (m_entries.size() < 2)
        return false;
    MemoryRangeList covered;
    m_entries.front().file->sections().collectRanges(covered);
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        // A fresh list per file means that overlaps within one file are not reported.
        MemoryRangeList ranges;
        m_entries[i].file->sections().collectRanges(ranges);
        if (ranges.overlaps(covered))
            return true;
        m_entries[i].file->sections().collectRanges(covered);
    }
    return false;
}
