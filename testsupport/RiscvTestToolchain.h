/*
 * Prepares folders from which qoBuild can compile and link RV32 programs with the packaged tools,
 * and supplies a start-up source and a section placement for them. make() has to succeed first: it
 * links the tools, copies the libraries under new names, assembles the formatter objects and
 * records the include path. qoBuildProperties() then turns the recorded paths into command-line
 * arguments.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// A toolchain folder of links to the packaged RISC-V tools and a runtime libraries folder made
// from picolibc and libgcc for rv32ima/ilp32, for tests that really build and link.
struct RiscvTestToolchain
{
    QString toolchain;
    QString libraries;
    QString includes; // ";"-separated system include directories
    QString error;

    // The first argument is the program, so the list must not be empty. An empty result means a
    // failed start, a timeout or a non-zero exit, but also a program that printed nothing.
    static QString run(const QStringList &arguments)
    {
        QProcess process;
        process.start(arguments.first(), arguments.mid(1));
        if (!process.waitForFinished(20000) || process.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }

    // Suits tools such as the assembler that print nothing on success, where the empty result of
    // run() could not tell success from failure.
    static bool succeeds(const QStringList &arguments)
    {
        QProcess process;
        process.start(arguments.first(), arguments.mid(1));
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    // Needs a root without earlier results: QFile::link and QFile::copy do not replace an existing
    // file, so a second call on the same root fails.
    bool make(const QString &root)
    {
        toolchain = root + "/tc";
        libraries = root + "/lib";
        QDir().mkpath(toolchain);
        QDir().mkpath(libraries);
        for (const char *tool : {"cc1", "cc1plus", "lto1", "as", "ld", "ar", "objcopy", "strip"}) {
            const QString path = run({"riscv64-unknown-elf-gcc", QString("-print-prog-name=") + tool});
            if (path.isEmpty() || !QFile::link(path, toolchain + "/" + tool)) {
                error = QString("no ") + tool;
                return false;
            }
        }
        // Code built for rv32im also runs on rv32ima, which only adds the atomic instructions.
        const QString picolibc = "/usr/lib/picolibc/riscv64-unknown-elf/lib/rv32im/ilp32/";
        const QString libgcc = run({"riscv64-unknown-elf-gcc", "-march=rv32ima", "-mabi=ilp32", "-print-libgcc-file-name"});
        const QStringList copies[] = {{picolibc + "libc.a", "libc_rv32ima.a"},
                                      {picolibc + "libm.a", "libm_rv32ima.a"},
                                      {picolibc + "libsemihost.a", "libdebugio_rv32ima.a"},
                                      {libgcc, "libcpp_rv32ima.a"}};
        for (const QStringList &copy : copies) {
            if (!QFile::copy(copy[0], libraries + "/" + copy[1])) {
                error = "no " + copy[0];
                return false;
            }
        }
        const QString formatters = root + "/formatters.s";
        QFile source(formatters);
        if (!source.open(QIODevice::WriteOnly))
            return false;
        // The .irp block repeats its body for each name, so int yields __vfprintf_int and
        // __vfscanf_int, which jump to vfprintf and vfscanf.
        source.write("    .text\n    .irp name, int, int_nwp, long, long_nwp, long_long, long_long_nwp\n"
                     "    .globl __vfprintf_\\name\n__vfprintf_\\name: tail vfprintf\n"
                     "    .globl __vfscanf_\\name\n__vfscanf_\\name: tail vfscanf\n    .endr\n");
        // Closing flushes the text before the assembler, a separate process, reads the file.
        source.close();
        const QString as = toolchain + "/as";
        // The first object already defines both the printf and the scanf entries, so the second is
        // assembled from empty input; defining them twice would clash when both are linked.
        if (!succeeds({as, "-march=rv32ima", "-mabi=ilp32", formatters, "-o", libraries + "/libvfprintf_rv32ima.o"})
            || !succeeds({as, "-march=rv32ima", "-mabi=ilp32", "/dev/null", "-o", libraries + "/libvfscanf_rv32ima.o"})) {
            error = "formatters do not assemble";
            return false;
        }
        includes = "/usr/lib/picolibc/riscv64-unknown-elf/include;"
            + run({"riscv64-unknown-elf-gcc", "-print-file-name=include"});
        return true;
    }

    // The -property arguments of qoBuild that build with this toolchain into RAM at 0x80000000.
    QStringList qoBuildProperties(const QString &placement) const
    {
        // The RAM segment is 1 MiB long, from 0x80000000 to 0x800fffff.
        return {"-property", "build_toolchain_directory=" + toolchain, "-property", "rv_abi=ilp32",
                "-property", "link_standard_libraries_directory=" + libraries,
                "-property", "linker_section_placements_segments=RAM RWX 0x80000000 0x100000",
                "-property", "linker_section_placement_file=" + placement,
                "-property", "c_system_include_directories=" + includes, "-property", "build_quietly=Yes"};
    }
};

// A start-up file and a section placement that run a program from RAM under qemu's virt board.
inline const char riscvStartFile[] = "    .section .text.start\n    .globl _start\n_start:\n    la sp, stack_top\n"
                                     "    call main\n    call exit\n1:  j 1b\n    .bss\n    .balign 16\n"
                                     "    .space 4096\nstack_top:\n";
// The segment name RAM has to match the one in qoBuildProperties(). The section .text.start, which
// holds _start from riscvStartFile, is listed first.
inline const char riscvPlacementFile[] =
    "<!DOCTYPE Linker_Placement_File>\n<Root name=\"Placement\">\n  <MemorySegment name=\"RAM\">\n"
    "    <ProgramSection name=\".text.start\" load=\"Yes\" keep=\"Yes\"/>\n"
    "    <ProgramSection name=\".text\" load=\"Yes\"/>\n    <ProgramSection name=\".rodata\" load=\"Yes\"/>\n"
    "    <ProgramSection name=\".srodata\" load=\"Yes\"/>\n    <ProgramSection name=\".data\" load=\"Yes\"/>\n"
    "    <ProgramSection name=\".sdata\" load=\"Yes\"/>\n    <ProgramSection name=\".sbss\" load=\"No\"/>\n"
    "    <ProgramSection name=\".bss\" load=\"No\"/>\n  </MemorySegment>\n</Root>\n";
