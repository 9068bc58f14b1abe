// The program's dock-window factory makes the debugger views for their table rows.
#include "DockWindowFactory.h"

#include "debug/BreakpointWindow.h"
#include "shell/AtriumDockWindow.h"
#include "shell/DockWindowTable.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Looks up each case in the shell's table and checks that the window made for the row takes its
// class, name, object name and title from there.
TEST(DebugDockWindowFactoryTest, DebuggerViewRowsGetTheirWindows)
{
    // Both Watch rows expect the same class, so only the name tells those windows apart.
    const struct {
        const char *name;
        const char *windowClass;
    } cases[] = {
        {"BreakpointsWindow", "BreakpointWindow"}, {"CallsWindow", "CallsWindow"},
        {"AutosWindow", "AutosDockWindow"},        {"Watch1Window", "WatchWindow"},
        {"Watch4Window", "WatchWindow"},           {"DisassemblyWindow", "DisassemblyWindow"},
        {"ThreadsWindow", "ThreadsWindow"},
    };
    QWidget main;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DockWindowRow *row = nullptr;
        for (const DockWindowRow &each : DockWindowTable::rows())
            if (QLatin1String(each.name) == QLatin1String(c.name))
                row = &each;
        // Stops the test here, since the row is dereferenced next.
        ASSERT_NE(row, nullptr);
        // Destroyed at the end of each turn, before its parent, so it is deleted only once.
        std::unique_ptr<AtriumDockWindow> window(createDockWindow(*row, &main));
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->metaObject()->className(), c.windowClass);
        EXPECT_EQ(window->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(window->objectName(), QString::fromLatin1(row->objectName));
        // The caption may hold the & that marks a mnemonic; the title is expected without it.
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(row->caption).remove(QLatin1Char('&')));
    }
    // Rows of views not built here are left to the shell's table.
    for (const DockWindowRow &row : DockWindowTable::rows()) {
        if (QLatin1String(row.name) == QLatin1String("MemoryUsageWindow")) {
            EXPECT_EQ(createDockWindow(row, &main), nullptr);
        }
    }
}
