#pragma once

#include "debug/LoadFileFactory.h"

#include <QString>

// The load-file factory that knows ELF executables besides the image formats. ELF files are
// recognised by their content, so an ELF file named .hex still loads as ELF.
class ElfDwarfLoadFileFactory : public LoadFileFactory
{
public:
    // The patterns are the file-dialog patterns of the "elf" format.
    explicit ElfDwarfLoadFileFactory(const QString &patterns);
    ~ElfDwarfLoadFileFactory() override;

    // "elf" (exactly) makes an ELF load file; the reader's HException passes through.
    LoadFileInterface *create(const char *fileName, const char *format) override;
    void destroy(LoadFileInterface *file) override;
    // "elf" for a file that begins with a whole ELF32 header; else the extension decides.
    const char *formatForFileName(const char *fileName) override;
};
