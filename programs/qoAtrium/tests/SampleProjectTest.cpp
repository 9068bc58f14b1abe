/*
 * Runs SampleProject::create() on real files in a temporary folder and checks its three outcomes:
 * sample written, existing project kept, template missing. The fixture first installs a global
 * class list and writes a template file, which a test may overwrite before calling create(). Each
 * test then compares the returned status with the project file on disk and with the entries left
 * in the history.
 */
#include "SampleProject.h"

#include "navigation/HistoryManager.h"
#include "properties/PropertyClassList.h"
#include "testsupport/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write counts as failure, and the flush brings out a buffered write error before the
    // destructor closes the file unchecked.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SampleProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        PropertyClassList::setGlobal(&classes);
        ASSERT_TRUE(writeText(templates(), "<projects><project template_name=\"ZEZAR_FLASH_EXE\" project_type=\"Executable\">"
                                          "<property name=\"sample_marker\" value=\"from-template\"/>"
                                          "</project></projects>"));
    }
    // Clears the global pointer while the list it points to, a member of this fixture, still
    // exists.
    void TearDown() override { PropertyClassList::setGlobal(nullptr); }

    QString templates() const { return folder.filePath(QStringLiteral("templates.xml")); }
    QString projectFolder() const { return folder.filePath(QStringLiteral("Projects/Hello")); }

    QTemporaryDir folder;
    PropertyClassList classes;
    HistoryManager history;
};

TEST_F(SampleProjectTest, FirstStartWritesTheSampleAndEntersIt)
{
    SampleProject sample(templates(), projectFolder());
    ASSERT_EQ(sample.create(history), SampleProject::Written) << sample.errorText().toStdString();
    const QByteArray text = readText(sample.projectFile());
    EXPECT_TRUE(text.contains("Hello")) << text.toStdString();
    EXPECT_TRUE(text.contains("Simulator")) << text.toStdString();
    ASSERT_EQ(history.entries().size(), 1);
    EXPECT_EQ(history.entries().first().path(), sample.projectFile());
    EXPECT_EQ(history.entries().first().kind(), 7);
    // No file with this suffix may stay beside the finished project.
    EXPECT_FALSE(QFile::exists(sample.projectFile() + QStringLiteral(".new-sample")));
}

TEST_F(SampleProjectTest, ExistingProjectFileIsKeptAndOnlyEntered)
{
    SampleProject sample(templates(), projectFolder());
    // The folder must exist first, because opening a file for writing does not create its parents.
    ASSERT_TRUE(QDir().mkpath(projectFolder()));
    ASSERT_TRUE(writeText(sample.projectFile(), "my own work"));
    EXPECT_EQ(sample.create(history), SampleProject::AlreadyThere);
    EXPECT_EQ(readText(sample.projectFile()), QByteArray("my own work"));
    ASSERT_EQ(history.entries().size(), 1);
    EXPECT_EQ(history.entries().first().path(), sample.projectFile());
}

TEST_F(SampleProjectTest, WithoutTheTemplateNothingIsWritten)
{
    // Replaces the template file from SetUp, so the one template left has another name.
    ASSERT_TRUE(writeText(templates(), "<projects><project template_name=\"Other\"/></projects>"));
    SampleProject sample(templates(), projectFolder());
    EXPECT_EQ(sample.create(history), SampleProject::NoTemplate);
    EXPECT_FALSE(QFile::exists(sample.projectFile()));
    EXPECT_TRUE(history.isEmpty());
}
