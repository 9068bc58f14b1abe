/*
 * Gives tests of solution files a throwaway folder, a project system working on it and a progress
 * sink whose calls can be compared as text. SetUp installs the fixture's own class list as the
 * global one before it builds the project system, and TearDown drops the system before it puts the
 * former list back. A test writes files with write(), loads them through system, then examines the
 * tree with outline() or anyModified() and the saved bytes with read().
 */
#pragma once

#include "project/ProjectElement.h"
#include "project/ProjectLoadProgressInterface.h"
#include "project/ProjectPropertyValue.h"
#include "project/StandardProjectSystem.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValueList.h"
#include "testsupport/QStringPrinter.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The standard project system with file kinds taken from the extension.
class SolutionTestProjectSystem : public StandardProjectSystem
{
public:
    explicit SolutionTestProjectSystem(const QString &templatesFiles)
        : StandardProjectSystem(templatesFiles, QStringList(), QString())
    {
    }

    // The second argument plays no part. Endings are compared with case, so start.s is Assembly
    // but start.S falls through to Header, as does a null node, whose name counts as empty.
    QString fileType(ProjectElement *node, const QString &) override
    {
        const QString name = node ? node->fileName() : QString();
        if (name.endsWith(QLatin1String(".c")))
            return QStringLiteral("C");
        if (name.endsWith(QLatin1String(".cpp")))
            return QStringLiteral("C++");
        if (name.endsWith(QLatin1String(".s")))
            return QStringLiteral("Assembly");
        return QStringLiteral("Header");
    }
    void addTargetMacros(const ProjectElement *, const QString &, BuildMacroMap &) override {}

    // With buildValuesMarked, the build properties of every node are one value that a test
    // can tell apart: code_completion_options bound in the configuration "Marker".
    std::unique_ptr<PropertyValueList> propertyValues(ProjectElement *node, const QString &configuration) override
    {
        if (!buildValuesMarked)
            return StandardProjectSystem::propertyValues(node, configuration);
        auto list = std::make_unique<PropertyValueList>(true);
        list->append(new ProjectPropertyValue(generalProperty(CodeCompletionOptions), QStringLiteral("Marker"), node));
        return list;
    }

    bool buildValuesMarked = false;
};

// Writes every call as one line, so a test can compare the whole conversation.
class RecordingProgress : public ProjectLoadProgressInterface
{
public:
    void beginStage(const QString &text, int kind) override
    {
        log.append(QStringLiteral("begin %1 [%2]").arg(text).arg(kind));
        ++stages;
    }
    // Nothing checks that a stage is open, so one end too many takes depth() to -1 and a test for
    // 0 notices it.
    void endStage() override
    {
        log.append(QStringLiteral("end"));
        --stages;
    }
    void message(const QString &text) override
    {
        log.append(QStringLiteral("message ") + text);
        texts.append(text);
    }
    int depth() const override { return stages; }
    void setProgress(int done, int total) override { log.append(QStringLiteral("progress %1/%2").arg(done).arg(total)); }
    // Counted but kept out of log, so comparing log does not depend on how often this is called.
    void keepAlive() override { ++keepAlives; }
    QStringList messages() const override { return texts; }

    QStringList log;
    QStringList texts;
    int stages = 0;
    int keepAlives = 0;
};

// A temporary folder, the program's property-class list and its project system.
class SolutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Links in the temporary path are resolved here, because tests compare at() character by
        // character with the paths in errors.
        root = QFileInfo(dir.path()).canonicalFilePath();
        previousList = PropertyClassList::global();
        PropertyClassList::setGlobal(&classList);
        system = std::make_unique<SolutionTestProjectSystem>(at(QStringLiteral("templates/*.xml")));
        projectSystem = system.get();
    }

    void TearDown() override
    {
        // The system goes first, while the class list it was built under is still the global one;
        // projectSystem is cleared so that it does not dangle.
        system.reset();
        projectSystem = nullptr;
        PropertyClassList::setGlobal(previousList);
    }

    QString at(const QString &relative) const { return root + QLatin1Char('/') + relative; }

    void write(const QString &relative, const QByteArray &bytes) { writeFile(at(relative), bytes); }

    // As a standard string, so that a failed comparison shows a readable diff.
    std::string read(const QString &relative) const
    {
        QFile file(at(relative));
        // The marker keeps a missing file from passing for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
    }

    // One line per node of the subtree: indentation, tag, properties in order, flags.
    static void outline(const ProjectElement *node, int depth, QStringList &lines)
    {
        QString line = QString(depth * 2, QLatin1Char(' ')) + QString::fromUtf8(node->tagName());
        for (auto it = node->properties().constBegin(); it != node->properties().constEnd(); ++it)
            line += QStringLiteral(" %1=%2").arg(it.key(), it.value());
        if (node->isImported())
            line += QStringLiteral(" {imported}");
        if (!node->isModifiable())
            line += QStringLiteral(" {read-only}");
        lines.append(line);
        // Children follow their parent at once, so the lines stand in document order: a project
        // directly below the root is indented by two spaces, its files by four.
        for (const ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
            outline(child, depth + 1, lines);
    }

    static QStringList outline(const ProjectElement *node)
    {
        QStringList lines;
        if (node)
            outline(node, 0, lines);
        return lines;
    }

    static bool anyModified(const ProjectElement *node)
    {
        // Covers the node, its later siblings and all that lies below them; a null node gives
        // false.
        for (const ProjectElement *at = node; at; at = at->nextSiblingElement()) {
            if (at->isModified() || anyModified(at->firstChildElement()))
                return true;
        }
        return false;
    }

    QTemporaryDir dir;
    QString root;
    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    std::unique_ptr<SolutionTestProjectSystem> system;
};
