/*
 * Implements the tabbed groups of the docking shell and the popup that switches between documents.
 * Each group enters a shared list when built and leaves it when destroyed, and the searches by
 * name or screen position walk that list. addWindow moves a window into the group's stack, whose
 * aboutToShow signal leads to widgetRaised and so keeps the recently used order. The window menu
 * is rebuilt from the current window each time it opens. Commands for editor toolbars, dock titles
 * and document buttons only write environment settings; those for dock toolbars act on the docks
 * directly.
 */
#include "widgets/WindowGroup.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "widgets/AtriumDockWindow.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumWidgetStack.h"
#include "widgets/Edit.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/LinkButtons.h"
#include "widgets/WidgetStrip.h"
#include "widgets/qt3/Q3Action.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QRubberBand>
#include <QVBoxLayout>

namespace {
// Becomes null by itself if the widget is destroyed during a drag, so no stale pointer is left for
// draggedWidget or windowGroupAt.
QPointer<QWidget> g_dragged;

void setBooleanSetting(const QString &name, bool value)
{
    // Without a settings object, or with an unknown name, nothing is written and the caller is not
    // told.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *setting = settings->findSetting(name))
            setting->setValue(value);
}

void setIntegerSetting(const QString &name, int value)
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *setting = settings->findSetting(name))
            setting->setValue(value);
}

bool isCodeEditor(const QWidget *widget)
{
    // The check goes by class name through the meta-object, so it needs no CodeEdit declaration
    // and also accepts subclasses.
    return widget && widget->inherits("CodeEdit");
}

QWidget *mainWindowWidget()
{
    IAtriumWindow *window = atriumWindow();
    return window ? window->widget() : nullptr;
}

void addNamedAction(QMenu *menu, const char *name)
{
    // A name without a registered action adds no entry, so menus can come out shorter than the
    // list of names.
    if (Q3Action *action = Actions::findAction(QString::fromLatin1(name)))
        menu->addAction(action);
}
} // namespace

QList<WindowGroup *> &windowGroups()
{
    // Created on the first call, so the list exists before the first group appends itself.
    static QList<WindowGroup *> groups;
    return groups;
}

WindowGroup *findWindowGroup(const QString &name)
{
    // Names need not be unique: the group created first wins.
    for (WindowGroup *group : windowGroups())
        if (group->objectName() == name)
            return group;
    return nullptr;
}

void setDraggedWidget(QWidget *widget)
{
    g_dragged = widget;
}

QWidget *draggedWidget()
{
    return g_dragged;
}

WindowGroup *windowGroupAt(const QPoint &globalPoint)
{
    QWidget *main = mainWindowWidget();
    // Pass 0 tries floating groups and pass 1 those inside the main window, so a floating group
    // wins where both cover the point. Within a pass, the order of creation decides.
    for (int pass = 0; pass < 2; ++pass) {
        for (WindowGroup *group : windowGroups()) {
            // The dragged group is skipped so that it cannot be found as its own target.
            if (!group->isVisible() || group == g_dragged)
                continue;
            const bool floating = group->window() != main;
            if ((pass == 0) != floating)
                continue;
            if (group->rect().contains(group->mapFromGlobal(globalPoint)))
                return group;
        }
    }
    return nullptr;
}

void reshowWindowGroupAncestors()
{
    for (WindowGroup *group : windowGroups()) {
        // The climb starts at the group itself. A "HUD" title ends it for this group only, leaving
        // that window and its parents as they were; the next group is still handled.
        for (QWidget *widget = group; widget; widget = widget->parentWidget()) {
            if (widget->windowTitle().startsWith(QLatin1String("HUD")))
                break;
            widget->show();
        }
    }
}

WindowGroup::WindowGroup(QWidget *parent, const char *name)
    : AtriumFrame(parent, name)
{
    windowGroups().append(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_heading = new QFrame(this);
    m_heading->setObjectName(QStringLiteral("DockHeading"));
    auto *headingLayout = new QHBoxLayout(m_heading);
    headingLayout->setContentsMargins(2, 2, 2, 2);
    headingLayout->setSpacing(2);
    m_titleButton = new AtriumToolButton(m_heading, "window-group-title");
    m_titleButton->setAutoRaise(true);
    m_allFilesMenu = new AtriumPopupMenu(m_titleButton);
    m_titleButton->setMenu(m_allFilesMenu);
    m_titleButton->setPopupMode(QToolButton::InstantPopup);
    headingLayout->addWidget(m_titleButton);
    m_buttonLayout = new QHBoxLayout;
    headingLayout->addLayout(m_buttonLayout, 100);
    m_closeButton = new AtriumToolButton(m_heading, "close-no-background");
    m_closeButton->setText(QStringLiteral("Close"));
    m_closeButton->setToolTip(QStringLiteral("Close"));
    auto *closeMenu = new AtriumPopupMenu(m_closeButton);
    closeMenu->addAction(QStringLiteral("Close &All"));
    m_closeButton->setMenu(closeMenu);
    headingLayout->addWidget(m_closeButton);
    layout->addWidget(m_heading);
    m_contextStrip = new WidgetStrip(this, "ContextStrip");
    m_contextStrip->hide();
    layout->addWidget(m_contextStrip);
    m_stack = new AtriumWidgetStack(this);
    m_stack->setText(QStringLiteral("Dock Here"));
    m_stack->installEventFilter(this);
    layout->addWidget(m_stack, 100);
    m_windowMenu = new AtriumPopupMenu(this);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &WindowGroup::windowMenuAboutToShow);
    // Raises reported by the stack are recorded here, so addWindow does not touch m_recentlyUsed
    // itself.
    connect(m_stack, &AtriumWidgetStack::aboutToShow, this, &WindowGroup::widgetRaised);
    setAcceptDrops(true);
    m_titleButton->setText(QStringLiteral("Empty Dock"));
}

WindowGroup::~WindowGroup()
{
    // The list holds plain pointers, so a group left in it would be dereferenced by the next
    // search after its destruction.
    windowGroups().removeAll(this);
}

void WindowGroup::addWindow(QWidget *window)
{
    if (!window)
        return;
    // Reparenting makes a floating window a plain child and hides it, so raiseWidget has to
    // follow.
    window->setParent(m_stack);
    // The checks keep a window that is added again at its old place in both lists.
    if (!m_windowList.contains(window))
        m_windowList.append(window);
    if (!m_tabOrder.contains(window))
        m_tabOrder.append(window);
    m_stack->raiseWidget(window);
    m_titleButton->setText(window->windowTitle());
    if (m_buttonMode == 1)
        m_buttonLayout->addWidget(new WindowGroupButton(window, m_heading));
}

void WindowGroup::removeWindow(QWidget *window)
{
    // Only the lists forget the window here; it remains a child of the stack until it is moved or
    // deleted elsewhere.
    m_windowList.removeAll(window);
    m_recentlyUsed.removeAll(window);
    m_tabOrder.removeAll(window);
}

int WindowGroup::indexOf(QWidget *widget) const
{
    // Deleted windows leave null entries that still count: with A, B and C added and A deleted, C
    // stays at 2.
    for (int i = 0; i < m_tabOrder.size(); ++i)
        if (m_tabOrder.at(i) == widget)
            return i;
    return -1;
}

QWidget *WindowGroup::currentWidget() const
{
    return m_stack->visibleWidget();
}

QList<QWidget *> WindowGroup::otherWidgets() const
{
    QList<QWidget *> others;
    // Null entries of deleted windows are skipped; the result follows tab order.
    for (const QPointer<QWidget> &widget : m_tabOrder)
        if (widget && widget != currentWidget())
            others.append(widget);
    return others;
}

QList<QWidget *> WindowGroup::editors() const
{
    QList<QWidget *> found;
    // With a button for each document, the order of the heading buttons decides the result;
    // otherwise it is the order in which windows were added. Both paths skip deleted windows,
    // whose pointers have become null.
    if (m_buttonMode == 1) {
        for (int i = 0; i < m_buttonLayout->count(); ++i)
            if (auto *button = qobject_cast<WindowGroupButton *>(m_buttonLayout->itemAt(i)->widget()))
                if (dynamic_cast<Edit *>(button->widget()))
                    found.append(button->widget());
        return found;
    }
    for (const QPointer<QWidget> &widget : m_windowList)
        if (widget && dynamic_cast<Edit *>(widget.data()))
            found.append(widget);
    return found;
}

QList<QWidget *> WindowGroup::recentlyUsed() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &widget : m_recentlyUsed)
        if (widget)
            list.append(widget);
    return list;
}

void WindowGroup::widgetRaised(QWidget *widget)
{
    // Removing before prepending keeps each window in the list once, newest first: raising A in B,
    // A gives A, B.
    m_recentlyUsed.removeAll(widget);
    m_recentlyUsed.prepend(widget);
    widget->setFocus(Qt::OtherFocusReason);
}

void WindowGroup::windowMenuAboutToShow()
{
    // The entries depend on the current window and on toolbar visibility, so old ones must go
    // first. clear() deletes only actions the menu owns, which covers the toolbar entries created
    // below.
    m_windowMenu->clear();
    QWidget *current = currentWidget();
    // The cast gives null for a null pointer, so an empty group skips both branches and gets only
    // the document button entry.
    if (dynamic_cast<Edit *>(current)) {
        addNamedAction(m_windowMenu, "WindowCloseTab");
        addNamedAction(m_windowMenu, "WindowCloseOtherWindows");
        addNamedAction(m_windowMenu, "WindowCloseAllUnedited");
        if (isCodeEditor(current)) {
            m_windowMenu->addSeparator();
            for (const char *name : {"FileSave", "FileSaveAs", "FileSaveCopyAs", "FileSaveAndClose"})
                addNamedAction(m_windowMenu, name);
            m_windowMenu->addSeparator();
            addNamedAction(m_windowMenu, "FileCopyFullPath");
            addNamedAction(m_windowMenu, "FileSelectInExplorer");
            m_windowMenu->addSeparator();
            addNamedAction(m_windowMenu, "FilePrint");
            m_windowMenu->addSeparator();
            // For a code editor the toolbar is the group's context strip; for a dock window,
            // below, it is the dock's own.
            if (m_contextStrip->isVisible())
                m_windowMenu->addAction(QStringLiteral("Hide Toolbar"), this, &WindowGroup::hideEditorToolbar);
            else
                m_windowMenu->addAction(QStringLiteral("Show Toolbar"), this, &WindowGroup::showEditorToolbar);
        }
    } else if (current) {
        addNamedAction(m_windowMenu, "WindowCloseTab");
        addNamedAction(m_windowMenu, "WindowCloseOtherWindows");
        if (auto *dock = qobject_cast<AtriumDockWindow *>(current); dock && dock->hasToolbar()) {
            m_windowMenu->addSeparator();
            if (dock->toolbar()->isVisible())
                m_windowMenu->addAction(QStringLiteral("Hide Toolbar"), dock, &AtriumDockWindow::hideToolbar);
            else
                m_windowMenu->addAction(QStringLiteral("Show Toolbar"), dock, &AtriumDockWindow::showToolbar);
        }
    }
    // QMenu hides a leading separator by default, so an empty group shows no stray line.
    m_windowMenu->addSeparator();
    // Offers the mode that is not in use: mode 1 lists the single button command.
    addNamedAction(m_windowMenu, m_buttonMode == 1 ? "ViewSingleDocumentButton" : "ViewMultipleDocumentButtons");
    removeMenuAccelerators(m_windowMenu);
}

void WindowGroup::windowButtonClicked()
{
    // sender() is null unless a signal made the call, so calling this directly does nothing.
    auto *button = dynamic_cast<WindowButton *>(sender());
    if (!button)
        return;
    if (IAtriumWindow *window = atriumWindow())
        window->focusWindow(button->window());
    // The popup is the button's grandparent; it is closed only after the window has been focused.
    if (QWidget *popup = button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr)
        popup->close();
}

void WindowGroup::toggleToolbar()
{
    auto *dock = qobject_cast<AtriumDockWindow *>(currentWidget());
    if (!dock || !dock->hasToolbar())
        return;
    if (dock->toolbar()->isVisible())
        dock->hideToolbar();
    else
        dock->showToolbar();
}

void WindowGroup::showDockToolbars()
{
    // The search covers the whole object tree below the main window, not just this group's docks.
    if (QWidget *main = mainWindowWidget())
        for (AtriumDockWindow *dock : main->findChildren<AtriumDockWindow *>())
            if (dock->hasToolbar())
                dock->showToolbar();
}

void WindowGroup::hideDockToolbars()
{
    if (QWidget *main = mainWindowWidget())
        for (AtriumDockWindow *dock : main->findChildren<AtriumDockWindow *>())
            if (dock->hasToolbar())
                dock->hideToolbar();
}

void WindowGroup::toggleDockTitles()
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *setting = settings->findSetting(QStringLiteral("Environment/Dock Window Headers")))
            setting->setValue(!setting->boolValue());
}

void WindowGroup::showEditorToolbar()
{
    // Only the setting changes here; m_contextStrip is not touched directly.
    if (isCodeEditor(currentWidget()))
        setBooleanSetting(QStringLiteral("Text Editor/ShowWidgetStrip"), true);
}

void WindowGroup::hideEditorToolbar()
{
    if (isCodeEditor(currentWidget()))
        setBooleanSetting(QStringLiteral("Text Editor/ShowWidgetStrip"), false);
}

void WindowGroup::singleDocumentButton()
{
    // Stores 0 here and 1 in multipleDocumentButtons; neither call changes m_buttonMode itself.
    setIntegerSetting(QStringLiteral("Environment/Dock Window Buttons"), 0);
}

void WindowGroup::multipleDocumentButtons()
{
    setIntegerSetting(QStringLiteral("Environment/Dock Window Buttons"), 1);
}

void WindowGroup::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    QWidget *current = currentWidget();
    // Focus and interface state are brought up to date before exec(), which emits aboutToShow and
    // so fills the menu for this window.
    if (current && current->focusPolicy() != Qt::NoFocus) {
        current->setFocus(Qt::OtherFocusReason);
        if (IAtriumWindow *window = atriumWindow())
            window->updateGUI(current);
    }
    m_windowMenu->exec(event->globalPos());
}

void WindowGroup::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WindowGroup::showDropHighlight()
{
    // Repeated calls during a drag keep the existing highlight, including the size it was given at
    // first.
    if (m_dropHighlight)
        return;
    m_dropHighlight = new QRubberBand(QRubberBand::Rectangle, this);
    m_dropHighlight->setGeometry(0, 0, width(), height());
    m_dropHighlight->show();
}

void WindowGroup::hideDropHighlight()
{
    if (!m_dropHighlight)
        return;
    m_dropHighlight->hide();
    // Deletion waits for the event loop, but the pointer is cleared at once so that
    // showDropHighlight can create a new one.
    m_dropHighlight->deleteLater();
    m_dropHighlight = nullptr;
}

WindowGroupButton::WindowGroupButton(QWidget *window, QWidget *parent, const char *name)
    : AtriumToolButton(parent, name)
    , m_window(window)
{
    setAutoRaise(true);
    if (window)
        setText(window->windowTitle());
}

WindowSelector::WindowSelector(QWidget *parent)
    : AtriumFrame(parent, "window-selector", Qt::Popup)
{
    auto *layout = new QVBoxLayout(this);
    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("window-selector-info-frame"));
    layout->addWidget(info);
}

void WindowSelector::showEvent(QShowEvent *event)
{
    if (QWidget *parent = parentWidget()) {
        // A popup moves in screen coordinates, which geometry() supplies when the parent is a
        // top-level window. With left 100, right 899 and a selector 300 wide, x is 499 - 150 =
        // 349.
        const QRect area = parent->geometry();
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    AtriumFrame::showEvent(event);
}

void WindowSelector::exec()
{
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    // Closing must not delete the object while exec() is still running on it, so the attribute is
    // taken off here and honoured by deleteLater() at the end.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const bool modal = testAttribute(Qt::WA_ShowModal);
    // Modality takes effect only when a window is shown, so it is set before show() and put back
    // after the loop.
    setAttribute(Qt::WA_ShowModal, true);
    show();
    m_inLoop = true;
    QEventLoop loop;
    // The loop lives on this stack frame, so m_loop is valid only while it runs and is reset right
    // after.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    if (!modal)
        setAttribute(Qt::WA_ShowModal, false);
    if (deleteOnClose)
        deleteLater();
}

void WindowSelector::closeSelector()
{
    if (m_inLoop) {
        // Clearing the flag first makes a second call only hide. quit() merely marks the loop to
        // end, so hide() runs before exec() continues.
        m_inLoop = false;
        if (m_loop)
            m_loop->quit();
    }
    hide();
}
