/*
 * Connects a DWARF expression evaluator to a live target. Buffer reads and writes of memory pass
 * through readKind and writeKind, which pick a memory with memoryOfKind and throw a
 * ParserException on refusal, while value queries such as readSized fall back to 0. Registers, the
 * pc and the frame address come from the selected frame, so setLocation or setFrame has to run
 * before an evaluation that needs them. setLocation selects the frame first and then, when a
 * source line resolves to an address, overrides the frame's pc as the scope.
 */
#include "debug/ElfDwarfDebuggerDwarfExpressionEvaluator.h"

#include "debug/ByteOrder.h"
#include "debug/CStyleLexer.h"
#include "debug/DebugMarkerType.h"
#include "debug/DwarfFile.h"
#include "debug/ElfDwarfDebugger.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfDwarfFrame.h"
#include "debug/ElfFile.h"
#include "debug/EvaluationLocation.h"
#include "debug/TargetInterface.h"
#include "debug/TargetMemoryInterface.h"

#include <cstring>

namespace {

// Lowercase digits without padding, so 255 becomes 0xff in the exception texts.
QString hexAddress(std::uint32_t address)
{
    return QStringLiteral("0x") + QString::number(address, 16);
}

} // namespace

ElfDwarfDebuggerDwarfExpressionEvaluator::ElfDwarfDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger,
                                                                                   bool bigEndian, int addressSize)
    : ElfDwarfDebuggerDwarfExpressionEvaluator(debugger, bigEndian, addressSize, std::make_unique<CStyleLexer>())
{
}

// The base class needs the lexer's raw pointer while it is being constructed, before any member
// exists. Taking the lexer as a parameter lets the pointer be passed up first and the ownership
// moved into m_lexer afterwards. Creating the lexer in the member initializer instead would be too
// late for the base.
ElfDwarfDebuggerDwarfExpressionEvaluator::ElfDwarfDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger *debugger,
                                                                                   bool bigEndian, int addressSize,
                                                                                   std::unique_ptr<CStyleLexer> lexer)
    : DwarfExpressionEvaluator(bigEndian, addressSize, lexer.get())
    , m_lexer(std::move(lexer))
    , m_debugger(debugger)
{
}

ElfDwarfDebuggerDwarfExpressionEvaluator::~ElfDwarfDebuggerDwarfExpressionEvaluator()
{
    // Released here because m_lexer and this class's overrides are already gone when the base
    // destructor runs.
    releaseVariables();
}

// Returns null when there is no debugger or no target interface, so callers must check. The target
// interface is fetched afresh on each call rather than cached.
TargetMemoryInterface *ElfDwarfDebuggerDwarfExpressionEvaluator::memoryOfKind(int kind) const
{
    TargetInterface *target = m_debugger ? m_debugger->targetInterface() : nullptr;
    if (!target)
        return nullptr;
    switch (kind) {
    case DebugMarkerType::MemorySpace2:
        return target->programMemory();
    case DebugMarkerType::MemorySpace1:
        return target->eepromMemory();
    // MemorySpace3 and MemorySpace0 both land here, so the two share the data memory, as does any
    // kind not listed above.
    default:
        return target->dataMemory();
    }
}

// Either fills the whole buffer and returns length, or throws. A length of zero or less returns 0
// without touching the buffer.
int ElfDwarfDebuggerDwarfExpressionEvaluator::readKind(int kind, std::uint32_t address, int length, void *data)
{
    if (length <= 0)
        return 0;
    // Cleared before the checks below, so the buffer holds defined bytes even when an exception
    // leaves this method.
    std::memset(data, 0, std::size_t(length));
    TargetMemoryInterface *memory = memoryOfKind(kind);
    if (!memory)
        throw ParserException(QStringLiteral("no target memory at ") + hexAddress(address));
    if (!memory->read(address, std::uint32_t(length), static_cast<std::uint8_t *>(data)))
        throw ParserException(QStringLiteral("cannot read target memory at ") + hexAddress(address));
    return length;
}

// Mirrors readKind: returns the full length on success, throws when there is no memory or it
// refuses, and does nothing for a length of zero or less.
int ElfDwarfDebuggerDwarfExpressionEvaluator::writeKind(int kind, std::uint32_t address, int length, const void *data)
{
    if (length <= 0)
        return 0;
    TargetMemoryInterface *memory = memoryOfKind(kind);
    if (!memory)
        throw ParserException(QStringLiteral("no target memory at ") + hexAddress(address));
    if (!memory->write(address, std::uint32_t(length), static_cast<const std::uint8_t *>(data)))
        throw ParserException(QStringLiteral("cannot write target memory at ") + hexAddress(address));
    return length;
}

// Yields 0 when no memory is attached instead of throwing as readKind does, so a 0 may also mean
// that there is no target.
std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::readWord(std::uint32_t address)
{
    TargetMemoryInterface *memory = memoryOfKind(DebugMarkerType::MemorySpace3);
    return memory ? std::uint32_t(memory->readWord(address)) : 0;
}

std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::frameQuery()
{
    return m_frame ? m_frame->query() : 0;
}

std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::currentPC()
{
    return m_frame ? m_frame->pc() : 0;
}

// Keeps the low 32 bits of the frame's register value; readRegisterWide passes on the full 64.
std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::readRegister(std::uint32_t number)
{
    return m_frame ? std::uint32_t(m_frame->getRegister(std::int32_t(number))) : 0;
}

// The type entry is ignored: the register number alone decides what is read.
std::uint64_t ElfDwarfDebuggerDwarfExpressionEvaluator::readRegisterWide(std::uint32_t number,
                                                                       const DwarfDebuggingInformationEntry *)
{
    return m_frame ? m_frame->getRegister(std::int32_t(number)) : 0;
}

std::uint64_t ElfDwarfDebuggerDwarfExpressionEvaluator::readSized(std::uint32_t address, int size)
{
    // The local buffer holds eight bytes, so larger sizes are turned away before the read could
    // run past its end.
    if (size <= 0 || size > 8)
        return 0;
    TargetMemoryInterface *memory = memoryOfKind(DebugMarkerType::MemorySpace3);
    std::uint8_t bytes[8] = {};
    if (!memory || !memory->read(address, std::uint32_t(size), bytes))
        return 0;
    // The byte order comes from the memory that delivered the bytes, not from the order set in the
    // evaluator.
    return getSizedValue(bytes, 0, size, memory->isBigEndian());
}

std::uint64_t ElfDwarfDebuggerDwarfExpressionEvaluator::tlsBase()
{
    // Narrowing to 32 unsigned bits first keeps the upper half zero: a base of -4 arrives as
    // 0xFFFFFFFC and is not sign-extended to 64 bits.
    return m_debugger ? std::uint64_t(std::uint32_t(m_debugger->tlsBase())) : 0;
}

std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::frameCFA()
{
    return m_frame ? m_frame->frameAddress() : 0;
}

// Without an ELF file there is nothing to translate by, and the address is returned unchanged.
std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::relocateAddress(std::uint32_t address)
{
    return elfFile() ? elfFile()->translateAddress(address) : address;
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::readMemory(std::uint32_t address, int length, void *buffer)
{
    return readKind(DebugMarkerType::MemorySpace3, address, length, buffer);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemory(std::uint32_t address, int length, const void *buffer)
{
    return writeKind(DebugMarkerType::MemorySpace3, address, length, buffer);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::readMemorySpace3(uint32_t address, int length, void *data)
{
    return readKind(DebugMarkerType::MemorySpace3, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemorySpace3(uint32_t address, int length, const void *data)
{
    return writeKind(DebugMarkerType::MemorySpace3, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::readMemorySpace2(uint32_t address, int length, void *data)
{
    return readKind(DebugMarkerType::MemorySpace2, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemorySpace2(uint32_t address, int length, const void *data)
{
    return writeKind(DebugMarkerType::MemorySpace2, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::readMemorySpace1(uint32_t address, int length, void *data)
{
    return readKind(DebugMarkerType::MemorySpace1, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemorySpace1(uint32_t address, int length, const void *data)
{
    return writeKind(DebugMarkerType::MemorySpace1, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::readMemorySpace0(uint32_t address, int length, void *data)
{
    return readKind(DebugMarkerType::MemorySpace0, address, length, data);
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemorySpace0(uint32_t address, int length, const void *data)
{
    return writeKind(DebugMarkerType::MemorySpace0, address, length, data);
}

// The request goes through the debugger together with m_frame, so the value belongs to the
// selected frame. The buffer is zeroed beforehand, and m_frame may be null here.
int ElfDwarfDebuggerDwarfExpressionEvaluator::readRegister(uint32_t registerNumber, int length, void *data)
{
    if (length <= 0)
        return 0;
    std::memset(data, 0, std::size_t(length));
    if (m_debugger)
        m_debugger->readFrameRegister(m_frame, registerNumber, length, static_cast<std::uint8_t *>(data));
    return length;
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::writeRegister(uint32_t registerNumber, int length, const void *data)
{
    if (length <= 0)
        return 0;
    if (m_debugger)
        m_debugger->writeFrameRegister(m_frame, registerNumber, length, static_cast<const std::uint8_t *>(data));
    return length;
}

// Without a debugger the answer is -1, which is not a valid register number.
int ElfDwarfDebuggerDwarfExpressionEvaluator::registerNumber(const QString &name)
{
    return m_debugger ? m_debugger->registerNumber(name) : -1;
}

QString ElfDwarfDebuggerDwarfExpressionEvaluator::registerName(std::uint32_t number)
{
    return m_debugger ? m_debugger->registerName(int(number)) : QString();
}

bool ElfDwarfDebuggerDwarfExpressionEvaluator::hasScope()
{
    return m_explicitScope || m_frame;
}

// An address from setScope wins over the frame's pc. With neither, currentPC gives 0, so hasScope
// has to be asked to tell that from a real address 0.
std::uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::scopeAddress()
{
    return m_explicitScope ? m_scopeAddress : currentPC();
}

Path ElfDwarfDebuggerDwarfExpressionEvaluator::sourcePosition(int &line)
{
    line = m_sourceLine;
    return m_sourceFile;
}

// Null detaches both files. The byte order follows the ELF file and stays as it was when there is
// none.
void ElfDwarfDebuggerDwarfExpressionEvaluator::setProgram(ElfDwarfFile *file)
{
    if (!file) {
        setFiles(nullptr, nullptr);
        return;
    }
    setFiles(file->elfFile(), file->dwarfFile());
    if (file->elfFile())
        setByteOrder(file->elfFile()->isBigEndian());
}

// Starts a fresh context: the variables are released before the frame changes, and an earlier
// explicit scope and source position are dropped. A frame of another class fails the cast and
// counts as no frame. The program changes only when the new frame has a file; otherwise the
// previous one stays selected.
void ElfDwarfDebuggerDwarfExpressionEvaluator::setFrame(Frame *frame)
{
    releaseVariables();
    m_frame = dynamic_cast<ElfDwarfFrame *>(frame);
    m_explicitScope = false;
    m_sourceFile = Path();
    m_sourceLine = 0;
    if (m_frame && m_frame->file())
        setProgram(m_frame->file());
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::setScope(std::uint32_t address)
{
    m_explicitScope = true;
    m_scopeAddress = address;
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::setSourcePosition(const Path &file, int line)
{
    m_sourceFile = file;
    m_sourceLine = line;
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::setLocation(const EvaluationLocation &location)
{
    // Has to come first, since setFrame clears the scope and the source position that are set
    // below.
    setFrame(location.frame);
    if (!location.file.isEmpty()) {
        setSourcePosition(location.file, location.line);
        // The empty module name makes the debugger search its programs in turn instead of a single
        // one.
        const std::uint32_t address = m_debugger ? m_debugger->addressForLine(QString(), location.file, location.line)
                                                 : 0xFFFFFFFFu;
        // 0xFFFFFFFF means that the line has no code. The scope then stays at the frame's pc,
        // although the source position is still the requested one.
        if (address != 0xFFFFFFFFu)
            setScope(address);
    }
    clearRegisterTypeFlag();
}
