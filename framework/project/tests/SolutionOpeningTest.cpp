/*
 * Opens solution files from disk through the project system and checks the outcome: plain projects
 * are loaded and mapped, projects that name a template are filled in from it, and a template that
 * can't be resolved makes the open throw. Each test first writes its input files, then calls
 * prepareSolution, and then looks at the element tree, the recorded progress log or the caught
 * error. The two template tests share one template text, so a change to it affects both.
 */
#include "SolutionFixture.h"

#include "editor/PunctuationProvider.h"
#include "project/ProjectSystem.h"
#include "project/ProjectTemplates.h"
#include "project/SolutionLoadError.h"
#include "project/TemplateNotFoundErrorHandler.h"

namespace {

// Template values given without a configuration are looked up under this configuration name, for
// the project, its folders and the solution alike.
const QString common = QStringLiteral("Common");

// The attributes are pasted straight after the tag name and nothing is escaped, so a non-empty
// text must begin with its own space or it would run into the word solution.
QByteArray solutionText(const QByteArray &attributes, const QByteArray &content)
{
    return "<!DOCTYPE Meridix_Project_File>\n<solution" + attributes + ">\n" + content + "</solution>\n";
}

// Takes the quotation marks from the same provider at run time, so the expected log lines don't
// depend on one fixed quote style.
QString quoted(const char *text)
{
    return PunctuationProvider::instance().quoted(QString::fromUtf8(text));
}

// One project template plus a block of configuration settings. Its entries differ on purpose: some
// repeat per configuration, some apply once, some ask for or refuse macro expansion, and others
// (choose, source, the unknown element) must leave nothing behind in the project.
const QByteArray boardTemplates = R"xml(<projects>
  <project template_name="Blinky" type="Executable">
    <property name="c_preprocessor_definitions" value="BOARD_$(Configuration)" configuration="$(Configuration)" />
    <property name="build_quietly" value="Yes" />
    <property name="link_symbol_definitions" value="FROM_TEMPLATE" />
    <property name="c_additional_options" value="-DNAME=$(ProjectName)" expand="Yes" />
    <solutionproperty name="macros" value="Board=blinky" />
    <folder name="Source Files" filter="c;h">
      <file name="$(ProjectName).c" />
      <file name="$(ProjectName).h" expand="NO" />
      <property name="build_always_rebuild" value="Yes" configuration="$(Configuration)" />
    </folder>
    <folder name="Generated" path="gen" recurse="No" />
    <folder name="Pick" path="opt" choose="Yes" />
    <file name="data.bin" source="data.bin" />
    <configuration name="Debug" />
    <configuration name="Test" />
    <configuration name="$(Configuration) RAM" inherited_configurations="$(Configuration)" />
    <unknown name="ignored" />
  </project>
  <configurations>
    <configuration name="Debug">
      <setting name="gcc_optimization_level" value="None" />
      <setting name="build_debug_information" value="Yes" />
    </configuration>
    <configuration name="Release">
      <setting name="gcc_optimization_level" value="Level 2" />
    </configuration>
  </configurations>
</projects>
)xml";

class SolutionOpeningTest : public SolutionTest
{
protected:
    // Reads from the one named configuration of the node. A null node or an absent configuration
    // gives a marker text instead of a crash, so a failing comparison shows which of the two cases
    // happened: missing holder or wrong value.
    QString local(const ProjectElement *node, const QString &configuration, const char *name) const
    {
        const ProjectElement *holder = node ? node->findConfiguration(configuration) : nullptr;
        return holder ? holder->property(QString::fromUtf8(name)) : QStringLiteral("<none>");
    }

    RecordingProgress progress;
};

TEST_F(SolutionOpeningTest, APlainSolutionLoadsAndMapsItsProjects)
{
    // Two projects give the total of 2 in the loading step of the log below.
    write(QStringLiteral("S.qoProject"), solutionText(" Name=\"S\"", "  <project Name=\"A\"/>\n  <project Name=\"B\"/>\n"));
    int loaded = 0;
    // Connected before the open, since a signal sent during it would otherwise be missed.
    QObject::connect(system.get(), &ProjectSystem::solutionLoaded, [&loaded] { ++loaded; });
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, &progress);
    // Loading ends completely before mapping begins. Within mapping, the progress call for a
    // project comes before that project's own nested begin and end, and the total of 2 appears in
    // the progress calls while the begin line still says 0.
    EXPECT_EQ(progress.log, (QStringList{"begin Loading solution S.qoProject [2]", "progress 1/2", "progress 2/2", "end",
                                         "begin Mapping project information [0]", "progress 1/2",
                                         "begin Mapping project A [0]", "end", "progress 2/2",
                                         "begin Mapping project B [0]", "end", "end"}));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(system->openedSolutionFile(), at(QStringLiteral("S.qoProject")));
    EXPECT_TRUE(system->openTime().isValid());
    EXPECT_EQ(system->solutionNames(), QStringList{QStringLiteral("S")});
}

TEST_F(SolutionOpeningTest, TemplatedProjectsAreExpandedFromTheirTemplates)
{
    // The template file and the folder contents must be on disk before the open, which reads them
    // while expanding and populating.
    write(QStringLiteral("templates/board.xml"), boardTemplates);
    write(QStringLiteral("gen/a.c"), "a\n");
    write(QStringLiteral("gen/sub/b.c"), "b\n");
    write(QStringLiteral("docs/readme.txt"), "r\n");
    // The solution sets values that compete with the template: Level 1 against None for Debug, and
    // MINE against FROM_TEMPLATE. The doubled semicolon puts an empty entry between the two
    // configuration names.
    write(QStringLiteral("Board.qoProject"),
          solutionText(" Name=\"Board\"",
                       "  <configuration Name=\"Debug\" gcc_optimization_level=\"Level 1\" />\n"
                       "  <folder Name=\"Docs\" path=\"docs\" />\n"
                       "  <project Name=\"Blinky\" template_name=\"Blinky\" template_configurations=\"Debug;;Release\">\n"
                       "    <configuration Name=\"Common\" link_symbol_definitions=\"MINE\" />\n"
                       "  </project>\n"));
    system->prepareSolution(at(QStringLiteral("Board.qoProject")), nullptr, nullptr, &progress);

    ProjectElement *solution = system->solution();
    ProjectElement *project = system->findProject(solution, QStringLiteral("Blinky"));
    // Later lines dereference the project, so a missing one must stop the test here.
    ASSERT_NE(project, nullptr);
    // Both attributes are used up by the expansion; a project that kept them would still look
    // unexpanded.
    EXPECT_FALSE(project->hasProperty(QStringLiteral("template_name")));
    EXPECT_FALSE(project->hasProperty(QStringLiteral("template_configurations")));
    EXPECT_FALSE(anyModified(solution)) << "the expansion counts as no change";
    EXPECT_TRUE(system->propertyChangeLog().isEmpty());

    // The values are read while this table is initialised, so it has to stand after the open. For
    // gcc_optimization_level in Debug, the solution keeps Level 1 and the template's None lands in
    // the project; Release had no value, so Level 2 goes to the solution.
    const struct
    {
        const char *what;
        QString found;
        const char *expected;
    } values[] = {
        {"type from the template", local(project, common, "project_type"), "Executable"},
        {"a pass per configuration", local(project, QStringLiteral("Debug"), "c_preprocessor_definitions"),
         "BOARD_$(Configuration)"},
        {"and the second one", local(project, QStringLiteral("Release"), "c_preprocessor_definitions"),
         "BOARD_$(Configuration)"},
        {"once in Common", local(project, common, "build_quietly"), "Yes"},
        {"the solution file's value stays", local(project, common, "link_symbol_definitions"), "MINE"},
        {"expanded on request", local(project, common, "c_additional_options"), "-DNAME=Blinky"},
        {"solution-wide value", local(solution, common, "macros"), "Board=blinky"},
        {"a differing template value goes to the project",
         local(project, QStringLiteral("Debug"), "gcc_optimization_level"), "None"},
        {"the solution's own value stays", local(solution, QStringLiteral("Debug"), "gcc_optimization_level"), "Level 1"},
        {"a new value goes to the solution", local(solution, QStringLiteral("Debug"), "build_debug_information"), "Yes"},
        {"a configuration template makes its configuration",
         local(solution, QStringLiteral("Release"), "gcc_optimization_level"), "Level 2"},
        {"inheritance per configuration",
         local(solution, QStringLiteral("Release RAM"), "inherited_configurations"), "Release"},
    };
    for (const auto &v : values)
        EXPECT_EQ(v.found, QString::fromUtf8(v.expected)) << v.what;
    // Test comes from a plain name. Debug RAM comes from the name with the macro, which is made
    // once per listed configuration.
    EXPECT_NE(solution->findConfiguration(QStringLiteral("Test")), nullptr);
    EXPECT_NE(solution->findConfiguration(QStringLiteral("Debug RAM")), nullptr);

    ProjectElement *sources = system->findFolder(project, QStringLiteral("Source Files"));
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(local(sources, common, "filter"), QStringLiteral("c;h"));
    QStringList names;
    for (const ProjectElement *file : system->fileNodes(sources))
        names.append(file->fileName());
    // The first file name is expanded without asking for it, the second refuses expansion and
    // keeps its macro text.
    EXPECT_EQ(names, (QStringList{"Blinky.c", "$(ProjectName).h"}));
    EXPECT_EQ(local(sources, QStringLiteral("$(Configuration)"), "build_always_rebuild"), QStringLiteral("Yes"))
        << "nested content takes no configuration list";
    // Entries marked with choose or source are left out of the project.
    EXPECT_EQ(system->findFolder(project, QStringLiteral("Pick")), nullptr);
    EXPECT_EQ(system->findFile(project, QStringLiteral("data.bin")), nullptr);
    ProjectElement *generated = system->findFolder(project, QStringLiteral("Generated"));
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->property(QStringLiteral("recurse")), QStringLiteral("Yes")) << "the attribute's presence counts";
    // The second file lies in gen/sub, so a count of 2 proves that subfolders were searched.
    EXPECT_EQ(system->fileNodes(generated).size(), 2);

    // Cuts the log at the populating step. Only Docs is listed there, although Generated has its
    // files too by now.
    const QStringList tail = progress.log.mid(progress.log.indexOf(QStringLiteral("begin Populating dynamic folders [3]")));
    EXPECT_EQ(tail, (QStringList{"begin Populating dynamic folders [3]",
                                 "begin Populating folder " + quoted("Docs") + " [3]", "end", "progress 1/1", "end"}));
    EXPECT_TRUE(progress.log.contains("begin Expanding project " + quoted("Blinky") + " [0]"));
}

// Stands in for the user who is asked for a template name, and records what it was asked.
class NamingHandler : public TemplateNotFoundErrorHandler
{
public:
    // Returning true means the name written to templateName is to be used; false gives up and the
    // open fails. The request is recorded first, so it counts in both cases.
    bool templateNotFound(ProjectTemplates &templates, const QString &projectName, QString &templateName) override
    {
        asked.append(projectName);
        offered = templates.templateNames();
        if (answer.isEmpty())
            return false;
        templateName = answer;
        return true;
    }

    QString answer;
    QStringList asked;
    // Holds the names from the latest call, whereas asked grows with each call.
    QStringList offered;
};

TEST_F(SolutionOpeningTest, MissingTemplatesFailTheOpen)
{
    write(QStringLiteral("templates/board.xml"), boardTemplates);
    const struct
    {
        const char *name;
        const char *templateName;
        // An answer that is present but empty still installs the handler, which then gives up.
        const char *answer; // null: no handler
        const char *file;
        const char *message;
    } cases[] = {
        {"no name and no handler", "", nullptr, "no template for project ", "Other"},
        {"no name and a handler that gives up", "", "", "no template for project ", "Other"},
        {"no name and a handler that answers", "", "Blinky", "", ""},
        {"a name the templates lack", "Nope", nullptr, "Nope", "project template not found"},
    };
    // The same system is reused and the file rewritten for each case. The last case fails right
    // after a successful open, so it also shows that the earlier solution is gone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("S.qoProject"),
              solutionText("", QByteArray("  <project Name=\"Other\" template_name=\"") + c.templateName + "\" />\n"));
        NamingHandler handler;
        // A null answer becomes a null string here, which is harmless because the handler isn't
        // passed in that case.
        handler.answer = QString::fromUtf8(c.answer);
        QString file;
        QString message;
        // When nothing is thrown both strings stay empty, which is what the successful case
        // expects.
        try {
            system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, c.answer ? &handler : nullptr, nullptr);
        } catch (const SolutionLoadError &error) {
            file = error.file;
            message = error.message;
        }
        EXPECT_EQ(file, QString::fromUtf8(c.file));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // An empty expected message marks the case that succeeds.
        EXPECT_EQ(system->hasSolution(), !*c.message) << "a failed open leaves no solution";
        if (c.answer) {
            // Exactly one question per open, also when the handler gives up.
            EXPECT_EQ(handler.asked, QStringList{QStringLiteral("Other")});
            EXPECT_EQ(handler.offered, QStringList{QStringLiteral("Blinky")});
        }
    }
}

} // namespace
