/*
 * Opens a program and returns an object-file view that owns it. open() loads the file first and
 * builds the view only after that succeeds, so a view never stands on a half-read program; loading
 * failures become a null result.
 */
#include "debug/ElfDwarfProgramObjectFile.h"

#include "base/HException.h"
#include "debug/ElfDwarfFile.h"

#include <exception>

std::unique_ptr<ElfDwarfProgramObjectFile> ElfDwarfProgramObjectFile::open(const Path &path,
                                                                           bool withDebugInformation)
{
    if (path.toString().isEmpty())
        return nullptr;
    auto file = std::make_unique<ElfDwarfFile>(path);
    try {
        file->load(withDebugInformation, 0, false, false, false);
    } catch (const HException &) {
        return nullptr;
    } catch (const std::exception &) {
        // A damaged file may ask for more memory than there is.
        return nullptr;
    }
    // The tag selects the base constructor: over the program, details come from its DWARF
    // information; over the bare ELF file, there is no details source and program() stays null.
    if (withDebugInformation)
        return std::unique_ptr<ElfDwarfProgramObjectFile>(new ElfDwarfProgramObjectFile(std::move(file), WithDebug()));
    return std::unique_ptr<ElfDwarfProgramObjectFile>(new ElfDwarfProgramObjectFile(std::move(file), WithoutDebug()));
}

ElfDwarfProgramObjectFile::ElfDwarfProgramObjectFile(std::unique_ptr<ElfDwarfFile> file, WithDebug)
    : ElfDwarfProgramHolder{std::move(file)}
    , ElfDwarfObjectFileInterface(ownedProgram.get())
    , m_withDebug(true)
{
}

// Without debug information the view fetches no declarations.
ElfDwarfProgramObjectFile::ElfDwarfProgramObjectFile(std::unique_ptr<ElfDwarfFile> file, WithoutDebug)
    : ElfDwarfProgramHolder{std::move(file)}
    , ElfDwarfObjectFileInterface(ownedProgram->elfFile())
{
}

ElfDwarfProgramObjectFile::~ElfDwarfProgramObjectFile() = default;
