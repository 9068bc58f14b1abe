/*
 * Checks how solution files are loaded, imported and saved, using small files that the tests write
 * into the fixture's folder. A load through prepareSolution either leaves the tree in
 * system->solution(), with the solutions by name in solutionMap(), or throws a SolutionLoadError,
 * which loadFailure turns into a value to compare. Tests that care about progress hand over a
 * RecordingProgress and read its log, texts or depth afterwards. Several tests load more than once
 * on the same system, so files on disk and the recorder may need resetting between rounds.
 */
#include "SolutionFixture.h"

#include "project/ProjectFileNotFoundErrorHandler.h"
#include "project/ProjectSystem.h"
#include "project/SolutionLoadError.h"

#include <QDir>

namespace {

const QString common = QStringLiteral("Common");

// The attributes go straight behind the tag name, so a non-empty text must begin with a space; the
// content brings its own indentation and final newline. With both empty, the result is the
// document type, the start tag and the end tag, each on its own line.
QByteArray solutionText(const QByteArray &attributes, const QByteArray &content)
{
    return "<!DOCTYPE Meridix_Project_File>\n<solution" + attributes + ">\n" + content + "</solution>\n";
}

class SolutionLoaderTest : public SolutionTest
{
protected:
    // Loads the file and answers the error raised; fails the test when none is.
    SolutionLoadError loadFailure(const QString &relative)
    {
        try {
            system->prepareSolution(at(relative), nullptr, nullptr, &progress);
        } catch (const SolutionLoadError &error) {
            return error;
        }
        // Recorded without stopping, since the ASSERT macros of GoogleTest return without a value
        // and cannot be used here; the caller goes on with an empty error.
        ADD_FAILURE() << "no error for " << relative.toStdString();
        return SolutionLoadError(QString(), QString());
    }

    // Works on the outline's text and so relies on Name being the first property printed. The
    // space after the name keeps A from matching AB, but as trimmed() cuts a space at the end, a
    // node counts only if another property or flag follows its name.
    int solutionsNamed(const QString &name) const
    {
        int count = 0;
        for (const QString &line : outline(system->solution()))
            count += line.trimmed().startsWith(QStringLiteral("solution Name=") + name + QLatin1Char(' '));
        return count;
    }

    // Keeps adding up over the loads it is passed to, so a test with several rounds assigns a
    // fresh one before each.
    RecordingProgress progress;
};

TEST_F(SolutionLoaderTest, MalformedFilesGiveClearErrors)
{
    // Well-formed XML with 1500 folders inside a project inside the solution, so that depth alone
    // is left as the reason to refuse it.
    QByteArray deep = "<!DOCTYPE Meridix_Project_File>\n<solution>\n<project Name=\"P\">\n";
    for (int i = 0; i < 1500; ++i)
        deep += "<folder>";
    for (int i = 0; i < 1500; ++i)
        deep += "</folder>";
    deep += "</project>\n</solution>\n";

    const struct
    {
        const char *name;
        QByteArray content; // "-" writes nothing, "/" makes a directory
        const char *file;   // relative to the folder
        const char *message;
        bool hasPosition;
        int line;
        int openStages; // an outer file's stage stays open when an imported file fails
    } cases[] = {
        {"missing file", "-", "S.qoProject", " does not exist", false, 0, 0},
        {"a directory", "/", "S.qoProject", " cannot access", false, 0, 0},
        {"bad XML", "<!DOCTYPE Meridix_Project_File>\n<solution>\n  <project>\n</solution>\n", "S.qoProject",
         "tagName mismatch", true, 4, 0},
        {"another document type", "<!DOCTYPE Settings>\n<solution/>\n", "S.qoProject", " not a solution file", false, 0, 0},
        {"no root element", "<!DOCTYPE Meridix_Project_File>\n", "S.qoProject",
         " is a malformed solution file (bad XML)", false, 0, 0},
        {"a root that is no solution", "<!DOCTYPE Meridix_Project_File>\n<project Name=\"P\"/>\n", "S.qoProject",
         " is a malformed solution file (bad XML)", false, 0, 0},
        {"an import of a missing file", solutionText("", "  <import file_name=\"gone/G.qoProject\" />\n"),
         "gone/G.qoProject", " does not exist", false, 0, 1},
        {"an import without a file name", solutionText("", "  <import />\n"), "", " cannot access", false, 0, 1},
        {"nesting without end", deep, "S.qoProject", " is nested too deeply", false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left either a folder or a file under this name. Each call
        // handles one kind, and its result is ignored because often there is nothing to remove.
        QDir(at(QStringLiteral("S.qoProject"))).removeRecursively();
        QFile::remove(at(QStringLiteral("S.qoProject")));
        if (c.content == "/")
            ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("S.qoProject"))));
        else if (c.content != "-")
            write(QStringLiteral("S.qoProject"), c.content);
        // A failed import leaves a stage open, and that count would carry over into the next case.
        progress = RecordingProgress();
        const SolutionLoadError error = loadFailure(QStringLiteral("S.qoProject"));
        // An import without a file name resolves to the importing file's folder plus the
        // separator, hence the path that ends in a slash.
        EXPECT_EQ(error.file, QString::fromUtf8(c.file).isEmpty() ? root + QLatin1Char('/') : at(QString::fromUtf8(c.file)));
        EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        EXPECT_EQ(error.hasPosition, c.hasPosition);
        EXPECT_EQ(error.line, c.line);
        EXPECT_FALSE(system->hasSolution());
        EXPECT_EQ(progress.depth(), c.openStages) << "every stage that the failing load opened is closed";
    }
}

// Top imports A, A imports B and B leads back to Top. B writes it as ../Top.qoProject, so the
// cycle is only seen if paths are resolved before they are compared with the files still being
// loaded.
TEST_F(SolutionLoaderTest, ImportCycleNamesTheFiles)
{
    write(QStringLiteral("Top.qoProject"), solutionText(" Name=\"Top\"", "  <import file_name=\"parts/A.qoProject\" />\n"));
    write(QStringLiteral("parts/A.qoProject"), solutionText(" Name=\"A\"", "  <import file_name=\"B.qoProject\" />\n"));
    write(QStringLiteral("parts/B.qoProject"), solutionText(" Name=\"B\"", "  <import file_name=\"../Top.qoProject\" />\n"));
    const SolutionLoadError error = loadFailure(QStringLiteral("Top.qoProject"));
    EXPECT_EQ(error.file, at(QStringLiteral("Top.qoProject")));
    // The error names the file that would be entered a second time. The marker %1 occurs twice, so
    // the chain ends with the path it began with.
    EXPECT_EQ(error.message, QStringLiteral(" solution already loaded (import cycle: %1 -> %2 -> %3 -> %1)")
                                 .arg(at(QStringLiteral("Top.qoProject")), at(QStringLiteral("parts/A.qoProject")),
                                      at(QStringLiteral("parts/B.qoProject"))));
    EXPECT_FALSE(system->hasSolution());

    write(QStringLiteral("Self.qoProject"), solutionText("", "  <import file_name=\"./Self.qoProject\" />\n"));
    EXPECT_TRUE(loadFailure(QStringLiteral("Self.qoProject")).message.startsWith(QStringLiteral(" solution already loaded")));
}

TEST_F(SolutionLoaderTest, AFileImportedTwiceIsReadOnce)
{
    // C is reached first through A, so Top's own import of C is a repeat, and ./B.qoProject
    // repeats B under another spelling. The texts already carry version 2 and the layout the saver
    // produces, because they are compared byte for byte after saving.
    const QByteArray top = solutionText(" Name=\"Top\" target=\"20\" version=\"2\"",
                                        "  <import file_name=\"A.qoProject\" />\n"
                                        "  <import file_name=\"C.qoProject\" />\n"
                                        "  <import file_name=\"B.qoProject\" />\n"
                                        "  <import file_name=\"./B.qoProject\" />\n");
    const QByteArray a = solutionText(" Name=\"A\" target=\"20\" version=\"2\"", "  <import file_name=\"C.qoProject\" />\n");
    const QByteArray b = solutionText(" Name=\"B\" target=\"20\" version=\"2\"", "  <project Name=\"PB\" />\n");
    const QByteArray c = solutionText(" Name=\"C\" target=\"20\" version=\"2\"", "  <project Name=\"PC\" />\n");
    write(QStringLiteral("Top.qoProject"), top);
    write(QStringLiteral("A.qoProject"), a);
    write(QStringLiteral("B.qoProject"), b);
    write(QStringLiteral("C.qoProject"), c);

    system->prepareSolution(at(QStringLiteral("Top.qoProject")), nullptr, nullptr, &progress);
    EXPECT_EQ(solutionsNamed(QStringLiteral("C")), 1);
    EXPECT_EQ(solutionsNamed(QStringLiteral("B")), 1);
    // The brackets hold the chain of imports below the top solution. PC is listed under A and C,
    // the way it was first reached, and not a second time for Top's direct import.
    EXPECT_EQ(system->projectNames(), (QStringList{"PB(B)", "PC(A,C)"}));
    EXPECT_EQ(progress.texts.filter(QStringLiteral("is imported already")).size(), 2);
    EXPECT_FALSE(anyModified(system->solution()));

    for (ProjectElement *solution : system->solutionMap())
        ASSERT_TRUE(system->saveProjectFile(solution)) << solution->name().toStdString();
    EXPECT_EQ(read(QStringLiteral("Top.qoProject")), top.toStdString()) << "the second imports are written back as they were";
    EXPECT_EQ(read(QStringLiteral("A.qoProject")), a.toStdString());
    EXPECT_EQ(read(QStringLiteral("C.qoProject")), c.toStdString());
}

TEST_F(SolutionLoaderTest, ImportsAreFoundNextToTheImportingFile)
{
    write(QStringLiteral("Top.qoProject"), solutionText("", "  <import file_name=\"sub/A.qoProject\" />\n"));
    write(QStringLiteral("sub/A.qoProject"), solutionText(" Name=\"A\"", "  <import file_name=\"B.qoProject\" />\n"));
    write(QStringLiteral("sub/B.qoProject"), solutionText(" Name=\"B\"", "  <project Name=\"Right\" />\n"));
    // A decoy: it would be taken if A's import were resolved against the working directory or
    // against the folder of Top, which are both the root here.
    write(QStringLiteral("B.qoProject"), solutionText(" Name=\"B\"", "  <project Name=\"Wrong\" />\n"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(root);
    system->prepareSolution(at(QStringLiteral("Top.qoProject")), nullptr, nullptr, nullptr);
    QDir::setCurrent(previous);
    EXPECT_EQ(system->projectNames(), QStringList{QStringLiteral("Right(A,B)")});
    EXPECT_EQ(system->solutionMap().value(QStringLiteral("B"))->property(QStringLiteral("file_name")),
              QStringLiteral("B.qoProject"));
}

TEST_F(SolutionLoaderTest, MacrosOfAnImportAreUsedExpandedAndSavedAsWritten)
{
    classList.setGlobalMacro(QStringLiteral("ChipDir"), at(QStringLiteral("chips")));
    // ChipDir comes from the global macros, Chip and Speed from the import element. The import is
    // stored in Top's file and the project below it in Chip's, so both files have to be checked
    // after saving.
    const QByteArray top = solutionText(" Name=\"Top\" target=\"20\" version=\"2\"",
                                        "  <import\n"
                                        "    file_name=\"$(ChipDir)/Chip.qoProject\"\n"
                                        "    macros=\"Chip=rv32;Speed=fast\" />\n");
    const QByteArray chip = solutionText(" Name=\"Chip\" target=\"20\" version=\"2\"",
                                         "  <project Name=\"Start\">\n"
                                         "    <configuration Name=\"Common\" clock=\"$(Speed)\" />\n"
                                         "    <file file_name=\"$(Chip)/start.s\" />\n"
                                         "    <file file_name=\"$(Chip)/vectors.s\" />\n"
                                         "  </project>\n");
    write(QStringLiteral("Top.qoProject"), top);
    write(QStringLiteral("chips/Chip.qoProject"), chip);

    system->prepareSolution(at(QStringLiteral("Top.qoProject")), nullptr, nullptr, nullptr);
    ProjectElement *imported = system->solutionMap().value(QStringLiteral("Chip"));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->property(QStringLiteral("file_name")), QStringLiteral("$(ChipDir)/Chip.qoProject"));
    ProjectElement *project = system->findProject(system->solution(), QStringLiteral("Start(Chip)"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->findConfiguration(common)->property(QStringLiteral("clock")), QStringLiteral("fast"));
    const ProjectElementList files = system->fileNodes(project);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0)->fileName(), QStringLiteral("rv32/start.s"));

    ASSERT_TRUE(system->saveProjectFile(system->solution()));
    ASSERT_TRUE(system->saveProjectFile(imported));
    EXPECT_EQ(read(QStringLiteral("Top.qoProject")), top.toStdString());
    EXPECT_EQ(read(QStringLiteral("chips/Chip.qoProject")), chip.toStdString()) << "the user's texts, not their expansions";

    // Only vectors.s is changed. The other name, start.s, keeps its macro in the file, so the
    // expected text differs from the original in one place.
    files.at(1)->setFileName(QStringLiteral("rv64/vectors.s"));
    ASSERT_TRUE(system->saveProjectFile(imported));
    QByteArray changed = chip;
    changed.replace("$(Chip)/vectors.s", "rv64/vectors.s");
    EXPECT_EQ(read(QStringLiteral("chips/Chip.qoProject")), changed.toStdString()) << "an edited value is written as edited";
}

TEST_F(SolutionLoaderTest, LoadCommandsRunAsProgramsInTheSolutionDirectory)
{
    const struct
    {
        const char *name;
        // XML escapes are undone by the parser, so the loader sees plain ampersands, quotes and
        // redirection signs. Two ampersands separate commands: in the case that fails, first.txt
        // is made, sh ends with code 3, and the third command does not run.
        const char *command; // as written in the attribute
        QStringList made;
        QStringList absent;
        const char *error;   // empty: the load succeeds
        // In the first case a shell would take the semicolon as the end of the echo command;
        // passed as part of an argument it is printed as a;b.
        const char *message; // a line the commands print, when not empty
    } cases[] = {
        {"an argument list, never a shell", "echo a;b", {}, {}, "", "a;b"},
        {"output redirected into the directory", "echo hi &gt; out.txt", {"out.txt"}, {}, "", ""},
        {"commands one after the other", "touch one.txt &amp;&amp; touch two.txt", {"one.txt", "two.txt"}, {}, "", ""},
        {"a blank part runs nothing", "touch a.txt &amp;&amp;   &amp;&amp; touch b.txt", {"a.txt", "b.txt"}, {}, "", ""},
        {"a failing command stops the rest", "touch first.txt &amp;&amp; sh -c &quot;exit 3&quot; &amp;&amp; touch never.txt",
         {"first.txt"}, {"never.txt"}, "solution load command failed (3) ", ""},
        {"a program that is not there", "no-such-program-atrium &amp;&amp; touch never.txt", {}, {"never.txt"},
         "solution load command \"no-such-program-atrium\" not found", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(at(QStringLiteral("cmd"))).removeRecursively();
        write(QStringLiteral("cmd/S.qoProject"),
              solutionText(QByteArray(" load_command=\"") + c.command + "\"", "  <project Name=\"P\" />\n"));
        progress = RecordingProgress();
        // Stays empty when nothing is thrown, so one comparison covers the cases that succeed and
        // those that fail.
        QString error;
        try {
            system->prepareSolution(at(QStringLiteral("cmd/S.qoProject")), nullptr, nullptr, &progress);
        } catch (const SolutionLoadError &failure) {
            error = failure.message;
            EXPECT_EQ(failure.file, at(QStringLiteral("cmd/S.qoProject")));
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        for (const QString &name : c.made) {
            EXPECT_TRUE(QFile::exists(at(QStringLiteral("cmd/") + name))) << name.toStdString();
            if (name == QLatin1String("out.txt")) {
                EXPECT_EQ(read(QStringLiteral("cmd/out.txt")), "hi\n");
            }
        }
        for (const QString &name : c.absent)
            EXPECT_FALSE(QFile::exists(at(QStringLiteral("cmd/") + name))) << name.toStdString();
        if (*c.message) {
            EXPECT_TRUE(progress.texts.contains(QString::fromUtf8(c.message))) << progress.log.join('\n').toStdString();
        }
        // Stages are closed after a failing command too, unlike those around a failed import.
        EXPECT_EQ(progress.depth(), 0);
    }
}

TEST_F(SolutionLoaderTest, LoadCommandStagesAndShowOnly)
{
    write(QStringLiteral("S.qoProject"),
          solutionText(" load_command=\"touch one.txt &amp;&amp; touch &quot;two words.txt&quot;\"", ""));
    system->setShowLoadCommandsOnly(true);
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, &progress);
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("one.txt"))));
    // Each command is a stage of its own inside the one for all commands, which lies inside the
    // file's stage; the last two ends close these. The command is shown after its quotes are taken
    // off, so the name with a space appears bare.
    const QStringList expected = {
        QStringLiteral("begin Loading solution S.qoProject [2]"),
        QStringLiteral("begin Executing load commands [2]"),
        QStringLiteral("begin touch one.txt [1]"),
        QStringLiteral("end"),
        QStringLiteral("begin touch two words.txt [1]"),
        QStringLiteral("end"),
        QStringLiteral("end"),
        QStringLiteral("end"),
    };
    // Limited to the first eight entries, so anything logged after the file's stage has ended does
    // not matter.
    EXPECT_EQ(progress.log.mid(0, expected.size()), expected) << progress.log.join('\n').toStdString();

    system->setShowLoadCommandsOnly(false);
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("one.txt"))));
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("two words.txt"))));
}

TEST_F(SolutionLoaderTest, EnvironmentReachesTheChildProcessesOnly)
{
    // The sh process expands both variables itself, so env.txt shows what it was given.
    // ATRIUM_LOAD_VAR=1=2 gives the value 1=2, and nothing follows the colon because the build
    // variable is not handed to load commands.
    write(QStringLiteral("S.qoProject"),
          solutionText(" load_command=\"sh -c &quot;echo $ATRIUM_LOAD_VAR:$ATRIUM_BUILD_VAR &gt; env.txt&quot;\""
                       " load_command_environment=\"ATRIUM_LOAD_VAR=1=2;;NOEQUALS\"",
                       "  <configuration Name=\"Common\" environment_variables=\"ATRIUM_BUILD_VAR=on;;ATRIUM_OTHER=$(SolutionName)\" />\n"));
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
    EXPECT_EQ(read(QStringLiteral("env.txt")), QByteArray("1=2:\n").toStdString()) << "split at the first equals sign";
    EXPECT_TRUE(qgetenv("ATRIUM_LOAD_VAR").isEmpty()) << "the program's own environment stays as it was";
    EXPECT_TRUE(qgetenv("ATRIUM_BUILD_VAR").isEmpty());
    EXPECT_TRUE(qgetenv("NOEQUALS").isEmpty());
    // The empty part between the two semicolons is dropped and the macro is expanded. The solution
    // has no Name attribute, so the S comes from the file name S.qoProject.
    EXPECT_EQ(system->buildEnvironment(), (QList<QByteArray>{"ATRIUM_BUILD_VAR=on", "ATRIUM_OTHER=S"}));

    system->closeSolution();
    EXPECT_TRUE(system->buildEnvironment().isEmpty());
}

TEST_F(SolutionLoaderTest, ALoadCommandIsFoundInThePathItsEnvironmentSets)
{
    // The tools folder is on the path only through the attribute, so this program is found just
    // when the search uses the command's environment and not the one of the test process.
    write(QStringLiteral("tools/atrium-made"), "#!/bin/sh\necho made > made.txt\n");
    ASSERT_TRUE(QFile::setPermissions(at(QStringLiteral("tools/atrium-made")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    write(QStringLiteral("S.qoProject"),
          solutionText(" load_command=\"atrium-made\" load_command_environment=\"PATH=" + at(QStringLiteral("tools")).toUtf8()
                           + ":/usr/bin:/bin\"",
                       ""));
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
    // The file lies in the solution's folder and not in tools: the command runs where the solution
    // file is.
    EXPECT_EQ(read(QStringLiteral("made.txt")), "made\n");
}

TEST_F(SolutionLoaderTest, OldVersionsAreUpgradedWithoutCountingAsAChange)
{
    const struct
    {
        const char *name;
        QByteArray attributes;
    } cases[] = {
        {"version 1", " version=\"1\""},
        {"no version", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, because the save below leaves a file with version 2.
        write(QStringLiteral("S.qoProject"), solutionText(c.attributes, "  <project Name=\"P\"><file file_name=\"a.c\"/></project>\n"));
        system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
        EXPECT_EQ(system->solution()->property(QStringLiteral("version")), QStringLiteral("2"));
        // The upgrade changes the tree in memory but sets no modified flag and leaves no log
        // entry. The new version reaches the disk through the explicit save, which writes even
        // though nothing counts as modified.
        EXPECT_FALSE(anyModified(system->solution()));
        EXPECT_TRUE(system->propertyChangeLog().isEmpty());
        ASSERT_TRUE(system->saveProjectFile(system->solution()));
        EXPECT_NE(read(QStringLiteral("S.qoProject")).find("version=\"2\""), std::string::npos);
    }
}

TEST_F(SolutionLoaderTest, ProgressFollowsTheChildrenOfTheOutermostFile)
{
    write(QStringLiteral("P.qoProject"),
          solutionText(" Name=\"P\"",
                       "  <project Name=\"A\"><file file_name=\"a1.c\"/><!-- kept out --><file file_name=\"a2.c\"/></project>\n"
                       "  <project Name=\"B\"/>\n"
                       "  <import file_name=\"I.qoProject\"/>\n"));
    write(QStringLiteral("I.qoProject"), solutionText(" Name=\"I\"", "  <project Name=\"C\"/>\n  <project Name=\"D\"/>\n"));
    std::unique_ptr<ProjectElement> loaded(
        system->loadSolutionFile(root, QStringLiteral("P.qoProject"), nullptr, &progress, QString()));
    // Progress comes after a child is done. A's two files give 1/2 and 2/2, as the comment is not
    // counted; then A and B make 1/3 and 2/3. I.qoProject opens a stage of its own but reports
    // nothing for C and D, and 3/3 follows once the import is complete.
    EXPECT_EQ(progress.log, (QStringList{"begin Loading solution P.qoProject [2]", "progress 1/2", "progress 2/2",
                                         "progress 1/3", "progress 2/3", "begin Loading solution I.qoProject [2]", "end",
                                         "progress 3/3", "end"}));
    EXPECT_EQ(system->fileNodes(loaded.get()).size(), 2) << "a comment between elements cuts nothing off";
}

// Plays the user who is asked about a missing file: it either writes a small solution named
// Supplied to that path or refuses, and notes each path asked for.
class AnsweringHandler : public ProjectFileNotFoundErrorHandler
{
public:
    explicit AnsweringHandler(bool supply)
        : supply(supply)
    {
    }

    // The answer true lets the load go on with this path, so the file has to be on disk before the
    // method returns.
    bool fileNotFound(const QString &fileName) override
    {
        asked.append(fileName);
        if (supply)
            writeFile(fileName, solutionText(" Name=\"Supplied\"", ""));
        return supply;
    }

    bool supply;
    QStringList asked;
};

TEST_F(SolutionLoaderTest, AHandlerMaySupplyAMissingFile)
{
    write(QStringLiteral("S.qoProject"), solutionText("", "  <import file_name=\"late/L.qoProject\"/>\n"));
    // Refusal has to come first: the round that supplies the file leaves it on disk, and nothing
    // would be missing afterwards.
    for (const bool supply : {false, true}) {
        SCOPED_TRACE(supply ? "supplied" : "refused");
        AnsweringHandler handler(supply);
        try {
            system->prepareSolution(at(QStringLiteral("S.qoProject")), &handler, nullptr, nullptr);
            EXPECT_TRUE(supply);
            EXPECT_NE(system->solutionMap().value(QStringLiteral("Supplied")), nullptr);
        } catch (const SolutionLoadError &error) {
            EXPECT_FALSE(supply);
            EXPECT_EQ(error.message, QStringLiteral(" does not exist"));
        }
        // In both rounds the handler is asked once, with the full path worked out from the
        // importing file's folder.
        EXPECT_EQ(handler.asked, QStringList{at(QStringLiteral("late/L.qoProject"))});
    }
}

TEST_F(SolutionLoaderTest, ImportAtRunTime)
{
    write(QStringLiteral("S.qoProject"), solutionText(" Name=\"S\"", "  <import file_name=\"lib/L.qoProject\"/>\n"));
    write(QStringLiteral("lib/L.qoProject"), solutionText(" Name=\"L\"", "  <project Name=\"PL\"/>\n"));
    write(QStringLiteral("more/M.qoProject"), solutionText(" Name=\"M\"", "  <project Name=\"PM\"/>\n"));
    system->prepareSolution(at(QStringLiteral("S.qoProject")), nullptr, nullptr, nullptr);
    ProjectElement *solution = system->solution();
    ProjectElement *existing = system->solutionMap().value(QStringLiteral("L"));

    // L is already below S, so the import hands back the node that exists instead of a second one.
    EXPECT_EQ(system->importSolutionFile(solution, at(QStringLiteral("lib/L.qoProject")), nullptr, nullptr), existing);
    for (const char *name : {"S.qoProject", "lib/L.qoProject"}) {
        SCOPED_TRACE(name);
        try {
            // Here the importing solution is L. S encloses it and L is the file itself, so either
            // import would close a cycle.
            system->importSolutionFile(existing, at(QString::fromLatin1(name)), nullptr, nullptr);
            ADD_FAILURE() << "importing the file itself or one that encloses it";
        } catch (const SolutionLoadError &error) {
            EXPECT_TRUE(error.message.startsWith(QStringLiteral(" solution already loaded"))) << error.text().toStdString();
        }
    }
    write(QStringLiteral("lib/N.qoProject"), solutionText(" Name=\"N\"", "  <import file_name=\"L.qoProject\"/>\n"));
    ProjectElement *nested = system->importSolutionFile(solution, at(QStringLiteral("lib/N.qoProject")), nullptr, nullptr);
    ASSERT_NE(nested, nullptr);
    // The three are S, L and N; the import of L inside N adds none.
    EXPECT_EQ(system->solutionMap().size(), 3) << "a file the solution holds already is not read again";
    ProjectElement *added = system->importSolutionFile(solution, at(QStringLiteral("more/M.qoProject")), nullptr, nullptr);
    ASSERT_NE(added, nullptr);
    // Given as a full path, stored relative to the folder of S.
    EXPECT_EQ(added->property(QStringLiteral("file_name")), QStringLiteral("more/M.qoProject"));
    EXPECT_TRUE(added->isImported());
    EXPECT_EQ(system->findProject(solution, QStringLiteral("PM(M)")), system->findChild(added, QStringLiteral("PM")));
}

} // namespace
