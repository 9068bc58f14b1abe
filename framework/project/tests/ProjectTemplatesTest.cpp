#include "project/ProjectTemplates.h"

#include "base/XMLElement.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string describe(const XMLElement *element)
{
    if (!element)
        return "(none)";
    const QString origin = element->attributeText("origin");
    return std::string(element->tagName()) + ":" + origin.toStdString();
}

class ProjectTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFile(path("targets/project_templates.xml"),
                  "<projects>\n"
                  "  <project template_name=\"Executable\" origin=\"system\" />\n"
                  "  <group><project template_name=\"Library\" origin=\"system\" /></group>\n"
                  "  <project origin=\"unnamed\" />\n"
                  "  <configurations>\n"
                  "    <configuration name=\"Debug\" origin=\"system\" />\n"
                  "    <configuration name=\"Release\" origin=\"system\" />\n"
                  "  </configurations>\n"
                  "</projects>\n");
        writeFile(path("packages/a/XML/project_templates.xml"),
                  "<projects><project template_name=\"Executable\" origin=\"package a\" />"
                  "<configurations><configuration name=\"Debug\" origin=\"package a\" /></configurations></projects>");
        writeFile(path("packages/b/XML/project_templates.xml"),
                  "<projects><project template_name=\"Board\" origin=\"package b\" /></projects>");
        writeFile(path("packages/c/XML/project_templates.xml"), "<projects><project template_name=\"Broken\">");
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString systemFile() const { return path("targets/project_templates.xml"); }
    QString packageFiles() const { return path("packages/*/XML/project_templates.xml"); }

    QTemporaryDir dir;
};

TEST_F(ProjectTemplatesTest, TemplatesAreFoundByNameAcrossFiles)
{
    ProjectTemplates templates(systemFile() + ";" + packageFiles());
    ASSERT_EQ(templates.files().size(), 4u);
    // The broken file is kept but indexes nothing.
    EXPECT_EQ(std::count_if(templates.files().begin(), templates.files().end(),
                            [](const auto &file) { return file->root == nullptr; }),
              1);

    const struct {
        const char *name;
        const char *found;
    } cases[] = {
        {"Executable", "project:package a"}, // the later file wins
        {"Library", "project:system"},       // at any depth
        {"Board", "project:package b"},
        {"", "project:unnamed"},
        {"Broken", "(none)"},
        {"executable", "(none)"},
        {"Nothing", "(none)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(templates.findTemplate(c.name)), c.found);
    }
    EXPECT_EQ(describe(templates.findConfiguration("Debug")), "configuration:package a");
    EXPECT_EQ(describe(templates.findConfiguration("Release")), "configuration:system");

    // The index is sorted by key; equal keys keep the later one first.
    const ProjectTemplateNodeList &nodes = templates.nodes();
    ASSERT_EQ(nodes.count(), 5);
    QStringList keys;
    for (int i = 0; i < nodes.count(); ++i)
        keys << nodes.at(i).key;
    EXPECT_EQ(keys.join(','), ",Board,Executable,Executable,Library");
    EXPECT_EQ(describe(nodes.at(2).element), "project:package a");
    EXPECT_EQ(describe(nodes.at(3).element), "project:system");
}

TEST_F(ProjectTemplatesTest, ListTexts)
{
    const struct {
        const char *name;
        QString list;
        size_t files;
        const char *executable;
    } cases[] = {
        {"empty list", QString(), 0, "(none)"},
        {"only separators", ";;", 0, "(none)"},
        {"double separator", systemFile() + ";;" + packageFiles(), 4, "project:package a"},
        {"order of the parts decides", packageFiles() + ";" + systemFile(), 4, "project:system"},
        {"pattern that matches nothing", path("none/*.xml") + ";" + path("missing.xml"), 0, "(none)"},
        {"plain file", systemFile(), 1, "project:system"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectTemplates templates(c.list);
        EXPECT_EQ(templates.files().size(), c.files);
        EXPECT_EQ(describe(templates.findTemplate("Executable")), c.executable);
    }
}

} // namespace
