#pragma once

#include <QString>

#include <map>
#include <memory>

class MemoryMap;
class Path;

// The project system's loaded memory maps, by cleaned file path. A map is shared with the
// callers that hold it: replacing a stale entry never frees a map that is still in use.
class MemoryMapCache
{
public:
    MemoryMapCache();
    ~MemoryMapCache();

    MemoryMapCache(const MemoryMapCache &) = delete;
    MemoryMapCache &operator=(const MemoryMapCache &) = delete;

    // The cached map when its files are unchanged and it was read with the same macros and
    // preprocessing; otherwise the file is read again. Null when it cannot be read, with the
    // reason in error when one is asked for; no entry is then kept for the file.
    std::shared_ptr<MemoryMap> memoryMap(const Path &path, const QString &macros, bool preprocess,
                                         QString *error = nullptr);

    int count() const { return int(m_entries.size()); }
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        std::shared_ptr<MemoryMap> map;
        QString macros;
    };

    std::map<QString, Entry> m_entries;
};
