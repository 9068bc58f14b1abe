#pragma once

#include "debug/ElfDwarfObjectFileInterface.h"

#include <memory>

class ElfDwarfFile;
class Path;

// Holds the program first, so that it is made before the view on it and goes after it.
struct ElfDwarfProgramHolder
{
    std::unique_ptr<ElfDwarfFile> ownedProgram;
};

// An object-file view that owns the program it reads, for readers handed out on their own
// (the main window's reader of the active project). Freeing the view frees the program.
class ElfDwarfProgramObjectFile : private ElfDwarfProgramHolder, public ElfDwarfObjectFileInterface
{
public:
    // Reads the program, with its debug information when asked (the view's symbols then carry
    // their declarations); none when the file cannot be read as an ELF program.
    static std::unique_ptr<ElfDwarfProgramObjectFile> open(const Path &path, bool withDebugInformation);
    ~ElfDwarfProgramObjectFile() override;

    bool hasDebugInformation() const { return m_withDebug; }

private:
    struct WithDebug {};
    struct WithoutDebug {};
    ElfDwarfProgramObjectFile(std::unique_ptr<ElfDwarfFile> file, WithDebug);
    ElfDwarfProgramObjectFile(std::unique_ptr<ElfDwarfFile> file, WithoutDebug);

    bool m_withDebug = false;
};
