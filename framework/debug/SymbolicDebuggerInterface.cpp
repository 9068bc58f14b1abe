/*
 * Supplies the common part of a symbolic debugger: cached disassembly, a cache of program bytes,
 * and default answers for optional features. A window of addresses, placed by locateDisassembly
 * and widened by extendDisassembly, selects what is shown; disassemblyLines looks for a block with
 * exactly those bounds and builds one if there is none. The look-ups between lines and addresses
 * read the maps of blocks already built, so they depend on disassemblyLines having run.
 * clearProgramInformation drops the blocks, the byte cache and the descriptions together.
 */
#include "debug/SymbolicDebuggerInterface.h"

#include "debug/DebuggerBreakpoint.h"
#include "debug/DisassemblyBlock.h"
#include "debug/RegisterGroup.h"

#include <algorithm>
#include <cstring>

namespace {

// Used twice: as the reach to each side of a located address and as the step by which the window
// grows.
constexpr std::uint32_t windowHalf = 256;
// A source block within this many instructions of the last one goes without a header.
constexpr int instructionsWithoutHeader = 10;
constexpr int headerWidth = 60;

} // namespace

SymbolicDebuggerInterface::SymbolicDebuggerInterface() = default;

SymbolicDebuggerInterface::~SymbolicDebuggerInterface() = default;

bool SymbolicDebuggerInterface::frameLocation(Frame *frame, Path &debugName, int &line, std::uint32_t &address)
{
    // frameInformation takes all of these, but only file, line and pc are passed on. With a null
    // frame it is not called, and pc stays 0.
    QString module;
    Path file;
    QString function;
    int at = 0;
    std::uint32_t pc = 0;
    std::uint32_t stackPointer = 0;
    const bool known = frame && frameInformation(frame, module, file, function, at, pc, stackPointer);
    // The address stands even where the source is unknown: the disassembly shows it.
    debugName = known ? file : Path();
    line = known ? at : 0;
    address = pc;
    return known;
}

QStringList SymbolicDebuggerInterface::sourceFiles(const QString &program)
{
    return sourceFileNames(program);
}

QStringList SymbolicDebuggerInterface::disassemblyModes() { return {}; }
void SymbolicDebuggerInterface::setDisassemblyMode(const QString &) {}
QString SymbolicDebuggerInterface::disassemblyMode() { return QString(); }

// Frees the blocks, so pointers from blockContaining and windowBlock die here. The window bounds
// stay, and the next disassemblyLines builds a block for them again.
void SymbolicDebuggerInterface::clearDisassembly()
{
    m_blocks.clear();
}

// Both ends count as inside. Blocks can overlap once the window has grown, and the first in the
// list answers.
DisassemblyBlock *SymbolicDebuggerInterface::blockContaining(std::uint32_t address) const
{
    for (const auto &block : m_blocks) {
        if (block->begin <= address && address <= block->end)
            return block.get();
    }
    return nullptr;
}

DisassemblyBlock *SymbolicDebuggerInterface::windowBlock() const
{
    for (const auto &block : m_blocks) {
        // Both bounds must match; a larger block around the window does not count.
        if (block->begin == m_windowBegin && block->end == m_windowEnd)
            return block.get();
    }
    return nullptr;
}

void SymbolicDebuggerInterface::disassemblyLines(QStringList &lines)
{
    DisassemblyBlock *block = windowBlock();
    if (!block)
        block = buildDisassemblyBlock();
    if (block)
        lines = block->lines;
}

// Only moves a bound; the text for it is built by the next disassemblyLines. A window of 0x0F00 to
// 0x1100 extended backwards becomes 0x0E00 to 0x1100.
void SymbolicDebuggerInterface::extendDisassembly(bool backwards)
{
    if (backwards)
        m_windowBegin = subtractAddress(m_windowBegin, windowHalf);
    else
        m_windowEnd = addAddress(m_windowEnd, windowHalf);
}

int SymbolicDebuggerInterface::disassemblyLineForAddress(std::uint32_t address)
{
    DisassemblyBlock *block = blockContaining(address);
    if (!block) {
        // Moves the window as a side effect, which also decides what disassemblyLines lists next.
        locateDisassembly(address);
        block = blockContaining(address);
    }
    std::int32_t line = -1;
    if (!block || !block->map.lineForAddress(address, line))
        return -1;
    return line;
}

// Reads the window's block but never builds it, so the answer is -1 until disassemblyLines has run
// for these bounds. Instruction lines are numbered with the first listed line as 1.
int SymbolicDebuggerInterface::disassemblyAddressForLine(int line)
{
    const DisassemblyBlock *block = windowBlock();
    std::uint32_t address = 0;
    std::uint32_t size = 0;
    if (!block || !block->map.addressForLine(line, address, size))
        return -1;
    return int(address);
}

bool SymbolicDebuggerInterface::sourceLineForAddress(std::uint32_t, QString &, Path &, int &, std::uint32_t &,
                                                     std::uint32_t &)
{
    return false;
}

void SymbolicDebuggerInterface::locateDisassembly(std::uint32_t address)
{
    if (const DisassemblyBlock *block = blockContaining(address)) {
        // Taking over the block's exact bounds lets windowBlock find it again, so no second block
        // is built for the same code.
        m_windowBegin = block->begin;
        m_windowEnd = block->end;
        return;
    }
    setDisassemblyWindow(address);
}

void SymbolicDebuggerInterface::clearProgramInformation()
{
    m_registerGroups.clear();
    m_registerGroupNames.clear();
    // Handed back once and then set to null, so a second call does not release it again.
    if (m_registerDescription)
        releaseRegisterDescription(m_registerDescription);
    m_registerDescription = nullptr;
    m_peripheralGroups.clear();
    m_peripheralGroupNames.clear();
    if (m_memoryMap)
        releaseMemoryMap(m_memoryMap);
    m_memoryMap = nullptr;
    m_programWord = 0;
    clearDisassembly();
    // If kept, these bytes would satisfy codeCacheHolds for another program at the same addresses.
    m_codeCache.reset();
    m_codeCacheLength = 0;
    m_codeCacheAddress = 0;
}

// The field does not follow the breakpoint's lifetime: it has to be cleared before the breakpoint
// is deleted, as checkStartupCompletion does. Passing null clears it.
void SymbolicDebuggerInterface::setStartupCompletionBreakpoint(DebuggerBreakpoint *breakpoint)
{
    m_startupCompletionBreakpoint = breakpoint;
    if (breakpoint)
        breakpoint->enabled = false;
}

void SymbolicDebuggerInterface::setInitialBreakpoint(DebuggerBreakpoint *breakpoint)
{
    m_initialBreakpoint = breakpoint;
    if (breakpoint)
        breakpoint->enabled = false;
}

bool SymbolicDebuggerInterface::checkStartupCompletion()
{
    DebuggerBreakpoint *completion = m_startupCompletionBreakpoint;
    if (!completion)
        return false;
    // Completion counts only when its breakpoint is the sole one at this stop. If another one was
    // hit as well, the answer is false and the field stays set for a later stop.
    const std::map<DebuggerBreakpoint *, int> stops = stopBreakpoints();
    if (stops.size() != 1 || stops.begin()->first != completion)
        return false;
    // Forget it first: deleting frees it, and neither field may point at freed memory.
    m_startupCompletionBreakpoint = nullptr;
    if (m_initialBreakpoint == completion)
        m_initialBreakpoint = nullptr;
    deleteBreakpoint(completion);
    return true;
}

QString SymbolicDebuggerInterface::defaultTriggerType() { return QStringLiteral("Execute"); }
QStringList SymbolicDebuggerInterface::breakpointTriggerTypes() { return {}; }
QStringList SymbolicDebuggerInterface::breakpointActions() { return {}; }
QStringList SymbolicDebuggerInterface::hardwareBreakpointNames(const QString &) { return {}; }
// Registers are taken to be as wide as a pointer.
int SymbolicDebuggerInterface::registerSize() { return pointerSize(); }
QString SymbolicDebuggerInterface::programCounterName() { return QStringLiteral("PC"); }
QString SymbolicDebuggerInterface::stackPointerName() { return QStringLiteral("SP"); }
QStringList SymbolicDebuggerInterface::traceSourceNames() { return {}; }
void SymbolicDebuggerInterface::setTraceSource(const QString &) {}
QString SymbolicDebuggerInterface::traceSource() { return QString(); }
void SymbolicDebuggerInterface::setTraceFilter(bool, const QStringList &) {}
void SymbolicDebuggerInterface::resetExecutionCounts() {}
void SymbolicDebuggerInterface::setExecutionCountsEnabled(bool) {}
bool SymbolicDebuggerInterface::executionCountsEnabled() { return false; }
// The defaults agree with each other: the total is 0, and nextExecutionCount ends a walk at its
// first call with its outputs untouched.
std::uint64_t SymbolicDebuggerInterface::totalExecutionCount() { return 0; }
void SymbolicDebuggerInterface::beginExecutionCounts() {}
bool SymbolicDebuggerInterface::nextExecutionCount(std::uint32_t &, std::uint64_t &, int &, QString &) { return false; }
void SymbolicDebuggerInterface::resetTrace() {}
void SymbolicDebuggerInterface::setTraceEnabled(bool) {}
bool SymbolicDebuggerInterface::traceEnabled() { return false; }
int SymbolicDebuggerInterface::traceEntryCount(const QString &) { return 0; }
void SymbolicDebuggerInterface::seekTrace(const QString &, int) {}
bool SymbolicDebuggerInterface::nextTraceEntry(const QString &, std::uint32_t &, std::uint64_t &, QString &, int &, int &)
{
    return false;
}
bool SymbolicDebuggerInterface::canControlInterrupts() { return true; }
void SymbolicDebuggerInterface::attach() {}
bool SymbolicDebuggerInterface::supportsListDisplay() { return true; }
bool SymbolicDebuggerInterface::readProgramWord(std::uint32_t, bool, std::uint32_t &) { return false; }
void SymbolicDebuggerInterface::addProgramMemoryRanges(MemoryRangeList &) {}
// Refuses address 0 alone; no memory ranges are consulted.
bool SymbolicDebuggerInterface::canDereference(std::uint32_t address) { return address != 0; }

// Stops at 0 instead of wrapping: 0x80 minus 0x100 gives 0. A wrapped window begin would lie above
// the window's end.
std::uint32_t SymbolicDebuggerInterface::subtractAddress(std::uint32_t a, std::uint32_t b)
{
    return b > a ? 0 : a - b;
}

std::uint32_t SymbolicDebuggerInterface::addAddress(std::uint32_t a, std::uint32_t b)
{
    // Summed in 64 bits so that an overflow shows: 0xFFFFFF80 plus 0x100 is 0x100000080, which is
    // cut to 0xFFFFFFFF.
    const std::uint64_t sum = std::uint64_t(a) + b;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(sum);
}

void SymbolicDebuggerInterface::setDisassemblyWindow(std::uint32_t address)
{
    // Address 0x1000 gives 0x0F00 to 0x1100. Near either end of the address space the window is
    // shorter.
    m_windowBegin = subtractAddress(address, windowHalf);
    m_windowEnd = addAddress(address, windowHalf);
}

void SymbolicDebuggerInterface::enableDebugIO() {}
XMLDocument *SymbolicDebuggerInterface::registerDescription() { return nullptr; }
// clearProgramInformation hands a held description back here. This default frees nothing, which
// fits registerDescription above, as that creates none.
void SymbolicDebuggerInterface::releaseRegisterDescription(XMLDocument *) {}
bool SymbolicDebuggerInterface::registerElementApplies(const XMLElement *) { return false; }
MemoryMap *SymbolicDebuggerInterface::memoryMap() { return nullptr; }
void SymbolicDebuggerInterface::releaseMemoryMap(MemoryMap *) {}
int SymbolicDebuggerInterface::tlsBase() { return 0; }
void SymbolicDebuggerInterface::debuggerHookA(int, int, int) {}
void SymbolicDebuggerInterface::debuggerHookB(int, int, int) {}
void SymbolicDebuggerInterface::debuggerHookC(int, int, int) {}
int SymbolicDebuggerInterface::debuggerHookD(int) { return 0; }

bool SymbolicDebuggerInterface::codeCacheHolds(std::uint32_t address, std::uint32_t length) const
{
    // The ends are compared in 64 bits, because a range up to the top of memory, such as
    // 0xFFFFFF00 with length 0x100, ends at 0x100000000 and would wrap to 0 in 32 bits.
    return m_codeCache && address >= m_codeCacheAddress
           && std::uint64_t(address) + length <= std::uint64_t(m_codeCacheAddress) + m_codeCacheLength;
}

void SymbolicDebuggerInterface::fillCodeCache(std::uint32_t address, std::uint32_t length)
{
    if (codeCacheHolds(address, length))
        return;
    // Replaces the whole cache without merging ranges, so earlier pointers from codeCacheAt die.
    // The buffer starts zeroed, so bytes that readProgramMemory leaves unwritten read as 0.
    m_codeCache = std::make_unique<std::uint8_t[]>(length);
    m_codeCacheAddress = address;
    m_codeCacheLength = length;
    if (length)
        readProgramMemory(address, length, m_codeCache.get());
}

// bytes must hold length bytes; they are copied, so the caller may free them afterwards. If the
// range is already held, the given bytes are ignored and the cached ones stay.
void SymbolicDebuggerInterface::fillCodeCache(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    if (codeCacheHolds(address, length))
        return;
    m_codeCache = std::make_unique<std::uint8_t[]>(length);
    m_codeCacheAddress = address;
    m_codeCacheLength = length;
    if (length)
        std::memcpy(m_codeCache.get(), bytes, length);
}

// Vouches for one byte only; to read further through the pointer, check codeCacheHolds for the
// full length first.
const std::uint8_t *SymbolicDebuggerInterface::codeCacheAt(std::uint32_t address) const
{
    return codeCacheHolds(address, 1) ? m_codeCache.get() + (address - m_codeCacheAddress) : nullptr;
}

// Walks the window instruction by instruction, puts source lines or a label ahead of an
// instruction where there are some, and records which listed line belongs to which address. The
// block joins m_blocks before it is filled, so a listing that ends early is cached as well.
DisassemblyBlock *SymbolicDebuggerInterface::buildDisassemblyBlock()
{
    const bool labels = disassemblyShowsLabels();
    const bool source = disassemblyShowsSource();
    for (auto at = m_blocks.begin(); at != m_blocks.end(); ++at) {
        if ((*at)->begin <= m_windowBegin && m_windowEnd <= (*at)->end) {
            // Erasing invalidates at, so the loop has to end here.
            m_blocks.erase(at);
            break;
        }
    }
    auto made = std::make_unique<DisassemblyBlock>();
    DisassemblyBlock *block = made.get();
    block->begin = m_windowBegin;
    block->end = m_windowEnd;
    m_blocks.push_back(std::move(made));
    // The end is exclusive here, so a full window reads 512 bytes. The loop below likewise starts
    // no instruction at end itself.
    fillCodeCache(block->begin, block->end - block->begin);

    Path lastFile;
    int lastLine = -1;
    int nextLine = 1;
    // No source line has been listed yet, so the first one gets its header.
    int sinceSource = instructionsWithoutHeader + 1;
    std::uint32_t address = block->begin;
    while (address < block->end) {
        Path file;
        int line = 0;
        QString name;
        if (source && sourceLineStartingAt(address, file, line) && line != lastLine) {
            if (file != lastFile) {
                lastFile = file;
                nextLine = 1;
            }
            if (nextLine < line && line - nextLine >= 5)
                nextLine = line - 4;
            if (!(nextLine == line && sinceSource <= instructionsWithoutHeader)) {
                // The part before the dashes has at least 10 characters, so with 50 dashes the
                // text reaches 60 and the cut gives every header the same width.
                QString header = QStringLiteral("--- ") + file.fileName() + QStringLiteral(" -- ")
                                 + QString::number(nextLine) + QLatin1Char(' ') + QString(50, QLatin1Char('-'));
                block->lines.append(header.left(headerWidth));
            }
            auto addSource = [&](int n) {
                // simplified() trims the line and folds inner white space, so indentation is lost
                // and blank source lines are dropped.
                const QString text = sourceLineText(file, n).simplified();
                if (!text.isEmpty())
                    block->lines.append(text);
            };
            for (int n = nextLine; n < line; ++n)
                addSource(n);
            // The line itself always follows, also after a jump back to an earlier line.
            addSource(line);
            nextLine = line + 1;
            lastLine = line;
            sinceSource = 0;
        } else if (labels && symbolAt(address, name)) {
            // A label is listed only where no source line was listed for this address.
            block->lines.append(QLatin1Char('<') + name + QLatin1Char('>'));
        }
        int size = 0;
        bool refers = false;
        std::uint32_t target = 0;
        const char *text = disassembleInstruction(address, size, refers, target);
        if (!text)
            break;
        QString listing = QStringLiteral("    ") + QString::fromUtf8(text);
        QString targetName;
        if (refers && labels && symbolAt(target, targetName))
            listing += QStringLiteral(" <") + targetName + QLatin1Char('>');
        block->lines.append(listing);
        // Taken after the append, so the size is the instruction's own line number counted from 1:
        // after a header and one source line it is 3. Headers, source lines and labels are not
        // entered in the map.
        block->map.add(std::int32_t(block->lines.size()), address, std::uint32_t(std::max(size, 0)));
        ++sinceSource;
        // A disassembler that gives no size would list the same address for ever.
        if (size <= 0 || std::uint64_t(address) + std::uint32_t(size) > 0xFFFFFFFFu)
            break;
        // The check above keeps this sum within 32 bits. Otherwise 0xFFFFFFFC plus 4 would wrap to
        // 0, which is below the block's end, and the walk would go on from the bottom of memory.
        address += std::uint32_t(size);
    }
    block->map.sort();
    return block;
}
