#pragma once

#include <QTextBrowser>
#include <QWidget>

class QMenu;

// The base of the debugger's dock windows: its context menu offers the window's own entries,
// "&Refresh" and, when it can save, "&Save To File" and "&Export To Atrium".
class DisplayWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DisplayWindow(QWidget *parent = nullptr, const char *name = nullptr);

    virtual void addOwnEntries(QMenu *menu);
    virtual bool canSave() const { return false; }
    // The entries of the context menu as it is built, for those who show or test it.
    QMenu *buildContextMenu();

public slots:
    virtual void refresh() {}
    virtual void saveToFile() {}
    virtual void exportToAtrium() {}

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// A read-only rich-text browser whose links open in the external browser.
class SimpleTextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SimpleTextBrowser(QWidget *parent = nullptr);

    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;
};

// The automatic-variables view: the main window marks each debug-state update.
class AutosWindow : public DisplayWindow
{
    Q_OBJECT

public:
    using DisplayWindow::DisplayWindow;

    void markStateUpdated() { m_stateUpdated = 1; }
    qint32 stateUpdated() const { return m_stateUpdated; }
    void refresh() override { m_stateUpdated = 0; }

private:
    qint32 m_stateUpdated = 0;
};
