/*
 * Builds the test program, runs it to its marked line in one gdb batch, and rebuilds the machine
 * state of that stop inside the test debugger. start() must succeed first: it loads the ELF file,
 * finds the range of writable data, runs gdb, then turns the answers and two binary dumps into
 * target memory, registers and a frame in location. Afterwards answer() and printed() look up the
 * stored gdb texts, so a test can set gdb's view beside the debugger's own evaluation at the same
 * stop.
 */
#pragma once

// The debugger test program stopped at its "stop" line under qemu, with gdb-multiarch
// answering a list of commands there; the test debugger then reads memory and registers as
// qemu held them at that stop.
#include "GdbBatch.h"
#include "LoadedTestProgram.h"

#include "debug/CallFrameInformation.h"
#include "debug/DwarfFile.h"
#include "debug/RegisterRule.h"

#include <QFile>
#include <QRegularExpression>

class StoppedProgram : public LoadedTestProgram
{
public:
    static bool toolsInstalled()
    {
        return riscvprogram::toolchainInstalled() && !riscvprogram::tool("qemu-system-riscv32").isEmpty()
               && !riscvprogram::tool("gdb-multiarch").isEmpty();
    }

    // Builds and stops the program; false (with a test failure) when any step fails.
    bool start(int dwarfVersion, int optimisation, const QStringList &commands)
    {
        if (!load(dwarfVersion, optimisation))
            return false;
        stopLine = riscvprogram::lineOf(QString::fromLatin1(debuggerTestProgram), QStringLiteral("/* stop */"));
        ElfDwarfFile *program = debugger.programs().front();
        const ElfFile &elf = *program->elfFile();
        // The limits start inverted so that min and max can narrow them; if no section qualifies
        // they stay inverted, which the check after the loop catches.
        std::uint32_t dataStart = 0xFFFFFFFFu;
        std::uint32_t dataEnd = 0;
        for (std::uint32_t i = 0; i < elf.sectionCount(); ++i) {
            const ElfSection *section = elf.section(i);
            // Flag bit 0 is ELF's write flag. The result is one range from the lowest to the
            // highest writable section, gaps included: 0x10 bytes at 0x1000 and 8 bytes at 0x1020
            // give 0x1000 to 0x1028.
            if (section->isLoadable() && (section->flags() & 1) && section->size()) {
                dataStart = std::min(dataStart, section->address());
                dataEnd = std::max(dataEnd, section->address() + section->size());
            }
        }
        if (dataStart >= dataEnd)
            return fail("the program has no data");
        // The order matters: the breakpoint precedes "continue", and the dumps follow it because
        // gdb evaluates $sp when it runs the command. The caller's commands come last, so they
        // cannot change the state before it is captured.
        QStringList all = {QStringLiteral("break prog.c:%1").arg(stopLine), "continue", "info registers",
                           QStringLiteral("dump binary memory data.bin 0x%1 0x%2").arg(dataStart, 0, 16).arg(dataEnd, 0, 16),
                           QStringLiteral("dump binary memory stack.bin $sp 0x%1").arg(riscvprogram::stackTop, 0, 16)};
        runGdb(all + commands);
        if (!answer(QStringLiteral("continue")).contains(QStringLiteral("prog.c:%1").arg(stopLine)))
            return fail("gdb did not stop at the line: " + answer(QStringLiteral("continue")).toStdString());

        // Slot i holds register x(i+1), as x0 is not stored: ra is in slot 0, sp in slot 1, fp in
        // slot 7. The order of names must match this.
        std::vector<std::uint32_t> registers(31, 0);
        std::uint32_t pc = 0;
        static const char *const names[] = {"ra", "sp", "gp", "tp", "t0", "t1", "t2", "fp", "s1", "a0", "a1",
                                            "a2", "a3", "a4", "a5", "a6", "a7", "s2", "s3", "s4", "s5", "s6",
                                            "s7", "s8", "s9", "s10", "s11", "t3", "t4", "t5", "t6"};
        for (const QString &line : answer(QStringLiteral("info registers")).split(QLatin1Char('\n'))) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            if (fields.size() < 2)
                continue;
            // Drops the "0x" before the hexadecimal digits; text that is no such number becomes 0.
            const std::uint32_t value = fields[1].mid(2).toUInt(nullptr, 16);
            if (fields[0] == QLatin1String("pc"))
                pc = value;
            for (int i = 0; i < 31; ++i) {
                if (fields[0] == QLatin1String(names[i]))
                    registers[std::size_t(i)] = value;
            }
        }
        // 0 is also the starting value, so this covers an answer without a pc line.
        if (pc == 0)
            return fail("gdb gave no pc");
        const QByteArray data = readFile(QStringLiteral("data.bin"));
        const QByteArray stack = readFile(QStringLiteral("stack.bin"));
        // readFile() gives an empty array for a file it cannot open, so a missing data dump fails
        // here too. registers[1] is sp, where the stack dump began.
        if (std::uint32_t(data.size()) != dataEnd - dataStart || std::uint32_t(stack.size()) != riscvprogram::stackTop - registers[1])
            return fail("gdb's memory dumps are incomplete");
        for (int i = 0; i < data.size(); ++i)
            target.memory.bytes[dataStart + std::uint32_t(i)] = std::uint8_t(data[i]);
        for (int i = 0; i < stack.size(); ++i)
            target.memory.bytes[registers[1] + std::uint32_t(i)] = std::uint8_t(stack[i]);

        CallFrameInformation &frames = program->dwarfFile()->callFrameInformation();
        // The rules read next are those for this pc, so this has to come first.
        if (!frames.computeRegisters(pc))
            return fail("no call-frame information at the stop");
        const RegisterRule cfaRule = frames.currentRules().at(CallFrameInformation::cfaKey);
        if (cfaRule.reg < 1)
            return fail("no frame address rule at the stop");
        // Register numbers start at x0 but the slots at x1, hence the minus one. With rule
        // register 2, offset 32 and sp at 0x8000FF00, slot 1 is read and the frame address is
        // 0x8000FF20.
        const std::uint32_t cfa = registers[std::size_t(cfaRule.reg - 1)] + std::uint32_t(cfaRule.offset);
        location.frame = debugger.addFrame(pc, registers, cfa);
        return true;
    }

    // What gdb printed for the command; a failed command gives "!!! " and gdb's message.
    QString answer(const QString &command) const
    {
        const auto found = m_answers.find(command);
        if (found == m_answers.end())
            return QString();
        // gdb's own note as it leaves the target follows the last command.
        QStringList lines = found->second.split(QLatin1Char('\n'));
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("[Inferior ")); });
        return lines.join(QLatin1Char('\n'));
    }
    // The value of a print command, after "$N = ".
    QString printed(const QString &command) const
    {
        const QString all = answer(command).trimmed();
        const int equals = all.indexOf(QLatin1String(" = "));
        // Cuts at the first " = " alone, so "$2 = {a = 1}" gives "{a = 1}". A failure message, or
        // text without the sign, comes back whole.
        return all.startsWith(QLatin1String("!!! ")) || equals < 0 ? all : all.mid(equals + 3);
    }

    int stopLine = 0;
    // The stopped frame, for evaluations in its scope.
    EvaluationLocation location;

private:
    QByteArray readFile(const QString &name) const
    {
        QFile file(directory.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void runGdb(const QStringList &commands)
    {
        // A repeated command keeps its last answer.
        for (auto &[command, text] : runGdbBatch(directory.path(), elfPath, commands))
            m_answers[command] = std::move(text);
    }

    // Keyed by the exact command text, so a lookup must repeat the string passed to start(); an
    // unknown command gives a null string.
    std::map<QString, QString> m_answers;
};
