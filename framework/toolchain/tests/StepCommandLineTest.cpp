// The command lines of the product toolchain's build steps for a set of property values,
// written from the step tables; nothing runs.
#include "ToolchainFixture.h"

#include "testsupport/QStringPrinter.h"

#include <QFile>

namespace {

struct Setting
{
    const char *name;
    const char *value;
};

// Starts from quiet builds without debug information or system include directories, then lets each
// test change project properties and compare what the recording builder logged.
class StepCommandLineTest : public ToolchainFixture
{
protected:
    void SetUp() override
    {
        // Has to run first: the set calls below need the project and the property classes it
        // creates.
        ToolchainFixture::SetUp();
        set(project, "c_system_include_directories", QString());
        set(project, "build_quietly", QStringLiteral("Yes"));
        set(project, "build_debug_information", QStringLiteral("No"));
    }

    // Values go on the project even when the step runs on a file; the expected command lines show
    // that the file takes them from there.
    void apply(std::initializer_list<Setting> settings)
    {
        for (const Setting &setting : settings)
            set(project, setting.name, QString::fromLatin1(setting.value));
    }

    // The preprocessor arguments every front-end command of the fixture's project carries.
    QString macros() const
    {
        return QStringLiteral("-nostdinc -I. -D__SIZEOF_WCHAR_T=4 -D__AMB_ZEZAR -D__HEAP_SIZE__=1024 "
                              "-D__AMB_VERSION=42200 -D__GNU_LINKER");
    }
    // Options that close the code generation part of each C command in the table: they follow the
    // language standard and any optimisation or debug options.
    QString codeGeneration() const
    {
        return QStringLiteral("-fomit-frame-pointer -fno-dwarf2-cfi-asm -fno-builtin -ffunction-sections "
                              "-fdata-sections -fshort-enums -fno-common");
    }
    QString source() const { return folder.path() + QStringLiteral("/main.c"); }
};

// Compares the whole log, so the order of the group, its commands and the end counts as much as
// the arguments. Without kept assembly, cc1 writes main.asm, as turns it into main.o and fremove
// deletes it; with arm_keep_assembly the fremove entry is missing.
TEST_F(StepCommandLineTest, CompileTable)
{
    struct Case
    {
        const char *name;
        std::initializer_list<Setting> settings;
        QStringList expected;
    };
    const QString cc1 = QStringLiteral("run /tc/cc1 -fmessage-length=0 -fno-diagnostics-show-caret ");
    // The dependency file has an absolute path, but the target named inside it is the output name
    // as the step got it.
    const QString dependencies = QStringLiteral("-MD ") + obj("main.d") + QStringLiteral(" -MQ obj/main.o");
    // In the last row an architecture and ABI of "None" leave out -march and -mabi altogether.
    const Case cases[] = {
        {"gcc C, absolute paths",
         {{"rv_architecture", "rv32imac"}},
         {QStringLiteral("group Compiling 'main.c'"),
          cc1 + QStringLiteral("-march=rv32imac -mabi=ilp32 ") + macros() + QLatin1Char(' ') + dependencies
              + QStringLiteral(" -quiet -std=gnu99 ") + codeGeneration() + QLatin1Char(' ') + source()
              + QStringLiteral(" -o ") + obj("main.asm"),
          QStringLiteral("run /tc/as --traditional-format -march=rv32imac -mabi=ilp32 ") + obj("main.asm")
              + QStringLiteral(" -o obj/main.o"),
          QStringLiteral("run fremove ") + obj("main.asm"), QStringLiteral("end")}},
        {"gcc C, relative paths, warnings, link-time optimisation and kept assembly",
         {{"arm_supply_absolute_file_path", "No"},
          {"build_treat_warnings_as_errors", "Yes"},
          {"gcc_enable_all_warnings", "Yes"},
          {"build_quietly", "No"},
          {"link_time_optimization", "Yes"},
          {"arm_keep_assembly", "Yes"},
          {"gcc_optimization_level", "Optimize For Size"}},
         {QStringLiteral("group Compiling 'main.c'"),
          cc1 + QStringLiteral("-march=rv32ima -mabi=ilp32 ") + macros()
              + QStringLiteral(" -MD obj/main.d -MQ obj/main.o -Werror -Wall -Wextra -Wstrict-prototypes -v -std=gnu99 -Os ")
              + codeGeneration() + QStringLiteral(" main.c -flto -o obj/main.asm"),
          QStringLiteral("run /tc/as --traditional-format -march=rv32ima -mabi=ilp32 obj/main.asm -o obj/main.o"),
          QStringLiteral("end")}},
        {"gcc C with debug information and no dependencies wanted",
         {{"build_debug_information", "Yes"}, {"gcc_debugging_level", "Level 2"}, {"gcc_dwarf_version", "dwarf-4"},
          {"rv_architecture", "None"}, {"rv_abi", "None"}},
         {QStringLiteral("group Compiling 'main.c'"),
          cc1 + macros() + QStringLiteral(" -quiet -std=gnu99 -gdwarf-4 -g2 -gpubnames ") + codeGeneration()
              + QLatin1Char(' ') + source() + QStringLiteral(" -o ") + obj("main.asm"),
          QStringLiteral("run /tc/as --traditional-format ") + obj("main.asm") + QStringLiteral(" -o obj/main.o"),
          QStringLiteral("run fremove ") + obj("main.asm"), QStringLiteral("end")}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Builds a new project system for each row so that settings do not pile up. gtest has
        // already called SetUp once, and its closing TearDown comes after the loop's own; that
        // works because resetting an empty pointer does nothing.
        SetUp();
        apply(testCase.settings);
        // The row's name is also a switch: text containing "no dependencies" turns them off, so
        // renaming a row can change what it tests.
        const bool withDependencies = std::string(testCase.name).find("no dependencies") == std::string::npos;
        step(file, ProjectSystem::CompileC, QStringLiteral("obj/main.o"), {QStringLiteral("main.c")}, 0,
             withDependencies);
        EXPECT_EQ(builder.log, testCase.expected);
        TearDown();
        // The builder belongs to the test object and outlives TearDown, so its log would run on
        // into the next row.
        builder.log.clear();
    }
}

TEST_F(StepCommandLineTest, KeptPreprocessorOutputCompilesThePreprocessedFile)
{
    apply({{"arm_keep_preprocessor_output", "Yes"}});
    step(file, ProjectSystem::CompileC, QStringLiteral("obj/main.o"), {QStringLiteral("main.c")});
    // One command more than the three of a plain compile, as preprocessing becomes a run of its
    // own.
    ASSERT_EQ(builder.commands.size(), 4);
    const QStringList preprocess = builder.commands.at(0);
    EXPECT_EQ(preprocess.mid(preprocess.size() - 4), (QStringList{source(), "-E", "-o", obj("main_PP.c")}));
    EXPECT_TRUE(preprocess.contains("-MD"));
    const QStringList compile = builder.commands.at(1);
    // Dependencies come from the preprocessing run; the second run reads main_PP.c, where the
    // includes are already expanded.
    EXPECT_FALSE(compile.contains("-MD"));
    EXPECT_FALSE(compile.contains("-MQ"));
    EXPECT_FALSE(compile.contains(source()));
    EXPECT_EQ(compile.mid(compile.size() - 4), (QStringList{"-fpreprocessed", obj("main_PP.c"), "-o", obj("main.asm")}));
    EXPECT_EQ(builder.log.first(), "group Preprocessing main.c");
}

TEST_F(StepCommandLineTest, ClangCompilesToTheObjectWithTargetFeatures)
{
    set(project, "arm_compiler_variant", QStringLiteral("clang"));
    set(project, "rv_architecture", QStringLiteral("rv32imac"));
    step(file, ProjectSystem::CompileC, QStringLiteral("obj/main.o"), {QStringLiteral("main.c")});
    // clang emits the object itself, so one command replaces the compile, assemble and remove
    // sequence.
    ASSERT_EQ(builder.commands.size(), 1);
    const QStringList clang = builder.commands.first();
    EXPECT_EQ(clang.first(), "/atrium/llvm/bin/clang");
    const QString line = clang.join(' ');
    // Each letter after the base "rv32i" becomes a target feature: "mac" gives +m, +a and +c, in
    // that order.
    EXPECT_TRUE(line.contains("-triple riscv32-unknown-unknown-elf -target-feature +m -target-feature +a "
                              "-target-feature +c -target-abi ilp32"))
        << qPrintable(line);
    EXPECT_TRUE(line.contains("-dependency-file " + obj("main.d") + " -sys-header-deps -MT obj/main.o"));
    EXPECT_EQ(clang.mid(clang.size() - 3), (QStringList{"-emit-obj", "-o", "obj/main.o"}));
    // SetUp asks for a quiet build, yet cc1's option for it must not reach clang.
    EXPECT_FALSE(clang.contains("-quiet"));
    EXPECT_EQ(builder.log.last(), "end");
}

TEST_F(StepCommandLineTest, ClangRefusesAnInstructionSetItCannotBuild)
{
    set(project, "arm_compiler_variant", QStringLiteral("clang"));
    set(project, "rv_architecture", QStringLiteral("rv32emac"));
    set(project, "rv_abi", QStringLiteral("ilp32e"));
    step(file, ProjectSystem::CompileC, QStringLiteral("obj/main.o"), {QStringLiteral("main.c")});
    EXPECT_TRUE(builder.commands.isEmpty());
    // The error is the last entry, so no "end" follows it, and the build is marked as failed.
    EXPECT_EQ(builder.log.last(), "error clang cannot build for RISC-V ISA rv32emac with ABI ilp32e");
    EXPECT_TRUE(system->buildFailed());
}

// An assembly source goes through cc1 as preprocessor, then the chosen assembler, then the removal
// of start_PP.s; only the middle program and its tail differ between the rows.
TEST_F(StepCommandLineTest, AssembleTable)
{
    ProjectElement *assembly = addFile("start.s");
    struct Case
    {
        const char *variant;
        const char *program;
        const char *tail;
    };
    // The gcc row expects -gdwarf-4 although the property is set to dwarf-2. The Velkor row has no
    // tail, so neither debug information nor fatal warnings add an option there.
    const Case cases[] = {
        {"gcc", "/tc/as --traditional-format -march=rv32ima -mabi=ilp32", " -g -gdwarf-4 --fatal-warnings"},
        {"Velkor", "/atrium/bin/velkor-as -march=rv32ima -mabi=ilp32", ""},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.variant);
        // The loop keeps one project and one builder, so earlier entries have to go before the
        // indexes below make sense.
        builder.log.clear();
        builder.commands.clear();
        set(project, "arm_assembler_variant", QString::fromLatin1(testCase.variant));
        set(project, "build_debug_information", QStringLiteral("Yes"));
        set(project, "gcc_dwarf_version", QStringLiteral("dwarf-2"));
        set(project, "build_treat_warnings_as_errors", QStringLiteral("Yes"));
        step(assembly, ProjectSystem::Assemble, QStringLiteral("obj/start.o"), {QStringLiteral("start.s")});
        ASSERT_EQ(builder.commands.size(), 3);
        const QString preprocess = builder.commands.at(0).join(' ');
        EXPECT_TRUE(preprocess.startsWith("/tc/cc1 -fmessage-length=0 -fno-diagnostics-show-caret -E -march=rv32ima"));
        EXPECT_TRUE(preprocess.endsWith("-Werror -quiet -lang-asm " + folder.path() + "/start.s -o " + obj("start_PP.s")));
        EXPECT_EQ(builder.commands.at(1).join(' '),
                  QString::fromLatin1(testCase.program) + " " + obj("start_PP.s") + " -o obj/start.o" + testCase.tail);
        EXPECT_EQ(builder.commands.at(2).join(' '), "fremove " + obj("start_PP.s"));
        EXPECT_EQ(builder.log.first(), "group Assembling 'start.s'");
    }
}

TEST_F(StepCommandLineTest, RenamedCodeSectionRunsObjcopyOnTheObject)
{
    ProjectElement *assembly = addFile("start.s");
    set(project, "default_code_section", QStringLiteral(".fast"));
    set(project, "arm_keep_preprocessor_output", QStringLiteral("Yes"));
    step(assembly, ProjectSystem::Assemble, QStringLiteral("obj/start.o"), {QStringLiteral("start.s")});
    // Keeping the preprocessor output drops the fremove command, which makes objcopy the third.
    ASSERT_EQ(builder.commands.size(), 3);
    const QString object = "obj/start.o";
    // Input and output are the same file: the section is renamed in place.
    EXPECT_EQ(builder.commands.at(2), (QStringList{"/tc/objcopy", object, object, "--rename-section", ".text=.fast"}));
}

// Covers a link from start to end: script generation in a group of its own, then ld reading its
// inputs from a list file, then objcopy once for gap filling and once for the hex file.
TEST_F(StepCommandLineTest, GnuLinkWithGeneratedScript)
{
    set(project, "linker_section_placements_segments", QStringLiteral("RAM RWX 0x80000000 0x10000"));
    set(project, "linker_section_placement_file", QString());
    set(project, "link_standard_libraries_directory", QStringLiteral("/lib"));
    set(project, "arm_linker_gap_fill", QStringLiteral("0x1ff"));
    set(project, "linker_output_format", QStringLiteral("hex"));
    set(project, "linker_keep_symbols", QStringLiteral("a;;b"));
    step(project, ProjectSystem::LinkExecutable, QStringLiteral("out/app.elf"), {QStringLiteral("obj/main.o")});
    const QString ind = obj("app.ind");
    QFile list(ind);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The object comes first and the libraries after it, their names carrying the architecture.
    EXPECT_EQ(list.readAll(), QByteArray("\"obj/main.o\"\n\"/lib/libm_rv32ima.a\"\n\"/lib/libc_rv32ima.a\"\n"
                                         "\"/lib/libcpp_rv32ima.a\"\n\"/lib/libdebugio_rv32ima.a\"\n"
                                         "\"/lib/libvfprintf_rv32ima.o\"\n\"/lib/libvfscanf_rv32ima.o\"\n"));
    // Some values change on the way: a gap fill of 0x1ff comes out as 0xff, "a;;b" gives -ua and
    // -ub with the empty item skipped, and the hex file gets an absolute path while app.elf stays
    // relative.
    const QStringList expected = {
        "group Generating linker script 'app.ld'",
        "run /atrium/bin/makeldscript -memory-map-segments RAM RWX 0x80000000 0x10000 -check-segment-overflow "
        "-symbols __STACKSIZE__=1024;__HEAPSIZE__=1024 " + obj("app.ld"),
        "end",
        "group Linking app.elf",
        "run /tc/ld -X --omagic -e_start --defsym=__vfprintf=__vfprintf_int_nwp --defsym=__vfscanf=__vfscanf_int "
        "--fatal-warnings -m elf32lriscv --no-warn-rwx-segments --gc-sections -T" + obj("app.ld")
            + " -Map out/app.map -ua -ub -o out/app.elf --emit-relocs --start-group @" + ind + " --end-group",
        "run /tc/objcopy out/app.elf out/app.elf --gap-fill 0xff",
        "run /tc/objcopy out/app.elf " + folder.path() + "/out/app.hex -Oihex",
        "end",
    };
    EXPECT_EQ(builder.log, expected);
}

TEST_F(StepCommandLineTest, LinkErrorsEndTheStepBeforeAnyCommand)
{
    struct Case
    {
        const char *name;
        std::initializer_list<Setting> settings;
        const char *error;
    };
    const Case cases[] = {
        {"product linker without a script", {{"arm_linker_variant", "Velkor"}}, "linker script must be specified"},
        {"no memory description",
         {{"linker_section_placements_segments", ""}},
         "no linker script, memory map file or section placement segments specified"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SetUp();
        apply(testCase.settings);
        step(project, ProjectSystem::LinkExecutable, QStringLiteral("app.elf"), {QStringLiteral("obj/main.o")});
        EXPECT_TRUE(builder.commands.isEmpty());
        // A lone error entry proves that the check comes before any group is opened.
        EXPECT_EQ(builder.log, QStringList{QStringLiteral("error ") + testCase.error});
        EXPECT_TRUE(system->buildFailed());
        TearDown();
        builder.log.clear();
    }
}

TEST_F(StepCommandLineTest, ArchiveRunsOneCommandOnTheInputList)
{
    QFile old(folder.path() + "/libx.a");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    step(project, ProjectSystem::ArchiveLibrary, QStringLiteral("libx.a"), {QStringLiteral("obj/a b.o")});
    // ar -rcs adds to an existing archive, so old members would stay; the step deletes the file
    // beforehand, and nothing creates it again as no command runs.
    EXPECT_FALSE(QFile::exists(folder.path() + "/libx.a"));
    EXPECT_EQ(builder.log, (QStringList{"group Archiving 'libx.a'", "run /tc/ar -rcs libx.a @" + obj("libx.ind"), "end"}));
}

// An empty log means that not even a group is opened for these kinds.
TEST_F(StepCommandLineTest, OtherStepKindsDoNothing)
{
    for (int kind : {0, 1, 5, 6, 9, 10}) {
        step(file, kind, QStringLiteral("x"), {QStringLiteral("main.c")});
        EXPECT_TRUE(builder.log.isEmpty()) << kind;
    }
}

TEST_F(StepCommandLineTest, ResponseFileEscapesQuotesAndBackslashesInUtf8)
{
    const QString list = folder.path() + "/list.ind";
    ASSERT_TRUE(system->writeResponseFile(project, "Common", list, {"a\\b.o", "with \"quote\".o", "ünï.o"}));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each backslash and inner quote gains one backslash: a\b.o is written as "a\\b.o".
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "\"a\\\\b.o\"\n\"with \\\"quote\\\".o\"\n\"ünï.o\"\n");
}

TEST_F(StepCommandLineTest, ShowOnlyBuildWritesAndRemovesNothing)
{
    QFile old(folder.path() + "/libx.a");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    system->setShowCommandsOnly(true);
    step(project, ProjectSystem::ArchiveLibrary, QStringLiteral("libx.a"), {QStringLiteral("a.o")});
    system->setShowCommandsOnly(false);
    // In the archive test above the same step deletes libx.a; here the file stays and no input
    // list is written, yet the ar command is still recorded.
    EXPECT_TRUE(QFile::exists(folder.path() + "/libx.a"));
    EXPECT_FALSE(QFile::exists(obj("libx.ind")));
    EXPECT_EQ(builder.commands.size(), 1);
}

TEST_F(StepCommandLineTest, CompilerDriverOptionsTable)
{
    // An empty heap size becomes __HEAPSIZE__=0 instead of dropping the symbol, and the fill value
    // 0xFF is written in lower case.
    apply({{"gcc_optimization_level", "Debug"}, {"arm_linker_additional_output_file_gap_fill", "0xFF"},
           {"gcc_entry_point", ""}, {"stack_size", "2048"}, {"heap_size", ""}});
    QStringList link;
    system->compilerDriverOptions(project, "Common", ProjectSystem::LinkExecutable, link);
    EXPECT_EQ(link, (QStringList{"-shortenums", "-Og", "-e", "-we", "-kldscript", "-fill=0xff", "-emit-relocs",
                                 "-arch=rv32ima", "-abi=ilp32", "-d__STACKSIZE__=2048", "-d__HEAPSIZE__=0"}));
    // The step kind selects the options: the fill and memory size options appear for the link
    // only, -std for the compile only.
    QStringList compile;
    system->compilerDriverOptions(file, "Common", ProjectSystem::CompileC, compile);
    EXPECT_EQ(compile, (QStringList{"-shortenums", "-Og", "-std=gnu99", "-arch=rv32ima", "-abi=ilp32"}));
}

} // namespace
