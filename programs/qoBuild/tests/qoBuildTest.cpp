/*
 * Runs the staged qoBuild program as a child process and checks its exit status, its two output
 * streams and the files it leaves behind. The fixture gives a test its own folder, writes the
 * input files there and points the user data directory into it. Failing commands are provoked with
 * a shell script that stands in the compiler's place, while the last two tests use a RISC-V
 * toolchain laid out by a helper, one of them running the linked program in QEMU.
 */
#include "testsupport/ProgramRun.h"
#include "testsupport/RiscvTestToolchain.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

// The macro must be a string literal, since it is joined to the program name at compile time.
const QString qoBuild = QStringLiteral(ATRIUM_STAGE_BIN "/qoBuild");

// Compared with the end of the error stream, so the text printed before it may vary. It must stay
// an array, not a pointer: the test takes its length with sizeof, which also counts the closing
// zero byte, hence the - 1 there.
const char helpTail[] =
    "\nUsage: qoBuild [option] <project>.qoProject\n\n"
    "  -batch                    batch build\n"
    "  -config 'name'            build in 'name' configuration\n"
    "  -clean                    remove output files as build occurs\n"
    "  -D 'macro'='value'        set the value of a global macro\n"
    "  -echo                     show command lines as they are executed\n"
    "  -fp                       with -batch, build files in parallel rather than projects\n"
    "  -nostderr                 redirect output from stderr to stdout\n"
    "  -order                    display build order\n"
    "  -packagesdir 'name'       set $(PackagesDir) to 'name'\n"
    "  -project 'name'           build/batch build 'name' project\n"
    "  -property 'name'='value'  set project property 'name' to 'value'\n"
    "  -rebuild                  always do the build step\n"
    "  -rootuserdir 'name'       set the root user data directory to 'name'\n"
    "  -show                     show command lines but don't execute them\n"
    "  -atriumdir 'name'         set $(AtriumDir) to 'name'\n"
    "  -solution 'name'          build/batch build 'name' solution\n"
    "  -sproperty 'name'='value' set solution property 'name' to 'value'\n"
    "  -templatesfile 'path'     get project template files from 'path'\n"
    "  -time                     show time taken\n"
    "  -verbose                  show build information\n"
    "  -keepgoing                keep building when errors occur\n"
    "  -nounity                  disable unity project properties\n"
    "  -wait                     busy wait for thread completion\n"
    "  -threadnum 'n'            use 'n' threads for build\n"
    "\n"
    "Usage: qoBuild [option] -template 'name' -project 'name'\n"
    "       qoBuild [option] -type 'type' -project 'name'\n"
    "\n"
    "  -template 'name'          create the project from the template 'name'\n"
    "  -type     'type'          create the project from the project 'type'\n"
    "  -file     'name'          add file 'name' to template-created project\n"
    "  -property 'name'='value'  set project property 'name' to 'value'\n";

class QoBuildTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so the base has to be called by name, and before
        // at() is used to make a path.
        TemporaryFolderTest::SetUp();
        QDir().mkpath(at("user"));
    }

    // Makes the parent folders first, so a name such as "fake/cc1" works in an empty folder. A
    // failed ASSERT leaves just this helper; the calling test runs on and fails later on the
    // absent file.
    void write(const QString &name, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(at(name)).path());
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Puts -rootuserdir in front of the given options, so runs keep their user data inside the
    // test's folder. It also means the program never sees an empty command line through this
    // helper.
    ProgramRun qo(const QStringList &arguments)
    {
        return runProgram(qoBuild, QStringList{"-rootuserdir", at("user")} + arguments, root);
    }

    // A tool directory whose cc1 is the given shell script.
    QString fakeCompiler(const QByteArray &script)
    {
        write("fake/cc1", "#!/bin/sh\n" + script + "\n");
        // A newly written file is not executable. Without this step the command could not be
        // started, and the tests would see the "can't execute" message in place of the script's
        // exit status.
        QFile::setPermissions(at("fake/cc1"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return at("fake");
    }
};

TEST_F(QoBuildTest, HelpTextWithoutArgumentsAndWithHelp)
{
    for (const QStringList &arguments : {QStringList{}, QStringList{"-help"}}) {
        // Calls runProgram directly because qo() would add options, and the empty command line is
        // one of the two cases.
        const ProgramRun run = runProgram(qoBuild, arguments, root);
        EXPECT_EQ(run.exitCode, 0);
        const std::string err = run.err.toStdString();
        // Must hold before the subtraction below: with shorter output the unsigned difference
        // would wrap round and substr would throw.
        ASSERT_GE(err.size(), sizeof helpTail - 1);
        EXPECT_EQ(err.substr(err.size() - (sizeof helpTail - 1)), helpTail);
        EXPECT_NE(err.find("qoBuild"), std::string::npos);
    }
}

// Command lines that are refused before a build starts, each with the one message expected at the
// end of the error stream.
TEST_F(QoBuildTest, OptionErrors)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    // The first case shows that an unknown option wins over a later -help: the run ends with the
    // error and status 1. An empty -config value counts as no configuration, whereas an empty
    // -solution value still clashes with -project.
    const Case cases[] = {
        {{"-bogus", "-help"}, "unrecognised option -bogus"},
        {{"x.qoProject", "-config"}, "expected argument for option -config"},
        {{"x.qoProject", "-config", "Debug", "-solution", "", "-project", "p"}, "-solution and -project are exclusive."},
        {{"-config", "Debug"}, ".qoProject file or -template or -type must be specified."},
        {{"x.qoProject"}, "-config must be specified."},
        {{"x.qoProject", "-config", ""}, "-config must be specified."},
        {{"-template", "t", "-type", "Executable", "-config", "Common"}, "-project must be specified with -template."},
        {{"-type", "Executable", "-config", "Common"}, "-project must be specified with -type."},
        {{"@missing.txt"}, "can't open indirect file missing.txt: No such file or directory"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.message);
        const ProgramRun run = qo(testCase.arguments);
        EXPECT_EQ(run.exitCode, 1);
        // Matching the end leaves the program name before ": error: " open, and also proves that
        // nothing follows the message, such as a usage text.
        EXPECT_TRUE(run.err.endsWith(QByteArray(": error: ") + testCase.message + "\n")) << run.err.constData();
    }
}

// A name that finds nothing, or too much, must end the run with status 1 and list the possible
// names on standard output.
TEST_F(QoBuildTest, LookupFailuresListTheCandidates)
{
    // Both project names start with "app", so "app" is ambiguous and "lib" matches neither. Common
    // is named in the projects and Debug in the solution, which is why the expected configuration
    // list holds both.
    write("S.qoProject", "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"S\">\n"
                         "  <project Name=\"app1\">\n    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                         "  </project>\n"
                         "  <project Name=\"app2\">\n    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                         "  </project>\n"
                         "  <configuration Name=\"Debug\"/>\n</solution>\n");
    struct Case
    {
        QStringList arguments;
        const char *out;
    };
    const Case cases[] = {
        {{"S.qoProject", "-config", "Debug", "-project", "app"},
         "project name 'app' matches several projects:\napp1\napp2\n"},
        {{"S.qoProject", "-config", "Debug", "-project", "lib"}, "can't find project 'lib' supported projects:\napp1\napp2\n"},
        {{"S.qoProject", "-config", "Release"}, "can't find configuration 'Release' supported configurations:\nCommon\nDebug\n"},
        {{"-type", "Nothing", "-project", "p", "-config", "Common"}, "can't find project type 'Nothing' project types:\n"},
        {{"S.qoProject", "-config", "Debug", "-property", "no_such=1"}, "can't find property 'no_such' supported properties:\n"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.out);
        const ProgramRun run = qo(testCase.arguments);
        EXPECT_EQ(run.exitCode, 1);
        // Just the start is compared: the lists of project types and properties that follow their
        // headings are long and not fixed here.
        EXPECT_TRUE(run.out.startsWith(testCase.out)) << run.out.constData();
    }
    // The full name app1 picks one project where the prefix was ambiguous; -show lets the run
    // succeed without a compiler.
    const ProgramRun exact = qo({"S.qoProject", "-config", "Debug", "-project", "app1", "-show"});
    EXPECT_EQ(exact.exitCode, 0) << exact.err.constData();
}

TEST_F(QoBuildTest, MissingSolutionIsALoadError)
{
    const ProgramRun run = qo({"none.qoProject", "-config", "Debug"});
    EXPECT_EQ(run.exitCode, 1);
    // The solution is given by its relative name, yet the message has to name it by its full path.
    EXPECT_TRUE(run.err.startsWith("load error: " + at("none.qoProject").toLocal8Bit())) << run.err.constData();
}

// Tells three outcomes of a command apart: it ran and returned a status, it ran and died from a
// signal, or it could not be started.
TEST_F(QoBuildTest, FailedCommandsAreReportedWithTheirStatusOrSignal)
{
    struct Case
    {
        QByteArray script;
        const char *message;
    };
    // In the shell, $$ is the script's own process number, so the third script kills itself with
    // the segmentation fault signal, number 11. Status 255 is included as the highest exit status,
    // which must not be taken for a failure to start.
    const Case cases[] = {
        {"exit 1", "exited with status 1"},
        {"exit 255", "exited with status 255"},
        {"kill -SEGV $$", "terminated by signal 11"},
    };
    write("a.c", "int a;\n");
    write("b.c", "int b;\n");
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.message);
        const QString tools = fakeCompiler(testCase.script);
        // Two files on two threads let both compiles fail, and -keepgoing stops the first failure
        // from ending the run; the count checked below depends on that.
        const ProgramRun run = qo({"-type", "Library", "-project", "lib", "-config", "Common", "-file", "a.c", "-file",
                                   "b.c", "-keepgoing", "-threadnum", "2", "-property",
                                   "build_toolchain_directory=" + tools});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.contains(testCase.message)) << run.out.constData();
        EXPECT_FALSE(run.out.contains("can't execute command \"" + tools.toLocal8Bit() + "/cc1"))
            << run.out.constData();
        // Both compiles, and the archive that keep going still tries without an archiver.
        EXPECT_TRUE(run.err.endsWith("There were 3 build errors\n")) << run.err.constData();
    }
    // The tool directory does not exist, so here starting cc1 is what fails, and the message names
    // the full path that was tried.
    const ProgramRun missing = qo({"-type", "Library", "-project", "lib", "-config", "Common", "-file", "a.c",
                                   "-property", "build_toolchain_directory=" + at("nowhere")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.contains("can't execute command \"" + at("nowhere").toLocal8Bit() + "/cc1"))
        << missing.out.constData();
}

// With -show, neither a rebuild nor a clean may create folders or delete outputs.
TEST_F(QoBuildTest, ShowOnlyHasNoSideEffects)
{
    write("a.c", "int a;\n");
    // Stands for the output of an earlier build, in the folder set as output directory below. A
    // clean that really deleted would remove it, which the last check would notice.
    write("lib.a", "old");
    const QStringList project = {"-type", "Library", "-project", "lib", "-config", "Common", "-file", "a.c",
                                 "-show", "-property", "build_output_directory=.", "-property",
                                 "build_intermediate_directory=obj", "-property",
                                 "build_toolchain_directory=" + at("nowhere")};
    for (const char *mode : {"-rebuild", "-clean"}) {
        SCOPED_TRACE(mode);
        const ProgramRun run = qo(project + QStringList{mode});
        EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
        // The compile command has to be shown for -rebuild; for -clean the printed text is left
        // open.
        if (QByteArray(mode) == "-rebuild") {
            EXPECT_TRUE(run.out.contains(at("nowhere").toLocal8Bit() + "/cc1")) << run.out.constData();
        }
        // "obj" is the intermediate directory given above, and "Output" is the folder used when no
        // output directory is set, as in the QEMU test.
        EXPECT_FALSE(QFileInfo::exists(at("obj")));
        EXPECT_FALSE(QFileInfo::exists(at("Output")));
        EXPECT_TRUE(QFileInfo::exists(at("lib.a")));
    }
}

// Goes the whole way from sources to a running program, then builds again to check that unchanged
// inputs cause no work.
TEST_F(QoBuildTest, BuildsLinksAndRunsUnderQemu)
{
    RiscvTestToolchain toolchain;
    ASSERT_TRUE(toolchain.make(at("toolchain"))) << qPrintable(toolchain.error);
    // The space in the folder name checks that paths reach the tools as single arguments. The
    // program prints the text from say.c and 6 * 7, then exits with 3, so output and exit status
    // can both be checked.
    write("src dir/main.c", "#include <stdio.h>\n#include <stdlib.h>\n#include \"say.h\"\n"
                            "int main(void) { say(\"hello\"); printf(\"%d\\n\", 6 * 7); exit(3); }\n");
    write("src dir/say.h", "void say(const char *text);\n");
    write("src dir/say.c", "#include <stdio.h>\n#include \"say.h\"\nvoid say(const char *text) { puts(text); }\n");
    write("src dir/start.s", riscvStartFile);
    write("placement.xml", riscvPlacementFile);
    // Three threads for three source files; -echo is what makes the command lines visible to the
    // checks on both runs.
    const QStringList arguments = QStringList{"-type", "Executable", "-project", "app", "-config", "Common",
                                              "-file", "src dir/main.c", "-file", "src dir/say.c", "-file",
                                              "src dir/start.s", "-threadnum", "3", "-echo"}
        + toolchain.qoBuildProperties(at("placement.xml"));
    const ProgramRun build = qo(arguments);
    ASSERT_EQ(build.exitCode, 0) << build.out.constData() << build.err.constData();
    EXPECT_TRUE(build.out.contains("-march=rv32ima -mabi=ilp32")) << build.out.constData();
    const QString elf = at("Output/Common/Exe/app.elf");
    ASSERT_TRUE(QFileInfo::exists(elf));

    QProcess qemu;
    // The program's console output and its exit status travel through semihosting, which is tied
    // to standard output. Monitor and serial port are switched off so that nothing else is mixed
    // in, and without a BIOS the machine starts the program itself.
    qemu.start("qemu-system-riscv32", {"-M", "virt", "-display", "none", "-bios", "none", "-kernel", elf,
                                       "-chardev", "stdio,id=console", "-semihosting-config",
                                       "enable=on,target=native,chardev=console", "-monitor", "none", "-serial",
                                       "none"});
    // A program that hangs or never reaches exit fails here after 20 seconds.
    ASSERT_TRUE(qemu.waitForFinished(20000));
    EXPECT_EQ(qemu.readAllStandardOutput(), "hello\n42\n");
    EXPECT_EQ(qemu.exitCode(), 3);

    // Same arguments, nothing changed: since -echo is still on, the absence of the compiler and
    // linker paths shows that neither tool was run.
    const ProgramRun again = qo(arguments);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.out.contains("/cc1")) << again.out.constData();
    EXPECT_FALSE(again.out.contains("/ld")) << again.out.constData();
}

TEST_F(QoBuildTest, CompilerErrorsFailTheRunWithTheirCount)
{
    RiscvTestToolchain toolchain;
    ASSERT_TRUE(toolchain.make(at("toolchain"))) << qPrintable(toolchain.error);
    write("bad.c", "int f(void) { return missing; }\n");
    // The placement path fills the helper's parameter; the file itself is not written in this
    // test, which links nothing.
    const ProgramRun run = qo(QStringList{"-type", "Library", "-project", "lib", "-config", "Common", "-file", "bad.c"}
                              + toolchain.qoBuildProperties(at("placement.xml")));
    EXPECT_EQ(run.exitCode, 1);
    // Column 22 is where "missing" starts: "int f(void) { return " takes up 21 characters.
    EXPECT_TRUE(run.err.contains("bad.c:1:22: error: 'missing' undeclared")) << run.err.constData();
    // One failed compile gives a count of 1; without -keepgoing no further failure is added to it.
    EXPECT_TRUE(run.err.endsWith("There were 1 build errors\n")) << run.err.constData();
}

} // namespace
