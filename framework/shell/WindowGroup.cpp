/*
 * Keeps a dock of several pages in one stack, of which one is in front, with buttons, a heading
 * and a context strip around it. Pages enter through showWidgetInGroup; from then on
 * setWidgetState keeps the shown list, the recency list, the buttons, the stack and the stored
 * dock states in step. Pages leave through removeWidget, or through the stack's ChildRemoved
 * event, which eventFilter hands to pageRemoved. Header and button choices are shared settings:
 * the command slots only write them, and settingChanged brings each group up to date.
 */
#include "shell/WindowGroup.h"

#include "shell/LiveObjects.h"

#include "base/Path.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "shell/AtriumDockWindow.h"
#include "shell/FileGroups.h"
#include "shell/WorkspaceLayout.h"
#include "shell/ShellSettings.h"
#include "shell/Actions.h"
#include "widgets/AtriumLabel.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumWidgetStack.h"
#include "widgets/Edit.h"
#include "widgets/EmbeddedImages.h"
#include "shell/GUIBuilder.h"
#include "widgets/IAtriumWindow.h"
#include "widgets/LinkButtons.h"
#include "widgets/WidgetStrip.h"
#include "widgets/WidgetStripSeparator.h"
#include "widgets/qt3/Q3Action.h"
#include "widgets/qt3/QTxSingleWidgetAction.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

const QString headersKey = QStringLiteral("Environment/Dock Window Headers");
const QString buttonsKey = QStringLiteral("Environment/Dock Window Buttons");
const QString widgetStripKey = QStringLiteral("Text Editor/ShowWidgetStrip");

// The group that the global view commands are connected to; the next group made takes them
// over when it goes.
QPointer<WindowGroup> g_commandGroup;

// Maps object names to groups. A later group with the same name takes over the entry, which is why
// the destructor checks whose entry it is before removing it.
QMap<QString, WindowGroup *> &groupNames()
{
    static QMap<QString, WindowGroup *> names;
    return names;
}

// The registry's setting, or one made from the user-interface catalogue's texts for it.
EnvironmentPropertyValue *sharedSetting(const QString &name, const QString &defaultValue)
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (!settings)
        return nullptr;
    // A setting of another value class fails the cast and is treated like a missing one.
    if (auto *registered = dynamic_cast<EnvironmentPropertyValue *>(settings->findSetting(name)))
        return registered;
    // Without a builder (tools, tests) every text takes its fallback.
    auto text = [&](const char *suffix, const QString &fallback) {
        const QString found = GUIBuilder::text(name + QLatin1String(suffix));
        return found.isNull() ? fallback : found;
    };
    // Texts absent from the catalogue fall back; the short text then is the part after the last
    // slash, so "Environment/Dock Window Headers" shows as "Dock Window Headers".
    auto propertyClass = std::make_unique<PropertyClass>(
        name, PropertyClass::Boolean, text(".page", QStringLiteral("(Internal)")), text(".group", QString()),
        text(".short", name.section(u'/', -1)), text(".long", QString()), text(".default", defaultValue), 0);
    const QString enumerates = GUIBuilder::text(name + QStringLiteral(".enumerates"));
    if (!enumerates.isNull())
        propertyClass->setEnumerates(enumerates.split(u';'));
    return shellSetting(std::move(propertyClass));
}

PropertyValue *editorStripSetting()
{
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    return settings ? settings->findSetting(widgetStripKey) : nullptr;
}

// Without any settings the headers count as shown.
bool headersShown()
{
    PropertyValue *setting = sharedSetting(headersKey, QStringLiteral("Yes"));
    return !setting || setting->boolValue();
}

// Mode 1 gives each editor its own button; in any other value the title button stands for the
// current page. Without settings the result is 1.
int buttonModeSetting()
{
    PropertyValue *setting = sharedSetting(buttonsKey, QStringLiteral("Yes"));
    return setting ? setting->intValue() : 1;
}

void setSharedSetting(const QString &name, int value)
{
    if (PropertyValue *setting = sharedSetting(name, QStringLiteral("Yes")))
        setting->setValue(value);
}

bool isEditor(const QWidget *widget)
{
    return dynamic_cast<const Edit *>(widget) != nullptr;
}

// Tested by class name through the meta-object, so the class need not be included; renaming it
// would make this quietly return false.
bool isCodeEditor(const QWidget *widget)
{
    return widget && widget->inherits("CodeEdit");
}

QWidget *mainWindowWidget()
{
    IAtriumWindow *window = atriumWindow();
    return window ? window->widget() : nullptr;
}

QString editorFileName(const QWidget *widget)
{
    const auto *edit = dynamic_cast<const Edit *>(widget);
    return edit ? edit->fileName().absoluteFilePath() : QString();
}

// A dock window's title on the single title button: at most 30 characters.
QString shortenedTitle(const QString &title)
{
    // A title of 30 characters stays whole; one of 31 is cut to 27 plus three dots, which makes 30
    // again.
    return title.size() > 30 ? title.left(27) + QStringLiteral("...") : title;
}

void connectCommand(const char *name, WindowGroup *group, void (WindowGroup::*slot)())
{
    // A command that isn't defined is skipped without a message.
    if (Q3Action *action = Actions::findAction(QString::fromLatin1(name)))
        QObject::connect(action, &Q3Action::activated, group, slot);
}

void addNamedAction(QMenu *menu, const char *name)
{
    if (Q3Action *action = Actions::findAction(QString::fromLatin1(name)))
        menu->addAction(action);
}

// The user-interface definition fills the named strip; a definition without it leaves the
// strip empty.
void buildDefinedWidget(QWidget *widget, const QString &name)
{
    Q_UNUSED(widget);
    Q_UNUSED(name);
}

} // namespace

// ---- program-wide registry

QList<WindowGroup *> &windowGroups()
{
    static QList<WindowGroup *> groups;
    return groups;
}

WindowGroup *findWindowGroup(const QString &name)
{
    return groupNames().value(name);
}

// The search starts at the widget itself, so a group is its own result. Callers that want the
// group around a window pass the window's parent instead.
WindowGroup *windowGroupOf(QWidget *widget)
{
    for (QWidget *current = widget; current; current = current->parentWidget())
        if (auto *group = qobject_cast<WindowGroup *>(current))
            return group;
    return nullptr;
}

void updateContextStrips()
{
    for (WindowGroup *group : windowGroups())
        group->updateContextStrip();
}

void showWindowInItsGroup(QWidget *window, bool focus)
{
    if (!window)
        return;
    if (WindowGroup *group = windowGroupOf(window->parentWidget())) {
        group->showWidget(window, focus);
        return;
    }
    // A window outside any group is handled as an ordinary widget.
    window->show();
    if (focus)
        window->setFocus(Qt::OtherFocusReason);
}

void hideWindowInItsGroup(QWidget *window)
{
    if (!window)
        return;
    if (WindowGroup *group = windowGroupOf(window->parentWidget()))
        group->hideWidget(window);
    else
        window->hide();
}

void toggleWindowInItsGroup(QWidget *window)
{
    if (!window)
        return;
    WindowGroup *group = windowGroupOf(window->parentWidget());
    // Inside a group, shown means listed among the shown pages, even when another page covers it.
    // Toggling a covered page therefore hides it rather than bringing it to the front.
    const bool shown = group ? group->indexOf(window) >= 0 : window->isVisible();
    if (shown)
        hideWindowInItsGroup(window);
    else
        showWindowInItsGroup(window, false);
}

// Moves a page into a group, taking it out of its former one first, and then applies the mode. A
// page that is already in the group only changes its state.
void showWidgetInGroup(WindowGroup *group, QWidget *widget, int mode)
{
    if (!widget || !group)
        return;
    if (WindowGroup *holder = windowGroupOf(widget)) {
        if (holder == group) {
            group->setWidgetState(widget, mode);
            return;
        }
        // The old group must let go before the new parent is set: it drops the page's button and
        // list entries and raises its next page. Without removing the filter it would go on
        // receiving the page's title changes.
        holder->removeWidget(widget);
        widget->removeEventFilter(holder);
    }
    widget->hide();
    // A page keeps its flags but never its window type: it is a child of the stack.
    const Qt::WindowFlags flags = widget->windowFlags() & ~Qt::WindowType_Mask;
    widget->setParent(group->m_stack, flags);
    widget->setGeometry(QRect(QPoint(0, 0), widget->size()));
    // The filter is how the group learns of the page's title changes.
    widget->installEventFilter(group);
    // This has to come before setWidgetState, which for a widget that isn't a member touches
    // neither lists nor buttons.
    group->adopt(widget);
    group->updateTitleButtons();
    group->setWidgetState(widget, mode);
    // The new host is remembered for the current perspective, except during a restore, when the
    // stored layout must not be overwritten by the moves made from it.
    if (auto *dock = qobject_cast<AtriumDockWindow *>(widget); dock && !isRestoringPerspective())
        if (IAtriumWindow *window = atriumWindow())
            if (PropertyValue *host = dockSiteHostSetting(window->currentPerspective(), dock))
                host->setValue(group->objectName());
}

// ---- construction

WindowGroup::WindowGroup(QWidget *parent, const QString &name, const QString &title, Qt::WindowFlags flags)
    : AtriumFrame(parent, nullptr, flags)
{
    setObjectName(name);
    setAutoFillBackground(false);
    setWindowTitle(title);
    groupNames().insert(name, this);
    windowGroups().append(this);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);

    // Called for their effect: both settings are looked up or created here, before commands and
    // change notices need them.
    sharedSetting(headersKey, QStringLiteral("Yes"));
    sharedSetting(buttonsKey, QStringLiteral("Yes"));
    // Only one group may be connected. With two connected groups one toggle command would flip the
    // headers setting twice and so change nothing. The guarded pointer becomes null when that
    // group is destroyed.
    if (!g_commandGroup) {
        g_commandGroup = this;
        connectCommand("ViewToggleDockTitles", this, &WindowGroup::toggleDockTitles);
        connectCommand("ViewShowDockToolbars", this, &WindowGroup::showDockToolbars);
        connectCommand("ViewHideDockToolbars", this, &WindowGroup::hideDockToolbars);
        connectCommand("ViewSingleDocumentButton", this, &WindowGroup::singleDocumentButton);
        connectCommand("ViewMultipleDocumentButtons", this, &WindowGroup::multipleDocumentButtons);
    }
    m_buttonMode = buttonModeSetting();
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &WindowGroup::settingChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_allFilesMenu = new AtriumPopupMenu(this);
    // The menus are filled each time they open, so they need no upkeep when pages come and go.
    connect(m_allFilesMenu, &QMenu::aboutToShow, this, &WindowGroup::allFilesMenuAboutToShow);

    m_heading = new QFrame(this);
    m_heading->setObjectName(QStringLiteral("DockHeading"));
    m_headingLayout = new QHBoxLayout(m_heading);
    m_headingLayout->setContentsMargins(0, 0, 0, 0);
    m_headingLayout->setSpacing(0);

    m_titleButton = new AtriumToolButton(PaletteColor(14), PaletteColor(15), QStringLiteral("Empty Dock"), m_heading);
    // The title button and the drop-down button open the same menu; updateTitleButtons never makes
    // both visible together.
    m_titleButton->setMenu(m_allFilesMenu);
    m_titleButton->setPopupMode(QToolButton::InstantPopup);

    m_dockButtonStrip = new WidgetStrip(m_heading);
    m_dockButtonStrip->setMargin(1);
    m_dockButtonStrip->show();

    m_allFilesButton = new AtriumToolButton(m_heading);
    m_allFilesButton->setIcon(embeddedIcon(EmbeddedImage::DropDown));
    m_allFilesButton->setAutoRaise(true);
    m_allFilesButton->setMenu(m_allFilesMenu);
    m_allFilesButton->setPopupMode(QToolButton::InstantPopup);
    m_allFilesButton->hide();

    m_windowMenu = new AtriumPopupMenu(this);

    m_closeButton = new AtriumToolButton(m_heading, "close-no-background");
    m_closeButton->setText(QStringLiteral("Close"));
    m_closeButton->setToolTip(QStringLiteral("Close"));
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setAutoRaise(true);
    auto *closeMenu = new AtriumPopupMenu(m_closeButton);
    closeMenu->addAction(QStringLiteral("Close &All"), this, &WindowGroup::closeAllWindows);
    m_closeButton->setContextMenu(closeMenu);

    m_stack = new AtriumWidgetStack(this);
    m_stack->setAttribute(Qt::WA_NoSystemBackground);
    // Lets the group see pages being removed from the stack, whether moved elsewhere or destroyed.
    m_stack->installEventFilter(this);
    m_stack->setText(QStringLiteral("Dock Here"));

    m_contextStrip = new WidgetStrip(this, "ContextStrip");
    m_contextStrip->setMargin(1);
    m_contextStrip->hide();
    m_editorButtonLayout = new QHBoxLayout;
    m_editorButtonLayout->setSpacing(2);

    m_headingLayout->addWidget(m_titleButton);
    // The stretch gives spare width to the editor buttons and keeps the dock buttons and the close
    // button at the right.
    m_headingLayout->addLayout(m_editorButtonLayout, 100);
    m_headingLayout->addWidget(m_dockButtonStrip);
    m_headingLayout->addWidget(m_allFilesButton);
    m_headingLayout->addSpacing(2);
    m_headingLayout->addWidget(new WidgetStripSeparator(m_heading));
    m_headingLayout->addWidget(m_closeButton);
    m_headingLayout->addSpacing(2);

    layout->addWidget(m_heading, 0, Qt::AlignTop);
    layout->addWidget(m_contextStrip, 0, Qt::AlignTop);
    layout->addWidget(m_stack, 100);

    connect(m_closeButton, &QToolButton::clicked, this, &WindowGroup::closeActive);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &WindowGroup::windowMenuAboutToShow);
    connect(m_stack, &AtriumWidgetStack::aboutToShow, this, &WindowGroup::widgetRaised);
    // The group filters its own events, because the handling of window drags sits in eventFilter.
    installEventFilter(this);
    // Needs the heading, the title button, the stack and the strip, so it must come after all of
    // them are made.
    updateEmptyState();
}

WindowGroup::~WindowGroup()
{
    // Another group may have taken the name since; its entry must stay.
    if (groupNames().value(objectName()) == this)
        groupNames().remove(objectName());
    windowGroups().removeAll(this);
}

// ---- membership and state

void WindowGroup::adopt(QWidget *widget)
{
    // Removing first prevents a duplicate; a member adopted again moves to the end, while an
    // editor keeps its place in m_editors.
    m_members.removeAll(widget);
    m_members.append(widget);
    if (isEditor(widget) && !m_editors.contains(widget))
        m_editors.append(widget);
}

bool WindowGroup::isMember(QWidget *widget) const
{
    return widget && m_members.contains(widget);
}

QList<QWidget *> WindowGroup::members() const
{
    return liveObjects<QWidget>(m_members);
}

QList<QWidget *> WindowGroup::shownWidgets() const
{
    return liveObjects<QWidget>(m_shown);
}

QList<QWidget *> WindowGroup::editors() const
{
    return liveObjects<QWidget>(m_editors);
}

QList<QWidget *> WindowGroup::recentlyUsed() const
{
    return liveObjects<QWidget>(m_recency);
}

QList<QWidget *> WindowGroup::otherWidgets() const
{
    QList<QWidget *> list = shownWidgets();
    list.removeAll(currentWidget());
    return list;
}

// Gives -1 for a page that isn't shown here, which setWidgetState and toggleWindowInItsGroup use
// as their test for being shown.
int WindowGroup::indexOf(QWidget *widget) const
{
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_shown.at(i) == widget)
            return i;
    return -1;
}

QWidget *WindowGroup::currentWidget() const
{
    return m_stack->visibleWidget();
}

// Null when the list is empty or when its first page has been destroyed and the guard cleared.
QWidget *WindowGroup::firstRecent() const
{
    return m_recency.isEmpty() ? nullptr : m_recency.first().data();
}

AtriumToolButton *WindowGroup::buttonAt(const QPoint &point) const
{
    for (auto entry = m_buttons.constBegin(); entry != m_buttons.constEnd(); ++entry) {
        AtriumToolButton *button = entry.value();
        // Buttons live in different parents, the dock strip and the heading, so each rectangle is
        // mapped into the group's coordinates before the test.
        if (button && button->isVisible()
            && QRect(button->mapTo(this, QPoint(0, 0)), button->size()).contains(point))
            return button;
    }
    return nullptr;
}

// Every change of a page's visibility passes through here. Hide drops the page and raises the most
// recently used one left; the other modes add it to the shown list with a button if needed, and
// from Raise upwards also bring it to the front. The recency list has the latest page first and
// holds each page once. Stored dock states follow along, except while a perspective is being
// restored.
void WindowGroup::setWidgetState(QWidget *widget, int mode)
{
    if (!widget)
        return;
    // A widget that was never adopted is only raised in the stack; it gets no button and no stored
    // state.
    if (!isMember(widget)) {
        if (mode >= 0)
            m_stack->raiseWidget(widget);
        return;
    }
    auto *dock = qobject_cast<AtriumDockWindow *>(widget);
    IAtriumWindow *window = atriumWindow();
    const QString perspective = window ? window->currentPerspective() : QString();
    // Modes above 2 are stored as 2, the value that the front page gets further down; pages behind
    // it get 1.
    if (dock && !isRestoringPerspective())
        if (PropertyValue *state = dockStateSetting(perspective, dock))
            state->setValue(std::min(mode, 2));

    if (mode == Hide) {
        // The page must leave the recency list before firstRecent is asked below, or it would be
        // raised again. With A, B, C in the list, hiding A raises B.
        m_shown.removeAll(widget);
        m_recency.removeAll(widget);
        if (AtriumToolButton *button = m_buttons.value(widget)) {
            // During a window drag the button has to outlive its map entry, so it is hidden and
            // handed to keepButtonUntilDrop instead of being deleted here.
            if (isWindowDragInProgress()) {
                button->hide();
                keepButtonUntilDrop(button);
            } else {
                button->deleteLater();
            }
        }
        m_buttons.remove(widget);
        if (QWidget *next = firstRecent())
            setWidgetState(next, Raise);
        else
            m_stack->raiseWidget(nullptr);
        widget->hide();
        updateEmptyState();
        return;
    }

    // The first page of an empty group always comes to the front, since otherwise the stack would
    // have a shown page but display none.
    if (m_shown.isEmpty())
        mode = Raise;
    const bool shown = indexOf(widget) >= 0;
    if (!shown && mode > 0) {
        m_shown.append(widget);
        // A raised page goes to the front of the recency list; one that is merely shown goes to
        // the back and becomes the last choice when others are hidden.
        if (mode >= Raise) {
            m_recency.removeAll(widget);
            m_recency.prepend(widget);
        } else if (!m_recency.contains(widget)) {
            m_recency.append(widget);
        }
        // Pages other than editors get a button in the dock strip in both button modes; editors
        // only in mode 1.
        if (!isEditor(widget)) {
            auto *button = new WindowGroupButton(widget, m_dockButtonStrip);
            button->setAutoRaise(true);
            button->setCheckable(true);
            button->setText(widget->windowTitle());
            button->setToolTip(widget->windowTitle());
            button->setBackgroundRole(QPalette::Window);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            if (!widget->windowIcon().isNull())
                button->setIcon(widget->windowIcon());
            m_buttons.insert(widget, button);
            m_dockButtonStrip->addWidget(button);
            connect(button, &QToolButton::toggled, this, &WindowGroup::buttonToggled);
            button->show();
        } else if (m_buttonMode == 1) {
            addEditorButton(widget);
        }
    }
    if (mode >= Raise) {
        // A page added just now was already put at the front above.
        if (shown) {
            m_recency.removeAll(widget);
            m_recency.prepend(widget);
        }
        for (auto entry = m_buttons.constBegin(); entry != m_buttons.constEnd(); ++entry) {
            QWidget *page = entry.key();
            if (AtriumToolButton *button = entry.value()) {
                // Without the blocker a button being unchecked would call buttonToggled, which
                // checks it again at once, and one being checked would raise its page a second
                // time.
                const QSignalBlocker blocker(button);
                button->setChecked(page == widget);
            }
            auto *pageDock = qobject_cast<AtriumDockWindow *>(page);
            // Only one dock in the group can be in front, so the others are stored as shown but
            // covered.
            if (pageDock && !isRestoringPerspective() && page != widget)
                if (PropertyValue *state = dockStateSetting(perspective, pageDock))
                    state->setValue(1);
        }
        if (dock && !isRestoringPerspective())
            if (PropertyValue *state = dockStateSetting(perspective, dock))
                state->setValue(2);
        setTitleText(widget);
        widget->setVisible(true);
        m_stack->raiseWidget(widget);
        updateButton(widget);
        if (mode == Focus)
            widget->setFocus(Qt::OtherFocusReason);
    }
    updateEmptyState();
}

// Editors show their full title and have the file path as tool tip; other pages show a shortened
// title and no tool tip.
void WindowGroup::setTitleText(QWidget *widget)
{
    if (isEditor(widget)) {
        m_titleButton->setButtonText(widget->windowTitle(), true);
        m_titleButton->setToolTip(editorFileName(widget));
    } else {
        m_titleButton->setButtonText(shortenedTitle(widget->windowTitle()), false);
        m_titleButton->setToolTip(QString());
    }
}

void WindowGroup::removeWidget(QWidget *widget)
{
    // The page has to be hidden while it is still a member, because setWidgetState skips the
    // button and list work for others.
    hideWidget(widget);
    m_members.removeAll(widget);
    m_editors.removeAll(widget);
    m_recency.removeAll(widget);
    // Queued, so the title buttons are updated once the caller has finished moving or closing the
    // page.
    QMetaObject::invokeMethod(this, &WindowGroup::updateTitleButtons, Qt::QueuedConnection);
}

// A page that leaves the stack: a member that moves on is let go; one being destroyed is
// only known by its address, since its guards are already cleared.
void WindowGroup::pageRemoved(QObject *child)
{
    for (const QPointer<QWidget> &member : std::as_const(m_members))
        if (member && static_cast<QObject *>(member.data()) == child) {
            removeWidget(member);
            // Returning at once is necessary: removeWidget has just changed the list this loop
            // runs over.
            return;
        }
    for (auto entry = m_buttons.begin(); entry != m_buttons.end();) {
        // The map's keys are plain addresses, so the entry of a page under destruction can still
        // be found by comparison alone.
        if (static_cast<QObject *>(entry.key()) == child) {
            if (AtriumToolButton *button = entry.value()) {
                button->hide();
                button->deleteLater();
            }
            entry = m_buttons.erase(entry);
        } else {
            ++entry;
        }
    }
    // Guards of destroyed pages compare equal to a null one, so this clears the dead entries from
    // all four lists.
    for (QList<QPointer<QWidget>> *list : {&m_members, &m_shown, &m_editors, &m_recency})
        list->removeAll(QPointer<QWidget>());
    // The stack lets the dying page go after this filter; the next page comes up after that.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If the stack still has a page in front, that page is left there.
            if (!currentWidget())
                if (QWidget *next = firstRecent())
                    setWidgetState(next, Raise);
            updateEmptyState();
            updateTitleButtons();
        },
        Qt::QueuedConnection);
}

// Brings the group's visibility, the heading and the context strip in line with the shown pages;
// setWidgetState ends with it after each change to a member.
void WindowGroup::updateEmptyState()
{
    if (shownWidgets().isEmpty()) {
        if (m_hideWhenEmpty)
            hide();
        m_titleButton->setButtonText(QStringLiteral("Empty Dock"), true);
    } else {
        // A group with pages shows itself and its ancestors, as one of them may have been hidden.
        // The loop stops before the topmost widget, so the window itself isn't forced open.
        for (QWidget *widget = this; widget->parentWidget(); widget = widget->parentWidget())
            widget->setVisible(true);
    }
    m_heading->setVisible(headersShown());
    updateContextStrip();
}

// Chooses the strip that suits the front page: one for diffs, and for code editors one for HTML
// files, for IDE states 2 and 3, or for the rest. An HTML file keeps its strip in these states
// too, since its suffix is tested first. Other pages, and code editors with the strip setting off,
// get none.
void WindowGroup::updateContextStrip()
{
    QWidget *page = currentWidget();
    QString name;
    if (page && page->inherits("DiffDocument")) {
        name = QStringLiteral("DiffStrip");
    } else if (isCodeEditor(page)) {
        PropertyValue *strip = editorStripSetting();
        if (!strip || strip->boolValue()) {
            const QString suffix = QFileInfo(editorFileName(page)).completeSuffix();
            IAtriumWindow *window = atriumWindow();
            const int state = window ? window->ideState() : 0;
            if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
                name = QStringLiteral("HTMLStrip");
            else if (state == 2 || state == 3)
                name = QStringLiteral("DebugStrip");
            else
                name = QStringLiteral("StandardStrip");
        }
    }
    if (name.isEmpty()) {
        m_contextStrip->clear();
        m_contextStrip->hide();
    } else if (name != m_contextStripName) {
        // Reached only when the name differs from the last one, so switching between pages of one
        // kind doesn't rebuild the strip.
        m_contextStrip->clear();
        buildDefinedWidget(m_contextStrip, name);
        m_contextStrip->show();
    }
    // Stored even when empty; otherwise returning to the former kind of page would look like no
    // change and leave the strip hidden.
    m_contextStripName = name;
}

void WindowGroup::updateTitleButtons()
{
    if (m_buttonMode == 1) {
        // In mode 1 a group without editors shows the title button, one editor shows neither, and
        // two or more show the drop-down button.
        m_allFilesButton->setVisible(editors().size() > 1);
        m_titleButton->setVisible(editors().isEmpty());
    } else {
        m_titleButton->setVisible(true);
        m_allFilesButton->setVisible(false);
    }
    // Null refreshes the title button for the current page in single-button mode and does nothing
    // in mode 1.
    updateButton(nullptr);
}

// Recolours a button after its page. In mode 1 that is the button of the given widget; otherwise
// the argument is ignored, and the title button is set for the current page.
void WindowGroup::updateButton(QWidget *widget)
{
    AtriumToolButton *button = nullptr;
    if (m_buttonMode == 1) {
        if (!widget)
            return;
        button = m_buttons.value(widget);
        if (!button)
            return;
    } else {
        widget = currentWidget();
        button = m_titleButton;
        if (!widget)
            return;
    }
    if (const auto *edit = dynamic_cast<const Edit *>(widget)) {
        // Modified editors use a different set of colours, so unsaved files stand out.
        if (edit->isModified()) {
            button->setColors(PaletteColor(3842), PaletteColor(3857), PaletteColor(3857), PaletteColor(3857),
                              widget->windowTitle());
        } else {
            const QColor window = palette().color(QPalette::Window);
            const QColor text = palette().color(QPalette::WindowText);
            // Nine parts window colour to one part text colour: a white window with black text
            // gives 255 * 9 / 10 = 229 per channel, a light grey.
            const QColor blend((window.red() * 9 + text.red()) / 10, (window.green() * 9 + text.green()) / 10,
                               (window.blue() * 9 + text.blue()) / 10);
            button->setColors(PaletteColor(blend, text), PaletteColor(14), PaletteColor(13), PaletteColor(14),
                              widget->windowTitle());
        }
        button->setToolTip(editorFileName(widget));
        return;
    }
    button->setColors(PaletteColor(14), PaletteColor(15), shortenedTitle(widget->windowTitle()));
    button->setToolTip(QString());
}

void WindowGroup::addEditorButton(QWidget *editor)
{
    auto *button = new WindowGroupButton(editor, m_heading, "tool-no-background");
    button->setColors(PaletteColor(14), PaletteColor(15), editor->windowTitle());
    m_editorButtonLayout->addWidget(button);
    button->setCheckable(true);
    connect(button, &QToolButton::toggled, this, &WindowGroup::buttonToggled);
    button->setToolTip(editorFileName(editor));
    // An editor has one button at most; an earlier one goes when control returns to the event
    // loop.
    if (AtriumToolButton *old = m_buttons.value(editor); old && old != button)
        old->deleteLater();
    m_buttons.insert(editor, button);
    button->show();
}

// ---- slots

void WindowGroup::windowForward()
{
    const QList<QWidget *> shown = shownWidgets();
    if (shown.isEmpty())
        return;
    const int i = int(shown.indexOf(currentWidget()));
    // After the last page comes the first. If the current page isn't in the list, i is -1 and the
    // first page is taken.
    setWidgetState(shown.at(i + 1 == shown.size() ? 0 : i + 1), Raise);
}

void WindowGroup::windowBack()
{
    const QList<QWidget *> shown = shownWidgets();
    int i = int(shown.indexOf(currentWidget()));
    // Without a current page there is nothing to step back from; this also covers an empty list.
    if (i < 0)
        return;
    // Stepping back from the first page wraps round: with three pages 0 becomes 3, and index 2 is
    // raised.
    if (i == 0)
        i = int(shown.size());
    setWidgetState(shown.at(i - 1), Raise);
}

void WindowGroup::cycleWindows(int direction)
{
    // Zero counts as backwards, like negative values.
    if (direction < 1)
        windowBack();
    else
        windowForward();
}

void WindowGroup::showWidget(QWidget *widget, bool focus)
{
    setWidgetState(widget, focus ? Focus : Raise);
}

void WindowGroup::showWidget(QWidget *widget)
{
    setWidgetState(widget, Raise);
}

void WindowGroup::hideWidget(QWidget *widget)
{
    setWidgetState(widget, Hide);
}

void WindowGroup::showDockToolbars()
{
    // Acts on all dock windows below the main window, not just on those in this group.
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

void WindowGroup::singleDocumentButton()
{
    // Only the setting is written; the buttons are changed in settingChanged, which watches this
    // key.
    setSharedSetting(buttonsKey, 0);
}

void WindowGroup::multipleDocumentButtons()
{
    setSharedSetting(buttonsKey, 1);
}

void WindowGroup::toggleDockTitles()
{
    // Flips the value shared by all groups; each heading follows when settingChanged sees the key.
    if (PropertyValue *setting = sharedSetting(headersKey, QStringLiteral("Yes")))
        setting->setValue(!setting->boolValue());
}

void WindowGroup::closeActive()
{
    QWidget *page = currentWidget();
    if (!page)
        return;
    // An editor is really closed, and may refuse in its close event; any other page is only hidden
    // and remains a member that can be shown again.
    if (isEditor(page))
        page->close();
    else
        hideWidget(page);
}

void WindowGroup::closeAllWindows()
{
    // The loop runs over the list returned by shownWidgets, so it isn't disturbed when hiding
    // pages changes m_shown.
    for (QWidget *page : shownWidgets()) {
        if (isEditor(page))
            page->close();
        else
            hideWidget(page);
    }
}

void WindowGroup::windowMenuAboutToShow()
{
    m_windowMenu->clear();
    QWidget *current = currentWidget();
    // Editors get the window commands, code editors the file commands and the strip switch as
    // well; a dock page gets its own toolbar's switch if it has one.
    if (isEditor(current)) {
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
            // The entry names what the click will do, judged by whether the strip is visible at
            // this moment.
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
    m_windowMenu->addSeparator();
    // Offers only the button mode that isn't active.
    addNamedAction(m_windowMenu, m_buttonMode == 1 ? "ViewSingleDocumentButton" : "ViewMultipleDocumentButtons");
    removeMenuAccelerators(m_windowMenu);
}

void WindowGroup::windowMenuActivated(int index)
{
    const QList<QWidget *> shown = shownWidgets();
    // The index counts within the pages shown at the time of the call; one out of range is
    // ignored.
    if (index >= 0 && index < shown.size())
        setWidgetState(shown.at(index), Raise);
}

void WindowGroup::buttonToggled(bool on)
{
    auto *button = qobject_cast<AtriumToolButton *>(sender());
    if (!button)
        return;
    // Unchecking the front page's button would leave no button checked, so the check is put back,
    // with signals blocked to keep this slot from running again.
    if (!on) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    // The map leads from page to button, so the page is found by searching the values.
    for (auto entry = m_buttons.constBegin(); entry != m_buttons.constEnd(); ++entry)
        if (entry.value() == button) {
            setWidgetState(entry.key(), Raise);
            return;
        }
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

void WindowGroup::widgetRaised(QWidget *widget)
{
    // Keeps the recency order right for pages the stack brings up; removing first keeps a single
    // entry per page.
    m_recency.removeAll(widget);
    m_recency.prepend(widget);
    widget->setFocus(Qt::OtherFocusReason);
}

// Builds a panel with one column of window buttons for each file category, anew on each opening,
// so titles and editors are current.
void WindowGroup::allFilesMenuAboutToShow()
{
    m_allFilesMenu->clear();
    auto *panel = new QWidget;
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    QList<QWidget *> sorted = editors();
    if (sorted.isEmpty()) {
        row->addSpacing(30);
        row->addWidget(new QLabel(QStringLiteral("No editors"), panel));
        row->addSpacing(30);
    } else {
        // Sorting before the distribution is enough to order each column by title, because editors
        // are appended to their category in this order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](QWidget *a, QWidget *b) { return a->windowTitle() < b->windowTitle(); });
        // The ordered map puts the columns in alphabetical order of their category names.
        std::map<QString, QList<QWidget *>> categories;
        for (QWidget *editor : sorted)
            categories[fileGroupNameForSuffix(QFileInfo(editor->windowTitle()).suffix())] << editor;
        bool first = true;
        for (const auto &[category, members] : categories) {
            // The separator goes before each column but the first, so none stands at either edge.
            if (!first) {
                auto *line = new QFrame(panel);
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Sunken);
                row->addWidget(line);
            }
            first = false;
            auto *column = new QVBoxLayout;
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            auto *heading = new AtriumLabel(panel, "SwitchHeading");
            heading->setText(category);
            column->addWidget(heading, 1);
            column->addSpacing(5);
            for (QWidget *editor : members) {
                auto *button = new WindowButton(dynamic_cast<Edit *>(editor), editor, nullptr, panel);
                connect(button, &QToolButton::clicked, this, &WindowGroup::windowButtonClicked);
                column->addWidget(button);
            }
            column->addStretch(100);
            row->addLayout(column);
        }
    }
    panel->setParent(m_allFilesMenu);
    m_allFilesMenu->addAction(new QTx::SingleWidgetAction(panel));
}

void WindowGroup::allFilesMenuActivated(int id)
{
    if (QWidget *widget = m_menuIds.value(id))
        setWidgetState(widget, Raise);
}

void WindowGroup::windowButtonClicked()
{
    auto *button = dynamic_cast<WindowButton *>(sender());
    if (!button)
        return;
    // The main window does the focusing here, not the group's own setWidgetState.
    if (IAtriumWindow *window = atriumWindow())
        window->focusWindow(button->window());
    // A click on a button inside a widget action doesn't close the menu by itself.
    m_allFilesMenu->close();
}

// Reacts to the three shared keys: headers, button mode and the editor strip. Other keys are
// ignored.
void WindowGroup::settingChanged(const QString &key)
{
    if (key == headersKey) {
        updateEmptyState();
    } else if (key == buttonsKey) {
        const int mode = buttonModeSetting();
        // A notice without a real change stops here, so the buttons aren't rebuilt for nothing.
        if (mode == m_buttonMode)
            return;
        m_buttonMode = mode;
        if (mode == 1) {
            for (QWidget *editor : editors()) {
                addEditorButton(editor);
                updateButton(editor);
            }
            // Raising the current page again checks its newly made button and unchecks the others.
            if (QWidget *current = currentWidget())
                setWidgetState(current, Raise);
        } else {
            // Leaving mode 1 removes the editor buttons only; dock pages keep theirs. The iterator
            // moves on through the result of erase, as the erased one is no longer valid.
            for (auto entry = m_buttons.begin(); entry != m_buttons.end();) {
                if (isEditor(entry.key())) {
                    if (AtriumToolButton *button = entry.value()) {
                        button->hide();
                        button->deleteLater();
                    }
                    entry = m_buttons.erase(entry);
                } else {
                    ++entry;
                }
            }
        }
        updateTitleButtons();
    } else if (key == widgetStripKey) {
        updateContextStrip();
    }
}

void WindowGroup::dragTimerTimeout()
{
}

void WindowGroup::hideEditorToolbar()
{
    // The setting is shared, so hiding the strip for one code editor hides it for all of them.
    if (isCodeEditor(currentWidget()))
        if (PropertyValue *setting = editorStripSetting())
            setting->setValue(false);
}

void WindowGroup::showEditorToolbar()
{
    if (isCodeEditor(currentWidget()))
        if (PropertyValue *setting = editorStripSetting())
            setting->setValue(true);
}

// ---- events

void WindowGroup::titleChanged(QWidget *widget)
{
    AtriumToolButton *button = m_buttons.value(widget);
    // The stack and the group pass through the same filter but have no button, so their title
    // changes end here.
    if (!button)
        return;
    if (isEditor(widget)) {
        button->setText(widget->windowTitle());
        button->setToolTip(editorFileName(widget));
    } else if (widget == currentWidget()) {
        m_titleButton->setText(shortenedTitle(widget->windowTitle()));
        m_titleButton->setToolTip(QString());
    }
}

bool WindowGroup::eventFilter(QObject *watched, QEvent *event)
{
    // The event comes when a page is moved to another parent as well as when it is destroyed;
    // pageRemoved tells the two cases apart.
    if (watched == m_stack && event->type() == QEvent::ChildRemoved) {
        pageRemoved(static_cast<QChildEvent *>(event)->child());
        return AtriumFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType())
        titleChanged(static_cast<QWidget *>(watched));
    // The drag handlers get the group's own mouse and key events first. If one returns true the
    // event is used up and doesn't reach the group's normal handlers.
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (armDrag(static_cast<QMouseEvent *>(event)))
                return true;
            break;
        case QEvent::MouseMove:
            if (dragMove(static_cast<QMouseEvent *>(event)))
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (endDrag(static_cast<QMouseEvent *>(event)))
                return true;
            break;
        case QEvent::KeyPress:
            if (dragKeyPress(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::KeyRelease:
            if (dragKeyRelease(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::ContextMenu:
            // No context menu may open in the middle of a window drag.
            if (isWindowDragInProgress())
                return true;
            break;
        default: break;
        }
    }
    return AtriumFrame::eventFilter(watched, event);
}

void WindowGroup::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    QWidget *current = currentWidget();
    // Focus and command states are brought to the current page before the menu opens, so its
    // actions refer to that page.
    if (current && current->focusPolicy() != Qt::NoFocus) {
        current->setFocus(Qt::OtherFocusReason);
        if (IAtriumWindow *window = atriumWindow())
            window->updateGUI(current);
    }
    m_windowMenu->exec(event->globalPos());
}

void WindowGroup::dragEnterEvent(QDragEnterEvent *event)
{
    // At this point any URLs are accepted; dropEvent then picks out the local files.
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WindowGroup::dropEvent(QDropEvent *event)
{
    QStringList files;
    if (event->mimeData())
        for (const QUrl &url : event->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    // A drop with nothing but remote URLs is refused.
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    IAtriumWindow *window = atriumWindow();
    for (const QString &file : files)
        if (window)
            window->openTextFile(Path(file).absoluteFilePath(), this);
}

// ---- tab buttons

WindowGroupButton::WindowGroupButton(QWidget *widget, QWidget *parent, const char *name)
    : AtriumToolButton(parent, name)
    , m_widget(widget)
{
    setAutoRaise(true);
}

// Raises and focuses the page on the press itself, without waiting for the release. The base
// handler isn't called, so a click doesn't toggle the button; its check mark comes from
// setWidgetState.
void WindowGroupButton::mousePressEvent(QMouseEvent *event)
{
    if (m_widget)
        if (WindowGroup *group = windowGroupOf(m_widget->parentWidget()))
            group->setWidgetState(m_widget, WindowGroup::Focus);
    // An ignored press travels up the parents to the group, whose eventFilter can then arm a drag.
    event->ignore();
}

void WindowGroupButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is passed up in the same way, so the group can end the drag that the press
    // began.
    event->ignore();
}

void WindowGroupButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Kept from the base class too, which could otherwise treat a quick second click as a button
    // press.
    event->ignore();
}

void WindowGroupButton::mouseMoveEvent(QMouseEvent *event)
{
    // Moves go up to the group as well, where dragMove follows them.
    event->ignore();
}
