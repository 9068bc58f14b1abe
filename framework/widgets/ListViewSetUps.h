#pragma once

#include "widgets/AtriumListView.h"
#include "widgets/qt3/QTxToolTip.h"

#include <QDropEvent>

class AtriumPopupMenu;

// The list views of windows that live in other subsystems. Here each only configures its base
// (columns, sorting, header, draw flags, connections); the windows' own classes give the slots
// their work.

// A tool tip for the rows of a bit-field list; the registers window decides what it shows.
class BitFieldListViewDynamicTip : public QTx::ToolTip
{
public:
    using QTx::ToolTip::ToolTip;

protected:
    void maybeTip(const QPoint &position) override;
};

// Registers and bit fields with their values, edited in place.
class BitFieldListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit BitFieldListView(QWidget *parent = nullptr, const char *name = nullptr);

    BitFieldListViewDynamicTip *dynamicTip() const { return m_tip; }

public slots:
    virtual void onItemRenamed(Q3ListViewItem *item, int column, const QString &text);
    virtual void itemPressed(Q3ListViewItem *item, const QPoint &globalPos, int column);

private:
    BitFieldListViewDynamicTip *m_tip = nullptr;
};

// The register tree of the registers window: a bit-field list with column separators.
class RegistersWindowListView : public BitFieldListView
{
    Q_OBJECT

public:
    explicit RegistersWindowListView(QWidget *parent = nullptr, const char *name = nullptr);
};

class BookmarkListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit BookmarkListView(QWidget *parent = nullptr, const char *name = nullptr);
};

// Memory segments with usage meters, their sections below them.
class MemoryUsageListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit MemoryUsageListView(QWidget *parent = nullptr, const char *name = nullptr);

public slots:
    virtual void mouseButtonPressed(int button, Q3ListViewItem *item, const QPoint &globalPos, int column);
    virtual void contextMenuRequested(Q3ListViewItem *item, const QPoint &globalPos, int column);

protected:
    // Runs the menu with its first entry under the point; the chosen entry's id or -1.
    virtual int execMenu(AtriumPopupMenu *menu, const QPoint &globalPos);
};

// The package manager's list of packages and their planned actions.
class PackageManagerListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit PackageManagerListView(QWidget *parent = nullptr, const char *name = nullptr);

    QString filterText() const { return m_filterText; }
    bool filterOn() const { return m_filterOn; }
    bool showLogos() const { return m_showLogos; }

public slots:
    virtual void contextMenuRequested(Q3ListViewItem *item, const QPoint &globalPos, int column);
    virtual void mouseButtonClicked(int button, Q3ListViewItem *item, const QPoint &globalPos, int column);
    virtual void doubleClicked(Q3ListViewItem *item, const QPoint &globalPos, int column);
    virtual void headerClicked(int section);

private:
    QString m_filterText;
    bool m_filterOn = false;
    bool m_showLogos = true;
};

// One column of project options, sorted, taking drops.
class ProjectListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit ProjectListView(QWidget *parent = nullptr, const char *name = nullptr);

public slots:
    virtual void listViewDropEvent(QDropEvent *event);
};

class SymbolsListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit SymbolsListView(QWidget *parent = nullptr, const char *name = nullptr);
};

// The topics found by a help search.
class HelpSearchList : public AtriumListView
{
    Q_OBJECT

public:
    explicit HelpSearchList(QWidget *parent = nullptr, const char *name = nullptr);
};

// The help contents tree.
class ContentsListView : public AtriumListView
{
    Q_OBJECT

public:
    explicit ContentsListView(QWidget *parent = nullptr, const char *name = nullptr);
};

// The second text of a quick-open match, for the row under the mouse of a picker's list box.
class QuickOpenDynamicTip : public QTx::ToolTip
{
public:
    using QTx::ToolTip::ToolTip;

protected:
    void maybeTip(const QPoint &position) override;
};

// The file path of the window a row of the windows list stands for, while
// "Environment/Windows/Show Filename Tooltips" is on.
class WindowListToolTip : public QTx::ToolTip
{
public:
    using QTx::ToolTip::ToolTip;

protected:
    void maybeTip(const QPoint &position) override;
};

// A check message box with the style's warning picture, run modally; its result.
int showWarningCheckMessageBox(QWidget *parent, const QString &title, const QString &text, int buttons,
                               int defaultButton);
