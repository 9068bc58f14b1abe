// The installation's RISC-V side as the build steps use it: programs compiled with the compiler
// proper and the assembler from the staged toolchain folder against the staged headers, linked
// with a generated linker script against the staged runtime libraries, and run under
// qemu-system-riscv32 with semihosting.
#include "testsupport/ProgramRun.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

namespace {

// The two paths below are built from this one when the program starts. Objects of one source file
// are initialised from top to bottom, so this must stay the first of the three.
const QString stage = QDir::cleanPath(QStringLiteral(ATRIUM_STAGE_BIN "/.."));
const QString toolchain = stage + QStringLiteral("/gcc/zezar32-none-elf/bin");
const QString libraries = stage + QStringLiteral("/lib");

// One RAM segment as on the simulator's board; every section the toolchain and the runtime
// make is placed, as a linker script with unplaced-section checks requires.
const char ramMap[] = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Simulator">
  <MemorySegment name="RAM" start="0x80000000" size="0x00200000" access="ReadWrite"/>
</Root>
)";

// Everything runs where it is loaded, so the start-up finds equal load and run addresses and
// copies nothing. Sections with load="No" take up address space without contents in the ELF. The
// names __HEAPSIZE__ and __STACKSIZE__ get their values from the -symbols option in link().
const char ramPlacement[] = R"(<!DOCTYPE Linker_Placement_File>
<Root name="RAM only">
  <MemorySegment name="RAM">
    <ProgramSection name=".init" load="Yes" keep="Yes"/>
    <ProgramSection name=".text" load="Yes"/>
    <ProgramSection name=".rodata" load="Yes"/>
    <ProgramSection name=".srodata" load="Yes"/>
    <ProgramSection name=".ctors" load="Yes"/>
    <ProgramSection name=".dtors" load="Yes"/>
    <ProgramSection name=".data" load="Yes"/>
    <ProgramSection name=".sdata" load="Yes"/>
    <ProgramSection name=".tdata" load="Yes"/>
    <ProgramSection name=".tbss" load="No"/>
    <ProgramSection name=".sbss" load="No"/>
    <ProgramSection name=".bss" load="No"/>
    <ProgramSection name=".heap" load="No" size="__HEAPSIZE__" address_symbol="__heap_start" end_symbol="__heap_end"/>
    <ProgramSection name=".stack" load="No" size="__STACKSIZE__" alignment="16"/>
  </MemorySegment>
</Root>
)";

// Initialised data kept in a read-only segment and copied to RAM by the start-up.
const char romMap[] = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="ROM and RAM">
  <MemorySegment name="ROM" start="0x80000000" size="0x00100000" access="ReadOnly"/>
  <MemorySegment name="RAM" start="0x80100000" size="0x00100000" access="ReadWrite"/>
</Root>
)";

// The runin attribute separates the load address from the run address: .data is stored in ROM and
// runs in .data_run in RAM, and .sdata does the same with .sdata_run. This is the layout in which
// the start-up has to copy. The two segments are the halves of the 2 MiB that ramMap uses as one:
// 0x80000000 + 0x00100000 = 0x80100000.
const char romPlacement[] = R"(<!DOCTYPE Linker_Placement_File>
<Root name="ROM and RAM">
  <MemorySegment name="ROM">
    <ProgramSection name=".init" load="Yes" keep="Yes"/>
    <ProgramSection name=".text" load="Yes"/>
    <ProgramSection name=".rodata" load="Yes"/>
    <ProgramSection name=".srodata" load="Yes"/>
    <ProgramSection name=".ctors" load="Yes"/>
    <ProgramSection name=".dtors" load="Yes"/>
    <ProgramSection name=".data" load="Yes" runin=".data_run"/>
    <ProgramSection name=".sdata" load="Yes" runin=".sdata_run"/>
  </MemorySegment>
  <MemorySegment name="RAM">
    <ProgramSection name=".data_run" load="No"/>
    <ProgramSection name=".sdata_run" load="No"/>
    <ProgramSection name=".tdata" load="Yes"/>
    <ProgramSection name=".tbss" load="No"/>
    <ProgramSection name=".sbss" load="No"/>
    <ProgramSection name=".bss" load="No"/>
    <ProgramSection name=".heap" load="No" size="__HEAPSIZE__" address_symbol="__heap_start" end_symbol="__heap_end"/>
    <ProgramSection name=".stack" load="No" size="__STACKSIZE__" alignment="16"/>
  </MemorySegment>
</Root>
)";

// An architecture and ABI as the project properties hold them ("None" gives no option) and the
// library suffix they select.
struct Target
{
    const char *arch;
    const char *abi;
    // Goes between a library's base name and its extension: "_rv32ima" makes libc_rv32ima.a and
    // libvfprintf_rv32ima.o.
    const char *libExt;
};

// With the ABI "None" the tools get -march=rv32ima and no -mabi, so they choose the ABI
// themselves.
const Target defaultTarget{"rv32ima", "None", "_rv32ima"};

// Shared by the compiler and the assembler, so both work for the same architecture and ABI. The
// pair "rv32gc" and "ilp32d" gives -march=rv32gc -mabi=ilp32d; a pair of "None" gives an empty
// list.
QStringList targetOptions(const Target &target)
{
    QStringList options;
    if (QLatin1String(target.arch) != QLatin1String("None"))
        options << QStringLiteral("-march=") + QLatin1String(target.arch);
    if (QLatin1String(target.abi) != QLatin1String("None"))
        options << QStringLiteral("-mabi=") + QLatin1String(target.abi);
    return options;
}

// What a link takes: objects, the library suffix, the formatter variants, the memory layout.
struct Link
{
    // Names relative to the test folder, as compile() returns them.
    QStringList objects;
    // Counts when a test calls link() itself; build() replaces it with the suffix of its target.
    QString libExt = QString::fromLatin1(defaultTarget.libExt);
    // Becomes the end of a symbol name in link(): "long_long" selects __vfprintf_long_long. The
    // scanf variant works the same way with __vfscanf_.
    QString printfVariant = QStringLiteral("int");
    QString scanfVariant = QStringLiteral("int");
    const char *map = ramMap;
    const char *placement = ramPlacement;
    // Base name without suffix. A test can name another library here to see how the link reacts.
    QString cppLibrary = QStringLiteral("libcpp");
};

// Gives googletest a std::string, which it can print and compare as text.
std::string text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

class TargetRuntimeTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        // The compiler stands for the whole toolchain folder: without it the test is skipped
        // before a tool is started.
        if (!QFileInfo::exists(toolchain + QStringLiteral("/cc1")))
            GTEST_SKIP() << "no RISC-V toolchain folder staged (the cross toolchain is not installed)";
        // An absent simulator leaves this empty and does not skip here, so the tests that just
        // compile, link or inspect files still run. Those that run a program check it with
        // REQUIRE_SIMULATOR.
        qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-riscv32"));
    }

    // The compile step's two commands: the compiler proper, then the assembler.
    QString compile(const QString &name, const QByteArray &source, const Target &target = defaultTarget)
    {
        writeFile(at(name + QStringLiteral(".c")), source);
        // The option -nostdinc drops the compiler's own header folders, which leaves the staged
        // include folder and the test folder. With -fno-builtin a call such as printf stays that
        // call and is not turned into puts, so the programs exercise the library functions they
        // name.
        const QStringList compiler = QStringList{QStringLiteral("-fmessage-length=0"),
                                                 QStringLiteral("-fno-diagnostics-show-caret")}
            + targetOptions(target)
            + QStringList{QStringLiteral("-nostdinc"), QStringLiteral("-isystem"), stage + QStringLiteral("/include"),
                          QStringLiteral("-I."), QStringLiteral("-D__SIZEOF_WCHAR_T=4"),
                          QStringLiteral("-D__AMB_ZEZAR"), QStringLiteral("-quiet"), QStringLiteral("-gdwarf-4"),
                          QStringLiteral("-g2"), QStringLiteral("-O1"), QStringLiteral("-fomit-frame-pointer"),
                          QStringLiteral("-fno-builtin"), QStringLiteral("-ffunction-sections"),
                          QStringLiteral("-fdata-sections"), name + QStringLiteral(".c"), QStringLiteral("-o"),
                          name + QStringLiteral(".asm")};
        const ProgramRun cc1 = runProgram(toolchain + QStringLiteral("/cc1"), compiler, root);
        // The function returns a value, so it cannot use the ASSERT_ macros, which return without
        // one. After a failed compile it goes on, and the assembler reports its own failure as
        // well.
        EXPECT_EQ(cc1.exitCode, 0) << text(cc1.err);
        const QStringList assembler = QStringList{QStringLiteral("--traditional-format")} + targetOptions(target)
            + QStringList{name + QStringLiteral(".asm"), QStringLiteral("-o"), name + QStringLiteral(".o")};
        const ProgramRun as = runProgram(toolchain + QStringLiteral("/as"), assembler, root);
        EXPECT_EQ(as.exitCode, 0) << text(as.err);
        return name + QStringLiteral(".o");
    }

    // The runtime libraries of the link step for a suffix, in the link step's order.
    static QStringList runtimeLibraries(const QString &libExt, const QString &cppLibrary = QStringLiteral("libcpp"))
    {
        // The archives supply just the members that something refers to, while the two formatter
        // objects at the end are linked in every time. Their order does not decide whether a
        // symbol is found, because link() puts the whole list into one group.
        return {libraries + QStringLiteral("/libm") + libExt + QStringLiteral(".a"),
                libraries + QStringLiteral("/libc") + libExt + QStringLiteral(".a"),
                libraries + QLatin1Char('/') + cppLibrary + libExt + QStringLiteral(".a"),
                libraries + QStringLiteral("/libdebugio") + libExt + QStringLiteral(".a"),
                libraries + QStringLiteral("/libvfprintf") + libExt + QStringLiteral(".o"),
                libraries + QStringLiteral("/libvfscanf") + libExt + QStringLiteral(".o")};
    }

    // The link step: a generated linker script, the inputs through a list file, the GNU linker
    // with the 32-bit emulation.
    ProgramRun link(const Link &request)
    {
        // Both files and the linker script have fixed names and are written anew on each call, so
        // a test can link several times with different layouts in one folder.
        writeFile(at(QStringLiteral("map.xml")), request.map);
        writeFile(at(QStringLiteral("placement.xml")), request.placement);
        // The symbols size the .stack and .heap sections of the placement, here 2048 and 4096
        // bytes. The heap must hold what the test programs allocate, such as the 100 bytes in the
        // start-up test.
        const ProgramRun script = runProgram(
            stage + QStringLiteral("/bin/makeldscript"),
            {QStringLiteral("-memory-map-file"), QStringLiteral("map.xml"), QStringLiteral("-section-placement-file"),
             QStringLiteral("placement.xml"), QStringLiteral("-check-segment-overflow"), QStringLiteral("-symbols"),
             QStringLiteral("__STACKSIZE__=2048;__HEAPSIZE__=4096"), QStringLiteral("app.ld")},
            root);
        EXPECT_EQ(script.exitCode, 0) << text(script.err);
        QByteArray list;
        // One quoted name per line: the linker splits a list file at white space, and the quotes
        // keep a path with spaces in one piece.
        for (const QString &input : request.objects + runtimeLibraries(request.libExt, request.cppLibrary))
            list += '"' + input.toUtf8() + "\"\n";
        writeFile(at(QStringLiteral("app.ind")), list);
        // The emulation has to be named because the packaged tools are configured for riscv64. The
        // --defsym options bind the general formatter names to the chosen variant. The group is
        // searched repeatedly, which resolves libraries that refer to each other. The result goes
        // back unchecked, so that a test can also expect the link to fail.
        return runProgram(toolchain + QStringLiteral("/ld"),
                          {QStringLiteral("-X"), QStringLiteral("--omagic"), QStringLiteral("-m"),
                           QStringLiteral("elf32lriscv"), QStringLiteral("--no-warn-rwx-segments"),
                           QStringLiteral("-e_start"), QStringLiteral("--defsym=__vfprintf=__vfprintf_") + request.printfVariant,
                           QStringLiteral("--defsym=__vfscanf=__vfscanf_") + request.scanfVariant,
                           QStringLiteral("--fatal-warnings"), QStringLiteral("-T"), QStringLiteral("app.ld"),
                           QStringLiteral("-o"), QStringLiteral("app.elf"), QStringLiteral("--start-group"),
                           QStringLiteral("@app.ind"), QStringLiteral("--end-group")},
                          root);
    }

    // The program under the simulator, its semihosting console on standard output.
    ProgramRun simulate()
    {
        // Without -bios none the simulator would load its default firmware at 0x80000000, where
        // these programs are linked. The serial port and the monitor are switched off, which
        // leaves standard output to the semihosting console. The exit code is the status that the
        // program passes to its exit request.
        return runProgram(qemu,
                          {QStringLiteral("-M"), QStringLiteral("virt"), QStringLiteral("-bios"), QStringLiteral("none"),
                           QStringLiteral("-display"), QStringLiteral("none"), QStringLiteral("-serial"),
                           QStringLiteral("none"), QStringLiteral("-monitor"), QStringLiteral("none"),
                           QStringLiteral("-chardev"), QStringLiteral("stdio,id=console"),
                           QStringLiteral("-semihosting-config"), QStringLiteral("enable=on,chardev=console"),
                           QStringLiteral("-kernel"), QStringLiteral("app.elf")},
                          root, 15000);
    }

    // Compiles, links and runs one program.
    ProgramRun build(const QByteArray &source, const Target &target = defaultTarget, Link request = Link())
    {
        // The request is a copy, and its objects and suffix are overwritten here. Callers set the
        // formatter variants and the memory layout; what they put into the other two is lost.
        request.objects = QStringList{compile(QStringLiteral("main"), source, target)};
        request.libExt = QString::fromLatin1(target.libExt);
        const ProgramRun linked = link(request);
        EXPECT_EQ(linked.exitCode, 0) << text(linked.err);
        return simulate();
    }

    bool hasSymbol(const QString &symbol)
    {
        // Looks at the app.elf of the latest link, so it must follow link() or build(). nm prints
        // address, type and name on a line; the space before and the line end after the name make
        // the match cover the whole name, so __d_vfprintf is not found inside a longer symbol.
        const ProgramRun nm = runProgram(toolchain + QStringLiteral("/nm"), {QStringLiteral("app.elf")}, root);
        return nm.out.contains(" " + symbol.toUtf8() + "\n");
    }

    QString qemu;
};

// A macro because GTEST_SKIP returns from the function it stands in: in a helper function it would
// leave the helper, and the test would go on. The do/while makes it one statement that takes a
// semicolon.
#define REQUIRE_SIMULATOR()                                                                              \
    do {                                                                                                 \
        if (qemu.isEmpty())                                                                              \
            GTEST_SKIP() << "qemu-system-riscv32 is not installed";                                      \
    } while (false)

TEST_F(TargetRuntimeTest, ToolchainFolderLinksThePackagedTools)
{
    for (const char *tool : {"cc1", "cc1plus", "lto1", "as", "ld", "ar", "ranlib", "objcopy", "strip"}) {
        SCOPED_TRACE(tool);
        const QFileInfo link(toolchain + QLatin1Char('/') + QLatin1String(tool));
        EXPECT_TRUE(link.isSymLink());
        EXPECT_TRUE(link.isExecutable());
        EXPECT_TRUE(QFileInfo(link.symLinkTarget()).isAbsolute());
    }
    const ProgramRun as = runProgram(toolchain + QStringLiteral("/as"), {QStringLiteral("--version")}, root);
    EXPECT_EQ(as.exitCode, 0);
    // The assembler names the target it was configured for. It is a 64-bit one, which is why
    // compile() passes -march and link() names the 32-bit emulation.
    EXPECT_TRUE(as.out.contains("riscv64-unknown-elf")) << text(as.out);
}

// Each suffix takes the largest picolibc multilib its architecture and ABI can run; the ELF
// flags of its objects show the ABI (bit 0 compressed, bits 1-2 float ABI, bit 3 RV32E).
TEST_F(TargetRuntimeTest, LibrarySuffixesTakeTheLargestMultilibTheTargetRuns)
{
    struct Case
    {
        const char *libExt;
        const char *runtimeFolder;
        // The low 16 bits of the ELF flags. For example, 0x9 is RV32E (0x8) with compressed code
        // (0x1), and 0x5 is the double float ABI (0x4) with compressed code.
        unsigned flags;
    };
    // The ABI decides along with the architecture: _rv32imaf, which passes floats in integer
    // registers, takes rv32im-ilp32, while _rv32imaf_f takes rv32imf-ilp32f. A suffix ending in
    // _small takes the small build of its multilib instead of the fast one.
    const Case cases[] = {
        {"_rv32e", "rv32e-ilp32e/fast", 0x8},          {"_rv32ema", "rv32em-ilp32e/fast", 0x8},
        {"_rv32emac_small", "rv32emac-ilp32e/small", 0x9}, {"_rv32i", "rv32i-ilp32/fast", 0x0},
        {"_rv32ima", "rv32im-ilp32/fast", 0x0},        {"_rv32imac", "rv32imac-ilp32/fast", 0x1},
        {"_rv32imaf", "rv32im-ilp32/fast", 0x0},       {"_rv32imaf_f", "rv32imf-ilp32f/fast", 0x2},
        {"_rv32imafc_f_small", "rv32imafc-ilp32f/small", 0x3}, {"_rv32g", "rv32im-ilp32/fast", 0x0},
        {"_rv32g_f", "rv32imf-ilp32f/fast", 0x2},      {"_rv32g_d", "rv32imfd-ilp32d/fast", 0x4},
        {"_rv32gc", "rv32imac-ilp32/fast", 0x1},       {"_rv32gc_d_small", "rv32imafdc-ilp32d/small", 0x5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.libExt);
        for (const QString &file : runtimeLibraries(QString::fromLatin1(c.libExt))) {
            const QFileInfo info(file);
            ASSERT_TRUE(info.exists()) << file.toStdString();
            // The canonical path follows links to the real file and is empty for a missing one,
            // hence the check before it. The slashes around the folder name make whole path
            // components match.
            EXPECT_TRUE(info.canonicalFilePath().contains(QStringLiteral("/runtime/") + QLatin1String(c.runtimeFolder)
                                                          + QLatin1Char('/')))
                << info.canonicalFilePath().toStdString();
        }
        // The formatter is a plain object, so its ELF header starts at byte 0; the .a files start
        // with an archive header instead.
        QFile object(libraries + QStringLiteral("/libvfprintf") + QLatin1String(c.libExt) + QStringLiteral(".o"));
        ASSERT_TRUE(object.open(QIODevice::ReadOnly));
        const QByteArray header = object.read(40);
        ASSERT_EQ(header.size(), 40);
        // In a 32-bit ELF header the flags are the four bytes from offset 36, lowest byte first;
        // 40 bytes reach exactly to their end. The cast to quint8 keeps a byte of 0x80 or more
        // from being sign-extended.
        const unsigned flags = unsigned(quint8(header[36])) | unsigned(quint8(header[37])) << 8;
        EXPECT_EQ(flags, c.flags);
    }
    // A float ABI needs the F extension, which rv32ima does not have, so no such suffix may exist.
    // The absence of libcxxabi is what the last test in this file builds on.
    EXPECT_FALSE(QFileInfo::exists(libraries + QStringLiteral("/libc_rv32ima_f.a")));
    EXPECT_FALSE(QFileInfo::exists(libraries + QStringLiteral("/libcxxabi_rv32ima.a")));
}

// The standard headers come from one folder, with no search folder of the driver's.
TEST_F(TargetRuntimeTest, StandardHeadersCompileFromTheIncludeFolderAlone)
{
    // The first two assertions need both halves of limits.h, the compiler's and the library's, so
    // they fail if the wrapper loses one of them. The function at the end uses errno as an
    // expression, which takes its declaration and not just the header's macros.
    const QByteArray source = R"(#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <float.h>
#include <inttypes.h>
#include <iso646.h>
#include <limits.h>
#include <locale.h>
#include <math.h>
#include <setjmp.h>
#include <signal.h>
#include <stdalign.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <stdnoreturn.h>
#include <string.h>
#include <time.h>
#include <wchar.h>
_Static_assert(CHAR_BIT == 8 && INT_MAX == 2147483647 && LLONG_MAX > INT_MAX, "compiler limits");
_Static_assert(PATH_MAX > 0 && ARG_MAX > 0, "library limits");
_Static_assert(sizeof(intptr_t) == 4 && sizeof(size_t) == 4 && UINT64_MAX > UINT32_MAX, "sizes");
_Static_assert(DBL_MANT_DIG == 53, "float.h");
int errors(void) { return errno + EDOM; }
)";
    // A false _Static_assert makes the compiler fail, and compile() reports that itself. Nothing
    // is linked or run, so this test needs no simulator.
    compile(QStringLiteral("headers"), source);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("headers.o"))));
}

// printf prints on the debugger's console and the exit status reaches the host, for each
// architecture and ABI family.
TEST_F(TargetRuntimeTest, ProgramsPrintAndExitUnderTheSimulator)
{
    REQUIRE_SIMULATOR();
    // Each value shows one thing: 41 + 1 = 42 needs initialised data, 0 needs cleared data, and
    // 1.5 * 4 = 6 needs working float arithmetic, which volatile keeps in the program. The status
    // 41 - 34 = 7 reaches the host through the extended exit request; the plain one could tell no
    // more than success or failure.
    const QByteArray source = R"(#include <stdio.h>
static int initialised = 41;
int zeroed;
volatile float scale = 1.5f;
int main(void)
{
    printf("%s %d %d %d\n", "hello", initialised + 1, zeroed, (int)(scale * 4.0f));
    return initialised - 34;
}
)";
    // Covers integer, single and double float ABIs, the RV32E register set, compressed code, and
    // fast and small libraries. The last entry has float instructions but passes floats in integer
    // registers.
    const Target targets[] = {
        defaultTarget,
        {"rv32imac", "ilp32", "_rv32imac"},
        {"rv32e", "ilp32e", "_rv32e"},
        {"rv32emac", "ilp32e", "_rv32emac_small"},
        {"rv32imafc", "ilp32f", "_rv32imafc_f"},
        {"rv32gc", "ilp32d", "_rv32gc_d"},
        {"rv32g", "ilp32", "_rv32g_small"},
    };
    for (const Target &target : targets) {
        SCOPED_TRACE(target.libExt);
        const ProgramRun run = build(source, target);
        EXPECT_EQ(run.exitCode, 7) << text(run.err);
        EXPECT_EQ(text(run.out), "hello 42 0 6\n");
    }
}

// Runs one program per way of ending and compares the status the host sees.
TEST_F(TargetRuntimeTest, ExitStatusOfExitAbortAndReturn)
{
    REQUIRE_SIMULATOR();
    struct Case
    {
        const char *body;
        int status;
    };
    // 255 is the largest status that fits the eight bits a host keeps. abort raises SIGABRT,
    // number 6, and kill() in the runtime ends the program with 128 + 6 = 134.
    const Case cases[] = {
        {"return 0;", 0},
        {"exit(3);", 3},
        {"puts(\"bye\"); _Exit(255);", 255},
        {"abort();", 134},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // The body becomes the whole of main, so an entry must end the program or return a value
        // itself.
        const ProgramRun run =
            build("#include <stdio.h>\n#include <stdlib.h>\nint main(void) { " + QByteArray(c.body) + " }\n");
        EXPECT_EQ(run.exitCode, c.status) << text(run.err);
    }
}

// The link's variant names pick picolibc's formatter: the integer one has no floating point
// and no long long, so the variants that need them take the double formatter.
TEST_F(TargetRuntimeTest, FormatterVariantsSelectTheFormatterThatServesThem)
{
    REQUIRE_SIMULATOR();
    struct Case
    {
        const char *printfVariant;
        const char *scanfVariant;
        const char *source;
        const char *output;
        // Whether __d_vfprintf, the double formatter, is expected in the linked program.
        bool doubleFormatter;
    };
    // 99999999999 does not fit 32 bits, where the largest unsigned value is 4294967295, so a
    // formatter without long long could not read and print it back. The rows with false also guard
    // the program's size: the integer formatter has to serve them without the larger one being
    // linked.
    const Case cases[] = {
        {"int", "int", R"(printf("[%5d|%-3s|%x|%c]\n", 42, "ab", 255u, 'z');)", "[   42|ab |ff|z]\n", false},
        {"long_nwp", "long_cc", R"(char w[8]; long v; sscanf("12 xyz", "%ld %[a-z]", &v, w); printf("%ld %s\n", v, w);)",
         "12 xyz\n", false},
        {"long_long", "long_long", R"(long long v; sscanf("99999999999", "%lld", &v); printf("%lld\n", v);)",
         "99999999999\n", true},
        {"float_long", "float_long", R"(double d; sscanf("2.5", "%lf", &d); printf("%.3f %e\n", d * 2, 1e10);)",
         "5.000 1.000000e+10\n", true},
        {"short_float_long_wchar", "float_long_cc", R"(printf("%g\n", 0.25);)", "0.25\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printfVariant);
        Link request;
        request.printfVariant = QString::fromLatin1(c.printfVariant);
        request.scanfVariant = QString::fromLatin1(c.scanfVariant);
        const ProgramRun run = build("#include <stdio.h>\nint main(void) { " + QByteArray(c.source) + " return 0; }\n",
                                     defaultTarget, request);
        EXPECT_EQ(run.exitCode, 0) << text(run.err);
        EXPECT_EQ(text(run.out), c.output);
        // Correct output alone would not tell the two formatters apart, since the double one
        // prints integers as well. The check reads the app.elf that build() has just linked.
        EXPECT_EQ(hasSymbol(QStringLiteral("__d_vfprintf")), c.doubleFormatter);
    }
}

// The start-up: data copied from its load address, zeroed sections, constructors before main,
// the thread block that errno lives in, and the heap of the placement.
TEST_F(TargetRuntimeTest, StartUpPreparesMemoryForTheProgram)
{
    REQUIRE_SIMULATOR();
    // The output is 1 + 4 = 5, x, 0, 5, heap, 1, 1. The constructor writes into cleared memory, so
    // its 5 survives only if the clearing comes before the constructors. The number given to
    // strtol is too large for a long, which must set errno in the thread block to ERANGE and
    // return the largest long, 2147483647.
    const QByteArray source = R"(#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static int initialised[4] = {1, 2, 3, 4};
static char small = 'x';
static int zeroed[64];
static int constructed;
__attribute__((constructor)) static void construct(void) { constructed = 5; }
int main(void)
{
    char *heap = malloc(100);
    strcpy(heap, "heap");
    errno = 0;
    long value = strtol("99999999999999999999", 0, 10);
    printf("%d %c %d %d %s %d %d\n", initialised[0] + initialised[3], small, zeroed[63], constructed, heap,
           errno == ERANGE, value == 2147483647L);
    return 0;
}
)";
    struct Case
    {
        const char *name;
        const char *map;
        const char *placement;
    };
    // The same program must print the same line in both layouts. In the first, data already lies
    // at its run address; in the second, .data and .sdata reach RAM through the start-up's copy.
    const Case cases[] = {{"RAM only", ramMap, ramPlacement}, {"ROM and RAM", romMap, romPlacement}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link request;
        request.map = c.map;
        request.placement = c.placement;
        const ProgramRun run = build(source, defaultTarget, request);
        EXPECT_EQ(run.exitCode, 0) << text(run.err);
        EXPECT_EQ(text(run.out), "5 x 0 5 heap 1 1\n");
    }
}

// Standard files reach the host's files through the debugger.
TEST_F(TargetRuntimeTest, FilesAreHostFiles)
{
    REQUIRE_SIMULATOR();
    writeFile(at(QStringLiteral("input.txt")), "first line\nsecond\n");
    // The status names the step that failed: 1 for reading, 2 for writing, 3 if a missing file
    // could be opened, 4 for removing. fgets stops after the first line and keeps its line end, so
    // "second" must not appear in the output.
    const QByteArray source = R"(#include <stdio.h>
int main(void)
{
    char line[32] = "";
    FILE *in = fopen("input.txt", "r");
    if (!in || !fgets(line, sizeof line, in) || fclose(in) != 0)
        return 1;
    FILE *out = fopen("output.txt", "w");
    if (!out || fprintf(out, "copied %s", line) < 0 || fclose(out) != 0)
        return 2;
    if (fopen("missing.txt", "r") != NULL)
        return 3;
    if (remove("input.txt") != 0)
        return 4;
    return 0;
}
)";
    // The program's relative file names are resolved by the simulator on the host, in the folder
    // where it was started.
    const ProgramRun run = build(source);
    EXPECT_EQ(run.exitCode, 0) << text(run.err);
    // Opened from the host's side, which shows that the program's writes reached the disk by the
    // time it had ended.
    QFile output(at(QStringLiteral("output.txt")));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(text(output.readAll()), "copied first line\n");
    // The program's remove goes through unlink() to the debugger, so the host's own file must be
    // gone.
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("input.txt"))));
}

// No C++ runtime is packaged: a link that needs the exception runtime names the missing file.
TEST_F(TargetRuntimeTest, MissingCxxRuntimeIsNamedByTheLink)
{
    Link request;
    // Calls link() directly because build() expects the link to succeed. The default suffix of
    // Link fits, as compile() uses the default target too.
    request.objects = QStringList{compile(QStringLiteral("main"), "int main(void) { return 0; }\n")};
    request.cppLibrary = QStringLiteral("libcxxabi");
    const ProgramRun linked = link(request);
    EXPECT_NE(linked.exitCode, 0);
    // A non-zero exit alone could have other causes; the file name in the message ties the failure
    // to the library that is not there.
    EXPECT_TRUE(linked.err.contains("libcxxabi_rv32ima.a")) << text(linked.err);
}

} // namespace
