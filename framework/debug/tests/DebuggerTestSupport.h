/*
 * Gives the debugger tests what they share: a way to build a small RISC-V program, a debugger to
 * examine it with, and a recorder for what gets listed. A test compiles its source with build(),
 * loads the resulting ELF into TestDebugger and, where memory matters, copies its sections into a
 * SparseMemory with loadImage(). Frames come from addFrame(), and register reads and writes go
 * through them. Listings are reported to RecordingBuilder, which turns the nested begin and end
 * calls into flat rows that carry their depth. The ElfDwarfFiles handed to TestDebugger is
 * borrowed and must outlive it.
 */
#pragma once

#include "TargetTestSupport.h"

#include "base/Path.h"
#include "debug/ByteOrder.h"
#include "debug/ElfDwarfDebugger.h"
#include "debug/ElfDwarfDebuggerDwarfExpressionEvaluator.h"
#include "debug/ElfDwarfFile.h"
#include "debug/ElfDwarfFiles.h"
#include "debug/ElfDwarfObjectFileInterface.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "debug/EvaluationLocation.h"
#include "debug/ExpressionValue.h"
#include "debug/VariableListBuilder.h"
#include "testsupport/ProgramRun.h"
#include "zezar/ZEZARDebuggerDwarfExpressionEvaluator.h"
#include "zezar/ZEZARFrame.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Comparisons are made on std::string, which gtest prints as readable text when they fail.
inline std::string text(const QString &value)
{
    return value.toStdString();
}

// A value as the tests compare it: strings as their text, numbers in decimal (unsigned ones
// as their bits), floating values with %g.
inline QString valueText(const ExpressionValue &value)
{
    switch (value.kind()) {
    case ExpressionValue::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ExpressionValue::Signed:
        return QString::number(value.toInt64());
    case ExpressionValue::Unsigned:
        return QString::number(value.rawBits());
    case ExpressionValue::String:
        return value.text();
    case ExpressionValue::Float:
        // Seventeen significant digits tell any two doubles apart, so 2.5 stays "2.5" but 0.1
        // becomes "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    case ExpressionValue::Marker:
        return QStringLiteral("marker");
    default:
        return QStringLiteral("unset");
    }
}

// The rows a listing reports, one text a row: indentation by nesting, then
// "name|expression|value|type|location".
class RecordingBuilder : public VariableListBuilder
{
public:
    // One reported value, structure or array. The size is left out of line(), so a test that cares
    // about it looks the row up with find().
    struct Row
    {
        int depth = 0;
        QString name;
        QString expression;
        ExpressionValue value;
        QString type;
        QString location;
        // Stays -1 for rows from addValue(), which is given no size.
        int size = -1;

        std::string line() const
        {
            // Two spaces a level: a row at depth 2 starts with four spaces before its name.
            return std::string(std::size_t(2 * depth), ' ') + text(name) + "|" + text(expression) + "|"
                   + text(valueText(value)) + "|" + text(type) + "|" + text(location);
        }
    };

    // Display modes by expression; the defaults otherwise.
    std::map<QString, int> pointerModes;
    // Element counts by pointer expression; an entry replaces the count the caller passed in.
    std::map<QString, int> pointerCounts;
    std::map<QString, int> arrayModes;
    // Upper bounds by array expression; they can lower the caller's count but not raise it.
    std::map<QString, int> arrayLimits;
    std::map<QString, const XMLElement *> descriptions;
    std::vector<Row> rows;
    // The nesting level the next row gets: raised by beginStruct() and beginArray(), lowered by
    // endStruct() and endArray().
    int depth = 0;
    // How many times setContext() was called; the locations themselves are not kept.
    int contexts = 0;

    void setContext(const EvaluationLocation &) override { ++contexts; }
    int pointerDisplayMode(const QString &expression, const QString &, std::uint32_t, int &count) override
    {
        // The count goes in and out: without an entry the caller's value is left as it was. The
        // mode is looked up separately, so a test can set either one alone.
        if (const auto found = pointerCounts.find(expression); found != pointerCounts.end())
            count = found->second;
        const auto found = pointerModes.find(expression);
        return found == pointerModes.end() ? PlainValue : found->second;
    }
    int limitArrayElements(const QString &expression, const QString &, int &count) override
    {
        // With a limit of 3, a count of 10 becomes 3 and a count of 2 stays 2.
        if (const auto found = arrayLimits.find(expression); found != arrayLimits.end())
            count = std::min(count, found->second);
        const auto found = arrayModes.find(expression);
        return found == arrayModes.end() ? Elements : found->second;
    }
    void addValue(const QString &name, const QString &expression, const ExpressionValue &value, const QString &type,
                  const QString &location) override
    {
        rows.push_back({depth, name, expression, value, type, location});
    }
    void *beginStruct(const QString &name, const QString &expression, const ExpressionValue &value, const QString &type,
                      const QString &location, int size) override
    {
        // The depth is raised after the row has taken it, so a structure stands at the level of
        // its siblings and its members one deeper. A begin without its matching end would indent
        // all later rows.
        rows.push_back({depth++, name, expression, value, type, location, size});
        // A non-null token for the caller to hand back; endStruct() and endArray() ignore it.
        return &rows;
    }
    void endStruct(void *) override { --depth; }
    void *beginArray(const QString &name, const QString &expression, const ExpressionValue &value, const QString &type,
                     const QString &location, int size) override
    {
        // Arrays nest exactly as structures do and share the same depth counter.
        return beginStruct(name, expression, value, type, location, size);
    }
    void endArray(void *) override { --depth; }
    const XMLElement *listDisplay(const QString &expression) override
    {
        const auto found = descriptions.find(expression);
        return found == descriptions.end() ? nullptr : found->second;
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        for (const Row &row : rows)
            all.push_back(row.line());
        return all;
    }
    // The first row with this expression, or null. The pointer leads into the rows vector, so a
    // row added later can invalidate it.
    const Row *find(const QString &expression) const
    {
        for (const Row &row : rows) {
            if (row.expression == expression)
                return &row;
        }
        return nullptr;
    }
};

// The ELF/DWARF debugger with the RISC-V evaluator and frames, over a test target: execution
// control does nothing; frames are what a test puts in.
class TestDebugger : public ElfDwarfDebugger
{
public:
    // The evaluator needs the debugger and is a member of this class, so it does not exist yet
    // while the base class is constructed. It is therefore handed over in the constructor's body.
    TestDebugger(TargetInterface *target, ElfDwarfFiles *files)
        : ElfDwarfDebugger(target, nullptr, false)
        , m_files(files)
        , m_riscv(std::make_unique<ZEZARDebuggerDwarfExpressionEvaluator>(this))
    {
        setEvaluator(m_riscv.get());
    }
    // Unloads while this class's overrides and m_files are still in place. Once the base class
    // destructor runs, virtual calls such as closeElfFile() no longer reach them.
    ~TestDebugger() override { unloadProgram(Path()); }

    // Owned here and indexed as frame() takes them; the first frame added is frame 0.
    std::vector<std::unique_ptr<ZEZARFrame>> frames;
    // Disassembly as a test wants it; none by default.
    std::function<const char *(std::uint32_t, int &, bool &, std::uint32_t &)> disassembler;
    // Every address holds a four-byte instruction "insn <address in hex>" that refers to nothing.
    void disassembleFourByteWords()
    {
        // The returned pointer leads into m_disassembly, so the text holds until the next
        // instruction is disassembled. The target stays unset because refers is false.
        disassembler = [this](std::uint32_t address, int &size, bool &refers, std::uint32_t &) {
            size = 4;
            refers = false;
            m_disassembly = "insn " + QString::number(address, 16).toStdString();
            return m_disassembly.c_str();
        };
    }
    // Supplies the text of a source line; while it is empty, sourceLineText() returns an empty
    // string.
    std::function<QString(const Path &, int)> sourceText;
    bool showLabels = false;
    bool showSource = false;
    // Address and length of each readProgramMemory() call, in the order they came.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> programReads;

    ZEZARDebuggerDwarfExpressionEvaluator &riscv() { return *m_riscv; }

    int frameCount() override { return int(frames.size()); }
    Frame *frame(int index) override
    {
        // The index is signed, so a negative one has to be refused before the cast to size_t.
        if (index < 0 || index >= int(frames.size()))
            throw std::out_of_range("frame index");
        return frames[std::size_t(index)].get();
    }
    bool setProgramCounter(std::uint32_t) override { return false; }
    bool frameInformation(Frame *, QString &, Path &, QString &, int &, std::uint32_t &, std::uint32_t &) override
    {
        return false;
    }
    bool setProgramCounterToLine(const Path &, int) override { return false; }
    DebuggerBreakpoint *setSourceBreakpoint(const QString &, const Path &, int, int, bool, bool, const QString &,
                                            const QString &) override
    {
        return nullptr;
    }
    DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationLocation &, const QString &, const QString &, int, bool,
                                                bool, const QString &, const QString &) override
    {
        return nullptr;
    }
    void deleteBreakpoint(DebuggerBreakpoint *) override {}
    bool breakpointAtLine(const QString &, const Path &, int, DebuggerBreakpoint *&) override { return false; }
    int pointerSize() override { return 4; }
    QString formatCodeAddress(std::uint32_t address) override { return QString::number(address, 16); }
    QString formatDataAddress(std::uint32_t address) override { return QString::number(address, 16); }
    std::map<DebuggerBreakpoint *, int> stopBreakpoints() override { return {}; }
    QString stopExceptionName() override { return QString(); }
    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return true; }
    void start(const QString &, bool) override {}
    void go() override {}
    void stop() override {}
    void stepInto(bool) override {}
    void stepOver(bool) override {}
    void stepOut(Frame *) override {}
    bool poll() override { return true; }
    int registerNumber(const QString &name) override { return m_riscv->registerNumber(name); }
    QString registerName(int number) override { return m_riscv->registerName(std::uint32_t(number)); }
    bool readRegister(Frame *, std::uint32_t, int, bool, std::uint64_t &) override { return false; }
    bool writeRegister(Frame *, std::uint32_t, int, std::uint32_t, std::uint32_t, bool) override { return false; }
    QStringList addressSpaceNames() override { return {}; }
    QStringList exceptionNames() override { return {}; }
    QString exceptionDescription(const QString &) override { return QString(); }
    bool exceptionEnabled(const QString &) override { return false; }
    void setExceptionEnabled(const QString &, bool) override {}
    QStringList registerNames() override { return {}; }
    void computeCallStack() override {}
    void computeCallStackFromRegisters(const std::uint32_t[32]) override {}
    void computeCallStackFromAddress(std::uint32_t) override {}
    const char *disassembleInstruction(std::uint32_t address, int &size, bool &refers, std::uint32_t &target) override
    {
        // Without a disassembler the result is null and the output arguments keep the caller's
        // values.
        return disassembler ? disassembler(address, size, refers, target) : nullptr;
    }
    void readProgramMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override
    {
        // The request is noted and the buffer filled with a fixed byte. Target memory is not
        // consulted, so a test can tell from programReads whether code was fetched this way.
        programReads.emplace_back(address, length);
        std::fill(buffer, buffer + length, std::uint8_t(0xFE));
    }
    bool disassemblyShowsLabels() override { return showLabels; }
    bool disassemblyShowsSource() override { return showSource; }
    void displayError(const QString &) override {}
    Path findSourceFile(const Path &file) override { return file; }
    QString sourceLineText(const Path &file, int line) override { return sourceText ? sourceText(file, line) : QString(); }
    int maximumBacktraceCalls() override { return 0; }
    TargetMemoryInterface *targetMemoryInterface(int) override
    {
        // The address space number is ignored: every space maps to the target's data memory.
        return targetInterface() ? targetInterface()->dataMemory() : nullptr;
    }
    void readFrameRegister(Frame *frame, std::uint32_t number, int length, std::uint8_t *bytes) override
    {
        // Without a frame, the bytes are made from Frame::unknownRegister instead of a register's
        // content.
        const std::uint64_t value = frame ? frame->getRegister(std::int32_t(number)) : Frame::unknownRegister;
        putSizedValue(bytes, 0, value, length, false);
    }
    void writeFrameRegister(Frame *frame, std::uint32_t number, int length, const std::uint8_t *bytes) override
    {
        if (!frame)
            return;
        // Gathers the bytes into 64 bits and splits them for setRegister(): 0x1122334455667788
        // goes in as low word 0x55667788 and high word 0x11223344.
        const std::uint64_t value = getSizedValue(bytes, 0, length, false);
        frame->setRegister(std::int32_t(number), std::uint32_t(value), std::uint32_t(value >> 32));
    }
    ElfDwarfFile *openElfFile(const Path &path, std::uint32_t offset) override
    {
        return m_files->open(path, true, offset, false, false, false);
    }
    void closeElfFile(ElfDwarfFile *file) override { m_files->removeFile(file); }
    ElfDwarfObjectFileInterface *createObjectFileInterface(ElfDwarfFile *file) override
    {
        // The interface refers to the file, so it takes a reference of its own.
        // releaseObjectFileInterface() gives that up through removeFile(), while the interface
        // object itself stays in m_objects.
        m_files->addReference(file);
        m_objects.push_back(std::make_unique<ElfDwarfObjectFileInterface>(file));
        return m_objects.back().get();
    }
    void releaseObjectFileInterface(ElfDwarfObjectFileInterface *object) override { m_files->removeFile(object->program()); }
    void loadProgram(const Path &file, std::uint32_t offset) override
    {
        ElfDwarfDebugger::loadProgram(file, offset);
        // The base class has to load first, since the program list is read afterwards. The
        // evaluator works on the first program, also when further ones are loaded.
        m_riscv->setProgram(programs().empty() ? nullptr : programs().front());
    }
    void unloadProgram(const Path &file) override
    {
        ElfDwarfDebugger::unloadProgram(file);
        // Detaches the evaluator from the program; the next loadProgram() gives it one again.
        m_riscv->setProgram(nullptr);
    }

    // The innermost frame, its registers x1 to x31 and its canonical frame address.
    ZEZARFrame *addFrame(std::uint32_t pc, const std::vector<std::uint32_t> &registers, std::uint32_t cfa)
    {
        auto made = std::make_unique<ZEZARFrame>(programAt(pc), nullptr, pc);
        // registers[0] is x1, registers[1] is x2 (the stack pointer) and so on; x0 is left out
        // because RISC-V fixes it at zero. Entries beyond the 31st are ignored, and a shorter list
        // leaves the remaining registers untouched.
        for (std::size_t i = 0; i < registers.size() && i < 31; ++i)
            made->setRegister(std::int32_t(i + 1), registers[i], 0);
        made->setFrameAddress(cfa);
        frames.push_back(std::move(made));
        // The frame is held by a unique_ptr, so the returned pointer survives growth of the
        // vector.
        return frames.back().get();
    }

private:
    // Backing store for the text that disassembleFourByteWords() returns as a C string.
    std::string m_disassembly;
    ElfDwarfFiles *m_files = nullptr;
    std::unique_ptr<ZEZARDebuggerDwarfExpressionEvaluator> m_riscv;
    // The objects stay valid for as long as a browser could hold them.
    std::vector<std::unique_ptr<ElfDwarfObjectFileInterface>> m_objects;
};

namespace riscvprogram {

inline QString tool(const char *name)
{
    // Searches the PATH; the result is empty when the program is not found.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

inline bool toolchainInstalled()
{
    // Looks for the compiler alone. A picolibc that is absent shows up later, as a failure in
    // build().
    return !tool("riscv64-unknown-elf-gcc").isEmpty();
}

// Code at 0x80000000, data and stack from 0x80200000: where picolibc's start-up puts them on
// qemu's virt machine.
inline QStringList options(int dwarfVersion, int optimisation)
{
    // options(4, 0) yields -gdwarf-4 and -O0. The flash region of 0x200000 bytes from 0x80000000
    // ends exactly where the RAM begins.
    return {"-march=rv32imac",
            "-mabi=ilp32",
            "-g",
            QStringLiteral("-gdwarf-%1").arg(dwarfVersion),
            QStringLiteral("-O%1").arg(optimisation),
            "-specs=picolibc.specs",
            "--oslib=semihost",
            "--crt0=semihost",
            "-Wl,--defsym=__flash=0x80000000",
            "-Wl,--defsym=__flash_size=0x200000",
            "-Wl,--defsym=__ram=0x80200000",
            "-Wl,--defsym=__ram_size=0x200000"};
}

// End of the RAM that options() lays out: 0x80200000 + 0x200000.
inline constexpr std::uint32_t stackTop = 0x80400000;

// Compiles the source into an executable; a compiler complaint fails the test.
inline bool build(const QString &directory, const QString &source, const QString &elf, const QStringList &flags)
{
    const ProgramRun run =
        runProgram(tool("riscv64-unknown-elf-gcc"), flags + QStringList{source, "-o", elf}, directory, 60000);
    if (run.exitCode != 0)
        ADD_FAILURE() << "gcc failed: " << run.err.toStdString();
    // ADD_FAILURE does not stop the test, so the caller has to check the result before using the
    // file.
    return run.exitCode == 0;
}

// The program's image as the loader leaves it: every allocated section at the address it runs
// at, sections without contents as zeros.
inline void loadImage(SparseMemory &memory, const ElfFile &elf)
{
    for (std::uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection *section = elf.section(i);
        if (!section || !section->isLoadable() || section->size() == 0)
            continue;
        const std::uint8_t *data = section->data();
        // The condition covers both parts before the question mark. Type 8 is ELF's SHT_NOBITS,
        // used for .bss: such a section has a size but no bytes in the file, so its data must not
        // be read.
        for (std::uint32_t b = 0; b < section->size(); ++b)
            memory.bytes[section->address() + b] = data && section->type() != 8 ? data[b] : 0;
    }
}

// The line of the source that carries the marker, counted from 1.
inline int lineOf(const QString &source, const QString &marker)
{
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(marker))
            return i + 1;
    }
    return -1;
}

inline quint16 freeLoopbackPort()
{
    // Port 0 lets the system choose a free one. The probe stops listening when it goes out of
    // scope, so the caller can bind the port; nothing reserves it in between. A result of 0 means
    // that listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace riscvprogram
