/*
 * Tests how solution files are loaded, saved, created and watched for changes on disk, using real
 * files below the fixture's root. The demo texts serve both as input and as expected output, so a
 * change in the writer's layout shows up as a difference in bytes. Tests on the demo write its
 * files first, load them with prepareSolution, and then save or touch them. An imported solution
 * has a file of its own: the outer file holds just an import element for it, and the two are saved
 * by separate calls.
 */
#include "SolutionFixture.h"
#include "testsupport/FileSizeLimit.h"

#include "project/ProjectSystem.h"

#include <QDateTime>

#include <sys/resource.h>

#include <csignal>

namespace {

const QString common = QStringLiteral("Common");

// A solution as the writer lays it out: sorted attributes, two-blank indent, long tags
// wrapped, a dynamic folder, a UTF-8 value and a read-only import in a sub-folder.
const QByteArray demoSolution = R"(<!DOCTYPE Meridix_Project_File>
<solution Name="Demo" target="20" version="2">
  <configuration Name="Base" hidden="Yes" />
  <configuration Name="Debug" inherited_configurations="Base" />
  <configuration
    Name="Release"
    c_preprocessor_definitions="NDEBUG"
    inherited_configurations="Base" />
  <project Name="App">
    <configuration
      Name="Common"
      project_directory="app"
      project_type="Executable" />
    <folder Name="Source Files">
      <configuration Name="Common" filter="c;cpp;s" />
      <file file_name="main.c" />
      <file file_name="util.c">
        <configuration Name="Debug" build_exclude_from_build="Yes" />
      </file>
    </folder>
    <folder
      Name="Drivers"
      exclude="*.bak"
      filter="*.c;*.h"
      path="drivers"
      recurse="Yes">
      <configuration Name="Common" c_user_include_directories="drivers" />
    </folder>
    <file Description="Résumé of the project" file_name="README.txt" />
  </project>
  <import can_modify_solution="No" file_name="lib/Lib.qoProject" />
</solution>
)";

// The solution element has no file_name here. That attribute stands in the import element of the
// outer solution, and saving this file must leave it out.
const QByteArray libProject = R"(<!DOCTYPE Meridix_Project_File>
<solution Name="Lib" target="20" version="2">
  <project Name="Lib">
    <configuration Name="Common" project_type="Library" />
    <file file_name="lib.c" />
  </project>
</solution>
)";

class SolutionFileTest : public SolutionTest
{
protected:
    void writeDemo()
    {
        write(QStringLiteral("Demo.qoProject"), demoSolution);
        write(QStringLiteral("lib/Lib.qoProject"), libProject);
        // These three files feed the dynamic folder Drivers. uart.c matches its filter, uart.bak
        // is excluded, and spi.h is found only because the folder recurses.
        write(QStringLiteral("app/drivers/uart.c"), "int uart;\n");
        write(QStringLiteral("app/drivers/uart.bak"), "old\n");
        write(QStringLiteral("app/drivers/spi/spi.h"), "#pragma once\n");
    }

    // Looked up by name on each call, so the result belongs to the tree that the last
    // prepareSolution built.
    ProjectElement *importedLib() const
    {
        return system->solutionMap().value(QStringLiteral("Lib"), nullptr);
    }
};

TEST_F(SolutionFileTest, LoadSaveAndReloadKeepTreeAndBytes)
{
    writeDemo();
    system->prepareSolution(at(QStringLiteral("Demo.qoProject")), nullptr, nullptr, nullptr);
    // A text picture of the whole tree, compared with the one after saving and loading again.
    const QStringList opened = outline(system->solution());
    ASSERT_NE(importedLib(), nullptr);
    // The node comes from reading the directory, not from the solution file. Its path is relative
    // to the project's directory app, so app/drivers/spi/spi.h becomes drivers/spi/spi.h.
    EXPECT_TRUE(opened.contains(QStringLiteral("        file file_name=drivers/spi/spi.h {read-only}")))
        << opened.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(opened.contains(QStringLiteral("  solution Name=Lib file_name=lib/Lib.qoProject target=20 version=2 "
                                               "{imported} {read-only}")))
        << opened.join(QLatin1Char('\n')).toStdString();
    // Loading adds nodes for the dynamic folder and the import, but that must not count as a
    // change.
    EXPECT_FALSE(anyModified(system->solution()));

    ASSERT_TRUE(system->saveProjectFile(system->solution())) << system->saveErrorText().toStdString();
    ASSERT_TRUE(system->saveProjectFile(importedLib())) << system->saveErrorText().toStdString();
    // Equal bytes also show that the files found for Drivers are not written out; the text holds
    // just the folder with its path and filters.
    EXPECT_EQ(read(QStringLiteral("Demo.qoProject")), demoSolution.toStdString());
    EXPECT_EQ(read(QStringLiteral("lib/Lib.qoProject")), libProject.toStdString());
    EXPECT_FALSE(importedLib()->isModifiable()) << "saving its own file keeps the import read-only";

    system->prepareSolution(at(QStringLiteral("Demo.qoProject")), nullptr, nullptr, nullptr);
    EXPECT_EQ(outline(system->solution()), opened);
}

TEST_F(SolutionFileTest, ChangedValuesAreWrittenAndOnlyThey)
{
    writeDemo();
    system->prepareSolution(at(QStringLiteral("Demo.qoProject")), nullptr, nullptr, nullptr);
    ProjectElement *app = system->findProject(system->solution(), QStringLiteral("App"));
    ASSERT_NE(app, nullptr);
    // App has no Debug element yet, so the writer has to add one for this value.
    system->setPropertyByName(app, QStringLiteral("build_quietly"), QStringLiteral("Debug"), QStringLiteral("Yes"));
    ASSERT_TRUE(system->saveProjectFile(system->solution()));
    QByteArray expected = demoSolution;
    // The end of the project followed by the import occurs once in the text, so this replaces a
    // single spot. The new element is expected last in the project, behind its files and not
    // beside Common.
    expected.replace("  </project>\n  <import",
                     "    <configuration Name=\"Debug\" build_quietly=\"Yes\" />\n  </project>\n  <import");
    EXPECT_EQ(read(QStringLiteral("Demo.qoProject")), expected.toStdString());
}

TEST_F(SolutionFileTest, WriterRulesForTargetNamesImportsAndDynamicFolders)
{
    ProjectElement *solution = system->newSolution(QStringLiteral("Fresh"), root);
    ASSERT_NE(solution, nullptr);
    EXPECT_TRUE(solution->isModified());
    ProjectElement *project = system->createProject(solution, QStringLiteral("P"), at(QStringLiteral("p")),
                                                    QStringLiteral("Executable"));
    auto *unnamed = new ProjectElement(QStringLiteral("folder"));
    // An empty name and a file_name on a folder are both things the writer must drop, from the
    // node as well as from the file. What remains of this folder is <folder/>.
    unnamed->setName(QString());
    unnamed->setProperty(QStringLiteral("file_name"), QStringLiteral("stale"));
    system->appendChild(project, unnamed);
    // The file must be there before makeDynamicFolder reads the directory. The folder's path gen
    // is relative to the project's directory p.
    write(QStringLiteral("p/gen/a.c"), "a\n");
    ProjectElement *dynamic = system->findOrCreateFolder(project, QStringLiteral("Gen"), QString());
    system->makeDynamicFolder(dynamic, QStringLiteral("gen"), QString(), false, QString());
    system->setPropertyByName(dynamic, QStringLiteral("build_exclude_from_build"), common, QStringLiteral("No"));
    ASSERT_EQ(system->fileNodes(dynamic).size(), 1);

    // The file is called Part while the solution inside is called Lib, so a mix-up of file name
    // and solution name would show.
    write(QStringLiteral("sub/Part.qoProject"), libProject);
    ProjectElement *part = system->importSolutionFile(solution, at(QStringLiteral("sub/Part.qoProject")), nullptr, nullptr);
    ASSERT_NE(part, nullptr);
    // The path is kept relative to the directory of the outer solution.
    EXPECT_EQ(part->property(QStringLiteral("file_name")), QStringLiteral("sub/Part.qoProject"));

    int saved = 0;
    QObject::connect(system.get(), &ProjectSystem::fileSaved, [&saved](const Path &) { ++saved; });
    ASSERT_TRUE(system->saveProjectFile(solution));
    ASSERT_TRUE(system->saveProjectFile(part));
    // One signal for each of the two calls: saving the outer solution does not save the import as
    // well.
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(solution->property(QStringLiteral("target")), QStringLiteral("20"));
    EXPECT_FALSE(unnamed->hasProperty(QStringLiteral("Name"))) << "an empty name is dropped for good";
    EXPECT_FALSE(unnamed->hasProperty(QStringLiteral("file_name")));
    // The attribute is left out of the import's own file but must stay on the node, as the outer
    // solution needs it to write its import element.
    EXPECT_EQ(part->property(QStringLiteral("file_name")), QStringLiteral("sub/Part.qoProject"));
    EXPECT_TRUE(part->isImported());
    EXPECT_FALSE(anyModified(solution));

    // Wrapping goes by the length of a tag, not by the number of attributes: Gen keeps five on one
    // line, while the project's configuration is wrapped with three. Empty exclude and filter
    // values are written, and the file a.c found in the dynamic folder is not.
    EXPECT_EQ(read(QStringLiteral("Fresh.qoProject")), std::string(R"(<!DOCTYPE Meridix_Project_File>
<solution Name="Fresh" target="20" version="2">
  <project Name="P">
    <configuration
      Name="Common"
      project_directory="p"
      project_type="Executable" />
    <folder/>
    <folder Name="Gen" exclude="" filter="" path="gen" recurse="No">
      <configuration Name="Common" build_exclude_from_build="No" />
    </folder>
  </project>
  <import file_name="sub/Part.qoProject" />
</solution>
)"));
    EXPECT_EQ(read(QStringLiteral("sub/Part.qoProject")), libProject.toStdString()) << "its own file names no file";
}

TEST_F(SolutionFileTest, NewSolutionKeepsAnExistingFileUnlessAskedToOverwrite)
{
    write(QStringLiteral("Old.qoProject"), demoSolution);
    EXPECT_EQ(system->newSolution(QStringLiteral("Old"), root), nullptr);
    EXPECT_FALSE(system->hasSolution());
    EXPECT_EQ(read(QStringLiteral("Old.qoProject")), demoSolution.toStdString());

    ProjectElement *solution = system->newSolution(QStringLiteral("Old"), root, true);
    ASSERT_NE(solution, nullptr);
    // A file already exists at this path, so the solution takes a valid time from it. The nested
    // one below has no file yet and gets none.
    EXPECT_TRUE(solution->fileTime().isValid());
    EXPECT_EQ(read(QStringLiteral("Old.qoProject")), demoSolution.toStdString()) << "nothing is written before a save";

    // Missing directories are created right here, whereas the solution file appears only with a
    // save. saveProjectFileAs, in contrast, creates no directories.
    ProjectElement *nested = system->newSolution(QStringLiteral("New"), at(QStringLiteral("deep/er")));
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("deep/er"))).isDir());
    EXPECT_EQ(nested->property(QStringLiteral("version")), QStringLiteral("2"));
    EXPECT_FALSE(nested->fileTime().isValid());
}


TEST_F(SolutionFileTest, FailedSaveLeavesTheOldFileAndTheFlags)
{
    writeDemo();
    system->prepareSolution(at(QStringLiteral("Demo.qoProject")), nullptr, nullptr, nullptr);
    ProjectElement *solution = system->solution();
    const QDateTime time = solution->fileTime();
    // 4000 characters make the new text far longer than the 512 bytes allowed below, so the write
    // is bound to fail.
    system->setPropertyByName(solution, QStringLiteral("macros"), common, QString(4000, QLatin1Char('x')));
    int saved = 0;
    QObject::connect(system.get(), &ProjectSystem::fileSaved, [&saved](const Path &) { ++saved; });
    {
        // The block keeps the limit to this one save; it is gone before the checks that follow.
        FileSizeLimit limit(512);
        EXPECT_FALSE(system->saveProjectFile(solution));
    }
    EXPECT_EQ(read(QStringLiteral("Demo.qoProject")), demoSolution.toStdString()) << "the old file is whole";
    EXPECT_TRUE(system->saveErrorText().contains(QStringLiteral("couldn't write"))) << system->saveErrorText().toStdString();
    EXPECT_EQ(saved, 0);
    // File time and modified flag must stay as they were, since nothing new has reached the disk
    // and the change still waits to be saved.
    EXPECT_EQ(solution->fileTime(), time);
    EXPECT_TRUE(system->isModified(solution, false));
    // QDir::Files lists the files directly in root, so the directories app and lib don't appear.
    const QStringList left = QDir(root).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("Demo.qoProject")}) << "no temporary file stays behind";
}

TEST_F(SolutionFileTest, SaveAsWritesACopyAndKeepsThePath)
{
    writeDemo();
    system->prepareSolution(at(QStringLiteral("Demo.qoProject")), nullptr, nullptr, nullptr);
    ProjectElement *solution = system->solution();
    // A copy taken before the saves, so the comparisons below don't depend on the node they check.
    const Path original = solution->path();
    ASSERT_TRUE(system->saveProjectFileAs(solution, at(QStringLiteral("Copy.qoProject"))));
    EXPECT_EQ(solution->path(), original);
    EXPECT_EQ(read(QStringLiteral("Copy.qoProject")), demoSolution.toStdString());
    EXPECT_FALSE(system->saveProjectFileAs(solution, at(QStringLiteral("missing/dir/Copy.qoProject"))))
        << "writing creates no directories";
    // Checked again after the failed call, which must not leave the target's path on the solution
    // either.
    EXPECT_EQ(solution->path(), original);
}

TEST_F(SolutionFileTest, ChangesOnDiskAreSeenAndDeletedFilesIgnored)
{
    writeDemo();
    system->prepareSolution(at(QStringLiteral("Demo.qoProject")), nullptr, nullptr, nullptr);
    EXPECT_FALSE(system->projectFilesChangedOnDisk());

    QFile lib(at(QStringLiteral("lib/Lib.qoProject")));
    ASSERT_TRUE(lib.open(QIODevice::ReadWrite));
    // Only the time is changed, not the contents. A minute ahead of now differs from the loaded
    // time even where the file system stores times coarsely.
    ASSERT_TRUE(lib.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    lib.close();
    // The outer file is untouched, so this shows that the files of imports are compared too.
    EXPECT_TRUE(system->projectFilesChangedOnDisk());

    // Removes the one file that differed. A missing file is not reported as changed, so the answer
    // goes back to false.
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("lib/Lib.qoProject"))));
    EXPECT_FALSE(system->projectFilesChangedOnDisk());
}

} // namespace
