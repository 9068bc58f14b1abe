/*
 * Checks the file side of the project tree: how stored file names become paths, where added files
 * land, how nodes are found, and how list files, archives and file information are read. A file
 * node keeps its name as given; the system resolves it against the project directory, which in
 * turn falls back to the solution's directory. The resolved path is cached in the node, so several
 * tests depend on the order of setting, resolving and invalidating. Tests that need real files
 * write them below the fixture's root.
 */
#include "ProjectTreeFixture.h"

#include "base/TextFormatting.h"
#include "packages/PackageArchive.h"
#include "packages/PackageArchiveFile.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <QStringList>

namespace {

const QString common = QStringLiteral("Common");

class ProjectSystemFilesTest : public ProjectTreeTest
{
};

TEST_F(ProjectSystemFilesTest, FileNamesResolveAgainstTheProjectDirectory)
{
    const struct
    {
        const char *name;
        // Without a value, or with an empty one, names resolve against the solution's directory. A
        // relative value is itself taken from there: "sub" with src/main.c ends at /sub/src/main.c
        // below the root.
        const char *projectDirectory; // null: no value stored
        const char *fileName;
        // Given without the fixture's root, which the loop puts in front unless the path starts
        // with /w/ or /elsewhere.
        QString expected;
        // Judged on the resolved path: "sub" with ../lib/x.c gives /lib/x.c, which lies outside
        // /sub.
        bool inside;
    } cases[] = {
        {"no project directory: the solution's", nullptr, "src/main.c", "/src/main.c", true},
        {"relative project directory", "sub", "src/main.c", "/sub/src/main.c", true},
        {"empty project directory", "", "main.c", "/main.c", true},
        {"file beside the project", "sub", "../lib/x.c", "/lib/x.c", false},
        {"absolute file name outside", "sub", "/elsewhere/y.c", "/elsewhere/y.c", false},
        {"absolute project directory", "/w/p", "src/main.c", "/w/p/src/main.c", true},
        {"absolute project directory, file above", "/w/p", "../lib/x.c", "/w/lib/x.c", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own project, so no project directory carries over to the next one.
        ProjectElement *project = addProject(QString::fromLatin1(c.name));
        if (c.projectDirectory)
            setCommon(project, QStringLiteral("project_directory"), QString::fromLatin1(c.projectDirectory));
        ProjectElement *file = addFileNode(project, QString::fromLatin1(c.fileName));

        const QString expected = c.expected.startsWith(QLatin1String("/w/")) || c.expected.startsWith(QLatin1String("/elsewhere"))
                                     ? c.expected
                                     : root + c.expected;
        // This call resolves the name and fills the cache, so it has to come before the checks of
        // the node's state.
        EXPECT_EQ(system->path(file, common), Path(expected)) << system->filePath(file, common).toStdString();
        EXPECT_EQ(file->isInsideProjectDirectory(), c.inside);
        EXPECT_TRUE(file->isResolved()) << "a name without macros stays cached";
        // The relative name leads back to what was stored, with "../" for a file above the project
        // directory and the full path for /elsewhere/y.c.
        EXPECT_EQ(system->relativeFileName(file, common), QString::fromLatin1(c.fileName));
    }
}

TEST_F(ProjectSystemFilesTest, FileNameWithMacroResolvesAgainPerConfiguration)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    // The macro expands to the configuration's name, so one node stands for a different file in
    // Debug and in Release.
    ProjectElement *file = addFileNode(project, QStringLiteral("$(Configuration)/gen.c"));

    EXPECT_EQ(system->path(file, QStringLiteral("Debug")), Path(root + QStringLiteral("/Debug/gen.c")));
    EXPECT_TRUE(file->hasMacros());
    // The node must not count as resolved, or the Debug path would be returned for Release below.
    EXPECT_FALSE(file->isResolved());
    EXPECT_EQ(system->path(file, QStringLiteral("Release")), Path(root + QStringLiteral("/Release/gen.c")));
    // The relative name is returned with its macro expanded, not as stored.
    EXPECT_EQ(system->relativeFileName(file, QStringLiteral("Release")), QStringLiteral("Release/gen.c"));
}

TEST_F(ProjectSystemFilesTest, SettingTheFileNameDropsTheCacheButNotTheModifiedState)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    ProjectElement *file = addFileNode(project, QStringLiteral("a.c"));
    EXPECT_EQ(system->path(file, common), Path(root + QStringLiteral("/a.c")));
    // Clears the flag after the set-up, so the checks below see only what the two setters do.
    file->setModified(false);

    // Setting the name directly on the node drops the cached path, as the next lookup needs, but
    // does not count as a user's change.
    file->setFileName(QStringLiteral("b.c"));
    EXPECT_FALSE(file->isResolved());
    EXPECT_FALSE(file->isModified());
    EXPECT_EQ(system->path(file, common), Path(root + QStringLiteral("/b.c")));

    // The same change made through the system with true leaves the file marked as modified.
    system->setFileNameProperty(file, QStringLiteral("c.c"), true);
    EXPECT_TRUE(file->isModified());
    EXPECT_EQ(system->fileNameProperty(file), QStringLiteral("c.c"));
    // A null element is accepted and gives a null string.
    EXPECT_TRUE(system->fileNameProperty(nullptr).isNull());
}

TEST_F(ProjectSystemFilesTest, ProjectDirectoryIsRereadAfterInvalidation)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    ProjectElement *file = addFileNode(project, QStringLiteral("a.c"));
    EXPECT_EQ(system->path(file, common), Path(root + QStringLiteral("/a.c")));

    // Changing the project directory does not touch paths already cached in the file nodes, so the
    // old path is still returned.
    setCommon(project, QStringLiteral("project_directory"), QStringLiteral("app"));
    EXPECT_EQ(system->path(file, common), Path(root + QStringLiteral("/a.c"))) << "still cached";
    // Whoever changes a directory has to call this for the project; only then is the new directory
    // read.
    system->invalidatePaths(project);
    EXPECT_EQ(system->path(file, common), Path(root + QStringLiteral("/app/a.c")));
    EXPECT_EQ(system->projectDirectory(project), root + QStringLiteral("/app"));
}

TEST_F(ProjectSystemFilesTest, AddFileGoesToTheFirstFolderWhoseFilterHoldsTheExtension)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    // The folders are added in a deliberate order, since the first one that matches wins. Blank
    // comes first and would take b.h if its entries were trimmed.
    ProjectElement *blank = addNode(project, "folder", QStringLiteral("Blank"));
    blank->setProperty(QStringLiteral("filter"), QStringLiteral("x, h"));
    ProjectElement *empty = addNode(project, "folder", QStringLiteral("Empty"));
    empty->setProperty(QStringLiteral("filter"), QString(QLatin1String("")));
    // The folder's own filter has priority, so this Common value is not used and n.txt stays in
    // the project.
    setCommon(empty, QStringLiteral("filter"), QStringLiteral("txt"));
    ProjectElement *sources = addNode(project, "folder", QStringLiteral("Sources"));
    sources->setProperty(QStringLiteral("filter"), QStringLiteral("c;cpp,s"));
    // Here the filter is stored in the folder's Common configuration, which counts because the
    // folder has no filter of its own.
    ProjectElement *headers = system->findOrCreateFolder(project, QStringLiteral("Headers"), QStringLiteral("h;hpp"));

    const struct
    {
        const char *file;
        // The element expected to receive the file; the project itself when no folder's filter
        // matches.
        ProjectElement *target;
    } cases[] = {
        {"/x/A.C", sources},       // the suffix is lower-cased
        {"/x/b.cpp", sources},
        {"/x/start.s", sources},   // "," separates too
        {"/x/b.h", headers},       // " h" is not "h"; the "Common" filter counts
        {"/x/n.txt", project},     // an empty own filter takes nothing
        {"/x/README", project},
        {"rel/$(X)/m.c", sources}, // stored as given
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, because the same target is used several times and the check below
        // must see the mark set by this call.
        c.target->setModified(false);
        ProjectElement *file = system->addFile(project, QString::fromLatin1(c.file));
        ASSERT_NE(file, nullptr);
        // Adding to the project searches its folders: for /x/A.C the suffix becomes "c", which
        // Blank and Empty do not list, so Sources takes it.
        EXPECT_EQ(file->parentElement(), c.target);
        EXPECT_TRUE(file->isFile());
        EXPECT_EQ(file->fileName(), QString::fromLatin1(c.file));
        EXPECT_TRUE(c.target->isModified());
    }

    // The filter of Headers lists only h and hpp, yet the file goes there: a folder's own filter
    // is not a condition for files added to it directly.
    ProjectElement *direct = system->addFile(headers, QStringLiteral("/x/main.c"));
    EXPECT_EQ(direct->parentElement(), headers) << "a folder takes what is added to it";
}

TEST_F(ProjectSystemFilesTest, FindOrCreateFolderKeepsAnExistingFolder)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    ProjectElement *sources = system->findOrCreateFolder(project, QStringLiteral("Sources"), QStringLiteral("c"));
    ASSERT_NE(sources, nullptr);
    ASSERT_NE(sources->findConfiguration(common), nullptr);
    // The filter given on creation is written to the Common configuration, not to the folder node
    // itself.
    EXPECT_EQ(sources->findConfiguration(common)->property(QStringLiteral("filter")), QStringLiteral("c"));

    // For an existing folder the filter argument is ignored; the same node comes back and keeps
    // "c".
    EXPECT_EQ(system->findOrCreateFolder(project, QStringLiteral("Sources"), QStringLiteral("h")), sources);
    EXPECT_EQ(sources->findConfiguration(common)->property(QStringLiteral("filter")), QStringLiteral("c"));

    ProjectElement *plain = system->findOrCreateFolder(project, QStringLiteral("Docs"), QString());
    EXPECT_EQ(plain->configurationCount(), 0) << "no filter, no configuration";
    EXPECT_EQ(system->findFolder(project, QStringLiteral("Docs")), plain);
    // Folder names are compared by case, and a failed search gives null without creating anything.
    EXPECT_EQ(system->findFolder(project, QStringLiteral("docs")), nullptr);
}

TEST_F(ProjectSystemFilesTest, NodesAreFoundByPathAndByName)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Src"));
    ProjectElement *inner = addNode(folder, "folder", QStringLiteral("Drv"));
    ProjectElement *mainFile = addFileNode(folder, QStringLiteral("src/main.c"));
    ProjectElement *uart = addFileNode(inner, QStringLiteral("src/drv/uart.c"));
    ProjectElement *top = addFileNode(project, QStringLiteral("top.c"));

    // Files come in tree order through all folder levels: uart sits in Drv, which was added before
    // main.c, and top.c follows the whole Src folder.
    EXPECT_EQ(system->fileNodes(project), (ProjectElementList{uart, mainFile, top}));
    EXPECT_TRUE(system->fileNodes(nullptr).isEmpty());
    // findFile compares the stored name and looks at direct children, while findNode below
    // searches the whole tree by resolved path.
    EXPECT_EQ(system->findFile(folder, QStringLiteral("src/main.c")), mainFile);
    EXPECT_EQ(system->findFile(project, QStringLiteral("src/main.c")), nullptr) << "direct children only";

    const Path uartPath(root + QStringLiteral("/src/drv/uart.c"));
    EXPECT_EQ(system->findNode(solution, common, uartPath), uart);
    EXPECT_TRUE(system->containsFile(project, common, uartPath));
    EXPECT_FALSE(system->containsFile(project, common, Path(root + QStringLiteral("/nothing.c"))));
    // The solution is matched by the path of its own file, so a search can return an element that
    // is not a file node.
    EXPECT_EQ(system->findNode(solution, common, Path(root + QStringLiteral("/Demo.emProject"))), solution);
    EXPECT_EQ(system->findNode(nullptr, common, uartPath), nullptr);

    // The file-name parts differ in case: no resolution is needed to say no.
    mainFile->setFileName(QStringLiteral("src/main.c"));
    EXPECT_FALSE(system->refersTo(mainFile, common, Path(root + QStringLiteral("/src/Main.c"))));
    // Setting the name again dropped the path cached by the searches above, so this shows that the
    // refusal came without resolving.
    EXPECT_FALSE(mainFile->isResolved());
    EXPECT_TRUE(system->refersTo(mainFile, common, Path(root + QStringLiteral("/src/main.c"))));

    // Folder names are joined from the outermost inwards, leaving out the project. A file gives
    // the path of its folder, a folder includes itself, and a file directly in the project gives a
    // null string.
    EXPECT_EQ(system->folderPath(uart), QStringLiteral("Src/Drv"));
    EXPECT_EQ(system->folderPath(inner), QStringLiteral("Src/Drv"));
    EXPECT_TRUE(system->folderPath(top).isNull());
    EXPECT_TRUE(system->folderPath(nullptr).isNull());
    EXPECT_EQ(system->solutionFilePath(), root + QStringLiteral("/Demo.emProject"));
}

TEST_F(ProjectSystemFilesTest, ListFilesKeepEntriesAndDropComments)
{
    // Long enough to show that a line is not split or cut at a small buffer size.
    const QByteArray longLine(5000, 'x');
    const struct
    {
        const char *name;
        QByteArray contents;
        QStringList expected;
    } cases[] = {
        {"comments of every kind, last line without line end",
         "// x\n# y\n/* a\nb */\n-O2\n-g", {"-O2", "-g"}},
        {"empty lines", "\n\n-a\n\n", {"-a"}},
        {"a carriage return stays", "-a\r\n-b\n", {"-a\r", "-b"}},
        {"a line holding a whole comment is dropped", "-a /* c */ -b\n-x\n", {"-x"}},
        {"a comment that never ends", "/* open\n-a\n-b\n", {}},
        {"comment end on a line of its own", "/*\n*/\n-c\n", {"-c"}},
        {"blanks are kept", "  -d  \n", {"  -d  "}},
        {"a long line is one entry", longLine + "\n-e\n", {QString::fromLatin1(longLine), "-e"}},
        {"an empty file", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("options.txt"), c.contents);
        // The list starts with an entry, because reading appends to what the caller already has.
        QStringList list{QStringLiteral("kept")};
        ASSERT_TRUE(ProjectSystem::readListFile(path(QStringLiteral("options.txt")), list));
        EXPECT_EQ(list, QStringList{QStringLiteral("kept")} + c.expected);
    }

    QStringList list{QStringLiteral("kept")};
    // A file that cannot be opened is reported by the result, and the list stays as it was.
    EXPECT_FALSE(ProjectSystem::readListFile(path(QStringLiteral("missing.txt")), list));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
}

TEST_F(ProjectSystemFilesTest, ArchiveTakesFilesInsideTheBaseFolderOnly)
{
    writeFile(QStringLiteral("Demo.emProject"), "<solution/>\n");
    writeFile(QStringLiteral("src/main.c"), "int main(void) { return 0; }\n");
    writeFile(QStringLiteral("outside/x.c"), "int x;\n");
    ProjectElement *project = addProject(QStringLiteral("App"));
    // With src as project directory, main.c means src/main.c and ../outside/x.c means outside/x.c,
    // both below the root.
    setCommon(project, QStringLiteral("project_directory"), QStringLiteral("src"));
    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Source"));
    addFileNode(folder, QStringLiteral("main.c"));
    addFileNode(folder, QStringLiteral("main.c")); // listed twice, archived once
    addFileNode(project, QStringLiteral("../outside/x.c"));
    // No file is written for this name, and neither archive below lists it.
    addFileNode(project, QStringLiteral("$(Configuration)/gen.c"));

    // From a base folder below the solution file, the solution file and x.c would be "../" members.
    PackageArchive archive;
    // Member names are relative to the base folder passed here, so src/main.c becomes main.c.
    // Files above the base folder are left out rather than stored with "../".
    system->addFilesToArchive(root + QStringLiteral("/src"), solution, archive);
    QStringList members;
    for (const PackageArchiveFile *member : archive.files())
        members.append(member->name());
    EXPECT_EQ(members, QStringList{QStringLiteral("main.c")}) << members.join(' ').toStdString();

    PackageArchive whole;
    // With the root as base, the solution file, main.c and x.c all lie inside. The solution file
    // comes first, then the files in tree order, main.c once although two nodes name it.
    system->addFilesToArchive(root, solution, whole);
    members.clear();
    for (const PackageArchiveFile *member : whole.files())
        members.append(member->name());
    EXPECT_EQ(members, (QStringList{QStringLiteral("Demo.emProject"), QStringLiteral("src/main.c"),
                                    QStringLiteral("outside/x.c")}));
}

TEST_F(ProjectSystemFilesTest, FileInformationIsReadOnlyPathAndTimes)
{
    writeFile(QStringLiteral("info.c"), "int x;\n");
    const QString filePath = path(QStringLiteral("info.c"));
    // A fixed time without a zone is read as local time, so the text expected below does not
    // depend on the machine's time zone.
    const QDateTime modified = QDateTime::fromString(QStringLiteral("2024-03-05T07:08:00"), Qt::ISODate);
    {
        // The time can only be set on an open file. The block closes it before the information is
        // read.
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    const std::unique_ptr<PropertyValueList> values = system->fileInformationValues(filePath);
    // The caller owns the list, and the list owns its values: each is marked for deletion with it,
    // so none may be deleted or kept separately.
    ASSERT_TRUE(values->isOwning());
    ASSERT_EQ(values->size(), 3);
    // The rows come in this fixed order, and the checks below address them by index.
    const ProjectSystem::GeneralProperty classes[] = {ProjectSystem::FullPath, ProjectSystem::DateCreated,
                                                      ProjectSystem::DateModified};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PropertyValue *value = values->at(i);
        EXPECT_EQ(value->propertyClass(), system->generalProperty(classes[i]));
        EXPECT_TRUE(value->isReadOnly());
        EXPECT_TRUE(value->deleteWithList());
    }
    EXPECT_EQ(values->at(0)->value(), filePath);
    // The day comes before the month and the seconds are left out: 5 March 2024, 07:08:00 is shown
    // as 05/03/2024 07:08.
    EXPECT_EQ(values->at(2)->value(), QStringLiteral("05/03/2024 07:08"));
    // The test does not set the creation time, so it only checks that the placeholder is not
    // shown.
    EXPECT_NE(values->at(1)->value(), QStringLiteral("(not available)")) << "some creation time is shown";

    // A missing file still gives all three rows: the path as passed in, and the placeholder for
    // both times.
    const std::unique_ptr<PropertyValueList> missing = system->fileInformationValues(path(QStringLiteral("gone.c")));
    ASSERT_EQ(missing->size(), 3);
    EXPECT_EQ(missing->at(0)->value(), path(QStringLiteral("gone.c")));
    EXPECT_EQ(missing->at(1)->value(), QStringLiteral("(not available)"));
    EXPECT_EQ(missing->at(2)->value(), QStringLiteral("(not available)"));
}

} // namespace
