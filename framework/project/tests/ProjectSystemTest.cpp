/*
 * Exercises ProjectSystem through a small subclass that supplies fixed platform answers, against a
 * solution tree built in memory. The fixture's SetUp creates the system, publishes it through the
 * global projectSystem pointer, adds configurations and nodes, and finally clears the modified
 * flags so that a test sees just its own changes. Most tests then store raw values on nodes or go
 * through the logging setters, and compare lookups, signals, log records or build macros with
 * tables of expected results. Tree nodes are plain pointers into the solution, so they end with
 * the tree, and TearDown destroys the system before the next test builds another.
 */
#include "project/ProjectSystem.h"

#include "properties/MacroPropertyClass.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Common = QStringLiteral("Common");
const QString Debug = QStringLiteral("Debug");
const QString Release = QStringLiteral("Release");

// Fills in the platform-dependent virtuals with constants, so that the expected macro values can
// be written down literally. The platform name and the extra target macros are public fields that
// a test changes between calls, and a counter shows how often the target macros were asked for.
class TestProjectSystem : public ProjectSystem
{
public:
    // The templates path uses a macro with a fallback: Missing is not defined, so
    // "$(Missing:none)/templates.xml" expands to "none/templates.xml".
    // CloseSolutionResetsTheStateAndKeepsTheRegistry relies on that exact result.
    explicit TestProjectSystem(const QStringList &fileTypes = {QStringLiteral("C"), QStringLiteral("Assembly")},
                               const QStringList &projectTypes = {QStringLiteral("Executable"),
                                                                  QStringLiteral("Library")})
        : ProjectSystem(fileTypes, projectTypes, QStringLiteral("$(Missing:none)/templates.xml"))
    {
    }

    QString fileType(ProjectElement *, const QString &) override { return QString(); }
    // Inserts the fixed GCCTarget first and the test's own entries after it, so an entry in
    // targetMacros replaces whatever the map already holds under that name, GCCTarget included.
    // TargetMacrosOverrideAndDirectoriesComeLast uses this to replace Configuration.
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &map) override
    {
        // Counted on entry, so a count of zero proves that no build macros were assembled at all.
        ++targetMacroCalls;
        map.insert(QStringLiteral("GCCTarget"), QStringLiteral("riscv32-unknown-elf"));
        for (auto it = targetMacros.constBegin(); it != targetMacros.constEnd(); ++it)
            map.insert(it.key(), it.value());
    }
    QString platformName() const override { return platform; }
    QString objectFileExtension() const override { return QStringLiteral(".o"); }
    QString libraryFileExtension() const override { return QStringLiteral(".a"); }
    QString executableFileExtension() const override { return QStringLiteral(".elf"); }

    // Configurations are filtered against this name. The Platform property has the default
    // "ZEZAR", so a configuration that stores no Platform is listed while this field keeps its
    // initial value.
    QString platform = QStringLiteral("ZEZAR");
    BuildMacroMap targetMacros;
    int targetMacroCalls = 0;
};

// Creates an element, names it and appends it to the parent through the system, which is how the
// node joins the tree. The returned pointer is for access and must not be deleted while the node
// is still attached. A project made this way is not entered in its solution's projects() map; the
// caller does that where lookup by name matters.
ProjectElement *child(ProjectSystem &system, ProjectElement *parent, const char *tag, const QString &name = QString())
{
    auto *element = new ProjectElement(QString::fromLatin1(tag));
    // A null name means "leave the element unnamed", which is what file nodes need, because their
    // node name then comes from the file name. An empty but non-null string would still be set.
    if (!name.isNull())
        element->setName(name);
    system.appendChild(parent, element);
    return element;
}

// A small solution in memory: configurations Debug, Release (inheriting Debug) and a hidden
// Base, project App with folder Source holding main.c, and a file directly under the project.
class ProjectSystemTest : public ::testing::Test
{
public:
    // Builds the tree from the outside in, because each node is appended to a parent that must
    // already be there. StringListsAccumulateOutermostFirst calls it again for each case, so it
    // must be able to replace an earlier system and overwrite all the node pointers.
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        system = std::make_unique<TestProjectSystem>();
        // Set after the unique_ptr has been replaced. On a repeated SetUp that replacement
        // destroys the previous system, and TearDown expects destruction to leave this global
        // null, so an earlier assignment could be wiped out again.
        projectSystem = system.get();

        auto root = std::make_unique<ProjectElement>(QStringLiteral("solution"));
        // The raw pointer is taken before ownership moves into the system below; after the move,
        // root is empty.
        solution = root.get();
        solution->setName(QStringLiteral("Demo"));
        // The path lies in the temporary directory, which makes directory.path() the expected
        // value of SolutionDir, ProjectDir and InputDir. The lower-case "demo" differs on purpose
        // from the name "Demo", so a test can tell the file's base name from the solution's name.
        solution->setFilePath(Path(directory.path() + QStringLiteral("/demo.qoProject")));
        system->setSolution(std::move(root));
        system->addConfiguration(solution, Common);
        system->addConfiguration(solution, Debug);
        // Release inherits Debug through a stored property, so a lookup in Release also finds
        // values stored for Debug. Many expected results depend on this one link.
        system->addConfiguration(solution, Release)->setProperty(QStringLiteral("inherited_configurations"), Debug);
        system->addConfiguration(solution, QStringLiteral("Base"))->setProperty(QStringLiteral("hidden"),
                                                                                QStringLiteral("Yes"));
        // Comes after the inherited_configurations property has been stored on Release, so that
        // the link to Debug is in force before a test looks anything up.
        solution->updateInheritedConfigurations();

        project = child(*system, solution, "project", QStringLiteral("App"));
        // Appending the node does not fill this map in the fixture, so the project is entered by
        // hand. The key has to match the project's name for findProject to give the expected
        // answers.
        solution->projects().insert(QStringLiteral("App"), project);
        folder = child(*system, project, "folder", QStringLiteral("Source"));
        file = child(*system, folder, "file");
        file->setFileName(QStringLiteral("main.c"));
        looseFile = child(*system, project, "file");
        looseFile->setFileName(QStringLiteral("a.b.c"));
        // Building the tree marks nodes as modified. Clearing that last, with true so that nested
        // solutions would be included, lets tests read an elementWasModified of 0 as "untouched
        // since SetUp".
        system->clearModified(solution, true);
    }

    // Destroys the system explicitly so that the effect on the global can be checked: the
    // destructor has to take projectSystem back to null, or later code would follow a pointer to a
    // dead object.
    void TearDown() override
    {
        system.reset();
        EXPECT_EQ(projectSystem, nullptr);
    }

    PropertyClass *general(ProjectSystem::GeneralProperty which) const { return system->generalProperty(which); }

    // Stores a value without going through the log.
    void store(ProjectElement *element, const QString &configuration, const QString &name, const QString &value)
    {
        // Looks on the element itself, not on its parents. A configuration is added when the
        // element has none of that name, so a test can store on nodes that SetUp left without
        // configurations.
        ProjectElement *holder = element->findConfiguration(configuration);
        if (!holder)
            holder = system->addConfiguration(element, configuration);
        holder->setProperty(name, value);
    }

    // These members have to stay public: StringListsAccumulateOutermostFirst forms pointers such
    // as &ProjectSystemTest::file, and with protected access C++ would not let the derived test
    // class name them through the base class.
    QTemporaryDir directory;
    std::unique_ptr<TestProjectSystem> system;
    ProjectElement *solution = nullptr;
    ProjectElement *project = nullptr;
    ProjectElement *folder = nullptr;
    ProjectElement *file = nullptr;
    ProjectElement *looseFile = nullptr;
};

// --- Catalogue and registry ---

TEST_F(ProjectSystemTest, CatalogueHasItsClassesAndRegistersMostOfThem)
{
    // Collecting pointers in a set makes the size a count of different objects, so two enumerators
    // that shared one class would bring it below 64.
    QSet<const PropertyClass *> classes;
    for (int which = 0; which < ProjectSystem::GeneralPropertyCount; ++which) {
        ASSERT_NE(general(ProjectSystem::GeneralProperty(which)), nullptr) << which;
        classes.insert(general(ProjectSystem::GeneralProperty(which)));
    }
    EXPECT_EQ(classes.size(), 64);
    EXPECT_EQ(system->macroPropertyClasses().size(), 27);

    int registered = 0;
    // A class counts when the lookup by its name returns that same object. Of the 64 classes, 8
    // are not registered and 2 are hidden behind a later class of the same name, which leaves 64 -
    // 8 - 2 = 54.
    for (const PropertyClass *propertyClass : std::as_const(classes))
        registered += system->findPropertyClass(propertyClass->name()) == propertyClass ? 1 : 0;
    // 56 classes are registered, two of them replaced by a later class of the same name.
    EXPECT_EQ(registered, 54);
    EXPECT_EQ(system->registry().size(), 54);

    // Macro classes form a list of their own: each is named after its macro with "$(" and ")"
    // around it, and the last check of the loop makes sure that none of them can be found in the
    // registry.
    for (const PropertyClass *macro : system->macroPropertyClasses()) {
        SCOPED_TRACE(macro->name().toStdString());
        const auto *macroClass = dynamic_cast<const MacroPropertyClass *>(macro);
        ASSERT_NE(macroClass, nullptr);
        EXPECT_EQ(macro->name(), QStringLiteral("$(") + macroClass->macroName() + QLatin1Char(')'));
        EXPECT_EQ(macro->group(), QStringLiteral("(Build Macro Values)"));
        EXPECT_FALSE(macro->description().isEmpty());
        EXPECT_EQ(system->findPropertyClass(macro->name()), nullptr);
    }
    EXPECT_EQ(system->macroPropertyClasses().first()->name(), QStringLiteral("$(Configuration)"));
    EXPECT_EQ(system->macroPropertyClasses().last()->name(), QStringLiteral("$(ToolChainDir)"));
}

// Registering a second class under an existing name replaces the first, so the lookup for "filter"
// gives DynamicFolderFilter and the one for "build_output_file_name" gives BuildLibraryFileName.
// Names are case-sensitive: "Name" is found while "name" is not, and "filter" is found while
// "Filter" is not.
TEST_F(ProjectSystemTest, RegistryFindsTheLastClassOfEachName)
{
    const struct
    {
        const char *name;
        ProjectSystem::GeneralProperty expected; // GeneralPropertyCount: not registered
    } cases[] = {
        {"filter", ProjectSystem::DynamicFolderFilter},
        {"build_output_file_name", ProjectSystem::BuildLibraryFileName},
        {"date_created", ProjectSystem::GeneralPropertyCount},
        {"date_modified", ProjectSystem::GeneralPropertyCount},
        {"full_path", ProjectSystem::GeneralPropertyCount},
        {"relative_path", ProjectSystem::GeneralPropertyCount},
        {"name", ProjectSystem::GeneralPropertyCount},
        {"full_project_directory", ProjectSystem::GeneralPropertyCount},
        {"public_configurations", ProjectSystem::GeneralPropertyCount},
        {"private_configurations", ProjectSystem::GeneralPropertyCount},
        {"Name", ProjectSystem::NameProperty},
        {"Platform", ProjectSystem::Platform},
        {"macros", ProjectSystem::Macros},
        {"post_build_command_control", ProjectSystem::PostBuildCommandControl},
        {"Filter", ProjectSystem::GeneralPropertyCount},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyClass *found = system->findPropertyClass(QString::fromLatin1(c.name));
        // The count enumerator serves as a marker for "no class" and must be tested before
        // general() is called, because it is one past the last valid index.
        if (c.expected == ProjectSystem::GeneralPropertyCount)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, general(c.expected));
    }
    // A class that lost its registry entry is still reachable by its enumerator and keeps its own
    // type, title and order.
    EXPECT_EQ(general(ProjectSystem::FolderFilter)->type(), PropertyClass::StringList);
    EXPECT_EQ(general(ProjectSystem::DynamicFolderFilter)->type(), PropertyClass::String);
    EXPECT_EQ(general(ProjectSystem::BuildExecutableFileName)->title(), QStringLiteral("Executable File Name"));
    EXPECT_EQ(general(ProjectSystem::BuildExecutableFileName)->order(), -300);
}

// Checks sample rows of the catalogue against literal values. Defaults are compared unexpanded, so
// a text such as "$(IntDir)/$(InputName)$(OBJ)" must still contain its macros here; they are
// replaced later, when macros are expanded for a node.
TEST_F(ProjectSystemTest, CatalogueRowsHaveTheirFlagsAndDefaults)
{
    const struct
    {
        ProjectSystem::GeneralProperty which;
        bool readOnly;
        bool perConfiguration;
        const char *defaultValue;
    } cases[] = {
        {ProjectSystem::DateCreated, true, true, ""},
        {ProjectSystem::Platform, true, true, "ZEZAR"},
        {ProjectSystem::NameProperty, true, true, ""},
        {ProjectSystem::FileNameProperty, true, true, ""},
        {ProjectSystem::FileCodec, false, false, "Default"},
        {ProjectSystem::FileFlag, false, false, "None"},
        {ProjectSystem::DynamicFolderExclude, false, false, ""},
        {ProjectSystem::DynamicFolderRecurse, false, false, "No"},
        {ProjectSystem::ProjectType, false, true, "Executable"},
        {ProjectSystem::ProjectDirectory, false, false, ""},
        {ProjectSystem::SourceCodeControlDirectory, false, false, "$(SolutionDir)"},
        {ProjectSystem::Macros, false, true, ""},
        {ProjectSystem::BuildQuietly, false, true, "Yes"},
        {ProjectSystem::BuildTreatWarningsAsErrors, false, true, "No"},
        {ProjectSystem::BuildIntermediateDirectory, false, true, "Output/$(ProjectName) $(Configuration)/Obj"},
        {ProjectSystem::BuildOutputDirectory, false, true, "Output/$(Configuration)/Exe"},
        {ProjectSystem::BuildObjectFileName, false, true, "$(IntDir)/$(InputName)$(OBJ)"},
        {ProjectSystem::StageCommand, false, true, "pcopy \"$(RelInputPath)\" \"$(StageOutputFilePath)\""},
        {ProjectSystem::PreBuildCommandControl, false, true, "Run When Build Required"},
    };
    for (const auto &c : cases) {
        // The name is traced rather than the table index, so a failure says which property's row
        // is off.
        const PropertyClass *propertyClass = general(c.which);
        SCOPED_TRACE(propertyClass->name().toStdString());
        EXPECT_EQ(propertyClass->isReadOnly(), c.readOnly);
        EXPECT_EQ(propertyClass->isPerConfiguration(), c.perConfiguration);
        EXPECT_EQ(propertyClass->defaultValue(), QString::fromLatin1(c.defaultValue));
    }
    EXPECT_EQ(general(ProjectSystem::FileFlag)->enumerates().size(), 25);
    EXPECT_EQ(general(ProjectSystem::PropertyGroupsFilePath)->specialValueText(), QStringLiteral("XML (*.xml)"));
    EXPECT_EQ(general(ProjectSystem::FileCodec)->enumerates().value(0), QStringLiteral("Default"));
}

// Runs without the fixture because the type lists are constructor arguments and the fixture uses
// the default ones.
TEST(ProjectSystemCatalogueTest, TypeListsShapeTheEnumerations)
{
    // The file types come out as "Default" followed by the given entries. A colon inside an entry
    // separates two values, so "Linker:Script" yields Linker and Script, and the null entry adds
    // nothing: three inputs give four enumerates.
    TestProjectSystem system({QStringLiteral("C"), QStringLiteral("Linker:Script"), QString()}, {});
    EXPECT_EQ(system.generalProperty(ProjectSystem::FileTypeProperty)->enumerates(),
              QStringList({QStringLiteral("Default"), QStringLiteral("C"), QStringLiteral("Linker"),
                           QStringLiteral("Script")}));
    // With no project types the enumeration has to be empty, not a list holding one empty string,
    // while the description keeps its sentence with nothing between the tags.
    EXPECT_TRUE(system.generalProperty(ProjectSystem::ProjectType)->enumerates().isEmpty());
    EXPECT_EQ(system.generalProperty(ProjectSystem::ProjectType)->description(),
              QStringLiteral("Specifies the type of project to build. The options are <b></b>."));

    // The default lists show the other side: the type names are joined with a comma and a space
    // inside the description.
    TestProjectSystem named;
    EXPECT_EQ(named.generalProperty(ProjectSystem::ProjectType)->description(),
              QStringLiteral("Specifies the type of project to build. The options are <b>Executable, Library</b>."));
}

TEST_F(ProjectSystemTest, RegisterReplacesAndUnregisterRemovesByName)
{
    // Lives on the stack while the registry holds its address, so it has to be out of the registry
    // before the test body ends; the system itself lasts until TearDown.
    PropertyClass replacement(QStringLiteral("macros"), PropertyClass::String, QStringLiteral("General"),
                              QStringLiteral("Build Options"), QStringLiteral("Other"), QString(), QString(), 0);
    system->registerPropertyClass(&replacement);
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("macros")), &replacement);
    // Unregistering goes by name, whichever class the entry holds.
    system->unregisterPropertyClass(general(ProjectSystem::Macros));
    // The entry held the replacement, yet unregistering the original Macros class removed it, and
    // the original does not come back.
    EXPECT_EQ(system->findPropertyClass(QStringLiteral("macros")), nullptr);
    // The name is already gone, so this second removal must change nothing. The size goes from 54
    // to 53 once, not twice.
    system->unregisterPropertyClass(&replacement);
    EXPECT_EQ(system->registry().size(), 53);

    // The list starts with one class of the page already in it. propertyClassesOfPage adds to the
    // list it is given and must skip what is there, so ProjectType still occurs once afterwards.
    QList<PropertyClass *> list{general(ProjectSystem::ProjectType)};
    system->propertyClassesOfPage(general(ProjectSystem::ProjectType)->page(), list);
    EXPECT_EQ(list.count(general(ProjectSystem::ProjectType)), 1);
    EXPECT_GT(list.size(), 10);
    for (const PropertyClass *propertyClass : std::as_const(list))
        EXPECT_EQ(propertyClass->page(), general(ProjectSystem::ProjectType)->page());
}

// --- Tree queries and edits ---

TEST_F(ProjectSystemTest, NullNodesAnswerFalseOrNull)
{
    EXPECT_FALSE(system->isSolution(nullptr));
    EXPECT_FALSE(system->isFile(nullptr));
    EXPECT_TRUE(system->kindTitle(nullptr).isNull());
    EXPECT_EQ(system->projectOf(nullptr), nullptr);
    EXPECT_EQ(system->solutionOf(nullptr), nullptr);
    EXPECT_FALSE(system->hasConfiguration(nullptr, Common));
    EXPECT_TRUE(system->nodeName(nullptr).isNull());
    EXPECT_FALSE(system->canModify(nullptr));
    EXPECT_EQ(system->findProject(nullptr, QStringLiteral("App")), nullptr);
    EXPECT_TRUE(system->property(nullptr, QStringLiteral("Name")).isNull());
    EXPECT_TRUE(system->buildCaption(nullptr, Debug, 0x100).isNull());
}

TEST_F(ProjectSystemTest, WalksFindProjectsSolutionsAndConfigurations)
{
    // Nests a second solution with its own project, file and configuration, so that walks from
    // inside it must pass two solution levels while walks from the main project meet one.
    auto *imported = child(*system, solution, "solution", QStringLiteral("Lib"));
    imported->setImported(true);
    auto *libProject = child(*system, imported, "project", QStringLiteral("LibCore"));
    imported->projects().insert(QStringLiteral("LibCore"), libProject);
    system->addConfiguration(imported, QStringLiteral("Special"));
    auto *libFile = child(*system, libProject, "file");

    EXPECT_EQ(system->projectOf(file), project);
    EXPECT_EQ(system->projectOf(project), project);
    // The walk stops at the nearest solution: main.c belongs to the outer one and the library's
    // file to the nested one. parentFolder likewise gives null when a file hangs directly under
    // its project.
    EXPECT_EQ(system->solutionOf(file), solution);
    EXPECT_EQ(system->solutionOf(libFile), imported);
    EXPECT_EQ(system->parentFolder(file), folder);
    EXPECT_EQ(system->parentFolder(looseFile), nullptr);
    EXPECT_EQ(system->findProject(libFile, QStringLiteral("App")), project) << "outer solutions are searched";
    EXPECT_EQ(system->findProject(libFile, QStringLiteral("LibCore")), libProject);
    // The search goes outwards only. From libFile it looks in the nested solution and then in the
    // main one, but from main.c it does not go down into the nested solution.
    EXPECT_EQ(system->findProject(file, QStringLiteral("LibCore")), nullptr);
    EXPECT_EQ(system->projectName(project), QStringLiteral("App"));
    EXPECT_TRUE(system->projectName(libProject).isNull());
    EXPECT_TRUE(system->isImported(imported));

    // Configurations follow the same outward rule. Special is declared on the nested solution, so
    // libFile has it and main.c has not, while Release from the main solution is visible to both
    // sides.
    const struct
    {
        ProjectElement *node;
        const char *name;
        bool expected;
    } configurationCases[] = {
        {file, "Debug", true}, {file, "Special", false}, {libFile, "Special", true},
        {libFile, "Release", true}, {file, "Common", true}, {file, "Nope", false},
    };
    for (const auto &c : configurationCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system->hasConfiguration(c.node, QString::fromLatin1(c.name)), c.expected);
    }

    // The plain counts look at one level and the totals go down the tree. Under App, a.b.c is the
    // one direct file, and main.c inside the folder makes the total 2; for projects, LibCore in
    // the nested solution is what raises 1 to 2.
    EXPECT_EQ(system->projectCount(solution), 1);
    EXPECT_EQ(system->totalProjectCount(solution), 2);
    EXPECT_EQ(system->fileCount(project), 1);
    EXPECT_EQ(system->totalFileCount(project), 2);
    // The search by name descends through folders and nested solutions, and it compares
    // case-sensitively, so "source" does not find "Source".
    EXPECT_EQ(system->findNodeByName(solution, QStringLiteral("Source")), folder);
    EXPECT_EQ(system->findNodeByName(solution, QStringLiteral("LibCore")), libProject);
    EXPECT_EQ(system->findNodeByName(solution, QStringLiteral("source")), nullptr);
}

// The file name is a fallback: it is used while the node has no name of its own, and an explicit
// name takes over as soon as it is set. A configuration element answers with its configuration
// name.
TEST_F(ProjectSystemTest, NodeNameOfAFileIsItsFileName)
{
    EXPECT_EQ(system->nodeName(file), QStringLiteral("main.c"));
    EXPECT_EQ(system->nodeName(looseFile), QStringLiteral("a.b.c"));
    file->setName(QStringLiteral("Start"));
    EXPECT_EQ(system->nodeName(file), QStringLiteral("Start"));
    EXPECT_EQ(system->nodeName(solution->findConfiguration(Debug)), Debug);
}

// The second argument decides whether nested solutions take part, both when asking and when
// clearing. The two must agree, or a change in a nested solution would be dropped without having
// been saved.
TEST_F(ProjectSystemTest, ModifiedStateLeavesImportedSolutionsOutUnlessAllIsAsked)
{
    auto *imported = child(*system, solution, "solution", QStringLiteral("Lib"));
    auto *libProject = child(*system, imported, "project", QStringLiteral("LibCore"));
    // Adding the nested nodes has itself marked the tree, so the flags are cleared again before
    // the change under test is made.
    system->clearModified(solution, true);
    EXPECT_FALSE(system->isSolutionModified());

    libProject->setProperty(QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(system->isModified(solution, false));
    EXPECT_TRUE(system->isModified(solution, true));
    // Clears the main solution's part alone. The nested project must keep its mark, so that a
    // later request that includes nested solutions still sees it.
    system->clearModified(solution, false);
    EXPECT_TRUE(libProject->isModified()) << "the imported solution's file was not saved";
    system->clearModified(solution, true);
    EXPECT_FALSE(system->isSolutionModified());
}

// Two flags count: the node's own and that of its nearest solution. A locked folder in between is
// skipped, so main.c can be modified although its folder cannot, while LibCore is refused because
// of the solution around it.
TEST_F(ProjectSystemTest, CanModifyCountsTheNodeAndItsNearestSolution)
{
    auto *imported = child(*system, solution, "solution", QStringLiteral("Lib"));
    auto *libProject = child(*system, imported, "project", QStringLiteral("LibCore"));
    imported->setModifiable(false);
    folder->setModifiable(false);
    // Has no parent and therefore no solution, which is enough for canModify to refuse it. It
    // stays out of the tree, so its scope destroys it.
    ProjectElement orphan{QStringLiteral("file")};

    const struct
    {
        const char *name;
        const ProjectElement *node;
        bool expected;
    } cases[] = {
        {"node in main solution under a locked folder", file, true},
        {"locked folder itself", folder, false},
        {"node of a locked imported solution", libProject, false},
        {"node outside any solution", &orphan, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system->canModify(c.node), c.expected);
    }
}

// What makes a configuration private is having the hidden property at all, whatever its value.
// isHidden reads the value, so hidden "No" gives a configuration that is private without being
// hidden. A solution counts as both public and private, and a project as neither.
TEST_F(ProjectSystemTest, PublicAndPrivateConfigurationsByHiddenProperty)
{
    ProjectElement *shown = solution->findConfiguration(Debug);
    ProjectElement *hidden = solution->findConfiguration(QStringLiteral("Base"));
    ProjectElement *hiddenNo = system->addConfiguration(solution, QStringLiteral("Half"));
    hiddenNo->setProperty(QStringLiteral("hidden"), QStringLiteral("No"));

    const struct
    {
        const char *name;
        const ProjectElement *node;
        bool isPublic, isPrivate, isHidden;
    } cases[] = {
        {"solution", solution, true, true, false},
        {"plain configuration", shown, true, false, false},
        {"hidden Yes", hidden, false, true, true},
        {"hidden No", hiddenNo, false, true, false},
        {"project", project, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system->isPublicConfiguration(c.node), c.isPublic);
        EXPECT_EQ(system->isPrivateConfiguration(c.node), c.isPrivate);
        EXPECT_EQ(system->isHidden(c.node), c.isHidden);
    }
}

// The flags choose the verb and some bits outrank others: 0x01 alone gives Rebuilding, but 0x05
// and 0x41, which contain the same bit, give Cleaning and Checking. The rest of the text names the
// node and then its enclosing project and solution, leaving out the project part when the node is
// the project itself.
TEST_F(ProjectSystemTest, BuildCaptionNamesTheOperation)
{
    const struct
    {
        int flags;
        const ProjectElement *node;
        const char *expected; // null: no caption
    } cases[] = {
        {0x00, file, "Building 'main.c' from project 'App' from solution 'Demo' in configuration 'Debug'"},
        {0x05, project, "Cleaning 'App' from solution 'Demo' in configuration 'Debug'"},
        {0x01, folder, "Rebuilding 'Source' from project 'App' from solution 'Demo' in configuration 'Debug'"},
        {0x41, project, "Checking 'App' from solution 'Demo' in configuration 'Debug'"},
        {0x00, solution, "Building '' from solution '' in configuration 'Debug'"},
        {0x100, file, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        const QString caption = system->buildCaption(c.node, Debug, c.flags);
        // A null expectation stands for "no caption", which must come back as a null string and
        // not as an empty one.
        if (c.expected)
            EXPECT_EQ(caption, QString::fromLatin1(c.expected));
        else
            EXPECT_TRUE(caption.isNull());
    }
}

// A clone is a separate tree: it has no parent, counts as modified and belongs to the caller,
// hence the unique_ptr. Configurations and their values are copied along with the children, and
// the files keep their order.
TEST_F(ProjectSystemTest, CloneCopiesTheSubtreeDetached)
{
    auto *second = child(*system, folder, "file");
    second->setFileName(QStringLiteral("util.c"));
    store(folder, Common, QStringLiteral("filter"), QStringLiteral("c;h"));
    // Resolving the path first makes the later check meaningful: the original is resolved, so an
    // unresolved file in the copy proves that the cached path was not copied.
    system->path(file, Common); // resolve the original

    std::unique_ptr<ProjectElement> copy(system->cloneNode(folder));
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_TRUE(copy->isModified());
    EXPECT_EQ(copy->name(), QStringLiteral("Source"));
    ASSERT_NE(copy->findConfiguration(Common), nullptr);
    EXPECT_EQ(copy->findConfiguration(Common)->property(QStringLiteral("filter")), QStringLiteral("c;h"));
    QStringList names;
    for (ProjectElement *node = copy->firstChildElement(); node; node = node->nextSiblingElement()) {
        // The folder was also given a Common configuration, so the walk keeps to files when it
        // collects names.
        if (node->isFile()) {
            EXPECT_FALSE(node->isResolved());
            names << node->fileName();
        }
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("main.c"), QStringLiteral("util.c")}));
}

// Clearing goes down through the whole project, including files inside folders. Signals are sent
// for the folder and the project but not for files, with the inner node before the outer one.
TEST_F(ProjectSystemTest, InvalidatePathsClearsTheProjectAndAnnouncesFolders)
{
    system->path(file, Common);
    system->path(looseFile, Common);
    // Both paths were resolved by asking for them. Without this check the later "not resolved"
    // expectations could pass on files that had never been resolved.
    ASSERT_TRUE(file->isResolved());
    QList<ProjectElement *> announced;
    QObject::connect(system.get(), &ProjectSystem::projectChanged,
                     [&announced](ProjectElement *node) { announced.append(node); });
    system->invalidatePaths(project);
    EXPECT_FALSE(file->isResolved());
    EXPECT_FALSE(looseFile->isResolved());
    EXPECT_EQ(announced, QList<ProjectElement *>({folder, project}));
    system->invalidatePaths(nullptr);
    // The call with null is accepted and sends nothing, so the count stays at the two
    // announcements made before.
    EXPECT_EQ(announced.size(), 2);
}

// --- Property lookup ---

TEST_F(ProjectSystemTest, LookupSearchesConfigurationInheritedCommonThenParents)
{
    // This class is not registered. propertyValue takes the class itself and goes by its name, so
    // a local one is enough to test the lookup.
    PropertyClass text(QStringLiteral("p"), PropertyClass::String, QStringLiteral("General"), QStringLiteral("G"),
                       QStringLiteral("P"), QString(), QStringLiteral("dflt"), 0);
    store(solution, Common, QStringLiteral("p"), QStringLiteral("solution-common"));
    store(project, Debug, QStringLiteral("p"), QStringLiteral("project-debug"));
    store(file, Common, QStringLiteral("p"), QStringLiteral("file-common"));
    // Stores a null string. The lookup must treat it as a found value and return it as empty but
    // not null, instead of going on to the solution's Common.
    store(looseFile, Release, QStringLiteral("p"), QString());

    const struct
    {
        const char *name;
        const ProjectElement *node;
        const char *configuration;
        const char *expected;
    } cases[] = {
        {"own Common before the parent's configuration", file, "Debug", "file-common"},
        {"parent's configuration", folder, "Debug", "project-debug"},
        {"inherited configuration", folder, "Release", "project-debug"},
        {"Common looks at Common only", folder, "Common", "solution-common"},
        {"outermost Common", solution, "Release", "solution-common"},
        {"stored empty value is found", looseFile, "Release", ""},
        {"unknown configuration falls to Common", project, "Nope", "solution-common"},
        {"null node gives the default", nullptr, "Debug", "dflt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString value = system->propertyValue(c.node, &text, QString::fromLatin1(c.configuration));
        EXPECT_EQ(value, QString::fromLatin1(c.expected));
        EXPECT_FALSE(value.isNull());
    }

    // An element with no configurations and no parent runs out of places to search and ends at the
    // default, the same as a null node.
    ProjectElement bare{QStringLiteral("file")};
    EXPECT_EQ(system->propertyValue(&bare, &text, Debug), QStringLiteral("dflt"));
    // The optional trace reports where a value came from. A default has no origin, so it appears
    // as a single entry with an empty source and no element.
    PropertyValueSourceList trace;
    EXPECT_EQ(system->propertyValue(nullptr, &text, Debug, &trace), QStringLiteral("dflt"));
    ASSERT_EQ(trace.size(), 1);
    EXPECT_TRUE(trace.first().source.isEmpty());
    EXPECT_EQ(trace.first().element, nullptr);
}

// List properties do not stop at the first hit: values from all levels are joined with semicolons,
// outer elements first, and within one element Common comes before inherited configurations and
// those before its own. So "s", "p", "f" and "d" become "s;p;f;d", and the class default is used
// when nothing was stored.
TEST_F(ProjectSystemTest, StringListsAccumulateOutermostFirst)
{
    PropertyClass list(QStringLiteral("l"), PropertyClass::StringList, QStringLiteral("General"),
                       QStringLiteral("G"), QStringLiteral("L"), QString(), QStringLiteral("dflt"), 0);
    const struct
    {
        const char *name;
        // Nodes are given as pointers to members, not as node pointers, because SetUp rebuilds the
        // tree for each case and plain pointers taken here would refer to destroyed elements.
        std::vector<std::tuple<ProjectElement *ProjectSystemTest::*, const char *, const char *>> values;
        const char *configuration;
        const char *expected;
    } cases[] = {
        {"one per level",
         {{&ProjectSystemTest::solution, "Common", "s"},
          {&ProjectSystemTest::project, "Common", "p"},
          {&ProjectSystemTest::file, "Common", "f"},
          {&ProjectSystemTest::file, "Debug", "d"}},
         "Debug",
         "s;p;f;d"},
        {"inherited configuration between Common and own",
         {{&ProjectSystemTest::file, "Common", "c"},
          {&ProjectSystemTest::file, "Debug", "inherited"},
          {&ProjectSystemTest::file, "Release", "own"}},
         "Release",
         "c;inherited;own"},
        {"outer empty before an inner value", {{&ProjectSystemTest::project, "Common", ""},
                                               {&ProjectSystemTest::file, "Debug", "b"}},
         "Debug", ";b"},
        {"inner empty is replaced by an outer value", {{&ProjectSystemTest::project, "Common", "a"},
                                                       {&ProjectSystemTest::file, "Debug", ""}},
         "Debug", "a"},
        {"nothing anywhere", {}, "Debug", "dflt"},
    };
    // An empty value is treated differently by position. An empty outer value in front of "b"
    // keeps its place and gives ";b", while an empty inner value behind "a" adds no separator and
    // gives "a".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh tree; values stored by the previous case would otherwise join
        // the list.
        SetUp();
        for (const auto &[member, configuration, value] : c.values)
            store(this->*member, QString::fromLatin1(configuration), QStringLiteral("l"), QString::fromLatin1(value));
        PropertyValueSourceList trace;
        EXPECT_EQ(system->propertyValue(file, &list, QString::fromLatin1(c.configuration), &trace),
                  QString::fromLatin1(c.expected));
        // The trace has one entry per stored value, empty ones included, and a single entry when
        // the default was used. For the case without values that is max(0, 1) = 1.
        EXPECT_EQ(trace.size(), std::max<int>(int(c.values.size()), 1));
    }
}

// Inherited configurations are followed one step and not further, which is also what keeps A and
// B, inheriting each other, from looping. Asking in A finds the value stored for B, but asking in
// Self reaches A and stops there, so the same value is not seen and the default is returned.
TEST_F(ProjectSystemTest, InheritanceIsOneLevelAndEndsOnCycles)
{
    PropertyClass text(QStringLiteral("p"), PropertyClass::String, QStringLiteral("General"), QStringLiteral("G"),
                       QStringLiteral("P"), QString(), QStringLiteral("dflt"), 0);
    PropertyClass list(QStringLiteral("l"), PropertyClass::StringList, QStringLiteral("General"),
                       QStringLiteral("G"), QStringLiteral("L"), QString(), QString(), 0);
    system->setInheritedConfigurations(solution, QStringLiteral("A"), {QStringLiteral("B")});
    system->setInheritedConfigurations(solution, QStringLiteral("B"), {QStringLiteral("A")});
    // This list names itself, names A twice and names Common, which is searched anyway. A list
    // property must still take each of them once, which gives "c;a;self" below.
    system->setInheritedConfigurations(solution, QStringLiteral("Self"),
                                       {QStringLiteral("Self"), QStringLiteral("A"), QStringLiteral("A"), Common});
    // Two configurations are inherited here, and a value exists for the second one alone, so the
    // lookup has to go on after finding nothing in X.
    system->setInheritedConfigurations(solution, QStringLiteral("Two"), {QStringLiteral("X"), QStringLiteral("Y")});
    store(project, QStringLiteral("B"), QStringLiteral("p"), QStringLiteral("only-in-B"));
    store(project, QStringLiteral("Y"), QStringLiteral("p"), QStringLiteral("in-Y"));
    store(file, Common, QStringLiteral("p"), QStringLiteral("file-common"));
    store(project, QStringLiteral("A"), QStringLiteral("l"), QStringLiteral("a"));
    store(project, QStringLiteral("Self"), QStringLiteral("l"), QStringLiteral("self"));
    store(project, Common, QStringLiteral("l"), QStringLiteral("c"));

    EXPECT_EQ(system->propertyValue(project, &text, QStringLiteral("A")), QStringLiteral("only-in-B"));
    EXPECT_EQ(system->propertyValue(project, &text, QStringLiteral("Self")), QStringLiteral("dflt"))
        << "B, inherited by A, is not searched from Self";
    EXPECT_EQ(system->propertyValue(file, &text, QStringLiteral("Two")), QStringLiteral("file-common"))
        << "each element is searched completely before its parent";
    EXPECT_EQ(system->propertyValue(project, &text, QStringLiteral("Two")), QStringLiteral("in-Y"));
    // Each configuration contributes once, even when a table names it again or names itself.
    EXPECT_EQ(system->propertyValue(project, &list, QStringLiteral("Self")), QStringLiteral("c;a;self"));
    // B inherits A and stores no list of its own, so the result is the project's Common followed
    // by A. A's link back to B adds nothing.
    EXPECT_EQ(system->propertyValue(project, &list, QStringLiteral("B")), QStringLiteral("c;a"));
}

// Sets the local read against the full lookup. localPropertyValue looks at one element and one
// configuration, so it is null for the file and also for Release, although Release inherits Debug;
// projectTypeName and propertyValueByName follow parents and inheritance and find Library for the
// same file.
TEST_F(ProjectSystemTest, LocalValueAndLookupByName)
{
    store(project, Debug, QStringLiteral("project_type"), QStringLiteral("Library"));
    store(solution, Common, QStringLiteral("file_codec"), QStringLiteral("UTF-8"));
    EXPECT_EQ(system->localPropertyValue(project, general(ProjectSystem::ProjectType), Debug),
              QStringLiteral("Library"));
    EXPECT_TRUE(system->localPropertyValue(file, general(ProjectSystem::ProjectType), Debug).isNull());
    EXPECT_TRUE(system->localPropertyValue(project, general(ProjectSystem::ProjectType), Release).isNull());
    EXPECT_EQ(system->projectTypeName(file, Debug), QStringLiteral("Library"));
    // Base does not inherit Debug, so the stored Library is out of reach and the property's
    // default is returned.
    EXPECT_EQ(system->projectTypeName(file, QStringLiteral("Base")), QStringLiteral("Executable"));
    EXPECT_EQ(system->propertyValueByName(file, QStringLiteral("project_type"), Release), QStringLiteral("Library"));
    // A name without a registered class gives null, not an empty string, because there is no class
    // to take a default from.
    EXPECT_TRUE(system->propertyValueByName(file, QStringLiteral("no_such"), Debug).isNull());
    EXPECT_EQ(system->fileCodec(file), QStringLiteral("UTF-8"));
    EXPECT_TRUE(system->fileCodec(nullptr).isNull());
}

// Here 2 selects the hidden configurations and 4 the public ones, and adding 1 includes Common.
// The names come back sorted: with 3, Base stands before Common although Common was added first.
TEST_F(ProjectSystemTest, ConfigurationNamesByFlags)
{
    const struct
    {
        int flags;
        QStringList expected;
    } cases[] = {
        {2, {QStringLiteral("Base")}},
        {3, {QStringLiteral("Base"), Common}},
        {4, {Debug, Release}},
        {5, {Common, Debug, Release}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(system->configurationNames(file, c.flags), c.expected);
        // Without a node the names come from the loaded solution, so the result is the same as for
        // a file inside it.
        EXPECT_EQ(system->configurationNames(nullptr, c.flags), c.expected);
    }

    // A configuration is listed when its Platform equals platformName(). Release now stores LINUX
    // and drops out; once the system itself reports LINUX, Release returns and Debug, still at the
    // default ZEZAR, drops out instead.
    store(solution, Release, QStringLiteral("Platform"), QStringLiteral("LINUX"));
    EXPECT_EQ(system->configurationNames(file, 4), QStringList({Debug}));
    system->platform = QStringLiteral("LINUX");
    EXPECT_EQ(system->configurationNames(file, 4), QStringList({Release}));

    // A solution without configurations yields Common for all four flag values, even 2 and 4,
    // which do not ask for it, so the caller gets a name to work with.
    ProjectElement empty{QStringLiteral("solution")};
    for (int flags : {2, 3, 4, 5})
        EXPECT_EQ(system->configurationNames(&empty, flags), QStringList({Common}));
}

// --- Writes and the change log ---

TEST_F(ProjectSystemTest, SetPropertyValueCreatesConfigurationRecordsAndSignals)
{
    const PropertyClass *type = general(ProjectSystem::ProjectType);
    QList<QString> signalled;
    QObject::connect(system.get(), &ProjectSystem::propertyChanged,
                     [&signalled](ProjectElement *, const QString &configuration, const PropertyClass *) {
                         signalled.append(configuration);
                     });

    ASSERT_EQ(file->findConfiguration(Debug), nullptr);
    system->setPropertyValue(file, type, Debug, QStringLiteral("Library"));
    ASSERT_NE(file->findConfiguration(Debug), nullptr);
    EXPECT_TRUE(file->isModified()) << "adding the configuration marks the node";
    system->setPropertyValue(file, type, Debug, QStringLiteral("Library"));
    // Appending joins the new text to the stored value with a semicolon, giving "Library;X", and
    // is logged like an ordinary write.
    system->appendPropertyValue(file, Debug, type, QStringLiteral("X"));

    ASSERT_EQ(system->propertyChangeLog().size(), 3);
    const PropertyChangeRecord &first = system->propertyChangeLog().at(0);
    EXPECT_EQ(first.element, file);
    EXPECT_EQ(first.propertyClass, type);
    EXPECT_EQ(first.configuration, Debug);
    EXPECT_TRUE(first.previousValue.isNull());
    // Read before the configuration is added, so it is 0 although adding it marks the file; the
    // second record then shows 1.
    EXPECT_EQ(first.elementWasModified, 0);
    // The new configuration element is already marked by its Name.
    EXPECT_EQ(first.configurationWasModified, 1);
    const PropertyChangeRecord &second = system->propertyChangeLog().at(1);
    EXPECT_EQ(second.previousValue, QStringLiteral("Library"));
    EXPECT_EQ(second.elementWasModified, 1);
    EXPECT_EQ(second.configurationWasModified, 1);
    EXPECT_EQ(system->localPropertyValue(file, type, Debug), QStringLiteral("Library;X"));
    EXPECT_EQ(signalled, QList<QString>({Debug, Debug, Debug}));

    system->clearPropertyChangeLog();
    EXPECT_TRUE(system->propertyChangeLog().isEmpty());
}

// The question is whether a property, as seen from a node, has stayed unchanged since a given
// time. A logged change counts when it was made on the node or an element around it, for the same
// class, in the configuration asked for, one it inherits, or Common, and later than the given
// time.
TEST_F(ProjectSystemTest, UpToDateTestReadsTheLogThroughEnclosingElements)
{
    const PropertyClass *type = general(ProjectSystem::ProjectType);
    const PropertyClass *macros = general(ProjectSystem::Macros);
    const PropertyClass *code = general(ProjectSystem::CodeCompletionOptions);
    // A minute in the past is clearly earlier than the writes below, and the case "older change"
    // uses a minute in the future for the opposite, so the result does not hang on clock
    // resolution.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    system->setPropertyValue(project, type, Debug, QStringLiteral("Library"));
    system->setPropertyValue(folder, macros, QStringLiteral("Common"), QStringLiteral("A=1"));
    // Written in Base, which Release does not inherit. The same record must therefore count when
    // Base is asked and be ignored when Release is asked.
    system->setPropertyValue(folder, code, QStringLiteral("Base"), QStringLiteral("x"));

    const struct
    {
        const char *name;
        const ProjectElement *node;
        const char *configuration;
        const PropertyClass *propertyClass;
        QDateTime time;
        bool upToDate;
    } cases[] = {
        {"change on the enclosing project", file, "Debug", type, before, false},
        {"change inherited by Release", file, "Release", type, before, false},
        {"other configuration", file, "Base", type, before, true},
        {"other class", file, "Debug", general(ProjectSystem::BuildQuietly), before, true},
        {"older change", file, "Debug", type, QDateTime::currentDateTime().addSecs(60), true},
        {"change below the node", solution, "Debug", type, before, true},
        {"Common change on the enclosing folder", file, "Base", macros, before, false},
        {"change in a configuration Release does not inherit", file, "Release", code, before, true},
        {"same change asked in its own configuration", file, "Base", code, before, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(system->propertyUnchangedSince(c.node, c.propertyClass, QString::fromLatin1(c.configuration), c.time),
                  c.upToDate);
    }
}

// A configuration element on a project is there to hold values, so it goes when its last one is
// removed. On a solution the element declares that the configuration exists; dropping it would
// take Debug away from the entire tree, so it stays even when empty.
TEST_F(ProjectSystemTest, RemovingALocalPropertyDropsAnEmptyConfigurationExceptOnSolutions)
{
    store(project, Debug, QStringLiteral("macros"), QStringLiteral("A=1"));
    store(solution, Debug, QStringLiteral("macros"), QStringLiteral("B=2"));
    store(project, Release, QStringLiteral("macros"), QStringLiteral("C=3"));
    store(project, Release, QStringLiteral("other"), QStringLiteral("x"));

    system->removeLocalProperty(project, QStringLiteral("macros"), Debug);
    EXPECT_EQ(project->findConfiguration(Debug), nullptr);
    system->removeLocalProperty(solution, QStringLiteral("macros"), Debug);
    ASSERT_NE(solution->findConfiguration(Debug), nullptr);
    EXPECT_FALSE(solution->findConfiguration(Debug)->hasProperty(QStringLiteral("macros")));
    system->removeLocalProperty(project, QStringLiteral("macros"), Release);
    ASSERT_NE(project->findConfiguration(Release), nullptr) << "another value is still there";
    // Removing from a configuration that the element does not have must simply do nothing.
    system->removeLocalProperty(project, QStringLiteral("macros"), QStringLiteral("Missing"));
}

// A reset is logged and signalled like a write, whether or not a value was stored. The log
// therefore holds the write at index 0, the reset that removed "A=1" at 1, and the reset that
// found nothing at 2.
TEST_F(ProjectSystemTest, ResetRecordsTheOldValueAndSignalsEvenWhenNothingWasThere)
{
    const PropertyClass *macros = general(ProjectSystem::Macros);
    system->setPropertyValue(project, macros, Debug, QStringLiteral("A=1"));
    int emitted = 0;
    // Connected after the first write, so the expected two signals belong to the two resets.
    QObject::connect(system.get(), &ProjectSystem::propertyChanged,
                     [&emitted](ProjectElement *, const QString &, const PropertyClass *) { ++emitted; });

    system->resetPropertyValue(project, macros, Debug);
    EXPECT_EQ(project->findConfiguration(Debug), nullptr);
    EXPECT_EQ(system->propertyValue(project, macros, Debug), QString());
    system->resetPropertyValue(project, macros, Debug);
    EXPECT_EQ(emitted, 2);
    ASSERT_EQ(system->propertyChangeLog().size(), 3);
    EXPECT_EQ(system->propertyChangeLog().at(1).previousValue, QStringLiteral("A=1"));
    EXPECT_EQ(system->propertyChangeLog().at(1).configurationWasModified, 1);
    EXPECT_TRUE(system->propertyChangeLog().at(2).previousValue.isNull());
    // The first reset removed the emptied configuration, so the second finds no element that could
    // have been modified and records 0.
    EXPECT_EQ(system->propertyChangeLog().at(2).configurationWasModified, 0);
}

// Log records point at elements, so a record has to vanish together with its element or the log
// would hold dangling pointers. Three ways of destruction are covered: a node deleted after its
// removal, a folder's children deleted in place, and the whole tree closed.
TEST_F(ProjectSystemTest, ChangeLogForgetsElementsThatAreDestroyed)
{
    const PropertyClass *macros = general(ProjectSystem::Macros);
    auto *extra = child(*system, folder, "file");
    extra->setFileName(QStringLiteral("extra.c"));
    system->setPropertyValue(file, macros, Debug, QStringLiteral("A=1"));
    system->setPropertyValue(extra, macros, Debug, QStringLiteral("B=1"));
    system->setPropertyValue(project, macros, Debug, QStringLiteral("C=1"));
    system->setPropertyValue(looseFile, macros, Debug, QStringLiteral("D=1"));
    ASSERT_EQ(system->propertyChangeLog().size(), 4);

    // Removed and destroyed by its remover.
    system->removeChild(project, looseFile);
    // removeChild detaches the node and leaves it to the caller, so it is deleted here. From now
    // on the fixture's looseFile pointer must not be used.
    delete looseFile;
    // Destroyed with its parent's children.
    folder->deleteChildren();

    // Of four records the ones for main.c, extra.c and a.b.c are gone with their nodes, and the
    // project's remains. The file pointer is stale now as well; the folder itself is still alive.
    ASSERT_EQ(system->propertyChangeLog().size(), 1);
    EXPECT_EQ(system->propertyChangeLog().first().element, project);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    // The folder sees the surviving change made on the project around it, so this query also walks
    // the log after its entries were removed.
    EXPECT_FALSE(system->propertyUnchangedSince(folder, macros, Debug, before));

    // Destroying the whole tree leaves nothing behind.
    system->closeSolution();
    EXPECT_TRUE(system->propertyChangeLog().isEmpty());
}

// Inheritance belongs to the solution: a call made with a file reads and writes the list on the
// solution that contains it, and the signal carries the solution, not the file. The list is
// compared with its order, because the order decides which configuration is searched first.
TEST_F(ProjectSystemTest, InheritedConfigurationsAreSetOnTheSolution)
{
    int changes = 0;
    QObject::connect(system.get(), &ProjectSystem::configurationsChanged, [&changes, this](ProjectElement *node) {
        EXPECT_EQ(node, solution);
        ++changes;
    });
    system->setInheritedConfigurations(file, Release, {Debug});
    EXPECT_EQ(changes, 0) << "the same list in the same order changes nothing";
    system->setInheritedConfigurations(file, Release, {QStringLiteral("Base"), Debug});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(solution->findConfiguration(Release)->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("Base;Debug"));
    EXPECT_EQ(system->inheritedConfigurations(file, Release), QStringList({QStringLiteral("Base"), Debug}));
    system->setInheritedConfigurations(file, Release, {Debug, QStringLiteral("Base")});
    EXPECT_EQ(changes, 2) << "another order is stored";
    // Naming a configuration that does not exist creates it on the solution.
    system->setInheritedConfigurations(file, QStringLiteral("New"), {Debug});
    EXPECT_NE(solution->findConfiguration(QStringLiteral("New")), nullptr);
}

// A rename has to touch the solution's declaration, the configurations stored on nodes further
// down and the lists of inherited names together; a place left out would still refer to the old
// name. A new name that is already taken is refused, whereas renaming to the same name succeeds.
TEST_F(ProjectSystemTest, RenameConfigurationReachesTheWholeSolution)
{
    store(file, Debug, QStringLiteral("p"), QStringLiteral("v"));
    EXPECT_FALSE(system->renameConfiguration(solution, Debug, Release));
    EXPECT_TRUE(system->renameConfiguration(solution, Debug, Debug));
    ASSERT_TRUE(system->renameConfiguration(solution, Debug, QStringLiteral("Checked")));
    EXPECT_NE(file->findConfiguration(QStringLiteral("Checked")), nullptr);
    EXPECT_EQ(system->inheritedConfigurations(file, Release), QStringList({QStringLiteral("Checked")}));
    EXPECT_TRUE(system->hasConfiguration(file, QStringLiteral("Checked")));
    EXPECT_FALSE(system->hasConfiguration(file, Debug));
    EXPECT_FALSE(system->renameConfiguration(nullptr, Debug, Release));
}

// --- Macros ---

TEST_F(ProjectSystemTest, BuildMacrosOfAFileInAFolder)
{
    // Both macros lists are joined outermost first and a later definition wins, so Board becomes
    // "custom" while Semi still arrives from the project. The doubled backslash in C++ is one in
    // the value; it escapes the semicolon, which then belongs to the text and does not separate
    // entries.
    store(project, Common, QStringLiteral("macros"), QStringLiteral("Board=devkit;OutDir=ignored;Semi=a\\;b"));
    store(file, Debug, QStringLiteral("macros"), QStringLiteral("Board=custom"));
    const QString root = directory.path();
    // OutDir was also defined by the project as "ignored", but the directory macros are computed
    // afterwards and replace it. The defaults expand with the macros known by then:
    // "Output/$(ProjectName) $(Configuration)/Obj" becomes "Output/App Debug/Obj".
    const BuildMacroMap macros = system->buildMacros(file, Debug);

    const struct
    {
        const char *name;
        QString expected;
    } cases[] = {
        {"Board", QStringLiteral("custom")},
        {"Semi", QStringLiteral("a;b")},
        {"ProjectNodeName", QStringLiteral("main.c")},
        {"FolderName", QStringLiteral("Source")},
        {"FolderPath", QStringLiteral("Source")},
        {"ProjectDir", root},
        {"ProjectName", QStringLiteral("App")},
        {"SolutionDir", root},
        {"SolutionName", QStringLiteral("demo")},
        {"SolutionFileName", QStringLiteral("demo.qoProject")},
        {"SolutionPath", root + QStringLiteral("/demo.qoProject")},
        {"SolutionExt", QStringLiteral("qoProject")},
        {"InputDir", root},
        {"InputName", QStringLiteral("main")},
        {"InputFileName", QStringLiteral("main.c")},
        {"InputExt", QStringLiteral("c")},
        {"InputPath", root + QStringLiteral("/main.c")},
        {"RelInputPath", QStringLiteral("main.c")},
        {"RelInputDir", QStringLiteral(".")},
        {"Configuration", Debug},
        {"OBJ", QStringLiteral(".o")},
        {"EXE", QStringLiteral(".elf")},
        {"LIB", QStringLiteral(".a")},
        {"PackageExt", QStringLiteral("qoPackage")},
        {"GCCTarget", QStringLiteral("riscv32-unknown-elf")},
        {"IntDir", QStringLiteral("Output/App Debug/Obj")},
        {"OutDir", QStringLiteral("Output/Debug/Exe")},
        {"RootOutDir", QString()},
        {"ToolChainDir", PropertyClassList::expandAllMacros(QStringLiteral("$(AtriumDir)"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(macros.contains(QString::fromLatin1(c.name)));
        EXPECT_EQ(macros.value(QString::fromLatin1(c.name)), c.expected);
    }
    // RootOutDir is empty in this setup, so there is no root to be relative to and the macro is
    // left out, not set to an empty text.
    EXPECT_FALSE(macros.contains(QStringLiteral("RootRelativeOutDir")));
}

TEST_F(ProjectSystemTest, BuildMacrosOfOtherNodes)
{
    // Two dots in the name show where names are split. The solution's is cut at the first dot,
    // giving "my" and "app.qoProject"; an input file's is cut at the last, so "a.b.c" gives "a.b"
    // and "c".
    solution->setFilePath(Path(directory.path() + QStringLiteral("/my.app.qoProject")));
    // An empty output directory on the solution must turn into "." for the solution itself. The
    // project stores its own value below, which is the one its files see.
    store(solution, Common, QStringLiteral("build_output_directory"), QString());
    store(project, Common, QStringLiteral("build_root_output_directory"), QStringLiteral("/out"));
    store(project, Common, QStringLiteral("build_output_directory"), QStringLiteral("/out/$(Configuration)/bin"));
    store(project, Common, QStringLiteral("build_intermediate_directory"), QStringLiteral("$(OutDir)/obj"));

    const BuildMacroMap solutionMacros = system->buildMacros(solution, Release);
    EXPECT_EQ(solutionMacros.value(QStringLiteral("SolutionName")), QStringLiteral("my"));
    EXPECT_EQ(solutionMacros.value(QStringLiteral("SolutionExt")), QStringLiteral("app.qoProject"));
    EXPECT_EQ(solutionMacros.value(QStringLiteral("OutDir")), QStringLiteral("."));
    EXPECT_EQ(solutionMacros.value(QStringLiteral("FolderPath")), QString());
    // A solution lies in no project or folder and is no input file, so these macros must be
    // missing from the map. Absent differs from empty here, since a fallback such as
    // "$(Name:text)" is meant for a macro that is not defined.
    for (const char *absent : {"ProjectDir", "ProjectName", "FolderName", "InputDir", "InputPath", "RelInputPath"})
        EXPECT_FALSE(solutionMacros.contains(QString::fromLatin1(absent))) << absent;

    const BuildMacroMap fileMacros = system->buildMacros(looseFile, Release);
    EXPECT_EQ(fileMacros.value(QStringLiteral("InputName")), QStringLiteral("a.b"));
    EXPECT_EQ(fileMacros.value(QStringLiteral("InputExt")), QStringLiteral("c"));
    EXPECT_FALSE(fileMacros.contains(QStringLiteral("FolderName")));
    EXPECT_EQ(fileMacros.value(QStringLiteral("OutDir")), QStringLiteral("/out/Release/bin"));
    // Leads from the output directory back to the root: "/out/Release/bin" lies two levels below
    // "/out", hence "../..".
    EXPECT_EQ(fileMacros.value(QStringLiteral("RootRelativeOutDir")), QStringLiteral("../.."));
    EXPECT_EQ(fileMacros.value(QStringLiteral("IntDir")), QStringLiteral("$(OutDir)/obj"))
        << "the intermediate directory is computed before the output directory";

    // Without a node the map still holds what does not depend on one: the configuration, the
    // target macros and an output directory made from the default.
    const BuildMacroMap none = system->buildMacros(nullptr, Debug);
    EXPECT_EQ(none.value(QStringLiteral("Configuration")), Debug);
    EXPECT_EQ(none.value(QStringLiteral("OutDir")), QStringLiteral("Output/Debug/Exe"));
    EXPECT_EQ(none.value(QStringLiteral("GCCTarget")), QStringLiteral("riscv32-unknown-elf"));
    for (const char *absent : {"ProjectNodeName", "SolutionDir", "ProjectDir", "InputDir"})
        EXPECT_FALSE(none.contains(QString::fromLatin1(absent))) << absent;
}

// Fixes the order of assembly. Target macros come after the built-in Configuration and replace it,
// but before the directories, so the target's OutDir is overwritten by one computed from the
// default "Output/$(Configuration)/Exe", which already expands with the replaced configuration.
TEST_F(ProjectSystemTest, TargetMacrosOverrideAndDirectoriesComeLast)
{
    system->targetMacros.insert(QStringLiteral("Configuration"), QStringLiteral("target"));
    system->targetMacros.insert(QStringLiteral("OutDir"), QStringLiteral("target"));
    const BuildMacroMap macros = system->buildMacros(file, Debug);
    EXPECT_EQ(macros.value(QStringLiteral("Configuration")), QStringLiteral("target"));
    EXPECT_EQ(macros.value(QStringLiteral("OutDir")), QStringLiteral("Output/target/Exe"));
}

// An unknown macro with a fallback gives the fallback, and one without stays in the text
// unchanged, so a later expansion can still resolve it.
TEST_F(ProjectSystemTest, ExpandMacrosUsesBuildMacrosOnlyWhenNeeded)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"plain text", "plain text"},
        {"$(ProjectName)/$(InputName)$(OBJ)", "App/main.o"},
        {"$(Unknown:fallback)", "fallback"},
        {"$(Unknown)", "$(Unknown)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(system->expandMacros(file, QString::fromLatin1(c.text), Debug), QString::fromLatin1(c.expected));
    }
    // The cases above have raised the counter, so it is reset before the text without macros is
    // tried. Zero afterwards shows that the costly macro map was skipped.
    system->targetMacroCalls = 0;
    system->expandMacros(file, QStringLiteral("no macros"), Debug);
    EXPECT_EQ(system->targetMacroCalls, 0);
}

// --- Closing ---

TEST_F(ProjectSystemTest, CloseSolutionResetsTheStateAndKeepsTheRegistry)
{
    int emitted = 0;
    QObject::connect(system.get(), &ProjectSystem::solutionLoaded, [&emitted] { ++emitted; });
    QObject::connect(system.get(), &ProjectSystem::configurationsChanged, [&emitted](ProjectElement *) { ++emitted; });
    system->setCurrentTemplatesFiles(QStringLiteral("/other/templates.xml"));
    system->projectNames() << QStringLiteral("App");
    system->solutionMap().insert(QStringLiteral("Demo"), solution);
    // Gives the change log an entry to lose, and adds a configuration to a file. That is not a
    // change to the solution's set of configurations, so it must not raise configurationsChanged
    // either.
    system->setPropertyValue(file, general(ProjectSystem::Macros), Debug, QStringLiteral("A=1"));
    const int registered = system->registry().size();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        system->closeSolution();
        EXPECT_FALSE(system->hasSolution());
        EXPECT_TRUE(system->projectNames().isEmpty());
        EXPECT_TRUE(system->solutionMap().isEmpty());
        EXPECT_TRUE(system->propertyChangeLog().isEmpty());
        EXPECT_EQ(system->currentTemplatesFiles(), system->defaultTemplatesFiles());
        // This is the constructor's path after macro expansion, with "none" taken from the
        // fallback; the file set before closing no longer has an effect.
        EXPECT_EQ(system->projectTemplatesFiles(), QStringLiteral("none/templates.xml"));
        EXPECT_EQ(system->registry().size(), registered);
        EXPECT_FALSE(system->isSolutionModified());
        EXPECT_TRUE(system->solutionDirectory().isEmpty());
    }
    // Closing announces nothing through these two signals, so listeners that need to react to it
    // cannot rely on them.
    EXPECT_EQ(emitted, 0);
}

} // namespace
