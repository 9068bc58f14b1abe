// Construction, the loaded programs, the call stack and the project settings of the RISC-V
// debugger.
#include "zezar/MeridixZEZARDebugger.h"

#include "base/XMLDocument.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfDwarfFiles.h"
#include "debug/ElfDwarfObjectFileInterface.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetIOServer.h"
#include "zezar/ZEZARBreakpoint.h"
#include "zezar/ZEZARDebuggerDwarfExpressionEvaluator.h"
#include "zezar/ZEZARDisassembler.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARProgramServices.h"
#include "zezar/ZEZARTargetInterface.h"
#include "zezar/ZEZARUnwinder.h"

#include <algorithm>
#include <stdexcept>

MeridixZEZARDebugger::MeridixZEZARDebugger(ZEZARTargetInterface *target, TargetIOServer *targetIOServer,
                                           ElfDwarfFiles *files)
    : ElfDwarfDebugger(target, targetIOServer, false)
    , m_target(target)
    , m_files(files)
    , m_zezarEvaluator(std::make_unique<ZEZARDebuggerDwarfExpressionEvaluator>(this))
{
    // The base class gets a plain pointer; m_zezarEvaluator keeps the ownership.
    setEvaluator(m_zezarEvaluator.get());
    // The services need both the target and the I/O server. With either missing m_services stays
    // null, so each use of it has to test for that.
    if (target && targetIOServer) {
        m_services = std::make_unique<ZEZARProgramServices>(*target, *targetIOServer);
        m_services->setErrorDisplay([this](const QString &text) { displayError(text); });
    }
}

MeridixZEZARDebugger::~MeridixZEZARDebugger()
{
    // The records go first; the programs they point into are released after them.
    m_frames.clear();
    m_breakpoints.clear();
    m_stepRecords.clear();
    m_hits.clear();
    // Done here and not left to the base destructor: while this body runs, virtual calls such as
    // closeElfFile still reach this class's overrides and so m_files, which must therefore still
    // be alive.
    unloadProgram(Path());
    m_objectInterfaces.clear();
}

// --- frames ---

int MeridixZEZARDebugger::frameCount()
{
    return int(m_frames.size());
}

Frame *MeridixZEZARDebugger::frame(int index)
{
    if (index < 0 || std::size_t(index) >= m_frames.size())
        throw std::out_of_range("frame index out of range");
    // The frame stays owned by m_frames and is destroyed when buildCallStack next replaces the
    // list, so callers must not keep the pointer across a recomputation.
    return m_frames[std::size_t(index)].get();
}

bool MeridixZEZARDebugger::isTopFrame(const Frame *frame) const
{
    return frame && !m_frames.empty() && m_frames.front().get() == frame;
}

std::unique_ptr<ZEZARFrame> MeridixZEZARDebugger::newFrame(std::uint32_t pc)
{
    return std::make_unique<ZEZARFrame>(programAt(pc), m_target, pc);
}

// Builds the top frame from the target's live registers and lets buildCallStack find the callers.
// Without a target the present stack is left as it is.
void MeridixZEZARDebugger::computeCallStack()
{
    if (!m_target)
        return;
    std::unique_ptr<ZEZARFrame> top = newFrame(m_target->pc());
    // x0 is hardwired to zero on RISC-V, so the integer registers start at 1. f0 is an ordinary
    // register, so the loop after this one starts at 0.
    for (int n = 1; n < 32; ++n)
        top->setRegister(n, m_target->readX(n), 0);
    for (int n = 0; n < 32; ++n)
        top->setFloatRegister(n, m_target->readDouble(n));
    buildCallStack(std::move(top));
}

void MeridixZEZARDebugger::computeCallStackFromRegisters(const std::uint32_t registers[32])
{
    // Slot 0 carries the pc, since x0 needs no value; slots 1 to 31 are x1 to x31. No
    // floating-point registers are given to this frame.
    std::unique_ptr<ZEZARFrame> top = newFrame(registers[0]);
    for (int n = 1; n < 32; ++n)
        top->setRegister(n, registers[n], 0);
    buildCallStack(std::move(top));
}

void MeridixZEZARDebugger::computeCallStackFromAddress(std::uint32_t pc)
{
    // Only the pc is known here, so the top frame gets no register values before it is unwound.
    buildCallStack(newFrame(pc));
}

void MeridixZEZARDebugger::buildCallStack(std::unique_ptr<ZEZARFrame> top)
{
    m_frames.clear();
    // The unwinder works on a target reference; without a target the stack is just the frame
    // passed in.
    if (!m_target) {
        m_frames.push_back(std::move(top));
        return;
    }
    m_frames = ZEZARUnwinder(*m_target, programs(), maximumBacktraceCalls()).buildCallStack(std::move(top));
}

bool MeridixZEZARDebugger::setProgramCounter(std::uint32_t address)
{
    if (m_target)
        m_target->setPc(address);
    // The frames still describe the old pc, so they are rebuilt at once.
    computeCallStack();
    return true;
}

bool MeridixZEZARDebugger::setProgramCounterToLine(const Path &file, int line)
{
    std::uint32_t address = 0;
    // A line can have several addresses; the lowest is taken. When the line has none, the pc and
    // the frames stay untouched.
    if (!lowestAddressOfLine(QString(), file, line, address))
        return false;
    return setProgramCounter(address);
}

bool MeridixZEZARDebugger::frameInformation(Frame *frame, QString &module, Path &file, QString &function, int &line,
                                            std::uint32_t &pc, std::uint32_t &stackPointer)
{
    if (!frame)
        return false;
    pc = frame->pc();
    // x2 is the stack pointer in the RISC-V calling convention.
    stackPointer = std::uint32_t(frame->getRegister(2));
    ElfDwarfFile *program = nullptr;
    QString name;
    QString returnType;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    const bool found = describeAddress(pc, program, name, returnType, file, line, from, to);
    if (program)
        module = program->path().toString();
    // A return type "int" and a name "main" give "int main"; without a type the name stands alone.
    function = returnType.isEmpty() ? name : returnType + QLatin1Char(' ') + name;
    // Code without a described function can still have a symbol in the ELF file, and its name is
    // used instead. The result remains that of describeAddress, so the function text may be filled
    // although false is returned.
    if (name.isEmpty() && program && program->elfFile()) {
        if (const ElfSymbol *symbol = program->elfFile()->findFunctionSymbol(pc, true, acceptsGlobalCode()))
            function = symbol->name();
    }
    return found;
}

// --- programs ---

void MeridixZEZARDebugger::loadProgram(const Path &file, std::uint32_t offset)
{
    ElfDwarfDebugger::loadProgram(file, offset);
    // The evaluator and the symbol look-ups below use the program at the front of the list,
    // whichever file was just loaded.
    m_zezarEvaluator->setProgram(programs().empty() ? nullptr : programs().front());
    if (m_services) {
        // A symbol the program lacks is passed as an empty optional, not as address 0.
        m_services->setDebugIOSymbols(symbolOfFirstProgram(QStringLiteral("dbgCntrlWord")),
                                      symbolOfFirstProgram(QStringLiteral("dbgCommWord")),
                                      symbolOfFirstProgram(QStringLiteral("__dbgEnabled")));
    }
    // The call also sets m_terminalChannel: 0 when the terminal is enabled, -1 when it is not.
    // m_terminalBlock changes only if the text resolves to an address.
    const QString block = terminalControlBlockSetting(m_terminalChannel);
    if (!block.isEmpty()) {
        if (const std::optional<std::uint32_t> address = readNumberOrSymbol(block))
            m_terminalBlock = address;
    }
}

void MeridixZEZARDebugger::unloadProgram(const Path &file)
{
    ElfDwarfDebugger::unloadProgram(file);
    // The evaluator holds a plain program pointer, which must not survive the unloading. It stays
    // without a program until the next loadProgram.
    m_zezarEvaluator->setProgram(nullptr);
}

ElfDwarfFile *MeridixZEZARDebugger::openElfFile(const Path &path, std::uint32_t offset)
{
    return m_files ? m_files->open(path, true, offset, false, false, false) : nullptr;
}

void MeridixZEZARDebugger::closeElfFile(ElfDwarfFile *file)
{
    if (m_files)
        m_files->removeFile(file);
}

ElfDwarfObjectFileInterface *MeridixZEZARDebugger::createObjectFileInterface(ElfDwarfFile *file)
{
    if (!m_files || !file)
        return nullptr;
    // Each view counts as one use of the file, which releaseObjectFileInterface gives back through
    // removeFile.
    m_files->addReference(file);
    m_objectInterfaces.push_back(std::make_unique<ElfDwarfObjectFileInterface>(file));
    return m_objectInterfaces.back().get();
}

void MeridixZEZARDebugger::releaseObjectFileInterface(ElfDwarfObjectFileInterface *objectFile)
{
    // The view itself stays for whoever still holds it; only its use of the file goes.
    if (m_files && objectFile)
        m_files->removeFile(objectFile->program());
}

// An empty result means there is no program, no ELF file or no such symbol, which keeps a missing
// symbol apart from one whose value is 0.
std::optional<std::uint32_t> MeridixZEZARDebugger::symbolOfFirstProgram(const QString &name) const
{
    if (programs().empty() || !programs().front()->elfFile())
        return std::nullopt;
    const ElfSymbol *symbol = programs().front()->elfFile()->findSymbol(name);
    if (!symbol)
        return std::nullopt;
    return symbol->value();
}

std::optional<std::uint32_t> MeridixZEZARDebugger::readNumberOrSymbol(const QString &text) const
{
    // Only a lower-case "0x" marks a number: "0x20000400" gives that address, while "1024" is
    // looked up as a symbol. Bad digits or more than 32 bits, as in "0x100000000", give no value
    // and are not tried as a symbol.
    if (text.startsWith(QLatin1String("0x"))) {
        bool ok = false;
        const std::uint32_t value = text.mid(2).toUInt(&ok, 16);
        if (ok)
            return value;
        return std::nullopt;
    }
    return symbolOfFirstProgram(text);
}

QString MeridixZEZARDebugger::projectText(const char *saveName)
{
    ProjectTargetInterfaceHelperFunctions *helpers = m_target ? m_target->callbacks() : nullptr;
    // Without a target or its helpers the text is empty, which terminalControlBlockSetting treats
    // as a disabled terminal.
    return helpers ? helpers->projectPropertyText(QString::fromLatin1(saveName), true, QString()) : QString();
}

QString MeridixZEZARDebugger::terminalControlBlockSetting(int &channel)
{
    if (projectText("debug_enable_KIVRA") == QLatin1String("Yes")) {
        channel = 0;
        return projectText("debug_KIVRACB");
    }
    channel = -1;
    return QString();
}

QString MeridixZEZARDebugger::stackPointerStartSetting()
{
    return projectText("debug_stack_pointer_start");
}

std::optional<std::uint32_t> MeridixZEZARDebugger::semihostingHaltAddress() const
{
    return m_services ? m_services->semihostingHaltAddress() : std::nullopt;
}

void MeridixZEZARDebugger::clearProgramInformation()
{
    // Forgetting the pending step without taking its address out of the table would leave
    // a placement behind that no record accounts for.
    if (m_step) {
        unplace(m_step);
        finishStep();
    }
    if (m_services) {
        // The halt address comes from the services, so its breakpoint is taken out before they are
        // cleared. The 0 is the code kind.
        if (const std::optional<std::uint32_t> halt = m_services->semihostingHaltAddress(); halt && m_target)
            m_target->removeBreakpoint(*halt, 0);
        m_services->clear();
    }
    m_stopRequested = false;
    ElfDwarfDebugger::clearProgramInformation();
}
