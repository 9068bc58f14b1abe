#pragma once

#include <string>
#include <vector>

class LoadFileInterface;

// One load file of a download. An owned file is released through LoadFileFactory::destroy
// by the list's owner; the list itself never deletes files.
struct LoadFileListEntry
{
    LoadFileInterface *file = nullptr;
    std::string name;
    bool owned = false;
};

// The load files that one download, verify or programming command handles.
class LoadFileList
{
public:
    void add(LoadFileInterface *file, const char *name, bool owned);
    // Loads every file (which may read it and throw) and sorts the files by first address.
    void loadAndSort();
    // True when a file's sections overlap those of an earlier file.
    bool hasOverlaps();

    int count() const { return int(m_entries.size()); }
    const LoadFileListEntry &at(int index) const { return m_entries[std::size_t(index)]; }
    const std::vector<LoadFileListEntry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    std::vector<LoadFileListEntry> m_entries;
};
