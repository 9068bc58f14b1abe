// Output files, link inputs, option lists, linker files and memory segments of nodes.
#include "BuildTestFixture.h"

#include "build/NullBuilder.h"
#include "debug/MemoryRange.h"
#include "debug/MemoryRangeList.h"
#include "properties/GenericPropertyClass.h"
#include "base/XMLDocument.h"
#include "project/MemoryMap.h"

#include <QDir>

#include <unistd.h>

namespace {

const QString debug = QStringLiteral("Debug");

// Shares the fixture's temporary solution and test project system, with no additions.
class OutputsAndInputsTest : public BuildTestFixture
{
};

} // namespace

// Asks for the one output of nodes of each sort, relative to the project or absolute. What has no
// single output, such as an excluded file or a staging project, gives an empty string.
TEST_F(OutputsAndInputsTest, OutputNamesByBuildKind)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *lib = addProject(QStringLiteral("Lib"), QStringLiteral("Library"));
    ProjectElement *stage = addProject(QStringLiteral("Stage"), QStringLiteral("Staging"));
    ProjectElement *combine = addProject(QStringLiteral("Combine"), QStringLiteral("Combining"));
    ProjectElement *external = addProject(QStringLiteral("Ext"), QStringLiteral("Externally Built Executable"));
    ProjectElement *source = addFile(app, QStringLiteral("src/main.c"));
    ProjectElement *absolute = addFile(app, QStringLiteral("abs.c"));
    set(absolute, QStringLiteral("build_object_file_name"), QStringLiteral("/objects/abs.o"));
    ProjectElement *prebuilt = addFile(app, QStringLiteral("lib/vendor.a"));
    ProjectElement *excluded = addFile(app, QStringLiteral("off.c"));
    set(excluded, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));
    ProjectElement *staged = addFile(stage, QStringLiteral("doc/readme.txt"));
    set(combine, QStringLiteral("combine_output_filepath"), QStringLiteral("$(OutDir)/all.bin"));
    set(external, QStringLiteral("external_build_file_name"), QStringLiteral("build/ext.elf"));

    struct Case
    {
        const char *what;
        ProjectElement *node;
        bool absolute;
        QString output;
    };
    // An object drops the source's folder, so src/main.c becomes main.o, while a staged file keeps
    // its own, as doc/readme.txt shows. An absolute object name is not touched, and a prebuilt
    // library is its own output.
    const Case cases[] = {
        {"source, relative", source, false, QStringLiteral("Output/App Debug/Obj/main.o")},
        {"source, absolute", source, true, path(QStringLiteral("App/Output/App Debug/Obj/main.o"))},
        {"absolute object", absolute, true, QStringLiteral("/objects/abs.o")},
        {"prebuilt library", prebuilt, false, QStringLiteral("lib/vendor.a")},
        {"excluded file", excluded, true, QString()},
        {"executable", app, true, path(QStringLiteral("App/Output/Debug/Exe/App.elf"))},
        {"library", lib, false, QStringLiteral("Output/Debug/Exe/Lib.a")},
        {"staged file", staged, false, QStringLiteral("Output/Debug/Exe/doc/readme.txt")},
        {"staging project", stage, true, QString()},
        {"combining project", combine, false, QStringLiteral("Output/Debug/Exe/all.bin")},
        {"externally built", external, true, path(QStringLiteral("Ext/build/ext.elf"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(system->outputFile(c.node, debug, c.absolute), c.output);
    }

    QStringList outputs;
    // Collects over the first child and its siblings with relative paths. The excluded off.c
    // leaves no entry, not even an empty one, and /objects/abs.o stays absolute.
    system->collectOutputFiles(app->firstChildElement(), debug, outputs, false, false);
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("Output/App Debug/Obj/main.o"), QStringLiteral("/objects/abs.o"),
                                    QStringLiteral("lib/vendor.a")}));
}

// Collects the outputs of one tree twice, as a unity build and file by file. The last argument of
// collectOutputFiles makes the difference.
TEST_F(OutputsAndInputsTest, UnityFolderContributesItsOwnOutputAndItsSeparateFiles)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *unity = addFolder(app, QStringLiteral("unity"));
    set(unity, QStringLiteral("unity_build_file_name"), QStringLiteral("unity.c"));
    set(unity, QStringLiteral("unity_build_exclude_filter"), QStringLiteral("b.c"));
    addFile(unity, QStringLiteral("a.c"));
    addFile(unity, QStringLiteral("b.c"));
    addFile(app, QStringLiteral("after.c"));
    // Gives the folder the name of its unity file. From then on the folder has an output of its
    // own, which takes the place of those of its members.
    unity->setFileName(path(QStringLiteral("App/unity.c")));

    QStringList outputs;
    system->collectOutputFiles(app->firstChildElement(), debug, outputs, false, false);
    // a.c is inside unity.o. b.c matches the exclude filter and has its own object, which follows
    // the unity object and precedes that of the later sibling after.c.
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("Output/App Debug/Obj/unity.o"), QStringLiteral("Output/App Debug/Obj/b.o"),
                                    QStringLiteral("Output/App Debug/Obj/after.o")}));
    // Built file by file, the unity file of an earlier build is no input.
    outputs.clear();
    system->collectOutputFiles(app->firstChildElement(), debug, outputs, false, true);
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("Output/App Debug/Obj/a.o"),
                                    QStringLiteral("Output/App Debug/Obj/b.o"), QStringLiteral("Output/App Debug/Obj/after.o")}));
}

// Follows one executable through its map file, its additional output and the full list of its
// outputs. The name has two dots, so that replacing the suffix is seen to touch the last one
// alone.
TEST_F(OutputsAndInputsTest, ExecutableOutputsMapFileAndExtraOutput)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    // Makes the test system name one more file beside each executable: its full name with .side
    // added.
    system->linkSideSuffix = QStringLiteral(".side");
    const QString exe = path(QStringLiteral("App/Output/Debug/Exe/App.test.elf"));
    set(app, QStringLiteral("build_output_file_name"), QStringLiteral("$(OutDir)/App.test.elf"));
    TestBuilder builder;

    QString name;
    set(app, QStringLiteral("linker_map_file"), QStringLiteral("No"));
    // With the map file switched off there is no name, and the check below passes because nothing
    // can be missing.
    EXPECT_FALSE(system->mapFileName(app, debug, exe, name));
    EXPECT_TRUE(system->checkMapFile(app, debug, exe, &builder, false));
    set(app, QStringLiteral("linker_map_file"), QStringLiteral("Yes"));
    ASSERT_TRUE(system->mapFileName(app, debug, exe, name));
    EXPECT_EQ(name, path(QStringLiteral("App/Output/Debug/Exe/App.test.map")));
    // With true as last argument a missing map file is accepted without a word. With false the
    // same state fails and says which file is absent.
    EXPECT_TRUE(system->checkMapFile(app, debug, exe, &builder, true));
    EXPECT_TRUE(builder.log.isEmpty());
    EXPECT_FALSE(system->checkMapFile(app, debug, exe, &builder, false));
    EXPECT_EQ(logOf(builder), QStringList{QStringLiteral("activity <root>/App/Output/Debug/Exe/App.test.map does not exist.")});

    struct Case
    {
        const char *format;
        // A null here becomes an empty property value, which means that the post-link command
        // names no output.
        const char *postLinkOutput;
        bool named;
        QString extra;
    };
    // The format gives the suffix that replaces .elf. "None" and an empty format name nothing by
    // themselves, but a post-link output still counts and is resolved against the project
    // directory.
    const Case cases[] = {
        {"hex", nullptr, true, path(QStringLiteral("App/Output/Debug/Exe/App.test.hex"))},
        {"None", nullptr, false, QString()},
        {"None", "app.bin", true, path(QStringLiteral("App/app.bin"))},
        {"", nullptr, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        set(app, QStringLiteral("linker_output_format"), QString::fromUtf8(c.format));
        set(app, QStringLiteral("linker_post_build_command_output_file"), QString::fromUtf8(c.postLinkOutput));
        // The string is shared by the cases. Clearing it keeps the name of one case from showing
        // up in the next, where nothing may be written to it.
        name.clear();
        EXPECT_EQ(system->additionalOutputFileName(app, debug, exe, name), c.named);
        EXPECT_EQ(name, c.extra);
        // None of these files is on disk yet, so the check passes exactly when no additional
        // output is named. With true, as below, a missing file is accepted.
        EXPECT_EQ(system->additionalOutputExists(app, debug, exe, nullptr, false), !c.named);
        EXPECT_TRUE(system->additionalOutputExists(app, debug, exe, nullptr, true));
    }

    set(app, QStringLiteral("linker_output_format"), QStringLiteral("hex"));
    // The additional output is the one file put on disk here; the executable and the side file are
    // listed without being there.
    writeFile(QStringLiteral("App/Output/Debug/Exe/App.test.hex"), "hex");
    QStringList outputs;
    system->outputFiles(app, debug, outputs);
    // The map file is not in the list, although it is still switched on.
    EXPECT_EQ(outputs, (QStringList{exe, path(QStringLiteral("App/Output/Debug/Exe/App.test.hex")), exe + ".side"}));
    outputs.clear();
    // For a source file the list holds one entry and no link outputs.
    system->outputFiles(addFile(app, QStringLiteral("main.c")), debug, outputs);
    EXPECT_EQ(outputs.size(), 1);
}

// Removes the files that belong to an executable, then removes them again when they are gone, and
// last tries a file that can't be removed.
TEST_F(OutputsAndInputsTest, RemovingOutputsReportsEachFileUnlessQuiet)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    system->linkSideSuffix = QStringLiteral(".side");
    set(app, QStringLiteral("linker_map_file"), QStringLiteral("Yes"));
    set(app, QStringLiteral("linker_output_format"), QStringLiteral("bin"));
    // The path lies outside App on purpose: the names of the other files are derived from the
    // executable's path, not from the project's output directory.
    const QString exe = path(QStringLiteral("out/app.elf"));
    for (const char *name : {"out/app.elf", "out/app.bin", "out/app.map", "out/app.elf.side"})
        writeFile(QString::fromUtf8(name), "x");
    TestBuilder builder;
    // The order of the notes is the order of removal: executable, additional output, map file,
    // side file.
    system->removeExecutableOutputs(app, debug, exe, false, &builder);
    EXPECT_EQ(logOf(builder), (QStringList{QStringLiteral("note Remove <root>/out/app.elf"),
                                           QStringLiteral("note Remove <root>/out/app.bin"),
                                           QStringLiteral("note Remove <root>/out/app.map"),
                                           QStringLiteral("note Remove <root>/out/app.elf.side")}));
    builder.log.clear();
    // Files that are not there are passed over without a note or an error, so removing twice is
    // harmless.
    system->removeExecutableOutputs(app, debug, exe, false, &builder);
    EXPECT_TRUE(builder.log.isEmpty());

    writeFile(QStringLiteral("locked/app.elf"), "x");
    // Deleting a file needs write permission on its directory, so it is the directory that is
    // locked, not the file.
    QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    system->removeBuildFile(path(QStringLiteral("locked/app.elf")), false, &builder);
    // The second, quiet attempt must add no line, so the one error expected below is that of the
    // first.
    system->removeBuildFile(path(QStringLiteral("locked/app.elf")), true, &builder);
    // Has to be undone before the test ends, or the temporary folder could not be emptied.
    QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores directory permissions and the removal would succeed, so the error is expected
    // from other users alone.
    if (::geteuid() != 0) {
        EXPECT_EQ(logOf(builder), QStringList{QStringLiteral("error Cannot remove <root>/locked/app.elf")});
    }
}

// Turns list properties into command-line words: the value is split at semicolons, empty entries
// are dropped, macros are expanded and the prefix is put before each word.
TEST_F(OutputsAndInputsTest, ListValuesAndIncludeOptions)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *file = addFile(app, QStringLiteral("main.c"));
    const PropertyClass *defines = system->findPropertyClass(QStringLiteral("c_preprocessor_definitions"));
    struct Case
    {
        const char *value;
        const char *prefix;
        bool escaped;
        bool quote;
        QStringList words;
    };
    // When escapes are honoured, "B\;C" is one word with a plain semicolon. When they are not, the
    // value is split there too and the backslash stays on the first part. Quotes go round the
    // value, after the prefix, and an empty value gives no words rather than a bare prefix.
    const Case cases[] = {
        {"A=1;B\\;C", "-D", true, false, {QStringLiteral("-DA=1"), QStringLiteral("-DB;C")}},
        {"A=1;B\\;C", "-D", false, false, {QStringLiteral("-DA=1"), QStringLiteral("-DB\\"), QStringLiteral("-DC")}},
        {"a;;b", "-I", false, true, {QStringLiteral("-I\"a\""), QStringLiteral("-I\"b\"")}},
        {"NAME=$(ProjectName)", "-D", true, false, {QStringLiteral("-DNAME=App")}},
        {"", "-D", true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        set(app, defines->name(), QString::fromUtf8(c.value));
        // The value is set on the project but asked for on the file, so this also covers
        // inheritance.
        EXPECT_EQ(system->collectListValues(QString::fromUtf8(c.prefix), file, defines, debug, true, c.escaped, c.quote),
                  c.words);
    }
    set(app, QStringLiteral("c_user_include_directories"), QStringLiteral("inc;/opt//sdk/./include;$(ProjectDir)/gen"));
    // Relative directories stay relative, while absolute ones are cleaned: /opt//sdk/./include
    // loses its double slash and its dot.
    EXPECT_EQ(system->userIncludeDirectories(file, debug, true, false),
              (QStringList{QStringLiteral("-Iinc"), QStringLiteral("-I/opt/sdk/include"), QStringLiteral("-I") + path(QStringLiteral("App/gen"))}));
    EXPECT_EQ(system->userIncludeDirectories(file, debug, true, true).first(), QStringLiteral("-I\"inc\""));
}

// Covers the ways in which a property definition can turn its value into compiler options, using
// properties defined in the test itself.
TEST_F(OutputsAndInputsTest, ToolOptionsFromValueMapsAndSpecialValues)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    // Each property stands for one way: an option in brackets inside the enumeration text, an
    // option followed by the value as a word of its own, an option list looked up by value, and a
    // prefix joined to each item of the value.
    XMLDocument document(false);
    ASSERT_TRUE(document.parse(
        "<tools>"
        "<property name='fpu' type='Enumeration' enumeration='None;Single (mfloat-abi=hard)' tool='compiler'/>"
        "<property name='cpu' type='Enumeration' enumeration='a;b' values='a;b' option='-mcpu' tool='compiler'/>"
        "<property name='arch' type='Enumeration' enumeration='x' tool='compiler'>"
        "<option value='x' option='-mfoo;bar'/></property>"
        "<property name='optimise' type='String' specialvalue='O' tool='compiler'/>"
        "</tools>"));
    // Owns the property classes; the list and the project system work with plain pointers to them.
    std::vector<std::unique_ptr<GenericPropertyClass>> classes;
    QList<PropertyClass *> list;
    forEachChildElement(*document.root, [&](const XMLElement &element) {
        classes.push_back(std::make_unique<GenericPropertyClass>(element));
        list.append(classes.back().get());
        system->registerPropertyClass(classes.back().get());
    });
    struct Case
    {
        const char *name;
        const char *value;
        QStringList words;
    };
    // The brackets are stripped and a dash is added for fpu, and "None", having no brackets, adds
    // nothing. The mapped "-mfoo;bar" is split into two words. "2;s" gives one option per item,
    // and macros are expanded before the prefix is joined.
    const Case cases[] = {
        {"fpu", "Single (mfloat-abi=hard)", {QStringLiteral("-mfloat-abi=hard")}},
        {"fpu", "None", {}},
        {"cpu", "b", {QStringLiteral("-mcpu"), QStringLiteral("b")}},
        {"arch", "x", {QStringLiteral("-mfoo"), QStringLiteral("bar")}},
        {"optimise", "2;s", {QStringLiteral("-O2"), QStringLiteral("-Os")}},
        {"optimise", "$(Configuration)", {QStringLiteral("-ODebug")}},
        {"optimise", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        PropertyClass *propertyClass = system->findPropertyClass(QString::fromUtf8(c.name));
        ASSERT_NE(propertyClass, nullptr);
        set(app, propertyClass->name(), QString::fromUtf8(c.value));
        QStringList words;
        system->appendToolOptions({propertyClass}, app, debug, words);
        EXPECT_EQ(words, c.words);
    }
    // The classes are destroyed when this test returns, so the system has to let go of them first.
    for (PropertyClass *propertyClass : list)
        system->unregisterPropertyClass(propertyClass);
}

// Looks up a property in one named configuration at a time, and gathers the results of several
// calls in the same value and list.
TEST_F(OutputsAndInputsTest, LocalValuesByNameCollectConfigurations)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("macros"), QStringLiteral("A=1"), QStringLiteral("Debug"));
    set(app, QStringLiteral("macros"), QStringLiteral("B=2"));
    // Shared by the calls below: each hit adds to it, and a miss leaves it as it was.
    QString value;
    PropertyValueSourceList hits;
    EXPECT_TRUE(system->localPropertyValueByName(app, QStringLiteral("Debug"), QStringLiteral("macros"), value, &hits));
    EXPECT_TRUE(system->localPropertyValueByName(app, QStringLiteral("Common"), QStringLiteral("macros"), value, &hits));
    // "Common" has the value, but a lookup in Release does not fall back to it. Falling back is
    // left to the caller.
    EXPECT_FALSE(system->localPropertyValueByName(app, QStringLiteral("Release"), QStringLiteral("macros"), value, &hits));
    // The list of hits is optional and may be null.
    EXPECT_FALSE(system->localPropertyValueByName(app, QStringLiteral("Debug"), QStringLiteral("project_type"), value, nullptr));
    // A later hit is put in front: Debug is asked first and gives A=1, then Common adds B=2 before
    // it. Asking from the specific to the general configuration therefore leaves the specific
    // value last.
    EXPECT_EQ(value, QStringLiteral("B=2;A=1"));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].source, QStringLiteral("Debug"));
    // The list keeps the order of the calls, and each entry holds the value of its own
    // configuration, not the joined one.
    EXPECT_EQ(hits[1].value, QStringLiteral("B=2"));
}

// Checks what goes into the link of an executable and in which order, then what counts as input of
// a single source file.
TEST_F(OutputsAndInputsTest, LinkInputsInDependencyOrder)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *lib = addProject(QStringLiteral("Lib"), QStringLiteral("Library"));
    // A project of this type has no archive; its object files go into the link one by one, as
    // startup.o does below.
    ProjectElement *objects = addProject(QStringLiteral("Objs"), QStringLiteral("Object file"));
    addFile(app, QStringLiteral("main.c"));
    addFile(lib, QStringLiteral("lib.c"));
    addFile(objects, QStringLiteral("startup.s"));
    set(app, QStringLiteral("project_dependencies"), QStringLiteral("Lib;\nObjs"));
    set(app, QStringLiteral("linker_additional_files"), QStringLiteral("$(ProjectDir)/extra.a"));
    writeFile(QStringLiteral("App/memory.xml"), "<!DOCTYPE Board_Memory_Definition_File>\n<Root/>\n");
    writeFile(QStringLiteral("App/placement.xml"), "<!DOCTYPE Linker_Placement_File>\n<Root/>\n");
    set(app, QStringLiteral("linker_memory_map_file"), QStringLiteral("memory.xml"));
    set(app, QStringLiteral("linker_section_placement_file"), QStringLiteral("placement.xml"));

    QStringList inputs;
    // Asks for relative paths and includes the projects App depends on. The line break after the
    // semicolon in the dependency list must not become part of the name.
    system->linkInputs(app, debug, false, false, true, inputs);
    // App's own objects come first, then the dependencies in the order they are named, then the
    // placement file and the memory map, and last the additional files. extra.a is absolute even
    // here because $(ProjectDir) expands to an absolute path, and it is listed without being on
    // disk.
    EXPECT_EQ(inputs, (QStringList{QStringLiteral("Output/App Debug/Obj/main.o"), QStringLiteral("Output/Debug/Exe/Lib.a"),
                                   QStringLiteral("Output/Objs Debug/Obj/startup.o"), QStringLiteral("placement.xml"),
                                   QStringLiteral("memory.xml"), path(QStringLiteral("App/extra.a"))}));

    writeFile(QStringLiteral("App/app.ld"), "SECTIONS {}\n");
    set(app, QStringLiteral("link_use_linker_script_file"), QStringLiteral("Yes"));
    set(app, QStringLiteral("link_linker_script_file"), QStringLiteral("app.ld"));
    inputs.clear();
    // Now absolute and without dependencies, which takes out Lib.a and startup.o.
    system->linkInputs(app, debug, true, false, false, inputs);
    // The linker script stands where the placement file and the memory map were; those two are
    // gone although their properties are still set.
    EXPECT_EQ(inputs, (QStringList{path(QStringLiteral("App/Output/App Debug/Obj/main.o")), path(QStringLiteral("App/app.ld")),
                                   path(QStringLiteral("App/extra.a"))}));

    // A source's inputs are the prerequisites of its object's dependency file.
    ProjectElement *main = app->firstChildElement()->nextSiblingElement();
    // The step above takes main.c to be App's second child. If the tree starts differently, the
    // test stops here instead of checking the wrong node.
    ASSERT_EQ(system->nodeName(main), QStringLiteral("main.c"));
    // The old entry shows that the list is replaced for a source file: without a dependency file
    // it ends up empty, not untouched.
    inputs = {QStringLiteral("stale")};
    system->linkInputs(main, debug, true, false, true, inputs);
    EXPECT_TRUE(inputs.isEmpty());
    // The target is written as make needs it, with the blank in "App Debug" escaped. Splitting at
    // that blank would take part of the target for a prerequisite.
    writeFile(QStringLiteral("App/Output/App Debug/Obj/main.d"), "Output/App\\ Debug/Obj/main.o: main.c inc/a.h\n");
    system->linkInputs(main, debug, true, false, true, inputs);
    // The source itself is left out of its inputs, and the header is resolved against the project
    // directory.
    EXPECT_EQ(inputs, QStringList{path(QStringLiteral("App/inc/a.h"))});
}

// The answer tells whether there is a usable file, and the name is an output of its own, so a
// caller can name the file that is missing.
TEST_F(OutputsAndInputsTest, LinkerFilesResolveAgainstTheProjectDirectory)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    QString name;
    EXPECT_FALSE(system->memoryMapFileName(app, debug, name));
    EXPECT_TRUE(name.isEmpty());
    set(app, QStringLiteral("linker_memory_map_file"), QStringLiteral("board/map.xml"));
    // The file is not there yet, so the answer is no, but the name is filled in already.
    EXPECT_FALSE(system->memoryMapFileName(app, debug, name));
    EXPECT_EQ(name, path(QStringLiteral("App/board/map.xml")));
    writeFile(QStringLiteral("App/board/map.xml"), "<Root/>");
    EXPECT_TRUE(system->memoryMapFileName(app, debug, name));
    set(app, QStringLiteral("linker_memory_map_file"), path(QStringLiteral("App/board/map.xml")));
    // An absolute name is taken as it is and not joined to the project directory.
    EXPECT_TRUE(system->memoryMapFileName(app, debug, name));
    EXPECT_EQ(name, path(QStringLiteral("App/board/map.xml")));

    set(app, QStringLiteral("link_linker_script_file"), QStringLiteral("app.ld"));
    writeFile(QStringLiteral("App/app.ld"), "");
    // The script is named and on disk, but not used until the switch below is set. Its being empty
    // does not matter.
    EXPECT_FALSE(system->linkerScriptFileName(app, debug, name));
    set(app, QStringLiteral("link_use_linker_script_file"), QStringLiteral("Yes"));
    EXPECT_TRUE(system->linkerScriptFileName(app, debug, name));
    EXPECT_EQ(name, path(QStringLiteral("App/app.ld")));
    set(app, QStringLiteral("link_linker_script_file"), QString());
    // The switch is still on; without a name there is no script to use.
    EXPECT_FALSE(system->linkerScriptFileName(app, debug, name));
}

// Segments come from the memory map when there is one, else from the segment text; a segment
// of size 0 holds nothing, and one that runs past the address space is no segment.
TEST_F(OutputsAndInputsTest, MemorySegmentsFromTextOrMemoryMap)
{
    struct Range
    {
        std::uint32_t low;
        std::uint32_t high;
        // In the cases below 1 goes with segments that can't be written (R, RX, ReadOnly) and 0
        // with RW.
        int access;
        const char *name;
    };
    struct Case
    {
        const char *text;
        // Tells whether there was a description at all, not whether each entry in it was good: the
        // third case skips four of its five entries and still answers true.
        bool answer;
        std::vector<Range> ranges;
    };
    // An entry is name, access, start and size, and the upper end is inclusive: 0x80000 with 65536
    // bytes ends at 0x8ffff. Numbers follow the C prefixes, so 010 is 8 and ROM covers 8 to 15.
    // TOP ends exactly at 0xffffffff and is kept. BAD has no size and JUNK no number for its
    // start, so both are skipped.
    const Case cases[] = {
        {"FLASH RX 0x0 0x40000;RAM RW 0x80000 65536", true,
         {{0x0, 0x3ffff, 1, "FLASH"}, {0x80000, 0x8ffff, 0, "RAM"}}},
        {"ROM R 010 8", true, {{8, 15, 1, "ROM"}}},
        {"BAD RX 0x0;EMPTY RW 0x100 0;TOP RW 0xFFFFFFF0 0x10;OVER RW 0xFFFFFFF0 0x20;JUNK RW zero 4", true,
         {{0xfffffff0, 0xffffffff, 0, "TOP"}}},
        {"", false, {}},
    };
    ProjectElement *app = addProject(QStringLiteral("App"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        set(app, QStringLiteral("linker_section_placements_segments"), QString::fromUtf8(c.text));
        MemoryRangeList ranges;
        EXPECT_EQ(system->memorySegments(app, debug, ranges), c.answer);
        // Must stop the case on a mismatch, because the loop uses the same index for both lists.
        ASSERT_EQ(ranges.count(), int(c.ranges.size()));
        for (int index = 0; index < ranges.count(); ++index) {
            EXPECT_EQ(ranges.at(index)->low(), c.ranges[index].low);
            EXPECT_EQ(ranges.at(index)->high(), c.ranges[index].high);
            EXPECT_EQ(ranges.at(index)->access(), c.ranges[index].access);
            EXPECT_EQ(QString::fromUtf8(ranges.at(index)->name()), QString::fromUtf8(c.ranges[index].name));
        }
    }

    // The last case left the segment text empty, so the ranges that follow can come from the
    // memory map alone.
    writeFile(QStringLiteral("App/map.xml"),
              "<!DOCTYPE Board_Memory_Definition_File>\n<Root name='Board'>\n"
              "<MemorySegment name='FLASH' start='0x08000000' size='0x1000' access='ReadOnly'/>\n"
              "<MemorySegment name='NOTHING' start='0x10000000' size='0'/>\n"
              "<MemorySegment name='SRAM' start='0x20000000' size='0x800'/>\n</Root>\n");
    set(app, QStringLiteral("linker_memory_map_file"), QStringLiteral("map.xml"));
    MemoryRangeList ranges;
    EXPECT_TRUE(system->memorySegments(app, debug, ranges));
    // Three segments are in the file, but the one of size 0 is dropped.
    ASSERT_EQ(ranges.count(), 2);
    EXPECT_EQ(ranges.at(0)->low(), 0x08000000u);
    // 0x08000000 plus 0x1000 less 1, the same inclusive end as for segments given as text.
    EXPECT_EQ(ranges.at(0)->high(), 0x08000fffu);
    EXPECT_EQ(ranges.at(0)->access(), 1);
    EXPECT_EQ(ranges.at(1)->high(), 0x200007ffu);
}

TEST_F(OutputsAndInputsTest, RegisterDefinitionsAreReadFromTheNamedFile)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    // Without a file named by the property there is no map, and the answer is null.
    EXPECT_EQ(system->registerDefinitions(app, debug), nullptr);
    writeFile(QStringLiteral("App/regs.xml"), "<!DOCTYPE Register_Definition_File>\n<Root name='chip'>\n"
                                             "<RegisterGroup name='GPIO' start='0x40000000'/>\n</Root>\n");
    set(app, QStringLiteral("debug_register_definition_file"), QStringLiteral("$(ProjectDir)/regs.xml"));
    const std::shared_ptr<MemoryMap> map = system->registerDefinitions(app, debug);
    ASSERT_NE(map, nullptr);
    // Compares pointers, not contents: a second request has to hand out the map already read
    // instead of reading the file again.
    EXPECT_EQ(system->registerDefinitions(app, debug), map);
    set(app, QStringLiteral("debug_register_definition_file"), QStringLiteral("$(ProjectDir)/missing.xml"));
    // Once the property names another file, the map read before must not be returned, even though
    // that one is still held here.
    EXPECT_EQ(system->registerDefinitions(app, debug), nullptr);
}

// Runs the patch command once for real through the test tool, then with each of the two stop flags
// set.
TEST_F(OutputsAndInputsTest, LinkerPatchCommandRunsInTheLinkGroupUnlessTheBuildStopped)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("linker_patch_build_command"),
        QLatin1Char('"') + TestProjectSystem::tool() + QStringLiteral("\" append patched.log \"$(TargetPath)\""));
    TestBuilder builder;
    system->runLinkerPatchCommand(app, debug, path(QStringLiteral("App/app.elf")), &builder);
    // The command is logged before its effect is checked in the file. $(TargetPath) stands for the
    // path passed in; app.elf itself is never created.
    EXPECT_EQ(logOf(builder), QStringList{QStringLiteral("run build_test_tool append patched.log <root>/App/app.elf")});
    // The command names patched.log without a folder, so finding it here shows that the command
    // runs in the project directory.
    QFile log(path(QStringLiteral("App/patched.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), path(QStringLiteral("App/app.elf")).toUtf8() + "\n");
    // The first round sets failed without cancelled, the second cancelled without failed, so each
    // flag has to hold back the command by itself.
    for (bool cancelled : {false, true}) {
        TestBuilder stopped;
        system->setBuildFailed(!cancelled);
        system->setBuildCancelled(cancelled);
        system->runLinkerPatchCommand(app, debug, path(QStringLiteral("App/app.elf")), &stopped);
        // A command that ran would have left a line here, as the first run did.
        EXPECT_TRUE(stopped.log.isEmpty());
    }
}
