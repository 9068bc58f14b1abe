// Dependency files, file-time tests and the tests for property and option-file changes.
#include "BuildTestFixture.h"

#include "build/NullBuilder.h"
#include "build/UpToDateChecks.h"
#include "project/DependencyFiles.h"
#include "testsupport/ProgramRun.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

namespace {

const QString debug = QStringLiteral("Debug");

// The tests fix the order of events with file times relative to now: source at -120 seconds,
// object at -60, and the record of its property values one second before the object. A file
// written during a test and left at its own time is therefore newer than the object.
class UpToDateTest : public BuildTestFixture
{
protected:
    // An object built a minute ago from a source two minutes old, with its record of the
    // property values made as a build makes it.
    ProjectElement *builtSource(ProjectElement *project, const QString &name, QDateTime &objectTime)
    {
        ProjectElement *file = addFile(project, name, "int x;\n");
        age(system->projectOf(file)->name() + QLatin1Char('/') + name, -120);
        const QString object = system->outputFileName(system->projectType(file, debug), file, debug, true);
        // writeFile and age take paths relative to root, while outputFileName gives an absolute
        // one here, so the object path loses root and the slash after it.
        writeFile(object.mid(root.size() + 1), "object");
        age(object.mid(root.size() + 1), -60);
        // Read back from disk, so later comparisons use the time as the file system stores it.
        objectTime = QFileInfo(object).lastModified();
        rebuiltWithCurrentValues(file, objectTime);
        return file;
    }

    // As if the object had been made with the values the file has now.
    void rebuiltWithCurrentValues(ProjectElement *file, const QDateTime &objectTime)
    {
        const int kind = system->projectType(file, debug);
        const QString object = system->outputFileName(kind, file, debug, true);
        system->recordStepProperties(file, debug, kind, object);
        QFile record(recordOf(file, object));
        // setFileTime needs an open file, and ReadWrite opens it without truncating the record. If
        // no record was written, recordOf returns an empty name and the open fails here.
        EXPECT_TRUE(record.open(QIODevice::ReadWrite));
        // A record newer than the object would count as a change made after the build, so it is
        // put one second earlier.
        record.setFileTime(objectTime.addSecs(-1), QFileDevice::FileModificationTime);
    }

    // Looks in the intermediate directory for the object's file name followed by .*.props and
    // takes the first match. The result is empty when there is none, which also serves to test
    // whether a record exists.
    QString recordOf(ProjectElement *file, const QString &object)
    {
        const QString directory = system->intermediateDirectory(file, debug);
        const QStringList records = QDir(directory).entryList({QFileInfo(object).fileName() + QStringLiteral(".*.props")});
        return records.isEmpty() ? QString() : directory + QLatin1Char('/') + records.first();
    }

    bool unchanged(ProjectElement *file, const QDateTime &time, int kind, TestBuilder &builder, bool quiet = false)
    {
        return system->propertiesUnchangedSince(file, debug, time, kind, &builder, quiet,
                                                system->outputFileName(kind, file, debug, true));
    }
};

} // namespace

TEST_F(UpToDateTest, DependencyPathsUndoTheMakeEscapes)
{
    struct Case
    {
        const char *base;
        const char *name;
        const char *path;
    };
    // A backslash before a blank or a hash and the first of two dollar signs are dropped, then the
    // base is put before a relative name. An absolute name ignores the base but loses its . and ..
    // parts: /abs/./x/../b.h becomes /abs/b.h. An empty base leaves a relative name relative.
    const Case cases[] = {
        {"/p", "a.h", "/p/a.h"},
        {"/p", "my\\ dir/a\\ b.h", "/p/my dir/a b.h"},
        {"/p", "cost\\#1.h", "/p/cost#1.h"},
        {"/p", "$$(X).h", "/p/$(X).h"},
        {"/p", "/abs/./x/../b.h", "/abs/b.h"},
        {"", "rel/a.h", "rel/a.h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list;
        appendDependencyPath(QString::fromUtf8(c.base), list, QString::fromUtf8(c.name));
        EXPECT_EQ(list, QStringList{QString::fromUtf8(c.path)});
    }
}

TEST_F(UpToDateTest, DependencyFileRulesGiveThePrerequisitesWithoutTheSource)
{
    struct Case
    {
        const char *what;
        const char *text;
        QStringList paths;
    };
    // The first prerequisite is the source and is left out, so src.c alone gives an empty list.
    // The a.h: line in the empty rules case must not add a.h a second time, and text without a
    // colon gives nothing.
    const Case cases[] = {
        {"continued rule", "obj.o: src.c a.h \\\n b.h\n", {QStringLiteral("/p/a.h"), QStringLiteral("/p/b.h")}},
        {"escaped blank", "obj.o: src.c my\\ file.h\n", {QStringLiteral("/p/my file.h")}},
        {"empty rules", "obj.o: src.c a.h\na.h:\n", {QStringLiteral("/p/a.h")}},
        {"double blanks", "obj.o: src.c  a.h   b.h\n", {QStringLiteral("/p/a.h"), QStringLiteral("/p/b.h")}},
        {"absolute", "obj.o: src.c /usr/include/x.h\n", {QStringLiteral("/usr/include/x.h")}},
        {"tab continuation", "obj.o: src.c \\\n\ta.h\n", {QStringLiteral("/p/a.h")}},
        {"source only", "obj.o: src.c\n", {}},
        {"no rule", "just text\n", {}},
        {"empty", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("rule.d"), c.text);
        EXPECT_EQ(readDependencyFile(path(QStringLiteral("rule.d")), QStringLiteral("/p")), c.paths);
    }
    EXPECT_TRUE(readDependencyFile(path(QStringLiteral("missing.d")), QStringLiteral("/p")).isEmpty());
}

// The make rules the cross compiler writes, with blanks in names and lines continued.
TEST_F(UpToDateTest, DependencyFileOfTheRealCompiler)
{
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
    if (compiler.isEmpty())
        GTEST_SKIP() << "no cross compiler";
    // One header has blanks in its directory and its name; the four long ones make the rule too
    // long for a single line.
    QStringList headers{QStringLiteral("my inc/a b.h")};
    for (int index = 0; index < 4; ++index)
        headers.append(QStringLiteral("a_rather_long_header_name_that_makes_the_rule_wrap_%1.h").arg(index));
    QByteArray source;
    QStringList expected;
    for (const QString &header : headers) {
        writeFile(QStringLiteral("App/") + header, "\n");
        source += "#include \"" + header.toUtf8() + "\"\n";
        expected.append(path(QStringLiteral("App/") + header));
    }
    writeFile(QStringLiteral("App/src file.c"), source + "int x;\n");
    // Run in App so that the rule holds relative names, which readDependencyFile must then join to
    // that directory. -MD names the rule file after the output, out dir.d, and -MP adds empty
    // rules for the headers, which must not make them show up twice.
    const ProgramRun run = runProgram(compiler, {QStringLiteral("-MD"), QStringLiteral("-MP"), QStringLiteral("-c"),
                                                 QStringLiteral("src file.c"), QStringLiteral("-o"),
                                                 QStringLiteral("out dir.o")},
                                      path(QStringLiteral("App")));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile rule(path(QStringLiteral("App/out dir.d")));
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly));
    // Without a continued line the comparison below would pass without testing continuation at
    // all.
    ASSERT_TRUE(rule.readAll().contains("\\\n")) << "the rule should be continued";
    EXPECT_EQ(readDependencyFile(path(QStringLiteral("App/out dir.d")), path(QStringLiteral("App"))), expected);
}

TEST_F(UpToDateTest, FileTimesDecideWhetherATargetIsUpToDate)
{
    writeFile(QStringLiteral("target"), "t");
    age(QStringLiteral("target"), -100);
    const QDateTime targetTime = QFileInfo(path(QStringLiteral("target"))).lastModified();
    struct Dependency
    {
        const char *name;
        int age; // seconds from now; 0: missing
    };
    struct Case
    {
        const char *what;
        std::vector<Dependency> dependencies;
        bool upToDate;
        QStringList activity;
    };
    // The target is 100 seconds old. Times in the same second count as up to date. The check stops
    // at the first failure: with gone missing, later is not reported although it is newer. A file
    // from the future gets two lines, the clock skew and the ordinary comparison.
    const Case cases[] = {
        {"no dependencies", {}, true, {}},
        {"older", {{"old", -200}}, true, {}},
        {"same second", {{"same", -100}}, true, {}},
        {"newer", {{"new", -10}}, false, {QStringLiteral("new (%1) is newer than target (%2).")}},
        {"missing first", {{"gone", 0}, {"later", -10}}, false, {QStringLiteral("gone does not exist.")}},
        {"future", {{"future", 3600}}, false,
         {QStringLiteral("clock skew detected on future."), QStringLiteral("future (%1) is newer than target (%2).")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        QString newest;
        for (const Dependency &dependency : c.dependencies) {
            const QString name = QString::fromUtf8(dependency.name);
            names.append(name);
            if (dependency.age != 0) {
                writeFile(name, "d");
                age(name, dependency.age);
                // Ends up as the time of the last dependency written, which is the one named in
                // the cases whose message has %1.
                newest = QFileInfo(path(name)).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            }
        }
        TestBuilder builder;
        EXPECT_EQ(dependenciesUpToDate(root, QStringLiteral("target"), targetTime, names, &builder, false), c.upToDate);
        QStringList expected;
        for (const QString &line : c.activity) {
            expected.append(QStringLiteral("activity ")
                            + (line.contains(QLatin1String("%1"))
                                   ? line.arg(newest, targetTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
                                   : line));
        }
        EXPECT_EQ(builder.log, expected);
        // Quiet must change the messages only, not the answer.
        TestBuilder quiet;
        EXPECT_EQ(dependenciesUpToDate(root, QStringLiteral("target"), targetTime, names, &quiet, true), c.upToDate);
        EXPECT_TRUE(quiet.log.isEmpty());
    }

    TestBuilder builder;
    QString resolved;
    QDateTime time;
    EXPECT_TRUE(fileTimestamp(root, QStringLiteral("./target"), resolved, time, &builder, false));
    EXPECT_EQ(resolved, path(QStringLiteral("target")));
    EXPECT_EQ(time, targetTime);
    // The resolved path is filled in for a missing file as well. Only this call logs: the one
    // before found its file and the next is quiet.
    EXPECT_FALSE(fileTimestamp(root, QStringLiteral("out/none.o"), resolved, time, &builder, false));
    EXPECT_EQ(resolved, path(QStringLiteral("out/none.o")));
    EXPECT_FALSE(fileTimestamp(root, QStringLiteral("out/none.o"), resolved, time, &builder, true));
    EXPECT_EQ(builder.log, QStringList{QStringLiteral("activity out/none.o does not exist.")});
}

TEST_F(UpToDateTest, PropertyChangesMadeAfterTheOutputMakeItOutOfDate)
{
    addConfiguration(QStringLiteral("Release"));
    QDateTime objectTime;
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *file = builtSource(app, QStringLiteral("main.c"), objectTime);
    ProjectElement *sibling = addFile(app, QStringLiteral("other.c"));
    const PropertyClass *defines = system->findPropertyClass(QStringLiteral("c_preprocessor_definitions"));
    const PropertyClass *connection = system->findPropertyClass(QStringLiteral("debug_target_connection"));

    struct Case
    {
        const char *what;
        ProjectElement *node;
        const PropertyClass *propertyClass;
        const char *configuration;
        bool unchanged;
    };
    // The values set by one case stay for the next, so the case that makes the object out of date
    // has to come last. The first three changes don't reach the compile of main.c in Debug: one is
    // for Release, one is for a property that step doesn't use, and one is on another file.
    const Case cases[] = {
        {"other configuration", app, defines, "Release", true},
        {"property of no compile step", app, connection, "Common", true},
        {"sibling file", sibling, defines, "Common", true},
        {"project in Common", app, defines, "Common", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Goes through the project system and not through the fixture's set, which leaves no entry
        // in the change log.
        system->setPropertyValue(c.node, c.propertyClass, QString::fromUtf8(c.configuration), QStringLiteral("X=1"));
        TestBuilder builder;
        EXPECT_EQ(unchanged(file, objectTime, 2, builder), c.unchanged);
        EXPECT_EQ(builder.log, c.unchanged ? QStringList()
                                           : QStringList{QStringLiteral("note Preprocessor Definitions property has changed.")});
        TestBuilder quiet;
        EXPECT_EQ(unchanged(file, objectTime, 2, quiet, true), c.unchanged);
        EXPECT_TRUE(quiet.log.isEmpty());
    }
    TestBuilder builder;
    // Stands for an object built after the changes above: the record is renewed with the new
    // values and dated just before it.
    const QDateTime later = QDateTime::currentDateTime().addSecs(10);
    rebuiltWithCurrentValues(file, later);
    EXPECT_TRUE(unchanged(file, later, 2, builder));
    // Two changes are judged against two times: defines changed after objectTime, while connection
    // changed before a time ten seconds from now.
    EXPECT_FALSE(system->propertyUnchanged(file, defines, debug, objectTime, &builder, false, false));
    EXPECT_TRUE(system->propertyUnchanged(file, connection, debug, QDateTime::currentDateTime().addSecs(10), &builder,
                                          false, false));
}

TEST_F(UpToDateTest, EditedOptionFilesMakeCompilesButNotLinksOutOfDate)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    // Written now, so it is newer than the objects, which builtSource dates 60 seconds back.
    writeFile(QStringLiteral("App/copts.txt"), "-O2\n");
    set(app, QStringLiteral("c_additional_options_from_file"), QStringLiteral("copts.txt"));
    // The C option file counts for C, C++ and assembler sources alike, each with the kind its file
    // type gives.
    for (const char *name : {"main.c", "util.cpp", "start.s"}) {
        SCOPED_TRACE(name);
        QDateTime objectTime;
        ProjectElement *file = builtSource(app, QString::fromUtf8(name), objectTime);
        const int kind = system->projectType(file, debug);
        TestBuilder builder;
        EXPECT_FALSE(unchanged(file, objectTime, kind, builder));
        EXPECT_EQ(builder.log, QStringList{QStringLiteral("activity copts.txt has been modified.")});
        TestBuilder quiet;
        EXPECT_FALSE(unchanged(file, objectTime, kind, quiet, true));
        EXPECT_TRUE(quiet.log.isEmpty());
    }
    const QDateTime linked = QDateTime::currentDateTime().addSecs(-60);
    TestBuilder link;
    // The compile option file has no bearing on a link, so the edited file matters only once the
    // linker property names it too.
    EXPECT_TRUE(system->propertiesUnchangedSince(app, debug, linked, 7, &link, false, QString()));
    set(app, QStringLiteral("linker_additional_options_from_file"), QStringLiteral("copts.txt"));
    EXPECT_FALSE(system->propertiesUnchangedSince(app, debug, linked, 7, &link, false, QString()));

    // Now older than the object at -60, so the same file no longer makes a compile out of date.
    age(QStringLiteral("App/copts.txt"), -600);
    QDateTime objectTime;
    ProjectElement *file = builtSource(app, QStringLiteral("other.c"), objectTime);
    EXPECT_TRUE(unchanged(file, objectTime, 2, link));
    set(app, QStringLiteral("c_additional_options_from_file"), QStringLiteral("missing.txt"));
    // The property value itself has changed, so the record is renewed first; what is then tested
    // is that a missing option file doesn't count as modified.
    rebuiltWithCurrentValues(file, objectTime);
    EXPECT_TRUE(unchanged(file, objectTime, 2, link));
}

// A property changed where this process could not see it (the project file was edited, or
// another run of the builder changed it) still makes the output out of date: the values the
// output was built with are on disk.
TEST_F(UpToDateTest, PropertyChangedBetweenTwoRunsIsSeenFromTheRecord)
{
    QDateTime objectTime;
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *file = builtSource(app, QStringLiteral("main.c"), objectTime);
    TestBuilder first;
    // Baseline: the record agrees with the values, so a later failure comes from the change alone.
    EXPECT_TRUE(unchanged(file, objectTime, 2, first));
    EXPECT_TRUE(first.log.isEmpty());

    // As a loader stores values: no entry in this process's change log.
    set(app, QStringLiteral("c_preprocessor_definitions"), QStringLiteral("NEW=1"));
    // With the log empty, the next check can find the change only by comparing with the record on
    // disk.
    ASSERT_TRUE(system->propertyChangeLog().isEmpty());
    TestBuilder second;
    EXPECT_FALSE(unchanged(file, objectTime, 2, second));
    EXPECT_EQ(second.log, QStringList{QStringLiteral("note Preprocessor Definitions property has changed.")});
    // The change is on disk now: a later test still finds the output older than it.
    TestBuilder third;
    EXPECT_FALSE(unchanged(file, objectTime, 2, third));
    EXPECT_EQ(third.log, QStringList{QStringLiteral("note Preprocessor Definitions property has changed.")});
    // Once the output is made again it is up to date with the new values.
    EXPECT_TRUE(unchanged(file, QDateTime::currentDateTime().addSecs(1), 2, third));
}

TEST_F(UpToDateTest, OutputWithoutARecordAdoptsTheCurrentValues)
{
    ProjectElement *app = addProject(QStringLiteral("App"));
    ProjectElement *file = addFile(app, QStringLiteral("main.c"), "int x;\n");
    const QString object = system->outputFileName(2, file, debug, true);
    writeFile(object.mid(root.size() + 1), "object");
    const QDateTime objectTime = QFileInfo(object).lastModified();
    TestBuilder builder;
    // With nothing to compare against, the first check passes and writes a record of the present
    // values. The change made after it then differs from that record, so the last check fails.
    EXPECT_TRUE(unchanged(file, objectTime, 2, builder));
    EXPECT_FALSE(recordOf(file, object).isEmpty());
    set(app, QStringLiteral("c_preprocessor_definitions"), QStringLiteral("NEW=1"));
    EXPECT_FALSE(unchanged(file, objectTime, 2, builder));
}
