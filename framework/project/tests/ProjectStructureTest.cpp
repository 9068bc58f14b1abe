/*
 * Drives the project system through whole solutions: most tests write solution files, load the top
 * one and compare the resulting tree and maps, and others start from an empty new solution.
 * Loading follows imports, so an imported file has to be written before the file that names it is
 * opened. Changes made through the system keep its project maps in step, while changes made
 * directly on an element do not, and several tests depend on that difference. Later parts create
 * projects from templates in two stages, with some items made at once and others recorded for
 * later, and then search include directories and collect files for indexing.
 */
#include "SolutionFixture.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "project/NewProjectTemplate.h"
#include "project/ProjectSystem.h"
#include "project/ProjectTemplates.h"

namespace {

const QString common = QStringLiteral("Common");

// The attributes follow the tag name directly, so a non-empty text must begin with a space, as in
// the default argument of open().
QByteArray solutionText(const QByteArray &attributes, const QByteArray &content)
{
    return "<!DOCTYPE Meridix_Project_File>\n<solution" + attributes + ">\n" + content + "</solution>\n";
}

class ProjectStructureTest : public SolutionTest
{
protected:
    // Each call overwrites the same file and loads it as the current solution, so nodes from an
    // earlier call should not be used afterwards.
    ProjectElement *open(const QByteArray &content, const QByteArray &attributes = " Name=\"Top\"")
    {
        write(QStringLiteral("Top.qoProject"), solutionText(attributes, content));
        system->prepareSolution(at(QStringLiteral("Top.qoProject")), nullptr, nullptr, nullptr);
        return system->solution();
    }

    // Appends through the system and hands the new element to the tree; the returned pointer is
    // borrowed.
    ProjectElement *node(ProjectElement *parent, const char *tag, const QString &name)
    {
        auto *child = new ProjectElement(QString::fromLatin1(tag));
        child->setName(name);
        system->appendChild(parent, child);
        return child;
    }

    // Walks depth first in document order and does not look inside configurations. A solution with
    // Common, a project holding its own Common, and then Release gives Common, Common, Release, so
    // repeated names reveal what is left at each level.
    static QStringList configurationNamesBelow(const ProjectElement *node)
    {
        QStringList names;
        for (const ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
            if (child->isConfiguration())
                names.append(child->name());
            else
                names += configurationNamesBelow(child);
        }
        return names;
    }
};

// --- Project maps and node removal ---

TEST_F(ProjectStructureTest, NestedProjectsAreMappedUnderQualifiedNames)
{
    write(QStringLiteral("Drivers.qoProject"),
          solutionText(" Name=\"Drivers\"", "  <project Name=\"Lib\"/>\n  <import file_name=\"Core.qoProject\"/>\n"));
    write(QStringLiteral("Core.qoProject"), solutionText(" Name=\"Core\"", "  <project Name=\"P\"/>\n"));
    // Lib exists in two solutions, which qualified names can keep apart. Twin exists twice in the
    // same solution, which they cannot.
    ProjectElement *top = open("  <project Name=\"Lib\"/>\n  <project Name=\"Twin\"><file file_name=\"first.c\"/></project>\n"
                               "  <project Name=\"Twin\"><file file_name=\"second.c\"/></project>\n"
                               "  <import file_name=\"Drivers.qoProject\"/>\n");
    ProjectElement *drivers = system->solutionMap().value(QStringLiteral("Drivers"));
    ProjectElement *core = system->solutionMap().value(QStringLiteral("Core"));
    ASSERT_NE(drivers, nullptr);
    ASSERT_NE(core, nullptr);
    // The top solution's own projects keep their bare names; others get the chain of imports in
    // brackets, outermost first. P sits in Core, which Drivers imports, and so becomes
    // P(Drivers,Core).
    EXPECT_EQ(system->projectNames(), (QStringList{"Lib", "Lib(Drivers)", "P(Drivers,Core)", "Twin"}));
    EXPECT_EQ(system->solutionNames(), (QStringList{"Core", "Drivers", "Top"}));
    // Each solution has a map seen from itself, so the same P is P(Core) here and plain P in Core.
    EXPECT_EQ(drivers->projects().keys(), (QStringList{"Lib", "P(Core)"}));
    EXPECT_EQ(core->projects().keys(), QStringList{QStringLiteral("P")});
    EXPECT_NE(top->projects().value(QStringLiteral("Lib")), drivers->projects().value(QStringLiteral("Lib")));
    EXPECT_EQ(system->fileNodes(top->projects().value(QStringLiteral("Twin"))).first()->fileName(),
              QStringLiteral("second.c")) << "the later of two equal names";

    ProjectElement *p = core->projects().value(QStringLiteral("P"));
    // P is listed in three maps under three names, and the removal has to clear all of them or a
    // dead pointer would remain.
    system->removeNode(p, true);
    for (const ProjectElement *solution : {top, drivers, core}) {
        // Here p serves as an address to search for and is not dereferenced, as the node has been
        // removed.
        EXPECT_FALSE(solution->projects().values().contains(p));
    }
    EXPECT_EQ(system->projectNames(), (QStringList{"Lib", "Lib(Drivers)", "Twin"}));
}

TEST_F(ProjectStructureTest, OnlyProjectsAndSolutionsRebuildTheMaps)
{
    ProjectElement *top = open("  <project Name=\"App\"><folder Name=\"F\"><file file_name=\"a.c\"/></folder>"
                               "<configuration Name=\"Debug\"/></project>\n");
    ProjectElement *app = system->findProject(top, QStringLiteral("App"));
    // Setting the name on the element goes past the system, so the maps still say App. That makes
    // a rebuild visible: it would turn the entry into Renamed.
    app->setName(QStringLiteral("Renamed"));
    system->removeNode(system->findFolder(app, QStringLiteral("F")), true);
    system->removeNode(app->findConfiguration(QStringLiteral("Debug")), true);
    // Removing a folder or a configuration cannot change the set of projects, so neither removal
    // pays for a rebuild.
    EXPECT_EQ(system->projectNames(), QStringList{QStringLiteral("App")}) << "maps stay as they were";
    EXPECT_EQ(app->findConfiguration(QStringLiteral("Debug")), nullptr);
    EXPECT_TRUE(app->isModified());

    // With false the node is detached but stays alive, so the test can look at it and append it
    // again below.
    system->removeNode(app, false);
    EXPECT_TRUE(system->projectNames().isEmpty());
    EXPECT_EQ(app->parent, nullptr);
    system->appendChild(top, app);
    // Unlike setName() above, this goes through the system and refreshes the maps.
    system->renameNode(app, QStringLiteral("Again"));
    EXPECT_EQ(system->projectNames(), QStringList{QStringLiteral("Again")});
    system->removeNode(top, true);
    EXPECT_EQ(system->solution(), top) << "the root is never removed";
}

// The total covers the imported solutions as well, so the count runs from 1 to 5 without starting
// over at each import. Projects are reported in document order, with those of B before those of C.
TEST_F(ProjectStructureTest, MappingReportsEveryProject)
{
    write(QStringLiteral("B.qoProject"), solutionText(" Name=\"B\"", "  <project Name=\"P3\"/>\n  <project Name=\"P4\"/>\n"));
    write(QStringLiteral("C.qoProject"), solutionText(" Name=\"C\"", "  <project Name=\"P5\"/>\n"));
    open("  <project Name=\"P1\"/>\n  <project Name=\"P2\"/>\n  <import file_name=\"B.qoProject\"/>\n"
         "  <import file_name=\"C.qoProject\"/>\n");
    RecordingProgress progress;
    system->mapProjects(&progress);
    QStringList expected;
    // Each project contributes three entries: for the second these are "progress 2/5", "begin
    // Mapping project P2 [0]" and "end".
    for (int i = 1; i <= 5; ++i)
        expected << QStringLiteral("progress %1/5").arg(i) << QStringLiteral("begin Mapping project P%1 [0]").arg(i)
                 << QStringLiteral("end");
    EXPECT_EQ(progress.log, expected);
}

// --- Configurations and project creation ---

TEST_F(ProjectStructureTest, PublicAndPrivateConfigurationsFollowTheList)
{
    const QByteArray content = "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                               "  <configuration Name=\"Test\"/>\n"
                               "  <project Name=\"App\">\n    <configuration Name=\"Common\" a=\"1\"/>\n"
                               "    <configuration Name=\"Test\" a=\"2\"/>\n"
                               "    <file file_name=\"a.c\"><configuration Name=\"Test\" b=\"3\"/></file>\n  </project>\n";
    const struct
    {
        const char *name;
        int selection;
        const char *text;
        // In the first row Test disappears at three levels and Release is appended at the end of
        // the solution. That gives the solution's Common and Debug, the project's Common, and then
        // Release.
        QStringList names; // every configuration element below the solution afterwards
        QStringList publicNames;
        // Common is reported as private in the rows without a hidden configuration, and no longer
        // once Base exists.
        QStringList privateNames;
    } cases[] = {
        {"a new name and a dropped one", ProjectSystem::IncludePublic, "Debug;Release",
         {"Common", "Debug", "Common", "Release"}, {"Debug", "Release"}, {"Common"}},
        {"empty parts", ProjectSystem::IncludePublic, ";Debug;;", {"Common", "Debug", "Common"}, {"Debug"}, {"Common"}},
        {"names differ in case", ProjectSystem::IncludePublic, "debug;Debug;Test",
         {"Common", "Debug", "Test", "Common", "Test", "Test", "debug"}, {"Debug", "Test", "debug"}, {"Common"}},
        {"a first private one", ProjectSystem::IncludePrivate, "Base",
         {"Common", "Debug", "Test", "Common", "Test", "Test", "Base"}, {"Debug", "Test"}, {"Base"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each row, because setConfigurations() edits the tree and the next row
        // would otherwise start from the result.
        ProjectElement *solution = open(content);
        system->setConfigurations(solution, QString::fromUtf8(c.text).split(QLatin1Char(';'), Qt::SkipEmptyParts),
                                  c.selection);
        EXPECT_EQ(configurationNamesBelow(solution), c.names);
        // The names come back sorted with capitals before small letters, so Debug and Test precede
        // debug; the two spellings are separate configurations.
        EXPECT_EQ(system->configurationNames(solution, ProjectSystem::IncludePublic), c.publicNames);
        EXPECT_EQ(system->configurationNames(solution, ProjectSystem::IncludePrivate), c.privateNames);
    }
    // The solution of the last row is still loaded; a configuration created as private carries the
    // hidden property that marks it.
    EXPECT_EQ(system->solution()->findConfiguration(QStringLiteral("Base"))->property(QStringLiteral("hidden")),
              QStringLiteral("Yes"));
}

// Project directories are stored relative to the solution's directory, so the tree can be moved as
// a whole. From sol, a sibling directory is written as ../other/app and the solution's own
// directory as an empty text.
TEST_F(ProjectStructureTest, ProjectsAreCreatedWithARelativeDirectory)
{
    ProjectElement *solution = system->newSolution(QStringLiteral("S"), at(QStringLiteral("sol")));
    ASSERT_NE(solution, nullptr);
    const struct
    {
        const char *name;
        QString directory;
        const char *written;
    } cases[] = {
        {"Inside", at(QStringLiteral("sol/inside")), "inside"},
        {"Beside", at(QStringLiteral("other/app")), "../other/app"},
        {"Here", at(QStringLiteral("sol")), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectElement *project = system->createProject(solution, QString::fromUtf8(c.name), c.directory,
                                                        QStringLiteral("Library"));
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(system->findProject(solution, QString::fromUtf8(c.name)), project);
        const ProjectElement *settings = project->findConfiguration(common);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->property(QStringLiteral("project_directory")), QString::fromUtf8(c.written));
        EXPECT_EQ(settings->property(QStringLiteral("project_type")), QStringLiteral("Library"));
        // Reading has to undo the shortening: each stored text, the empty one included, resolves
        // to the absolute directory passed in.
        EXPECT_EQ(Path(system->projectDirectory(project)), Path(c.directory));
    }
    // Creating projects is a change in itself. Settling clears the modified flags and the change
    // log, so a solution just set up does not look edited.
    system->settleLoadedSolution();
    EXPECT_FALSE(anyModified(solution));
    EXPECT_TRUE(system->propertyChangeLog().isEmpty());
    EXPECT_EQ(system->solutionNames(), QStringList{QStringLiteral("S")});
}

// The log answers whether anything happened after a given time, and its newest entry is enough to
// decide that. The ten seconds on either side keep the result independent of how fast the test
// runs.
TEST_F(ProjectStructureTest, ChangedSinceLooksAtTheNewestChange)
{
    ProjectElement *solution = open("  <project Name=\"App\"/>\n");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-10);
    EXPECT_FALSE(system->changedSince(before)) << "an empty log";
    system->setPropertyValue(solution, system->generalProperty(ProjectSystem::Macros), common, QStringLiteral("A=1"));
    EXPECT_TRUE(system->changedSince(before));
    EXPECT_FALSE(system->changedSince(QDateTime::currentDateTime().addSecs(10)));
}

// --- New projects from a template ---

class NewProjectTemplateTest : public ProjectStructureTest
{
protected:
    // Wraps the given text in the root element of a template file and looks up the entry called
    // App, so the text must define a template of that name.
    const XMLElement *templateElement(const QByteArray &text)
    {
        write(QStringLiteral("templates/new.xml"), "<projects>" + text + "</projects>");
        templates = std::make_unique<ProjectTemplates>(at(QStringLiteral("templates/new.xml")));
        return templates->findTemplate(QStringLiteral("App"));
    }

    // Kept as a member so that the loaded templates stay alive while a test uses the element found
    // in them.
    std::unique_ptr<ProjectTemplates> templates;
};

// The template mixes items that can be created at once with items the user still has to decide on.
// The former must be in the tree after instantiate(), the latter only in the lists of the entry.
TEST_F(NewProjectTemplateTest, InstantiationRecordsTheWizardsChoices)
{
    write(QStringLiteral("work/lib/Lib.qoProject"), solutionText(" Name=\"Lib\"", "  <project Name=\"L\"/>\n"));
    // Two files with different endings, so that the filter *.c of the Gen folder has something to
    // leave out.
    write(QStringLiteral("work/app/gen/g.c"), "g\n");
    write(QStringLiteral("work/app/gen/g.h"), "h\n");
    // A property is put to the user if it is marked with choose or has an empty value, which gives
    // build_quietly and linker_map_file. The others are written straight away, to Common unless a
    // configuration is named.
    const XMLElement *element = templateElement(
        "<project template_name=\"App\" type=\"Executable\">"
        "<property name=\"build_quietly\" value=\"Yes\" choose=\"Yes\"/>"
        "<property name=\"c_user_include_directories\" value=\"inc\"/>"
        "<property name=\"linker_map_file\" value=\"\"/>"
        "<property name=\"c_additional_options\" value=\"-D$(ProjectName)\" expand=\"yes\" configuration=\"Debug\"/>"
        "<solutionproperty name=\"macros\" value=\"X=1\"/>"
        "<folder name=\"A\"><file name=\"a.c\"/></folder>"
        "<folder name=\"B\" filter=\"h\"/>"
        "<folder name=\"Optional\" path=\"opt\" choose=\"Yes\"/>"
        "<folder name=\"Gen\" path=\"gen\" filter=\"*.c\" recurse=\"\"/>"
        "<file name=\"main.c\" source=\"main.c.template\" action=\"open\"/>"
        "<file name=\"$(ProjectName).txt\" action=\"Open\"/>"
        "<configuration name=\"Debug\"/>"
        "<import name=\"lib/Lib.qoProject\"/>"
        "</project>");
    ASSERT_NE(element, nullptr);
    ProjectElement *solution = system->newSolution(QStringLiteral("Work"), at(QStringLiteral("work")));
    NewProjectTemplate entry(QStringLiteral("Executable"), element);

    // The same entry is used twice to show that instantiate() starts its lists afresh; otherwise
    // the second run would report each setting and file twice.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ProjectElement *project = entry.instantiate(solution, QStringLiteral("App"), at(QStringLiteral("work/app")));
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(entry.createdProject(), project);
        QStringList settings;
        for (const NewProjectTemplate::Setting &setting : entry.settings())
            settings.append(QStringLiteral("%1 %2 %3").arg(setting.isGroup).arg(setting.name, setting.configuration));
        EXPECT_EQ(settings, (QStringList{"0 build_quietly Common", "0 linker_map_file Common"}));
        QStringList files;
        // Each record is flattened to kind, name, source, open flag, and whether the parent is the
        // project itself. An empty source leaves two spaces in a row, as in "1 a.c  0 0", a file
        // in folder A that has no source.
        for (const NewProjectTemplate::FileRecord &file : entry.files())
            files.append(QStringLiteral("%1 %2 %3 %4 %5").arg(file.kind).arg(file.name, file.source).arg(file.open).arg(file.parent == project));
        // Kind 0 has a source to copy from, 1 is a file without one, and 2 is a folder. The action
        // is matched with regard to case: "open" sets the flag and "Open" does not. The macro in
        // the last name is still unexpanded at this stage.
        EXPECT_EQ(files, (QStringList{"1 a.c  0 0", "2 Optional  0 1", "0 main.c main.c.template 1 1", "1 $(ProjectName).txt  0 1"}));
        // A and B are listed. Optional waits for the user's choice, and Gen, which is filled from
        // disk, is not part of this list.
        ASSERT_EQ(entry.folders().size(), 2);
        EXPECT_EQ(entry.folders().at(0)->name(), QStringLiteral("B")) << "the most recent folder first";
        EXPECT_EQ(system->fileNodes(entry.folders().at(1)).size(), 0) << "files wait for the wizard's finish";
        EXPECT_EQ(entry.configurations().size(), 1);
        EXPECT_EQ(project->findConfiguration(common)->property(QStringLiteral("c_user_include_directories")),
                  QStringLiteral("inc"));
        // With expand set, $(ProjectName) is replaced as the value is written, so the stored text
        // is -DApp and no longer follows a later rename.
        EXPECT_EQ(project->findConfiguration(QStringLiteral("Debug"))->property(QStringLiteral("c_additional_options")),
                  QStringLiteral("-DApp"));
        // A solutionproperty goes to the solution's Common and not to that of the new project.
        EXPECT_EQ(solution->findConfiguration(common)->property(QStringLiteral("macros")), QStringLiteral("X=1"));
        ProjectElement *generated = system->findFolder(project, QStringLiteral("Gen"));
        ASSERT_NE(generated, nullptr);
        // A folder with a path and recurse reads the disk at once: g.c passes the filter and g.h
        // does not.
        EXPECT_EQ(system->fileNodes(generated).size(), 1);
        // The first project makes room for the second, which uses the same name; the one from the
        // second run stays for the checks on the saved file.
        if (run == 1)
            system->removeNode(project, true);
    }
    EXPECT_EQ(system->projectNames(), (QStringList{"App", "L(Lib)"}));

    ASSERT_TRUE(system->saveProjectFile(solution));
    const std::string saved = read(QStringLiteral("work/Work.qoProject"));
    // Paths are saved relative to whatever they belong to. The project directory is given from the
    // solution as app, while the folder below it is given from the project as gen and not as
    // app/gen.
    EXPECT_NE(saved.find("project_directory=\"app\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<import file_name=\"lib/Lib.qoProject\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("path=\"gen\""), std::string::npos) << saved;
}

// An entry without a template element is valid and creates nothing. The project added by hand is
// still mapped afterwards, so the maps are brought up to date on this way out too.
TEST_F(NewProjectTemplateTest, AnEntryWithoutATemplateMakesNoProject)
{
    ProjectElement *solution = system->newSolution(QStringLiteral("Work"), at(QStringLiteral("work")));
    node(solution, "project", QStringLiteral("Old"));
    NewProjectTemplate entry(QStringLiteral("Empty"), nullptr);
    EXPECT_EQ(entry.instantiate(solution, QStringLiteral("None"), at(QStringLiteral("work"))), nullptr);
    EXPECT_TRUE(entry.settings().isEmpty());
    EXPECT_TRUE(entry.files().isEmpty());
    EXPECT_EQ(system->projectNames(), QStringList{QStringLiteral("Old")}) << "the maps are rebuilt";
}

// --- Include search and indexed files ---

TEST_F(ProjectStructureTest, IncludeFilesAreSearchedAlongTheDirectories)
{
    for (const char *name : {"app/src/main.c", "app/src/local.h", "app/src/b.h", "app/inc/a.h", "app/inc/b.h", "app/src/inc/b.h",
                             "sys/s.h", "sys/a.h"})
        write(QString::fromLatin1(name), "x\n");
    // The user directories contain an empty part and a directory that does not exist; neither may
    // stop the search or produce a match.
    ProjectElement *solution = open("  <project Name=\"App\">\n"
                                    "    <configuration Name=\"Common\" project_directory=\"app\""
                                    " c_user_include_directories=\"inc;;$(ProjectDir)/none\""
                                    " c_system_include_directories=\"" + at(QStringLiteral("sys")).toUtf8() + "\"/>\n"
                                    "    <file file_name=\"src/main.c\"/>\n  </project>\n");
    ProjectElement *app = system->findProject(solution, QStringLiteral("App"));
    ProjectElement *main = system->fileNodes(app).first();
    const QString src = at(QStringLiteral("app/src"));
    const struct
    {
        const char *name;
        // The including file's directory for a quoted include. It is empty for one in angle
        // brackets, which leaves out that first step.
        QString directory;
        // Supplies the settings to search with. Without a node an absolute name still works, but a
        // relative one has no include directories to try, so a.h is not found in the last row.
        ProjectElement *node;
        QString include;
        // For b.h in angle brackets, inc is first taken from app/src and finds app/src/inc/b.h.
        // For a.h that place has nothing, so inc is taken from the project directory and gives
        // app/inc/a.h, ahead of the copy in sys.
        QString expected;
    } cases[] = {
        {"an absolute name, with no node", QString(), nullptr, at(QStringLiteral("sys/s.h")), at(QStringLiteral("sys/s.h"))},
        {"beside the including file", src, main, QStringLiteral("local.h"), src + QStringLiteral("/local.h")},
        {"beside it, before every directory", src, main, QStringLiteral("b.h"), src + QStringLiteral("/b.h")},
        {"angle brackets skip the file's directory", QString(), main, QStringLiteral("local.h"), QString()},
        {"a relative directory from the file's directory first", QString(), main, QStringLiteral("b.h"),
         src + QStringLiteral("/inc/b.h")},
        {"then against the project directory", QString(), main, QStringLiteral("a.h"), at(QStringLiteral("app/inc/a.h"))},
        {"the system directories last", QString(), main, QStringLiteral("s.h"), at(QStringLiteral("sys/s.h"))},
        {"found nowhere", src, main, QStringLiteral("gone.h"), QString()},
        {"no node", src, nullptr, QStringLiteral("a.h"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides go through Path, so that differences in spelling do not matter; an empty text
        // stands for not found.
        EXPECT_EQ(Path(system->findIncludeFile(c.directory, c.include, c.node, common)).toString(),
                  Path(c.expected).toString());
    }
}

// Sources are collected from the project first and then from its dependencies, and each file or
// project left out has a different reason. Assembly files and headers do not qualify, out.c is
// excluded from the Debug build, and quiet.c inhibits indexing through Common.
TEST_F(ProjectStructureTest, IndexedFilesComeFromTheProjectAndItsDependencies)
{
    // Obj and Stage contribute nothing because of their project types. Hidden is a library like
    // Lib, but it inhibits indexing in Common and stays out even though its Debug configuration
    // says No.
    ProjectElement *solution = open(
        "  <project Name=\"App\">\n"
        "    <configuration Name=\"Common\" project_type=\"Executable\" project_dependencies=\"Lib;Obj;Hidden;Stage\"/>\n"
        "    <file file_name=\"main.cpp\"/>\n    <file file_name=\"start.s\"/>\n  </project>\n"
        "  <project Name=\"Lib\">\n    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
        "    <file file_name=\"lib.c\"/>\n    <file file_name=\"lib.h\"/>\n"
        "    <file file_name=\"out.c\"><configuration Name=\"Debug\" build_exclude_from_build=\"Yes\"/></file>\n"
        "    <file file_name=\"quiet.c\"><configuration Name=\"Common\" project_inhibit_indexing=\"Yes\"/></file>\n"
        "  </project>\n"
        "  <project Name=\"Obj\">\n    <configuration Name=\"Common\" project_type=\"Object file\"/>\n"
        "    <file file_name=\"obj.c\"/>\n  </project>\n"
        "  <project Name=\"Stage\">\n    <configuration Name=\"Common\" project_type=\"Staging\"/>\n"
        "    <file file_name=\"stage.c\"/>\n  </project>\n"
        "  <project Name=\"Hidden\">\n    <configuration Name=\"Common\" project_type=\"Library\""
        " project_inhibit_indexing=\"Yes\"/>\n    <configuration Name=\"Debug\" project_inhibit_indexing=\"No\"/>\n"
        "    <file file_name=\"hidden.c\"/>\n  </project>\n");
    QStringList names;
    for (const ProjectElement *file :
         system->indexableSourceFiles(system->findProject(solution, QStringLiteral("App")), QStringLiteral("Debug")))
        names.append(file->fileName());
    // The order matters as well: the project's own file comes before that of its dependency.
    EXPECT_EQ(names, (QStringList{"main.cpp", "lib.c"}));
}

} // namespace
