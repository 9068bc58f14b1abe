/*
 * Checks folders whose child nodes are generated from directories on disk. Each test writes real
 * files below the fixture's root, has the system fill a folder node, and compares the generated
 * subtree as a flat list of text lines. The fill takes a path list, a filter, a recurse flag and
 * an exclude list, and it can be repeated on the same folder. Tests also cover path resolution,
 * symbolic links, and what a refill keeps and destroys.
 */
#include "ProjectTreeFixture.h"

#include "base/FileSystem.h"

#include <QStringList>

namespace {

const QString common = QStringLiteral("Common");

class ProjectSystemDynamicFoldersTest : public ProjectTreeTest
{
protected:
    // The base set-up has to run first, because the project is added to the tree it prepares.
    void SetUp() override
    {
        ProjectTreeTest::SetUp();
        project = addProject(QStringLiteral("App"));
    }

    // One line per generated node: folders as "[name path]", files as their file_name.
    static void outline(const ProjectElement *node, QStringList &lines)
    {
        // Walks depth-first, so a folder's line stands directly before the lines of its content.
        // Nodes that are neither folder nor file, such as configurations, leave no line.
        for (const ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
            if (child->isFolder()) {
                lines.append(QStringLiteral("[%1 %2]").arg(child->name(), child->property(QStringLiteral("path"))));
                outline(child, lines);
            } else if (child->isFile()) {
                lines.append(child->fileName());
            }
        }
    }

    // Fills the folder and returns the outline of what it then holds. Calling it again on the same
    // folder tests a refill.
    QStringList fill(ProjectElement *folder, const QString &path, const QString &filter, bool recurse,
                     const QString &exclude)
    {
        system->makeDynamicFolder(folder, path, filter, recurse, exclude);
        QStringList lines;
        outline(folder, lines);
        return lines;
    }

    ProjectElement *project = nullptr;
};

TEST_F(ProjectSystemDynamicFoldersTest, FolderIsFilledByFilterExcludeAndRecurse)
{
    // The names are picked for their edge cases: a dot file that no case expects, upper-case
    // Zeta.c for the sorting, and .bak files both at the top and in a sub-folder.
    for (const char *name : {"a.c", "b.h", "c.cpp", "a.bak", ".hidden.c", "Zeta.c", "beta.c", "drv/x.c",
                             "drv/y.bak", "drv/deep/z.c", "old/w.c"})
        writeFile(QStringLiteral("src/") + QString::fromLatin1(name), "x\n");

    const struct
    {
        const char *name;
        // The filter applies to file names only; an empty one takes every file that is not hidden.
        const char *filter;
        bool recurse;
        // The exclude applies to files and folders alike. "*.bak;old" removes a.bak and drv/y.bak,
        // and the folder old together with its w.c.
        const char *exclude;
        // Files and folders are sorted together without regard to case, so drv stands between
        // c.cpp and Zeta.c, and beta.c comes before c.cpp.
        QStringList expected;
    } cases[] = {
        {"every file, no sub-folders", "", false, "",
         {"src/a.bak", "src/a.c", "src/b.h", "src/beta.c", "src/c.cpp", "src/Zeta.c"}},
        {"filter patterns", "*.c;*.h", false, "", {"src/a.c", "src/b.h", "src/beta.c", "src/Zeta.c"}},
        {"patterns are case-sensitive", "*.C", false, "", {}},
        {"sub-folders with an exclude", "", true, "*.bak;old",
         {"src/a.c", "src/b.h", "src/beta.c", "src/c.cpp", "[drv src/drv]", "[deep src/drv/deep]", "src/drv/deep/z.c",
          "src/drv/x.c", "src/Zeta.c"}},
        {"folder names meet only the exclude", "*.c", true, "deep",
         {"src/a.c", "src/beta.c", "[drv src/drv]", "src/drv/x.c", "[old src/old]", "src/old/w.c", "src/Zeta.c"}},
        {"a folder that does not exist", "", true, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills its own folder, so nothing generated by an earlier case can appear in
        // the outline.
        ProjectElement *folder = addNode(project, "folder", QString::fromLatin1(c.name));
        // The missing directory is chosen by the case's name, so renaming that case in the table
        // means changing this text too.
        const QString where = QString::fromLatin1(c.name) == QLatin1String("a folder that does not exist")
                                  ? QStringLiteral("nowhere")
                                  : QStringLiteral("src");
        QStringList lines = fill(folder, where, QString::fromLatin1(c.filter), c.recurse, QString::fromLatin1(c.exclude));
        EXPECT_EQ(lines, c.expected) << lines.join(QLatin1Char(' ')).toStdString();
        // This holds for the missing directory as well: the folder stays dynamic although nothing
        // was generated.
        EXPECT_TRUE(system->isDynamicFolder(folder));
        for (const ProjectElement *node : system->fileNodes(folder))
            EXPECT_FALSE(system->canModify(node)) << node->fileName().toStdString();
    }
}

TEST_F(ProjectSystemDynamicFoldersTest, GeneratedNodesResolveToTheFilesOnDisk)
{
    writeFile(QStringLiteral("src/drv/x.c"), "x\n");
    writeFile(QStringLiteral("single.c"), "x\n");
    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Dyn"));
    // The path value holds a directory, an empty entry and a single file. The empty entry adds no
    // node, so exactly two files are expected below.
    fill(folder, QStringLiteral("src;;") + path(QStringLiteral("single.c")), QString(), true, QString());

    ProjectElement *drv = system->findFolder(folder, QStringLiteral("drv"));
    ASSERT_NE(drv, nullptr);
    EXPECT_FALSE(drv->isModifiable());
    // A generated sub-folder counts as dynamic too, not just the folder that was filled.
    EXPECT_TRUE(system->isDynamicFolder(drv));
    const ProjectElementList files = system->fileNodes(folder);
    ASSERT_EQ(files.size(), 2);
    // The node found through the directory has a relative name, which must still resolve to the
    // real file.
    EXPECT_EQ(system->path(files[0], common), Path(path(QStringLiteral("src/drv/x.c"))));
    EXPECT_EQ(files[1]->fileName(), path(QStringLiteral("single.c"))) << "a single file by its absolute path";
    EXPECT_FALSE(files[1]->isModifiable());
}

TEST_F(ProjectSystemDynamicFoldersTest, LinkCycleIsNotFollowed)
{
    writeFile(QStringLiteral("src/a.c"), "x\n");
    writeFile(QStringLiteral("src/sub/b.c"), "x\n");
    writeFile(QStringLiteral("other/o.c"), "x\n");
    // The first argument is the target, the second the link to create. This link points back to
    // src, an ancestor of the directory that holds it.
    ASSERT_TRUE(makeSymbolicLink(path(QStringLiteral("src")), path(QStringLiteral("src/sub/back"))));
    // This link leads to a directory outside src, so it closes no cycle and may be followed.
    ASSERT_TRUE(makeSymbolicLink(path(QStringLiteral("other")), path(QStringLiteral("src/sub/alias"))));
    // The two loop links point at each other and never reach a real file or directory.
    ASSERT_TRUE(makeSymbolicLink(path(QStringLiteral("src/sub/loop2")), path(QStringLiteral("src/sub/loop1"))));
    ASSERT_TRUE(makeSymbolicLink(path(QStringLiteral("src/sub/loop1")), path(QStringLiteral("src/sub/loop2"))));

    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Dyn"));
    const QStringList lines = fill(folder, QStringLiteral("src"), QString(), true, QString());
    // The alias is entered and its file is listed under the link's path. Back would read src again
    // and the loops lead nowhere, so none of them gets a node.
    EXPECT_EQ(lines, (QStringList{"src/a.c", "[sub src/sub]", "[alias src/sub/alias]", "src/sub/alias/o.c",
                                  "src/sub/b.c"}))
        << lines.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ProjectSystemDynamicFoldersTest, RefillDropsTheOldNodesAndTheirChangeRecords)
{
    writeFile(QStringLiteral("src/a.c"), "x\n");
    writeFile(QStringLiteral("src/drv/b.c"), "x\n");
    ProjectElement *folder = addNode(project, "folder", QStringLiteral("Dyn"));
    fill(folder, QStringLiteral("src"), QString(), true, QString());
    // Gives the folder a Common configuration, which is also a child-level part of it that the
    // refill must not remove.
    setCommon(folder, QStringLiteral("build_exclude_from_build"), QStringLiteral("No"));

    // Empties the log so that the count below covers just the three changes that follow: a
    // generated file, a generated folder and the dynamic folder itself.
    system->clearPropertyChangeLog();
    const PropertyClass *macros = system->generalProperty(ProjectSystem::Macros);
    ProjectElement *generated = system->fileNodes(folder).first();
    system->setPropertyValue(generated, macros, common, QStringLiteral("A=1"));
    system->setPropertyValue(system->findFolder(folder, QStringLiteral("drv")), macros, common, QStringLiteral("B=2"));
    system->setPropertyValue(folder, macros, common, QStringLiteral("C=3"));
    ASSERT_EQ(system->propertyChangeLog().size(), 3);

    // The refill destroys the generated nodes, so the pointer in generated must not be used from
    // here on. Log records refer to elements by pointer, which is why those of destroyed nodes
    // have to go as well.
    const QStringList lines = fill(folder, QStringLiteral("src"), QString(), true, QString());
    EXPECT_EQ(lines, (QStringList{"src/a.c", "[drv src/drv]", "src/drv/b.c"})) << "filled once, not twice";
    ASSERT_EQ(system->propertyChangeLog().size(), 1) << "records of destroyed nodes are gone";
    EXPECT_EQ(system->propertyChangeLog().first().element, folder);
    EXPECT_NE(folder->findConfiguration(common), nullptr) << "configurations survive a refill";
    // The recurse argument is kept on the folder as the text Yes.
    EXPECT_EQ(folder->property(QStringLiteral("recurse")), QStringLiteral("Yes"));
}

} // namespace
