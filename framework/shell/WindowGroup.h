#pragma once

#include "widgets/AtriumFrame.h"
#include "widgets/AtriumToolButton.h"

#include <QList>
#include <QMap>
#include <QPointer>

class AtriumPopupMenu;
class AtriumWidgetStack;
class QBoxLayout;
class QHBoxLayout;
class QMouseEvent;
class QVBoxLayout;
class WidgetStrip;

// The tabbed container of the docking shell: a heading row of buttons over a stack of pages,
// one shown at a time. Dock windows and editors move between groups only through
// showWidgetInGroup; inside a group they are hidden (mode 0), shown with a tab (1), shown and
// raised (2) or shown, raised and focused (3). The group records, for dock windows, their
// host and state in the current perspective.
class WindowGroup : public AtriumFrame
{
    Q_OBJECT

public:
    enum Mode { Hide = 0, Show = 1, Raise = 2, Focus = 3 };

    WindowGroup(QWidget *parent, const QString &name, const QString &title = QString(), Qt::WindowFlags flags = {});
    ~WindowGroup() override;

    void setWidgetState(QWidget *widget, int mode);
    void removeWidget(QWidget *widget);
    void cycleWindows(int direction);
    void updateEmptyState();
    void updateContextStrip();
    void updateButton(QWidget *widget);
    void addEditorButton(QWidget *editor);
    // For every dock window hosted here in the perspective, adopts it in its recorded state.
    void restorePerspective(const QString &perspective);
    bool usedInPerspective(const QString &perspective) const;

    int indexOf(QWidget *widget) const;
    QWidget *currentWidget() const;
    bool isMember(QWidget *widget) const;
    QList<QWidget *> members() const;
    QList<QWidget *> shownWidgets() const;
    QList<QWidget *> editors() const;
    QList<QWidget *> recentlyUsed() const;
    QList<QWidget *> otherWidgets() const;
    void setHideWhenEmpty(bool hide) { m_hideWhenEmpty = hide; }
    bool hideWhenEmpty() const { return m_hideWhenEmpty; }
    int buttonMode() const { return m_buttonMode; }
    AtriumToolButton *buttonOf(QWidget *widget) const { return m_buttons.value(widget); }
    // The tab button under a point of the group, or null.
    AtriumToolButton *buttonAt(const QPoint &point) const;
    AtriumToolButton *titleButton() const { return m_titleButton; }
    AtriumToolButton *allFilesButton() const { return m_allFilesButton; }
    AtriumToolButton *closeButton() const { return m_closeButton; }
    AtriumPopupMenu *windowMenu() const { return m_windowMenu; }
    AtriumPopupMenu *allFilesMenu() const { return m_allFilesMenu; }
    AtriumWidgetStack *stack() const { return m_stack; }
    QFrame *heading() const { return m_heading; }
    WidgetStrip *contextStrip() const { return m_contextStrip; }
    WidgetStrip *dockButtonStrip() const { return m_dockButtonStrip; }
    QBoxLayout *editorButtonLayout() const { return m_editorButtonLayout; }
    QString contextStripName() const { return m_contextStripName; }
    // Pages of the all-files menu by id; the group never fills it itself.
    QMap<int, QPointer<QWidget>> &menuIds() { return m_menuIds; }

public slots:
    void windowForward();
    void windowBack();
    void showWidget(QWidget *widget, bool focus);
    void showWidget(QWidget *widget);
    void hideWidget(QWidget *widget);
    void showDockToolbars();
    void hideDockToolbars();
    void singleDocumentButton();
    void multipleDocumentButtons();
    void toggleDockTitles();
    void closeActive();
    void windowMenuAboutToShow();
    void windowMenuActivated(int index);
    void buttonToggled(bool on);
    void closeAllWindows();
    void toggleToolbar();
    void widgetRaised(QWidget *widget);
    void allFilesMenuAboutToShow();
    void allFilesMenuActivated(int id);
    void settingChanged(const QString &key);
    void windowButtonClicked();
    void updateTitleButtons();
    void dragTimerTimeout();
    void hideEditorToolbar();
    void showEditorToolbar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend void showWidgetInGroup(WindowGroup *group, QWidget *widget, int mode);
    void adopt(QWidget *widget);
    void setTitleText(QWidget *widget);
    void titleChanged(QWidget *widget);
    void pageRemoved(QObject *child);
    QWidget *firstRecent() const;
    // Window dragging: the group's event filter hands mouse and key events to these.
    bool armDrag(QMouseEvent *event);
    bool dragMove(QMouseEvent *event);
    bool endDrag(QMouseEvent *event);
    bool dragKeyPress(QKeyEvent *event);
    bool dragKeyRelease(QKeyEvent *event);
    void startDrag(const QPoint &globalPosition);
    bool reorderButtons(const QPoint &globalPosition);

    AtriumToolButton *m_titleButton = nullptr;
    AtriumPopupMenu *m_windowMenu = nullptr;
    AtriumPopupMenu *m_allFilesMenu = nullptr;
    AtriumWidgetStack *m_stack = nullptr;
    AtriumToolButton *m_closeButton = nullptr;
    WidgetStrip *m_dockButtonStrip = nullptr;
    QFrame *m_heading = nullptr;
    QList<QPointer<QWidget>> m_members;
    QList<QPointer<QWidget>> m_shown;
    QList<QPointer<QWidget>> m_editors;
    QHBoxLayout *m_headingLayout = nullptr;
    QMap<QWidget *, QPointer<AtriumToolButton>> m_buttons;
    QString m_contextStripName;
    WidgetStrip *m_contextStrip = nullptr;
    QMap<int, QPointer<QWidget>> m_menuIds;
    QList<QPointer<QWidget>> m_recency;
    AtriumToolButton *m_allFilesButton = nullptr;
    QBoxLayout *m_editorButtonLayout = nullptr;
    int m_buttonMode = 1;
    bool m_hideWhenEmpty = true;
};

// The tab button that stands for one page. Mouse events go on to the group (after a press
// has shown the page), where dragging starts.
class WindowGroupButton : public AtriumToolButton
{
    Q_OBJECT

public:
    WindowGroupButton(QWidget *widget, QWidget *parent, const char *name = nullptr);

    QWidget *widget() const { return m_widget; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_widget;
};

// Every group in creation order.
QList<WindowGroup *> &windowGroups();
// The group of that object name (the one made last), or null.
WindowGroup *findWindowGroup(const QString &name);
// Moves the widget into the group, or applies the mode where it already is.
void showWidgetInGroup(WindowGroup *group, QWidget *widget, int mode);
// The group that holds the widget (the widget itself or an ancestor), or null.
WindowGroup *windowGroupOf(QWidget *widget);
void updateContextStrips();
// Shows a window through the group that holds it, or directly when none does.
void showWindowInItsGroup(QWidget *window, bool focus);
void hideWindowInItsGroup(QWidget *window);
void toggleWindowInItsGroup(QWidget *window);

// Program-wide drag state, shared because the floating group grabs mouse and keyboard.
bool isWindowDragInProgress();
// A tab button of a page that left its group during a drag: hidden now, deleted at the drop.
void keepButtonUntilDrop(AtriumToolButton *button);
WindowGroup *floatingWindowGroup();
WindowGroup *dropTargetGroup();
// The visible group under a global point, groups outside the main window first.
WindowGroup *groupAt(const QPoint &globalPoint);
void showGroupAncestors();
