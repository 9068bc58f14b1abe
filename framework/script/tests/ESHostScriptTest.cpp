/*
 * Drives the script system and the objects it offers to scripts, with fakes standing in for the
 * window, the build system and the debugger. The script system tests hand whole texts to
 * AtriumScriptSystem and then read what RecordingHost noted, while the fixture-based tests install
 * one class into the fixture's context and compare the text that run() gives back. In that text an
 * uncaught script error reads "throw Error: ...". The remaining cases call the C++ objects
 * directly, without running a script. Fakes keep their state in public fields, so a test sets up
 * answers first, runs a script, and checks the fields afterwards.
 */
#include "ScriptFixture.h"

#include "base/HException.h"
#include "base/Path.h"
#include "debug/ExpressionValue.h"
#include "framework/properties/tests/EnvironmentTestSupport.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "script/AtriumScriptSystem.h"
#include "script/BuildESClass.h"
#include "script/BuildScriptHost.h"
#include "script/DebugScriptHost.h"
#include "script/DebugScriptObjectClass.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESQObject.h"
#include "script/JavaScriptAtriumObject.h"
#include "script/JavaScriptFileType.h"
#include "script/JavaScriptProcessObject.h"
#include "script/MyESContext.h"
#include "script/MyESContext2.h"
#include "script/QVariantBuilder.h"
#include "script/ScriptSystemHost.h"
#include "script/ThreadsWindowScriptObjectClass.h"

#include <QSignalSpy>
#include <QVariantMap>

namespace {

// Records what the script system asks of its window.
class RecordingHost : public ScriptSystemHost
{
public:
    void registerScriptObjects(ESContext *context) override
    {
        ++registrations;
        // objects stays null in tests that need no extra script object, so installation is skipped
        // there and only the registration is counted.
        if (objects)
            objects->install(context);
    }
    void setScriptRunning(bool running) override { runningStates.append(running); }
    bool showScriptError(const QString &heading, const QString &body, bool offerGoTo) override
    {
        headings.append(heading);
        bodies.append(body);
        // The four error records grow or are answered together: entry n of headings, bodies and
        // goToOffered belongs to the same report, and the returned flag decides whether the script
        // system goes on to call locate().
        goToOffered.append(offerGoTo);
        return chooseGoTo;
    }
    void locate(const QString &fileName, int line, const QString &message) override
    {
        // Packs the three arguments into one string, such as "c.js:6:message", so a single
        // comparison checks them together. Only the latest call is kept.
        located = fileName + QLatin1Char(':') + QString::number(line) + QLatin1Char(':') + message;
    }

    // Not owned; the test that sets it keeps the class alive while scripts run.
    ESClass *objects = nullptr;
    int registrations = 0;
    QList<bool> runningStates;
    QStringList headings;
    QStringList bodies;
    QList<bool> goToOffered;
    bool chooseGoTo = false;
    QString located;
};

// "Nest.run(text)" runs a text through the script system again; "Nest.stop()" asks it to stop.
class NestingClass : public ESClass
{
public:
    NestingClass() : ESClass("Nest") {}

    ESObject *install(ESContext *context) override
    {
        ESObject *object = ESClass::install(context);
        // The last number is the id that call() later finds in function->methodId: 0 for run, 1
        // for stop. Passing this as the final argument names this class as the one handling the
        // method.
        context->defineMethod(object, ESMethodDescriptor("run", "Nest.prototype.run", 1, 0), context->functionPrototype, this);
        context->defineMethod(object, ESMethodDescriptor("stop", "Nest.prototype.stop", 0, 1), context->functionPrototype, this);
        return object;
    }
    // Serves both methods, telling them apart by id. For run, arguments[0] carries the text in and
    // is then overwritten with the outcome, so the text has to be converted before the result is
    // stored.
    void call(ESContext *context, ESObject *function, ESObject *, int, ESValue *arguments) override
    {
        if (function->methodId == 1) {
            system->requestStop();
            return;
        }
        // The recursion limit arrives as an HException out of runScript(). Catching it here turns
        // it into false for the calling script, so the enclosing runs carry on to their end and
        // the outermost one can still report its result.
        try {
            arguments[0] = ESContext::booleanValue(system->runScript(context->toString(arguments[0]), false, QString(), QString()));
        } catch (const HException &e) {
            failures.append(e.text());
            arguments[0] = ESContext::booleanValue(false);
        }
    }

    // Must be set before a script calls Nest, as call() uses it without a null test.
    AtriumScriptSystem *system = nullptr;
    QStringList failures;
};

} // namespace

// Builds a script that runs itself through Nest.run() level by level, then checks that the limit
// stops the fifth run, that the host saw a single run, and that the system is idle again
// afterwards.
TEST(AtriumScriptSystemTest, NestedRunsShareOneContextUpToFourDeep)
{
    RecordingHost host;
    AtriumScriptSystem system(&host);
    NestingClass nest;
    nest.system = &system;
    host.objects = &nest;
    // Turns a text into a single-quoted script literal. Backslashes are doubled before quotes are
    // escaped; in the other order the backslashes added for the quotes would be doubled too and
    // the literal would end early. Every nesting level escapes the level inside it once more.
    auto quoted = [](QString text) {
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    };
    // The outermost run and four nested ones; the innermost text is the fifth run.
    QString text = QStringLiteral("depth++");
    // Wraps from the inside out, so the text built last is the one that runs first. Each pass adds
    // one run: four passes around the plain "depth++" make five.
    for (int level = 0; level < 4; ++level)
        text = QStringLiteral("depth++; Nest.run(") + quoted(text) + QLatin1Char(')');
    const QString five = QStringLiteral("var depth = 0; ") + text + QStringLiteral("; depth");
    // depth is a global declared by the outermost text, so it counts the runs that really started
    // in the shared context. Four runs raise it to 4; the fifth is refused before its "depth++"
    // executes.
    EXPECT_EQ(system.runScriptForList(five, false, QString(), QString()), QStringList{QStringLiteral("4")});
    EXPECT_EQ(nest.failures, QStringList{QStringLiteral("script recursion limit reached")});
    // Nested runs neither register the objects again nor report a change of running state: one
    // registration and one true/false pair cover all the levels.
    EXPECT_EQ(host.registrations, 1);
    EXPECT_EQ(host.runningStates, (QList<bool>{true, false}));
    EXPECT_FALSE(system.isRunning());
    EXPECT_EQ(system.depth, 0);
    EXPECT_EQ(system.context, nullptr);
    // A new outermost run gets a fresh context: the globals of the last one are gone.
    EXPECT_EQ(system.runScriptForList(QStringLiteral("typeof depth"), false, QString(), QString()),
              QStringList{QStringLiteral("undefined")});
}

// Covers how a script's final value becomes a string list, and how a runtime error is worded with
// and without a file name.
TEST(AtriumScriptSystemTest, ResultListsAndErrorReports)
{
    RecordingHost host;
    AtriumScriptSystem system(&host);
    // An object is flattened into alternating names and values, a plain value gives a one-entry
    // list, and undefined gives an empty one.
    EXPECT_EQ(system.runScriptForList(QStringLiteral("x = { a: 1, b: 'x' }"), false, QString(), QString()),
              (QStringList{"a", "1", "b", "x"}));
    EXPECT_EQ(system.runScriptForList(QStringLiteral("5"), false, QString(), QString()), QStringList{"5"});
    EXPECT_TRUE(system.runScriptForList(QStringLiteral("undefined"), false, QString(), QString()).isEmpty());

    host.chooseGoTo = true;
    const QString text = QStringLiteral("1;\n2;\n3;\n4;\n5;\n6;\nvar n = null; n.x;");
    EXPECT_FALSE(system.runScript(text, false, QStringLiteral("/a/./b/../c.js"), QStringLiteral("Target")));
    ASSERT_EQ(host.headings.size(), 1);
    EXPECT_EQ(host.headings.last(), QStringLiteral("Target Script runtime error -- can't convert null to an object"));
    EXPECT_EQ(host.bodies.last(),
              QStringLiteral("At line 7 of /a/c.js\n\nSource line in error: var n = null; n.x;"));
    EXPECT_TRUE(host.goToOffered.last());
    EXPECT_EQ(host.located, QStringLiteral("/a/./b/../c.js:6:can't convert null to an object"));

    // Without a file name there is nowhere to go: the body drops the "At line" part and no jump is
    // offered, even though chooseGoTo is still true.
    EXPECT_TRUE(system.runScriptForList(QStringLiteral("null.x"), false, QString(), QString()).isEmpty());
    EXPECT_EQ(host.bodies.last(), QStringLiteral("Source line in error: null.x"));
    EXPECT_FALSE(host.goToOffered.last());
}

TEST(AtriumScriptSystemTest, StopEndsTheRunQuietly)
{
    RecordingHost host;
    AtriumScriptSystem system(&host);
    NestingClass nest;
    nest.system = &system;
    host.objects = &nest;
    // The loop has no exit of its own, so only the stop request made on the 1000th pass can end
    // it. A stopped run counts as successful: it returns true and shows no error.
    EXPECT_TRUE(system.runScript(QStringLiteral("var i = 0; while (true) { if (++i == 1000) Nest.stop(); }"), false,
                                 QString(), QString()));
    EXPECT_TRUE(host.headings.isEmpty());
    // A stop asked for while idle is forgotten when the next run starts.
    system.requestStop();
    EXPECT_EQ(system.runScriptForList(QStringLiteral("1 + 1"), false, QString(), QString()), QStringList{"2"});
}

// evaluate() does nothing while running is false, so n stays undefined after the first call. The
// same text takes effect once the flag is set.
TEST(ConsoleContextTest, RunsWhileTheFlagIsSet)
{
    MyESContext2 context;
    initialiseESContext(nullptr, &context);
    context.running = false;
    context.evaluate(QString(), QStringLiteral("var n = 5"));
    EXPECT_TRUE(context.getProperty(context.globalObject, ESAtom::intern(QStringLiteral("n"))).isUndefined());
    context.running = true;
    context.evaluate(QString(), QStringLiteral("var n = 5"));
    EXPECT_EQ(context.toDouble(context.getProperty(context.globalObject, ESAtom::intern(QStringLiteral("n")))), 5.0);
}

// First checks that a file that can't be opened is reported through the host and makes run()
// return false, then that script text ends at a zero byte.
TEST(JavaScriptFileTypeTest, RunsTheTextUpToAZeroByte)
{
    QTemporaryDir folder;
    RecordingHost host;
    AtriumScriptSystem system(&host);
    JavaScriptFileType type(&system, &host);
    const QString missing = folder.filePath(QStringLiteral("missing.js"));
    EXPECT_FALSE(type.run(Path(missing)));
    EXPECT_EQ(host.headings, QStringList{QStringLiteral("Cannot open file")});
    EXPECT_EQ(host.bodies, QStringList{QStringLiteral("Can't open '") + missing + QStringLiteral("' for reading.")});

    const QString script = folder.filePath(QStringLiteral("run.js"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The part after the zero byte would raise an error if it were executed. The heading count
    // staying at 1, from the missing file, shows that it is not.
    file.write(QByteArray("var ok = 1;\n") + '\0' + "null.x;\n");
    // Closing flushes the buffered bytes to disk before run() opens the file by name.
    file.close();
    EXPECT_TRUE(type.run(Path(script)));
    EXPECT_EQ(host.headings.size(), 1);
}

namespace {

// Keeps the build state in memory and logs each build() call, so that tests can see which command
// was issued and which target was chosen at that moment.
class FakeBuild : public BuildScriptHost
{
public:
    bool build(int command) override
    {
        commands.append(command);
        // commands and builtFor are appended together, so the same index in both describes one
        // build.
        builtFor.append(choice);
        // failOn names the target whose build fails. The emptiness test is needed because choice
        // is empty too when no target is set; without it the two empty strings would match and the
        // build would fail.
        return failOn.isEmpty() || failOn != choice;
    }
    QString buildConfiguration() const override { return configuration; }
    void setBuildConfiguration(const QString &name) override { configuration = name; }
    QString activeProjectName() const override { return project; }
    // An empty name stands for the first project, which makes a call with '' visible to the test
    // as "first".
    void activateProject(const QString &name) override { project = name.isEmpty() ? QStringLiteral("first") : name; }
    // An empty choices list therefore plays a project without target processors.
    bool hasTargetGroup() const override { return !choices.isEmpty(); }
    QStringList targetChoices() const override { return choices; }
    QString targetChoice() const override { return choice; }
    void setTargetChoice(const QString &c) override { choice = c; }

    QList<int> commands;
    QStringList builtFor;
    QString configuration = QStringLiteral("Debug");
    QString project;
    QStringList choices;
    QString choice;
    QString failOn;
};

} // namespace

class BuildScriptTest : public ScriptFixture
{
};

TEST_F(BuildScriptTest, CommandsConfigurationAndProjects)
{
    FakeBuild host;
    BuildESClass build(&host);
    build.install(context.get());
    const char *calls[] = {"buildSolution", "cleanSolution", "rebuildSolution", "batchBuildSolution",
                           "batchCleanSolution", "batchRebuildSolution", "buildActiveProject", "cleanActiveProject",
                           "rebuildActiveProject", "batchBuildActiveProject", "batchCleanActiveProject",
                           "batchRebuildActiveProject"};
    for (const char *call : calls)
        EXPECT_EQ(run(QStringLiteral("Build.%1()").arg(QLatin1String(call))), QStringLiteral("true"));
    // Calls run in the order build, clean, rebuild, but the numbers go build, rebuild, clean. With
    // starts at 0, 3, 7 and 10, each group of three reads start, start + 2, start + 1, for example
    // 7, 9, 8. Number 6 is not used by these calls.
    EXPECT_EQ(host.commands, (QList<int>{0, 2, 1, 3, 5, 4, 7, 9, 8, 10, 12, 11}));
    EXPECT_EQ(run(QStringLiteral("Build.setBuildConfiguration('Release'); Build.buildConfiguration()")),
              QStringLiteral("Release"));
    EXPECT_EQ(run(QStringLiteral("Build.setActiveProject(''); Build.activeProject()")), QStringLiteral("first"));
    // With no target group both calls yield undefined; joining the two typeof results checks them
    // in one run. Building all targets is then refused with false before a command reaches the
    // host.
    EXPECT_EQ(run(QStringLiteral("typeof Build.listTargetProcessors() + typeof Build.targetProcessor()")),
              QStringLiteral("undefinedundefined"));
    host.commands.clear();
    EXPECT_EQ(run(QStringLiteral("Build.buildActiveProjectAllTargets()")), QStringLiteral("false"));
    EXPECT_TRUE(host.commands.isEmpty());
}

// The second of three targets is made to fail, which shows both that the loop ends there and that
// the earlier choice is put back.
TEST_F(BuildScriptTest, AllTargetsStopAtAFailureAndRestoreTheChoice)
{
    FakeBuild host;
    host.choices = {QStringLiteral("rv32i"), QStringLiteral("rv32im"), QStringLiteral("rv32imac")};
    host.choice = QStringLiteral("rv32imac");
    host.failOn = QStringLiteral("rv32im");
    BuildESClass build(&host);
    build.install(context.get());
    EXPECT_EQ(run(QStringLiteral("Build.listTargetProcessors().join(',')")), QStringLiteral("rv32i,rv32im,rv32imac"));
    EXPECT_EQ(run(QStringLiteral("Build.buildActiveProjectAllTargets()")), QStringLiteral("false"));
    // rv32i succeeds and rv32im fails, so rv32imac is not tried. Both builds use command 7, the
    // same as buildActiveProject.
    EXPECT_EQ(host.builtFor, (QStringList{"rv32i", "rv32im"}));
    EXPECT_EQ(host.commands, (QList<int>{7, 7}));
    // Building all targets switches the choice as it goes, so the value from before the call has
    // to be restored on the failure path as well.
    EXPECT_EQ(host.choice, QStringLiteral("rv32imac"));
    EXPECT_EQ(run(QStringLiteral("Build.setTargetProcessor('rv32i')")), QStringLiteral("rv32i"));
    EXPECT_EQ(run(QStringLiteral("Build.targetProcessor()")), QStringLiteral("rv32i"));
}

namespace {

// Answers from fixed data: one symbol, one structure, one array and one function. Other
// expressions throw, like a name the parser can't resolve.
class FakeDebugger : public DebugScriptHost
{
public:
    bool hasObjectFile() const override { return true; }
    bool symbolAddress(const QString &name, quint64 &address) const override
    {
        if (name != QLatin1String("main"))
            return false;
        address = 0x20000100;
        return true;
    }
    bool programStopped() const override { return stopped; }
    // Reports the value by calling the builder, with begin and end calls in matching pairs. The
    // array yields i * 10 for i from 0 to 2, that is 0, 10 and 20, and its elements carry no
    // names.
    void evaluate(const QString &expression, VariableListBuilder &builder) override
    {
        if (expression == QLatin1String("s")) {
            builder.beginStruct(QStringLiteral("s"), QString(), ExpressionValue(), QString(), QString(), 0);
            builder.addValue(QStringLiteral("a"), QString(), ExpressionValue(int64_t(5), 4), QStringLiteral("int"), QString());
            builder.addValue(QStringLiteral("b"), QString(), ExpressionValue(QStringLiteral("hey"), 4), QStringLiteral("char"), QString());
            builder.endStruct(nullptr);
        } else if (expression == QLatin1String("arr")) {
            builder.beginArray(QStringLiteral("arr"), QString(), ExpressionValue(), QString(), QString(), 0);
            for (int i = 0; i < 3; ++i)
                builder.addValue(QString(), QString(), ExpressionValue(int64_t(i * 10), 4), QStringLiteral("int"), QString());
            builder.endArray(nullptr);
        } else {
            throw ParserException(QStringLiteral("unknown name"));
        }
    }
    QString functionContaining(quint32 address) const override
    {
        return address == 0x100 ? QStringLiteral("reset_handler") : QString();
    }

    bool stopped = true;
};

} // namespace

class DebugScriptTest : public ScriptFixture
{
};

TEST_F(DebugScriptTest, EvaluateAndGetfunctionWorkTheRestIsNotSupported)
{
    FakeDebugger debugger;
    DebugScriptObjectClass debug(&debugger);
    debug.defineDebugObject(context.get());
    // The cases share one context and run in order. The address of main comes from
    // symbolAddress(), since evaluate() would throw on that text: 0x20000100 is 536871168, and the
    // stray blanks are ignored. For a structure, length counts the members, 2 for s. An exception
    // from evaluate() becomes undefined, and 256 is the 0x100 known to functionContaining().
    struct Case
    {
        const char *script;
        const char *result;
    } cases[] = {
        {"Debug.evaluate('&  main ')", "536871168"},
        {"var s = Debug.evaluate('s'); s.a + ',' + s.b + ',' + s.length", "5,hey,2"},
        {"var a = Debug.evaluate('arr'); a.length + ':' + a.join('/')", "3:0/10/20"},
        {"typeof Debug.evaluate('nothing')", "undefined"},
        {"Debug.getfunction(256)", "reset_handler"},
        {"Debug.go()", "throw Error: Not supported"},
        {"Debug.breakexpr.help.length > 0", "true"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QString::fromLatin1(c.result));
    }
    // While the program runs, the expression comes back as its own text instead of being
    // evaluated, so the result is "s" and not an object.
    debugger.stopped = false;
    EXPECT_EQ(run(QStringLiteral("Debug.evaluate('s')")), QStringLiteral("s"));
}

// Feeds the builder by hand, in the way a debugger would, and checks the nested value that comes
// out.
TEST(QVariantBuilderTest, StructuresBecomeMapsAndArraysLists)
{
    QVariantBuilder builder;
    builder.beginStruct(QString(), QString(), ExpressionValue(), QString(), QString(), 0);
    builder.addValue(QStringLiteral("a"), QString(), ExpressionValue(int64_t(1), 8), QStringLiteral("int"), QString());
    builder.beginStruct(QStringLiteral("s"), QString(), ExpressionValue(), QString(), QString(), 0);
    builder.addValue(QStringLiteral("b"), QString(), ExpressionValue(true), QStringLiteral("bool"), QString());
    builder.endStruct(nullptr);
    builder.beginArray(QStringLiteral("v"), QString(), ExpressionValue(), QString(), QString(), 0);
    builder.addValue(QString(), QString(), ExpressionValue(int64_t(1), 4), QStringLiteral("int"), QString());
    builder.addValue(QString(), QString(), ExpressionValue(int64_t(2), 4), QStringLiteral("int"), QString());
    builder.endArray(nullptr);
    // Closes the outermost structure. The inner structure and the array have been closed already,
    // each end call matching the latest open begin.
    builder.endStruct(nullptr);
    const QVariantMap root = builder.result().toMap();
    EXPECT_EQ(root.value(QStringLiteral("a")).toLongLong(), 1);
    EXPECT_EQ(root.value(QStringLiteral("s")).toMap().value(QStringLiteral("b")).toBool(), true);
    EXPECT_EQ(root.value(QStringLiteral("v")).toList(), (QVariantList{qlonglong(1), qlonglong(2)}));
    // The returned mode depends on the element type and, for pointers, on the address: character
    // data gives 3, an int array 2 and a null pointer 0. The final check on count holds that the
    // caller's number passes through these calls unchanged.
    int count = 4;
    EXPECT_EQ(builder.limitArrayElements(QString(), QStringLiteral("const char"), count), 3);
    EXPECT_EQ(builder.limitArrayElements(QString(), QStringLiteral("int"), count), 2);
    EXPECT_EQ(builder.pointerDisplayMode(QString(), QStringLiteral("char"), 0x1000, count), 3);
    EXPECT_EQ(builder.pointerDisplayMode(QString(), QStringLiteral("char"), 0, count), 0);
    EXPECT_EQ(count, 4);

    // A value added outside a structure or array becomes the result itself, and its name is
    // dropped.
    QVariantBuilder scalar;
    scalar.addValue(QStringLiteral("x"), QString(), ExpressionValue(2.5, 8), QStringLiteral("double"), QString());
    EXPECT_EQ(scalar.result().toDouble(), 2.5);
}

class QObjectBridgeTest : public ScriptFixture
{
};

// Reads and writes a property of the bridge object itself, so the change made in the script also
// shows through objectName() in C++.
TEST_F(QObjectBridgeTest, PropertiesByName)
{
    ESQObject bridge;
    bridge.install(context.get());
    EXPECT_EQ(run(QStringLiteral("QObject.SetProperty('objectName', 'probe'); QObject.GetProperty('objectName')")),
              QStringLiteral("probe"));
    EXPECT_EQ(bridge.objectName(), QStringLiteral("probe"));
    // An unknown property leaves run() as an HException instead of coming back as "throw Error"
    // text, hence the C++ catch. The sum afterwards shows that the context still works once the
    // exception has passed through it.
    try {
        run(QStringLiteral("QObject.GetProperty('nothing')"));
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.text(), QStringLiteral("unknown property: nothing"));
    }
    EXPECT_EQ(run(QStringLiteral("1 + 1")), QStringLiteral("2"));
}

// Runs real programs and so needs a Unix-like system with /bin/sh and /bin/sleep. The first object
// covers input, output lines and a normal exit, the second environment variables and a killed
// process.
TEST(JavaScriptProcessObjectTest, StartsTalksAndWaits)
{
    JavaScriptProcessObject process(nullptr, true);
    EXPECT_FALSE(process.start(QStringLiteral("/nonexistent/program")));
    // Reuses the object whose start just failed, so a failed start must leave it ready for
    // another. The shell blocks in read until a full line arrives on its input, which is why the
    // text is written, newline included, before waiting.
    ASSERT_TRUE(process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read x; echo \"got $x\"; printf 'tail\\r\\n'; printf partial")}));
    process.writeStandardInput(QStringLiteral("line\n"));
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_TRUE(process.canReadStandardOutputLine());
    // Output stays readable after the process has ended. Only the newline is cut from a line, so
    // "tail" keeps its carriage return, and the last piece is returned though no newline follows
    // it.
    EXPECT_EQ(process.readStandardOutputLine(), QStringLiteral("got line"));
    EXPECT_EQ(process.readStandardOutputLine(), QStringLiteral("tail\r"));
    EXPECT_EQ(process.readStandardOutputLine(), QStringLiteral("partial"));
    EXPECT_TRUE(process.normalExit());
    EXPECT_EQ(process.exitCode(), 0);

    JavaScriptProcessObject sleeper(nullptr, false);
    sleeper.setEnvironmentVariable(QStringLiteral("PROBE"), QStringLiteral("1"));
    EXPECT_EQ(sleeper.getEnvironmentVariable(QStringLiteral("PROBE"), QString()), QStringLiteral("1"));
    sleeper.removeEnvironmentVariable(QStringLiteral("PROBE"));
    // The second argument is the fallback for a variable that is not set, which shows that the
    // removal worked.
    EXPECT_EQ(sleeper.getEnvironmentVariable(QStringLiteral("PROBE"), QStringLiteral("none")), QStringLiteral("none"));
    ASSERT_TRUE(sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}));
    // A limit of 0 returns at once with the process still running. After kill() the wait succeeds,
    // but the end does not count as a normal exit.
    EXPECT_FALSE(sleeper.waitForFinished(0));
    EXPECT_TRUE(sleeper.isRunning());
    sleeper.kill();
    EXPECT_TRUE(sleeper.waitForFinished(10000));
    EXPECT_FALSE(sleeper.normalExit());
}

class ThreadsScriptTest : public ScriptFixture
{
};

// Fills the main list up to its limit, checks the refusals, then does the same kind of work with a
// named extra list and clears both.
TEST_F(ThreadsScriptTest, ColumnsQueuesRowsAndTheLimit)
{
    ThreadsWindowScriptObjectClass threads;
    // Kept at two so that the third add is refused.
    threads.maximumThreads = 2;
    threads.defineThreadsObject(context.get());
    // The trailing 'ok' is returned only if none of the calls before it throws. Rows go under the
    // queue added last, and the argument after the column texts is either a number, kept as the
    // row's locate address, or an array, kept as its registers.
    EXPECT_EQ(run(QStringLiteral("Threads.setColumns('name', 'priority', 'state'); Threads.setSortByNumber('priority');"
                                 "Threads.setColor('state', 'ready', 'running', 'blocked');"
                                 "Threads.newqueue('main'); Threads.add('idle', '0', 'ready', 0x1234);"
                                 "Threads.add('worker', '3', 'blocked', [1, 2, 3]); 'ok'")),
              QStringLiteral("ok"));
    EXPECT_EQ(threads.mainList.columnTitles, (QStringList{"name", "priority", "state"}));
    EXPECT_TRUE(threads.mainList.headerShown);
    // One bit per column: priority is column 1, so the mask is 1 << 1 = 2. State is column 2 and
    // is stored as a plain index.
    EXPECT_EQ(threads.sortByNumberMask, 2u);
    EXPECT_EQ(threads.stateColumn, 2);
    EXPECT_EQ(threads.stateTexts, (QStringList{"ready", "running", "blocked"}));
    ASSERT_EQ(threads.mainList.rows.size(), 1u);
    // Refers to the row itself and not to its slot in the list, so it can still be read after
    // another queue is added. It must not be used once Threads.clear() has emptied the list.
    const auto &queue = *threads.mainList.rows[0];
    EXPECT_TRUE(queue.heading);
    ASSERT_EQ(queue.children.size(), 2u);
    EXPECT_EQ(queue.children[0]->columns, (QStringList{"idle", "0", "ready"}));
    EXPECT_EQ(queue.children[0]->locate, 0x1234u);
    EXPECT_EQ(queue.children[1]->registers, (std::vector<qint32>{1, 2, 3}));
    EXPECT_EQ(threads.threadNames, (QStringList{"idle", "worker"}));

    // The row limit also stops the first row of the next queue.
    EXPECT_EQ(run(QStringLiteral("Threads.add('third', '1', 'ready', 0)")),
              QStringLiteral("throw Error: Maximum thread number to display reached"));
    EXPECT_EQ(run(QStringLiteral("Threads.newqueue('other'); Threads.add('fourth', '1', 'ready', 0)")),
              QStringLiteral("throw Error: Maximum thread number to display reached"));
    EXPECT_TRUE(threads.limitReached);
    EXPECT_EQ(queue.children.size(), 2u);

    // Works although limitReached is already true, so the thread limit does not hold back rows of
    // the extra lists. shown() gives false until the list's name is in shownListNames.
    EXPECT_EQ(run(QStringLiteral("Threads.setColumns2('mutexes', 'name', 'owner'); Threads.newqueue2('mutexes', 'all');"
                                 "Threads.add2('mutexes', 'm1', 'idle'); Threads.shown('mutexes')")),
              QStringLiteral("false"));
    EXPECT_EQ(threads.listNames, QStringList{"mutexes"});
    EXPECT_EQ(threads.extraLists[0].columnTitles, (QStringList{"name", "owner"}));
    ASSERT_EQ(threads.extraLists[0].rows.size(), 1u);
    EXPECT_EQ(threads.extraLists[0].rows[0]->children[0]->columns, (QStringList{"m1", "idle"}));
    threads.shownListNames.append(QStringLiteral("mutexes"));
    EXPECT_EQ(run(QStringLiteral("Threads.shown('mutexes')")), QStringLiteral("true"));
    run(QStringLiteral("Threads.clear()"));
    // Clearing drops the rows of both kinds of list but keeps the extra list itself, which is
    // still there at index 0.
    EXPECT_TRUE(threads.mainList.rows.empty());
    EXPECT_TRUE(threads.extraLists[0].rows.empty());
}

class WebPageHelpersTest : public ::testing::Test
{
protected:
    UserFolderScope user;
};

// Checks that entries are stored as "name=value" strings in one list setting, and that the change
// signal fires only when a value really changes.
TEST_F(WebPageHelpersTest, UserSettingsKeepNameValueEntries)
{
    EnvironmentSettings settings(false);
    // The setting has to be defined first, since the page object stores its entries in it. The
    // page is not handed the settings object and finds it by itself.
    settings.createSetting(std::make_unique<PropertyClass>(QStringLiteral("Environment/User Settings"),
                                                           PropertyClass::StringList, QString(), QString(), QString(),
                                                           QString(), QString(), 0));
    JavaScriptAtriumObject page;
    QSignalSpy changes(&settings, &EnvironmentSettings::userSettingChanged);
    page.setUserSetting(QStringLiteral("a"), QStringLiteral("1"));
    // One name is the start of the other on purpose: lookups must compare the whole name up to the
    // equals sign, or "a" could pick up the entry of "ab".
    page.setUserSetting(QStringLiteral("ab"), QStringLiteral("2"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(page.getUserSetting(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(page.getUserSetting(QStringLiteral("ab")), QStringLiteral("2"));
    EXPECT_TRUE(page.getUserSetting(QStringLiteral("b")).isNull());
    // Writing the value that is already stored emits nothing, so the count stays at 2.
    page.setUserSetting(QStringLiteral("a"), QStringLiteral("1"));
    EXPECT_EQ(changes.count(), 2);
    // The value contains an equals sign, so an entry must be split at its first one: "a=x=y" is
    // name a with value x=y. The changed entry also keeps its place ahead of "ab".
    page.setUserSetting(QStringLiteral("a"), QStringLiteral("x=y"));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.last().at(1).toString(), QStringLiteral("x=y"));
    EXPECT_EQ(page.getUserSetting(QStringLiteral("a")), QStringLiteral("x=y"));
    EXPECT_EQ(settings.definedSetting(QStringLiteral("Environment/User Settings"))->stringListValue(false),
              (QStringList{"a=x=y", "ab=2"}));
    page.removeUserSetting(QStringLiteral("a"));
    EXPECT_TRUE(page.getUserSetting(QStringLiteral("a")).isNull());
    EXPECT_EQ(page.getUserSetting(QStringLiteral("ab")), QStringLiteral("2"));
    // Removing an entry emits no change signal.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(WebPageHelpersTest, DirectoryListingSortsIgnoringCase)
{
    QTemporaryDir folder;
    for (const char *name : {"b.txt", "A.txt", "c.log"}) {
        // Opening for writing creates an empty file, and the QFile closes it when the pass ends.
        // The names are created out of order so that the listing has to sort them.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    JavaScriptAtriumObject page;
    EXPECT_EQ(page.getDirectoryList(folder.path(), QStringLiteral("*.txt")), (QStringList{"A.txt", "b.txt"}));
    // An empty pattern filters nothing, so even the "." and ".." entries are listed; "*.txt"
    // leaves them out along with c.log.
    EXPECT_EQ(page.getDirectoryList(folder.path(), QString()), (QStringList{".", "..", "A.txt", "b.txt", "c.log"}));
}
