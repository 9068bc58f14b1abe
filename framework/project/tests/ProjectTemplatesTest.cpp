/*
 * Tests finding project and configuration templates in XML files and copying template
 * configurations onto a solution tree. The first fixture writes one system file and three package
 * files, and its tests give ProjectTemplates a semicolon-separated list of paths and patterns,
 * then check which file's element is found. The second fixture loads a single template file into a
 * test with a live solution, calls addTemplateConfigurations and reads the outcome back from two
 * nodes. Order decides in both: a later file in the list beats an earlier one, while a value
 * already on the first node stays and a differing one lands on the second.
 */
#include "project/ProjectTemplates.h"

#include "ProjectTreeFixture.h"
#include "base/XMLElement.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Turns a lookup result into text such as "project:package a", so that one string comparison
// checks both the kind of element and the file it came from. The origin attribute is there for
// this purpose, since the competing templates share the same name. A null element becomes
// "(none)", which lets the case tables list misses beside hits.
std::string describe(const XMLElement *element)
{
    if (!element)
        return "(none)";
    const QString origin = element->attributeText("origin");
    return std::string(element->tagName()) + ":" + origin.toStdString();
}

class ProjectTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // below a folder that was not created.
        ASSERT_TRUE(dir.isValid());
        // The system file holds the cases a single file can show: a template at the top level, one
        // nested in a group, one without template_name, and two configurations. Executable and
        // Debug come back in package a, so those two show which file wins.
        writeFile(path("targets/project_templates.xml"),
                  "<projects>\n"
                  "  <project template_name=\"Executable\" origin=\"system\" />\n"
                  "  <group><project template_name=\"Library\" origin=\"system\" /></group>\n"
                  "  <project origin=\"unnamed\" />\n"
                  "  <configurations>\n"
                  "    <configuration name=\"Debug\" origin=\"system\" />\n"
                  "    <configuration name=\"Release\" origin=\"system\" />\n"
                  "  </configurations>\n"
                  "</projects>\n");
        writeFile(path("packages/a/XML/project_templates.xml"),
                  "<projects><project template_name=\"Executable\" origin=\"package a\" />"
                  "<configurations><configuration name=\"Debug\" origin=\"package a\" /></configurations></projects>");
        writeFile(path("packages/b/XML/project_templates.xml"),
                  "<projects><project template_name=\"Board\" origin=\"package b\" /></projects>");
        // The project and projects elements are never closed, so this text is not well-formed XML.
        // The name Broken must therefore stay unfindable, although it can be read in the text.
        writeFile(path("packages/c/XML/project_templates.xml"), "<projects><project template_name=\"Broken\">");
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString systemFile() const { return path("targets/project_templates.xml"); }
    // The star stays in the returned string, because filePath only joins text and does not look at
    // the disk. Expanding it to the folders a, b and c is left to ProjectTemplates.
    QString packageFiles() const { return path("packages/*/XML/project_templates.xml"); }

    QTemporaryDir dir;
};

TEST_F(ProjectTemplatesTest, TemplatesAreFoundByNameAcrossFiles)
{
    ProjectTemplates templates(systemFile() + ";" + packageFiles());
    // One system file plus the three package files that match the pattern make four.
    ASSERT_EQ(templates.files().size(), 4u);
    // The broken file is kept but indexes nothing.
    EXPECT_EQ(std::count_if(templates.files().begin(), templates.files().end(),
                            [](const auto &file) { return file->root == nullptr; }),
              1);

    // The empty name is a real key here: it finds the project that has no template_name. The
    // lower-case "executable" misses because names are compared with case.
    const struct {
        const char *name;
        const char *found;
    } cases[] = {
        {"Executable", "project:package a"}, // the later file wins
        {"Library", "project:system"},       // at any depth
        {"Board", "project:package b"},
        {"", "project:unnamed"},
        {"Broken", "(none)"},
        {"executable", "(none)"},
        {"Nothing", "(none)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(templates.findTemplate(c.name)), c.found);
    }
    // Configurations follow the same rule as projects: Debug is in both files and the later one is
    // found, while Release exists only in the system file and is still reachable.
    EXPECT_EQ(describe(templates.findConfiguration("Debug")), "configuration:package a");
    EXPECT_EQ(describe(templates.findConfiguration("Release")), "configuration:system");

    // The index is sorted by key; equal keys keep the later one first.
    const ProjectTemplateNodeList &nodes = templates.nodes();
    // Five entries are the two Executables, Library, Board and the unnamed project; the
    // configurations are not among them. The check is fatal because the fixed positions 2 and 3
    // are read below.
    ASSERT_EQ(nodes.count(), 5);
    QStringList keys;
    for (int i = 0; i < nodes.count(); ++i)
        keys << nodes.at(i).key;
    // The leading comma comes from the empty key of the unnamed project, which sorts before the
    // others.
    EXPECT_EQ(keys.join(','), ",Board,Executable,Executable,Library");
    // Position 2 is the first of the two Executable entries and belongs to package a, the later
    // file, which matches what findTemplate returns for that name.
    EXPECT_EQ(describe(nodes.at(2).element), "project:package a");
    EXPECT_EQ(describe(nodes.at(3).element), "project:system");
}

TEST_F(ProjectTemplatesTest, ListTexts)
{
    // Each row gives a list text, the number of files it must yield and the origin of the
    // Executable found. Empty parts are skipped, so ";;" yields no file and a doubled separator
    // still yields four. Swapping the two parts makes the system file the last one, and its
    // Executable then wins over package a. A pattern without matches and a plain path to a missing
    // file add no entry, unlike a file that exists but fails to parse.
    const struct {
        const char *name;
        QString list;
        size_t files;
        const char *executable;
    } cases[] = {
        {"empty list", QString(), 0, "(none)"},
        {"only separators", ";;", 0, "(none)"},
        {"double separator", systemFile() + ";;" + packageFiles(), 4, "project:package a"},
        {"order of the parts decides", packageFiles() + ";" + systemFile(), 4, "project:system"},
        {"pattern that matches nothing", path("none/*.xml") + ";" + path("missing.xml"), 0, "(none)"},
        {"plain file", systemFile(), 1, "project:system"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectTemplates templates(c.list);
        EXPECT_EQ(templates.files().size(), c.files);
        EXPECT_EQ(describe(templates.findTemplate("Executable")), c.executable);
    }
}

// Template configurations copied into a real solution tree held by the program's project system.
class TemplateConfigurationsTest : public ProjectTreeTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because path() and writeFile() need its root, and addProject()
        // needs its system and solution.
        ProjectTreeTest::SetUp();
        // Debug mixes usable settings with ones to be passed over: an empty name, an empty value,
        // a missing value and loose text. Its inherited list has an empty part and an unknown name
        // around the separators. Release names itself before Base, Ping and Pong name each other,
        // and Twice gives the same setting two values.
        writeFile("templates/project_templates.xml",
                  "<projects>\n"
                  "  <configurations>\n"
                  "    <configuration name=\"Debug\">\n"
                  "      <property name=\"c_preprocessor_definitions\" value=\"DEBUG\" />\n"
                  "      <property name=\"gcc_optimization_level\" value=\"None\" />\n"
                  "      <property name=\"inherited_configurations\" value=\"Base;;Missing\" />\n"
                  "      <property name=\"\" value=\"nameless\" />\n"
                  "      <property name=\"empty_value\" value=\"\" />\n"
                  "      <property name=\"no_value\" />\n"
                  "      text between settings\n"
                  "    </configuration>\n"
                  "    <configuration name=\"Base\">\n"
                  "      <property name=\"build_quietly\" value=\"Yes\" />\n"
                  "      <property name=\"gcc_debugging_level\" value=\"Level 3\" />\n"
                  "    </configuration>\n"
                  "    <configuration name=\"Release\">\n"
                  "      <property name=\"inherited_configurations\" value=\"Release;Base\" />\n"
                  "      <property name=\"gcc_optimization_level\" value=\"Level 2\" />\n"
                  "    </configuration>\n"
                  "    <configuration name=\"Ping\">\n"
                  "      <property name=\"inherited_configurations\" value=\"Pong\" />\n"
                  "      <property name=\"side\" value=\"ping\" />\n"
                  "    </configuration>\n"
                  "    <configuration name=\"Pong\">\n"
                  "      <property name=\"inherited_configurations\" value=\"Ping\" />\n"
                  "      <property name=\"side\" value=\"pong\" />\n"
                  "    </configuration>\n"
                  "    <configuration name=\"Twice\">\n"
                  "      <property name=\"level\" value=\"1\" />\n"
                  "      <property name=\"level\" value=\"2\" />\n"
                  "    </configuration>\n"
                  "  </configurations>\n"
                  "</projects>\n");
        // Held by pointer because the file has to be written before the templates are built from
        // it.
        templates = std::make_unique<ProjectTemplates>(path("templates/project_templates.xml"));
        project = addProject(QStringLiteral("App"));
    }

    void TearDown() override
    {
        templates.reset();
        ProjectTreeTest::TearDown();
    }

    // The target's value of the setting in the configuration; "(no configuration)" or
    // "(unset)" when it has none.
    QString valueAt(const ProjectElement *node, const char *configuration, const char *name) const
    {
        // The lookup covers only the given node and does not climb to its parent: Base on the
        // solution still reads as "(no configuration)" on the project below it.
        const ProjectElement *holder = node->findConfiguration(QString::fromLatin1(configuration));
        if (!holder)
            return QStringLiteral("(no configuration)");
        // Asked before reading, so that an absent setting can be told from one stored as an empty
        // text.
        if (!holder->hasProperty(QString::fromLatin1(name)))
            return QStringLiteral("(unset)");
        return holder->property(QString::fromLatin1(name));
    }

    std::unique_ptr<ProjectTemplates> templates;
    ProjectElement *project = nullptr;
};

TEST_F(TemplateConfigurationsTest, CopiesSettingsAndInheritedConfigurations)
{
    // The solution already defines Debug, one setting equal and one different.
    system->setPropertyByName(solution, "c_preprocessor_definitions", "Debug", "DEBUG");
    system->setPropertyByName(solution, "gcc_optimization_level", "Debug", "Level 1");

    // The call succeeds even though Debug also inherits from Missing, which no template defines;
    // only an unknown starting configuration makes it fail.
    ASSERT_TRUE(templates->addTemplateConfigurations(solution, project, "Debug"));

    // With DEBUG already on the solution, the equal template value leaves nothing on the project.
    // With "Level 1" there and "None" in the template, the solution keeps its value and the
    // project receives "None". Base did not exist on the solution, so all of it goes there and the
    // project gets no Base at all. The inherited list is stored unchanged, as "Base;;Missing", and
    // Release stays out because Debug does not name it.
    const struct {
        const ProjectElement *node;
        const char *configuration;
        const char *name;
        const char *expected;
    } cases[] = {
        {solution, "Debug", "c_preprocessor_definitions", "DEBUG"},
        {solution, "Debug", "gcc_optimization_level", "Level 1"}, // kept at the solution
        {project, "Debug", "gcc_optimization_level", "None"},     // the template's value overrides there
        {project, "Debug", "c_preprocessor_definitions", "(unset)"},
        {solution, "Debug", "inherited_configurations", "Base;;Missing"},
        {solution, "Debug", "empty_value", "(unset)"},
        {solution, "Debug", "no_value", "(unset)"},
        {solution, "Base", "build_quietly", "Yes"},
        {solution, "Base", "gcc_debugging_level", "Level 3"},
        {project, "Base", "build_quietly", "(no configuration)"},
        {solution, "Missing", "build_quietly", "(no configuration)"},
        {solution, "Release", "gcc_optimization_level", "(no configuration)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.configuration) + "/" + c.name);
        EXPECT_EQ(valueAt(c.node, c.configuration, c.name), QString::fromLatin1(c.expected));
    }
    EXPECT_FALSE(solution->findConfiguration("Debug")->hasProperty(QString()));
    EXPECT_TRUE(solution->isModified());

    // Applying it again changes nothing: the values are now equal.
    ASSERT_TRUE(templates->addTemplateConfigurations(solution, project, "Debug"));
    EXPECT_EQ(valueAt(solution, "Debug", "gcc_optimization_level"), QStringLiteral("Level 1"));
    EXPECT_EQ(valueAt(project, "Debug", "gcc_optimization_level"), QStringLiteral("None"));
    // The list comparison depends on order, and the keys come back alphabetically: Base stands
    // first although Debug was there before it.
    EXPECT_EQ(solution->configurations().keys(), QStringList({"Base", "Debug"}));
}

TEST_F(TemplateConfigurationsTest, InheritanceCyclesEnd)
{
    // A copy that followed inherited names without noticing repeats would never return here.
    // Release must skip itself and still go on to Base; Ping leads to Pong, which leads back to
    // Ping and stops.
    const struct {
        const char *configuration;
        QStringList made;
    } cases[] = {
        {"Release", {"Base", "Release"}}, // inherits itself
        {"Ping", {"Ping", "Pong"}},       // two that inherit each other
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configuration);
        // A fresh project takes the solution's place as first node, so that neither case sees
        // configurations left by the other.
        ProjectElement *target = addProject(QString::fromLatin1(c.configuration) + QStringLiteral("Target"));
        ASSERT_TRUE(templates->addTemplateConfigurations(target, project, c.configuration));
        EXPECT_EQ(target->configurations().keys(), c.made);
    }
    ProjectElement *pingTarget = solution->projects().value("PingTarget");
    // Each configuration keeps its own value of side: inheriting copies Pong as a separate
    // configuration and does not merge its settings into Ping.
    EXPECT_EQ(valueAt(pingTarget, "Ping", "side"), QStringLiteral("ping"));
    EXPECT_EQ(valueAt(pingTarget, "Pong", "side"), QStringLiteral("pong"));
    EXPECT_EQ(valueAt(pingTarget, "Pong", "inherited_configurations"), QStringLiteral("Ping"));
    EXPECT_EQ(valueAt(solution->projects().value("ReleaseTarget"), "Base", "build_quietly"), QStringLiteral("Yes"));
}

TEST_F(TemplateConfigurationsTest, RepeatedSettingGoesToTheProject)
{
    // The first level finds nothing on the solution and is stored there as 1. The second, 2, then
    // differs from the stored 1 and goes to the project, just like a value that had been on the
    // solution beforehand.
    ASSERT_TRUE(templates->addTemplateConfigurations(solution, project, "Twice"));
    EXPECT_EQ(valueAt(solution, "Twice", "level"), QStringLiteral("1"));
    EXPECT_EQ(valueAt(project, "Twice", "level"), QStringLiteral("2"));
}

TEST_F(TemplateConfigurationsTest, UnknownConfigurationAnswersFalse)
{
    // "debug" differs from Debug only in case, and the empty name matches no configuration.
    const char *names[] = {"Profile", "debug", ""};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(templates->addTemplateConfigurations(solution, project, name));
    }
    // A refused call must leave no trace, not even an empty configuration under the requested
    // name.
    EXPECT_TRUE(solution->configurations().isEmpty());
    EXPECT_TRUE(project->configurations().isEmpty());

    ProjectTemplates none(path("templates/missing.xml"));
    EXPECT_FALSE(none.addTemplateConfigurations(solution, project, "Debug"));
    EXPECT_TRUE(solution->configurations().isEmpty());
}

} // namespace
