/*
 * Checks which property classes are listed, and in which order, for files, projects, folders, the
 * solution and a configuration. The fixture writes a small solution and two group files to disk
 * and then loads it. The tests turn a node's value list into class names and compare these with
 * literal lists or with lists gathered from the system's own class collectors. Loading comes last
 * in the setup, because the macro and the files have to be in place before it.
 */
#include "SolutionFixture.h"

#include "project/ProjectPropertyValue.h"
#include "project/PropertyValueGroupValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"


namespace {

const QString debug = QStringLiteral("Debug");

const QByteArray groups = "<!DOCTYPE Property_Groups>\n<propertyGroups>\n"
                          "  <group name=\"Board\" default=\"Eval\"><groupEntry name=\"Eval\"/></group>\n"
                          "</propertyGroups>\n";
const QByteArray libraryGroups = "<!DOCTYPE Property_Groups>\n<propertyGroups>\n"
                                 "  <group name=\"Heap\" default=\"Small\"><groupEntry name=\"Small\"/></group>\n"
                                 "</propertyGroups>\n";

class NodePropertyListsTest : public SolutionTest
{
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        // The Heap group file is written below this same directory, so the library groups come
        // from the test's own tree.
        classList.setGlobalMacro(QStringLiteral("PackagesDir"), at(QStringLiteral("packages")));
        write(QStringLiteral("groups.xml"), groups);
        write(QStringLiteral("packages/libraries/heap/propertyGroups.xml"), libraryGroups);
        // Stops inside the open project_type attribute; each project below supplies its type, the
        // closing quote and the end of the element.
        const QByteArray common = "<configuration Name=\"Common\" property_groups_file_path=\"" + at(QStringLiteral("groups.xml")).toUtf8()
                                  + "\" project_type=\"";
        // Lib and Lib2 share a type so that the solution test can see whether common classes are
        // listed twice. Files are later taken by position, so main.c has to stay before main.h.
        write(QStringLiteral("S.qoProject"),
              "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"S\">\n"
              "  <file file_name=\"loose.c\"/>\n"
              "  <project Name=\"App\">" + common + "Executable\"/>\n"
              "    <file file_name=\"main.c\"/>\n    <file file_name=\"main.h\"/>\n    <folder Name=\"F\"/>\n"
              "  </project>\n"
              "  <project Name=\"Lib\">" + common + "Library\"/></project>\n"
              "  <project Name=\"Lib2\">" + common + "Library\"/></project>\n"
              "  <project Name=\"Stage\">" + common + "Staging\"/><file file_name=\"s.c\"/></project>\n"
              "  <project Name=\"Ext\">" + common + "Externally Built Executable\"/><file file_name=\"e.c\"/></project>\n"
              "</solution>\n");
        // The node pointers can be fetched only after this call, since it builds the tree they
        // point into.
        system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
        solution = system->solution();
        app = system->findProject(solution, QStringLiteral("App"));
    }

    // The class names, with the group values marked.
    QStringList names(ProjectElement *node)
    {
        // Every value yields exactly one entry, duplicates included, so the size of the result is
        // also the number of values. The owning pointer stays in scope while the raw pointers are
        // walked.
        const std::unique_ptr<PropertyValueList> values = system->propertyValues(node, debug);
        QStringList result;
        for (PropertyValue *value : *values) {
            const QString name = value->propertyClass()->name();
            result.append(dynamic_cast<PropertyValueGroupValue *>(value) ? QStringLiteral("group ") + name : name);
            EXPECT_TRUE(dynamic_cast<ProjectPropertyValue *>(value) || dynamic_cast<PropertyValueGroupValue *>(value));
        }
        return result;
    }

    // Keeps the first occurrence of each name in its place. Different classes that share a name
    // collapse into one entry, so the result can be shorter than the class list.
    static QStringList namesOf(const QList<PropertyClass *> &classes)
    {
        QStringList result;
        for (const PropertyClass *propertyClass : classes) {
            if (!result.contains(propertyClass->name()))
                result.append(propertyClass->name());
        }
        return result;
    }

    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
};

TEST_F(NodePropertyListsTest, FilesListTheClassesOfTheirKind)
{
    const QStringList head = {"file_codec", "file_open_with", "file_type", "build_exclude_from_build",
                              "build_always_rebuild"};
    QList<PropertyClass *> compiler;
    system->appendCompilerPropertyClasses(app, debug, compiler);
    QStringList cFile = head;
    cFile << QStringLiteral("external_c_compile_command");
    // A compiler class whose name is already in the list keeps its earlier place instead of
    // appearing a second time, because the comparison below is exact in order and count.
    for (const QString &name : namesOf(compiler)) {
        if (!cFile.contains(name))
            cFile.append(name);
    }
    cFile << QStringLiteral("build_object_file_name");

    const ProjectElementList files = system->fileNodes(app);
    EXPECT_EQ(names(files.at(0)), cFile) << "a C file of an executable";
    EXPECT_EQ(names(files.at(1)), head) << "a header has the common head only";
    // Directly under the solution only the first three names of the head remain; both build
    // entries drop out.
    EXPECT_EQ(names(system->findChild(solution, QStringLiteral("loose.c"))),
              (QStringList{"file_codec", "file_open_with", "file_type"}));
    EXPECT_EQ(names(system->fileNodes(system->findProject(solution, QStringLiteral("Stage"))).first()),
              (QStringList{"stage_output_filepath", "stage_command", "stage_command_wd", "build_exclude_from_build",
                           "stage_set_readonly"}));
    const QStringList external = names(system->fileNodes(system->findProject(solution, QStringLiteral("Ext"))).first());
    // Six entries are compared: the five of the common head, then the external compile command.
    EXPECT_EQ(external.mid(0, 6), head + QStringList{"external_c_compile_command"});
    EXPECT_TRUE(external.contains(QStringLiteral("compile_post_build_command_wd")));
    EXPECT_EQ(external.last(), QStringLiteral("build_object_file_name"));
}

TEST_F(NodePropertyListsTest, TheFilterKeepsThePagesItNames)
{
    // Taken before a filter is set; it counts ordinary and group values together.
    const int all = int(names(app).size());
    const QString page = system->findPropertyClass(QStringLiteral("linker_map_file"))->page();
    // A trailing separator must not change the result, for instance by adding an empty page name
    // that matches something else.
    for (const QString &filter : {page, page + QLatin1Char(';')}) {
        SCOPED_TRACE(filter.toStdString());
        system->setPropertyByName(app, QStringLiteral("properties_filter"), debug, filter);
        const std::unique_ptr<PropertyValueList> values = system->propertyValues(app, debug);
        int linker = 0;
        for (PropertyValue *value : *values) {
            // Group values stay in the list whatever the filter says, so their page is not
            // compared and they are not counted.
            if (dynamic_cast<PropertyValueGroupValue *>(value))
                continue;
            EXPECT_EQ(value->propertyClass()->page(), page) << value->propertyClass()->name().toStdString();
            ++linker;
        }
        EXPECT_GT(linker, 0);
        // Two of the unfiltered values are the Board and Heap groups. With 100 values in all, 98
        // would be ordinary, and the filter has to leave fewer than 98.
        EXPECT_LT(linker, all - 2) << "the groups are never filtered";
    }
    system->setPropertyByName(app, QStringLiteral("properties_filter"), debug, QString());
    EXPECT_EQ(int(names(app).size()), all) << "an empty filter keeps everything";
}

TEST_F(NodePropertyListsTest, ProjectsFoldersAndTheSolution)
{
    const QStringList executable = names(app);
    EXPECT_TRUE(executable.contains(QStringLiteral("group Board")));
    EXPECT_TRUE(executable.contains(QStringLiteral("group Heap"))) << "package library groups serve executables";
    const QStringList library = names(system->findProject(solution, QStringLiteral("Lib")));
    EXPECT_TRUE(library.contains(QStringLiteral("group Board")));
    EXPECT_FALSE(library.contains(QStringLiteral("group Heap")));
    // Starts four from the end and takes three, so the very last entry is not compared: of 20
    // names, those at index 16 to 18 are checked.
    EXPECT_EQ(library.mid(library.size() - 4, 3), (QStringList{"build_exclude_from_build", "build_always_rebuild", "file_codec"}));

    QList<PropertyClass *> expected;
    // All four calls append to the same list. Library is collected once although two projects have
    // that type, which is what makes the count below sensitive to repeats.
    system->addProjectPropertyClasses(solution, debug, expected, QStringLiteral("Library"));
    system->addProjectPropertyClasses(solution, debug, expected, QStringLiteral("Executable"));
    system->addProjectPropertyClasses(solution, debug, expected, QStringLiteral("Staging"));
    system->addProjectPropertyClasses(solution, debug, expected, QStringLiteral("Externally Built Executable"));
    // Classes count, not names: an executable's and a library's output file names share theirs.
    const PropertyClass *codec = system->generalProperty(ProjectSystem::FileCodec);
    // The solution lists the file codec as well, so one is added unless a project type has already
    // brought it in. The cast is there because the list holds non-const pointers.
    const qsizetype expectedCount = expected.size() + (expected.contains(const_cast<PropertyClass *>(codec)) ? 0 : 1);
    const QStringList solutionNames = names(solution);
    EXPECT_EQ(solutionNames.size(), expectedCount) << "two libraries list the library classes once";
    const QStringList expectedNames = namesOf(expected);
    // Group values carry a prefix in these names and would not be found, so this also requires
    // that the solution lists no groups.
    for (const QString &name : solutionNames)
        EXPECT_TRUE(expectedNames.contains(name) || name == QLatin1String("file_codec")) << name.toStdString();

    const QStringList folder = names(system->findFolder(app, QStringLiteral("F")));
    EXPECT_TRUE(folder.contains(QStringLiteral("unity_build_file_name")));
    EXPECT_EQ(folder.mid(folder.size() - 2), (QStringList{"file_type", "file_codec"}));
    // A configuration node gives an empty list rather than a null one, as the helper dereferences
    // the result unchecked.
    EXPECT_TRUE(names(solution->findConfiguration(QStringLiteral("Common"))).isEmpty());
}

} // namespace
