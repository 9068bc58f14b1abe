#pragma once

#include "debug/ElfCallSites.h"
#include "debug/ObjectFileInterface.h"

#include <QString>

#include <memory>

class ELFSymbolInformation;
class ElfDwarfFile;
class ElfFile;
class ElfSection;
class ElfSymbol;
class SymbolDetailsSource;

// The object-file view of one ELF program: size totals, its sections and named symbols, its
// linker-defined memory segments and load images, and the call graph of its call relocations.
class ElfDwarfObjectFileInterface : public ObjectFileInterface
{
public:
    enum SymbolKind { VariableKind = 0x1001, SectionKind = 0x1002, OtherKind = 0x1003, FunctionKind = 0x1005 };

    // The file must outlive the view; details may be null (nothing is fetched then).
    ElfDwarfObjectFileInterface(ElfFile *file, SymbolDetailsSource *details = nullptr);
    // A view of a loaded program whose details come from its DWARF information.
    explicit ElfDwarfObjectFileInterface(ElfDwarfFile *program);
    ~ElfDwarfObjectFileInterface() override;

    std::uint32_t codeSize() override { return m_codeSize; }
    std::uint32_t dataSize() override { return m_dataSize; }
    std::uint32_t constSize() override { return m_constSize; }
    void beginSymbols() override;
    std::unique_ptr<SymbolInformation> nextSymbol() override;
    std::unique_ptr<SymbolInformation> symbolInformation(const QString &name) override;
    bool segments(std::vector<std::unique_ptr<SegmentInformation>> &list) override;
    bool loadImages(std::vector<std::unique_ptr<SectionInformation>> &list) override;
    Path programPath() override;
    void beginCallGraph() override;
    std::unique_ptr<SymbolInformation> nextCallGraphRoot() override;
    bool callees(std::uint32_t address, std::vector<Callee> &list) override;
    bool symbolKind(int elfType, int &kind) override;

    // The program the view was made on; none for a view of a bare ELF file.
    ElfDwarfFile *program() const { return m_program; }

private:
    std::unique_ptr<ELFSymbolInformation> information(const ElfSymbol *symbol, int kind, bool local);

    ElfFile *m_file = nullptr;
    ElfDwarfFile *m_program = nullptr;
    std::unique_ptr<SymbolDetailsSource> m_ownDetails;
    SymbolDetailsSource *m_details = nullptr;
    std::uint32_t m_codeSize = 0;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_constSize = 0;
    std::uint32_t m_nextSection = 0;
    std::size_t m_nextNamed = 0;
    std::vector<ElfSymbol *> m_roots;
    std::size_t m_nextRoot = 0;
    ElfCallSites m_callSites;
};
