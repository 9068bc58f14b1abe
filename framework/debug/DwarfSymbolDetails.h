#pragma once

#include "debug/SymbolDetailsSource.h"

#include <memory>

class DwarfExpressionEvaluator;
class ElfDwarfFile;

// What a program's DWARF information says of its symbols for the symbol views: declaration
// file, line and type of variables and functions, and the stack use of functions.
class DwarfSymbolDetails : public SymbolDetailsSource
{
public:
    // The file must outlive the object.
    explicit DwarfSymbolDetails(ElfDwarfFile *file);
    ~DwarfSymbolDetails() override;

    bool variableDetails(const QString &name, std::uint32_t address, QString &typeText, QString &fileName,
                         int &line) override;
    bool functionDetails(std::uint32_t address, QString &fileName, int &line) override;
    int stackUsage(std::uint32_t functionAddress) override;

private:
    class Namer;

    ElfDwarfFile *m_file = nullptr;
    std::unique_ptr<Namer> m_namer;
};
