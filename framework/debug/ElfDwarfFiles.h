#pragma once

#include "base/Path.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <vector>

class ElfDwarfFile;

// One opened file of the cache and the options it was opened with.
struct ElfDwarfFilesEntry
{
    Path path;
    QDateTime modified;
    std::unique_ptr<ElfDwarfFile> file;
    bool debugLoaded = false;
    std::uint32_t offset = 0;
    bool skipAranges = false;
    bool skipDebugFrame = false;
    bool useSectionHeaders = false;
    int useCount = 1;
};

// The executables a main window has opened, shared by the debugger, the symbol browser, the
// ELF view and the load-file factory: each distinct (path, modification time, options) is read
// once, and each client holds counted uses. The most recently opened file comes first.
class ElfDwarfFiles
{
public:
    ElfDwarfFiles();
    ElfDwarfFiles(const ElfDwarfFiles &) = delete;
    ElfDwarfFiles &operator=(const ElfDwarfFiles &) = delete;
    // Destroys every file, whatever its use count.
    virtual ~ElfDwarfFiles();

    // One more use of the matching file, or a new file; throws what loading throws and then
    // leaves the cache unchanged.
    ElfDwarfFile *open(const Path &path, bool loadDebug, std::uint32_t offset, bool skipAranges,
                       bool skipDebugFrame, bool useSectionHeaders);
    void addReference(ElfDwarfFile *file);
    // One use fewer; the file goes with its last use. Unknown files are ignored.
    void removeFile(ElfDwarfFile *file);

    int useCount(const ElfDwarfFile *file) const;
    std::size_t count() const { return m_entries.size(); }

protected:
    virtual std::unique_ptr<ElfDwarfFile> createFile(const Path &path, bool loadDebug, std::uint32_t offset,
                                                     bool skipAranges, bool skipDebugFrame, bool useSectionHeaders);

private:
    ElfDwarfFilesEntry *entryOf(const ElfDwarfFile *file) const;

    std::vector<std::unique_ptr<ElfDwarfFilesEntry>> m_entries;
};
