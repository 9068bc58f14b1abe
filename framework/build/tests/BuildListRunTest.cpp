// Runs of build lists over several builders with real child processes: parallel items,
// failures with and without keep going, barriers and the custom commands around projects.
#include "BuildTestFixture.h"

#include "build/Idler.h"
#include "project/BuildListItem.h"
#include "project/BuildRequestFlags.h"

#include <QFile>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QString debug = QStringLiteral("Debug");
// Compared with whole log lines, so the text, including the leading "note ", has to match exactly.
const QString keepGoingNote =
    QStringLiteral("note Build failed - continuing because 'keep going on error' has been enabled");

// Turns the calls of a run into short strings in the order they arrive, so a test can compare the
// whole sequence at once. It also counts the idle calls and lets a test act in the middle of a run
// through onIdle.
class RecordingIdler : public Idler
{
public:
    void beginTask(ProjectElement *node, const QString &, const QString &, int total) override
    {
        // Needs system to be set, as it is dereferenced without a check. For a node A with a total
        // of 3 the event reads "begin A 3".
        events.append(QStringLiteral("begin %1 %2").arg(system->nodeName(node)).arg(total));
    }
    void endTask(ProjectElement *node, const QString &) override
    {
        events.append(QStringLiteral("end ") + system->nodeName(node));
    }
    void finish() override { events.append(QStringLiteral("finish")); }
    void idle() override
    {
        // Counted before the hook is called, so the first idle passes 1 and not 0.
        ++idles;
        if (onIdle)
            onIdle(idles);
    }

    // Not owned. SetUp points it at the fixture's system before a test can start a run.
    ProjectSystem *system = nullptr;
    QStringList events;
    // Adds up over all runs of one test; a test that depends on the count in a second run has to
    // set it back to 0.
    int idles = 0;
    // Empty unless a test sets it. It runs inside the build, while the run is waiting, so it can
    // create files that child processes wait for.
    std::function<void(int)> onIdle;
};

class BuildListRunTest : public BuildTestFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the next line reads the system pointer that belongs to it.
        BuildTestFixture::SetUp();
        idler.system = system.get();
    }

    // Replaces the builders with new ones named "0", "1" and so on. The old ones are destroyed
    // here, so pointers and logs taken from an earlier call are gone afterwards.
    void makeBuilders(int count)
    {
        pool.clear();
        builders.clear();
        for (int index = 0; index < count; ++index) {
            pool.push_back(std::make_unique<TestBuilder>(QString::number(index)));
            // The raw pointer stays good while the pool grows, because growing moves the
            // unique_ptr and not the builder it owns.
            builders.push_back(pool.back().get());
        }
    }

    // Each project's build runs the commands given for it, in a group of its own.
    void scriptCommands(const QMap<QString, QList<QStringList>> &commands)
    {
        // The commands are captured by value, since the script is stored in the system and may
        // outlive the caller's map.
        system->script = [this, commands](ProjectElement *node, const QString &configuration, Builder *builder,
                                          Idler *, quint32) {
            const QList<QStringList> own = commands.value(system->nodeName(node));
            builder->beginGroup(node, system->nodeName(node), configuration, 0);
            // The loop does not look at the result of a command and goes on to the next one.
            // Skipping the rest after a failure is therefore left to the builder, which the
            // "after-failure" file checks further down.
            for (const QStringList &words : own)
                builder->runCommand(root, words, QString());
            builder->endGroup(node, configuration);
            // Reports work done just for a project that was given commands. A project missing from
            // the map still opens and closes its group but counts as up to date.
            return !own.isEmpty();
        };
    }

    // Puts the helper program in front of the words: {"touch", gate} becomes the program, "touch"
    // and the gate path, ready for runCommand.
    QStringList tool(std::initializer_list<QString> words) const
    {
        QStringList list{TestProjectSystem::tool()};
        list.append(words);
        return list;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // care about the difference use exists().
    QByteArray contents(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sums the counts kept by the builders. Tests expect 0, because a builder may run just one
    // child at a time.
    int overlaps() const
    {
        int total = 0;
        for (const auto &builder : pool)
            total += builder->overlaps;
        return total;
    }

    // Joins the logs builder by builder, so the order of lines from different builders says
    // nothing about time.
    QStringList allLogs() const
    {
        QStringList lines;
        for (const auto &builder : pool)
            lines.append(logOf(*builder));
        return lines;
    }

    RecordingIdler idler;
    // Owns the builders; builders holds the same objects in the same order, as the plain array
    // that build() and runBuildList() take.
    std::vector<std::unique_ptr<TestBuilder>> pool;
    std::vector<Builder *> builders;
};

} // namespace

TEST_F(BuildListRunTest, EmptyListOnlyFinishes)
{
    makeBuilders(2);
    // With no items there is nothing to begin or end, and the run returns false, but the idler is
    // still told that it is over.
    EXPECT_FALSE(system->runBuildList({}, 2, builders.data(), &idler));
    EXPECT_EQ(idler.events, QStringList{QStringLiteral("finish")});
}

TEST_F(BuildListRunTest, ListStartingWithAFailureDispatchesNothing)
{
    ProjectElement *a = addProject(QStringLiteral("A"));
    makeBuilders(2);
    // The failure is set before the run starts, so the item for A must not be dispatched: no end
    // event is recorded for it. The run still idles once, terminates both builders and reports
    // finish.
    system->setBuildFailed(true);
    EXPECT_FALSE(system->runBuildList({{a, debug, BuildTaskEnd, QString()}}, 2, builders.data(), &idler));
    EXPECT_EQ(idler.events, QStringList{QStringLiteral("finish")});
    EXPECT_EQ(idler.idles, 1);
    EXPECT_EQ(logOf(*pool[0]), QStringList{QStringLiteral("terminated")});
    EXPECT_EQ(logOf(*pool[1]), QStringList{QStringLiteral("terminated")});
}

// Three independent projects on three builders: the first waits for a file that only the last
// one makes, so the run finishes only when the items really run at once.
TEST_F(BuildListRunTest, IndependentProjectsBuildAtOnceOnSeveralBuilders)
{
    const QString gate = path(QStringLiteral("gate"));
    QMap<QString, QList<QStringList>> commands;
    // A's append stands behind its gate command, so A writes its line only after C has made the
    // gate. That is why B's line is expected first although A was added first.
    commands[QStringLiteral("A")] = {tool({QStringLiteral("gate"), gate}), tool({QStringLiteral("append"), path(QStringLiteral("order")), QStringLiteral("A")})};
    commands[QStringLiteral("B")] = {tool({QStringLiteral("append"), path(QStringLiteral("order")), QStringLiteral("B")})};
    commands[QStringLiteral("C")] = {tool({QStringLiteral("touch"), gate})};
    for (const char *name : {"A", "B", "C"})
        addProject(QString::fromUtf8(name));
    scriptCommands(commands);
    makeBuilders(3);
    // In these tests build() returns 1 for a run that did work without failing and 2 for one that
    // failed.
    EXPECT_EQ(system->build(solution, debug, 3, builders.data(), &idler, BuildParallelProjects, true, false), 1);
    EXPECT_EQ(contents(QStringLiteral("order")), "B\nA\n");
    EXPECT_EQ(overlaps(), 0);
    // Three projects on three builders leave no builder unused; a count of 0 would mean that two
    // projects had shared one.
    for (const auto &builder : pool)
        EXPECT_GE(builder->commands, 1) << builder->name.toStdString();
    EXPECT_EQ(idler.events.last(), QStringLiteral("finish"));
}

// Each free builder is given its item without first waiting for the busy ones.
TEST_F(BuildListRunTest, FreeBuildersTakeItemsWithoutWaiting)
{
    // Holds, for each project, how many idle calls had been made when its script started. The
    // script captures it by reference, so it has to live until build() returns.
    QMap<QString, int> idlesAtStart;
    for (const char *name : {"A", "B", "C"})
        addProject(QString::fromUtf8(name));
    system->script = [this, &idlesAtStart](ProjectElement *node, const QString &configuration, Builder *builder,
                                           Idler *, quint32) {
        idlesAtStart[system->nodeName(node)] = idler.idles;
        builder->beginGroup(node, system->nodeName(node), configuration, 0);
        // Each project touches a file of its own, such as A.done, so the three commands do not
        // depend on each other.
        builder->runCommand(root, tool({QStringLiteral("touch"), path(system->nodeName(node) + QStringLiteral(".done"))}), QString());
        builder->endGroup(node, configuration);
        return true;
    };
    makeBuilders(3);
    EXPECT_EQ(system->build(solution, debug, 3, builders.data(), &idler, BuildParallelProjects, true, false), 1)
        << qPrintable(allLogs().join('\n'));
    // A value above 0 would mean that the run had idled before starting that project. Comparing
    // the whole map also shows that all three projects were started.
    EXPECT_EQ(idlesAtStart, (QMap<QString, int>{{"A", 0}, {"B", 0}, {"C", 0}}));
}

TEST_F(BuildListRunTest, FailureStopsTheRunUnlessKeepGoingIsOn)
{
    struct Case
    {
        const char *what;
        quint32 flags;
        int result;
        // Decides three checks at once: whether the later file exists, whether the note was
        // logged, and, reversed, whether the builder was terminated.
        bool laterProjectBuilt;
    };
    const Case cases[] = {
        {"stop", BuildParallelProjects, 2, false},
        // A failure passed over still fails the build in the end.
        {"keep going", BuildParallelProjects | BuildKeepGoing, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Left over from an earlier case, the file would make a stopped run look as if it had gone
        // on.
        QFile::remove(path(QStringLiteral("later")));
        // The solution is kept between the cases, so the two projects are added in the first case
        // alone.
        if (!system->findProject(solution, QStringLiteral("Broken"))) {
            addProject(QStringLiteral("Broken"));
            addProject(QStringLiteral("Later"));
        }
        QMap<QString, QList<QStringList>> commands;
        // The second command must not run in either case: keep going moves on to the next project,
        // not to the next command of the broken one.
        commands[QStringLiteral("Broken")] = {tool({QStringLiteral("fail"), QStringLiteral("it broke")}),
                                              tool({QStringLiteral("touch"), path(QStringLiteral("after-failure"))})};
        commands[QStringLiteral("Later")] = {tool({QStringLiteral("touch"), path(QStringLiteral("later"))})};
        scriptCommands(commands);
        // New builders give each case an empty log. With a single builder, Later has to wait until
        // Broken has been dealt with.
        makeBuilders(1);
        EXPECT_EQ(system->build(solution, debug, 1, builders.data(), &idler, c.flags, true, false), c.result);
        EXPECT_EQ(exists(QStringLiteral("later")), c.laterProjectBuilt);
        EXPECT_FALSE(exists(QStringLiteral("after-failure")));
        const QStringList log = logOf(*pool[0]);
        EXPECT_TRUE(log.contains(QStringLiteral("err it broke")));
        EXPECT_EQ(log.contains(keepGoingNote), c.laterProjectBuilt);
        EXPECT_EQ(log.contains(QStringLiteral("terminated")), !c.laterProjectBuilt);
    }
}

TEST_F(BuildListRunTest, FailingFileWithKeepGoingStillBuildsTheOtherFilesOnSeveralBuilders)
{
    ProjectElement *app = addProject(QStringLiteral("App"), QStringLiteral("Object file"));
    addFile(app, QStringLiteral("one.c"), "int one;\n");
    // The #error line makes the compiler fail on this file alone; the two files around it are
    // valid.
    addFile(app, QStringLiteral("bad.c"), "#error bad\n");
    addFile(app, QStringLiteral("two.c"), "int two;\n");
    makeBuilders(3);
    EXPECT_EQ(system->build(app, debug, 3, builders.data(), &idler, BuildKeepGoing | BuildQuiet, true, false), 2);
    EXPECT_TRUE(exists(QStringLiteral("App/Output/App Debug/Obj/one.o")));
    EXPECT_TRUE(exists(QStringLiteral("App/Output/App Debug/Obj/two.o")));
    EXPECT_FALSE(exists(QStringLiteral("App/Output/App Debug/Obj/bad.o")));
    // The note is counted over the logs of all three builders, so one failing file must produce
    // one note in total and not one for each builder.
    EXPECT_EQ(allLogs().count(keepGoingNote), 1);
    EXPECT_EQ(overlaps(), 0);
}

TEST_F(BuildListRunTest, BarrierWaitsForEveryRunningItem)
{
    ProjectElement *a = addProject(QStringLiteral("A"));
    ProjectElement *b = addProject(QStringLiteral("B"));
    const QString gate = path(QStringLiteral("gate"));
    const QString order = path(QStringLiteral("order"));
    QMap<QString, QList<QStringList>> commands;
    // The two appends around the gate mark when A starts and ends, so the position of B's line
    // shows whether B ran inside that span.
    commands[QStringLiteral("A")] = {tool({QStringLiteral("append"), order, QStringLiteral("A started")}),
                                     tool({QStringLiteral("gate"), gate}),
                                     tool({QStringLiteral("append"), order, QStringLiteral("A ended")})};
    commands[QStringLiteral("B")] = {tool({QStringLiteral("append"), order, QStringLiteral("B")})};
    scriptCommands(commands);
    // The gate opens once B has run, or after a few waits when B is held back.
    idler.onIdle = [&](int idles) {
        // "A started" and "A ended" hold no capital B, so the first test is true once B has
        // written its line. With B held back, the sixth idle opens the gate, or A would wait for
        // ever.
        if (contents(QStringLiteral("order")).contains("B") || idles > 5)
            QFile(gate).open(QIODevice::WriteOnly);
    };
    makeBuilders(2);
    // The empty item in the middle is the barrier: B must not start before A has ended, even
    // though the second builder is free.
    const QList<BuildListItem> list = {{a, debug, BuildTaskEnd, QString()}, {}, {b, debug, BuildTaskEnd, QString()}};
    EXPECT_TRUE(system->runBuildList(list, 2, builders.data(), &idler));
    EXPECT_EQ(contents(QStringLiteral("order")), "A started\nA ended\nB\n");
    // The second run needs a closed gate and an empty order file. Without the idle count back at
    // 0, a count already above 5 would open the gate at the first idle.
    QFile::remove(gate);
    QFile::remove(order);
    idler.idles = 0;
    // The same two items without the barrier: B runs while A waits at the gate, and its line lands
    // between A's two lines.
    EXPECT_TRUE(system->runBuildList({list[0], list[2]}, 2, builders.data(), &idler));
    EXPECT_EQ(contents(QStringLiteral("order")), "A started\nB\nA ended\n");
}

// A builder runs one child at a time: the custom commands of a project that begins while
// another project's command runs go to a builder that is free.
TEST_F(BuildListRunTest, PreAndPostBuildCommandsRunOnAFreeBuilder)
{
    ProjectElement *a = addProject(QStringLiteral("A"));
    ProjectElement *b = addProject(QStringLiteral("B"));
    // A finishes only after B's pre-build and post-build commands have run.
    const QString first = path(QStringLiteral("first-gate"));
    const QString second = path(QStringLiteral("second-gate"));
    // Custom commands are given as one line of text and not as a list of words, so the program's
    // path is quoted in case it holds spaces.
    const QString toolText = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    set(b, QStringLiteral("pre_build_command"), toolText + QStringLiteral(" touch \"") + first + QLatin1Char('"'));
    set(b, QStringLiteral("pre_build_command_control"), QStringLiteral("Always Run"));
    set(b, QStringLiteral("post_build_command"), toolText + QStringLiteral(" touch \"") + second + QLatin1Char('"'));
    set(a, QStringLiteral("post_build_command"), toolText + QStringLiteral(" touch \"") + path(QStringLiteral("a-post")) + QLatin1Char('"'));
    QMap<QString, QList<QStringList>> commands;
    // A stays busy on its builder until B's pre-build command has made the first gate and its
    // post-build command the second. If either had to wait for A, the run could not finish.
    commands[QStringLiteral("A")] = {tool({QStringLiteral("gate"), first}), tool({QStringLiteral("gate"), second})};
    commands[QStringLiteral("B")] = {tool({QStringLiteral("append"), path(QStringLiteral("order")), QStringLiteral("B")})};
    scriptCommands(commands);
    makeBuilders(2);
    EXPECT_EQ(system->build(solution, debug, 2, builders.data(), &idler, BuildParallelProjects, true, false), 1);
    EXPECT_EQ(overlaps(), 0);
    EXPECT_FALSE(system->buildFailed());
    EXPECT_TRUE(exists(QStringLiteral("a-post")));
    // A takes the first builder and keeps it, so B's two command groups belong in the log of the
    // second. The space at the end is part of the logged line.
    EXPECT_TRUE(logOf(*pool[1]).contains(QStringLiteral("group Pre-build command ")));
    EXPECT_TRUE(logOf(*pool[1]).contains(QStringLiteral("group Post-build command ")));
}

TEST_F(BuildListRunTest, CustomCommandsFollowTheirControlSettings)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("linker_map_file"), QStringLiteral("No"));
    addFile(app, QStringLiteral("main.c"), "int main;\n");
    const QString toolText = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    set(app, QStringLiteral("pre_build_command"),
        toolText + QStringLiteral(" append pre.log one &&  && ") + toolText + QStringLiteral(" append pre.log two"));
    set(app, QStringLiteral("pre_build_command_wd"), QStringLiteral("$(ProjectDir)/custom"));
    set(app, QStringLiteral("post_build_command"), toolText + QStringLiteral(" append post.log post"));
    set(app, QStringLiteral("post_build_command_wd"), QStringLiteral("$(ProjectDir)/custom"));
    makeBuilders(1);
    // Clears the traces of the custom commands and the builder's log, so each call is judged
    // alone. The build output is kept on purpose, which leaves the project up to date for the next
    // call.
    auto run = [&](quint32 flags) {
        QFile::remove(path(QStringLiteral("App/custom/pre.log")));
        QFile::remove(path(QStringLiteral("App/custom/post.log")));
        pool[0]->log.clear();
        return system->build(app, debug, 1, builders.data(), &idler, flags | BuildQuiet, true, false);
    };

    EXPECT_EQ(run(0), 1);
    // The command text has an empty part between two && signs. It is passed over, and the two real
    // parts run in order in the custom folder, giving "one" and then "two".
    EXPECT_EQ(contents(QStringLiteral("App/custom/pre.log")), "one\ntwo\n");
    EXPECT_EQ(contents(QStringLiteral("App/custom/post.log")), "post\n");
    // The pre-build group comes before the compile and the post-build group after the link. A
    // single builder puts them all in one log, so their order can be compared.
    EXPECT_EQ(linesOf(*pool[0], {QStringLiteral("group")}),
              (QStringList{QStringLiteral("group Pre-build command "), QStringLiteral("group Compiling 'main.c'"),
                           QStringLiteral("group Linking 'App.elf'"), QStringLiteral("group Post-build command ")}));

    struct Case
    {
        const char *what;
        const char *preControl;
        const char *postControl;
        quint32 flags;
        bool pre;
        bool post;
    };
    // The first case relies on run(0) above having built the project: nothing is left to do, so
    // neither conditional setting fires. Force makes the same settings fire again, and the
    // no-commands flag wins even over "Always Run".
    const Case cases[] = {
        {"up to date", "Run When Build Required", "Run When Build Has Occurred", 0, false, false},
        {"always", "Always Run", "Always Run", 0, true, true},
        {"forced", "Run When Build Required", "Run When Build Has Occurred", BuildForce, true, true},
        {"no commands", "Always Run", "Always Run", BuildNoCommands, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set(app, QStringLiteral("pre_build_command_control"), QString::fromUtf8(c.preControl));
        set(app, QStringLiteral("post_build_command_control"), QString::fromUtf8(c.postControl));
        // The result is not checked, as these cases are about the files and log lines that the
        // commands leave behind.
        run(c.flags);
        EXPECT_EQ(exists(QStringLiteral("App/custom/pre.log")), c.pre);
        EXPECT_EQ(exists(QStringLiteral("App/custom/post.log")), c.post);
        EXPECT_EQ(logOf(*pool[0]).contains(QStringLiteral("group Pre-build command ")), c.pre);
    }
}

TEST_F(BuildListRunTest, PostBuildCommandRunsAfterAnUpToDateProjectWhenAnEarlierItemDidWork)
{
    ProjectElement *a = addProject(QStringLiteral("A"));
    ProjectElement *b = addProject(QStringLiteral("B"));
    const QString toolText = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    set(b, QStringLiteral("post_build_command"), toolText + QStringLiteral(" touch \"") + path(QStringLiteral("b-post")) + QLatin1Char('"'));
    QMap<QString, QList<QStringList>> commands;
    // B gets no commands, so its script reports that nothing was done, while A's reports work. B's
    // post-build command must run all the same, because A did work earlier in the run.
    commands[QStringLiteral("A")] = {tool({QStringLiteral("touch"), path(QStringLiteral("a"))})};
    scriptCommands(commands);
    makeBuilders(1);
    EXPECT_TRUE(system->runBuildList({{a, debug, BuildTaskEnd, QString()}, {b, debug, BuildTaskEnd, QString()}}, 1,
                                     builders.data(), &idler));
    EXPECT_TRUE(exists(QStringLiteral("b-post")));
    // The script ignores the idler it is given, so no begin events appear; the end events and
    // finish come from the run itself.
    EXPECT_EQ(idler.events, (QStringList{QStringLiteral("end A"), QStringLiteral("end B"), QStringLiteral("finish")}));
}
