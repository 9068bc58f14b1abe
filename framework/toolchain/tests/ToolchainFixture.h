/*
 * Gives toolchain tests a small project to run build steps on without running any tool. SetUp
 * creates the project system, a solution, the project app and the file main.c; a test then changes
 * properties with set, calls step and reads the builder's log. The class list and the project
 * system are also reached through globals, so SetUp installs them and TearDown takes them away
 * again in reverse order. The builder is not reset by either, so a test that loops has to clear
 * it.
 */
#pragma once

#include "RecordingBuilder.h"

#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A RISC-V project system with one executable project in a temporary folder, its toolchain in
// /tc and every command recorded, not run.
class ToolchainFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        PropertyClassList::setGlobal(&classes);
        // Makes the product directory a fixed path, which is why some expected commands start with
        // /atrium.
        classes.defineSystemMacro(QStringLiteral("AtriumDir"), QStringLiteral("/atrium"), QString());
        system = std::make_unique<ZEZARProjectSystem>(QString(), QStringList(), false, false);
        projectSystem = system.get();
        solution = system->newSolution(QStringLiteral("s"), folder.path(), true);
        project = system->createProject(solution, QStringLiteral("app"), folder.path(), QStringLiteral("Executable"));
        set(project, "build_toolchain_directory", "/tc");
        set(project, "rv_abi", "ilp32");
        set(project, "build_intermediate_directory", "obj");
        file = addFile("main.c");
    }

    void TearDown() override
    {
        // The global pointer is cleared first so that it does not outlive the object it points to.
        projectSystem = nullptr;
        system.reset();
        PropertyClassList::setGlobal(nullptr);
    }

    ProjectElement *addFile(const QString &name)
    {
        auto *node = new ProjectElement(QStringLiteral("file"));
        system->appendChild(project, node);
        system->setFileNameProperty(node, name, true);
        return node;
    }

    void set(ProjectElement *node, const char *name, const QString &value)
    {
        PropertyClass *propertyClass = system->findPropertyClass(QString::fromLatin1(name));
        // The compiler and assembler variant classes are tried by the names they carry when the
        // plain lookup finds nothing, so tests can set them like other properties.
        if (!propertyClass && system->productProperty(OstrandGCCProjectSystem::CompilerVariant)->name() == QLatin1String(name))
            propertyClass = system->productProperty(OstrandGCCProjectSystem::CompilerVariant);
        if (!propertyClass && system->productProperty(OstrandGCCProjectSystem::AssemblerVariant)->name() == QLatin1String(name))
            propertyClass = system->productProperty(OstrandGCCProjectSystem::AssemblerVariant);
        ASSERT_NE(propertyClass, nullptr) << name;
        system->setPropertyValue(node, propertyClass, QStringLiteral("Common"), value);
    }

    QString obj(const QString &name) const { return folder.path() + QStringLiteral("/obj/") + name; }

    void step(ProjectElement *node, int kind, const QString &outputName, const QStringList &inputs,
              quint32 flags = 0, bool withDependencies = true)
    {
        // The output is passed twice, as named by the test and as an absolute path in the folder.
        system->toolCommandLine(node, QStringLiteral("Common"), kind, outputName,
                                QDir(folder.path()).absoluteFilePath(outputName), inputs, &builder, flags, false,
                                false, withDependencies);
    }

    QTemporaryDir folder;
    PropertyClassList classes;
    std::unique_ptr<ZEZARProjectSystem> system;
    ProjectElement *solution = nullptr;
    ProjectElement *project = nullptr;
    ProjectElement *file = nullptr;
    RecordingBuilder builder;
};
