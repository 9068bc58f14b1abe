/*
 * Checks how a tool's two kinds of context, a project node with a configuration and a file
 * position held as a Bookmark, replace each other. Setting one is expected to clear the other, and
 * an ExternalTool's enabled state has to follow the new context.
 */
#include "project/ProjectElement.h"
#include "scc/ExternalTool.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

Bookmark sampleBookmark()
{
    Bookmark bookmark(QStringLiteral("/src/main.c"), 12, 4, QStringLiteral("main"), 3);
    bookmark.setCategory(QStringLiteral("Errors"));
    bookmark.setLength(7);
    bookmark.setPinned(true);
    return bookmark;
}

} // namespace

TEST(ToolContext, BookmarkIsCopiedWholeAndClearsTheNodeAndConfiguration)
{
    ProjectElement project(QStringLiteral("Project"));
    ExternalTool tool(nullptr, nullptr, "tool");
    // The node and configuration have to be set first; otherwise the last two checks would pass
    // without anything being cleared.
    tool.setContext(&project, QStringLiteral("Debug"));

    const Bookmark bookmark = sampleBookmark();
    tool.setContext(bookmark);
    EXPECT_EQ(tool.contextBookmark().path(), bookmark.path());
    EXPECT_EQ(tool.contextBookmark().line(), 12);
    EXPECT_EQ(tool.contextBookmark().column(), 4);
    EXPECT_EQ(tool.contextBookmark().kind(), 3);
    EXPECT_EQ(tool.contextBookmark().length(), 7);
    EXPECT_EQ(tool.contextBookmark().category(), QStringLiteral("Errors"));
    EXPECT_TRUE(tool.contextBookmark().isPinned());
    // The copy keeps the serial number of its source instead of drawing a new one.
    EXPECT_EQ(tool.contextBookmark().serialNumber(), bookmark.serialNumber());
    EXPECT_EQ(tool.contextNode(), nullptr);
    EXPECT_TRUE(tool.configuration().isEmpty());
}

// An external tool applies only to a project node, so a file position disables it, once.
TEST(ToolContext, ExternalToolIsDisabledByABookmarkOnce)
{
    ExternalTool tool(nullptr, nullptr, "tool");
    ASSERT_TRUE(tool.isEnabled());
    QSignalSpy changes(&tool, &AtriumAction::enableChanged);
    tool.setContext(sampleBookmark());
    EXPECT_FALSE(tool.isEnabled());
    EXPECT_EQ(changes.count(), 1);
    // Neither an empty position nor a second real one changes the disabled state, so the signal
    // count stays at 1 after three calls.
    tool.setContext(Bookmark());
    tool.setContext(sampleBookmark());
    EXPECT_EQ(changes.count(), 1);
}

// The node form clears the file position and enables an external tool again.
TEST(ToolContext, NodeFormClearsTheBookmarkAndReevaluatesTheTool)
{
    ProjectElement project(QStringLiteral("Project"));
    ExternalTool tool(nullptr, nullptr, "tool");
    tool.setContext(sampleBookmark());
    ASSERT_FALSE(tool.isEnabled());
    tool.setContext(&project, QStringLiteral("Debug"));
    EXPECT_TRUE(tool.isEnabled());
    EXPECT_TRUE(tool.contextBookmark().path().isEmpty());
    EXPECT_EQ(tool.contextNode(), &project);
    EXPECT_EQ(tool.configuration(), QStringLiteral("Debug"));
    // A null node counts as no context and disables the tool again.
    tool.setContext(nullptr, QString());
    EXPECT_FALSE(tool.isEnabled());
}
