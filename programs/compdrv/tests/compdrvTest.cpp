/*
 * Runs the staged compdrv program in a temporary folder and checks its exit status, its two output
 * streams and the files it leaves. Some tests need only the options, using -n or input that is
 * refused early; others build a RISC-V toolchain setup first and then compile, link or preprocess
 * small sources. The fixture holds that setup together with helpers for writing and reading files.
 */
#include "testsupport/ProgramRun.h"
#include "testsupport/RiscvTestToolchain.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString compdrv = QStringLiteral(ATRIUM_STAGE_BIN "/compdrv");

class CompdrvTest : public TemporaryFolderTest
{
protected:
    // Creates missing parent folders, so names may include a path. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void write(const QString &name, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(at(name)).path());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Gives an empty array if the file cannot be opened, so a missing file and an empty one look
    // alike.
    QByteArray read(const QString &name)
    {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs in the temporary folder, so tests can use plain relative names and outputs land there.
    ProgramRun driver(const QStringList &arguments) { return runProgram(compdrv, arguments, root); }

    // Options that build with the packaged toolchain.
    QStringList toolchainOptions()
    {
        // Prepared at the first call and reused by later calls in the same test. EXPECT is used
        // because ASSERT cannot return from a function that has a result.
        if (toolchain.toolchain.isEmpty()) {
            EXPECT_TRUE(toolchain.make(at("toolchain"))) << qPrintable(toolchain.error);
        }
        QStringList options = {"-zbuild_toolchain_directory=" + toolchain.toolchain, "-abi=ilp32",
                               "-L" + toolchain.libraries};
        // The include folders come as one semicolon-separated string, and -J takes one folder at a
        // time.
        for (const QString &directory : toolchain.includes.split(';'))
            options << "-J" + directory;
        return options;
    }

    RiscvTestToolchain toolchain;
};

TEST_F(CompdrvTest, UsageWithoutArguments)
{
    const ProgramRun run = driver({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("\nUsage: compdrv [option] file file ...\n\n"
                                 "  -allow-multiple-definition allow multiple symbol definition when linking\n"
                                 "  -ansi                      "))
        << run.err.constData();
    EXPECT_TRUE(run.err.contains("\n  -placementsegments segments memory segments for placement in 'segments'\n"));
    EXPECT_TRUE(run.err.endsWith("  -xo                        subsequent files are considered to be object files\n"));
    // One match for each help line. The first is counted as well, because a blank line stands
    // before it.
    EXPECT_EQ(run.err.count("\n  -"), 88);
}

TEST_F(CompdrvTest, OptionErrors)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    // No sources are written for these runs. The message for a bare -O starts with a space because
    // the refused text printed before it is empty.
    const Case cases[] = {
        {{"a.c", "b.c"}, "-o option required"},
        {{"-c", "a.c", "b.c", "-o", "x.o"}, "-o cannot be used with -c and several input files"},
        {{"-c", "-O", "a.c"}, " unsupported optimization level"},
        {{"-c", "-O4", "a.c"}, "4 unsupported optimization level"},
        {{"-c", "-printf=q", "a.c"}, "q unsupported printf option"},
        {{"-c", "-scanf=z", "a.c"}, "z unsupported scanf option"},
        {{"-c", "-stripall", "a.c"}, "all unsupported strip option"},
        {{"-c", "-xq", "a.c"}, "q unsupported file type"},
        {{"-c", "-zfoo", "a.c"}, "foo missing ="},
        {{"-c", "-zno_such=1", "a.c"}, "no_such=1 unable to find property"},
        {{"-c", "-ycompdrv-none", "a.c"}, "compdrv-none can't find template"},
        {{"-c", "-inputfiles", "none.txt"}, "cannot open file: none.txt"},
        {{"-c", "-cpu=x", "a.c"}, "unrecognised option -cpu=x"},
        {{"-c", "-arch=rv99", "a.c"}, "rv99 unsupported - choose from:\nrv32e\nrv32ema"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.message);
        const ProgramRun run = driver(testCase.arguments);
        // Checked together: a refused option gives status 1, its message on stderr and nothing on
        // standard output.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QByteArray(": error: ") + testCase.message)) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    }
}

TEST_F(CompdrvTest, ListsOfChoicesEndTheRun)
{
    const ProgramRun run = driver({"-arch=list"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "\nrv32e, rv32ema, rv32emac, rv32i, rv32ima, rv32imac, rv32imaf, rv32imafc, rv32g, rv32gc, None\n");
}

TEST_F(CompdrvTest, OptionsBecomeCommandLines)
{
    write("a.c", "int a;\n");
    struct Case
    {
        QStringList options;
        const char *expected;
    };
    // These cover how text is normalised as well as passed on: -OS and ILP32 lose their capitals,
    // -wall acts as -w, and "level 2" finds "Level 2".
    const Case cases[] = {
        {{"-DDEBUG", "-DLEVEL=2"}, " -DDEBUG -DLEVEL=2 "},
        {{"-Iinc1", "-Iinc2"}, " -Iinc1 -Iinc2 "},
        {{"-O2", "-g3"}, " -g3 -gpubnames -O2 "},
        {{"-OS"}, " -Os "},
        {{"-wall"}, " -w "},
        {{"-we"}, " -Werror "},
        {{"-arch=rv32imac", "-abi=ILP32"}, " -march=rv32imac -mabi=ilp32 "},
        {{"-zgcc_optimization_level=level 2"}, " -O2 "},
        {{"-std=c++11", "-xc++"}, " -std=c++11 "},
        {{"-Wc,-fstack-usage"}, " -fstack-usage "},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        // With -n the commands are printed to standard output and not run, so no toolchain is
        // needed.
        const ProgramRun run = driver(QStringList{"-n", "-c"} + testCase.options + QStringList{"a.c"});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.out.contains(testCase.expected)) << run.out.constData();
    }
    // Confirms that the runs above only showed the commands.
    EXPECT_FALSE(QFileInfo::exists(at("a.o")));
}

TEST_F(CompdrvTest, TemporaryFilesStayAwayFromTheSources)
{
    write("a.c", "int a = 1;\n");
    // Has the name an assembly file made from a.c might take, so the test shows that the user's
    // file is not overwritten.
    write("a.asm", "the user's own file\n");
    const ProgramRun run = driver(QStringList{"-c", "a.c"} + toolchainOptions());
    ASSERT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
    EXPECT_TRUE(QFileInfo::exists(at("a.o")));
    EXPECT_EQ(read("a.asm"), "the user's own file\n");
    // Files only, so the toolchain folder is left out. Anything else left beside the sources would
    // show up in this list.
    EXPECT_EQ(QDir(root).entryList(QDir::Files).join(' '), "a.asm a.c a.o");
}

TEST_F(CompdrvTest, LinksObjectsGivenAsObjectsWithTheNamedScript)
{
    const QStringList options = toolchainOptions();
    // Defines its own exit because the link below uses -l- and gets no standard libraries.
    write("main.c", "void exit(int code) { for (;;) (void)code; }\nint main(void) { return 0; }\n");
    write("start.s", riscvStartFile);
    write("app.ld", "ENTRY(_start)\nSECTIONS { . = 0x80000000; .text : { *(.text.start) *(.text*) } "
                    ".data : { *(.rodata*) *(.srodata*) *(.data*) *(.sdata*) *(.sbss*) *(.bss*) *(COMMON) } }\n");
    ASSERT_EQ(driver(QStringList{"-c", "main.c"} + options).exitCode, 0);
    // The new name does not end in .o, and -xo states the type instead.
    ASSERT_TRUE(QFile::rename(at("main.o"), at("main.obj")));
    const ProgramRun link = driver(QStringList{"-v", "-xasm", "start.s", "-xo", "main.obj", "-Tapp.ld", "-l-",
                                               "-o", "app.elf"}
                                   + options);
    ASSERT_EQ(link.exitCode, 0) << link.out.constData() << link.err.constData();
    EXPECT_TRUE(link.out.contains(" -Tapp.ld ")) << link.out.constData();
    // With -T the named script is used, so the step that generates one must not appear.
    EXPECT_FALSE(link.out.contains("makeldscript"));
    EXPECT_TRUE(QFileInfo::exists(at("app.elf")));
    const QString symbols = RiscvTestToolchain::run({"riscv64-unknown-elf-nm", at("app.elf")});
    EXPECT_TRUE(symbols.contains(" T main")) << qPrintable(symbols);
}

TEST_F(CompdrvTest, PreprocessesTheLastFileToStandardOutput)
{
    const QStringList options = toolchainOptions();
    write("a.c", "int first = A;\n");
    write("b.c", "int second = A;\n");
    // The files differ only in the variable name, which shows which one was preprocessed; the 7
    // shows that -D reached it.
    const ProgramRun run = driver(QStringList{"-E", "-DA=7", "a.c", "b.c"} + options);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("int second = 7;")) << run.out.constData();
    EXPECT_FALSE(run.out.contains("first"));
}

TEST_F(CompdrvTest, FailedCompileCountsAnError)
{
    const QStringList options = toolchainOptions();
    write("bad.c", "int f(void) { return missing; }\n");
    const ProgramRun run = driver(QStringList{"-c", "bad.c"} + options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("error: 'missing' undeclared")) << run.err.constData();
    // The count has to be the last thing on stderr, after the compiler's own message.
    EXPECT_TRUE(run.err.endsWith("There were 1 build errors\n")) << run.err.constData();
}

} // namespace
