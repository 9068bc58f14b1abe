// Breakpoints of the RISC-V debugger: source positions, symbols and expressions, placed in the
// target state, which counts uses per address.
#include "zezar/MeridixZEZARDebugger.h"

#include "debug/DebugMarkerType.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/EvaluationLocation.h"
#include "debug/Expression.h"
#include "debug/ExpressionValue.h"
#include "zezar/ZEZARBreakpoint.h"
#include "zezar/ZEZARTargetInterface.h"

#include <algorithm>

namespace {

// The kind argument that placeAll and unplace hand to the target. clearProgramInformation passes
// the code kind as a literal 0, so the values must stay in step.
constexpr int codeKind = 0;
constexpr int dataKind = 1;

// The addresses an evaluated breakpoint expression refers to: the object it names, or the
// number it gives.
void locationsOf(const ExpressionValue &value, std::vector<std::uint32_t> &addresses)
{
    if (value.kind() == ExpressionValue::Marker) {
        const auto *marker = dynamic_cast<const DebugMarkerType *>(value.marker());
        // Relies on the order of the location kinds: those up to MemorySpace3 count as memory, and
        // anything after them cannot carry a breakpoint.
        if (!marker || marker->locationKind() > DebugMarkerType::MemorySpace3)
            throw DebuggerBreakpointFailure(QStringLiteral("Breakpoint expression does not name a memory location"));
        // The offset is sign-extended before the 64-bit addition, so a negative one moves down:
        // address 0x20000010 with offset -4 gives 0x2000000C once cut to 32 bits.
        addresses.push_back(std::uint32_t(marker->address() + std::uint64_t(std::int64_t(marker->offset()))));
        return;
    }
    if (value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned) {
        // A number is itself the address, cut to 32 bits.
        addresses.push_back(std::uint32_t(value.rawBits()));
        return;
    }
    throw DebuggerBreakpointFailure(QStringLiteral("Breakpoint expression does not name a memory location"));
}

} // namespace

// Needs a target and a code entry for each address; the callers check the target first.
bool MeridixZEZARDebugger::placeAll(const std::vector<std::uint32_t> &addresses, const std::vector<bool> &code)
{
    // Counts the successful placements and lives outside the try block so the clean-up can use it.
    // If the third of three addresses fails it is 2, and addresses 1 and 0 are removed, in that
    // order.
    std::size_t placed = 0;
    bool ok = true;
    try {
        for (; placed < addresses.size(); ++placed) {
            if (!m_target->addBreakpoint(addresses[placed], code[placed] ? codeKind : dataKind)) {
                ok = false;
                break;
            }
        }
    } catch (...) {
        // An exception counts as a refusal, so callers see a single kind of failure.
        ok = false;
    }
    if (ok)
        return true;
    // A breakpoint is all of its addresses or none: what went in is taken back out.
    for (std::size_t i = placed; i-- > 0;) {
        try {
            m_target->removeBreakpoint(addresses[i], code[i] ? codeKind : dataKind);
        } catch (...) {
        }
    }
    return false;
}

void MeridixZEZARDebugger::unplace(ZEZARBreakpoint *breakpoint)
{
    // The erase makes a second call for the same record do nothing. The target counts uses per
    // address, so a repeated removal could take away a placement that belongs to another record.
    if (!breakpoint || !m_placed.erase(breakpoint) || !m_target)
        return;
    for (const std::uint32_t address : breakpoint->addresses)
        m_target->removeBreakpoint(address, breakpoint->code ? codeKind : dataKind);
}

DebuggerBreakpoint *MeridixZEZARDebugger::setSourceBreakpoint(const QString &module, const Path &file, int line, int,
                                                              bool, bool temporary, const QString &, const QString &)
{
    std::vector<std::uint32_t> addresses;
    // A line can have several addresses; the breakpoint takes them all, with the first as its main
    // address.
    if (!addressesOfLine(module, file, line, addresses) || addresses.empty())
        throw DebuggerBreakpointFailure(QStringLiteral("No code for breakpoint"));
    if (!m_target || !placeAll(addresses, std::vector<bool>(addresses.size(), true)))
        throw DebuggerBreakpointFailure(QStringLiteral("Failed to set breakpoint"));
    // The record is made only after the placement has succeeded, so a failure leaves nothing to
    // undo here.
    auto made = std::make_unique<ZEZARBreakpoint>(addresses.front(), true, temporary);
    made->addresses = addresses;
    m_placed.insert(made.get());
    m_breakpoints.push_back(std::move(made));
    return m_breakpoints.back().get();
}

DebuggerBreakpoint *MeridixZEZARDebugger::setExpressionBreakpoint(const EvaluationLocation &location,
                                                                  const QString &expression, const QString &, int,
                                                                  bool, bool temporary, const QString &,
                                                                  const QString &)
{
    std::vector<std::uint32_t> addresses;
    ElfDwarfFile *scopeFile = nullptr;
    const ElfSymbol *symbol = nullptr;
    // Without a file in the location, the text is first tried as a symbol name, and a match gives
    // the symbol's address without evaluating anything. All other texts are parsed as expressions.
    if (location.file.isEmpty() && !programs().empty()) {
        scopeFile = programFile(location.module);
        if (scopeFile && scopeFile->elfFile())
            symbol = scopeFile->elfFile()->findSymbol(expression.trimmed());
    }
    if (symbol) {
        addresses.push_back(symbol->value());
    } else {
        const std::unique_ptr<Expression> parsed = parseInLocation(location, expression);
        if (!parsed)
            throw DebuggerBreakpointFailure(QStringLiteral("Invalid expression"));
        locationsOf(parsed->evaluate(), addresses);
    }
    if (addresses.empty())
        return nullptr;

    // Code or data by the program's symbols; an address no program holds keeps the kind of
    // the one before it.
    std::vector<bool> code;
    // Starts as code, so a first address that no program holds is placed as code. If a data symbol
    // comes first and such an address follows, both are placed as data.
    bool kind = true;
    for (const std::uint32_t address : addresses) {
        ElfDwarfFile *program = programAt(address);
        if (program && program->elfFile() && program->elfFile()->segmentAt(address)) {
            bool isCode = kind;
            std::uint32_t size = 0;
            // isCode is taken over only on success; an address inside a segment but without a
            // symbol also keeps the previous kind.
            if (program->elfFile()->symbolExtent(address, isCode, size))
                kind = isCode;
        }
        code.push_back(kind);
    }
    if (!m_target || !placeAll(addresses, code))
        throw DebuggerBreakpointFailure(QStringLiteral("Failed to set breakpoint"));
    auto made = std::make_unique<ZEZARBreakpoint>(addresses.front(), code.back(), temporary);
    made->addresses = addresses;
    ZEZARBreakpoint *result = made.get();
    m_placed.insert(result);
    if (temporary) {
        // A temporary breakpoint becomes the pending step. Its addresses are already placed, so
        // one it shares with the earlier step keeps a use when that step is taken out.
        replaceStep(std::move(made), true);
        return result;
    }
    m_breakpoints.push_back(std::move(made));
    return result;
}

void MeridixZEZARDebugger::replaceStep(std::unique_ptr<ZEZARBreakpoint> step, bool handedOut)
{
    // The earlier step's placement goes with it.
    if (m_step) {
        unplace(m_step);
        finishStep();
    }
    // Read before the move below, which leaves step null. m_stepRecords owns the record; m_step
    // only points to it.
    m_step = step.get();
    if (handedOut)
        m_handedOut.insert(m_step);
    m_stepRecords.push_back(std::move(step));
}

void MeridixZEZARDebugger::deleteBreakpoint(DebuggerBreakpoint *breakpoint)
{
    auto *zezar = dynamic_cast<ZEZARBreakpoint *>(breakpoint);
    if (!zezar)
        return;
    if (breakpoint == m_startupBreakpoint)
        m_startupBreakpoint = nullptr;
    // Has to come before the erase below, which destroys the record whose addresses are read here.
    unplace(zezar);
    // The hits are keyed by pointer, so the entry must not outlive the record.
    m_hits.erase(breakpoint);
    const auto listed = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                                     [zezar](const std::unique_ptr<ZEZARBreakpoint> &b) { return b.get() == zezar; });
    // Temporary expression breakpoints are kept in m_stepRecords and are not found here: they are
    // unplaced but not destroyed. A listed one is gone after this, and the caller's pointer with
    // it.
    if (listed != m_breakpoints.end())
        m_breakpoints.erase(listed);
}

bool MeridixZEZARDebugger::breakpointAtLine(const QString &module, const Path &file, int line,
                                            DebuggerBreakpoint *&breakpoint)
{
    std::uint32_t address = 0;
    // The result tells whether the line has code, not whether a breakpoint is set there. On false
    // the output pointer is not touched.
    if (!lowestAddressOfLine(module, file, line, address))
        return false;
    breakpoint = nullptr;
    // A step or a temporary expression breakpoint can also occupy the address. No record in
    // m_breakpoints need match then, and the pointer stays null.
    if (m_target && m_target->hasBreakpointAt(address)) {
        for (const std::unique_ptr<ZEZARBreakpoint> &candidate : m_breakpoints) {
            if (candidate->hasAddress(address)) {
                breakpoint = candidate.get();
                break;
            }
        }
    }
    return true;
}

std::map<DebuggerBreakpoint *, int> MeridixZEZARDebugger::stopBreakpoints()
{
    // The caller gets a copy of the map, but the breakpoints it points to can still be deleted.
    return m_hits;
}

void MeridixZEZARDebugger::setStartupBreakpoint(DebuggerBreakpoint *breakpoint)
{
    // Only the record's flag changes; its addresses stay placed in the target. Passing null ends
    // the start-up phase without touching the breakpoint registered before.
    if (breakpoint)
        breakpoint->enabled = false;
    m_startupBreakpoint = breakpoint;
}
