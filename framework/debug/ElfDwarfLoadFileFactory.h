#pragma once

#include "debug/LoadFileFactory.h"

#include <QString>

class ElfDwarfFiles;

// The load-file factory that knows ELF executables besides the image formats. ELF files are
// recognised by their content, so an ELF file named .hex still loads as ELF; they come from the
// window's shared file cache and go back to it.
class ElfDwarfLoadFileFactory : public LoadFileFactory
{
public:
    // The patterns are the file-dialog patterns of the "elf" format; the cache is not owned.
    ElfDwarfLoadFileFactory(ElfDwarfFiles *files, const QString &patterns);
    ~ElfDwarfLoadFileFactory() override;

    // "elf" (exactly) makes an ELF load file; the reader's HException passes through.
    LoadFileInterface *create(const char *fileName, const char *format) override;
    void destroy(LoadFileInterface *file) override;
    // "elf" for a file that begins with a whole ELF32 header; else the extension decides.
    const char *formatForFileName(const char *fileName) override;

private:
    ElfDwarfFiles *m_files = nullptr;
};
