#pragma once

#include "widgets/AtriumFrame.h"
#include "widgets/AtriumToolButton.h"

#include <QList>
#include <QPointer>

class AtriumPopupMenu;
class AtriumWidgetStack;
class QHBoxLayout;
class QRubberBand;
class QVBoxLayout;
class WidgetStrip;

// The tabbed container of the docking shell: a heading line, a context strip and a stack of
// the group's windows.
class WindowGroup : public AtriumFrame
{
    Q_OBJECT

public:
    explicit WindowGroup(QWidget *parent = nullptr, const char *name = nullptr);
    ~WindowGroup() override;

    // Puts a window into the group and shows it.
    void addWindow(QWidget *window);
    void removeWindow(QWidget *window);
    int indexOf(QWidget *widget) const;
    QWidget *currentWidget() const;
    QList<QWidget *> otherWidgets() const;
    QList<QWidget *> editors() const;
    void setHideWhenEmpty(bool hide) { m_hideWhenEmpty = hide; }
    bool hideWhenEmpty() const { return m_hideWhenEmpty; }
    QList<QWidget *> recentlyUsed() const;
    AtriumPopupMenu *windowMenu() const { return m_windowMenu; }
    AtriumWidgetStack *stack() const { return m_stack; }
    WidgetStrip *contextStrip() const { return m_contextStrip; }
    int buttonMode() const { return m_buttonMode; }
    void setButtonMode(int mode) { m_buttonMode = mode; }

    void showDropHighlight();
    void hideDropHighlight();
    QRubberBand *dropHighlight() const { return m_dropHighlight; }

public slots:
    void widgetRaised(QWidget *widget);
    void windowMenuAboutToShow();
    void windowButtonClicked();
    void toggleToolbar();
    void showDockToolbars();
    void hideDockToolbars();
    void toggleDockTitles();
    void showEditorToolbar();
    void hideEditorToolbar();
    void singleDocumentButton();
    void multipleDocumentButtons();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    AtriumToolButton *m_titleButton = nullptr;
    AtriumPopupMenu *m_windowMenu = nullptr;
    AtriumPopupMenu *m_allFilesMenu = nullptr;
    AtriumWidgetStack *m_stack = nullptr;
    AtriumToolButton *m_closeButton = nullptr;
    QFrame *m_heading = nullptr;
    WidgetStrip *m_contextStrip = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QList<QPointer<QWidget>> m_tabOrder;
    QList<QPointer<QWidget>> m_windowList;
    QList<QPointer<QWidget>> m_recentlyUsed;
    int m_buttonMode = 0;
    bool m_hideWhenEmpty = true;
    QRubberBand *m_dropHighlight = nullptr;
};

// The button that stands for one window in a group's heading.
class WindowGroupButton : public AtriumToolButton
{
    Q_OBJECT

public:
    WindowGroupButton(QWidget *window, QWidget *parent, const char *name = nullptr);

    QWidget *widget() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

// The modal document switcher.
class WindowSelector : public AtriumFrame
{
    Q_OBJECT

public:
    explicit WindowSelector(QWidget *parent = nullptr);

    void exec();
    void closeSelector();
    bool inLoop() const { return m_inLoop; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_inLoop = false;
    class QEventLoop *m_loop = nullptr;
};

QList<WindowGroup *> &windowGroups();
WindowGroup *findWindowGroup(const QString &name);
WindowGroup *windowGroupAt(const QPoint &globalPoint);
// The widget being dragged between groups, skipped by windowGroupAt; null outside a drag.
void setDraggedWidget(QWidget *widget);
QWidget *draggedWidget();
// Shows every group's ancestors again, up to the first window whose title starts with "HUD".
void reshowWindowGroupAncestors();
