/*
 * Answers questions about symbols from the DWARF data alone, with no running target. Lookups go to
 * the DwarfFile first, by address, and the entry found is handed to a private expression evaluator
 * that works out type text, file and line. That evaluator has stubs for everything that would need
 * a target, and some of them throw ParserException. The public methods turn such an exception into
 * a false result. A null file, or one without DWARF data, is allowed and gives false or -1.
 */
#include "debug/DwarfSymbolDetails.h"

#include "base/Path.h"
#include "debug/CStyleLexer.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfExpressionEvaluator.h"
#include "debug/DwarfFile.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfFile.h"

// An evaluator without a target: the symbol views only name types and look up entries.
class DwarfSymbolDetails::Namer : public DwarfExpressionEvaluator
{
public:
    // The lexer is created before the delegated constructor runs because the base class needs its
    // pointer, and bases are initialized before members such as m_lexer.
    explicit Namer(ElfDwarfFile *file)
        : Namer(file, std::make_unique<CStyleLexer>())
    {
    }

    // Single-value queries answer with a fixed zero, so an evaluation that asks for them can
    // continue.
    std::uint32_t readWord(std::uint32_t) override { return 0; }
    std::uint32_t frameQuery() override { return 0; }
    std::uint32_t currentPC() override { return 0; }
    std::uint32_t readRegister(std::uint32_t) override { return 0; }
    std::uint64_t readRegisterWide(std::uint32_t, const DwarfDebuggingInformationEntry *) override { return 0; }
    std::uint64_t readSized(std::uint32_t, int) override { return 0; }
    std::uint64_t tlsBase() override { return 0; }
    std::uint32_t frameCFA() override { return 0; }
    // Block transfers throw instead, since a return value alone would leave the caller's buffer
    // unfilled. The exception ends the evaluation and is caught in variableDetails() or
    // functionDetails().
    int readMemory(std::uint32_t, int, void *) override { throw ParserException("no target"); }
    int writeMemory(std::uint32_t, int, const void *) override { throw ParserException("no target"); }
    int readMemorySpace3(uint32_t, int, void *) override { throw ParserException("no target"); }
    int writeMemorySpace3(uint32_t, int, const void *) override { throw ParserException("no target"); }
    int readMemorySpace2(uint32_t, int, void *) override { throw ParserException("no target"); }
    int writeMemorySpace2(uint32_t, int, const void *) override { throw ParserException("no target"); }
    int readMemorySpace1(uint32_t, int, void *) override { throw ParserException("no target"); }
    int writeMemorySpace1(uint32_t, int, const void *) override { throw ParserException("no target"); }
    int readMemorySpace0(uint32_t, int, void *) override { throw ParserException("no target"); }
    int writeMemorySpace0(uint32_t, int, const void *) override { throw ParserException("no target"); }
    int readRegister(uint32_t, int, void *) override { throw ParserException("no target"); }
    int writeRegister(uint32_t, int, const void *) override { throw ParserException("no target"); }
    ExpressionValue call(MarkerType *, const QList<ExpressionValue> &) override { return ExpressionValue(); }
    // No register has a name or a number here, and there is no current scope or source position
    // either.
    int registerNumber(const QString &) override { return -1; }
    QString registerName(std::uint32_t) override { return QString(); }
    bool hasScope() override { return false; }
    std::uint32_t scopeAddress() override { return 0; }
    Path sourcePosition(int &line) override
    {
        line = 0;
        return Path();
    }

private:
    Namer(ElfDwarfFile *file, std::unique_ptr<CStyleLexer> lexer)
        : DwarfExpressionEvaluator(file && file->elfFile() && file->elfFile()->isBigEndian(), 4, lexer.get())
        , m_lexer(std::move(lexer))
    {
        if (file)
            setFiles(file->elfFile(), file->dwarfFile());
    }

    std::unique_ptr<CStyleLexer> m_lexer;
};

DwarfSymbolDetails::DwarfSymbolDetails(ElfDwarfFile *file)
    : m_file(file)
    , m_namer(std::make_unique<Namer>(file))
{
}

// Defined here because unique_ptr needs the complete Namer type to delete it, and the header only
// declares that class.
DwarfSymbolDetails::~DwarfSymbolDetails() = default;

bool DwarfSymbolDetails::variableDetails(const QString &name, std::uint32_t address, QString &typeText,
                                         QString &fileName, int &line)
{
    DwarfFile *dwarf = m_file ? m_file->dwarfFile() : nullptr;
    if (!dwarf)
        return false;
    // The address is tried first because it can tell apart variables that share a name. The name
    // is used only when no entry is found at the address.
    const DwarfDebuggingInformationEntry *entry = dwarf->variableAt(address);
    try {
        if (!entry)
            entry = m_namer->scopedEntry({name});
        if (!entry)
            return false;
        // May reach one of the throwing stubs of Namer, as may the lookup by name, so both stand
        // inside the try block.
        m_namer->declarationDetails(entry, typeText, fileName, line);
    } catch (const ParserException &) {
        return false;
    }
    return true;
}

bool DwarfSymbolDetails::functionDetails(std::uint32_t address, QString &fileName, int &line)
{
    DwarfFile *dwarf = m_file ? m_file->dwarfFile() : nullptr;
    if (!dwarf)
        return false;
    Path path;
    std::int32_t found = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    // The line table is asked first and gives the source line of the code at this address. Only if
    // it has no match does the declaration of the enclosing function supply file and line. The
    // address bounds are required by the call but not used.
    if (dwarf->sourceAddressMap().lineAt(address, path, found, from, to)) {
        fileName = path.toString();
        line = found;
        return true;
    }
    const DwarfDebuggingInformationEntry *function = dwarf->subprogramAt(address);
    if (!function)
        return false;
    // Needed only as an output argument; the type text of a function is not passed on.
    QString typeText;
    try {
        m_namer->declarationDetails(function, typeText, fileName, line);
    } catch (const ParserException &) {
        return false;
    }
    return true;
}

int DwarfSymbolDetails::stackUsage(std::uint32_t functionAddress)
{
    DwarfFile *dwarf = m_file ? m_file->dwarfFile() : nullptr;
    // -1 stands for no DWARF data, which keeps it apart from a function that uses 0 bytes of
    // stack.
    return dwarf ? dwarf->callFrameInformation().stackUsage(functionAddress) : -1;
}
