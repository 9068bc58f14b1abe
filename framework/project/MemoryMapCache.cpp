/*
 * Hands out shared memory maps, reading a file only when no stored map fits the request. A new map
 * is stored only after its load has succeeded.
 */
#include "project/MemoryMapCache.h"

#include "base/Path.h"
#include "project/MemoryMap.h"

MemoryMapCache::MemoryMapCache() = default;

MemoryMapCache::~MemoryMapCache() = default;

std::shared_ptr<MemoryMap> MemoryMapCache::memoryMap(const Path &path, const QString &macros, bool preprocess,
                                                     QString *error)
{
    // The key is the path alone, so requests for one file with alternating macros or preprocessing
    // replace each other's entry and read the file each time.
    const QString key = path.toString();
    if (auto found = m_entries.find(key); found != m_entries.end()) {
        const Entry &entry = found->second;
        if (entry.macros == macros && entry.map->preprocess == preprocess && entry.map->isUpToDate())
            return entry.map;
        // Holders of the stale map keep it; the cache only lets go of its share.
        m_entries.erase(found);
    }
    auto map = std::make_shared<MemoryMap>();
    if (!map->load(key, macros, preprocess)) {
        if (error) {
            *error = map->errorText[0] ? QString::fromUtf8(map->errorText)
                                       : QStringLiteral("cannot read %1").arg(key);
        }
        return nullptr;
    }
    m_entries[key] = Entry{map, macros};
    return map;
}
