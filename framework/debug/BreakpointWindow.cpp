/*
 * Keeps breakpoint entries in a tree of two levels, groups above and entries below, and the tree
 * items themselves are the store. Commands such as toggle, enable and delete go through
 * setStateNotify, which emits the change signal and hands over to setEntryState; after a change to
 * BreakpointDeleted the entry pointer is dead. New entries join the active group, shown in bold,
 * and the default group is hidden while empty. The pointers to these two groups must be nulled
 * whenever their items are destroyed.
 */
#include "debug/BreakpointWindow.h"

#include "editor/CodeEdit.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumMessageBox.h"

#include <QBoxLayout>
#include <QFont>
#include <QInputDialog>
#include <QPalette>
#include <QPointer>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// The QPointer becomes null by itself when the window is destroyed, so instance() then returns
// null rather than a dangling pointer.
QPointer<BreakpointWindow> g_breakpointWindow;

// Serves both as the text of an entry without a file and as the file name
// removeDisassemblyBreakpoints looks for.
const QString kDisassemblyFile = QStringLiteral("disassembly");

// Message box kinds and button words of the widget library.
constexpr int kCritical = 3;
constexpr int kYes = 3;
constexpr int kNo = 4;
constexpr int kDefaultButton = 0x100;
constexpr int kEscapeButton = 0x200;

void setBold(QTreeWidgetItem *item, bool bold)
{
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

bool isTrace(const BreakpointListItem *entry)
{
    return entry->action.contains(QLatin1String("Trace"));
}

} // namespace

// ---- items

BreakpointListItem::BreakpointListItem()
    : QTreeWidgetItem(Type)
{
}

QString BreakpointListItem::displayText() const
{
    if (!expression.isEmpty())
        return expression;
    if (filename.isEmpty())
        return kDisassemblyFile;
    return QStringLiteral("%1, line %2").arg(filename.fileName()).arg(line);
}

// Has to follow each change of state, line, file or expression, since nothing else refreshes the
// row. The empty brush puts an entry that is no longer disabled back to the view's normal colour.
void BreakpointListItem::updateText()
{
    setText(0, displayText());
    // Without the state icons a disabled entry is drawn greyed.
    setForeground(0, state == BreakpointDisabled ? QPalette().brush(QPalette::Disabled, QPalette::Text) : QBrush());
}

bool BreakpointListItem::matches(const Path &file, int atLine) const
{
    // Line -1 stands for any line of the file.
    return filename == file && (atLine == -1 || atLine == line);
}

BreakpointGroupItem::BreakpointGroupItem(const QString &name)
    : QTreeWidgetItem(QStringList{name}, Type)
{
}

// Returns a copied list of pointers, so a caller may delete entries while looping over it.
QList<BreakpointListItem *> BreakpointGroupItem::entries() const
{
    QList<BreakpointListItem *> list;
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->type() == BreakpointListItem::Type)
            list.append(static_cast<BreakpointListItem *>(child(i)));
    return list;
}

// ---- window

BreakpointWindow::BreakpointWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                                   const char *objectName, const QString &className)
    : DebugDockWindow(caption, icon, name, parent, objectName, className)
{
    g_breakpointWindow = this;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("BreakpointList"));
    m_list->setColumnCount(1);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    boxLayout()->addWidget(m_list, 100);
    setFocusProxy(m_list);
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { goToSource(); });
    // Has to come after m_list is created, because the group is added to that tree.
    defaultGroup();
}

BreakpointWindow::~BreakpointWindow() = default;

BreakpointWindow *BreakpointWindow::instance()
{
    return g_breakpointWindow;
}

QList<BreakpointGroupItem *> BreakpointWindow::groups() const
{
    QList<BreakpointGroupItem *> list;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->type() == BreakpointGroupItem::Type)
            list.append(static_cast<BreakpointGroupItem *>(m_list->topLevelItem(i)));
    return list;
}

QList<BreakpointListItem *> BreakpointWindow::entries() const
{
    QList<BreakpointListItem *> list;
    for (BreakpointGroupItem *group : groups())
        list += group->entries();
    return list;
}

BreakpointGroupItem *BreakpointWindow::createGroup(const QString &name)
{
    // A name in use returns the existing group, so a default group made anew after a deletion can
    // take over a user's group called "Breakpoints".
    for (BreakpointGroupItem *group : groups())
        if (group->name() == name)
            return group;
    auto *group = new BreakpointGroupItem(name);
    m_list->addTopLevelItem(group);
    group->setExpanded(true);
    return group;
}

BreakpointGroupItem *BreakpointWindow::defaultGroup()
{
    // Made on demand, and again after deleteBreakpointGroup or clearList has nulled the pointer.
    // Making it also makes it the active group.
    if (!m_defaultGroup) {
        m_defaultGroup = createGroup(QStringLiteral("Breakpoints"));
        setActiveGroup(m_defaultGroup);
        updateDefaultGroup();
    }
    return m_defaultGroup;
}

BreakpointGroupItem *BreakpointWindow::activeGroup()
{
    if (!m_activeGroup)
        setActiveGroup(defaultGroup());
    return m_activeGroup;
}

void BreakpointWindow::setActiveGroup(BreakpointGroupItem *group)
{
    // The old group is still touched here to remove its bold, so whoever deletes the active group
    // must null m_activeGroup before the next call.
    if (m_activeGroup)
        setBold(m_activeGroup, false);
    m_activeGroup = group;
    if (m_activeGroup)
        setBold(m_activeGroup, true);
}

void BreakpointWindow::setActiveGroup()
{
    // With an entry or nothing selected, the active group stays as it is.
    if (m_list->currentItem() && m_list->currentItem()->type() == BreakpointGroupItem::Type)
        setActiveGroup(static_cast<BreakpointGroupItem *>(m_list->currentItem()));
}

// The first match in tree order wins, and line -1 finds the first entry of the file. Null means no
// match.
BreakpointListItem *BreakpointWindow::findBreakpoint(const Path &file, int line) const
{
    for (BreakpointListItem *entry : entries())
        if (entry->matches(file, line))
            return entry;
    return nullptr;
}

BreakpointListItem *BreakpointWindow::findBreakpointByText(const QString &text) const
{
    for (BreakpointListItem *entry : entries())
        if (entry->displayText() == text)
            return entry;
    return nullptr;
}

BreakpointState BreakpointWindow::sourceBreakpointState(const Path &file, int line, bool *trace) const
{
    const BreakpointListItem *entry = findBreakpoint(file, line);
    // The trace pointer is optional. A position without an entry reports BreakpointDeleted and no
    // trace, so callers need no separate check for existence.
    if (trace)
        *trace = entry && isTrace(entry);
    return entry ? entry->state : BreakpointDeleted;
}

BreakpointState BreakpointWindow::expressionBreakpointState(const QString &text, bool *trace) const
{
    const BreakpointListItem *entry = findBreakpointByText(text);
    if (trace)
        *trace = entry && isTrace(entry);
    return entry ? entry->state : BreakpointDeleted;
}

void BreakpointWindow::setStateNotify(BreakpointListItem *entry, BreakpointState state)
{
    if (!entry)
        return;
    // File and line are read while the entry still exists; setEntryState destroys it when the
    // state is BreakpointDeleted.
    emit sourceBreakpointStateChanged(entry->filename, entry->line);
    setEntryState(entry, state);
}

void BreakpointWindow::setEntryState(BreakpointListItem *entry, BreakpointState state)
{
    if (state == BreakpointDeleted) {
        // Destroying a tree item also takes it out of its group, so updateDefaultGroup sees the
        // reduced child count.
        delete entry;
        updateDefaultGroup();
        return;
    }
    entry->state = state;
    entry->updateText();
}

// Emits no signal and leaves the state at the item's initial value; setBreakpoint follows with
// setStateNotify for both.
BreakpointListItem *BreakpointWindow::addEntry(const Path &file, int line, const QString &expression)
{
    auto *entry = new BreakpointListItem;
    entry->filename = file;
    entry->line = line;
    entry->expression = expression;
    // The group takes ownership of the entry. activeGroup() first creates the default group if
    // none is active.
    activeGroup()->addChild(entry);
    entry->updateText();
    updateDefaultGroup();
    return entry;
}

void BreakpointWindow::setBreakpoint(const Path &file, int line, BreakpointState state)
{
    // An existing entry accepts each state, deletion included. Without one, only BreakpointEnabled
    // creates an entry, so disabling or deleting an unknown position does nothing.
    if (BreakpointListItem *entry = findBreakpoint(file, line)) {
        setStateNotify(entry, state);
    } else if (state == BreakpointEnabled) {
        BreakpointListItem *added = addEntry(file, line, QString());
        setStateNotify(added, BreakpointEnabled);
        select(added);
    }
}

// Switches between present and absent, not between enabled and disabled: a disabled breakpoint is
// deleted too.
void BreakpointWindow::toggleBreakpoint(const Path &file, int line)
{
    if (BreakpointListItem *entry = findBreakpoint(file, line))
        setStateNotify(entry, BreakpointDeleted);
    else
        setBreakpoint(file, line, BreakpointEnabled);
}

void BreakpointWindow::setAllStates(BreakpointState state)
{
    // Entries are collected first: a delete takes them out of their groups.
    for (BreakpointListItem *entry : entries())
        setStateNotify(entry, state);
}

void BreakpointWindow::setGroupState(BreakpointGroupItem *group, BreakpointState state)
{
    // selectedGroup() gives null when an entry or nothing is selected, and the group commands then
    // do nothing.
    if (!group)
        return;
    for (BreakpointListItem *entry : group->entries())
        setStateNotify(entry, state);
}

void BreakpointWindow::deleteAllBreakpoints()
{
    setAllStates(BreakpointDeleted);
}

void BreakpointWindow::enableAllBreakpoints()
{
    setAllStates(BreakpointEnabled);
}

void BreakpointWindow::disableAllBreakpoints()
{
    setAllStates(BreakpointDisabled);
}

void BreakpointWindow::enableBreakpointGroup()
{
    setGroupState(selectedGroup(), BreakpointEnabled);
}

void BreakpointWindow::disableBreakpointGroup()
{
    setGroupState(selectedGroup(), BreakpointDisabled);
}

// Moves among siblings only: with entries A and B in one group, A leads to B, while B leads to the
// first visible top-level item, which is a group. From a group it moves to the next visible group.
void BreakpointWindow::nextBreakpoint()
{
    QTreeWidgetItem *item = m_list->currentItem();
    QTreeWidgetItem *next = nullptr;
    if (item) {
        QTreeWidgetItem *parent = item->parent();
        const int index = parent ? parent->indexOfChild(item) : m_list->indexOfTopLevelItem(item);
        const int count = parent ? parent->childCount() : m_list->topLevelItemCount();
        for (int i = index + 1; i < count && !next; ++i) {
            QTreeWidgetItem *sibling = parent ? parent->child(i) : m_list->topLevelItem(i);
            if (!sibling->isHidden())
                next = sibling;
        }
    }
    // Reached with a null next when nothing is selected or no visible sibling follows. Hidden
    // items are skipped, so an empty default group is not chosen.
    for (int i = 0; !next && i < m_list->topLevelItemCount(); ++i)
        if (!m_list->topLevelItem(i)->isHidden())
            next = m_list->topLevelItem(i);
    if (!next)
        return;
    select(next);
    goToSource();
}

void BreakpointWindow::previousBreakpoint()
{
    QTreeWidgetItem *item = m_list->currentItem();
    // Unlike nextBreakpoint, this follows the displayed rows and so crosses from one group into
    // another. At the top row it wraps round to the last.
    QTreeWidgetItem *previous = item ? m_list->itemAbove(item) : nullptr;
    if (!previous) {
        // The last item in display order.
        for (QTreeWidgetItem *last = m_list->topLevelItemCount() ? m_list->topLevelItem(0) : nullptr; last;
             last = m_list->itemBelow(last))
            previous = last;
    }
    if (!previous)
        return;
    select(previous);
    goToSource();
}

void BreakpointWindow::newBreakpointGroup()
{
    QString name;
    if (!askGroupName(&name))
        return;
    // If the name is already taken, the existing group comes back and simply becomes active and
    // selected.
    BreakpointGroupItem *group = createGroup(name);
    setActiveGroup(group);
    select(group);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    BreakpointGroupItem *group = selectedGroup();
    if (!group || !confirmDeleteGroup(group->name()))
        return;
    // Entries go one at a time through setStateNotify so that the signal is emitted for each;
    // deleting the group alone would destroy its children silently.
    setGroupState(group, BreakpointDeleted);
    // Both pointers may refer to this group and must be cleared before it is destroyed.
    // activeGroup() and defaultGroup() supply a new one when next asked.
    if (group == m_activeGroup)
        m_activeGroup = nullptr;
    if (group == m_defaultGroup)
        m_defaultGroup = nullptr;
    delete group;
}

void BreakpointWindow::breakpointProperties()
{
    BreakpointListItem *entry = selectedEntry();
    if (entry && entry->isBreakpoint)
        reportUnavailable(QStringLiteral("Breakpoint properties are not available in this build."));
}

void BreakpointWindow::toggleBreakpointEnable()
{
    BreakpointListItem *entry = selectedEntry();
    if (!entry)
        return;
    // BreakpointNotSet counts as switched on: the first toggle disables such an entry, the second
    // enables it.
    if (entry->state == BreakpointEnabled || entry->state == BreakpointNotSet)
        setStateNotify(entry, BreakpointDisabled);
    else if (entry->state == BreakpointDisabled)
        setStateNotify(entry, BreakpointEnabled);
}

void BreakpointWindow::deleteBreakpoint()
{
    BreakpointListItem *entry = selectedEntry();
    if (entry && entry->isBreakpoint)
        setStateNotify(entry, BreakpointDeleted);
}

void BreakpointWindow::del()
{
    deleteBreakpoint();
}

void BreakpointWindow::goToSource()
{
    BreakpointListItem *entry = selectedEntry();
    AtriumWindow *main = AtriumWindow::mainWindow();
    if (!entry || !main || !entry->expression.isEmpty() || entry->filename.isEmpty() || entry->line == 0)
        return;
    main->openFile(entry->filename, 0);
    // Null both when no editor is found for the file and when the one found is not a CodeEdit.
    auto *editor = qobject_cast<CodeEdit *>(main->findEditor(entry->filename));
    if (!editor)
        return;
    main->focusEdit(editor);
    const QTextBlock block = editor->document()->findBlockByNumber(entry->line - 1);
    if (block.isValid()) {
        QTextCursor cursor(block);
        editor->setTextCursor(cursor);
        editor->centerCursor();
    }
}

void BreakpointWindow::newSourceCodeBreakpoint()
{
    reportUnavailable(QStringLiteral("The source code breakpoint dialog is not available in this build."));
}

void BreakpointWindow::newFunctionBreakpoint()
{
    reportUnavailable(QStringLiteral("The function breakpoint dialog is not available in this build."));
}

void BreakpointWindow::newDataBreakpoint()
{
    reportUnavailable(QStringLiteral("The data breakpoint dialog is not available in this build."));
}

void BreakpointWindow::editorLinesChanged(const Path &file, int line, int count)
{
    if (count > 0) {
        for (BreakpointListItem *entry : entries())
            if (entry->filename == file && entry->line >= line) {
                entry->line += count;
                entry->updateText();
            }
        return;
    }
    const int removed = -count;
    for (BreakpointListItem *entry : entries()) {
        if (!(entry->filename == file) || entry->line < line)
            continue;
        if (entry->line < line + removed) {
            setStateNotify(entry, BreakpointDeleted);
        } else {
            entry->line -= removed;
            entry->updateText();
        }
    }
}

// Drops groups and entries together without emitting signals. The group pointers would dangle
// after the clear, so both are nulled, and the default group returns on the next request for it.
void BreakpointWindow::clearList()
{
    m_list->clear();
    m_activeGroup = nullptr;
    m_defaultGroup = nullptr;
}

void BreakpointWindow::removeDisassemblyBreakpoints(bool enabled)
{
    if (!enabled)
        return;
    const Path disassembly(kDisassemblyFile);
    // Entries are deleted directly, so sourceBreakpointStateChanged is not emitted for them. The
    // default group is brought up to date once, after the loop.
    for (BreakpointListItem *entry : entries())
        if (entry->filename == disassembly)
            delete entry;
    updateDefaultGroup();
}

void BreakpointWindow::selectBreakpointAt(const Path &file, int line)
{
    if (BreakpointListItem *entry = findBreakpoint(file, line))
        select(entry);
}

// The name is overwritten even on cancel, so callers must go by the return value.
bool BreakpointWindow::askGroupName(QString *name)
{
    bool accepted = false;
    *name = QInputDialog::getText(nullptr, QStringLiteral("New Breakpoint Group"), QStringLiteral("Group name:"),
                                  QLineEdit::Normal, QString(), &accepted);
    return accepted;
}

bool BreakpointWindow::confirmDeleteGroup(const QString &name)
{
    // No is marked as both the default and the Escape button, and a result other than kYes keeps
    // the group.
    return showMessageBox(kCritical, this, QString(), QStringLiteral("Confirm delete"),
                          QStringLiteral("Delete breakpoint group '%1'?").arg(name), kYes,
                          kNo | kDefaultButton | kEscapeButton)
           == kYes;
}

void BreakpointWindow::reportUnavailable(const QString &text)
{
    // Without a main window the message is dropped.
    if (AtriumWindow *main = AtriumWindow::mainWindow())
        main->showMessage(text);
}

BreakpointListItem *BreakpointWindow::selectedEntry() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    // The type check is what makes the static_cast valid, as groups and entries share one tree.
    // Null covers both a selected group and no selection.
    return item && item->type() == BreakpointListItem::Type ? static_cast<BreakpointListItem *>(item) : nullptr;
}

BreakpointGroupItem *BreakpointWindow::selectedGroup() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    return item && item->type() == BreakpointGroupItem::Type ? static_cast<BreakpointGroupItem *>(item) : nullptr;
}

// The current item is what selectedEntry() and selectedGroup() read, so a goToSource() right after
// this acts on the item given.
void BreakpointWindow::select(QTreeWidgetItem *item)
{
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
}

// Has to run after entries are added or removed, or the group stays hidden with entries in it or
// visible without them. Other groups remain visible when empty.
void BreakpointWindow::updateDefaultGroup()
{
    if (m_defaultGroup)
        m_defaultGroup->setHidden(m_defaultGroup->childCount() == 0);
}
