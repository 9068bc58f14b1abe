#pragma once

#include "script/ESClass.h"

#include <memory>

class ElfFile;

// The "ElfFile" object: one ELF file that a script loads, reads and patches at target
// addresses, checksums, searches for symbols, sections and programs, and saves.
class ElfFileESClass : public ESClass
{
public:
    ElfFileESClass();
    ~ElfFileESClass() override;

    ESObject *install(ESContext *context) override;
    void call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    ElfFile &file() { return *m_file; }

private:
    void dispatch(ESContext *context, int method, int argumentCount, ESValue *arguments);

    std::unique_ptr<ElfFile> m_file;
};
