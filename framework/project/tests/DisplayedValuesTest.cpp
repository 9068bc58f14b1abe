/*
 * Checks which values are listed for files, folders, projects and solutions, in which order, and
 * where each value comes from. A solution on disk supplies one node of each kind, and describe()
 * turns the value list of a node into short lines that can be compared. Debug is requested
 * throughout, so a line ending in @Common marks a value that does not follow the requested
 * configuration.
 */
#include "SolutionFixture.h"

#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"

namespace {

const QString common = QStringLiteral("Common");

class DisplayedValuesTest : public SolutionTest
{
protected:
    // "name=value" for each value in list order; bound values name their configuration.
    QStringList describe(ProjectElement *node, const QString &configuration)
    {
        QStringList lines;
        const std::unique_ptr<PropertyValueList> values = system->displayedPropertyValues(node, configuration);
        // The list is dereferenced without a check, so a list object must come back even for a
        // null node.
        for (PropertyValue *value : *values) {
            QString line = value->propertyClass()->name();
            // A bound value is shown by its configuration and not by its content, because the
            // tests ask where it is stored. The other values have no configuration, so their text
            // is compared.
            if (auto *bound = dynamic_cast<ProjectPropertyValue *>(value))
                line += QLatin1Char('@') + bound->configuration();
            else
                line += QLatin1Char('=') + value->value();
            lines.append(line);
        }
        return lines;
    }
};

TEST_F(DisplayedValuesTest, EachKindOfNodeShowsItsGeneralValues)
{
    write(QStringLiteral("app/main.c"), "int main;\n");
    // The project file does not list g.c; it is found through the folder entry with the path gen.
    // In contrast gone.c is listed but never written, which gives a file without dates.
    write(QStringLiteral("app/gen/g.c"), "g\n");
    write(QStringLiteral("S.qoProject"), "<!DOCTYPE Meridix_Project_File>\n<solution Name=\"S\">\n"
                                         "  <project Name=\"App\">\n"
                                         "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                                         "    <file file_name=\"main.c\"/>\n    <file file_name=\"gone.c\"/>\n"
                                         "    <folder Name=\"Plain\"/>\n    <folder Name=\"Gen\" path=\"gen\"/>\n"
                                         "  </project>\n</solution>\n");
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
    system->buildValuesMarked = true;
    ProjectElement *solution = system->solution();
    ProjectElement *app = system->findProject(solution, QStringLiteral("App"));
    const ProjectElementList files = system->fileNodes(app);
    // Two listed files and the one found in gen; the indexes 0 to 2 below depend on this count.
    ASSERT_EQ(files.size(), 3);
    const QString debug = QStringLiteral("Debug");

    const QStringList mainValues = describe(files.at(0), debug);
    ASSERT_EQ(mainValues.size(), 6) << mainValues.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(mainValues.at(0), QStringLiteral("code_completion_options@Marker")) << "the build list's value wins";
    EXPECT_EQ(mainValues.at(1), "full_path=" + at(QStringLiteral("app/main.c")));
    EXPECT_EQ(mainValues.at(2), QStringLiteral("file_name=main.c"));
    // The date depends on when the test runs, so only its label and its presence are checked.
    EXPECT_TRUE(mainValues.at(3).startsWith(QStringLiteral("date_created=")));
    EXPECT_NE(mainValues.at(3), QStringLiteral("date_created=(not available)"));
    EXPECT_EQ(mainValues.at(5), QStringLiteral("project_inhibit_indexing@Common")) << "a class kept to Common";

    // Positions 3 and 4 are the date entries.
    EXPECT_EQ(describe(files.at(1), debug).mid(3, 2),
              (QStringList{"date_created=(not available)", "date_modified=(not available)"}));
    // For main.c the full path comes second, after code_completion_options; here it comes first
    // because that entry is absent.
    EXPECT_EQ(describe(files.at(2), debug).at(0), "full_path=" + at(QStringLiteral("app/gen/g.c")))
        << "a file a dynamic folder found shows the general values only";

    EXPECT_EQ(describe(system->findFolder(app, QStringLiteral("Plain")), debug),
              (QStringList{"code_completion_options@Marker", "filter@Common", "project_inhibit_indexing@Common"}))
        << "the folder filter is always the Common value";
    // With a path the filter is no longer a bound value but a plain one like path, recurse and
    // exclude, and those the project file leaves out show as empty.
    EXPECT_EQ(describe(system->findFolder(app, QStringLiteral("Gen")), debug),
              (QStringList{"code_completion_options@Marker", "path=gen", "filter=", "recurse=", "exclude=",
                           "project_inhibit_indexing@Common"}));

    const QStringList project = describe(app, debug);
    // The type and the macros follow Debug while the directory stays with Common; the full
    // directory is the relative "app" made absolute.
    EXPECT_EQ(project.mid(1, 4), (QStringList{"project_type@Debug", "project_directory@Common",
                                              "full_project_directory=" + at(QStringLiteral("app")), "macros@Debug"}));
    // The total catches an added or lost value that is not named here.
    EXPECT_EQ(project.size(), 15);
    EXPECT_EQ(project.last(), QStringLiteral("post_build_command_control@Debug"));

    const QStringList top = describe(solution, debug);
    // The name shown is the full path of the solution file, not its Name attribute S.
    EXPECT_EQ(top.at(1), "name=" + at(QStringLiteral("S.qoProject")));
    EXPECT_EQ(top.last(), QStringLiteral("environment_variables@Common"));
    EXPECT_EQ(top.size(), 15);
    EXPECT_EQ(describe(nullptr, debug), QStringList());
}

} // namespace
