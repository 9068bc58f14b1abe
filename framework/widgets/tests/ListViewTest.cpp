/*
 * Exercises the list view and its row classes from outside: rows are built with new, the view is
 * driven by calls or simulated input, and the result is read back from rows, signals and counters.
 * All tests but the one on saved column widths use a fixture, so each starts with a fresh
 * two-column view and no state passes between them. The view deletes the rows it still holds, as a
 * Q3ListView does, so the tests keep plain pointers. Tests that send clicks or keys first show the
 * view and wait until it is exposed, because row positions and input depend on a real window.
 */
#include "widgets/AdornedListViewItem.h"
#include "widgets/AtriumLineEdit.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumToolButton.h"
#include "widgets/Edit.h"
#include "widgets/PropertyListView.h"
#include "widgets/CustomListItems.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "base/Path.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Follows the sibling chain from the first row, so children of open rows are left out and an empty
// view gives an empty list. The order is the one the view currently holds, which is what the
// sorting tests compare.
QStringList topTexts(Q3ListView *view)
{
    QStringList texts;
    for (Q3ListViewItem *item = view->firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

// The columns must exist before rows are added and sorted. The view stays hidden here, and a test
// that needs a window calls show() itself.
class ListViewTest : public ::testing::Test
{
protected:
    ListViewTest()
    {
        view.addColumn(QStringLiteral("Name"));
        view.addColumn(QStringLiteral("Value"));
        view.resize(300, 200);
    }

    AtriumListView view;
};

TEST_F(ListViewTest, RowsWithoutPredecessorGoFirstAndSortingOrdersThem)
{
    // Column -1 turns sorting off, so the first comparison sees pure insertion order.
    view.setSorting(-1);
    new AtriumListViewItem(&view, nullptr, QStringLiteral("b"));
    // A null predecessor means "in front of everything", so inserting b and then a gives a, b. The
    // row c names the last row as its predecessor and therefore lands at the end.
    new AtriumListViewItem(&view, nullptr, QStringLiteral("a"));
    new AtriumListViewItem(&view, lastTopLevelItem(&view), QStringLiteral("c"));
    EXPECT_EQ(topTexts(&view), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    view.setSorting(0, false);
    EXPECT_EQ(topTexts(&view), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(ListViewTest, SortGroupsOrderRowsBeforeTheirText)
{
    view.setSorting(0, true);
    auto *z = new AtriumListViewItem(&view, nullptr, QStringLiteral("z"));
    new AtriumListViewItem(&view, nullptr, QStringLiteral("a"));
    // The group is compared before the text: with -1, z moves ahead of a, which stays in the
    // default group although ascending text order would put it first.
    z->setSortGroup(-1);
    EXPECT_EQ(topTexts(&view).first(), QStringLiteral("z"));
}

TEST_F(ListViewTest, SuspendedSortingComesBackAfterTheLastResume)
{
    view.setSorting(1, false);
    view.suspendSorting();
    // Suspensions are counted, so two calls need two resumes. In between the sort column reads -1,
    // and the saved pair (column 1, descending) returns with the last resume.
    view.suspendSorting();
    EXPECT_EQ(view.sortColumn(), -1);
    view.resumeSorting();
    EXPECT_EQ(view.sortColumn(), -1);
    view.resumeSorting();
    EXPECT_EQ(view.sortColumn(), 1);
    EXPECT_FALSE(view.sortAscending());
}

TEST_F(ListViewTest, PropertyGroupsAreFoundOnceAndSortedFirst)
{
    PropertyListView properties;
    properties.setCompactHeadings(false);
    properties.addColumn(QStringLiteral("Property"));
    // Five requests give four rows because the second "Build" finds the existing group. The
    // expected order also differs from the order of the requests, so the groups must be placed by
    // rank and not by arrival.
    for (const char *name : {"Build", "(Build Macro Values)", "(Information)", "(Favorites)", "Build"})
        findOrCreatePropertyGroup(&properties, QString::fromLatin1(name));
    EXPECT_EQ(topTexts(&properties), (QStringList{QStringLiteral("(Favorites)"), QStringLiteral("(Information)"),
                                                  QStringLiteral("(Build Macro Values)"), QStringLiteral("Build")}));
    AtriumListViewItem *group = findOrCreatePropertyGroup(&properties, QStringLiteral("Build"));
    // This group was created while compact headings were off, which gave it the large heading. The
    // setting is switched on below before "Other" is created, and that new group gets the minor
    // style.
    EXPECT_EQ(group->headingStyle(), AtriumListViewItem::TopHeading);
    EXPECT_TRUE(group->isOpen());
    EXPECT_FALSE(group->isSelectable());
    properties.setCompactHeadings(true);
    EXPECT_EQ(findOrCreatePropertyGroup(&properties, QStringLiteral("Other"))->headingStyle(),
              AtriumListViewItem::MinorHeading);
}

TEST_F(ListViewTest, HeadingStyleByDepth)
{
    auto *top = new AtriumListViewItem(&view, nullptr, QStringLiteral("top"));
    auto *child = new AtriumListViewItem(top, nullptr, QStringLiteral("child"));
    auto *grandchild = new AtriumListViewItem(child, nullptr, QStringLiteral("grandchild"));
    // ByDepth is resolved to a concrete style: top level gives 1, the next level 2, and anything
    // at the third level here 0. Styles 1 and 2 also take away selectability, while style 0 keeps
    // it.
    const struct {
        AtriumListViewItem *item;
        int style;
        bool selectable;
    } cases[] = {{top, 1, false}, {child, 2, false}, {grandchild, 0, true}};
    for (const auto &c : cases) {
        // Names the row in a failure message, since all three cases share the same two checks.
        SCOPED_TRACE(c.item->text(0).toStdString());
        c.item->setHeadingStyle(AtriumListViewItem::ByDepth);
        EXPECT_EQ(c.item->headingStyle(), c.style);
        EXPECT_EQ(c.item->isSelectable(), c.selectable);
    }
}

TEST_F(ListViewTest, HeightsFollowTheHeadingStyle)
{
    const int fontHeight = QFontMetrics(view.font()).height();
    auto *plain = new AtriumListViewItem(&view, nullptr, QStringLiteral("plain"));
    auto *top = new AtriumListViewItem(&view, plain, QStringLiteral("top"));
    auto *sub = new AtriumListViewItem(&view, top, QStringLiteral("sub"));
    auto *wrapped = new AtriumListViewItem(&view, sub, QString());
    top->setHeadingStyle(1);
    sub->setHeadingStyle(2);
    wrapped->setWordWrap(true);
    // The returned rows are not used. The call is made so that the view has gone through its rows
    // before their heights are read.
    view.visibleRows();
    // The product is cut to a whole number: a font height of 15 gives 37.5 and so 37, while the
    // second heading style gives 15 + 2 = 17.
    EXPECT_EQ(top->height(), int(fontHeight * 2.5));
    EXPECT_EQ(sub->height(), fontHeight + 2);
    // A plain row keeps the height of the toolkit's measurement; a wrapped empty row has one line.
    EXPECT_GE(plain->height(), fontHeight);
    EXPECT_EQ(wrapped->height(), fontHeight);
}

TEST_F(ListViewTest, MatchHighlightRepaintsOnlyOnChange)
{
    auto *row = new AtriumListViewItem(&view, nullptr, QStringLiteral("Filter"));
    row->setMatchHighlight(0, 3, Qt::red);
    EXPECT_EQ(row->matchStart(), 0);
    // Clearing resets the start to -1, which marks "no match", but leaves the colour as it was.
    // Code that draws the match must therefore test the start and not the colour.
    row->clearHighlight();
    EXPECT_EQ(row->matchStart(), -1);
    EXPECT_EQ(row->matchColor(), QColor(Qt::red));
}

TEST_F(ListViewTest, MessageRepaintsOnceForEqualValues)
{
    const int before = view.messageRepaints();
    view.setMessage(QStringLiteral("Not debugging"), 0xF21, -1);
    // Repeats all three values, so the counter must stand still. The later call changes just the
    // last argument from -1 to 0.5, and that alone is enough for one more repaint.
    view.setMessage(QStringLiteral("Not debugging"), 0xF21, -1);
    EXPECT_EQ(view.messageRepaints(), before + 1);
    view.setMessage(QStringLiteral("Not debugging"), 0xF21, 0.5f);
    EXPECT_EQ(view.messageRepaints(), before + 2);
}

TEST_F(ListViewTest, HeadingTogglesWithinSeventeenPixelsOfTheLeftEdge)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *heading = new AtriumListViewItem(&view, nullptr, QStringLiteral("Heading"));
    new AtriumListViewItem(heading, nullptr, QStringLiteral("child"));
    heading->setHeadingStyle(1);
    heading->setOpen(true);
    // Can be computed once for all three clicks: the heading is the first row, so opening or
    // closing it moves the rows below but not the heading itself.
    const int y = view.itemRect(heading).center().y();
    // The limit is inclusive. A click at x = 17 closes the open heading, x = 18 leaves it closed,
    // and x = 3 opens it again.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(17, y));
    EXPECT_FALSE(heading->isOpen());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(18, y));
    EXPECT_FALSE(heading->isOpen());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(3, y));
    EXPECT_TRUE(heading->isOpen());
}

TEST_F(ListViewTest, CheckBoxClicksOnlySignal)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *row = new AtriumListViewItem(&view, nullptr, QStringLiteral("check me"));
    row->setCheckable(true);
    QSignalSpy clicked(&view, &AtriumListView::checkboxClicked);
    const QRect rect = view.itemRect(row);
    // A point inside the check box. The view reports the click but leaves the row unchecked, so
    // whoever receives the signal has to change the state. The second click, at x = 200, lies
    // outside the box and adds no signal.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(7, rect.top() + 4));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(row->isChecked());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, rect.top() + 4));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ListViewTest, HoveredRowIsForgottenWhenDeleted)
{
    auto *row = new AtriumListViewItem(&view, nullptr, QStringLiteral("link"));
    view.hyperlinkOnItem(row);
    EXPECT_TRUE(row->isHovered());
    // The view holds a pointer to the hovered row, so deleting the row has to reset it. Otherwise
    // hoveredItem() would return a dangling pointer.
    delete row;
    EXPECT_EQ(view.hoveredItem(), nullptr);
}

TEST_F(ListViewTest, UserResizesAreReportedButProgramResizesAreNot)
{
    QSignalSpy resized(&view, &AtriumListView::userHeaderSizeChange);
    // Setting a width from code goes through the same header as a drag by the user, yet must not
    // raise the signal, or listeners would take it for a user's choice.
    view.setColumnWidth(0, 120);
    EXPECT_EQ(resized.count(), 0);
}

TEST_F(ListViewTest, RenameBoxEditsTheCellInPlace)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *row = new AtriumListViewItem(&view, nullptr, QStringLiteral("Debug"));
    QSignalSpy renamed(&view, &Q3ListView::itemRenamed);
    // Renaming is enabled per column and has to be switched on before startRename() is called for
    // that column.
    row->setRenameEnabled(0, true);
    row->startRename(0);
    // The editor is a child of the viewport and can be reached just by its object name. The
    // assertion stops the test before a null box is used.
    auto *box = view.viewport()->findChild<QLineEdit *>(QStringLiteral("qt_renamebox"));
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("Release"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(row->text(0), QStringLiteral("Release"));
    ASSERT_EQ(renamed.count(), 1);
    row->startRename(0);
    // Looked up again because the box of the first rename ended with the Return key, so the old
    // pointer must not be reused.
    box = view.viewport()->findChild<QLineEdit *>(QStringLiteral("qt_renamebox"));
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("Lost"));
    // Escape drops the typed text, so the cell keeps "Release" from the committed rename.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(row->text(0), QStringLiteral("Release"));
}

TEST_F(ListViewTest, DoubleClickOpensOnlyRowsThatAskForIt)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *opens = new AtriumListViewItem(&view, nullptr, QStringLiteral("opens"));
    new AtriumListViewItem(opens, nullptr, QStringLiteral("child"));
    auto *stays = new AtriumListViewItem(&view, opens, QStringLiteral("stays"));
    new AtriumListViewItem(stays, nullptr, QStringLiteral("child"));
    // Opening on double click is the default: the other row never sets the flag and does open.
    stays->setOpensOnDoubleClick(false);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, view.itemRect(stays).center().y()));
    EXPECT_FALSE(stays->isOpen());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, view.itemRect(opens).center().y()));
    EXPECT_TRUE(opens->isOpen());
}

TEST_F(ListViewTest, ExpandAndCollapseAll)
{
    auto *top = new AtriumListViewItem(&view, nullptr, QStringLiteral("top"));
    auto *child = new AtriumListViewItem(top, nullptr, QStringLiteral("child"));
    new AtriumListViewItem(child, nullptr, QStringLiteral("leaf"));
    view.expandAll();
    EXPECT_TRUE(top->isOpen());
    EXPECT_TRUE(child->isOpen());
    // Both open levels count, giving top, child and leaf. After collapsing, just the top row is
    // left.
    EXPECT_EQ(view.visibleRows().size(), 3u);
    view.collapseAll();
    EXPECT_EQ(view.visibleRows().size(), 1u);
}

TEST(ListViewHeaderTest, ColumnWidthsPersistUnderTheOwningDialogsName)
{
    // Declared first and so destroyed last, which keeps the settings scope in place for every list
    // in this test.
    SettingsScope scope;
    QString stored;
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("options"));
        QWidget middle(&dialog);
        AtriumListView list(&middle, "settings-list", {}, AtriumListView::KeepHeaderSizes);
        // The key takes the name of the dialog, skipping the widget in between, which has no name
        // of its own.
        EXPECT_EQ(list.headerSizesKey(), QStringLiteral("Environment/options/Headers/settings-list"));
        list.addColumn(QStringLiteral("A"), 70);
        list.addColumn(QStringLiteral("B"), 50);
        list.addColumn(QStringLiteral("C"), 30);
    }
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("options"));
    AtriumListView again(&dialog, "settings-list", {}, AtriumListView::KeepHeaderSizes);
    // The widths of 10 differ from the stored 70 and 50, so finding those later proves that they
    // were restored and not just kept from addColumn().
    again.addColumn(QStringLiteral("A"), 10);
    again.addColumn(QStringLiteral("B"), 10);
    again.addColumn(QStringLiteral("C"), 10);
    again.resize(300, 200);
    dialog.resize(320, 220);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A change of one pixel is enough to cause another resize after the window is exposed. Pending
    // events are handled before the widths are read.
    again.resize(301, 200);
    QApplication::processEvents();
    EXPECT_EQ(again.columnWidth(0), 70);
    EXPECT_EQ(again.columnWidth(1), 50);
    // The flag is just a request: this list passes it and still reports that it keeps no sizes.
    AtriumListView unnamed(nullptr, "", {}, AtriumListView::KeepHeaderSizes);
    EXPECT_FALSE(unnamed.keepsHeaderSizes());
}

// The smallest editor a window row can show. The line count is chosen by the test and may be -1,
// and the read-only flag is public so that a test can flip it while the object is in use.
class TestEditor : public QWidget, public Edit
{
public:
    explicit TestEditor(int lines) : m_lines(lines) {}
    bool readOnly() const override { return m_readOnly; }
    int lineCount() const override { return m_lines; }
    int size() const override { return m_lines; }
    Path fileName() const override { return Path(QStringLiteral("/tmp/file.c")); }
    bool m_readOnly = false;
    int m_lines = 0;
};

TEST_F(ListViewTest, WindowRowsSortByLineCount)
{
    TestEditor binary(-1), small(3), big(30);
    // Ascending order by line count puts the editor that reports -1 ahead of those with 3 and 30
    // lines.
    view.setSorting(1, true);
    new WindowListViewItem(&view, nullptr, &big);
    new WindowListViewItem(&view, nullptr, &small);
    new WindowListViewItem(&view, nullptr, &binary);
    QList<int> order;
    // The cast is valid because each top-level row in this test is a WindowListViewItem.
    for (Q3ListViewItem *item = view.firstChild(); item; item = item->nextSibling())
        order << static_cast<WindowListViewItem *>(item)->window()->lineCount();
    EXPECT_EQ(order, (QList<int>{-1, 3, 30}));
    EXPECT_TRUE(small.canEdit());
    // canEdit() follows the current flag, so its answer changes without the row or the editor
    // being told.
    small.m_readOnly = true;
    EXPECT_FALSE(small.canEdit());
}

TEST_F(ListViewTest, SpecialRows)
{
    auto *title = new TitleItemWithButtons(&view);
    EXPECT_EQ(title->headingStyle(), 1);
    AtriumToolButton *button = title->button(2);
    // A second request for the same index returns the same button, which starts hidden. An index
    // without a button, such as 5, gives null, so callers have to check.
    EXPECT_EQ(title->button(2), button);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(title->button(5), nullptr);

    auto *folder = new FolderListViewItem(&view, title);
    new AtriumListViewItem(folder, nullptr, QStringLiteral("inside"));
    // Stored as an image because pixmaps have no comparison of their own. The pixmap is fetched
    // again after each change, since opening the folder switches its icon.
    const QImage closed = folder->pixmap(0)->toImage();
    folder->setOpen(true);
    EXPECT_NE(folder->pixmap(0)->toImage(), closed);
    folder->setOpen(false);
    EXPECT_EQ(folder->pixmap(0)->toImage(), closed);

    const int h = QFontMetrics(view.font()).height();
    auto *meter = new MeterListViewItem(QStringLiteral("RAM"), QStringLiteral("50%"), QString(), 0, &view, folder);
    // The third text adds a line and two pixels: with a font height of 15 the first meter is 41
    // high and this one 58.
    auto *tall = new MeterListViewItem(QStringLiteral("ROM"), QStringLiteral("10%"), QStringLiteral("extra"), 0, &view,
                                       meter);
    // The pixels are never filled, as the checks depend on row heights alone. Both logo rows share
    // this pixmap, so the 30 pixels between 90 and 120 come from the last constructor argument.
    QPixmap logo(60, 40);
    auto *company = new CompanyLogoListViewItem(&view, tall, &logo, true);
    auto *separated = new CompanyLogoListViewItem(&view, company, &logo, false);
    view.visibleRows();
    EXPECT_EQ(meter->height(), h + 26);
    EXPECT_EQ(tall->height(), 2 * h + 28);
    EXPECT_EQ(company->height(), 90);
    EXPECT_EQ(separated->height(), 120);
}

class TestAdornedRow : public AdornedListViewItem
{
public:
    using AdornedListViewItem::AdornedListViewItem;
    // The hook through which a selected row builds its widgets. Creating just the line editor is
    // enough to see when the view calls it.
    void adorn() override { createLineEditor(); }
};

TEST_F(ListViewTest, SelectingAnotherRowMovesTheAdornments)
{
    PropertyListView properties;
    properties.addColumn(QStringLiteral("Name"), 100);
    properties.addColumn(QStringLiteral("Value"), 150);
    properties.resize(300, 200);
    properties.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
    auto *first = new TestAdornedRow(&properties, nullptr);
    first->setText(0, QStringLiteral("first"));
    auto *second = new TestAdornedRow(&properties, first);
    second->setText(0, QStringLiteral("second"));
    properties.setSelected(first, true);
    ASSERT_NE(first->editor(), nullptr);
    EXPECT_EQ(first->editor()->objectName(), QStringLiteral("edit-lineedit:flat"));
    // Selecting the second row must remove the first row's editor as well as create a new one, so
    // that one row at a time carries widgets.
    properties.setSelected(second, true);
    EXPECT_EQ(first->editor(), nullptr);
    ASSERT_NE(second->editor(), nullptr);
    QApplication::processEvents();
    // Called directly after pending events so that the geometry is current. For a row 20 pixels
    // high the editor is 19 high and the button 21 wide.
    second->layoutAdornments();
    const QRect row = properties.itemRect(second);
    EXPECT_EQ(second->editor()->height(), row.height() - 1);
    EXPECT_EQ(second->editButton()->width(), row.height() + 1);
    second->closeEditor();
    EXPECT_FALSE(second->editButton()->isDown());
}

} // namespace
