#pragma once

#include "base/Path.h"
#include "debug/BreakpointState.h"
#include "debug/DebugDockWindow.h"

#include <QList>
#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

// One breakpoint of the list; the list is the only place breakpoints are kept.
class BreakpointListItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = 0x4000;

    BreakpointListItem();

    // The expression; else "disassembly" without a file; else "<file name>, line <line>".
    QString displayText() const;
    void updateText();
    // The file is the same and the line is -1 or the entry's own.
    bool matches(const Path &file, int line) const;

    bool isBreakpoint = true;
    BreakpointState state = BreakpointEnabled;
    Path filename;
    // From 1; -1 when there is none.
    int line = -1;
    QString expression;
    // An action containing "Trace" makes the entry a trace point.
    QString action;
};

// A top-level group of the list, named by its text.
class BreakpointGroupItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = 0x4001;

    explicit BreakpointGroupItem(const QString &name);

    QString name() const { return text(0); }
    QList<BreakpointListItem *> entries() const;
};

// The breakpoints dock window: breakpoints in groups, the commands over them, and what editors
// and the main window ask of the list. Without a target it only keeps and shows the list;
// the breakpoint dialogs are not part of this build.
class BreakpointWindow : public DebugDockWindow
{
    Q_OBJECT

public:
    BreakpointWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                     const char *objectName, const QString &className = QStringLiteral("BreakpointWindow"));
    ~BreakpointWindow() override;

    // The program's breakpoint window, null while none exists.
    static BreakpointWindow *instance();

    QTreeWidget *listView() const { return m_list; }
    // Every entry of every group, in list order.
    QList<BreakpointListItem *> entries() const;
    QList<BreakpointGroupItem *> groups() const;

    // The first group of that name, else a new one.
    BreakpointGroupItem *createGroup(const QString &name);
    // "Breakpoints", made (and made active) on first use; hidden while it has no entries.
    BreakpointGroupItem *defaultGroup();
    // New breakpoints go here; the default group when none is set.
    BreakpointGroupItem *activeGroup();
    void setActiveGroup(BreakpointGroupItem *group);

    BreakpointListItem *findBreakpoint(const Path &file, int line) const;
    BreakpointListItem *findBreakpointByText(const QString &text) const;
    // Tells the editors of the entry's line first; state 1 takes the entry out of the list.
    void setStateNotify(BreakpointListItem *entry, BreakpointState state);
    // 1 and no trace where there is no entry.
    BreakpointState sourceBreakpointState(const Path &file, int line, bool *isTrace) const;
    BreakpointState expressionBreakpointState(const QString &text, bool *isTrace) const;

    // Drops every group and entry.
    Q_INVOKABLE void clearList();
    // When enabled, deletes the breakpoints set in load-file disassembly views.
    Q_INVOKABLE void removeDisassemblyBreakpoints(bool enabled);
    // Selects and scrolls to the entry at the place, if there is one.
    Q_INVOKABLE void selectBreakpointAt(const Path &file, int line);

public slots:
    // Finds or changes the entry at the line; a missing one is made only for state 2.
    void setBreakpoint(const Path &file, int line, BreakpointState state);
    void toggleBreakpoint(const Path &file, int line);
    void deleteAllBreakpoints();
    void enableAllBreakpoints();
    void disableAllBreakpoints();
    void enableBreakpointGroup();
    void disableBreakpointGroup();
    void nextBreakpoint();
    void previousBreakpoint();
    void newBreakpointGroup();
    void deleteBreakpointGroup();
    void setActiveGroup();
    void breakpointProperties();
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    void del();
    void goToSource();
    void newSourceCodeBreakpoint();
    void newFunctionBreakpoint();
    void newDataBreakpoint();
    // Lines inserted (count > 0) or removed (-count lines) at the line of the file.
    void editorLinesChanged(const Path &file, int line, int count);

signals:
    void sourceBreakpointStateChanged(const Path &file, int line);

protected:
    // The questions of the group commands; false when the user cancels or says no.
    virtual bool askGroupName(QString *name);
    virtual bool confirmDeleteGroup(const QString &name);
    // What the commands cannot do in this build.
    virtual void reportUnavailable(const QString &text);

private:
    BreakpointListItem *selectedEntry() const;
    BreakpointGroupItem *selectedGroup() const;
    BreakpointListItem *addEntry(const Path &file, int line, const QString &expression);
    void setEntryState(BreakpointListItem *entry, BreakpointState state);
    void setAllStates(BreakpointState state);
    void setGroupState(BreakpointGroupItem *group, BreakpointState state);
    void select(QTreeWidgetItem *item);
    void updateDefaultGroup();

    QTreeWidget *m_list = nullptr;
    // Items of the list, reset whenever their group goes.
    BreakpointGroupItem *m_activeGroup = nullptr;
    BreakpointGroupItem *m_defaultGroup = nullptr;
};
