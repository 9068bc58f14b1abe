/*
 * Configures the program's specialised list views, mostly in their constructors: columns, sorting,
 * header and focus behaviour. The memory view also folds and unfolds its rows from clicks and a
 * context menu. The two tool tip classes find the list they belong to, then the item under the
 * mouse, and show a text for it. A helper at the end runs a modal warning box with a check box
 * class.
 */
#include "widgets/ListViewSetUps.h"

#include "base/Path.h"
#include "properties/PropertyValue.h"
#include "widgets/AtriumCheckMessageBox.h"
#include "widgets/AtriumListBox.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/Edit.h"
#include "widgets/MatchListBoxItem.h"
#include "widgets/SettingLookup.h"
#include "widgets/CustomListItems.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

void BitFieldListViewDynamicTip::maybeTip(const QPoint &)
{
}

BitFieldListView::BitFieldListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    addColumn(QStringLiteral("Name"));
    addColumn(QStringLiteral("Value"));
    // Column -1 turns sorting off, so the items keep the order in which they were put in.
    setSorting(-1);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The tip belongs to the viewport, because that is the widget the mouse moves over in a
    // scrolling view.
    m_tip = new BitFieldListViewDynamicTip(viewport());
    setAllColumnsShowFocus(true);
    connect(this, &Q3ListView::itemRenamed, this, &BitFieldListView::onItemRenamed);
    // The signal is overloaded, so the three-argument form has to be named for the connection to
    // compile.
    connect(this, qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::pressed), this,
            &BitFieldListView::itemPressed);
    connect(this, &Q3ListView::currentChanged, this, &AtriumListView::updateAdornments);
}

void BitFieldListView::onItemRenamed(Q3ListViewItem *, int, const QString &)
{
}

void BitFieldListView::itemPressed(Q3ListViewItem *, const QPoint &, int)
{
}

// The name and value columns come from the base constructor; only the grid lines are added.
RegistersWindowListView::RegistersWindowListView(QWidget *parent, const char *name)
    : BitFieldListView(parent, name)
{
    setDrawFlags(GridLines);
}

BookmarkListView::BookmarkListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
}

MemoryUsageListView::MemoryUsageListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    // Without root decoration the top rows have no expander to click, so mouseButtonPressed()
    // makes the whole row fold and unfold.
    setRootIsDecorated(false);
    setDrawFlags(0);
    setSorting(-1);
    setTreeStepSize(48);
    connect(this, &Q3ListView::mouseButtonPressed, this, &MemoryUsageListView::mouseButtonPressed);
    connect(this, &Q3ListView::contextMenuRequested, this, &MemoryUsageListView::contextMenuRequested);
}

void MemoryUsageListView::mouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &, int)
{
    // The button arrives as an int, hence the cast. A press on empty space brings a null item and
    // does nothing.
    if (button == int(Qt::LeftButton) && item)
        setOpen(item, !item->isOpen());
}

void MemoryUsageListView::contextMenuRequested(Q3ListViewItem *item, const QPoint &globalPos, int)
{
    // Only a segment with sections has anything to show or hide; elsewhere no menu opens.
    auto *segment = dynamic_cast<MeterListViewItem *>(item);
    if (!segment || segment->childCount() == 0)
        return;
    AtriumPopupMenu menu(this);
    // Read once before the menu opens, so the caption and the action agree even if the row changes
    // while the menu is up.
    const bool open = segment->isOpen();
    const int id = menu.insertItem(open ? tr("&Hide Memory Sections") : tr("&Show Memory Sections"));
    // The row changes only when the returned id is that of the entry inserted above; any other
    // result leaves it as it was.
    if (execMenu(&menu, globalPos) == id)
        setOpen(segment, !open);
}

int MemoryUsageListView::execMenu(AtriumPopupMenu *menu, const QPoint &globalPos)
{
    return execPopupMenu(menu, globalPos);
}

PackageManagerListView::PackageManagerListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    // The order fixes the column numbers, from Title at 0 to Action at 4; the stretch set on
    // section 0 below relies on it.
    for (const char *title : {"Title", "Version", "Type", "Status", "Action"})
        addColumn(QString::fromLatin1(title));
    setAllColumnsShowFocus(true);
    setSelectionMode(Extended);
    setItemMargin(1);
    setTreeStepSize(40);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Any value but "No", an unset one included, shows the logos.
    const PropertyValue *logos = environmentSetting(QStringLiteral("Environment/Package/Show Logos"));
    m_showLogos = !logos || logos->value() != QLatin1String("No");
    connect(this, &Q3ListView::contextMenuRequested, this, &PackageManagerListView::contextMenuRequested);
    connect(this, &Q3ListView::mouseButtonClicked, this, &PackageManagerListView::mouseButtonClicked);
    connect(this, qOverload<Q3ListViewItem *, const QPoint &, int>(&Q3ListView::doubleClicked), this,
            &PackageManagerListView::doubleClicked);
    connect(header(), &QHeaderView::sectionClicked, this, &PackageManagerListView::headerClicked);
}

void PackageManagerListView::contextMenuRequested(Q3ListViewItem *, const QPoint &, int)
{
}

void PackageManagerListView::mouseButtonClicked(int, Q3ListViewItem *, const QPoint &, int)
{
}

void PackageManagerListView::doubleClicked(Q3ListViewItem *, const QPoint &, int)
{
}

void PackageManagerListView::headerClicked(int)
{
}

ProjectListView::ProjectListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    // The column is needed to hold the items' text even though its header is hidden.
    addColumn(QStringLiteral("Options"));
    header()->hide();
    setAllColumnsShowFocus(true);
    // Rows are sorted by their text in ascending order, unlike the views here that turn sorting
    // off.
    setSorting(0, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &Q3ListView::dropped, this, &ProjectListView::listViewDropEvent);
}

void ProjectListView::listViewDropEvent(QDropEvent *)
{
}

SymbolsListView::SymbolsListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    // The user cannot drag the columns into another order, so their positions on screen match
    // their numbers.
    header()->setSectionsMovable(false);
    setDrawFlags(GridLines);
    setAllColumnsShowFocus(true);
    setSorting(-1);
}

HelpSearchList::HelpSearchList(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    addColumn(QStringLiteral("Topic"));
    header()->hide();
    setSorting(-1);
    // The only column is also the last one, so it takes the full width of the view.
    setResizeMode(LastColumn);
    setAllColumnsShowFocus(true);
    setItemMargin(1);
}

ContentsListView::ContentsListView(QWidget *parent, const char *name)
    : AtriumListView(parent, name)
{
    addColumn(QStringLiteral("Title"));
    setSorting(-1, false);
    setDrawFlags(0x200);
    header()->setSectionsClickable(false);
    header()->hide();
    // Manual mode stops the column from growing with its longest title. Together with the
    // last-column resizing this ties its width to the view, which suits a list without a
    // horizontal scroll bar.
    setColumnWidthMode(0, Manual);
    setResizeMode(LastColumn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
}

void QuickOpenDynamicTip::maybeTip(const QPoint &position)
{
    // parentWidget() is the viewport, so the list box is one parent further up. If the tip was set
    // on something else, the cast gives null and no tip appears.
    auto *list = qobject_cast<AtriumListBox *>(parentWidget()->parentWidget());
    if (!list)
        return;
    Q3ListBoxItem *item = list->itemAt(position);
    // A null item from empty space also fails this cast. The tip is tied to the item's rectangle,
    // so moving to another row asks again.
    if (const auto *match = dynamic_cast<MatchListBoxItem *>(item))
        tip(list->itemRect(item), match->matchData().secondText);
}

void WindowListToolTip::maybeTip(const QPoint &position)
{
    // Looked up on every call, so a changed setting takes effect at the next hover. An unset value
    // means no tips, the opposite of the logo setting above, where unset means shown.
    const PropertyValue *show = environmentSetting(QStringLiteral("Environment/Windows/Show Filename Tooltips"));
    if (!show || !show->boolValue())
        return;
    auto *list = qobject_cast<Q3ListView *>(parentWidget()->parentWidget());
    if (!list)
        return;
    Q3ListViewItem *item = list->itemAt(position);
    const auto *row = dynamic_cast<WindowListViewItem *>(item);
    // Rows of another item class, and rows without a window, get no tip.
    if (row && row->window())
        tip(list->itemRect(item), row->window()->fileName().toString());
}

int showWarningCheckMessageBox(QWidget *parent, const QString &title, const QString &text, int buttons,
                               int defaultButton)
{
    // The icon is rendered at the size the current style uses for message boxes, so it matches the
    // platform's own dialogs.
    const QPixmap warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(
        QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize));
    // The box has a parent but is still destroyed on return; otherwise each call would leave a
    // hidden dialog behind until the parent goes. exec() blocks until the user answers, and its
    // result is passed on unchanged.
    auto box = std::make_unique<AtriumCheckMessageBox>(parent, title, text, warning, buttons, defaultButton);
    return box->exec();
}
