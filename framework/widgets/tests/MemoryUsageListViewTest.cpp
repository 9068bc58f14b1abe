/*
 * Checks how the memory usage list opens and closes its segments by mouse press and by context
 * menu. The handlers are called directly with a row and a button, so no window is shown. A
 * subclass replaces the call that would run the menu and picks the first entry, which lets the
 * menu's effect follow at once.
 */
#include "widgets/ListViewSetUps.h"

#include "widgets/AtriumPopupMenu.h"
#include "widgets/CustomListItems.h"

#include <QPoint>

#include <gtest/gtest.h>

namespace {

// Records the menu instead of running it and chooses its first entry.
class RecordingUsageList : public MemoryUsageListView
{
public:
    int menus = 0;
    QStringList entries;

protected:
    int execMenu(AtriumPopupMenu *menu, const QPoint &) override
    {
        ++menus;
        // Cleared on each menu so that a test sees the entries of the latest one, while the
        // counter keeps adding up.
        entries.clear();
        for (QAction *action : menu->actions())
            entries << action->text();
        // The caller expects an id and not an action, and -1 stands for no choice.
        return menu->actions().isEmpty() ? -1 : menu->findIdForAction(menu->actions().first());
    }
};

class MemoryUsageListViewTest : public ::testing::Test
{
protected:
    MemoryUsageListViewTest()
    {
        view.addColumn(QStringLiteral("Segment"));
        // One segment without children and one with a child row, since the menu depends on that
        // difference.
        empty = new MeterListViewItem(QStringLiteral("FLASH"), QString(), QString(), 0, &view, nullptr);
        segment = new MeterListViewItem(QStringLiteral("RAM"), QString(), QString(), 1, &view, empty);
        section = new AtriumListViewItem(segment, nullptr, QStringLiteral(".data"));
    }

    RecordingUsageList view;
    MeterListViewItem *empty = nullptr;
    MeterListViewItem *segment = nullptr;
    AtriumListViewItem *section = nullptr;
};

} // namespace

TEST_F(MemoryUsageListViewTest, LeftPressTogglesOtherButtonsDoNothing)
{
    view.mouseButtonPressed(int(Qt::LeftButton), segment, QPoint(), 0);
    EXPECT_TRUE(segment->isOpen());
    view.mouseButtonPressed(int(Qt::RightButton), segment, QPoint(), 0);
    EXPECT_TRUE(segment->isOpen());
    view.mouseButtonPressed(int(Qt::LeftButton), segment, QPoint(), 0);
    EXPECT_FALSE(segment->isOpen());
    // A press beside the rows arrives with a null item and must be accepted without effect.
    view.mouseButtonPressed(int(Qt::LeftButton), nullptr, QPoint(), 0);
}

TEST_F(MemoryUsageListViewTest, ContextMenuShowsAndHidesSections)
{
    view.contextMenuRequested(segment, QPoint(), 0);
    EXPECT_EQ(view.entries, QStringList{QStringLiteral("&Show Memory Sections")});
    EXPECT_TRUE(segment->isOpen());
    // Choosing the first entry has already opened the segment, so the same request now offers to
    // hide.
    view.contextMenuRequested(segment, QPoint(), 0);
    EXPECT_EQ(view.entries, QStringList{QStringLiteral("&Hide Memory Sections")});
    EXPECT_FALSE(segment->isOpen());
    EXPECT_EQ(view.menus, 2);
}

TEST_F(MemoryUsageListViewTest, NoMenuBesideSegmentsWithSections)
{
    view.contextMenuRequested(empty, QPoint(), 0);
    // A section is itself a child row without children, so it is refused just like the empty
    // segment and the null item.
    view.contextMenuRequested(section, QPoint(), 0);
    view.contextMenuRequested(nullptr, QPoint(), 0);
    EXPECT_EQ(view.menus, 0);
}
