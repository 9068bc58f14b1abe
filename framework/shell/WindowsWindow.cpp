/*
 * Shows the open editors in a list and runs commands on the selected rows. The grouping setting
 * decides the layout: checking a toggle only writes the setting, and settingChanged() then
 * rebuilds the list from it. refresh() brings existing rows up to date through refreshWindowList()
 * and then re-evaluates which commands are enabled. Save, close and activate all work on the list
 * returned by selectedWindows(), not on the rows themselves.
 */
#include "shell/WindowsWindow.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"
#include "shell/FileGroups.h"
#include "shell/AtriumAction.h"
#include "widgets/AtriumListView.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/CustomListItems.h"
#include "widgets/WidgetStrip.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QBoxLayout>

#include <vector>

namespace {

const QString showSizesKey = QStringLiteral("Environment/Windows/Show Sizes");
const QString groupingKey = QStringLiteral("Environment/Windows/Grouping");

// Null when there are no environment settings or the name is not found, so callers test the
// result.
PropertyValue *setting(const QString &name)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    return settings ? settings->findSetting(name) : nullptr;
}

// Null for group rows, which is how the rest of the code tells them from window rows.
Edit *windowOfRow(Q3ListViewItem *item)
{
    auto *row = dynamic_cast<WindowListViewItem *>(item);
    return row ? row->window() : nullptr;
}

AtriumAction *makeCommand(QObject *parent, const char *name, const char *text, const char *menuText,
                          const char *tip, EmbeddedImage image)
{
    auto *action = new AtriumAction(parent, name);
    action->setText(QString::fromLatin1(text));
    action->setMenuText(QString::fromLatin1(menuText));
    action->setStatusTip(QString::fromLatin1(tip));
    action->setIcon(embeddedIcon(image));
    return action;
}

// Uses the window title, or the bare file name when the title is empty or the editor is not a
// widget. A modified main.cpp shows as "main.cpp *".
QString editorText(Edit *edit)
{
    auto *widget = dynamic_cast<QWidget *>(edit);
    const QString name = widget && !widget->windowTitle().isEmpty() ? widget->windowTitle()
                                                                    : QFileInfo(edit->fileName().toString()).fileName();
    return edit->isModified() ? name + QStringLiteral(" *") : name;
}

} // namespace

// Works in three stages: drop stale rows, add rows for new editors, then update every window row.
// Surviving rows are reused, so a group row keeps its open or closed state. Rows are not moved
// between flat and grouped layouts; a caller that changes groupByType has to clear the list first,
// as settingChanged() does.
void refreshWindowList(Q3ListView *list, bool groupByType, bool headingStyle)
{
    IAtriumWindow *main = atriumWindow();
    QList<Edit *> editors;
    if (main)
        for (QWidget *widget : main->editorWindows())
            if (auto *edit = dynamic_cast<Edit *>(widget))
                editors << edit;
    // The most recently used window that is an editor. Each pass overwrites the pointer, so it
    // ends up null when none of the recent windows is an editor.
    Edit *active = nullptr;
    if (main)
        for (QWidget *widget : main->recentWindows())
            if ((active = dynamic_cast<Edit *>(widget)))
                break;

    // Rows of closed windows go, and group rows left without children.
    QList<Edit *> shown;
    // Rows are collected and deleted after the walk, because deleting one during it would break
    // the step to its next sibling.
    std::vector<Q3ListViewItem *> doomed;
    for (Q3ListViewItem *top = list->firstChild(); top; top = top->nextSibling()) {
        if (Edit *window = windowOfRow(top)) {
            // The row's pointer is only compared with the open editors here and not followed,
            // since its window may already be closed.
            if (editors.contains(window))
                shown << window;
            else
                doomed.push_back(top);
            continue;
        }
        // A group row that goes takes its rows with it; otherwise only its closed rows go.
        std::vector<Q3ListViewItem *> closed;
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling()) {
            Edit *window = windowOfRow(child);
            if (window && editors.contains(window))
                shown << window;
            else
                closed.push_back(child);
        }
        // When all 3 of a group's 3 rows are closed, only the group row is listed, because
        // deleting it deletes its children; listing them too would delete them twice. With 2 of 3
        // closed, just those 2 are listed. A group without children also matches and goes.
        if (closed.size() == size_t(top->childCount()))
            doomed.push_back(top);
        else
            doomed.insert(doomed.end(), closed.begin(), closed.end());
    }
    for (Q3ListViewItem *item : doomed)
        delete item;

    for (Edit *edit : editors) {
        if (shown.contains(edit))
            continue;
        if (!groupByType) {
            new WindowListViewItem(list, nullptr, edit);
            continue;
        }
        const QString group = fileGroupNameForSuffix(QFileInfo(edit->fileName().toString()).suffix());
        Q3ListViewItem *heading = nullptr;
        // Groups are recognised by their text. Window rows are skipped so that an editor whose
        // title equals a group name is not taken for the heading.
        for (Q3ListViewItem *top = list->firstChild(); top && !heading; top = top->nextSibling())
            if (!windowOfRow(top) && top->text(0) == group)
                heading = top;
        if (!heading) {
            auto *row = new AtriumListViewItem(list, nullptr, group);
            if (headingStyle)
                row->setBold(true);
            // Opened only on creation; later editors of the same type find this row and leave its
            // state alone.
            row->setOpen(true);
            heading = row;
        }
        new WindowListViewItem(heading, nullptr, edit);
    }

    const QPixmap fallback = embeddedPixmap(EmbeddedImage::Window);
    Q3ListViewItem *activeRow = nullptr;
    auto update = [&](Q3ListViewItem *item) {
        Edit *edit = windowOfRow(item);
        if (!edit)
            return;
        auto *widget = dynamic_cast<QWidget *>(edit);
        const QIcon icon = widget ? widget->windowIcon() : QIcon();
        item->setPixmap(0, icon.isNull() ? fallback : icon.pixmap(16, 16));
        item->setText(0, editorText(edit));
        const int lines = edit->lineCount();
        // A negative line count or size leaves the cell blank, while zero is shown as a number.
        item->setText(1, lines >= 0 ? formatThousands(lines) + u' ' : QString());
        const int size = edit->size();
        item->setText(2, size >= 0 ? QString::number(size) + QStringLiteral("B ") : QString());
        // Every refresh reduces the selection to the active editor's row, so a selection of
        // several rows does not survive it.
        item->setSelected(edit == active);
        if (edit == active)
            activeRow = item;
    };
    // New texts re-sort the rows as they are walked, so the rows are gathered first.
    std::vector<Q3ListViewItem *> rows;
    for (Q3ListViewItem *top = list->firstChild(); top; top = top->nextSibling()) {
        rows.push_back(top);
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling())
            rows.push_back(child);
    }
    for (Q3ListViewItem *row : rows)
        update(row);
    if (activeRow) {
        list->setCurrentItem(activeRow);
        list->setSelected(activeRow, true);
    }
    // Sorting comes before scrolling because it can move the active row out of view.
    list->sort();
    if (activeRow)
        list->ensureItemVisible(activeRow);
}

WindowsWindow::WindowsWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                             const char *objectName, Qt::WindowFlags flags)
    : AtriumDockWindow(caption, icon, name, parent, objectName, flags)
{
    m_list = new AtriumListView(this, "windows-list");
    m_list->setSelectionMode(Q3ListView::Extended);
    // Only the name column is fixed; settingChanged() adds and removes the columns for lines and
    // size.
    m_list->addColumn(QStringLiteral("Name"));
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setSorting(0, true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAllColumnsShowFocus(true);

    m_save = makeCommand(this, "WindowsSaveSelected", "Save Selected", "&Save Selected", "Saves the selected windows",
                         EmbeddedImage::Commit);
    m_close = makeCommand(this, "WindowsCloseSelected", "Close Selected", "&Close Selected",
                          "Closes the selected windows", EmbeddedImage::Remove);
    m_activate = makeCommand(this, "WindowsActivateSelected", "Activate Selected", "&Activate Selected",
                             "Activates the selected window", EmbeddedImage::Window);
    // The two layout toggles get the main window's widget as parent when there is one, unlike the
    // three commands above, which belong to this window.
    QObject *owner = atriumWindow() && atriumWindow()->widget() ? static_cast<QObject *>(atriumWindow()->widget())
                                                                : static_cast<QObject *>(this);
    m_groupAction = makeCommand(owner, "WindowGroupByType", "Group By Type", "Group By &Type",
                                "Groups the windows by the type of file they are editing", EmbeddedImage::Group);
    m_alphabetical = makeCommand(owner, "WindowListAlphabetically", "View Alphabetically", "Sort &Alphabetically",
                                 "Displays the windows alphabetically", EmbeddedImage::FolderClosed);
    // Checking one toggle unchecks the other, so each change emits toggled from both. The slots
    // therefore react only to the one being switched on.
    auto *order = new QActionGroup(this);
    order->setExclusive(true);
    for (AtriumAction *toggle : {m_groupAction, m_alphabetical}) {
        toggle->setToggleAction(true);
        order->addAction(toggle);
    }
    for (AtriumAction *action : {m_activate, m_save, m_close, m_groupAction, m_alphabetical})
        action->addTo(toolbar());

    connect(m_close, &Q3Action::activated, this, &WindowsWindow::close);
    connect(m_save, &Q3Action::activated, this, &WindowsWindow::save);
    connect(m_activate, &Q3Action::activated, this, &WindowsWindow::activate);
    connect(m_alphabetical, &QAction::toggled, this, &WindowsWindow::sortAlphabetically);
    connect(m_groupAction, &QAction::toggled, this, &WindowsWindow::groupByType);
    connect(m_list, qOverload<Q3ListViewItem *>(&Q3ListView::doubleClicked), this, &WindowsWindow::activate);
    connect(m_list, &Q3ListView::returnPressed, this, &WindowsWindow::activate);
    connect(m_list, qOverload<>(&Q3ListView::selectionChanged), this, &WindowsWindow::selectionChanged);
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &WindowsWindow::settingChanged);
    setFocusProxy(m_list);
    toolbar()->setFocusProxy(m_list);
    boxLayout()->addWidget(m_list, 100);
    selectionChanged();
    // Called by hand to apply the stored values once the list and actions exist. The sizes come
    // first so that the columns are in place before the grouping call fills the list through
    // refresh().
    settingChanged(showSizesKey);
    settingChanged(groupingKey);
}

QString WindowsWindow::defaultDockSite(const QString &) const
{
    return QStringLiteral("DockRightMiddle");
}

QList<Edit *> WindowsWindow::selectedWindows() const
{
    QList<Edit *> windows;
    for (Q3ListViewItem *top = m_list->firstChild(); top; top = top->nextSibling()) {
        for (Q3ListViewItem *child = top->firstChild(); child; child = child->nextSibling())
            if (Edit *window = windowOfRow(child); window && child->isSelected())
                windows << window;
        // A selected group row adds nothing by itself; its children count only when they are
        // selected too.
        if (Edit *window = windowOfRow(top); window && top->isSelected())
            windows << window;
    }
    return windows;
}

void WindowsWindow::refresh()
{
    // The list is left alone once the application object is being destroyed.
    if (QCoreApplication::closingDown())
        return;
    refreshWindowList(m_list, m_groupByType, false);
    selectionChanged();
}

// Stores 1 for the alphabetical layout and leaves the list untouched; the rebuild happens when
// settingChanged() receives the grouping key. groupByType() does the same with 0.
void WindowsWindow::sortAlphabetically(bool on)
{
    if (on && !m_followingSetting)
        if (PropertyValue *grouping = setting(groupingKey))
            grouping->setValue(1);
}

void WindowsWindow::groupByType(bool on)
{
    if (on && !m_followingSetting)
        if (PropertyValue *grouping = setting(groupingKey))
            grouping->setValue(0);
}

// Closes the selected editors, not this dock window: the name hides QWidget::close(). A window
// that refuses ends the loop, so with A, B and C selected and B refusing, A is closed and C is not
// asked. The loop runs over a separate list, so rows may disappear meanwhile.
void WindowsWindow::close()
{
    for (Edit *window : selectedWindows())
        if (auto *widget = dynamic_cast<QWidget *>(window); widget && !widget->close())
            break;
}

// Stops at the first editor that fails to save; those after it are not attempted.
void WindowsWindow::save()
{
    for (Edit *window : selectedWindows())
        if (!window->save())
            break;
}

void WindowsWindow::print()
{
    if (m_list->selectedItem())
        refresh();
}

// Double clicks and Return arrive here as well, so they do nothing unless exactly one window is
// selected. selectionChanged() enables the action by the same rule.
void WindowsWindow::activate()
{
    const QList<Edit *> windows = selectedWindows();
    if (windows.size() != 1)
        return;
    if (IAtriumWindow *main = atriumWindow())
        if (auto *widget = dynamic_cast<QWidget *>(windows.first()))
            main->focusWindow(widget);
}

void WindowsWindow::selectionChanged()
{
    const qsizetype count = selectedWindows().size();
    m_activate->setEnabled(count == 1);
    m_save->setEnabled(count > 0);
    m_close->setEnabled(count > 0);
}

// Applies one setting to the list; other keys are ignored. A missing setting counts as sizes
// hidden and grouping by type.
void WindowsWindow::settingChanged(const QString &key)
{
    if (key == showSizesKey) {
        PropertyValue *sizes = setting(showSizesKey);
        if (sizes && sizes->boolValue()) {
            // Guards against adding the columns again when the setting is reported while they are
            // already there.
            if (m_list->columns() == 1) {
                for (const QString &title : {QStringLiteral("Lines"), QStringLiteral("Size")}) {
                    const int column = m_list->addColumn(title);
                    m_list->setColumnAlignment(column, Qt::AlignRight);
                }
            }
            m_list->header()->show();
            m_list->setDrawFlags(m_list->drawFlags() | AtriumListView::GridLines);
        } else {
            // Index 1 is removed twice because the size column moves from 2 to 1 when the lines
            // column goes.
            m_list->removeColumn(1);
            m_list->removeColumn(1);
            m_list->header()->hide();
            m_list->setDrawFlags(m_list->drawFlags() & ~AtriumListView::GridLines);
        }
        m_list->adjustHeaderSize();
    } else if (key == groupingKey) {
        PropertyValue *grouping = setting(groupingKey);
        // 0 means grouped by type and anything else alphabetical.
        const bool alphabetical = grouping && grouping->intValue() != 0;
        // Signals stay on: the exclusive group learns of the check through them.
        m_followingSetting = true;
        (alphabetical ? m_alphabetical : m_groupAction)->setOn(true);
        m_followingSetting = false;
        // The new layout must be known before refresh() reads it.
        m_groupByType = !alphabetical;
        // Cleared because refreshWindowList() keeps existing rows where they are, so flat rows
        // would otherwise stay outside the new groups.
        m_list->clear();
        m_list->setRootIsDecorated(m_groupByType);
        refresh();
    }
}
