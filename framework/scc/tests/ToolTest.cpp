#include "project/ProjectElement.h"
#include "scc/ExternalTool.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A tool that applies to any file position.
class FileTool : public Tool
{
public:
    using Tool::Tool;
    bool appliesToContext() const override { return !context().isNull(); }
};

Bookmark sampleBookmark()
{
    Bookmark bookmark(QStringLiteral("/src/main.c"), 12, 4, QStringLiteral("main"), 3);
    bookmark.setCategory(QStringLiteral("Errors"));
    bookmark.setLength(7);
    bookmark.setPinned(true);
    return bookmark;
}

} // namespace

TEST(Tool, BookmarkContextIsCopiedWholeAndClearsTheProjectElement)
{
    FileTool tool;
    ProjectElement project(QStringLiteral("Project"));
    ProjectElement *element = &project;
    tool.setContext(element, QStringLiteral("Debug"));
    EXPECT_EQ(tool.projectElement(), element);
    EXPECT_TRUE(tool.context().isNull());

    const Bookmark bookmark = sampleBookmark();
    tool.setContext(bookmark);
    EXPECT_EQ(tool.context().path(), bookmark.path());
    EXPECT_EQ(tool.context().line(), 12);
    EXPECT_EQ(tool.context().column(), 4);
    EXPECT_EQ(tool.context().kind(), 3);
    EXPECT_EQ(tool.context().length(), 7);
    EXPECT_EQ(tool.context().category(), QStringLiteral("Errors"));
    EXPECT_TRUE(tool.context().isPinned());
    EXPECT_EQ(tool.context().serialNumber(), bookmark.serialNumber());
    EXPECT_EQ(tool.projectElement(), nullptr);
    EXPECT_TRUE(tool.configurationName().isEmpty());
    EXPECT_TRUE(tool.isEnabled());

    tool.setContext(Bookmark());
    EXPECT_FALSE(tool.isEnabled());
}

TEST(Tool, ExternalToolIsDisabledByABookmarkOnce)
{
    ExternalTool tool;
    ASSERT_TRUE(tool.isEnabled());
    QSignalSpy changes(&tool, &AtriumAction::enableChanged);
    tool.setContext(sampleBookmark());
    EXPECT_FALSE(tool.isEnabled());
    EXPECT_EQ(changes.count(), 1);
    tool.setContext(Bookmark());
    tool.setContext(sampleBookmark());
    EXPECT_EQ(changes.count(), 1);

    ProjectElement project(QStringLiteral("Project"));
    ProjectElement *element = &project;
    tool.setContext(element, QStringLiteral("Release"));
    EXPECT_TRUE(tool.isEnabled());
    EXPECT_EQ(tool.configurationName(), QStringLiteral("Release"));
    EXPECT_EQ(changes.count(), 2);
}
