#pragma once

#include "shell/AtriumDockWindow.h"
#include "shell/LocateInterface.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

class AtriumAction;
class AtriumComboBoxQt4;
class AtriumPopupMenu;
class DropdownAction;
class QAction;
class QStackedWidget;

// The Output dock window: one task log at a time out of the panes that subsystems register
// (the build transcript, the target log, tool logs). The view box shows a task log as its task
// tree ("Tasks") or its plain output ("Output"); the choice is kept in a setting. The
// "Options" drop-down offers the commands the shown pane registered.
class OutputWindow : public AtriumDockWindow, public LocateInterface
{
    Q_OBJECT

public:
    OutputWindow(const QString &caption, const QPixmap &pixmap, const QString &name, QWidget *parent,
                 const char *objectName, Qt::WindowFlags flags = {});
    ~OutputWindow() override;

    QString defaultDockSite(const QString &perspective) const override;
    void locateNext() override;
    void locatePrevious() override;

    // Appends the page; the log box lists the name without "&". Options, when given, are the
    // commands the pane offers while shown.
    void addPane(const QString &name, QWidget *page);
    void addPane(const QString &name, QWidget *page, const QList<QAction *> &options);
    // Raises every pane whose name, without "&", is the name without "&".
    void raiseLog(const QString &name);
    bool isCurrentPane(const QString &name) const;
    // Shows the transcript of the shown task log without changing the view box or its setting.
    void showOutputView();
    QWidget *pane(const QString &name) const { return m_panes.value(name); }
    QWidget *currentPane() const;
    int currentViewIndex() const { return m_currentView; }
    AtriumComboBoxQt4 *logComboBox() const { return m_logCombo; }
    AtriumComboBoxQt4 *viewComboBox() const { return m_viewCombo; }
    AtriumPopupMenu *optionsMenu() const { return m_optionsMenu; }
    DropdownAction *optionsDropdown() const { return m_optionsDropdown.get(); }
    bool isConstructed() const { return m_constructed; }

    static QString stripAmpersands(const QString &name);

public slots:
    void raiseWidget(int index);
    void showView(int index);
    void clearAll();

private:
    // The shown page when it is a task log; the view, clear and locate requests go only there.
    QWidget *taskLog() const;

    bool m_constructed = false;
    QStackedWidget *m_stack = nullptr;
    AtriumComboBoxQt4 *m_logCombo = nullptr;
    QHash<QString, QPointer<QWidget>> m_panes;
    AtriumComboBoxQt4 *m_viewCombo = nullptr;
    QHash<QString, QList<QPointer<QAction>>> m_options;
    AtriumPopupMenu *m_optionsMenu = nullptr;
    std::unique_ptr<DropdownAction> m_optionsDropdown;
    int m_currentView = 0;
    AtriumAction *m_clearAll = nullptr;
};
