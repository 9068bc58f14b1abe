// Build requests: the lists they become, dependency errors and cycles, and result codes.
#include "BuildTestFixture.h"

#include "build/Idler.h"
#include "project/BuildListMaker.h"
#include "project/BuildRequestFlags.h"

namespace {

const QString debug = QStringLiteral("Debug");

// Turns build lists into short texts, so that a test can compare a whole request at once. The
// builder and idler are members, so warnings from several listOf calls in one test pile up in the
// same builder log until it is cleared.
class BuildDriverTest : public BuildTestFixture
{
protected:
    // One text per item: "begin A", "A end", "a1", "A final" or "|" for a barrier.
    QStringList shape(const QList<BuildListItem> &list) const
    {
        QStringList items;
        for (const BuildListItem &item : list) {
            // An item without a node is a barrier; it has to be handled before nodeName is asked
            // for a name.
            if (!item.node) {
                items.append(QStringLiteral("|"));
                continue;
            }
            const QString name = system->nodeName(item.node);
            // The order of these tests matters: a final item carries BuildTaskEnd as well, so it
            // must be tried before the plain end, or "A final" would read "A end".
            if (item.flags & BuildTaskBegin)
                items.append(QStringLiteral("begin ") + name);
            else if ((item.flags & BuildTaskEnd) && (item.flags & BuildThisNodeOnly))
                items.append(name + QStringLiteral(" final"));
            else if (item.flags & BuildTaskEnd)
                items.append(name + QStringLiteral(" end"));
            else
                items.append(name);
        }
        return items;
    }

    // Uses a new maker for each call, so no items carry over from an earlier request. With whole
    // set, a project becomes one begin and end pair; without it, its files are listed singly and a
    // final item closes the project.
    QStringList listOf(ProjectElement *node, bool whole, quint32 flags = 0)
    {
        BuildListMaker maker(*system, &builder, &idler, flags, false, whole);
        if (system->isSolution(node))
            maker.addSolutionProjects(node, debug);
        else
            maker.addProjectItems(node, debug, debug, true);
        return shape(maker.list());
    }

    // A depends on nothing (files a1, a2), B on A (file b1).
    void makeProjects()
    {
        // Calling this again adds a second A and B, so a test that repeats it has to remove the
        // first pair.
        a = addProject(QStringLiteral("A"));
        addFile(a, QStringLiteral("a1.c"));
        addFile(a, QStringLiteral("a2.c"));
        b = addProject(QStringLiteral("B"));
        addFile(b, QStringLiteral("b1.c"));
        set(b, QStringLiteral("project_dependencies"), QStringLiteral("A"));
    }

    TestBuilder builder;
    Idler idler;
    ProjectElement *a = nullptr;
    ProjectElement *b = nullptr;
};

QStringList split(const char *text)
{
    // Empty parts are kept, so an empty text gives a list of one empty string, not an empty list.
    return QString::fromUtf8(text).split(QLatin1String(", "));
}

} // namespace

TEST_F(BuildDriverTest, ListShapesOfProjectRequests)
{
    makeProjects();
    EXPECT_EQ(listOf(b, true), split("begin A, A end, |, begin B, B end"));
    // The barrier after a2.c holds back A's final step until its files are done, and the one after
    // "A final" holds back B until all of A is done. B then repeats the pattern with its single
    // file.
    EXPECT_EQ(listOf(b, false), split("begin A, a1.c, a2.c, |, A final, |, begin B, b1.c, |, B final"));
    EXPECT_EQ(listOf(a, false), split("begin A, a1.c, a2.c, |, A final"));

    // Listed once however often it is named, and still fenced from its dependents.
    set(b, QStringLiteral("project_dependencies"), QStringLiteral("A;A"));
    EXPECT_EQ(listOf(b, true), split("begin A, A end, |, begin B, B end"));

    // A project that cannot build in parallel runs alone.
    set(a, QStringLiteral("project_type"), QStringLiteral("Staging"));
    // A gets a barrier on each side, and B's wait for its dependency adds another. Neighbouring
    // barriers are not merged, hence the two in a row.
    EXPECT_EQ(listOf(b, true), split("|, begin A, A end, |, |, begin B, B end"));
}

TEST_F(BuildDriverTest, ListShapesOfSolutionRequests)
{
    makeProjects();
    // A comes first and has no dependencies, yet B still waits for it.
    EXPECT_EQ(listOf(solution, true), split("begin A, A end, |, begin B, B end"));
    // The excluded project names a dependency that does not exist. It must neither be listed nor
    // have its dependencies looked up, which the empty log at the end confirms.
    ProjectElement *excluded = addProject(QStringLiteral("Off"));
    set(excluded, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));
    set(excluded, QStringLiteral("project_dependencies"), QStringLiteral("Missing"));
    ProjectElement *folder = addFolder(solution, QStringLiteral("group"));
    ProjectElement *nested = addProject(QStringLiteral("C"));
    // C starts out directly under the solution, so it is detached before it goes into the folder.
    // The request must then find a project that is nested one level down.
    system->removeChild(solution, nested);
    system->appendChild(folder, nested);
    ProjectElement *unity = addFolder(nested, QStringLiteral("Fast"));
    set(unity, QStringLiteral("unity_build_file_name"), QStringLiteral("fast.c"));
    addFile(unity, QStringLiteral("f1.c"));
    addFile(nested, QStringLiteral("c1.c"));
    // The unity folder stands in the list as the single item Fast, in place of its f1.c. No
    // barrier precedes C, because C depends on nothing.
    EXPECT_EQ(listOf(solution, false),
              split("begin A, a1.c, a2.c, |, A final, |, begin B, b1.c, |, B final, "
                    "begin C, Fast, c1.c, |, C final"));
    // With BuildNoUnity the folder is opened up: f1.c takes the place of Fast and the rest stays
    // the same.
    EXPECT_EQ(listOf(solution, false, BuildNoUnity),
              split("begin A, a1.c, a2.c, |, A final, |, begin B, b1.c, |, B final, "
                    "begin C, f1.c, c1.c, |, C final"));
    EXPECT_TRUE(builder.log.isEmpty());
}

TEST_F(BuildDriverTest, MissingOrInapplicableDependenciesAreWarnedAboutAndLeftOut)
{
    makeProjects();
    set(b, QStringLiteral("project_dependencies"), QStringLiteral("A;Nope"));
    // Only the unknown name is dropped; A, named beside it, is still built first.
    EXPECT_EQ(listOf(b, true), split("begin A, A end, |, begin B, B end"));
    EXPECT_EQ(builder.log, (QStringList{QStringLiteral("group Dependency error detected in 'B'"),
                                        QStringLiteral("warning Can't find project 'Nope'"), QStringLiteral("end")}));
    // The builder is shared with the listOf call above, so its warnings must go before the next
    // comparison.
    builder.log.clear();
    BuildListMaker maker(*system, &builder, &idler, 0, false, true);
    maker.addProjectItems(b, QStringLiteral("Ghost"), QStringLiteral("Ghost"), true);
    // B is listed even for the configuration Ghost, but A is left out because Ghost does not apply
    // to it. Both complaints share one group, in the order the dependencies are named.
    EXPECT_EQ(shape(maker.list()), split("begin B, B end"));
    EXPECT_EQ(builder.log, (QStringList{QStringLiteral("group Dependency error detected in 'B'"),
                                        QStringLiteral("warning Configuration 'Ghost' doesn't apply to dependent project 'A'"),
                                        QStringLiteral("warning Can't find project 'Nope'"), QStringLiteral("end")}));
}

// A cycle among the dependencies cannot be ordered: it is reported by the names of the
// projects on it, and the build fails without building anything.
TEST_F(BuildDriverTest, DependencyCycleIsReportedAndFailsTheBuild)
{
    struct Case
    {
        const char *what;
        const char *dependenciesOfA;
        const char *dependenciesOfB;
        const char *message;
    };
    const Case cases[] = {
        {"two projects", "B", "A", "error Cyclic project dependency: A -> B -> A"},
        {"itself", "A", "", "error Cyclic project dependency: A -> A"},
    };
    // Each round builds its own pair of projects. In the first, A needs B and B needs A; in the
    // second, A needs itself and B needs nothing, so the reported path is just A -> A.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeProjects();
        set(a, QStringLiteral("project_dependencies"), QString::fromUtf8(c.dependenciesOfA));
        set(b, QStringLiteral("project_dependencies"), QString::fromUtf8(c.dependenciesOfB));
        // A builder per round keeps the message of one case from satisfying the check of the next.
        TestBuilder run;
        Builder *builders[] = {&run};
        EXPECT_EQ(system->build(a, debug, 1, builders, &idler, 0, true, false), 2);
        EXPECT_TRUE(logOf(run).contains(QString::fromUtf8(c.message))) << logOf(run).join('\n').toStdString();
        EXPECT_EQ(run.commands, 0);
        EXPECT_TRUE(logOf(run).contains(QStringLiteral("terminated")));
        // The projects are detached and the solution's project list is emptied before the deletes,
        // so that no pointer to a deleted project remains when the next round adds new ones.
        system->removeChild(solution, a);
        system->removeChild(solution, b);
        solution->projects().clear();
        delete a;
        delete b;
    }
}

TEST_F(BuildDriverTest, ResultCodesOfRequests)
{
    ProjectElement *off = addProject(QStringLiteral("Off"));
    set(off, QStringLiteral("build_exclude_from_build"), QStringLiteral("Yes"));
    TestBuilder run;
    Builder *builders[] = {&run};
    // Leftover flags from an earlier build must not affect a new one: the request below has only
    // an excluded project, answers 0 and clears the cancel flag.
    system->setBuildCancelled(true);
    system->setBuildFailed(true);
    EXPECT_EQ(system->build(solution, debug, 1, builders, &idler, 0, true, false), 0);
    EXPECT_FALSE(system->buildCancelled());

    // The script's return value tells whether there was work. True gives 1 here, while a request
    // without work gives 0; a cancel during the build gives 3 even though the script answers true.
    system->script = [](ProjectElement *, const QString &, Builder *, Idler *, quint32) { return true; };
    ProjectElement *on = addProject(QStringLiteral("On"));
    EXPECT_EQ(system->build(on, debug, 1, builders, &idler, 0, true, false), 1);
    system->script = [this](ProjectElement *, const QString &, Builder *, Idler *, quint32) {
        system->setBuildCancelled(true);
        return true;
    };
    EXPECT_EQ(system->build(on, debug, 1, builders, &idler, 0, true, false), 3);
    EXPECT_EQ(system->build(nullptr, debug, 1, builders, &idler, 0, true, false), 0);
}

// Which items a request becomes shows in what the threads are started for.
TEST_F(BuildDriverTest, RequestsSplitIntoItemsByBuilderCountAndFlags)
{
    makeProjects();
    ProjectElement *unity = addFolder(a, QStringLiteral("Fast"));
    set(unity, QStringLiteral("unity_build_file_name"), QStringLiteral("fast.c"));
    addFile(unity, QStringLiteral("f1.c"));
    QStringList started;
    // Notes each node as its thread is started and returns false, so nothing is recorded and no
    // command runs. The suffix "only" marks a start with BuildThisNodeOnly.
    system->script = [&](ProjectElement *node, const QString &, Builder *, Idler *, quint32 flags) {
        started.append(system->nodeName(node) + ((flags & BuildThisNodeOnly) ? QStringLiteral(" only") : QString()));
        return false;
    };
    // The pool owns the builders, and the second vector holds the plain pointers that build takes.
    // Eight is the largest builder count in the table below.
    std::vector<std::unique_ptr<TestBuilder>> pool;
    std::vector<Builder *> builders;
    for (int index = 0; index < 8; ++index) {
        pool.push_back(std::make_unique<TestBuilder>());
        builders.push_back(pool.back().get());
    }
    struct Case
    {
        const char *what;
        ProjectElement *node;
        int builders;
        quint32 flags;
        const char *started;
    };
    // A's first child is not one of its source files; a1.c is the second child, as the last case
    // shows.
    ProjectElement *file = a->firstChildElement()->nextSiblingElement();
    // One builder gets project A as a single item. Four get its files and the unity folder
    // separately, followed by A alone for its final step. With BuildParallelProjects the projects
    // stay whole, so A and B are started once each. A single file stays one item even when eight
    // builders are on offer.
    const Case cases[] = {
        {"one builder", a, 1, 0, "A"},
        {"several builders", a, 4, 0, "a1.c, a2.c, Fast, A only"},
        {"parallel projects", b, 4, BuildParallelProjects, "A, B"},
        {"this node only", a, 4, BuildThisNodeOnly, "A only"},
        {"unity folder", unity, 4, 0, "Fast"},
        {"unity folder split", unity, 4, BuildNoUnity, "f1.c, Fast only"},
        {"file on eight builders", file, 8, 0, "a1.c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        // The answer is 0 because the script never reports work.
        EXPECT_EQ(system->build(c.node, debug, c.builders, builders.data(), &idler, c.flags, true, false), 0);
        EXPECT_EQ(started, split(c.started));
    }
    EXPECT_EQ(pool[1]->depth, 0);
}

TEST_F(BuildDriverTest, BatchRequestListsEveryBatchConfiguration)
{
    addConfiguration(QStringLiteral("Release"));
    addConfiguration(QStringLiteral("Release Small"));
    makeProjects();
    set(b, QStringLiteral("batch_build_configurations"), QStringLiteral("debug;Release*"));
    set(a, QStringLiteral("batch_build_configurations"), QStringLiteral("Debug"));
    // Unlike in listOf, the fifth argument is true, which makes the maker follow the batch lists
    // instead of the requested configuration alone.
    BuildListMaker maker(*system, &builder, &idler, 0, true, true);
    maker.addProjectItems(b, debug, debug, true);
    QStringList items;
    for (const BuildListItem &item : maker.list())
        items.append(item.node ? system->nodeName(item.node) + QLatin1Char(' ') + item.configuration : QStringLiteral("|"));
    // A dependency builds the configurations of its own batch list.
    EXPECT_EQ(items, split("A Debug, A Debug, |, B Debug, B Debug, |, B Release, B Release, "
                           "|, B Release Small, B Release Small"));
}
