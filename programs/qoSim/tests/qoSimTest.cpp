/*
 * Starts qoSim as a child process and checks its exit status, output and error text, against fixed
 * strings or against qemu running the same elf file. Where a test needs a program of its own, the
 * fixture compiles C source into a temporary directory that also serves as qoSim's working
 * directory, so relative file names resolve there. Tests that need the RISC-V toolchain are
 * skipped without it, while the usage test runs on its own. In the sample test qoBuild makes the
 * program first.
 */
#include "framework/zezar/tests/RiscvToolchain.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString qoSim = QStringLiteral(ATRIUM_STAGE_BIN "/qoSim");
const QString qoBuild = QStringLiteral(ATRIUM_STAGE_BIN "/qoBuild");
// Where picolibc's programs put their stack: the top of the RAM that the link gives them.
const QString segments = QStringLiteral("0x80000000;0x400000");

// The input becomes the standard input of the simulated program; by default it is empty.
ProgramRun run(const QStringList &arguments, const QString &directory, const QByteArray &input = QByteArray())
{
    return runProgramWithInput(qoSim, arguments, directory, input);
}

// qemu's console for a program with the given arguments after its name.
ProgramRun runOnQemu(const QString &elf, const QStringList &arguments)
{
    // The first, empty arg= takes the place of the program name, so argc matches: a and b give
    // "arg=,arg=a,arg=b" and argc 3. An argument must hold no comma, since qemu splits the option
    // there.
    QString config = QStringLiteral("enable=on,chardev=console,arg=");
    for (const QString &argument : arguments)
        config += QStringLiteral(",arg=") + argument;
    // Serial port and monitor are off, so that the semihosting console alone uses standard input
    // and output.
    return runProgram(riscv::tool("qemu-system-riscv32"),
                      {"-M", "virt", "-bios", "none", "-display", "none", "-serial", "none", "-monitor", "none",
                       "-chardev", "stdio,id=console", "-semihosting-config", config, "-kernel", elf},
                      QDir::tempPath(), 30000);
}

class QoSim : public ::testing::Test
{
protected:
    // Returns the path of the elf file, or an empty string if the build fails, which callers must
    // check before running it. The name becomes that of both the .c and the .elf file, so two
    // programs in one test need different names.
    QString compile(const char *name, const std::string &source)
    {
        const QString c = QString::fromStdString(riscv::writeFile(dir.filePath(QString(name) + ".c"), source));
        const QString elf = dir.filePath(QString(name) + ".elf");
        if (!riscv::build(riscv::picolibcOptions("rv32imac", "ilp32") + QStringList{"-O1", "-g"}, {c}, elf))
            return QString();
        return elf;
    }

    QTemporaryDir dir;
};

// The brackets make empty arguments visible, and the status argc + 1 reports the count a second
// way: without arguments argc is 1 and the status 2.
const char *const argumentsProgram = R"(#include <stdio.h>
int main(int argc, char **argv)
{
    printf("argc %d\n", argc);
    for (int i = 1; i < argc; ++i)
        printf("[%s]\n", argv[i]);
    fprintf(stderr, "on stderr\n");
    return argc + 1;
}
)";

TEST_F(QoSim, RunsProgramsAsQemuDoes)
{
    if (!riscv::toolchainInstalled() || !riscv::qemuInstalled())
        GTEST_SKIP() << "RISC-V toolchain or qemu-system-riscv32 not installed";
    const QString elf = compile("arguments", argumentsProgram);
    ASSERT_FALSE(elf.isEmpty());
    // These give argc 1, 3 and 2, hence statuses 2, 4 and 3.
    const QStringList cases[] = {{}, {"a", "b"}, {"one"}};
    for (const QStringList &arguments : cases) {
        const ProgramRun sim = run(QStringList{elf, "-segments", segments} + arguments, dir.path());
        const ProgramRun qemu = runOnQemu(elf, arguments);
        // Two runs that both failed with the same negative status would otherwise compare as
        // equal.
        ASSERT_GE(qemu.exitCode, 0);
        EXPECT_EQ(sim.exitCode, qemu.exitCode) << sim.err.toStdString();
        // The two streams of qemu are joined for the comparison, so the program's stderr line has
        // to appear in qoSim's standard output.
        EXPECT_EQ(sim.out.toStdString(), (qemu.out + qemu.err).toStdString());
    }
}

TEST_F(QoSim, ExitStatusesAndPipedInput)
{
    if (!riscv::toolchainInstalled())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    // picolibc reads the console a character at a time, which has no end of file: the
    // program reads until its own end marker.
    const QString echo = compile("echo", R"(#include <stdio.h>
#include <ctype.h>
#include <string.h>
int main(void)
{
    char line[64];
    int lines = 0;
    while (fgets(line, sizeof line, stdin) && strcmp(line, "end\n") != 0) {
        for (char *p = line; *p; ++p)
            *p = (char)toupper((unsigned char)*p);
        fputs(line, stdout);
        ++lines;
    }
    printf("%d lines\n", lines);
    return 0;
}
)");
    const QString exits = compile("exits", R"(#include <stdlib.h>
int main(void) { exit(42); }
)");
    ASSERT_FALSE(echo.isEmpty());
    ASSERT_FALSE(exits.isEmpty());
    // Two lines come back in upper case; "end" stops the loop before it is echoed or counted,
    // hence "2 lines".
    const ProgramRun piped = run({echo, "-segments", segments}, dir.path(), "abc\ndef\nend\n");
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.out.toStdString(), "ABC\nDEF\n2 lines\n");
    const ProgramRun status = run({exits, "-segments", segments}, dir.path());
    EXPECT_EQ(status.exitCode, 42) << status.err.toStdString();

    // A plain ebreak is a breakpoint, not a host request: the session ends there.
    const QString stops = compile("stops", R"(#include <stdio.h>
int main(void)
{
    puts("before");
    __asm__ volatile("ebreak");
    puts("after");
    return 9;
}
)");
    ASSERT_FALSE(stops.isEmpty());
    const ProgramRun stopped = run({stops, "-segments", segments}, dir.path());
    // The status is 0, not main's 9, and "after" is missing because nothing runs past the
    // breakpoint.
    EXPECT_EQ(stopped.exitCode, 0) << stopped.err.toStdString();
    EXPECT_EQ(stopped.out.toStdString(), "before\nTarget stopped on breakpoint\n");
}

TEST_F(QoSim, UsageAndEntryErrors)
{
    // Without arguments the usage text goes to stderr, yet the status is 0.
    const ProgramRun usage = run({}, dir.path());
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_NE(usage.err.indexOf("\nUsage: qoSim <file> -segments [start;size;start;size..] <args>\n\n"
                                "  <file>    elf executable filename\n"
                                "  -segments list of memory segments e.g. 0x08000000;0x10000;0x20000000;0x10000\n"
                                "  <args>    arguments to be supplied to the executable\n\n"),
              -1)
        << usage.err.toStdString();

    // The text does not start with the ELF magic, so it must be refused for its content, not for
    // its length.
    riscv::writeFile(dir.filePath("text.elf"), "not an executable, but long enough to be read as a header........");
    // On Linux /bin/sh is an elf file for the host's processor, so it is refused with a different
    // message from plain text.
    struct Case
    {
        QStringList arguments;
        const char *message;
    } const cases[] = {
        {{"text.elf"}, "text.elf not an elf file\n"},
        {{"/bin/sh"}, "/bin/sh not an ZEZAR elf file\n"},
    };
    for (const Case &c : cases) {
        const ProgramRun failed = run(c.arguments, dir.path());
        EXPECT_EQ(failed.exitCode, 1) << c.message;
        EXPECT_EQ(failed.err.toStdString(), c.message);
    }
}

TEST_F(QoSim, LoaderOptionsAmongTheArguments)
{
    if (!riscv::toolchainInstalled())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    const QString elf = compile("arguments", argumentsProgram);
    ASSERT_FALSE(elf.isEmpty());

    // As the last argument, -segments has no list to take.
    const ProgramRun missing = run({elf, "-segments"}, dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(), "segment list missing\n");

    const ProgramRun unknown = run({elf, "-segments", segments, "-bogus"}, dir.path());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.endsWith(": error: unrecognised option -bogus\n")) << unknown.err.toStdString();
    EXPECT_TRUE(unknown.out.isEmpty()) << "nothing ran";

    // The -help option ends with status 0 and needs no segment list; its text goes to stderr and
    // must not mention MyApp.hex.
    const ProgramRun help = run({elf, "-help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.err.indexOf("Usage: tessload [options] [files...]\n"), -1);
    EXPECT_NE(help.err.indexOf("  -verbose                 Produce verbose output\n\nExamples\n--------\n\n"
                               "  Download a project using target interface \"sim\":\n"),
              -1);
    EXPECT_EQ(help.err.indexOf("MyApp.hex"), -1);

    // Unlike -help, -listfiletypes does not end the run: the program starts after the listing. Its
    // argc of 3 counts the name, an empty argument and x.
    const ProgramRun types = run({elf, "-segments", segments, "-listfiletypes", "x"}, dir.path());
    EXPECT_TRUE(types.out.startsWith("File Types:\n\n")) << types.out.toStdString();
    // Each type is searched for on its own, so their order is free.
    for (const char *line : {"  elf                   Elf File\n", "  bin                   Binary File\n",
                             "  ihex                  Intel Hex File\n", "  hex                   Hex File\n",
                             "  tihex                 TI Hex File\n", "  srec                  Motorola S-Record File\n"})
        EXPECT_NE(types.out.indexOf(line), -1) << line;
    EXPECT_NE(types.out.indexOf("File\n\nargc 3\n[]\n[x]\n"), -1) << "the listing, then the program with its argument";
}

TEST_F(QoSim, TargetPropertyOptions)
{
    if (!riscv::toolchainInstalled())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    const QString elf = compile("arguments", argumentsProgram);
    ASSERT_FALSE(elf.isEmpty());
    // The simulator offers its property only while connected, after these options are read.
    const ProgramRun listed = run({elf, "-listprops"}, dir.path());
    EXPECT_EQ(listed.exitCode, 0);
    // The heading alone is expected, with no properties below it and no program output.
    EXPECT_EQ(listed.out.toStdString(), "\"sim\" Properties:\n\n");
    // A setting needs a name, an equals sign and a value: A lacks the sign, =1 the name and A= the
    // value. Speed=1 passes that check and fails because no such property is known.
    struct Case
    {
        const char *setting;
        const char *message;
    } const cases[] = {
        {"A", "error: format for option should be \"-setprop PROPERTY=VALUE\"\n\n"},
        {"=1", "error: format for option should be \"-setprop PROPERTY=VALUE\"\n\n"},
        {"A=", "error: format for option should be \"-setprop PROPERTY=VALUE\"\n\n"},
        {"Speed=1", "error: unknown property: Speed\n\n"},
    };
    for (const Case &c : cases) {
        const ProgramRun failed = run({elf, "-setprop", c.setting}, dir.path());
        EXPECT_EQ(failed.exitCode, 1) << c.setting;
        EXPECT_EQ(failed.err.toStdString(), c.message);
        EXPECT_TRUE(failed.out.isEmpty()) << "nothing ran";
    }
    // An unknown type is refused although the elf file itself is valid.
    const ProgramRun type = run({elf, "-filetype", "foo"}, dir.path());
    EXPECT_EQ(type.exitCode, 1);
    EXPECT_EQ(type.err.toStdString(), "error: unknown file type \"foo\"\n\n");
}

TEST_F(QoSim, RunsTheSampleBuiltByQoBuild)
{
    if (!riscv::toolchainInstalled())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    const QString sample = dir.filePath("wordstats");
    // The build writes its output below the project, so it works on a copy and leaves the source
    // tree as it was.
    ASSERT_EQ(runProgram("cp", {"-r", QStringLiteral(ATRIUM_SOURCE_DIR "/samples/wordstats"), sample}, dir.path())
                  .exitCode,
              0);
    const ProgramRun built = runProgram(qoBuild, {"-config", "Debug", sample + "/Wordstats.qoProject"}, dir.path(), 120000);
    ASSERT_EQ(built.exitCode, 0) << built.out.toStdString() << built.err.toStdString();
    const QString elf = sample + "/app/Output/Debug/Exe/app.elf";
    // No -segments option is given, so this also covers a run without a segment list.
    const ProgramRun sim = run({elf}, dir.path());
    EXPECT_EQ(sim.exitCode, 0) << sim.err.toStdString();
    EXPECT_FALSE(sim.out.isEmpty());
    // Without qemu the test still checks that the sample builds, runs, prints something and exits
    // with 0.
    if (riscv::qemuInstalled()) {
        const ProgramRun qemu = runOnQemu(elf, {});
        EXPECT_EQ(sim.exitCode, qemu.exitCode);
        EXPECT_EQ(sim.out.toStdString(), (qemu.out + qemu.err).toStdString());
    }
}

} // namespace

namespace {

// Debug and Release are selectable and Internal is hidden, so the listings name just the first
// two. The project name has two spaces here, while the cases select it as "My App" and expect that
// form in the messages. No test creates none.elf, so an error about it shows that the
// configuration was accepted.
const char *const twoConfigurations = R"(<!DOCTYPE Meridix_Project_File>
<solution Name="Two" version="2">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <configuration Name="Internal" hidden="Yes"/>
  <project Name="My  App">
    <configuration Name="Common" project_type="Externally Built Executable" external_build_file_name="none.elf"/>
  </project>
</solution>
)";

const char *const oneConfiguration = R"(<!DOCTYPE Meridix_Project_File>
<solution Name="One" version="2">
  <configuration Name="Only"/>
  <project Name="app">
    <configuration Name="Common" project_type="Externally Built Executable" external_build_file_name="none.elf"/>
  </project>
</solution>
)";

// The project's own Common entry does not count as a build configuration, so this solution has
// none to choose.
const char *const noConfiguration = R"(<!DOCTYPE Meridix_Project_File>
<solution Name="None" version="2">
  <project Name="app">
    <configuration Name="Common" project_type="Externally Built Executable"/>
  </project>
</solution>
)";

} // namespace

TEST_F(QoSim, SolutionConfigurationChecks)
{
    if (!riscv::toolchainInstalled())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    const QString elf = compile("arguments", argumentsProgram);
    ASSERT_FALSE(elf.isEmpty());
    riscv::writeFile(dir.filePath("two.qoProject"), twoConfigurations);
    riscv::writeFile(dir.filePath("one.qoProject"), oneConfiguration);
    riscv::writeFile(dir.filePath("none.qoProject"), noConfiguration);
    struct Case
    {
        const char *name;
        QStringList options;
        const char *error;
    };
    // qoSim names the configuration itself; a later -config replaces it.
    const Case cases[] = {
        {"no configuration named", {"-solution", "two.qoProject", "-project", "My App", "-config", ""},
         "error: no build configuration specified (use -config)\n\nBuild configurations for \"My App\":\n\n"
         "  Debug\n  Release\n\n"},
        {"unknown configuration", {"-solution", "two.qoProject", "-project", "My App", "-config", "Nope"},
         "error: invalid build configuration \"Nope\"\n\nBuild configurations for \"My App\":\n\n"
         "  Debug\n  Release\n\n"},
        // A hidden configuration is accepted when named, so the run goes on to the executable.
        {"hidden configuration", {"-solution", "two.qoProject", "-project", "My App", "-config", "Internal"},
         "error: none.elf does not exist.\n\n"},
        // The one selectable configuration needs no name.
        {"single configuration", {"-solution", "one.qoProject", "-project", "app", "-config", ""},
         "error: none.elf does not exist.\n\n"},
        {"no configurations", {"-solution", "none.qoProject", "-project", "app"},
         "error: project has no configurations\n\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The elf file is a program that would run and print, so empty output shows that it was
        // not started.
        const ProgramRun result = run(QStringList{elf, "-segments", segments} + c.options, dir.path());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), c.error);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
}
