/*
 * Gives each test a temporary folder and a solution named Demo, held by a minimal project system
 * that is installed as the global one. SetUp swaps in a class list and a project system of its
 * own, and TearDown takes them out again, so tests in the same process do not see each other's
 * state. The helpers add nodes through the system, and the raw node pointers they return are for
 * use within the running test.
 */
#pragma once

#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The least concrete project system: no toolchain, no file types.
class TreeTestProjectSystem : public ProjectSystem
{
public:
    TreeTestProjectSystem()
        : ProjectSystem(QStringList(), {QStringLiteral("Executable"), QStringLiteral("Library"),
                                        QStringLiteral("Staging"), QStringLiteral("Combining")},
                        QString())
    {
    }

    QString fileType(ProjectElement *, const QString &) override { return QString(); }
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) override {}
};

// A solution file in a temporary folder, held by the program's project system.
class ProjectTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The canonical path resolves symbolic links in the temporary folder's name. It is empty
        // for a folder that does not exist, hence the check before it.
        root = QFileInfo(dir.path()).canonicalFilePath();
        // The earlier list is remembered because the global pointer is about to refer to a member
        // of this fixture, which is gone after the test.
        previousList = PropertyClassList::global();
        PropertyClassList::setGlobal(&classList);
        system = std::make_unique<TreeTestProjectSystem>();
        projectSystem = system.get();
        auto solutionNode = std::make_unique<ProjectElement>(QStringLiteral("solution"));
        solutionNode->setName(QStringLiteral("Demo"));
        solutionNode->setFilePath(Path(root + QStringLiteral("/Demo.emProject")));
        // The plain pointer is taken before the move, since solutionNode is null once ownership
        // passes to the system.
        solution = solutionNode.get();
        system->setSolution(std::move(solutionNode));
    }

    void TearDown() override
    {
        // The system goes first, while classList is still the global list; the old list is put
        // back last.
        system.reset();
        projectSystem = nullptr;
        PropertyClassList::setGlobal(previousList);
    }

    ProjectElement *addNode(ProjectElement *parent, const char *tag, const QString &name = QString())
    {
        auto *node = new ProjectElement(QString::fromLatin1(tag));
        if (!name.isEmpty())
            node->setName(name);
        system->appendChild(parent, node);
        return node;
    }

    ProjectElement *addProject(const QString &name)
    {
        // Appending to the tree is followed by an explicit entry in projects(), which is what
        // tests rely on when they look up a project by name, such as "PingTarget".
        ProjectElement *project = addNode(solution, "project", name);
        solution->projects().insert(name, project);
        return project;
    }

    ProjectElement *addFileNode(ProjectElement *parent, const QString &fileName)
    {
        ProjectElement *file = addNode(parent, "file");
        file->setFileName(fileName);
        return file;
    }

    void setCommon(ProjectElement *node, const QString &name, const QString &value)
    {
        // The configuration comes before the value in this call, so the fixed name "Common" is the
        // third argument.
        system->setPropertyByName(node, name, QStringLiteral("Common"), value);
    }

    QString path(const QString &relative) const { return root + QLatin1Char('/') + relative; }

    void writeFile(const QString &relative, const QByteArray &contents)
    {
        const QString full = path(relative);
        // Missing parent folders are created first, because opening a file for writing does not
        // create them.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        // The fatal checks require this helper to return void, and they leave only the helper
        // itself, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
        ASSERT_EQ(file.write(contents), contents.size());
    }

    QTemporaryDir dir;
    QString root;
    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    std::unique_ptr<TreeTestProjectSystem> system;
    ProjectElement *solution = nullptr;
};
