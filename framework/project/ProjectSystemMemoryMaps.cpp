/*
 * Hands out memory maps through a cache that is created on the first request and then kept, so
 * later requests reach the same one.
 */
#include "project/ProjectSystem.h"

#include "project/MemoryMap.h"
#include "project/MemoryMapCache.h"

std::shared_ptr<MemoryMap> ProjectSystem::memoryMap(const Path &path, const QString &macros, bool preprocess,
                                                    QString *error)
{
    return memoryMapCache().memoryMap(path, macros, preprocess, error);
}

MemoryMapCache &ProjectSystem::memoryMapCache()
{
    if (!m_memoryMapCache)
        m_memoryMapCache = std::make_shared<MemoryMapCache>();
    return *m_memoryMapCache;
}
