// The debugger interface's symbol, line, image, variable and expression operations, answered
// from the loaded programs.
#include "debug/ElfDwarfDebugger.h"

#include "debug/ByteOrder.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/ElfDwarfDebuggerDwarfExpressionEvaluator.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfDwarfObjectFileInterface.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/EvaluationLocation.h"
#include "debug/Expression.h"
#include "debug/MemoryRange.h"
#include "debug/MemoryRangeList.h"
#include "debug/SymbolInformation.h"
#include "debug/VarInfo.h"
#include "debug/VariableListBuilder.h"

#include <algorithm>

namespace {

// The ELF symbol type STT_FUNC.
constexpr std::uint8_t elfFunction = 2;

// Returns the variable behind a value, or null when the value is a plain one. A variable made by a
// different evaluator also gives null, because it is tied to that evaluator's context and must not
// be read or stored through this one.
VarInfo *objectOf(const ExpressionValue &value, const DwarfExpressionEvaluator *evaluator)
{
    if (value.kind() != ExpressionValue::Marker)
        return nullptr;
    auto *object = dynamic_cast<VarInfo *>(value.marker());
    return object && object->evaluator() == evaluator ? object : nullptr;
}

} // namespace

// Finds the program that covers the address and lets its DWARF data fill in the rest. The program
// is set even when the result is false, so it can be non-null without a description; the line is
// written only on success.
bool ElfDwarfDebugger::describeAddress(std::uint32_t address, ElfDwarfFile *&program, QString &function,
                                       QString &returnType, Path &file, int &line, std::uint32_t &lineStart,
                                       std::uint32_t &lineEnd) const
{
    program = programAt(address);
    if (!program || !program->dwarfFile())
        return false;
    std::int32_t found = -1;
    if (!program->dwarfFile()->describeAddress(address, function, returnType, file, found, lineStart, lineEnd))
        return false;
    line = found;
    return true;
}

bool ElfDwarfDebugger::sourceLineForAddress(std::uint32_t address, QString &module, Path &file, int &line,
                                            std::uint32_t &lineStart, std::uint32_t &lineEnd)
{
    // Set before the lookup, so a failed call leaves -1 rather than the caller's old value.
    line = -1;
    ElfDwarfFile *program = nullptr;
    QString function;
    QString returnType;
    if (!describeAddress(address, program, function, returnType, file, line, lineStart, lineEnd))
        return false;
    module = program->path().toString();
    return true;
}

int ElfDwarfDebugger::lineForAddress(std::uint32_t address, QString &module, Path &file)
{
    int line = -1;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    if (!sourceLineForAddress(address, module, file, line, start, end))
        return -1;
    return line;
}

// Succeeds only for the first address of a line's range. If a line covers 0x100 to 0x10F, 0x100
// matches and 0x104 does not. The lookup works on locals, so file and line keep their values on
// failure.
bool ElfDwarfDebugger::sourceLineStartingAt(std::uint32_t address, Path &file, int &line)
{
    QString module;
    Path found;
    int foundLine = -1;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    if (!sourceLineForAddress(address, module, found, foundLine, start, end) || start != address)
        return false;
    file = found;
    line = foundLine;
    return true;
}

void ElfDwarfDebugger::codeSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value)
{
    // 0xFFFFFFFF stands for no address, as in addressForLine, so it is not looked up. Name and
    // value then stay as the caller set them, as they also do when no symbol is found.
    if (address == 0xFFFFFFFFu)
        return;
    const ElfDwarfFile *program = programAt(address);
    const ElfSymbol *symbol =
        program && program->elfFile() ? program->elfFile()->findFunctionSymbol(address, true, m_acceptGlobalCode) : nullptr;
    if (!symbol)
        return;
    name = symbol->name();
    value = symbol->value();
}

bool ElfDwarfDebugger::symbolAt(std::uint32_t address, QString &name)
{
    const ElfDwarfFile *program = programAt(address);
    const ElfSymbol *symbol =
        program && program->elfFile() ? program->elfFile()->findFunctionSymbol(address, true, m_acceptGlobalCode) : nullptr;
    // The lookup may answer with a symbol that starts earlier, so the start is compared: a symbol
    // at 0x200 is no match for 0x204.
    if (!symbol || symbol->value() != address)
        return false;
    name = symbol->name();
    return true;
}

// Leaves name and value untouched when nothing is found, so callers should initialize them.
void ElfDwarfDebugger::dataSymbolForAddress(std::uint32_t address, QString &name, std::uint32_t &value)
{
    const ElfDwarfFile *program = programAt(address);
    const ElfSymbol *symbol = program && program->elfFile() ? program->elfFile()->findObjectSymbol(address, false) : nullptr;
    if (!symbol)
        return;
    name = symbol->name();
    value = symbol->value();
}

// An empty module name accepts every program. The search ends at the first program that knows the
// line, so addresses from several programs are not merged.
bool ElfDwarfDebugger::addressesOfLine(const QString &module, const Path &file, int line,
                                       std::vector<std::uint32_t> &addresses) const
{
    const Path wanted(module);
    for (const ElfDwarfFile *program : programs()) {
        if (!module.isEmpty() && program->path() != wanted)
            continue;
        if (program->dwarfFile() && program->dwarfFile()->sourceAddressMap().addressesOfLine(file, line, addresses))
            return true;
    }
    return false;
}

bool ElfDwarfDebugger::lowestAddressOfLine(const QString &module, const Path &file, int line,
                                           std::uint32_t &address) const
{
    std::vector<std::uint32_t> addresses;
    if (!addressesOfLine(module, file, line, addresses) || addresses.empty())
        return false;
    // One line can own several separate pieces of code. From 0x120, 0x108 and 0x140 this picks
    // 0x108, whatever order they were collected in.
    address = *std::min_element(addresses.begin(), addresses.end());
    return true;
}

// Returns 0xFFFFFFFF when the line has no code; the evaluator's setLocation tests for exactly this
// value, so the two must change together.
std::uint32_t ElfDwarfDebugger::addressForLine(const QString &module, const Path &file, int line)
{
    std::uint32_t address = 0;
    return lowestAddressOfLine(module, file, line, address) ? address : 0xFFFFFFFFu;
}

QStringList ElfDwarfDebugger::moduleNames()
{
    QStringList names;
    // Prepending lists the programs in the reverse of their stored order.
    for (const ElfDwarfFile *program : programs())
        names.prepend(program->path().toString());
    return names;
}

// An unknown module or one without DWARF data gives an empty list, not an error.
QStringList ElfDwarfDebugger::sourceFileNames(const QString &module)
{
    QStringList names;
    const ElfDwarfFile *program = programFile(module);
    if (!program || !program->dwarfFile())
        return names;
    for (const auto &record : program->dwarfFile()->sourceAddressMap().files())
        names.append(record->path.toString());
    return names;
}

void ElfDwarfDebugger::linesWithCode(const QString &module, const Path &file, QList<int> &lines)
{
    const ElfDwarfFile *program = programFile(module);
    const SourceFileRecord *record =
        program && program->dwarfFile() ? program->dwarfFile()->sourceAddressMap().findFile(file) : nullptr;
    if (!record)
        return;
    // Drops only neighbouring repeats: records for 10, 10, 12 append 10 and 12, while a 10 after
    // the 12 would be appended again. Starting at -1 lets the first record through.
    int last = -1;
    for (const LineRecord *line : record->lines) {
        if (line->line != last) {
            lines.append(line->line);
            last = line->line;
        }
    }
}

QStringList ElfDwarfDebugger::functionNames(const QString &module, bool functionsOnly)
{
    QStringList names;
    const ElfDwarfFile *program = programFile(module);
    if (!program || !program->elfFile())
        return names;
    for (const auto &symbol : program->elfFile()->symbolsByName()) {
        // With functionsOnly unset, symbols of other types are listed too.
        if (!functionsOnly || symbol->type() == elfFunction)
            names.append(symbol->name());
    }
    return names;
}

// Reads from the program's file image, not from the target's memory, so it works without asking
// the target. The value stays unchanged when the address belongs to no program or has no bytes
// there.
bool ElfDwarfDebugger::readProgramWord(std::uint32_t address, bool halfword, std::uint32_t &value)
{
    const ElfDwarfFile *program = programAt(address);
    ElfFile *elf = program ? program->elfFile() : nullptr;
    if (!elf)
        return false;
    const std::uint8_t *bytes = elf->peek(address, halfword ? 2 : 4, true, nullptr, 0, true);
    if (!bytes)
        return false;
    // The file's own byte order decides: the bytes 01 02 give 0x0102 when it is big-endian and
    // 0x0201 otherwise.
    value = halfword ? getUInt16(bytes, 0, elf->isBigEndian()) : getUInt32(bytes, 0, elf->isBigEndian());
    return true;
}

void ElfDwarfDebugger::addProgramMemoryRanges(MemoryRangeList &ranges)
{
    for (const ElfDwarfFile *program : programs()) {
        if (!program->elfFile())
            continue;
        ElfDwarfObjectFileInterface object(program->elfFile());
        std::vector<std::unique_ptr<SectionInformation>> images;
        object.loadImages(images);
        for (const auto &image : images) {
            // An empty image has no last byte; its range would wrap round the address space.
            if (image->notExecutable || image->size == 0)
                continue;
            // The range end is inclusive, so address 0x1000 with size 0x100 ends at 0x10FF. The
            // sum is made in 64 bits because it can pass the 32-bit limit: 0xFFFFFFF0 with size
            // 0x20 gives 0x10000000F, which is clamped to 0xFFFFFFFF below instead of wrapping to
            // a small address.
            const std::uint64_t last = std::uint64_t(image->address) + image->size - 1;
            ranges.add(image->address, std::uint32_t(std::min<std::uint64_t>(last, 0xFFFFFFFFu)), MemoryRange::ReadOnly,
                       true);
        }
    }
}

// Shared by the three public listings. It first collects the matching DWARF entries, then turns
// each into a variable and hands it to the builder. Without an evaluator, or when no scope is
// found for locals or parameters, nothing is added.
void ElfDwarfDebugger::listVariables(Frame *frame, VariableListBuilder *builder, Listing listing)
{
    ElfDwarfDebuggerDwarfExpressionEvaluator *evaluator = m_evaluator;
    if (!evaluator)
        return;
    // Must precede the scope lookup below: it selects the frame's program and drops any explicit
    // scope left by an earlier evaluation, so the frame's own pc decides.
    evaluator->setFrame(frame);
    std::vector<const DwarfDebuggingInformationEntry *> entries;
    if (listing == Listing::Globals) {
        if (DwarfFile *dwarf = evaluator->dwarfFile()) {
            // Globals need no scope; they are gathered from every unit of the selected program, so
            // a frame is only needed to choose that program.
            for (const auto &unit : dwarf->units())
                evaluator->collectGlobals(unit->entries(), entries);
        }
    } else {
        DwarfExpressionEvaluator::Scope scope;
        const std::uint32_t address = evaluator->hasScope() ? evaluator->scopeAddress() : 0;
        if (!evaluator->findScope(scope, address))
            return;
        if (listing == Listing::Locals) {
            evaluator->collectLocals(scope, entries);
        } else {
            // The helper fills a vector of non-const pointers, which cannot be bound to the const
            // one, hence the separate vector and the copy.
            std::vector<DwarfDebuggingInformationEntry *> parameters;
            DwarfDebuggingInformationEntry::parameters(scope.function, parameters);
            entries.assign(parameters.begin(), parameters.end());
        }
    }
    for (const DwarfDebuggingInformationEntry *entry : entries) {
        const QString name = entry->name();
        // The try sits inside the loop so that one failing entry costs only itself and the
        // following ones are still listed.
        try {
            VarInfo *variable = evaluator->variableFor(entry);
            evaluator->listVariable(name, name, variable, builder, 0);
        } catch (const ParserException &) {
            // A variable whose location or type cannot be resolved is left out.
        }
    }
}

void ElfDwarfDebugger::listGlobals(Frame *frame, VariableListBuilder *builder)
{
    listVariables(frame, builder, Listing::Globals);
}

void ElfDwarfDebugger::listLocals(Frame *frame, VariableListBuilder *builder)
{
    listVariables(frame, builder, Listing::Locals);
}

void ElfDwarfDebugger::listParameters(Frame *frame, VariableListBuilder *builder)
{
    listVariables(frame, builder, Listing::Parameters);
}

// Returns false when there is no evaluator, no builder or no parsed tree. A ParserException is not
// caught here and reaches the caller, unlike in parseInLocation.
bool ElfDwarfDebugger::evaluate(const EvaluationLocation &location, const QString &text, const QString &expression,
                                VariableListBuilder *builder)
{
    if (!m_evaluator || !builder)
        return false;
    // Releases the evaluator's earlier variables and selects frame and scope, so it has to come
    // before parsing and evaluating.
    m_evaluator->setLocation(location);
    const std::unique_ptr<Expression> tree = m_evaluator->parse(expression);
    if (!tree)
        return false;
    const ExpressionValue value = tree->evaluate();
    builder->setContext(location);
    // A variable goes through listVariable, the same path the variable listings use; a computed
    // result such as 1 + 2 has no variable behind it and is added as a plain value with its type
    // name.
    if (VarInfo *object = objectOf(value, m_evaluator))
        m_evaluator->listVariable(text, expression, object, builder, 0);
    else
        builder->addValue(text, expression, value, value.typeName(false), QString());
    return true;
}

bool ElfDwarfDebugger::evaluateValue(const EvaluationLocation &location, const QString &expression, ExpressionValue &value)
{
    if (!m_evaluator)
        return false;
    m_evaluator->setLocation(location);
    const std::unique_ptr<Expression> tree = m_evaluator->parse(expression);
    if (!tree)
        return false;
    value = tree->evaluate();
    // Replaces a reference to a variable with its contents, so the caller gets the value itself
    // rather than a marker to an object that the next setLocation may release.
    if (VarInfo *object = objectOf(value, m_evaluator))
        value = m_evaluator->readObject(object);
    return true;
}

// The expression names the destination and has to evaluate to a variable of this evaluator. For a
// plain result such as 1 + 2 there is nowhere to store, and the call ends without any effect.
void ElfDwarfDebugger::assign(const EvaluationLocation &location, const QString &expression, const ExpressionValue &value)
{
    if (!m_evaluator)
        return;
    m_evaluator->setLocation(location);
    const std::unique_ptr<Expression> tree = m_evaluator->parse(expression);
    if (!tree)
        return;
    const ExpressionValue result = tree->evaluate();
    if (VarInfo *object = objectOf(result, m_evaluator))
        m_evaluator->storeObject(object, value);
}

// Only parses; evaluating is left to the caller. The evaluator remains set to this location
// afterwards, and a later call that selects another one changes the context for this tree too. A
// syntax error gives null, the same answer as a missing evaluator.
std::unique_ptr<Expression> ElfDwarfDebugger::parseInLocation(const EvaluationLocation &location, const QString &expression)
{
    if (!m_evaluator)
        return nullptr;
    m_evaluator->setLocation(location);
    try {
        return m_evaluator->parse(expression);
    } catch (const ParserException &) {
        return nullptr;
    }
}
