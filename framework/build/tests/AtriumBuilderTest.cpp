// The IDE's builder and idler over a real build log: builds that run the cross compiler,
// the command runner on real child processes, cancelling, and the task groups.
#include "BuildTestFixture.h"

#include "base/Directories.h"
#include "build/AtriumBuilder.h"
#include "build/AtriumBuilderPool.h"
#include "build/AtriumIdler.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "build/BuildLogTranscript.h"
#include "build/DiagnosticParser.h"
#include "navigation/Bookmark.h"
#include "project/BuildRequestFlags.h"
#include "toolchain/GCCDiagnosticParser.h"
#include "widgets/AtriumListView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

const QString debug = QStringLiteral("Debug");

// Lines "E <text>" are errors; "drop" lines are consumed; it records what the builder told it.
class ScriptedParser : public DiagnosticParser
{
public:
    bool parseLine(const QString &line, Bookmark &diagnostic, bool) override
    {
        // The prefix is two characters long, so mid(2) leaves the bare message: "E one" appears in
        // the log as "one".
        if (!line.startsWith(QLatin1String("E ")))
            return false;
        diagnostic.setDisplayName(line.mid(2));
        diagnostic.setKind(4);
        diagnostic.setPath(QStringLiteral("/src/x.c"));
        diagnostic.setLine(3);
        return true;
    }
    bool filterLine(const QString &line) override { return line == QLatin1String("drop"); }
    // Records only the configuration and output file, as in "Debug <root>/o.bin". The list stays
    // empty when the builder never reports a finish, which is how the failure case is told apart.
    void finished(ProjectElement *, const QString &configuration, const QString &outputFile) override
    {
        finishes.append(configuration + QLatin1Char(' ') + outputFile);
    }
    QStringList finishes;
};

// Going through sh -c lets one string hold redirections, several commands and an exit status. The
// program path is absolute, so these commands do not depend on the search path.
QStringList shell(const char *script)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromUtf8(script)};
}

// The messages of a row's children, in order.
QStringList childMessages(Q3ListViewItem *row)
{
    QStringList messages;
    // A null row gives an empty list, and rows of another type are passed over.
    for (Q3ListViewItem *child = row ? row->firstChild() : nullptr; child; child = child->nextSibling())
        if (auto *item = dynamic_cast<BuildLogItem *>(child))
            messages.append(item->message());
    return messages;
}

QStringList topLevelMessages(const BuildLog &log)
{
    QStringList messages;
    for (Q3ListViewItem *row = log.listView()->firstChild(); row; row = row->nextSibling())
        if (auto *item = dynamic_cast<BuildLogItem *>(row))
            messages.append(item->message());
    return messages;
}

// The first row of that message at or below the row and its later siblings.
BuildLogItem *findRow(Q3ListViewItem *row, const QString &message)
{
    // Searches depth first: a row, then everything below it, then its next sibling. A match deep
    // in an early group therefore wins over a later one at the top.
    for (; row; row = row->nextSibling()) {
        if (auto *item = dynamic_cast<BuildLogItem *>(row); item && item->message() == message)
            return item;
        if (BuildLogItem *below = findRow(row->firstChild(), message))
            return below;
    }
    return nullptr;
}

class AtriumBuilderTest : public BuildTestFixture
{
protected:
    void SetUp() override
    {
        BuildTestFixture::SetUp();
        // Lowers the flag before each test, so that a failure seen later comes from the test's own
        // commands.
        system->setBuildFailed(false);
    }

    // Each call makes a new parser and points the member at it, so parser refers to the latest
    // builder's one and its records start empty. The build number 5 is what the transcript test
    // looks for in front of its lines.
    std::unique_ptr<AtriumBuilder> makeBuilder(unsigned flags = 0, AtriumIdler *idler = nullptr)
    {
        parser = new ScriptedParser;
        return std::make_unique<AtriumBuilder>(5, parser, &log, idler, flags);
    }

    BuildLog log;
    ScriptedParser *parser = nullptr;
};

} // namespace

// A project of three C files built by the cross compiler over the builder pool, through the
// build driver: the tool's diagnostics land under each file's group, the project counts them,
// the failed object file is gone and the transcript carries the builders' numbers.
TEST_F(AtriumBuilderTest, RealCompilesOfAProjectReachTheBuildLog)
{
    // The test needs a real compiler and is skipped, not failed, on machines without one.
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
    if (compiler.isEmpty())
        GTEST_SKIP() << "no cross compiler";
    ProjectElement *app = addProject(QStringLiteral("App"));
    const struct {
        const char *name;
        const char *text;
    } files[] = {
        {"good.c", "int good(void) { return 1; }\n"},
        {"warn.c", "int warn(void)\n{\n    int unused;\n    return 2;\n}\n"},
        {"bad.c", "int bad(void)\n{\n    return missing;\n}\n"},
    };
    QList<ProjectElement *> nodes;
    for (const auto &file : files)
        nodes.append(addFile(app, QString::fromLatin1(file.name), file.text));
    // Plays the part of the project's build steps. It captures locals by reference, which holds
    // because the build is run from inside this test body.
    system->script = [&](ProjectElement *node, const QString &configuration, Builder *builder, Idler *, quint32) {
        if (node != app)
            return false;
        builder->beginGroup(node, QStringLiteral("Building 'App'"), configuration, 0);
        // nodes and files were filled in the same order, so one index serves both. Each compile
        // runs inside the group of its own file's node, which is what puts its diagnostics under
        // that file.
        for (int index = 0; index < nodes.size(); ++index) {
            const QString source = path(QStringLiteral("App/") + QString::fromLatin1(files[index].name));
            // Nothing in this test makes the obj folder; the runner has to create it for the
            // output file, as the out/deep case of CommandRunnerOutcomes also requires.
            const QString object = path(QStringLiteral("App/obj/") + QFileInfo(source).baseName() + QStringLiteral(".o"));
            builder->beginGroup(nodes[index], QStringLiteral("Compiling '%1'").arg(QString::fromLatin1(files[index].name)),
                                configuration, 0);
            // -Wall turns on the warnings counted below, and -fno-diagnostics-show-caret leaves
            // out the source excerpts, so that the output is the message lines alone.
            builder->runCommand(path(QStringLiteral("App")),
                                {compiler, QStringLiteral("-Wall"), QStringLiteral("-fno-diagnostics-show-caret"),
                                 QStringLiteral("-c"), source, QStringLiteral("-o"), object},
                                object);
            builder->endGroup(nodes[index], configuration);
        }
        builder->endGroup(node, configuration);
        return true;
    };
    AtriumBuilderPool pool(&log, [] { return new GCCDiagnosticParser; }, nullptr);
    QStringList built;
    pool.setBuiltNodeMarker([&](ProjectElement *node, const QString &configuration) {
        built.append(system->nodeName(node) + QLatin1Char(' ') + configuration);
    });
    // The same keep-going flag goes to the pool and to the build call. bad.c comes last in the
    // list, so the other two are compiled whatever the flag does.
    pool.reset(BuildKeepGoing);
    EXPECT_EQ(system->build(app, debug, AtriumBuilderPool::size, pool.builders(), pool.idler(), BuildKeepGoing, true,
                            false),
              2);
    EXPECT_TRUE(system->buildFailed());

    BuildLogItem *project = findRow(log.listView()->firstChild(), QStringLiteral("Building 'App'"));
    ASSERT_NE(project, nullptr) << topLevelMessages(log).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(childMessages(project), (QStringList{QStringLiteral("Compiling 'good.c'"),
                                                   QStringLiteral("Compiling 'warn.c'"),
                                                   QStringLiteral("Compiling 'bad.c'")}));
    // bad.c also warns that its function ends without a value.
    EXPECT_EQ(project->errorCount(), 1);
    // One warning is the unused variable of warn.c, the other comes from bad.c.
    EXPECT_EQ(project->warningCount(), 2);
    // The groups are siblings in the order the script opened them: good.c, warn.c, bad.c.
    Q3ListViewItem *warnGroup = project->firstChild()->nextSibling();
    Q3ListViewItem *badGroup = warnGroup->nextSibling();
    EXPECT_TRUE(childMessages(warnGroup).join(QLatin1Char('|')).contains(QLatin1String("unused variable 'unused'")))
        << childMessages(warnGroup).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(childMessages(badGroup).join(QLatin1Char('|')).contains(QLatin1String("'missing' undeclared")))
        << childMessages(badGroup).join(QLatin1Char('|')).toStdString();
    // A clean compile leaves its group without rows.
    EXPECT_TRUE(childMessages(project->firstChild()).isEmpty());

    // A warning alone must not cost the object file; only the failed compile may end without one.
    EXPECT_TRUE(exists(QStringLiteral("App/obj/good.o")));
    EXPECT_TRUE(exists(QStringLiteral("App/obj/warn.o")));
    EXPECT_FALSE(exists(QStringLiteral("App/obj/bad.o")));
    // The dot does not match a line end, so the builder's number and the location have to stand on
    // one transcript line. The number itself is left open, as any builder of the pool may have run
    // the command.
    EXPECT_TRUE(log.transcript()->text().contains(QRegularExpression(QStringLiteral("\\n?\\d+> .*bad\\.c:3"))))
        << log.transcript()->text().toStdString();
    // Checks that the project and a file inside it were both marked, without fixing the order or
    // the full list.
    EXPECT_TRUE(built.contains(QStringLiteral("App Debug"))) << built.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(built.contains(QStringLiteral("warn.c Debug"))) << built.join(QLatin1Char('|')).toStdString();
}

TEST_F(AtriumBuilderTest, PoolNumbersItsBuildersAndGivesEachItsOwnParser)
{
    // Counts the calls of the factory; one call per builder means that no parser is made in
    // advance or left out.
    int made = 0;
    AtriumBuilderPool pool(&log, [&made] { ++made; return new GCCDiagnosticParser; }, nullptr);
    EXPECT_EQ(made, AtriumBuilderPool::size);
    for (int index = 0; index < AtriumBuilderPool::size; ++index) {
        AtriumBuilder *builder = pool.builder(index);
        // Build numbers start at 1 while the pool's indexes start at 0.
        EXPECT_EQ(builder->buildIndex(), index + 1);
        EXPECT_EQ(pool.builders()[index], static_cast<Builder *>(builder));
        EXPECT_EQ(builder->buildLog(), &log);
        // Comparing each builder with its neighbour is enough to notice one parser handed to the
        // whole pool. The first has no neighbour before it.
        if (index > 0) {
            EXPECT_NE(builder->diagnosticParser(), pool.builder(index - 1)->diagnosticParser());
        }
    }
    // Leaves a group open on purpose: reset has to close it and hand the new flags on. The flags
    // are read from another builder, index 127, so the pool must hold at least 128.
    pool.builder(7)->beginGroup(nullptr, QStringLiteral("left open"), debug, 0);
    pool.reset(BuildShowCommandLines);
    EXPECT_EQ(pool.builder(7)->groupDepth(), 0);
    EXPECT_EQ(pool.builder(127)->runFlags(), unsigned(BuildShowCommandLines));
}

// Exit statuses, start failures and output directories: what the log shows, whether the build
// failed and whether the output file is left.
TEST_F(AtriumBuilderTest, CommandRunnerOutcomes)
{
    // A regular file stands where the last case wants a folder, so creating blocker/sub has to
    // fail.
    writeFile(QStringLiteral("blocker"), "a file where a folder is wanted");
    struct Case {
        const char *what;
        QStringList arguments;
        QString outputFile; // relative to the folder; empty for none
        bool failed;
        bool outputLeft;
        QString errorRow; // "<root>" stands for the folder
        bool childStarted;
    };
    // The scripts make the outcomes visible on disk. The redirection into out/deep works only if
    // the runner made that folder before starting the shell, and part.o is really written before
    // exit 3, so its absence afterwards shows that the runner removed it. The last two cases start
    // no child and are the ones that put an error row in the log.
    const Case cases[] = {
        {"success keeps its output", shell("echo made > out/deep/ok.o"), QStringLiteral("out/deep/ok.o"), false, true,
         QString(), true},
        {"failure removes a partly written output", shell("echo part > part.o; exit 3"), QStringLiteral("part.o"), true,
         false, QString(), true},
        {"status 255 is a failure", shell("exit 255"), QString(), true, false, QString(), true},
        {"a program that does not exist", {QStringLiteral("no-such-program-here")}, QString(), true, false,
         QStringLiteral("Error starting process no-such-program-here"), false},
        {"an output folder that cannot be made", shell("echo never > blocker/sub/x.o"), QStringLiteral("blocker/sub/x.o"),
         true, false, QStringLiteral("Error creating directory <root>/blocker/sub"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the failure flag are shared by all cases and would carry the result of one
        // into the next.
        log.clear();
        system->setBuildFailed(false);
        auto builder = makeBuilder();
        const QString output = c.outputFile.isEmpty() ? QString() : path(c.outputFile);
        builder->runCommand(root, c.arguments, output);
        EXPECT_EQ(system->buildFailed(), c.failed);
        EXPECT_EQ(builder->childStarted(), c.childStarted);
        if (!output.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(output), c.outputLeft);
        }
        QStringList rows = topLevelMessages(log);
        // Puts the marker in place of the test folder, so that the table can name paths without
        // knowing where it lies.
        rows.replaceInStrings(root, QStringLiteral("<root>"));
        EXPECT_EQ(rows, c.errorRow.isEmpty() ? QStringList() : QStringList{c.errorRow});
        // Nothing started: the next poll answers at once and fails nothing more.
        EXPECT_TRUE(builder->commandFinished(nullptr, debug));
    }
    // The failed case must not leave a half-made folder behind.
    EXPECT_FALSE(exists(QStringLiteral("blocker/sub")));
}

TEST_F(AtriumBuilderTest, EchoedCommandLinesQuoteOnlyArgumentsWithSpaces)
{
    // A space is what calls for quotes, in the program path as well as in arguments. The second
    // case shows that quotes already inside an argument are neither escaped nor a reason to add
    // more.
    const struct {
        QStringList arguments;
        const char *echo;
    } cases[] = {
        {{QStringLiteral("gcc"), QStringLiteral("-c"), QStringLiteral("my file.c")}, "gcc -c \"my file.c\""},
        {{QStringLiteral("gcc"), QStringLiteral("-DNAME=\"x\"")}, "gcc -DNAME=\"x\""},
        {{QStringLiteral("/opt/my tools/gcc")}, "\"/opt/my tools/gcc\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtriumBuilder::echoLine(c.arguments), QString::fromUtf8(c.echo));

    // Runs the same command with and without echoing. The echoed line comes first because it is
    // logged before the tool's output, and the script is quoted in it since it contains spaces.
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown" : "not shown");
        log.clear();
        auto builder = makeBuilder(show ? unsigned(BuildShowCommandLines) : 0u);
        builder->beginGroup(nullptr, QStringLiteral("group"), debug, 0);
        builder->runCommand(root, shell("echo 'E from the tool'"), QString());
        const QStringList expected = show ? QStringList{QStringLiteral("/bin/sh -c \"echo 'E from the tool'\""),
                                                        QStringLiteral("from the tool")}
                                          : QStringList{QStringLiteral("from the tool")};
        EXPECT_EQ(childMessages(log.listView()->firstChild()), expected);
        // The parser is told the bare name, without the /bin/ in front, and the folder the command
        // ran in.
        EXPECT_EQ(parser->toolName(), QStringLiteral("sh"));
        EXPECT_EQ(parser->workingDirectory(), root);
    }
}

TEST_F(AtriumBuilderTest, OnlyTheExactPortableToolNamesRunFromTheInstallation)
{
    const QString bin = installationDirectory() + QStringLiteral("/bin/");
    for (const char *tool : {"pcopy", "xmlcopy", "makeheader", "fmode", "fremove"})
        EXPECT_EQ(AtriumBuilder::programPath(QString::fromLatin1(tool)), bin + QString::fromLatin1(tool));
    // Another case, a full path, a longer name and an unrelated tool all come back unchanged.
    for (const char *other : {"PCOPY", "/usr/bin/pcopy", "pcopy2", "gcc"})
        EXPECT_EQ(AtriumBuilder::programPath(QString::fromLatin1(other)), QString::fromLatin1(other));
}

// The suite's copy tool runs from the installation even where the search path lacks it.
TEST_F(AtriumBuilderTest, PortableToolRunsFromTheInstallationsBinFolder)
{
    const QString previous = installationDirectory();
    // The setter is given the path of a program in a bin folder, while the getter answers the
    // folder above. The last line of this test therefore appends the same two parts before it puts
    // the old value back.
    setInstallationDirectory(QStringLiteral(ATRIUM_STAGE_BIN "/atrium_builder_tests"), 1);
    writeFile(QStringLiteral("in.txt"), "copied\n");
    const struct {
        const char *program;
        bool copied;
        const char *error;
    } cases[] = {
        {"pcopy", true, nullptr},
        {"PCOPY", false, "Error starting process PCOPY"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        log.clear();
        system->setBuildFailed(false);
        // Removes the copy from the first case, which would otherwise make the second look as if
        // it had worked.
        QFile::remove(path(QStringLiteral("out.txt")));
        auto builder = makeBuilder();
        builder->runCommand(root, {QString::fromLatin1(c.program), path(QStringLiteral("in.txt")),
                                   path(QStringLiteral("out.txt"))},
                            path(QStringLiteral("out.txt")));
        EXPECT_EQ(exists(QStringLiteral("out.txt")), c.copied);
        EXPECT_EQ(system->buildFailed(), !c.copied);
        EXPECT_EQ(topLevelMessages(log), c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList());
    }
    setInstallationDirectory(previous + QStringLiteral("/bin/atrium_builder_tests"), 1);
}

TEST_F(AtriumBuilderTest, StartedCommandsEndThroughCommandFinished)
{
    struct Case {
        const char *what;
        const char *script;
        bool failed;
        QStringList finishes;
    };
    // o.bin is missing at the end of both cases for different reasons: the first script never
    // writes it, the second does and then fails, so it has to be removed.
    const Case cases[] = {
        {"success tells the parser", "echo line; exit 0", false, {QStringLiteral("Debug <root>/o.bin")}},
        {"failure shows only at the end", "echo line > o.bin; exit 1", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        system->setBuildFailed(false);
        auto builder = makeBuilder();
        builder->startCommand(root, shell(c.script), path(QStringLiteral("o.bin")));
        // Starting must return without a verdict, even for a script that is bound to fail; only
        // commandFinished may raise the flag.
        EXPECT_FALSE(system->buildFailed());
        int polls = 0;
        // Each call is one poll. The limit of 200 turns a command that never ends into a failed
        // test instead of a hang.
        while (!builder->commandFinished(nullptr, debug))
            ASSERT_LT(++polls, 200);
        EXPECT_EQ(system->buildFailed(), c.failed);
        // makeBuilder pointed parser at this case's builder, so the list holds nothing from the
        // case before.
        QStringList finishes = parser->finishes;
        finishes.replaceInStrings(root, QStringLiteral("<root>"));
        EXPECT_EQ(finishes, c.finishes);
        EXPECT_EQ(exists(QStringLiteral("o.bin")), false);
    }
}

// The parser's placement rules: under the latest group with a node, else the innermost open
// group, else the top level; filtered lines show nowhere.
TEST_F(AtriumBuilderTest, DiagnosticsGoUnderTheGroupOfTheLatestNode)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    auto builder = makeBuilder();
    builder->beginGroup(app, QStringLiteral("node group"), debug, 0);
    builder->beginGroup(nullptr, QStringLiteral("plain group"), debug, 0);
    // The plain group is the innermost one here, but it has no node, so "one" has to land in the
    // node group around it. The other two lines give no diagnostic: one is filtered out, the other
    // goes to the transcript alone.
    builder->runCommand(root, shell("echo 'E one'; echo drop; echo plain text"), QString());
    builder->endGroup(nullptr, debug);
    builder->runCommand(root, shell("echo 'E two'"), QString());
    builder->endGroup(app, debug);
    // Both groups are closed by now, so this row belongs at the top level.
    builder->runCommand(root, shell("echo 'E three'"), QString());

    BuildLogItem *nodeGroup = dynamic_cast<BuildLogItem *>(log.listView()->firstChild());
    ASSERT_NE(nodeGroup, nullptr);
    // The plain group comes first because its row was made before any diagnostic arrived.
    EXPECT_EQ(childMessages(nodeGroup), (QStringList{QStringLiteral("plain group"), QStringLiteral("one"),
                                                     QStringLiteral("two")}));
    EXPECT_TRUE(childMessages(nodeGroup->firstChild()).isEmpty());
    EXPECT_EQ(topLevelMessages(log), (QStringList{QStringLiteral("node group"), QStringLiteral("three")}));
    // Counts "one" and "two"; "three" lies outside the group.
    EXPECT_EQ(nodeGroup->errorCount(), 2);
    const QString transcript = log.transcript()->text();
    EXPECT_TRUE(transcript.contains(QLatin1String("5> plain text"))) << transcript.toStdString();
    // The script itself contains the word, so this check also relies on command lines not being
    // echoed, which holds as makeBuilder was called without flags.
    EXPECT_FALSE(transcript.contains(QLatin1String("drop"))) << transcript.toStdString();
}

// Cancelling while a waited command runs: the builder's idle hook serves the cancel, the child
// is killed, the build fails, the output file goes and the outermost group shows terminated.
TEST_F(AtriumBuilderTest, CancelKillsTheRunningChild)
{
    AtriumIdler idler(&log);
    auto builder = makeBuilder(0, &idler);
    builder->beginGroup(nullptr, QStringLiteral("outer"), debug, BuildLogItem::Timed);
    builder->beginGroup(nullptr, QStringLiteral("inner"), debug, 0);
    // The timer fires only while events are processed, so the cancel arrives during runCommand
    // only if the builder keeps the event loop going as it waits.
    QTimer::singleShot(100, [&builder] { builder->cancel(); });
    // The file is written first, so that there is something to remove. exec replaces the shell by
    // sleep, so killing the child ends the sleep itself and leaves no process behind.
    builder->runCommand(root, shell("echo started > slow.o; exec sleep 30"), path(QStringLiteral("slow.o")));
    EXPECT_TRUE(builder->isTerminated());
    EXPECT_TRUE(system->buildFailed());
    EXPECT_FALSE(exists(QStringLiteral("slow.o")));
    auto *outer = dynamic_cast<BuildLogItem *>(log.listView()->firstChild());
    ASSERT_NE(outer, nullptr);
    // Only the outermost group carries the mark; the inner one is checked to be without it.
    EXPECT_TRUE(outer->flags() & BuildLogItem::Terminated);
    EXPECT_FALSE(dynamic_cast<BuildLogItem *>(outer->firstChild())->flags() & BuildLogItem::Terminated);
    // The next command starts clear again.
    system->setBuildFailed(false);
    // Runs on the same builder, to show that a cancel does not stick to it.
    builder->runCommand(root, shell("exit 0"), QString());
    EXPECT_FALSE(builder->isTerminated());
    EXPECT_FALSE(system->buildFailed());
}

TEST_F(AtriumBuilderTest, IdlerTasksAreTimedTopLevelGroupsFoundThroughParents)
{
    // The file lies two levels below the project, so finding the task from it means climbing
    // through the folder. Other has no task at first and serves as the counterexample.
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *folder = addFolder(app, QStringLiteral("src"));
    ProjectElement *file = addFile(folder, QStringLiteral("main.c"));
    ProjectElement *other = addProject(QStringLiteral("Other"));
    AtriumIdler idler(&log);
    QStringList built;
    idler.setBuiltNodeMarker([&](ProjectElement *node, const QString &) { built.append(system->nodeName(node)); });
    idler.beginTask(app, QStringLiteral("Building App"), debug, 3);
    BuildLogItem *task = idler.taskGroup(file, debug);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->parent(), nullptr);
    EXPECT_EQ(task->flags(), quint32(BuildLogItem::Timed | BuildLogItem::ProgressTargets));
    EXPECT_EQ(task->total(), 3);
    // Takes four steps in a task of three, and the count has to stop at the total.
    for (int step = 0; step < 4; ++step)
        idler.stepTask(file, debug);
    EXPECT_EQ(task->doneCount(), 3);
    // The configuration is part of the key: the same node has no task under Release.
    EXPECT_EQ(idler.taskGroup(file, QStringLiteral("Release")), nullptr);
    EXPECT_EQ(idler.taskGroup(other, debug), nullptr);

    // A builder entering a task nests its groups in the task's row; a node without a task
    // gives an empty parent, so the next group is a top-level one.
    auto builder = makeBuilder(0, &idler);
    builder->enterTaskGroup(file, debug);
    builder->beginGroup(file, QStringLiteral("Compiling main.c"), debug, 0);
    EXPECT_EQ(childMessages(task), QStringList{QStringLiteral("Compiling main.c")});
    // Without the reset the builder would still be inside the group it opened for main.c.
    builder->reset();
    builder->enterTaskGroup(other, debug);
    builder->beginGroup(other, QStringLiteral("Other's group"), debug, 0);
    EXPECT_EQ(topLevelMessages(log).last(), QStringLiteral("Other's group"));

    // Ending the task through a file closes the project's row but keeps its record.
    idler.endTask(file, debug);
    EXPECT_TRUE(task->isDone());
    // Only the node that began the task removes the record, which is why the count drops after the
    // second call and not after this one.
    EXPECT_EQ(idler.taskCount(), 1);
    idler.endTask(app, debug);
    EXPECT_EQ(idler.taskCount(), 0);
    // The marker receives the node passed to endTask, not the owner of the task, so main.c comes
    // before App.
    EXPECT_EQ(built, (QStringList{QStringLiteral("main.c"), QStringLiteral("App")}));
    idler.beginTask(other, QStringLiteral("Building Other"), debug, 1);
    // finish has to drop tasks that are still open, here the one just begun for Other.
    idler.finish();
    EXPECT_EQ(idler.taskCount(), 0);
    // A task that has no record changes no row.
    idler.stepTask(other, debug);
    idler.endTask(other, debug);
}
