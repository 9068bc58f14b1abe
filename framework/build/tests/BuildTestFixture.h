#pragma once

#include "TestBuilder.h"
#include "TestProjectSystem.h"

#include "project/ProjectElement.h"
#include "properties/PropertyClassList.h"
#include "testsupport/QStringPrinter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages; lists a line an item.
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "{";
    for (const QString &item : list)
        *out << "\n  \"" << item.toStdString() << '"';
    *out << " }";
}

// A solution "Demo" in a temporary folder, held by the program's project system, with helpers
// that make projects, folders and files and read the builders' logs with the folder's path
// replaced by "<root>".
class BuildTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ProjectElement *addProject(const QString &name, const QString &type = QStringLiteral("Executable"));
    ProjectElement *addFolder(ProjectElement *parent, const QString &name);
    // The file is written with the contents unless they are null.
    ProjectElement *addFile(ProjectElement *parent, const QString &name, const QByteArray &contents = QByteArray());
    void set(ProjectElement *node, const QString &name, const QString &value,
             const QString &configuration = QStringLiteral("Common"));
    ProjectElement *addConfiguration(const QString &name);

    QString path(const QString &relative) const { return root + QLatin1Char('/') + relative; }
    void writeFile(const QString &relative, const QByteArray &contents);
    // Moves a file's modification time by the seconds given, from now.
    void age(const QString &relative, int seconds);
    bool exists(const QString &relative) const;

    QStringList logOf(const TestBuilder &builder) const;
    // The log lines that start with one of the prefixes.
    QStringList linesOf(const TestBuilder &builder, const QStringList &prefixes) const;

    QTemporaryDir dir;
    QString root;
    PropertyClassList classList;
    PropertyClassList *previousList = nullptr;
    std::unique_ptr<TestProjectSystem> system;
    ProjectElement *solution = nullptr;
};
