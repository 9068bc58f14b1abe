// The call stack, autos, watch, threads and disassembly windows: what the main window and the
// debugger ask of them, and where they sit by default.
#include "DebuggerTestSupport.h"

#include "debug/AutosDockWindow.h"
#include "debug/BreakpointWindow.h"
#include "debug/CallsWindow.h"
#include "debug/DisassemblyWindow.h"
#include "debug/ThreadsWindow.h"
#include "debug/WatchWindow.h"
#include "editor/CodeEdit.h"
#include "testsupport/QStringPrinter.h"

#include <QIcon>
#include <QTextBlock>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the lines in kMain are edited; kOther holds the watch that has to stay where it is.
const Path kMain(QStringLiteral("/work/src/main.c"));
const Path kOther(QStringLiteral("/work/src/other.c"));

// Collects the context lines in the window's own order, so comparing the result checks the order
// of the watches as well as their lines.
std::vector<int> watchLines(const WatchWindow &window)
{
    std::vector<int> lines;
    for (const WatchWindow::Watch &watch : window.watches())
        lines.push_back(watch.contextLine);
    return lines;
}

} // namespace

// Each case starts with a fresh window, because an edit changes the stored lines and would spoil
// the starting positions of the next case.
TEST(DebugViewWindowsTest, WatchesFollowTheirLinesAndGoWithTheirLines)
{
    struct Case {
        const char *name;
        std::vector<int> before;
        int line;
        int delta;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"two inserted at 5", {4, 5, 9}, 5, 2, {4, 7, 11}},
        {"three removed at 5", {4, 5, 7, 8, 12}, 5, -3, {4, 5, 9}},
        {"none removed", {5}, 5, 0, {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WatchWindow window(QStringLiteral("Watch &1"), QIcon(), QStringLiteral("Watch1Window"), nullptr,
                           "$ide_watch_window");
        for (int line : c.before)
            window.addWatch(QStringLiteral("counter"), kMain, line);
        // This watch sits on the very line being edited, but in the other file. It was added last
        // and must not move, so the expected list ends with the unshifted c.line.
        window.addWatch(QStringLiteral("other"), kOther, c.line);
        window.editorLinesChanged(kMain, c.line, c.delta);
        std::vector<int> expected = c.after;
        expected.push_back(c.line);
        EXPECT_EQ(watchLines(window), expected);
        // The tree needs one row per remaining watch; a dropped watch may not leave its row
        // behind.
        EXPECT_EQ(window.view()->topLevelItemCount(), int(expected.size()));
    }
    WatchWindow window(QStringLiteral("Watch &2"), QIcon(), QStringLiteral("Watch2Window"), nullptr,
                       "$ide_watch_window");
    window.addWatch(QStringLiteral("a"), kMain, 1);
    // A watch without a source place, with an empty path and line -1, has to go with the rest.
    window.addWatch(QStringLiteral("b"), Path(), -1);
    window.deleteAllWatches();
    EXPECT_TRUE(window.watches().isEmpty());
    EXPECT_EQ(window.view()->topLevelItemCount(), 0);
}

TEST(DebugViewWindowsTest, CallStackSelectsFramesAndEmptiesOnReset)
{
    CallsWindow window(QStringLiteral("&Call Stack"), QIcon(), QStringLiteral("CallsWindow"), nullptr,
                       "$ide_calls_window");
    const QStringList frames{QStringLiteral("work() at prog.c:12"), QStringLiteral("main() at prog.c:30")};
    window.setFrameTexts(frames);
    EXPECT_EQ(window.frameTexts(), frames);
    // Filling the list selects nothing by itself; -1 stands for no current frame.
    EXPECT_EQ(window.currentFrame(), -1);
    window.selectFrame(1);
    EXPECT_EQ(window.currentFrame(), 1);
    // Two frames leave 0 and 1 as valid indices. Selecting 2 must clear the selection rather than
    // keep frame 1.
    window.selectFrame(2);
    EXPECT_EQ(window.currentFrame(), -1);
    // A frame is selected again first, otherwise the -1 after the reset would already have been
    // true before it.
    window.selectFrame(0);
    window.reset();
    EXPECT_TRUE(window.frameTexts().isEmpty());
    EXPECT_EQ(window.currentFrame(), -1);
}

TEST(DebugViewWindowsTest, AutosAndThreadsEmptyWhenDebuggingEnds)
{
    AutosDockWindow autos(QStringLiteral("&Autos"), QIcon(), QStringLiteral("AutosWindow"), nullptr, "$ide_autos_window");
    // The row goes straight into the tree, which takes ownership of it, so no debugger is needed
    // to give the reset something to remove.
    autos.view()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("i"), QStringLiteral("3")}));
    autos.reset();
    EXPECT_EQ(autos.view()->topLevelItemCount(), 0);

    ThreadsWindow threads(QStringLiteral("T&hreads"), QIcon(), QStringLiteral("ThreadsWindow"), nullptr,
                          "$ide_threads_window");
    threads.threadList()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("1")}));
    threads.resetThreadViews();
    EXPECT_EQ(threads.threadList()->topLevelItemCount(), 0);
}

TEST(DebugViewWindowsTest, WindowsSitWhereTheirTableRowsPlaceThem)
{
    struct Case {
        const char *perspective;
        const char *autos;
        const char *calls;
        const char *breakpoints;
        const char *firstWatch;
        const char *secondWatch;
    };
    // Between the two perspectives the expected sites differ only in the leading asterisk, which
    // is part of the compared text.
    const Case cases[] = {
        {"Debug", "*DockRightMiddle", "*DockBottomRight", "DockRightMiddle", "*DockRightMiddle", "DockRightMiddle"},
        {"Standard", "DockRightMiddle", "DockBottomRight", "DockRightMiddle", "DockRightMiddle", "DockRightMiddle"},
    };
    AutosDockWindow autos(QStringLiteral("&Autos"), QIcon(), QStringLiteral("AutosWindow"), nullptr, "$ide_autos_window");
    CallsWindow calls(QStringLiteral("&Call Stack"), QIcon(), QStringLiteral("CallsWindow"), nullptr,
                      "$ide_calls_window");
    BreakpointWindow breakpoints(QStringLiteral("&Breakpoints"), QIcon(), QStringLiteral("BreakpointsWindow"),
                                 nullptr, "$ide_breakpoint_window");
    // Both watch windows pass the same last argument, yet the Debug row expects different sites
    // for them, so that argument alone cannot decide the place.
    WatchWindow first(QStringLiteral("Watch &1"), QIcon(), QStringLiteral("Watch1Window"), nullptr,
                      "$ide_watch_window");
    WatchWindow second(QStringLiteral("Watch &2"), QIcon(), QStringLiteral("Watch2Window"), nullptr,
                       "$ide_watch_window");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perspective);
        const QString perspective = QString::fromLatin1(c.perspective);
        EXPECT_EQ(autos.defaultDockSite(perspective), QString::fromLatin1(c.autos));
        EXPECT_EQ(calls.defaultDockSite(perspective), QString::fromLatin1(c.calls));
        EXPECT_EQ(breakpoints.defaultDockSite(perspective), QString::fromLatin1(c.breakpoints));
        EXPECT_EQ(first.defaultDockSite(perspective), QString::fromLatin1(c.firstWatch));
        EXPECT_EQ(second.defaultDockSite(perspective), QString::fromLatin1(c.secondWatch));
    }
}

class DisassemblyViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        debugger.disassembleFourByteWords();
    }

    // The order of these members matters: the target takes the address of the helpers, and the
    // debugger those of the target and the files. Each is built after what it points to and
    // destroyed before it.
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    TestDebugger debugger{&target, &files};
    DisassemblyWindow window{QStringLiteral("Disassembly"), QIcon(), QStringLiteral("DisassemblyWindow"), nullptr,
                             "$ide_disassembly_window"};
};

TEST_F(DisassemblyViewTest, LocatingShowsTheListingWithTheAddressHighlighted)
{
    window.locate(debugger, 0x2000, false);
    const int line = window.highlightedLine();
    // Stops here when nothing is highlighted, since a negative number would find no text block to
    // compare.
    ASSERT_GE(line, 0);
    const QString text = window.view()->document()->findBlockByNumber(line).text();
    EXPECT_EQ(text.trimmed(), QStringLiteral("insn 2000"));
    // The text cursor has to move to the highlighted line too, and the highlight is the view's
    // single extra selection.
    EXPECT_EQ(window.view()->textCursor().blockNumber(), line);
    EXPECT_EQ(window.view()->extraSelections().size(), 1);
    // The view is not an editor of a source file.
    EXPECT_NE(window.view()->isSpecialView(), 0);
}

TEST_F(DisassemblyViewTest, ClearingDropsTheListingAndTheHighlight)
{
    // The view is filled first so that every check after the clearing has something to lose.
    window.locate(debugger, 0x2000, false);
    window.clearDebugContent();
    EXPECT_EQ(window.highlightedLine(), -1);
    EXPECT_TRUE(window.view()->toPlainText().isEmpty());
    EXPECT_TRUE(window.view()->extraSelections().isEmpty());
    // Clearing must leave no undo step, or the user could bring the old listing back.
    EXPECT_FALSE(window.view()->document()->isUndoAvailable());
    EXPECT_EQ(window.view()->windowTitle(), QStringLiteral("Location"));
}

TEST(DebugViewWindowsTest, EditorLineFlagsFollowTheirLinesAndLoseOnlyTheCachedMarks)
{
    CodeEdit editor;
    editor.setPlainText(QStringLiteral("one\ntwo\nthree"));
    const quint32 bookmark = 0x1;
    // Bits 7, 8, 9 and 15, together 0x8380, are what clearLineMarks takes away; bit 0, the
    // bookmark, has to survive it.
    const quint32 cachedBreakpoint = (1u << 7) | (3u << 8) | (1u << 15);
    editor.setLineFlags(1, bookmark | cachedBreakpoint);
    editor.setLineFlags(7, bookmark);
    EXPECT_EQ(editor.lineFlags(7), 0u);
    EXPECT_EQ(editor.lineFlags(-1), 0u);
    // A line typed above moves the flags down with their line.
    QTextCursor cursor(editor.document());
    cursor.insertText(QStringLiteral("zero\n"));
    EXPECT_EQ(editor.lineFlags(1), 0u);
    EXPECT_EQ(editor.lineFlags(2), bookmark | cachedBreakpoint);
    editor.clearLineMarks();
    EXPECT_EQ(editor.lineFlags(2), bookmark);

    // Without a debug path the editor's file name stands in.
    editor.setFileName(Path(QStringLiteral("/work/src/main.c")), false);
    EXPECT_FALSE(editor.hasDebugPath());
    EXPECT_EQ(editor.debugPath(), Path(QStringLiteral("/work/src/main.c")));
    // Once a debug path is set it takes precedence over the file name.
    editor.setDebugPath(Path(QStringLiteral("/build/main.c")));
    EXPECT_EQ(editor.debugPath(), Path(QStringLiteral("/build/main.c")));
}
