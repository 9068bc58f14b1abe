/*
 * Keeps the opened executables in one list and hands out plain pointers to them. A request walks
 * the list for an entry with the same path, modification time and options; a match gains a use,
 * and otherwise createFile() reads the file and the new entry goes to the front. Clients give a
 * use back through removeFile(), and the last one frees the file, so a pointer is valid only while
 * its holder's use is counted.
 */
#include "debug/ElfDwarfFiles.h"

#include "debug/ElfDwarfFile.h"

ElfDwarfFiles::ElfDwarfFiles() = default;

ElfDwarfFiles::~ElfDwarfFiles() = default;

// The object is local until loading succeeds, so an exception from load() frees it.
std::unique_ptr<ElfDwarfFile> ElfDwarfFiles::createFile(const Path &path, bool loadDebug, std::uint32_t offset,
                                                        bool skipAranges, bool skipDebugFrame, bool useSectionHeaders)
{
    auto file = std::make_unique<ElfDwarfFile>(path);
    file->load(loadDebug, offset, skipAranges, skipDebugFrame, useSectionHeaders);
    return file;
}

ElfDwarfFile *ElfDwarfFiles::open(const Path &path, bool loadDebug, std::uint32_t offset, bool skipAranges,
                                  bool skipDebugFrame, bool useSectionHeaders)
{
    // Taken before reading, so a file rewritten during the load no longer matches and is read
    // again.
    const QDateTime modified = path.lastModified();
    for (const auto &entry : m_entries) {
        if (entry->path != path || entry->modified != modified || entry->offset != offset
            || entry->skipAranges != skipAranges || entry->skipDebugFrame != skipDebugFrame
            || entry->useSectionHeaders != useSectionHeaders)
            continue;
        // Debug information is no part of the match: an entry opened without it is completed in
        // place. The flag and the count change after the call, so an exception leaves both as they
        // were.
        if (loadDebug && !entry->debugLoaded) {
            entry->file->loadDebugInformation(entry->offset, entry->skipAranges, entry->skipDebugFrame);
            entry->debugLoaded = true;
        }
        ++entry->useCount;
        return entry->file.get();
    }
    std::unique_ptr<ElfDwarfFile> file = createFile(path, loadDebug, offset, skipAranges, skipDebugFrame,
                                                    useSectionHeaders);
    if (!file)
        return nullptr;
    auto entry = std::make_unique<ElfDwarfFilesEntry>();
    entry->path = path;
    entry->modified = modified;
    entry->file = std::move(file);
    entry->debugLoaded = loadDebug;
    entry->offset = offset;
    entry->skipAranges = skipAranges;
    entry->skipDebugFrame = skipDebugFrame;
    entry->useSectionHeaders = useSectionHeaders;
    ElfDwarfFile *opened = entry->file.get();
    m_entries.insert(m_entries.begin(), std::move(entry));
    return opened;
}

ElfDwarfFilesEntry *ElfDwarfFiles::entryOf(const ElfDwarfFile *file) const
{
    for (const auto &entry : m_entries) {
        if (entry->file.get() == file)
            return entry.get();
    }
    return nullptr;
}

void ElfDwarfFiles::addReference(ElfDwarfFile *file)
{
    if (ElfDwarfFilesEntry *entry = entryOf(file))
        ++entry->useCount;
}

void ElfDwarfFiles::removeFile(ElfDwarfFile *file)
{
    for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
        if ((*at)->file.get() != file)
            continue;
        // Erasing destroys the file and invalidates the iterator, hence the return right after.
        if (--(*at)->useCount <= 0)
            m_entries.erase(at);
        return;
    }
}

int ElfDwarfFiles::useCount(const ElfDwarfFile *file) const
{
    const ElfDwarfFilesEntry *entry = entryOf(file);
    return entry ? entry->useCount : 0;
}
