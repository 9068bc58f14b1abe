/*
 * Checks how project dependencies are stored, inherited and ordered, and which per-configuration
 * settings steer a build. The tests build a small project tree through the fixture, store
 * dependency names as semicolon-separated text with dependsOn, and compare the project lists that
 * the system derives from it by name. Projects refer to each other by name alone, so a name may be
 * stored before its project exists or without one. Later tests cover cycles, parallel builds and
 * batch configuration patterns, mostly as tables whose cases share one tree.
 */
#include "ProjectTreeFixture.h"

#include "base/HException.h"

#include <QSet>
#include <QStringList>

namespace {

const QString common = QStringLiteral("Common");
const QString debug = QStringLiteral("Debug");

class ProjectSystemDependenciesTest : public ProjectTreeTest
{
protected:
    // Stores the raw list text at one configuration level. The default is Common, whose names also
    // show up when Debug is asked.
    void dependsOn(ProjectElement *project, const QString &names, const QString &configuration = common)
    {
        system->setPropertyByName(project, QStringLiteral("project_dependencies"), configuration, names);
    }

    // Reduces the projects to their names in unchanged order, so a failed comparison prints
    // readable text and order errors are caught.
    static QStringList names(const ProjectElementList &projects)
    {
        QStringList list;
        for (const ProjectElement *project : projects)
            list.append(project->name());
        return list;
    }
};

TEST_F(ProjectSystemDependenciesTest, DependencyNamesIgnoreLineBreaksAndEmptyItems)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    const struct
    {
        // Line breaks are removed wherever they stand, but blanks are part of a name: " A ;B"
        // gives " A " and "B".
        const char *stored;
        QStringList expected;
    } cases[] = {
        {"A\n;B;;", {"A", "B"}},
        {"A;\r\nB", {"A", "B"}},
        {"", {}},
        {" A ;B", {" A ", "B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        dependsOn(app, QString::fromLatin1(c.stored));
        EXPECT_EQ(system->dependencyNames(app, common, false), c.expected);
    }
}

TEST_F(ProjectSystemDependenciesTest, LevelsAccumulateUnlessLocalOnly)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    dependsOn(app, QStringLiteral("Lib"));
    dependsOn(app, QStringLiteral("Test"), debug);
    // The Common names come first and those of Debug are added behind them; the Debug value does
    // not replace the Common one.
    EXPECT_EQ(system->dependencyNames(app, debug, false), (QStringList{"Lib", "Test"}));
    // With true, only the level asked for counts, so Lib from Common drops out.
    EXPECT_EQ(system->dependencyNames(app, debug, true), QStringList{"Test"});
}

TEST_F(ProjectSystemDependenciesTest, BuildOrderPutsDependenciesFirst)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *lib = addProject(QStringLiteral("Lib"));
    ProjectElement *util = addProject(QStringLiteral("Util"));
    dependsOn(app, QStringLiteral("Lib;Missing;Util"));
    dependsOn(lib, QStringLiteral("Util"));

    // A project is placed after everything it depends on: App leads to Lib, Lib to Util, so Util
    // comes out first, then Lib, then App. App's own entry for Util adds nothing more.
    EXPECT_EQ(names(system->buildOrder(solution, common)), (QStringList{"Util", "Lib", "App"}));
    EXPECT_EQ(names(system->buildOrder(lib, common)), (QStringList{"Util", "Lib"}));
    // The closure begins with the project itself and runs from dependent to dependency, unlike the
    // build order.
    EXPECT_EQ(names(system->dependencyClosure(app, common)), (QStringList{"App", "Lib", "Util"}));
    EXPECT_EQ(names(system->dependencyProjects(app, common)), (QStringList{"Lib", "Util"}))
        << "a missing project is skipped";
    EXPECT_TRUE(system->buildOrder(util->firstChildElement(), common).isEmpty());

    // The list already holds Util, as after an earlier call; only Lib and App may be appended.
    ProjectElementList list{util};
    system->addBuildOrder(app, common, list);
    EXPECT_EQ(names(list), (QStringList{"Util", "Lib", "App"})) << "nothing is listed twice";
}

TEST_F(ProjectSystemDependenciesTest, CycleIsReportedAndClosureEnds)
{
    const struct
    {
        const char *name;
        const char *appDependencies;
        const char *libDependencies;
        // The message names the cycle alone, not the way to it. In the third case the walk starts
        // at App, yet the text is "Lib -> Lib".
        const char *message;
    } cases[] = {
        {"two projects", "Lib", "App", "Cyclic project dependency: App -> Lib -> App"},
        {"a project on itself", "App", "", "Cyclic project dependency: App -> App"},
        {"behind a sound dependency", "Lib", "Lib", "Cyclic project dependency: Lib -> Lib"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The children and the project list are emptied separately, because each case adds a new
        // App and Lib under the same names.
        solution->deleteChildren();
        solution->projects().clear();
        ProjectElement *app = addProject(QStringLiteral("App"));
        ProjectElement *lib = addProject(QStringLiteral("Lib"));
        dependsOn(app, QString::fromLatin1(c.appDependencies));
        dependsOn(lib, QString::fromLatin1(c.libDependencies));

        // Reported through the caller's error path; nothing is thrown, each project comes once.
        QString error;
        QStringList order;
        EXPECT_NO_THROW(order = names(system->buildOrder(app, common, &error)));
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        // A set drops duplicates, so equal sizes prove that no project is listed twice.
        EXPECT_EQ(order.size(), QSet<QString>(order.begin(), order.end()).size()) << "each project once";
        EXPECT_TRUE(order.contains(QStringLiteral("App")));
        // Only the prefix is compared, since a walk from the solution may enter the cycle at
        // another project.
        QString solutionError;
        EXPECT_NO_THROW(system->buildOrder(solution, common, &solutionError));
        EXPECT_TRUE(solutionError.startsWith(QStringLiteral("Cyclic project dependency: "))) << solutionError.toStdString();
        EXPECT_NO_THROW(system->buildOrder(app, common)) << "a caller without an error path";
        const QStringList closure = names(system->dependencyClosure(app, common));
        EXPECT_EQ(closure.first(), QStringLiteral("App"));
        EXPECT_EQ(closure.size(), QSet<QString>(closure.begin(), closure.end()).size()) << "each project once";
    }
}

TEST_F(ProjectSystemDependenciesTest, ParallelBuildFollowsTheSettingAndTheProjectType)
{
    const struct
    {
        const char *setting; // null: the class default
        const char *type;
        // Default leaves the choice to the project type, while Yes and No override it. The value
        // is compared by exact case, so "yes" does not enable parallel builds.
        bool expected;
    } cases[] = {
        {nullptr, "Executable", true},
        {"Default", "Staging", false},
        {"Default", "Combining", false},
        {"Yes", "Staging", true},
        {"No", "Executable", false},
        {"yes", "Executable", false},
    };
    ProjectElement *app = addProject(QStringLiteral("App"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(default)") + " " + c.type);
        // Drops the value of the previous case, so that a null setting really reaches the class
        // default.
        system->removeLocalProperty(app, QStringLiteral("project_can_build_in_parallel"), common);
        if (c.setting)
            setCommon(app, QStringLiteral("project_can_build_in_parallel"), QString::fromLatin1(c.setting));
        setCommon(app, QStringLiteral("project_type"), QString::fromLatin1(c.type));
        // The values are stored at Common but asked for Debug, so inheritance is covered as well.
        EXPECT_EQ(system->canBuildInParallel(app, debug), c.expected);
    }
}

TEST_F(ProjectSystemDependenciesTest, BatchPatternsSelectPublicConfigurations)
{
    for (const char *name : {"Debug", "Release", "debug X", "Dx"})
        system->addConfiguration(solution, QString::fromLatin1(name));
    // A hidden configuration is selected neither by its exact name nor by "*".
    system->addConfiguration(solution, QStringLiteral("Secret"))->setProperty(QStringLiteral("hidden"),
                                                                              QStringLiteral("Yes"));
    ProjectElement *app = addProject(QStringLiteral("App"));

    const struct
    {
        // A plain name matches in any case, so "debug" finds Debug, but a pattern is
        // case-sensitive, so "D*" misses "debug X". "?" is no wildcard. Common counts only when it
        // is the sole result, and "*" does not bring it in.
        const char *value;
        // Results follow the order of the entries, and the matches of one pattern are sorted:
        // "Release;*" gives Release first, then Debug, Dx and "debug X". A configuration matched
        // again is not repeated.
        QStringList expected;
    } cases[] = {
        {"debug", {"Debug"}},
        {"D*", {"Debug", "Dx"}},
        {"Debu?", {}},
        {"Dx?", {}},
        {"Common", {"Common"}},
        {"Common;Debug", {"Debug"}},
        {"Secret", {}},
        {"Release;*", {"Release", "Debug", "Dx", "debug X"}},
        {"Debug;D*;debug", {"Debug", "Dx"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        system->setBatchBuildConfigurations(app, debug, QString::fromLatin1(c.value).split(QLatin1Char(';')));
        // The entries are stored as written, joined by semicolons; patterns are expanded only when
        // the configurations are read.
        EXPECT_EQ(system->localPropertyValue(app, system->generalProperty(ProjectSystem::BatchBuildConfigurations),
                                             debug),
                  QString::fromLatin1(c.value));
        EXPECT_EQ(system->batchBuildConfigurations(app, debug), c.expected);
    }
}

} // namespace
