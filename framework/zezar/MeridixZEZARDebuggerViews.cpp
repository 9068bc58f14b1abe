// What the machine-level views read of the RISC-V debugger: instruction text, code bytes, the
// simulator's execution trace and counts; and the host call-backs with the answers the main
// window needs.
#include "zezar/MeridixZEZARDebugger.h"

#include "base/Directories.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "project/MemoryMap.h"
#include "zezar/ZEZARDisassembler.h"
#include "zezar/ZEZARTargetInterface.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The loaded section that holds [address, address + length), with its bytes.
const ElfSection *sectionHolding(const std::vector<ElfDwarfFile *> &programs, std::uint32_t address,
                                 std::uint32_t length)
{
    for (const ElfDwarfFile *program : programs) {
        const ElfFile *elf = program->elfFile();
        if (!elf)
            continue;
        for (std::uint32_t i = 0; i < elf->sectionCount(); ++i) {
            const ElfSection *section = elf->section(i);
            // Section type 8 is SHT_NOBITS in ELF: it takes up addresses but has no bytes in the
            // file to decode.
            if (!section || !section->isLoadable() || !section->data() || section->type() == 8)
                continue;
            // Sums are made in 64 bits so that a section reaching the top of the address space
            // does not wrap: 0xFFFFF000 plus 0x1000 is 0x100000000 here, but 0 in 32 bits.
            const std::uint64_t begin = section->address();
            const std::uint64_t end = begin + section->size();
            if (address >= begin && std::uint64_t(address) + length <= end)
                return section;
        }
    }
    return nullptr;
}

} // namespace

QString MeridixZEZARDebugger::formatCodeAddress(std::uint32_t address)
{
    // Upper case is applied to the digits before the prefix is joined on, so 0x1a2b shows as
    // 0x00001A2B with a small x.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper();
}

QString MeridixZEZARDebugger::formatDataAddress(std::uint32_t address)
{
    return formatCodeAddress(address);
}

std::uint64_t MeridixZEZARDebugger::totalExecutionCount()
{
    return m_target ? m_target->instructionCount() : 0;
}

// True means that the address lies in loaded code, not that text was made: if the decoder returns
// null, instruction keeps its former value.
bool MeridixZEZARDebugger::instructionOfLoadedCode(std::uint32_t address, QString &instruction)
{
    // Four bytes cover the widest instruction, as the real size is not known before the first byte
    // is read.
    const ElfSection *section = sectionHolding(programs(), address, 4);
    if (!section)
        return false;
    // The whole section goes into the cache, so the neighbouring instructions of a listing decode
    // without another fill. It must happen before the call below, which reads nothing but the
    // cache.
    if (!codeCacheHolds(address, 4))
        fillCodeCache(section->address(), section->size(), section->data());
    int size = 0;
    bool refers = false;
    std::uint32_t target = 0;
    if (const char *text = disassembleInstruction(address, size, refers, target))
        instruction = QString::fromLatin1(text);
    return true;
}

void MeridixZEZARDebugger::beginExecutionCounts()
{
    if (m_target)
        m_target->beginExecutionCounts();
}

bool MeridixZEZARDebugger::nextExecutionCount(std::uint32_t &address, std::uint64_t &count, int &kind,
                                              QString &instruction)
{
    if (!m_target)
        return false;
    std::uint32_t at = 0;
    std::uint32_t times = 0;
    // Counts at addresses outside the loaded sections are skipped, so one call may consume several
    // of the target's entries. beginExecutionCounts has to come first to start the walk.
    while (m_target->nextExecutionCount(at, times)) {
        if (!sectionHolding(programs(), at, 1))
            continue;
        address = at;
        count = times;
        kind = 0;
        instructionOfLoadedCode(at, instruction);
        return true;
    }
    return false;
}

int MeridixZEZARDebugger::traceEntryCount(const QString &)
{
    // beginTrace also restarts the walk through the trace, so a caller that asks for the count in
    // the middle of one has to seek again.
    return m_target ? int(m_target->beginTrace()) : 0;
}

void MeridixZEZARDebugger::seekTrace(const QString &, int index)
{
    if (!m_target)
        return;
    m_target->beginTrace();
    // The trace can be read forwards only, so earlier entries are read and dropped: index 3 drops
    // entries 0 to 2, and the next read gives entry 3. A negative index drops none and counts as
    // 0.
    for (int i = 0; i < index; ++i)
        m_target->nextTrace();
    m_traceIndex = std::uint32_t(std::max(index, 0));
}

bool MeridixZEZARDebugger::nextTraceEntry(const QString &, std::uint32_t &address, std::uint64_t &value,
                                          QString &instruction, int &kind, int &sequence)
{
    if (!m_target)
        return false;
    const std::uint32_t at = m_target->nextTrace();
    // Address 0 serves as the end mark of the trace.
    if (at == 0)
        return false;
    address = at;
    value = 0;
    kind = 1;
    instructionOfLoadedCode(at, instruction);
    // Numbering goes on from the sought position: after a seek to 5 the entries are numbered 5, 6
    // and so on.
    sequence = int(m_traceIndex++);
    return true;
}

// Decodes from the code cache and returns the member line buffer, which the next call overwrites,
// so a caller must copy the text it wants to keep. Null means that the bytes are not cached, and
// then size, refersToAddress and target are left alone.
const char *MeridixZEZARDebugger::disassembleInstruction(std::uint32_t address, int &size, bool &refersToAddress,
                                                         std::uint32_t &target)
{
    const std::uint8_t *first = codeCacheAt(address);
    if (!first)
        return nullptr;
    // In RISC-V the low two bits of the first byte give the length: 0x13 ends in 11 and starts a
    // 4-byte instruction, 0x82 ends in 10 and starts a compressed one of 2 bytes.
    const bool wide = (*first & 3) == 3;
    const std::uint32_t length = wide ? 4 : 2;
    if (!codeCacheHolds(address, length))
        return nullptr;
    const std::uint8_t *bytes = first;
    m_disassembler.setAddress(address);
    // A target left from the instruction before would otherwise be reported by takeTarget for this
    // one.
    m_disassembler.clearTarget();
    // The mnemonic starts at column 16 whatever the instruction's size.
    if (wide) {
        // Instructions are stored low byte first: 13 05 10 00 becomes 0x00100513.
        const std::uint32_t word = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                   std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        // Four blanks, eight digits and four blanks fill 16 columns. The decoder's text then
        // starts on the terminating zero, which joins both parts into one string.
        std::snprintf(m_instructionLine, sizeof m_instructionLine, "    %08X    ", word);
        m_disassembler.setOutput(m_instructionLine + 16, sizeof m_instructionLine - 16);
        m_disassembler.decode(address, word);
    } else {
        const auto half = std::uint16_t(bytes[0] | bytes[1] << 8);
        // Four digits are followed by eight blanks, which again makes 16 columns.
        std::snprintf(m_instructionLine, sizeof m_instructionLine, "    %04X        ", unsigned(half));
        m_disassembler.setOutput(m_instructionLine + 16, sizeof m_instructionLine - 16);
        m_disassembler.decodeCompressed(address, half);
    }
    size = int(length);
    refersToAddress = m_disassembler.takeTarget(target);
    return m_instructionLine;
}

void MeridixZEZARDebugger::readProgramMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    // Preset, so that bytes nobody supplies read as 0xFE, also when there is neither a program nor
    // a target.
    std::memset(buffer, 0xFE, length);
    for (ElfDwarfFile *program : programs()) {
        ElfFile *elf = program->elfFile();
        // The first program with a segment at the start address answers for the whole length, from
        // its file and not from the target, so code changed at run time does not show here.
        if (elf && elf->segmentAt(address)) {
            elf->peek(address, length, true, buffer, 0xFE, false);
            return;
        }
    }
    if (m_target)
        m_target->readMemory(address, length, buffer);
}

// --- host call-backs ---

bool MeridixZEZARDebugger::disassemblyShowsLabels()
{
    return AtriumWindowDebuggerHelperFunctions::disassemblyShowsLabels();
}

bool MeridixZEZARDebugger::disassemblyShowsSource()
{
    return AtriumWindowDebuggerHelperFunctions::disassemblyShowsSource();
}

void MeridixZEZARDebugger::displayError(const QString &message)
{
    if (AtriumWindowDebuggerHelperFunctions::displayError(message))
        return;
    // Without a main window (the command-line loader) the error still reaches the log.
    if (m_target && m_target->callbacks())
        m_target->callbacks()->logMessage(message, true, false);
}

Path MeridixZEZARDebugger::findSourceFile(const Path &file)
{
    return AtriumWindowDebuggerHelperFunctions::findSourceFile(file);
}

QString MeridixZEZARDebugger::sourceLineText(const Path &file, int line)
{
    if (hasMainWindow())
        return AtriumWindowDebuggerHelperFunctions::sourceLineText(file, line);
    // Lines count from 1.
    if (line < 1)
        return QString();
    QFile text(file.toString());
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&text);
    QString current;
    for (int n = 1; n <= line; ++n) {
        // A file with fewer lines gives a null string instead of its last line.
        if (!stream.readLineInto(&current))
            return QString();
    }
    return current;
}

int MeridixZEZARDebugger::maximumBacktraceCalls()
{
    return AtriumWindowDebuggerHelperFunctions::maximumBacktraceCalls();
}

bool MeridixZEZARDebugger::registerElementApplies(const XMLElement *element)
{
    // An element that names no property applies to every project.
    if (!element || !element->hasAttribute("property"))
        return true;
    ProjectTargetInterfaceHelperFunctions *helpers = m_target ? m_target->callbacks() : nullptr;
    const QString value = helpers ? helpers->projectPropertyText(element->attributeText("property"), true,
                                                                 QString())
                                  : QString();
    // The attribute is a list of alternatives: "a, b" accepts a project value of a or of b, since
    // blanks around an entry are trimmed. The comparison is case-sensitive.
    const QStringList accepted = element->attributeText("value").split(QLatin1Char(','));
    return std::any_of(accepted.begin(), accepted.end(),
                       [&value](const QString &entry) { return entry.trimmed() == value; });
}

XMLDocument *MeridixZEZARDebugger::registerDescription()
{
    if (!m_registerDocumentRead) {
        // Set before the read, so a missing or faulty file is tried once and later calls return
        // null at once.
        m_registerDocumentRead = true;
        auto document = std::make_unique<XMLDocument>(false);
        if (document->readFile(installationDirectory() + QStringLiteral("/targets/cpu_registers_zezar.xml")))
            m_registerDocument = std::move(document);
    }
    return m_registerDocument.get();
}

void MeridixZEZARDebugger::releaseRegisterDescription(XMLDocument *)
{
    // Kept for the debugger's life: the views ask again after every program change.
}

MemoryMap *MeridixZEZARDebugger::memoryMap()
{
    ProjectTargetInterfaceHelperFunctions *helpers = m_target ? m_target->callbacks() : nullptr;
    // Each call fetches a new map and lets go of the one held before, so a pointer from an earlier
    // call must not be used after it.
    m_memoryMap = helpers ? helpers->memoryMap() : nullptr;
    return m_memoryMap.get();
}

void MeridixZEZARDebugger::releaseMemoryMap(MemoryMap *map)
{
    // A pointer that is no longer the current map is ignored, so a late release cannot drop a
    // newer map.
    if (map && map == m_memoryMap.get())
        m_memoryMap.reset();
}
