// Build kinds, file kinds, per-file names and the library variants of nodes.
#include "BuildTestFixture.h"

#include "project/BuildRequestFlags.h"

namespace {

const QString debug = QStringLiteral("Debug");

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class NodeFactsTest : public BuildTestFixture
{
};

} // namespace

// Each case builds a fresh project, sets its properties and asks for the build kind. The kind
// depends on the project type first, then on the file's type, with exclusion overriding both.
TEST_F(NodeFactsTest, BuildKindOfFilesAndProjects)
{
    struct Case
    {
        const char *projectType;
        const char *fileName; // null: the project itself
        std::initializer_list<std::pair<const char *, const char *>> properties;
        // In the table 0 stands for nothing to build, 1 for excluded, 2 to 4 for C, C++ and
        // assembly sources, 5 for something already built, and 7 to 10 for executable, library,
        // staging and combining projects.
        int kind;
        bool excluded;
    };
    // Some rows hold edge cases. An upper-case .C is still C, not C++. Exclusion gives 1 even for
    // link.ld, which would otherwise be 0. Sources of an externally built project count only once
    // the project has a command for them. An external link command makes the project a 7, but
    // naming the built file as well turns it back into a 5.
    const Case cases[] = {
        {"Executable", "main.c", {}, 2, false},
        {"Executable", "main.c", {{"build_exclude_from_build", "Yes"}}, 1, true},
        {"Executable", "main.C", {}, 2, false},
        {"Executable", "util.cpp", {}, 3, false},
        {"Executable", "start.S", {}, 4, false},
        {"Executable", "boot.asm", {}, 4, false},
        {"Executable", "prebuilt.o", {}, 5, false},
        {"Executable", "vendor.a", {}, 5, false},
        {"Executable", "other.elf", {}, 5, false},
        {"Executable", "link.ld", {}, 0, false},
        {"Executable", "link.ld", {{"build_exclude_from_build", "Yes"}}, 1, true},
        {"Executable", "notes.txt", {}, 0, false},
        {"Executable", "header.h", {}, 0, false},
        {"Executable", "named.txt", {{"file_type", "C++"}}, 3, false},
        {"Externally Built Executable", "main.c", {}, 0, false},
        {"Externally Built Executable", "main.c", {{"external_c_compile_command", "cc $(InputPath)"}}, 2, false},
        {"Externally Built Library", "start.s", {{"external_assemble_command", "as"}}, 4, false},
        {"Staging", "notes.txt", {}, 9, false},
        {"Staging", "main.c", {{"build_exclude_from_build", "Yes"}}, 1, true},
        {"Combining", "main.c", {}, 0, false},
        {"Executable", nullptr, {}, 7, false},
        {"Library", nullptr, {}, 8, false},
        {"Object file", nullptr, {}, 0, false},
        {"Staging", nullptr, {}, 9, false},
        {"Combining", nullptr, {}, 10, false},
        {"Externally Built Executable", nullptr, {}, 5, false},
        {"Externally Built Executable", nullptr, {{"external_link_command", "ld"}}, 7, false},
        {"Externally Built Executable", nullptr, {{"external_link_command", "ld"}, {"external_build_file_name", "a.elf"}}, 5, false},
        {"Externally Built Library", nullptr, {}, 5, false},
        {"Externally Built Library", nullptr, {{"external_archive_command", "ar"}}, 8, false},
        {"Externally Built Object file", nullptr, {}, 0, false},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.projectType) + " " + (c.fileName ? c.fileName : "(project)"));
        // The running number gives each case a project of its own, so properties set for one row
        // can't reach the next.
        ProjectElement *project = addProject(QStringLiteral("P%1").arg(++number), QString::fromUtf8(c.projectType));
        ProjectElement *node = c.fileName ? addFile(project, QString::fromUtf8(c.fileName)) : project;
        for (const auto &[name, value] : c.properties) {
            // The file's own facts on the file, the rest on its project.
            const QString key = QString::fromUtf8(name);
            // External commands have to sit on the project to be seen from its files. For a row
            // without a file, node and project are the same element and the choice makes no
            // difference.
            const bool own = key.startsWith(QLatin1String("file_")) || key.startsWith(QLatin1String("build_"));
            set(own ? node : project, key, QString::fromUtf8(value));
        }
        EXPECT_EQ(system->projectType(node, debug), c.kind);
        EXPECT_EQ(system->isExcludedFromBuild(node, debug), c.excluded);
    }
}

// Pins where the yes-or-no questions differ from each other, mainly for excluded files and for
// files of externally built projects.
TEST_F(NodeFactsTest, PredicatesOfProjectsAndFiles)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *external = addProject(QStringLiteral("Ext"), QStringLiteral("Externally Built Executable"));
    ProjectElement *lib = addProject(QStringLiteral("Lib"), QStringLiteral("Library"));
    ProjectElement *source = addFile(app, QStringLiteral("main.c"));
    ProjectElement *excluded = addFile(app, QStringLiteral("off.c"));
    set(excluded, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));
    ProjectElement *externalSource = addFile(external, QStringLiteral("main.c"));
    set(external, QStringLiteral("external_c_compile_command"), QStringLiteral("cc"));

    EXPECT_TRUE(system->isExecutable(app, debug));
    EXPECT_TRUE(system->isExecutable(external, debug));
    EXPECT_FALSE(system->isExecutable(lib, debug));
    // A null node is a valid question and gets a plain no.
    EXPECT_FALSE(system->isExecutable(nullptr, debug));
    EXPECT_TRUE(system->isBuildable(source, debug));
    // Exclusion does not make a file unbuildable here; it is reported by isExcludedFromBuild
    // instead.
    EXPECT_TRUE(system->isBuildable(excluded, debug));
    EXPECT_TRUE(system->isCompilable(source, debug));
    EXPECT_TRUE(system->isBuildable(externalSource, debug));
    // The external project's command makes its source buildable, but the file does not count as
    // compilable.
    EXPECT_FALSE(system->isCompilable(externalSource, debug));
    EXPECT_TRUE(system->hasFileBuildStep(source, debug));
    // A project has no file build step, even though it is built itself.
    EXPECT_FALSE(system->hasFileBuildStep(app, debug));

    // The first file of the type whose exclusion is "No", however that value is reached.
    ProjectElement *folder = addFolder(app, QStringLiteral("scripts"));
    ProjectElement *skipped = addFile(folder, QStringLiteral("a.js"));
    set(skipped, QStringLiteral("file_type"), QStringLiteral("Target Script"));
    set(skipped, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));
    ProjectElement *found = addFile(folder, QStringLiteral("b.js"));
    set(found, QStringLiteral("file_type"), QStringLiteral("Target Script"));
    // Both scripts have the right type; a.js comes first in the tree but is excluded, so the
    // search has to go on to b.js inside the folder.
    EXPECT_EQ(system->findFileOfType(app, debug, QStringLiteral("Target Script")), found);
    set(folder, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));
    // b.js has no exclusion of its own. It now takes "Yes" from its folder, which leaves no script
    // to find.
    EXPECT_EQ(system->findFileOfType(app, debug, QStringLiteral("Target Script")), nullptr);
    EXPECT_EQ(system->findFileOfType(app, debug, QStringLiteral("Reset Script")), nullptr);
}

// An explicit file_type wins over the suffix, except that "Default" hands the choice back to the
// suffix. For .xml files the document type in the contents decides.
TEST_F(NodeFactsTest, FileKindFromTypeNameAndDocumentType)
{
    struct Case
    {
        const char *name;
        const char *contents;
        const char *fileType;
        const char *kind;
    };
    // Suffixes are matched without regard to case, as b.CPP shows. An .xml file with an unknown
    // document type, with none, or without contents gets an empty kind rather than an error.
    const Case cases[] = {
        {"a.c", nullptr, nullptr, "C"},
        {"b.CPP", nullptr, nullptr, "C++"},
        {"c.cc", nullptr, nullptr, "C++"},
        {"d.hpp", nullptr, nullptr, "Header"},
        {"e.s", nullptr, nullptr, "Assembly"},
        {"f.o", nullptr, nullptr, "Object file"},
        {"g.a", nullptr, nullptr, "Library"},
        {"h.elf", nullptr, nullptr, "Executable"},
        {"i.ld", nullptr, nullptr, "Linker Script"},
        {"j.txt", nullptr, nullptr, ""},
        {"k.c", nullptr, "Default", "C"},
        {"l.c", nullptr, "C++", "C++"},
        {"map.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root/>", nullptr, "Memory Map"},
        {"place.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Linker_Placement_File>\n<Root/>", nullptr, "Section Placement"},
        {"regs.xml", "<!DOCTYPE Register_Definition_File>\n<Root/>", nullptr, "Register Definitions"},
        {"other.xml", "<!DOCTYPE Something_Else>\n<Root/>", nullptr, ""},
        {"plain.xml", "<Root/>", nullptr, ""},
        {"missing.xml", nullptr, nullptr, ""},
    };
    ProjectElement *app = addProject(QStringLiteral("App"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectElement *file = addFile(app, QString::fromUtf8(c.name), c.contents ? QByteArray(c.contents) : QByteArray());
        if (c.fileType)
            set(file, QStringLiteral("file_type"), QString::fromUtf8(c.fileType));
        // Has to come before the check of the cache, which looks at what this call left behind.
        // For l.c the answer is C++ but the cache stays empty, since the type came from the
        // property; k.c with "Default" is cached as C.
        EXPECT_EQ(system->fileType(file, debug), QString::fromUtf8(c.kind));
        // Only a kind that was found is kept: a later document type can still be seen.
        EXPECT_EQ(file->cachedFileType(), c.fileType && std::string(c.fileType) != "Default" ? QString() : QString::fromUtf8(c.kind));
    }
}

// lib.c and lib.test.c compile side by side: their objects and dependency files must differ.
TEST_F(NodeFactsTest, PerFileNamesKeepEverythingUpToTheLastDot)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *lib = addFile(app, QStringLiteral("lib.c"));
    ProjectElement *test = addFile(app, QStringLiteral("src/lib.test.c"));
    const QString objects = path(QStringLiteral("App/Output/App Debug/Obj"));
    // The 2 is the build kind of a C source, as in the kinds table above, and true asks for an
    // absolute path.
    const QString libObject = system->outputFileName(2, lib, debug, true);
    const QString testObject = system->outputFileName(2, test, debug, true);
    // The object folder is flat: the src part of src/lib.test.c is dropped, so the base name alone
    // keeps the two objects apart. Cutting at the first dot would name both lib.o.
    EXPECT_EQ(libObject, path(QStringLiteral("App/Output/App Debug/Obj/lib.o")));
    EXPECT_EQ(testObject, path(QStringLiteral("App/Output/App Debug/Obj/lib.test.o")));
    // The dependency file takes the folder and base name of the object file and swaps the last
    // suffix for .d.
    EXPECT_EQ(system->dependencyFileName(lib, debug, libObject, true), objects + QStringLiteral("/lib.d"));
    EXPECT_EQ(system->dependencyFileName(test, debug, testObject, true), objects + QStringLiteral("/lib.test.d"));
    EXPECT_EQ(system->dependencyFileName(test, debug, testObject, false),
              QStringLiteral("Output/App Debug/Obj/lib.test.d"));
    set(test, QStringLiteral("build_dependency_file_name"), QStringLiteral("$(IntDir)/named.d"));
    // A name set by property is used as it expands. $(IntDir) gives a path relative to the
    // project, and it stays relative although true is passed, unlike the derived names above.
    EXPECT_EQ(system->dependencyFileName(test, debug, testObject, true), QStringLiteral("Output/App Debug/Obj/named.d"));
}

TEST_F(NodeFactsTest, IntermediateDirectoryIsMadeUnlessEmpty)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *file = addFile(app, QStringLiteral("main.c"));
    // Asking for the directory also creates it, which the next check relies on; nothing else in
    // this test makes it.
    EXPECT_EQ(system->intermediateDirectory(file, debug), path(QStringLiteral("App/Output/App Debug/Obj")));
    EXPECT_TRUE(exists(QStringLiteral("App/Output/App Debug/Obj")));
    set(app, QStringLiteral("build_intermediate_directory"), QString());
    // An empty property means no separate directory, so intermediate files go straight into the
    // project directory.
    EXPECT_EQ(system->intermediateDirectory(file, debug), path(QStringLiteral("App")));
    EXPECT_EQ(system->intermediateFilePath(file, debug, QStringLiteral("x.lst")), path(QStringLiteral("App/x.lst")));
}

// Counts build steps with and without unity builds and checks which files go into the unity file.
// The tree is main.c and readme.txt in App, and below the unity folder a.c, slow_b.c, c.c and the
// excluded off.c.
TEST_F(NodeFactsTest, StepCountsAndUnityPartition)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    addFile(app, QStringLiteral("main.c"));
    addFile(app, QStringLiteral("readme.txt"));
    ProjectElement *unity = addFolder(app, QStringLiteral("unity"));
    set(unity, QStringLiteral("unity_build_file_name"), QStringLiteral("unity.c"));
    set(unity, QStringLiteral("unity_build_exclude_filter"), QStringLiteral("slow_*;;"));
    addFile(unity, QStringLiteral("u/a.c"));
    addFile(unity, QStringLiteral("u/slow_b.c"));
    addFile(unity, QStringLiteral("u/c.c"));
    ProjectElement *off = addFile(unity, QStringLiteral("u/off.c"));
    set(off, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));

    // One step compiles the unity file made of a.c and c.c, the other compiles slow_b.c, which the
    // filter keeps out. The empty entries in "slow_*;;" must not match anything.
    EXPECT_EQ(system->buildStepCount(unity, debug, 0), 2);
    // Without unity a.c, slow_b.c and c.c take a step each; off.c stays out either way.
    EXPECT_EQ(system->buildStepCount(unity, debug, BuildNoUnity), 3);
    // One step for main.c, one for the executable itself and the two of the unity folder.
    // readme.txt adds none.
    EXPECT_EQ(system->buildStepCount(app, debug, 0), 1 + 1 + 2);
    EXPECT_EQ(system->buildStepCount(app, debug, BuildThisNodeOnly), 0);

    ProjectElementList members;
    ProjectElementList separate;
    // Takes the first child and walks on through its siblings. The filter is passed as a ready
    // list here, while the step counts read it from the folder's property.
    system->partitionUnityFiles(unity->firstChildElement(), debug, {QStringLiteral("slow_*")}, members, separate);
    // Two members and one separate file make three of the four children: the excluded off.c goes
    // into neither list.
    ASSERT_EQ(members.size(), 2);
    ASSERT_EQ(separate.size(), 1);
    // The pattern slow_* matched u/slow_b.c, so it is compared with the name without its folder.
    EXPECT_EQ(system->relativeFileName(separate.first(), debug), QStringLiteral("u/slow_b.c"));

    QStringList names;
    set(addFile(app, QStringLiteral("blank.c")), QStringLiteral("build_exclude_from_build"), QString());
    // Goes by exclusion, not by build kind: readme.txt is listed though it has no build step, and
    // unity grouping plays no part.
    system->collectBuildFileNames(app->firstChildElement(), debug, names);
    // The names come in tree order. off.c is missing because it is excluded, and blank.c because
    // its empty exclusion value does not count as "No".
    EXPECT_EQ(names, (QStringList{QStringLiteral("main.c"), QStringLiteral("readme.txt"), QStringLiteral("u/a.c"),
                                  QStringLiteral("u/slow_b.c"), QStringLiteral("u/c.c")}));
}

// Uses a name with two dots and the same file in two folders to pin how names are split, resolved
// and searched.
TEST_F(NodeFactsTest, FileNamesAndDirectoriesOfNodes)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *folder = addFolder(app, QStringLiteral("src"));
    ProjectElement *file = addFile(folder, QStringLiteral("src/Main.test.c"));
    ProjectElement *twice = addFolder(app, QStringLiteral("again"));
    addFile(twice, QStringLiteral("src/Main.test.c"));
    addFile(twice, QStringLiteral("../shared/$(Configuration).c"));

    EXPECT_EQ(system->fileName(file, debug), QStringLiteral("Main.test.c"));
    // The directory comes from the file name relative to the project, not from the tree: the src
    // folder element adds no second src.
    EXPECT_EQ(system->fileDirectory(file, debug, true), path(QStringLiteral("App/src")));
    // False cuts the base name at the first dot, true at the last.
    EXPECT_EQ(system->fileBaseName(file, debug, false), QStringLiteral("Main"));
    EXPECT_EQ(system->fileBaseName(file, debug, true), QStringLiteral("Main.test"));
    // The suffix flag works the other way round: false gives what follows the last dot, true what
    // follows the first. Base name and suffix therefore join to the whole name only with opposite
    // flags; false for both loses "test".
    EXPECT_EQ(system->fileSuffix(file, debug, false), QStringLiteral("c"));
    EXPECT_EQ(system->fileSuffix(file, debug, true), QStringLiteral("test.c"));
    EXPECT_TRUE(system->isInProjectDirectory(file, debug));
    EXPECT_EQ(system->nodeBaseDirectory(file), path(QStringLiteral("App")));
    // The solution's base is the root folder, while a file or project uses its project's
    // directory.
    EXPECT_EQ(system->nodeBaseDirectory(solution), root);
    // A null node gives an empty string.
    EXPECT_EQ(system->nodeBaseDirectory(nullptr), QString());
    EXPECT_EQ(system->projectDirectory(nullptr), QString());
    // The search compares the whole relative name without regard to case. The bare main.c below
    // finds nothing, as no file has that name.
    EXPECT_EQ(system->findFileNode(app, debug, QStringLiteral("SRC/main.TEST.C")), file);
    EXPECT_EQ(system->findFileNode(app, debug, QStringLiteral("main.c")), nullptr);
    // The file that is in the tree twice is listed once, at its first place. The other name has
    // its macro expanded and its ".." resolved, which leads out of App to shared/Debug.c.
    EXPECT_EQ(system->filePaths(app, debug, false),
              (QStringList{path(QStringLiteral("App/src/Main.test.c")), path(QStringLiteral("shared/Debug.c"))}));

    const QStringList plain{QStringLiteral("a"), QStringLiteral("b")};
    // A list without macros comes back unchanged.
    EXPECT_EQ(system->expandMacrosInList(file, plain, debug), plain);
    EXPECT_EQ(system->expandMacrosInList(file, {QStringLiteral("$(ProjectName)-$(Configuration)"), QStringLiteral("x")}, debug),
              (QStringList{QStringLiteral("App-Debug"), QStringLiteral("x")}));
}

// The name of a library variant is put together from the floating-point setting, the integer level
// and the extras, in that order.
TEST_F(NodeFactsTest, PrintfAndScanfLibraryVariants)
{
    struct Case
    {
        const char *level;
        const char *floating;
        const char *widthPrecision;
        const char *wide;
        const char *printfVariant;
    };
    // "Float" gives short_float_, "Double" and "Yes" give float_. With floating point, int is
    // raised to long, and _nwp is left out even when width and precision are off: int, Float gives
    // short_float_long. A level that is not known adds nothing, so "short" leaves just _nwp.
    const Case printfCases[] = {
        {"long long", "No", "No", "Yes", "long_long_nwp_wchar"},
        {"int", "No", "Yes", "No", "int"},
        {"long", "No", "No", "No", "long_nwp"},
        {"int", "Float", "Yes", "No", "short_float_long"},
        {"long long", "Float", "No", "No", "short_float_long_long"},
        {"int", "Double", "No", "No", "float_long"},
        {"long long", "Yes", "Yes", "Yes", "float_long_long_wchar"},
        {"short", "No", "No", "No", "_nwp"},
    };
    // One project serves all the cases. That works because each case sets every property the
    // variant depends on, so no value of the row before is left over; a new column has to be set
    // in the loop too.
    ProjectElement *app = addProject(QStringLiteral("App"));
    for (const Case &c : printfCases) {
        SCOPED_TRACE(std::string(c.level) + "/" + c.floating + "/" + c.widthPrecision + "/" + c.wide);
        set(app, QStringLiteral("linker_printf_fmt_level"), QString::fromUtf8(c.level));
        set(app, QStringLiteral("linker_printf_fp_enabled"), QString::fromUtf8(c.floating));
        set(app, QStringLiteral("linker_printf_width_precision_supported"), QString::fromUtf8(c.widthPrecision));
        set(app, QStringLiteral("linker_printf_wchar_enabled"), QString::fromUtf8(c.wide));
        EXPECT_EQ(system->printfLibraryVariant(app, debug), QString::fromUtf8(c.printfVariant));
    }
    struct ScanfCase
    {
        const char *level;
        const char *floating;
        const char *groups;
        const char *variant;
    };
    // The same scheme with _cc as the extra for character groups: int with floating point becomes
    // float_long, and an unknown level with groups leaves just _cc.
    const ScanfCase scanfCases[] = {
        {"long long", "Yes", "Yes", "float_long_long_cc"},
        {"int", "Yes", "No", "float_long"},
        {"long", "No", "No", "long"},
        {"long long", "No", "Yes", "long_long_cc"},
        {"short", "No", "Yes", "_cc"},
    };
    for (const ScanfCase &c : scanfCases) {
        SCOPED_TRACE(std::string(c.level) + "/" + c.floating + "/" + c.groups);
        set(app, QStringLiteral("linker_scanf_fmt_level"), QString::fromUtf8(c.level));
        set(app, QStringLiteral("linker_scanf_fp_enabled"), QString::fromUtf8(c.floating));
        set(app, QStringLiteral("linker_scanf_character_group_matching_enabled"), QString::fromUtf8(c.groups));
        EXPECT_EQ(system->scanfLibraryVariant(app, debug), QString::fromUtf8(c.variant));
    }
}

// The arguments start with the language, if the file has one, followed by the completion options
// in their own order. The options are set on the project and reach each file from there.
TEST_F(NodeFactsTest, ParserArgumentsNameTheLanguageAndAddCompletionOptions)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("code_completion_options"), QStringLiteral("-DCOMPLETING;;-I$(ProjectDir)/inc"));
    struct Case
    {
        const char *name;
        QStringList language;
    };
    // A header is parsed as C++ whatever the project holds. A text file has no language and so no
    // -x, but still gets the completion options.
    const Case cases[] = {
        {"a.c", {QStringLiteral("-x"), QStringLiteral("c")}},
        {"b.cpp", {QStringLiteral("-x"), QStringLiteral("c++")}},
        {"c.h", {QStringLiteral("-x"), QStringLiteral("c++")}},
        {"d.s", {QStringLiteral("-x"), QStringLiteral("assembler-with-cpp")}},
        {"e.txt", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectElement *file = addFile(app, QString::fromUtf8(c.name));
        // The empty entry between the two semicolons is dropped, and $(ProjectDir) is expanded to
        // the absolute project path.
        const QStringList expected =
            c.language + QStringList{QStringLiteral("-DCOMPLETING"), QStringLiteral("-I") + path(QStringLiteral("App/inc"))};
        EXPECT_EQ(system->parserArguments(file, debug), expected);
    }
}
