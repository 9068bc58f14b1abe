// The steps a build, rebuild and clean issue for small solutions, run for real through the
// build driver on one builder.
#include "BuildTestFixture.h"

#include "build/Idler.h"
#include "build/NullBuilder.h"
#include "project/BuildRequestFlags.h"

#include <QDirIterator>
#include <QFile>

namespace {

const QString debug = QStringLiteral("Debug");
// The kinds of log line that steps() keeps. The run, activity, err and terminated lines are left
// out, so tests that need them ask linesOf or logOf.
const QStringList stepLines = {QStringLiteral("group"), QStringLiteral("status"), QStringLiteral("error"),
                               QStringLiteral("note")};

// Each test lays out a small solution, runs build() on a node and compares the log the builder
// kept. File times decide what is out of date, so the tests move the whole tree into the past with
// ageTree and then touch just the file whose effect they want to see.
class StepGeneratorTest : public BuildTestFixture
{
protected:
    // App (main.c, which includes inc/config.h) links the library Lib (lib.c, lib.test.c).
    void makeTwoProjects()
    {
        lib = addProject(QStringLiteral("Lib"), QStringLiteral("Library"));
        addFile(lib, QStringLiteral("lib.c"), "int lib;\n");
        addFile(lib, QStringLiteral("src/lib.test.c"), "int test;\n");
        app = addProject(QStringLiteral("App"));
        writeFile(QStringLiteral("App/inc/config.h"), "#define X 1\n");
        addFile(app, QStringLiteral("main.c"), "#include \"inc/config.h\"\nint main;\n");
        set(app, QStringLiteral("project_dependencies"), QStringLiteral("Lib"));
        set(app, QStringLiteral("link_dependent_projects"), QStringLiteral("Yes"));
        set(app, QStringLiteral("linker_map_file"), QStringLiteral("No"));
        // Sources 100 seconds old leave no doubt that the outputs of the first build are newer,
        // even where file times are coarse.
        ageTree(-100);
    }

    // Tests compare the result with 1 after steps have run well, 0 when everything is up to date
    // and 2 when a failure stopped the build.
    int build(ProjectElement *node, quint32 flags)
    {
        // A new builder for each call starts with an empty log, so steps() shows the latest build
        // alone and not the sum of several.
        builder = std::make_unique<TestBuilder>();
        // The array holds one builder, matching the count of 1 passed below. Steps therefore do
        // not run side by side, and their order can be compared as an exact list.
        Builder *builders[] = {builder.get()};
        Idler idler;
        return system->build(node, debug, 1, builders, &idler, flags, true, false);
    }

    QStringList steps() const { return linesOf(*builder, stepLines); }

    // Every file of the solution folder gets the same time, seconds from now.
    void ageTree(int seconds)
    {
        const QDateTime time = QDateTime::currentDateTime().addSecs(seconds);
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // setFileTime needs an open file. ReadWrite keeps the contents, whereas WriteOnly
            // alone would truncate the file.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(time, QFileDevice::FileModificationTime);
        }
    }

    // makeTwoProjects fills both pointers. Tests that need a single project set app themselves or
    // use a local node, and lib then stays null.
    ProjectElement *lib = nullptr;
    ProjectElement *app = nullptr;
    // Null until the first build(), so steps() and the log helpers may be used only after one. The
    // next build() destroys it together with its log.
    std::unique_ptr<TestBuilder> builder;
};

} // namespace

TEST_F(StepGeneratorTest, TwoProjectsBuildInDependencyOrderAndThenAreUpToDate)
{
    makeTwoProjects();
    EXPECT_EQ(build(app, 0), 1);
    // Lib comes first although app is the node being built, because app names it as a dependency.
    // Within a project the sources follow the order in which they were added, and the archive or
    // link step comes last.
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("group Compiling 'lib.c'"), QStringLiteral("group Compiling 'lib.test.c'"),
                                    QStringLiteral("group Archiving 'Lib.a'"), QStringLiteral("group Compiling 'main.c'"),
                                    QStringLiteral("group Linking 'App.elf'")}));
    // The library is passed to the link after the object of main.c, and by absolute path, while
    // the object is relative to the project folder. The log writes <root> for the solution folder.
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("run")}).last(),
              QStringLiteral("run build_test_tool link <root>/App/Output/Debug/Exe/App.elf Output/App Debug/Obj/main.o "
                             "<root>/Lib/Output/Debug/Exe/Lib.a"));
    // Just the last suffix is replaced: lib.test.c becomes lib.test.o and lib.test.d, so it cannot
    // collide with the outputs of lib.c.
    EXPECT_TRUE(exists(QStringLiteral("Lib/Output/Lib Debug/Obj/lib.test.o")));
    EXPECT_TRUE(exists(QStringLiteral("Lib/Output/Lib Debug/Obj/lib.test.d")));
    EXPECT_TRUE(exists(QStringLiteral("App/Output/Debug/Exe/App.elf")));

    // Sources and outputs now carry the same time, and the next build still returns 0. An equal
    // time therefore counts as up to date; an input has to be newer than its output to cause work.
    ageTree(-50);
    EXPECT_EQ(build(app, 0), 0);
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("status 'Output/Lib Debug/Obj/lib.o' is up to date"),
                                    QStringLiteral("status 'Output/Lib Debug/Obj/lib.test.o' is up to date"),
                                    QStringLiteral("status 'Output/Debug/Exe/Lib.a' is up to date"),
                                    QStringLiteral("status 'Output/App Debug/Obj/main.o' is up to date"),
                                    QStringLiteral("status 'Output/Debug/Exe/App.elf' is up to date")}));
    // BuildQuiet does not change the result, it drops the five status lines seen just before.
    EXPECT_EQ(build(app, BuildQuiet), 0);
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(StepGeneratorTest, ChangedHeaderSourceOrPropertyRebuildsWhatDependsOnIt)
{
    makeTwoProjects();
    ASSERT_EQ(build(app, 0), 1);
    ageTree(-50);

    // After the ageing this header is the one file with a current time. main.c is untouched, so
    // its compile must come from the include, and the link follows because main.o is made anew.
    // Lib does not use the header and stays up to date.
    writeFile(QStringLiteral("App/inc/config.h"), "#define X 2\n");
    EXPECT_EQ(build(app, 0), 1);
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("status 'Output/Lib Debug/Obj/lib.o' is up to date"),
                                    QStringLiteral("status 'Output/Lib Debug/Obj/lib.test.o' is up to date"),
                                    QStringLiteral("status 'Output/Debug/Exe/Lib.a' is up to date"),
                                    QStringLiteral("group Compiling 'main.c'"), QStringLiteral("group Linking 'App.elf'")}));
    // A single activity line gives the reason for the work, naming the newer input and the output
    // it was compared with. The times in parentheses change from run to run, so only the text
    // around them is matched.
    const QStringList activity = linesOf(*builder, {QStringLiteral("activity")});
    ASSERT_EQ(activity.size(), 1);
    EXPECT_TRUE(activity.first().startsWith(QStringLiteral("activity <root>/App/inc/config.h (")));
    EXPECT_TRUE(activity.first().contains(QStringLiteral(") is newer than Output/App Debug/Obj/main.o (")));

    ageTree(-40);
    // The change travels through the outputs: lib.c is compiled, Lib.a is archived again and
    // App.elf is linked again. lib.test.c and main.c have no newer input and do not appear; with
    // BuildQuiet they leave no status line either.
    writeFile(QStringLiteral("Lib/lib.c"), "int lib2;\n");
    EXPECT_EQ(build(app, BuildQuiet), 1);
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("group Compiling 'lib.c'"), QStringLiteral("group Archiving 'Lib.a'"),
                                    QStringLiteral("group Linking 'App.elf'")}));

    ageTree(-30);
    // No file is newer this time; the changed definition alone has to trigger the compile. It is
    // set on Lib for Common and takes effect in the Debug build. Each of Lib's two sources gives
    // one note, while main.c belongs to App and is not compiled.
    system->setPropertyValue(lib, system->findPropertyClass(QStringLiteral("c_preprocessor_definitions")),
                             QStringLiteral("Common"), QStringLiteral("LEVEL=2"));
    EXPECT_EQ(build(app, 0), 1);
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("group"), QStringLiteral("note")}),
              // Said while the item is recorded, so ahead of its replayed groups.
              (QStringList{QStringLiteral("note Preprocessor Definitions property has changed."),
                           QStringLiteral("note Preprocessor Definitions property has changed."),
                           QStringLiteral("group Compiling 'lib.c'"),
                           QStringLiteral("group Compiling 'lib.test.c'"), QStringLiteral("group Archiving 'Lib.a'"),
                           QStringLiteral("group Linking 'App.elf'")}));
}

TEST_F(StepGeneratorTest, CleanRemovesEveryOutputAndRebuildMakesThemAgain)
{
    makeTwoProjects();
    ASSERT_EQ(build(app, 0), 1);
    const QStringList outputs = {QStringLiteral("Lib/Output/Lib Debug/Obj/lib.o"), QStringLiteral("Lib/Output/Lib Debug/Obj/lib.d"),
                                 QStringLiteral("Lib/Output/Debug/Exe/Lib.a"), QStringLiteral("App/Output/App Debug/Obj/main.o"),
                                 QStringLiteral("App/Output/Debug/Exe/App.elf")};
    // With BuildNoCommands the outputs are removed and nothing is compiled afterwards. The same
    // flags without it, further down, remove and then build again.
    const quint32 clean = BuildRemoveOutputs | BuildForce | BuildNoCommands;
    EXPECT_EQ(build(app, clean), 1);
    EXPECT_TRUE(linesOf(*builder, {QStringLiteral("group"), QStringLiteral("run")}).isEmpty());
    EXPECT_TRUE(logOf(*builder).contains(QStringLiteral("note Remove <root>/App/Output/Debug/Exe/App.elf")));
    for (const QString &output : outputs)
        EXPECT_FALSE(exists(output)) << output.toStdString();
    // The outputs are already gone, yet a clean still returns 1, and with BuildQuiet it writes
    // nothing at all to the log.
    EXPECT_EQ(build(app, clean | BuildQuiet), 1);
    EXPECT_TRUE(builder->log.isEmpty());

    EXPECT_EQ(build(app, BuildRemoveOutputs | BuildForce), 1);
    // Five groups mean that nothing was skipped: two compiles and the archive for Lib, one compile
    // and the link for App.
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("group")}).size(), 5);
    for (const QString &output : outputs)
        EXPECT_TRUE(exists(output)) << output.toStdString();
}

TEST_F(StepGeneratorTest, FailedCompileStopsTheProjectBeforeItsLink)
{
    makeTwoProjects();
    // Files compile in the order they were added, so main.c still succeeds, broken.c fails and
    // after.c must not be reached.
    addFile(app, QStringLiteral("broken.c"), "#error no good\n");
    addFile(app, QStringLiteral("after.c"), "int after;\n");
    EXPECT_EQ(build(app, 0), 2);
    // The list has six entries and mid(0, 5) cuts off the last, because steps() does not collect
    // terminated lines; that one is looked up in the whole log below. The fifth entry is the
    // failing compile, so neither after.c nor the link has a group.
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("group Compiling 'lib.c'"), QStringLiteral("group Compiling 'lib.test.c'"),
                                    QStringLiteral("group Archiving 'Lib.a'"), QStringLiteral("group Compiling 'main.c'"),
                                    QStringLiteral("group Compiling 'broken.c'"), QStringLiteral("terminated")}
                                   .mid(0, 5)));
    // The two blanks after "error:" belong to the expected text, as one of them comes from the
    // source line after #error.
    EXPECT_TRUE(logOf(*builder).contains(QStringLiteral("err broken.c:1:1: error:  no good")));
    EXPECT_TRUE(logOf(*builder).contains(QStringLiteral("terminated")));
    EXPECT_FALSE(exists(QStringLiteral("App/Output/App Debug/Obj/broken.o")));
    EXPECT_FALSE(exists(QStringLiteral("App/Output/Debug/Exe/App.elf")));
}

TEST_F(StepGeneratorTest, DuplicateObjectStopsTheLink)
{
    app = addProject(QStringLiteral("App"));
    // The folder of a source is not part of its object name, so both files map to Output/App
    // Debug/Obj/util.o. The build has to report this and return 2 instead of linking one of them
    // twice.
    addFile(app, QStringLiteral("a/util.c"), "int a;\n");
    addFile(app, QStringLiteral("b/util.c"), "int b;\n");
    EXPECT_EQ(build(app, BuildQuiet), 2);
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("error")}),
              QStringList{QStringLiteral("error The object file Output/App Debug/Obj/util.o has been supplied more than once")});
    EXPECT_FALSE(exists(QStringLiteral("App/Output/Debug/Exe/App.elf")));
}

TEST_F(StepGeneratorTest, UnityFolderIsCompiledAsOneFileUnlessUnityBuildsAreOff)
{
    app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("linker_map_file"), QStringLiteral("No"));
    // The folder carries the unity settings. Its sources are joined into one generated file in the
    // object folder, except those that match the exclude filter, here f2_alone.c.
    ProjectElement *unity = addFolder(app, QStringLiteral("Fast"));
    set(unity, QStringLiteral("unity_build_file_name"), QStringLiteral("$(IntDir)/fast_unity.c"));
    set(unity, QStringLiteral("unity_build_exclude_filter"), QStringLiteral("*_alone.c"));
    addFile(unity, QStringLiteral("f1.c"), "int f1;\n");
    addFile(unity, QStringLiteral("f2_alone.c"), "int f2;\n");
    addFile(unity, QStringLiteral("f3.c"), "int f3;\n");
    // The modified mark is cleared after the setup so that the check further down shows whether
    // the build itself marked the folder as changed.
    system->clearModified(app, true);
    EXPECT_EQ(build(app, BuildQuiet), 1);
    // The excluded file is compiled by itself and comes first; the joined file follows under the
    // name of the folder, not that of the generated source.
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("group Compiling 'f2_alone.c'"), QStringLiteral("group Compiling 'Fast'"),
                                    QStringLiteral("group Linking 'App.elf'")}));
    QFile unityFile(path(QStringLiteral("App/Output/App Debug/Obj/fast_unity.c")));
    ASSERT_TRUE(unityFile.open(QIODevice::ReadOnly));
    // One include line per joined source, with an absolute path, so the generated file compiles
    // from the object folder although the sources lie in the project folder.
    EXPECT_EQ(unityFile.readAll(), "#include \"" + path(QStringLiteral("App/f1.c")).toUtf8() + "\"\n#include \""
                                       + path(QStringLiteral("App/f3.c")).toUtf8() + "\"\n");
    EXPECT_FALSE(unity->isModified());

    // With BuildNoUnity each source is compiled separately. BuildForce is added so that
    // f2_alone.c, whose object already exists from the build before, appears in the list as well.
    EXPECT_EQ(build(app, BuildQuiet | BuildNoUnity | BuildForce), 1);
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("group Compiling 'f1.c'"), QStringLiteral("group Compiling 'f2_alone.c'"),
                                    QStringLiteral("group Compiling 'f3.c'"), QStringLiteral("group Linking 'App.elf'")}));
}

TEST_F(StepGeneratorTest, CustomCompileAndLinkCommandsRunAroundTheirSteps)
{
    app = addProject(QStringLiteral("App"));
    set(app, QStringLiteral("linker_map_file"), QStringLiteral("No"));
    // The quotes keep a tool path with blanks together as one program name.
    const QString tool = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    // The command run before the compile writes gen/made.c and names it as its output. That file
    // is then compiled in place of gen.c, while the object keeps the name gen.o. The command run
    // after the compile gets that object by its relative path.
    ProjectElement *generated = addFile(app, QStringLiteral("gen.c"));
    set(generated, QStringLiteral("compile_pre_build_command"), tool + QStringLiteral(" append gen/made.c \"int made;\""));
    set(generated, QStringLiteral("compile_pre_build_command_wd"), QStringLiteral("$(ProjectDir)"));
    set(generated, QStringLiteral("compile_pre_build_command_output_file_name"), QStringLiteral("gen/made.c"));
    set(generated, QStringLiteral("compile_post_build_command"), tool + QStringLiteral(" append log \"$(RelTargetPath)\""));
    set(app, QStringLiteral("linker_post_build_command"),
        tool + QStringLiteral(" append log first &&  && ") + tool + QStringLiteral(" append log \"$(TargetPath)\" &&   && "));
    set(app, QStringLiteral("linker_post_build_command_wd"), QStringLiteral("$(ProjectDir)/post"));
    // The external command replaces the built-in assembler for this file and gets source, object
    // and dependency file as absolute paths. Its object still joins the link after gen.o.
    ProjectElement *external = addFile(app, QStringLiteral("ext.s"), "nop\n");
    set(external, QStringLiteral("external_assemble_command"),
        tool + QStringLiteral(" compile \"$(InputPath)\" \"$(TargetPath)\" \"$(DependencyPath)\""));

    EXPECT_EQ(build(app, BuildQuiet), 1);
    // The pre-compile, post-compile and post-link group titles end in a blank, and the comparison
    // is exact. The post-link sequence has four parts, two of them blank, yet only two run lines
    // follow its group.
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("group"), QStringLiteral("run")}),
              (QStringList{QStringLiteral("group Pre-compile command "),
                           QStringLiteral("run build_test_tool append gen/made.c int made;"),
                           QStringLiteral("group Compiling 'gen.c'"),
                           QStringLiteral("run build_test_tool compile <root>/App/gen/made.c <root>/App/Output/App Debug/Obj/gen.o "
                                          "<root>/App/Output/App Debug/Obj/gen.d"),
                           QStringLiteral("group Post-compile command "),
                           QStringLiteral("run build_test_tool append log Output/App Debug/Obj/gen.o"),
                           QStringLiteral("group Assembling 'ext.s'"),
                           QStringLiteral("run build_test_tool compile <root>/App/ext.s <root>/App/Output/App Debug/Obj/ext.o "
                                          "<root>/App/Output/App Debug/Obj/ext.d"),
                           QStringLiteral("group Linking 'App.elf'"),
                           QStringLiteral("run build_test_tool link <root>/App/Output/Debug/Exe/App.elf Output/App Debug/Obj/gen.o "
                                          "Output/App Debug/Obj/ext.o"),
                           QStringLiteral("group Post-link command "),
                           QStringLiteral("run build_test_tool append log first"),
                           QStringLiteral("run build_test_tool append log <root>/App/Output/Debug/Exe/App.elf")}));
    // The command names its file just as "log", so finding it in App/post shows that the command
    // ran in its own working directory. Both runs append to the same file, in the order of the
    // sequence.
    QFile log(path(QStringLiteral("App/post/log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "first\n" + path(QStringLiteral("App/Output/Debug/Exe/App.elf")).toUtf8() + "\n");
}

TEST_F(StepGeneratorTest, StagingCopiesEachFileAndRunsThePostStageCommandOnce)
{
    ProjectElement *stage = addProject(QStringLiteral("Stage"), QStringLiteral("Staging"));
    // The subfolder is kept in the staged tree: doc/a.txt is copied to doc/a.txt below the output
    // folder, whereas b.txt lands directly in it.
    addFile(stage, QStringLiteral("doc/a.txt"), "a\n");
    addFile(stage, QStringLiteral("b.txt"), "b\n");
    set(stage, QStringLiteral("stage_set_readonly"), QStringLiteral("Yes"));
    const QString tool = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    set(stage, QStringLiteral("stage_post_build_command"), tool + QStringLiteral(" append staged.log done"));
    ageTree(-100);

    EXPECT_EQ(build(stage, BuildQuiet), 1);
    // Each file is copied first and made read-only afterwards. The post-stage command belongs to
    // the project, not to a file, so it runs once after the last copy.
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("group"), QStringLiteral("run")}),
              (QStringList{QStringLiteral("group Copying 'a.txt'"),
                           QStringLiteral("run pcopy doc/a.txt <root>/Stage/Output/Debug/Exe/doc/a.txt"),
                           QStringLiteral("run fmode -w <root>/Stage/Output/Debug/Exe/doc/a.txt"),
                           QStringLiteral("group Copying 'b.txt'"),
                           QStringLiteral("run pcopy b.txt <root>/Stage/Output/Debug/Exe/b.txt"),
                           QStringLiteral("run fmode -w <root>/Stage/Output/Debug/Exe/b.txt"),
                           QStringLiteral("group Post-stage command"), QStringLiteral("run build_test_tool append staged.log done")}));
    const QFileInfo staged(path(QStringLiteral("Stage/Output/Debug/Exe/doc/a.txt")));
    EXPECT_TRUE(staged.exists());
    EXPECT_FALSE(staged.permissions() & QFileDevice::WriteOwner);

    ageTree(-50);
    EXPECT_EQ(build(stage, 0), 0);
    // With both copies up to date there is no post-stage group either, so that command does not
    // run on its own. These status texts end with a full stop, unlike those of compile and link
    // steps.
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("status 'Output/Debug/Exe/doc/a.txt' is up to date."),
                                    QStringLiteral("status 'Output/Debug/Exe/b.txt' is up to date.")}));
}

// "a &&  && b" and a part of blanks alone run the parts that hold a command, never an empty one.
TEST_F(StepGeneratorTest, BlankPartsOfACommandSequenceAreNotStarted)
{
    ProjectElement *combine = addProject(QStringLiteral("All"), QStringLiteral("Combining"));
    // Neither input ends with a newline, so the joined output can be checked byte by byte.
    addFile(combine, QStringLiteral("one.bin"), "1");
    addFile(combine, QStringLiteral("two.bin"), "2");
    set(combine, QStringLiteral("combine_output_filepath"), QStringLiteral("$(OutDir)/all.bin"));
    set(combine, QStringLiteral("combine_set_readonly"), QStringLiteral("Don't"));
    const QString tool = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    set(combine, QStringLiteral("combine_command"),
        tool + QStringLiteral(" link \"$(CombiningOutputFilePath)\" $(CombiningRelInputPaths) &&   && ") + tool
            + QStringLiteral(" append \"$(CombiningOutputFilePath)\" end &&"));
    ageTree(-100);
    EXPECT_EQ(build(combine, BuildQuiet), 1);
    // The relative input paths expand to one argument for each file, in the order they were added.
    // The blank part between the two commands and the empty one at the end give neither a run nor
    // an error line.
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("group"), QStringLiteral("run"), QStringLiteral("error")}),
              (QStringList{QStringLiteral("group Combining 'All'"),
                           QStringLiteral("run build_test_tool link <root>/All/Output/Debug/Exe/all.bin one.bin two.bin"),
                           QStringLiteral("run build_test_tool append <root>/All/Output/Debug/Exe/all.bin end")}));
    QFile output(path(QStringLiteral("All/Output/Debug/Exe/all.bin")));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // The first command joins "1" and "2", the second appends "end" and a newline, so the result
    // proves that both ran in sequence.
    EXPECT_EQ(output.readAll(), "12end\n");

    ageTree(-50);
    EXPECT_EQ(build(combine, 0), 0);
    EXPECT_EQ(steps(), QStringList{QStringLiteral("status 'Output/Debug/Exe/all.bin' is up to date")});
    set(combine, QStringLiteral("combine_command"), QStringLiteral(" &&  && "));
    // BuildForce gets past the check that all.bin is up to date. The command then consists of
    // blank parts alone, so there is nothing to start and the result is 0.
    EXPECT_EQ(build(combine, BuildForce), 0);
    // The status is said while the item is recorded, ahead of the replayed group.
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("status nothing to do"), QStringLiteral("group Combining 'All'")}));
    EXPECT_EQ(linesOf(*builder, {QStringLiteral("run")}), QStringList());
}

TEST_F(StepGeneratorTest, ExternallyBuiltProjectRunsItsOwnCommands)
{
    ProjectElement *external = addProject(QStringLiteral("Ext"), QStringLiteral("Externally Built Executable"));
    const QString tool = QLatin1Char('"') + TestProjectSystem::tool() + QLatin1Char('"');
    set(external, QStringLiteral("external_build_file_name"), QStringLiteral("out/ext.elf"));
    set(external, QStringLiteral("external_build_command"), tool + QStringLiteral(" append out/ext.elf built"));
    set(external, QStringLiteral("external_clean_command"), tool + QStringLiteral(" append clean.log cleaned"));
    addFile(external, QStringLiteral("main.c"), "int x;\n");

    EXPECT_EQ(build(external, BuildQuiet), 1);
    // Although the project holds main.c, no compile or link group appears; the external command is
    // the whole build.
    EXPECT_EQ(steps(), QStringList{QStringLiteral("group Running Build command Ext")});
    // The output exists and nothing has changed, yet the result is 1 again, so an external build
    // command is not skipped as up to date.
    EXPECT_EQ(build(external, BuildQuiet), 1);
    EXPECT_EQ(build(external, BuildQuiet | BuildNoCommands), 0);
    // BuildNoCommands held back the build command just before, but the clean command still runs
    // under it, as its group and clean.log show. Unlike the clean of an ordinary project, this one
    // returns 0.
    EXPECT_EQ(build(external, BuildRemoveOutputs | BuildForce | BuildNoCommands), 0);
    EXPECT_EQ(steps(), QStringList{QStringLiteral("group Running Clean command Ext")});
    EXPECT_TRUE(exists(QStringLiteral("Ext/clean.log")));
}

TEST_F(StepGeneratorTest, CheckWithANullBuilderWritesNothing)
{
    makeTwoProjects();
    NullBuilder nothing;
    Idler idler;
    const quint32 check = BuildCheckOnly | BuildQuiet | BuildNoCommands;
    // In check mode the answer says whether work is pending: true before anything is built, false
    // once the outputs are there and the times are level.
    EXPECT_TRUE(system->buildProjectSteps(app, debug, &nothing, &idler, check));
    EXPECT_FALSE(exists(QStringLiteral("App/Output/App Debug/Obj/main.o")));
    // A real build is needed between the two checks, because the check itself leaves no outputs
    // behind.
    ASSERT_EQ(build(app, 0), 1);
    ageTree(-50);
    EXPECT_FALSE(system->buildProjectSteps(app, debug, &nothing, &idler, check));
    EXPECT_FALSE(system->buildProjectSteps(system->firstChild(system->findConfiguration(solution, debug)), debug,
                                           &nothing, &idler, 0));
}
