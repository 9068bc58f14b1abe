/*
 * Checks the command lines the project system builds for compiling, assembling, linking and
 * archiving. The fixture writes a small project to disk and fixes the Common values of the
 * settings that matter; a test then stores its own choices for Debug and asks for one build step.
 * The step reports to a recording builder, which starts no tool, and the test compares the
 * recorded words and log lines. Word order is part of what is checked.
 */
#include "SolutionFixture.h"

#include "build/Builder.h"
#include "editor/PunctuationProvider.h"
#include "properties/PropertyClass.h"

namespace {

const QString debug = QStringLiteral("Debug");

// Writes each operation as one line.
class RecordingBuilder : public Builder
{
public:
    void beginGroup(ProjectElement *, const QString &text, const QString &, int) override { log.append("begin " + text); }
    void endGroup(ProjectElement *, const QString &) override { log.append(QStringLiteral("end")); }
    // The log grows with each command, but words holds the arguments of the latest one only. It
    // stays empty when a step ends before running anything, which the failure tests rely on.
    void runCommand(const QString &directory, const QStringList &arguments, const QString &outputFile) override
    {
        log.append("run in " + directory + " making " + outputFile);
        words = arguments;
    }
    void error(const QString &text) override { log.append("error " + text); }

    QStringList log;
    QStringList words;
};

QString quoted(const char *text)
{
    // Takes the quotation marks from the same provider as the application, so expected titles need
    // not spell out which characters are in use.
    return PunctuationProvider::instance().quoted(QString::fromUtf8(text));
}

class CompilerDriverTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the folder helpers, the class list and the project
        // system used below come from it.
        SolutionTest::SetUp();
        // The tool path is built from this macro, which is why the expected commands start with
        // /opt/atrium/bin/compdrv.
        classList.setGlobalMacro(QStringLiteral("AtriumDir"), QStringLiteral("/opt/atrium"));
        write(QStringLiteral("app/main.c"), "int main;\n");
        write(QStringLiteral("app/run.cpp"), "int run;\n");
        write(QStringLiteral("app/start.s"), "nop\n");
        write(QStringLiteral("app/app.ld"), "SECTIONS {}\n");
        write(QStringLiteral("app/map.xml"), "<Root/>\n");
        // The order of the file entries matters: tests pick main.c, run.cpp and start.s as files
        // 0, 1 and 2. The intermediate directory obj is where the list files for linking and
        // archiving are expected.
        write(QStringLiteral("S.qoProject"), "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"S\">\n"
                                             "  <project Name=\"App\">\n"
                                             "    <configuration Name=\"Common\" project_directory=\"app\""
                                             " build_intermediate_directory=\"obj\" project_type=\"Executable\"/>\n"
                                             "    <file file_name=\"main.c\"/>\n    <file file_name=\"run.cpp\"/>\n"
                                             "    <file file_name=\"start.s\"/>\n  </project>\n</solution>\n");
        system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
        project = system->findProject(system->solution(), QStringLiteral("App"));
        files = system->fileNodes(project);
        // A plain starting point, whatever the catalogue's defaults are.
        const char *const plain[][2] = {
            {"build_quietly", "No"},
            {"build_debug_information", "No"},
            {"c_user_include_directories", ""},
            {"linker_printf_fp_enabled", "No"},
            {"linker_printf_fmt_level", "none"},
            {"linker_printf_width_precision_supported", "No"},
            {"linker_printf_wchar_enabled", "No"},
            {"linker_scanf_fp_enabled", "No"},
            {"linker_scanf_fmt_level", "none"},
            {"linker_scanf_character_group_matching_enabled", "No"},
            {"linker_output_format", "None"},
            {"linker_map_file", "No"},
            {"link_include_standard_libraries", "Yes"},
        };
        // These go to Common while set() writes to Debug, so a test's own value overrides them,
        // and removing the Debug settings brings them back.
        for (const auto &setting : plain) {
            system->setPropertyByName(project, QString::fromLatin1(setting[0]), QStringLiteral("Common"),
                                      QString::fromLatin1(setting[1]));
        }
    }

    void set(ProjectElement *node, const char *name, const QString &value)
    {
        // Uses the same configuration that step() asks for; a value stored under another one could
        // be hidden by a Debug value.
        system->setPropertyByName(node, QString::fromLatin1(name), debug, value);
    }

    QStringList step(ProjectElement *node, int kind, const QString &output, const QStringList &inputs,
                     bool dependencies = false)
    {
        // A fresh recorder and a cleared failure flag make each call stand alone, so the log, the
        // words and buildFailed() describe this step and not an earlier one.
        builder = RecordingBuilder();
        system->setBuildFailed(false);
        // The output is passed twice: as the relative name that appears after "-o", and as the
        // full path that the builder is told the command makes.
        system->toolCommandLine(node, debug, kind, output, at("app/" + output), inputs, &builder, 0, false, false,
                                dependencies);
        return builder.words;
    }

    RecordingBuilder builder;
    ProjectElement *project = nullptr;
    ProjectElementList files;
};

TEST_F(CompilerDriverTest, CompileCommandsCarryTheNodesOptions)
{
    ProjectElement *c = files.at(0);
    // "-v" is there because build_quietly is No in the starting values; the quiet C++ compile
    // further down lacks it.
    EXPECT_EQ(step(c, ProjectSystem::CompileC, "obj/main.o", {"main.c"}),
              (QStringList{"/opt/atrium/bin/compdrv", "-v", "-c", "-xc", "main.c", "-o", "obj/main.o"}));
    // The group title shows the bare file name, and the command runs in the project directory, so
    // relative names on the command line are resolved from there.
    EXPECT_EQ(builder.log, (QStringList{"begin Compiling " + quoted("main.c"),
                                        "run in " + at("app") + " making " + at("app/obj/main.o"), "end"}));

    set(c, "c_user_include_directories", QStringLiteral("inc;$(ProjectDir)/gen"));
    set(c, "c_preprocessor_definitions", QStringLiteral("A=1;B\\;C"));
    set(c, "c_preprocessor_undefinitions", QStringLiteral("NDEBUG"));
    set(c, "default_code_section", QStringLiteral(".fast"));
    set(c, "c_additional_options", QStringLiteral("-O2;-g3"));
    set(c, "c_only_additional_options", QStringLiteral("-std=c11"));
    set(c, "build_debug_information", QStringLiteral("Yes"));
    set(c, "build_treat_warnings_as_errors", QStringLiteral("Yes"));
    set(c, "cpp_enable_exceptions", QStringLiteral("Yes"));
    // Lists are split at semicolons, but an escaped one stays in its item: A=1;B\;C gives -DA=1
    // and -DB;C. Macros are expanded in the include paths. The dependency file takes its name from
    // the output, obj/main.o giving obj/main.d, and appears because the last argument is true.
    // General C options come before the ones for C only, each with its own -Wc prefix.
    EXPECT_EQ(step(c, ProjectSystem::CompileC, "obj/main.o", {"main.c"}, true),
              (QStringList{"/opt/atrium/bin/compdrv", "-v", "-we", "-c", "-xc", "main.c", "-g", "-Iinc",
                           "-I" + at("app/gen"), "-DA=1", "-DB;C", "-UNDEBUG", "-depend", "obj/main.d", "-Rc,.fast",
                           "-Wc,-O2", "-Wc,-g3", "-Wc,-std=c11", "-o", "obj/main.o"}))
        << "a C file gets no C++ options";

    ProjectElement *cpp = files.at(1);
    set(cpp, "cpp_enable_exceptions", QStringLiteral("Yes"));
    set(cpp, "cpp_enable_rtti", QStringLiteral("Yes"));
    set(cpp, "build_quietly", QStringLiteral("Yes"));
    set(cpp, "build_suppress_warnings", QStringLiteral("Yes"));
    // Settings belong to one file node: none of the options stored on main.c turn up here, and the
    // language word follows the kind of step.
    EXPECT_EQ(step(cpp, ProjectSystem::CompileCpp, "obj/run.o", {"run.cpp"}),
              (QStringList{"/opt/atrium/bin/compdrv", "-w", "-c", "-xc++", "run.cpp", "-exceptions", "-rtti", "-o",
                           "obj/run.o"}));

    ProjectElement *assembly = files.at(2);
    set(assembly, "asm_additional_options", QStringLiteral("-march=rv32i"));
    set(assembly, "default_code_section", system->findPropertyClass(QStringLiteral("default_code_section"))->defaultValue());
    // Assembler options get the prefix -Wa instead of -Wc.
    EXPECT_EQ(step(assembly, ProjectSystem::Assemble, "obj/start.o", {"start.s"}),
              (QStringList{"/opt/atrium/bin/compdrv", "-v", "-c", "-xasm", "start.s", "-Wa,-march=rv32i", "-o",
                           "obj/start.o"}))
        << "a section at its default adds nothing";
    EXPECT_EQ(builder.log.first(), "begin Assembling " + quoted("start.s"));
}

TEST_F(CompilerDriverTest, OptionsFromAFileAndAFileThatCannotBeRead)
{
    // Lines starting with // or # are skipped and each remaining line becomes one option. The
    // setting names the file relative to the project directory.
    write(QStringLiteral("app/opts.txt"), "// comment\n-Os\n# also a comment\n-ffunction-sections\n");
    ProjectElement *c = files.at(0);
    set(c, "c_additional_options_from_file", QStringLiteral("opts.txt"));
    // The first five words are the tool, -v, -c, -xc and main.c, so the options from the file
    // start at index 5.
    EXPECT_EQ(step(c, ProjectSystem::CompileC, "obj/main.o", {"main.c"}).mid(5, 2),
              (QStringList{"-Wc,-Os", "-Wc,-ffunction-sections"}));

    set(c, "c_additional_options_from_file", QStringLiteral("missing.txt"));
    // The returned words are not needed here; the log and the failure flag tell the outcome.
    step(c, ProjectSystem::CompileC, "obj/main.o", {"main.c"});
    EXPECT_EQ(builder.log, QStringList{QStringLiteral("error Cannot load options file: missing.txt")})
        << "no group and no command";
    EXPECT_TRUE(system->buildFailed());
}

TEST_F(CompilerDriverTest, LinkCommandsAndTheLibraryLetters)
{
    const struct
    {
        const char *name;
        QStringList settings; // name=value pairs set on the project
        // Letters join up in a fixed order: long with width and precision gives lp, and wide
        // characters add w. Level int adds nothing beside f for printf but gives i for scanf, and
        // an unknown level gives no letter. A manual script shuts out the memory map, and a memory
        // map shuts out the placement segments. Empty items vanish, so a=1;;b=2 gives two -d
        // words.
        QStringList expected; // the words between the input list and "-o"
    } cases[] = {
        {"nothing chosen", {}, {"-printf=", "-scanf="}},
        {"printf without floating point, long, width and precision",
         {"linker_printf_fp_enabled=No", "linker_printf_fmt_level=long", "linker_printf_width_precision_supported=Yes"},
         {"-printf=lp", "-scanf="}},
        {"and wide characters",
         {"linker_printf_fp_enabled=No", "linker_printf_fmt_level=long", "linker_printf_width_precision_supported=Yes",
          "linker_printf_wchar_enabled=Yes"},
         {"-printf=lpw", "-scanf="}},
        {"printf with doubles", {"linker_printf_fp_enabled=Double", "linker_printf_fmt_level=long long"},
         {"-printf=dll", "-scanf="}},
        {"printf with floats", {"linker_printf_fp_enabled=Float", "linker_printf_fmt_level=int"}, {"-printf=f", "-scanf="}},
        {"scanf int with character classes",
         {"linker_scanf_fp_enabled=No", "linker_scanf_fmt_level=int", "linker_scanf_character_group_matching_enabled=Yes"},
         {"-printf=", "-scanf=ic"}},
        {"scanf of an unknown level", {"linker_scanf_fmt_level=huge", "linker_scanf_character_group_matching_enabled=Yes"},
         {"-printf=", "-scanf=c"}},
        {"a manual linker script", {"link_use_linker_script_file=Yes", "link_linker_script_file=app.ld",
                                    "linker_memory_map_file=map.xml"},
         {"-T<script>", "-printf=", "-scanf="}},
        {"a memory map and no placement", {"linker_memory_map_file=map.xml", "linker_memory_map_macros=A=1",
                                           "linker_section_placements_segments=FLASH RX 0x0 0x100"},
         {"-memorymap", "map.xml", "-memorymapmacros", "A=1", "-printf=", "-scanf="}},
        {"segments without a memory map", {"linker_section_placements_segments=FLASH RX 0x0 0x100"},
         {"-placementsegments", "FLASH RX 0x0 0x100", "-printf=", "-scanf="}},
        {"output format, libraries, map, symbols and options",
         {"linker_output_format=hex", "link_include_standard_libraries=No", "linker_map_file=Yes",
          "link_symbol_definitions=a=1;;b=2", "linker_keep_symbols=keep", "linker_additional_options=--gc-sections",
          "linker_patch_build_command=patch $(TargetPath)"},
         {"-printf=", "-scanf=", "-Fhex", "-l-", "-M", "-da=1", "-db=2", "-Kkeep", "-Wl,--gc-sections", "-patch",
          "patch <target>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one project, so settings left by the previous case would leak into this
        // one. The first case may find no Debug settings to remove.
        if (ProjectElement *settings = project->findConfiguration(debug))
            system->removeNode(settings, true);
        for (const QString &setting : c.settings) {
            // Splits at the first equals sign only, because values may contain more:
            // link_symbol_definitions=a=1;;b=2 has the value a=1;;b=2.
            const qsizetype equals = setting.indexOf('=');
            set(project, setting.left(equals).toLatin1().constData(), setting.mid(equals + 1));
        }
        const QStringList words = step(project, ProjectSystem::LinkExecutable, "App.elf", {"obj/main.o", "obj/run.o"});
        // Four fixed words in front and two at the end are cut off below, so fewer than 6 would
        // make the slices meaningless.
        ASSERT_GE(words.size(), 6);
        // The object files are not on the command line; a list file named after the output,
        // App.elf giving obj/App.ind, stands in for them.
        EXPECT_EQ(words.mid(0, 4), (QStringList{"/opt/atrium/bin/compdrv", "-v", "-inputfiles", "obj/App.ind"}));
        QStringList expected = c.expected;
        for (QString &word : expected) {
            // The placeholders stand for paths that depend on the temporary folder and are known
            // only at run time.
            word.replace(QStringLiteral("<script>"), at(QStringLiteral("app/app.ld")));
            word.replace(QStringLiteral("<target>"), system->expandMacros(project, QStringLiteral("$(TargetPath)"), debug));
        }
        EXPECT_EQ(words.mid(4, words.size() - 6), expected);
        EXPECT_EQ(words.mid(words.size() - 2), (QStringList{"-o", "App.elf"}));
        EXPECT_EQ(builder.log.first(), "begin Linking " + quoted("App.elf"));
        EXPECT_EQ(builder.log.last(), QStringLiteral("end"));
    }
}

TEST_F(CompilerDriverTest, ArchivesPassTheirInputsInAListFile)
{
    const QStringList words = step(project, ProjectSystem::ArchiveLibrary, "lib/libApp.a",
                                   {"obj/a.o", "obj/b.o", "$(ProjectDir)/obj/c.o"});
    // Only the base name of lib/libApp.a is used for the list file, which goes to the intermediate
    // directory rather than beside the archive.
    EXPECT_EQ(words, (QStringList{"/opt/atrium/bin/compdrv", "-v", "-inputfiles", "obj/libApp.ind", "-ar", "-o",
                                  "lib/libApp.a"}));
    // The list has one input per line with macros already expanded, and the last line ends with a
    // newline too.
    EXPECT_EQ(read(QStringLiteral("app/obj/libApp.ind")), "obj/a.o\nobj/b.o\n" + at("app").toStdString() + "/obj/c.o\n");
    EXPECT_EQ(builder.log.first(), "begin Archiving " + quoted("libApp.a"));

    // A list file whose place is taken by a folder cannot be written.
    QDir().mkpath(at(QStringLiteral("app/obj/libOther.ind")));
    step(project, ProjectSystem::ArchiveLibrary, "libOther.a", {"obj/a.o"});
    // The error is the sole log entry: the list file is written before any group is opened or
    // command run.
    EXPECT_EQ(builder.log, QStringList{"error Cannot open file: " + at("app/obj/libOther.ind")});
    EXPECT_TRUE(system->buildFailed());
    EXPECT_TRUE(step(project, ProjectSystem::InputAsIs, "x", {"y"}).isEmpty()) << "other kinds run no command";
}

} // namespace
