/*
 * Exercises the interfaces a build runs through: builders, idlers, diagnostic parsers and the
 * thread that records a build and replays it. In the thread tests a script stands for the build
 * steps: start runs it and records its calls, and repeated step calls carry them out on the real
 * builder, one command at a time. Between steps the idler sleeps until a command ends. Failure and
 * cancellation are flags of the project system, so one thread's failure also reaches the others.
 */
#include "BuildTestFixture.h"

#include "build/BuildThread.h"
#include "build/DiagnosticParser.h"
#include "build/Idler.h"
#include "build/NullBuilder.h"
#include "navigation/Bookmark.h"
#include "project/BuildRequestFlags.h"

#include <QFile>

#include <memory>
#include <vector>

namespace {

// Writes down what an idler is told, so that tests can check the order of task events and the
// number of wake-ups. It leaves waitForBuilders to the base class, whose calls to idle are what
// gets counted.
class CountingIdler : public Idler
{
public:
    void idle() override { ++idles; }
    void beginTask(ProjectElement *, const QString &title, const QString &, int total) override
    {
        events.append(QStringLiteral("begin %1 %2").arg(title).arg(total));
    }
    void stepTask(ProjectElement *, const QString &) override { events.append(QStringLiteral("step")); }
    void endTask(ProjectElement *node, const QString &) override
    {
        events.append(QStringLiteral("end"));
        // A null node is kept too, which shows when a node was removed before its task ended.
        endedNodes.append(node);
    }

    int idles = 0;
    QStringList events;
    QList<ProjectElement *> endedNodes;
};

// Holds something on the heap, so that a parser destroyed through its base without its own
// destructor shows as a leak.
class LineCountParser : public DiagnosticParser
{
public:
    bool parseLine(const QString &line, Bookmark &diagnostic, bool) override
    {
        // Every line is noted before it is judged, including those that are not diagnostics.
        seen->push_back(line);
        if (!line.startsWith(QLatin1String("E:")))
            return false;
        diagnostic = Bookmark(workingDirectory() + QStringLiteral("/a.c"), 3, -1, line.mid(2), 4);
        return true;
    }

    std::unique_ptr<std::vector<QString>> seen = std::make_unique<std::vector<QString>>();
};

QStringList tool(std::initializer_list<const char *> words)
{
    // The test tool's path comes first and the words follow as its arguments, so {"touch", "done"}
    // runs the tool with touch and done.
    QStringList list{TestProjectSystem::tool()};
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

// Steps the thread to its end, sleeping while its builder's command runs; answers how often it slept.
int stepToEnd(BuildThread &thread, Builder &builder, Idler &idler)
{
    // The thread must have been started, and the builder must be the one it was made with, because
    // that is whose command is waited for. The loop ends when step returns true, so a thread with
    // nothing left to wait for gives 0.
    Builder *busy[] = {&builder};
    int waits = 0;
    while (!thread.step()) {
        idler.waitForBuilders(1, busy);
        ++waits;
    }
    return waits;
}

class BuildInterfacesTest : public BuildTestFixture
{
};

} // namespace

TEST_F(BuildInterfacesTest, NullBuilderAnswersWithItsDefaultsAndTheGeneratorRunsNothing)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    addFile(app, QStringLiteral("main.c"), "int main;\n");
    NullBuilder builder;
    Idler idler;
    EXPECT_FALSE(builder.commandFinished(nullptr, QString()));
    EXPECT_EQ(builder.diagnosticParser(), nullptr);
    // Any path is accepted, even one where no file exists.
    EXPECT_TRUE(builder.handleFile(path(QStringLiteral("anything"))));
    builder.beginGroup(nullptr, QStringLiteral("group without a node"), QStringLiteral("Debug"), 0);
    builder.endGroup(nullptr, QStringLiteral("Debug"));

    // The steps report success although the null builder runs no command, so neither the object
    // file nor the program may appear.
    EXPECT_TRUE(system->buildProjectSteps(app, QStringLiteral("Debug"), &builder, &idler, 0));
    EXPECT_FALSE(exists(QStringLiteral("App/Output/App Debug/Obj/main.o")));
    EXPECT_FALSE(exists(QStringLiteral("App/Output/Debug/Exe/App.elf")));
}

TEST_F(BuildInterfacesTest, PlainIdlerIdlesOnceWhenNoBuilderRunsAProcess)
{
    CountingIdler idler;
    // An empty set of builders, even with a null array, must return after a single idle call
    // rather than block. The same holds for a builder without a process.
    idler.waitForBuilders(0, nullptr);
    EXPECT_EQ(idler.idles, 1);
    NullBuilder nothing;
    Builder *builders[] = {&nothing};
    idler.waitForBuilders(1, builders);
    EXPECT_EQ(idler.idles, 2);
}

TEST_F(BuildInterfacesTest, ParserDefaultsLetEveryLineThroughAndIgnoreCompletion)
{
    std::unique_ptr<DiagnosticParser> parser = std::make_unique<LineCountParser>();
    parser->setWorkingDirectory(QStringLiteral("/work"));
    parser->setToolName(QStringLiteral("cc"));
    // False means that the line is not held back, even though parseLine would accept it as a
    // diagnostic.
    EXPECT_FALSE(parser->filterLine(QStringLiteral("E:anything")));
    parser->finished(nullptr, QStringLiteral("Debug"), QStringLiteral("out.o"));
    Bookmark diagnostic;
    EXPECT_FALSE(parser->parseLine(QStringLiteral("plain"), diagnostic, false));
    ASSERT_TRUE(parser->parseLine(QStringLiteral("E:broken"), diagnostic, true));
    EXPECT_EQ(diagnostic.path(), QStringLiteral("/work/a.c"));
    EXPECT_EQ(diagnostic.line(), 3);
    EXPECT_EQ(diagnostic.column(), -1);
    EXPECT_EQ(diagnostic.displayName(), QStringLiteral("broken"));
    EXPECT_EQ(diagnostic.kind(), 4);
    // Without a text of its own, a bookmark shows the file name from its path.
    EXPECT_EQ(Bookmark(QStringLiteral("/w/b.c"), 1, 1, QString(), 3).displayName(), QStringLiteral("b.c"));
    parser.reset(); // through the base
}

// Waiting for busy builders sleeps until one of their children ends, instead of spinning or
// polling each builder in turn, so the ended builder is seen while the other still runs.
TEST_F(BuildInterfacesTest, WaitingForBuildersWakesWhenOneChildEnds)
{
    TestBuilder slow;
    TestBuilder quick;
    // The slow command keeps running until this file exists, so the test decides when it ends.
    const QString gate = path(QStringLiteral("gate"));
    slow.startCommand(root, {TestProjectSystem::tool(), QStringLiteral("gate"), gate}, QString());
    quick.startCommand(root, tool({"touch", "done"}), QString());
    // The slow builder comes first on purpose: a wait that took the builders in turn would get
    // stuck on it.
    Builder *builders[] = {&slow, &quick};
    CountingIdler idler;
    int waits = 0;
    // The limit stops a wait that returns without sleeping from looping forever; the check on the
    // count below then fails.
    while (!quick.commandFinished(nullptr, QString()) && waits < 1000) {
        idler.waitForBuilders(2, builders);
        ++waits;
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("done"))));
    EXPECT_FALSE(slow.commandFinished(nullptr, QString()));
    // Each wait sleeps until something happened: a handful of them, not a spin.
    EXPECT_LE(waits, 20);
    EXPECT_EQ(idler.idles, waits);

    // Opening the file for writing creates it, and the temporary object closes it at once. This
    // lets the slow command finish.
    QFile(gate).open(QIODevice::WriteOnly);
    // With a count of 1 only the first entry, the slow builder, is waited for.
    while (!slow.commandFinished(nullptr, QString()))
        idler.waitForBuilders(1, builders);
    EXPECT_FALSE(system->buildFailed());
}

// --- Recorded builds ---

TEST_F(BuildInterfacesTest, ThreadWithNothingRecordedIsDoneAtTheFirstStep)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    // Returning false means there was no work, so the thread has no steps and its first step
    // already answers true.
    system->script = [](ProjectElement *, const QString &, Builder *, Idler *, quint32) { return false; };
    TestBuilder builder;
    CountingIdler idler;
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.start();
    EXPECT_EQ(thread.stepCount(), 0);
    EXPECT_TRUE(thread.step());
    EXPECT_FALSE(thread.didWork());
    EXPECT_TRUE(builder.log.isEmpty());
}

TEST_F(BuildInterfacesTest, ThreadReplaysCommandsOneAtATimeWithMessagesAtOnce)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    // The calls on the builder passed in here are recorded during start. Only the warning goes
    // straight through; the group and the three commands wait for the replay.
    system->script = [this](ProjectElement *node, const QString &configuration, Builder *builder, Idler *idler,
                            quint32) {
        idler->beginTask(node, QStringLiteral("task"), configuration, 3);
        builder->warning(QStringLiteral("said while recording"));
        builder->beginGroup(node, QStringLiteral("three commands"), configuration, 0);
        for (const char *name : {"one", "two", "three"}) {
            builder->runCommand(root, {TestProjectSystem::tool(), QStringLiteral("append"),
                                       path(QStringLiteral("order")), QString::fromUtf8(name)},
                                QString());
            idler->stepTask(node, configuration);
        }
        builder->endGroup(node, configuration);
        idler->endTask(node, configuration);
        return true;
    };
    TestBuilder builder;
    CountingIdler idler;
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.start();
    EXPECT_TRUE(thread.didWork());
    // Had the group or a command run during recording, the log would already hold more than the
    // warning.
    EXPECT_EQ(builder.log, QStringList{QStringLiteral("warning said while recording")});

    const int polls = stepToEnd(thread, builder, idler);
    EXPECT_EQ(builder.commands, 3);
    EXPECT_EQ(builder.overlaps, 0);
    // Each of the three commands needs at least one wait, since a new one starts only after the
    // previous one has ended.
    EXPECT_GE(polls, 3);
    QFile order(path(QStringLiteral("order")));
    ASSERT_TRUE(order.open(QIODevice::ReadOnly));
    EXPECT_EQ(order.readAll(), QByteArray("one\ntwo\nthree\n"));
    EXPECT_EQ(linesOf(builder, {QStringLiteral("group"), QStringLiteral("end"), QStringLiteral("warning")}),
              (QStringList{QStringLiteral("warning said while recording"), QStringLiteral("group three commands"),
                           QStringLiteral("end")}));
    // The total of 3 given to beginTask matches the three steps, one recorded after each command.
    EXPECT_EQ(idler.events, (QStringList{QStringLiteral("begin task 3"), QStringLiteral("step"),
                                         QStringLiteral("step"), QStringLiteral("step"), QStringLiteral("end")}));
}

// After one item's command fails, another item winds up as soon as its own command ends:
// its task is ended and its remaining steps, closing groups among them, are dropped.
TEST_F(BuildInterfacesTest, FailureElsewhereWindsUpAThreadAtItsNextFinishedCommand)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *lib = addProject(QStringLiteral("Lib"), QStringLiteral("Library"));
    system->script = [this, app](ProjectElement *node, const QString &configuration, Builder *builder, Idler *,
                                 quint32) {
        // Both threads share this script: the App records one failing command, the Lib two that
        // would succeed.
        builder->beginGroup(node, QStringLiteral("group"), configuration, 0);
        if (node == app) {
            builder->runCommand(root, tool({"fail", "broken"}), QString());
        } else {
            builder->runCommand(root, tool({"touch", "first"}), QString());
            builder->runCommand(root, tool({"touch", "second"}), QString());
        }
        builder->endGroup(node, configuration);
        return true;
    };
    TestBuilder failing;
    TestBuilder other;
    CountingIdler idler;
    BuildThread first(app, QStringLiteral("Debug"), &failing, &idler, 0);
    BuildThread second(lib, QStringLiteral("Debug"), &other, &idler, 0);
    first.start();
    second.start();
    // Both first commands must be running before either thread is stepped to its end, so that the
    // failure happens while the Lib is still busy.
    EXPECT_FALSE(first.step());
    EXPECT_FALSE(second.step());
    stepToEnd(first, failing, idler);
    EXPECT_TRUE(system->buildFailed());
    // The command creating "first" is allowed to finish. Then the thread sees the failure, drops
    // the command for "second" and the closing of the group, and is done.
    stepToEnd(second, other, idler);
    EXPECT_TRUE(exists(QStringLiteral("first")));
    EXPECT_FALSE(exists(QStringLiteral("second")));
    EXPECT_EQ(linesOf(other, {QStringLiteral("group"), QStringLiteral("end")}), QStringList{QStringLiteral("group group")});
    // The script never calls endTask, so these two entries come from the threads winding up.
    EXPECT_EQ(idler.endedNodes, (QList<ProjectElement *>{app, lib}));
}

TEST_F(BuildInterfacesTest, CancelStopsAThreadAfterItsRunningCommand)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    system->script = [this](ProjectElement *node, const QString &configuration, Builder *builder, Idler *, quint32) {
        builder->runCommand(root, tool({"touch", "first"}), QString());
        builder->runCommand(root, tool({"touch", "second"}), QString());
        builder->endGroup(node, configuration);
        return true;
    };
    TestBuilder builder;
    CountingIdler idler;
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.start();
    // This step starts the first command and returns false while it runs; the cancel is set only
    // afterwards.
    EXPECT_FALSE(thread.step());
    system->setBuildCancelled(true);
    stepToEnd(thread, builder, idler);
    // The running command is not started again and the second never starts, so the count stays at
    // 1.
    EXPECT_EQ(builder.commands, 1);
    EXPECT_FALSE(exists(QStringLiteral("second")));
}

TEST_F(BuildInterfacesTest, RejectedFileIsDeletedAndFailsTheBuild)
{
    class Rejecting : public TestBuilder
    {
    public:
        bool handleFile(const QString &) override { return false; }
    };
    ProjectElement *app = addProject(QStringLiteral("App"));
    writeFile(QStringLiteral("made.elf"), "x");
    system->script = [this](ProjectElement *, const QString &, Builder *builder, Idler *, quint32) {
        // While recording, the answer is true whatever the real builder thinks. Its refusal comes
        // only in the replay, so the file is still there after start.
        EXPECT_TRUE(builder->handleFile(path(QStringLiteral("made.elf"))));
        return true;
    };
    Rejecting builder;
    CountingIdler idler;
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.start();
    EXPECT_TRUE(exists(QStringLiteral("made.elf")));
    // No command has to be waited for, so a single step handles the file and finishes the thread.
    EXPECT_TRUE(thread.step());
    EXPECT_FALSE(exists(QStringLiteral("made.elf")));
    EXPECT_TRUE(system->buildFailed());
}

// The user interface runs while a build replays; a node removed meanwhile must not reach the
// builder as a dangling pointer.
TEST_F(BuildInterfacesTest, RecordedStepsForgetANodeThatIsRemoved)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *file = addFile(app, QStringLiteral("gone.c"));
    system->script = [this, file](ProjectElement *node, const QString &configuration, Builder *builder,
                                  Idler *idler, quint32) {
        // This command makes the replay pause, which gives the test a moment to remove the file
        // while its steps are still pending.
        builder->runCommand(root, tool({"touch", "first"}), QString());
        builder->beginGroup(file, QStringLiteral("file group"), configuration, 0);
        builder->endGroup(file, configuration);
        idler->endTask(file, configuration);
        builder->beginGroup(node, QStringLiteral("project group"), configuration, 0);
        builder->endGroup(node, configuration);
        return true;
    };
    TestBuilder builder;
    CountingIdler idler;
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.start();
    EXPECT_FALSE(thread.step());
    // The file is taken out of the tree before it is deleted, so its parent keeps no pointer to
    // it.
    system->removeChild(app, file);
    delete file;
    stepToEnd(thread, builder, idler);
    // Steps for the removed file are not skipped: they are replayed with a null node, while the
    // App's group keeps its own.
    EXPECT_EQ(builder.groupNodes, (QList<ProjectElement *>{nullptr, app}));
    EXPECT_EQ(idler.endedNodes, QList<ProjectElement *>{nullptr});
}
