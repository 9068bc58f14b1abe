#pragma once

#include "projectui/DeviceTreeOverlay.h"
#include "widgets/AtriumDialog.h"
#include "widgets/AtriumListViewItem.h"

class AtriumListView;
class QCheckBox;
class SearchBox;

// A property row of the device-tree editor; it keeps the value as it was before the last edit
// so that an edit can restore the value's brackets or quotes.
class DTSListViewItem : public AtriumListViewItem
{
public:
    DTSListViewItem(Q3ListViewItem *parent, Q3ListViewItem *after, const QString &name, const QString &value);
    DTSListViewItem(Q3ListView *parent, Q3ListViewItem *after, const QString &name, const QString &value);

    // Keeps the column's text as the value before editing, then starts editing.
    void startRename(int column);
    const QString &valueBefore() const { return m_valueBefore; }
    void setValueBefore(const QString &value) { m_valueBefore = value; }

private:
    QString m_valueBefore;
};

// The device-tree editor: a tree of the compiled device tree's nodes and properties; edited
// values become overlay entries, shown bold.
class DTSEditDialog : public AtriumDialog
{
    Q_OBJECT

public:
    DTSEditDialog(QWidget *parent, const QString &deviceTree, const QString &overlay);

    bool isOverlayed(const QString &label, const QString &name) const { return m_overlay.contains(label, name); }
    void setOverlay(const QString &label, const QString &name, const QString &value);
    QString overlayText() const { return m_overlay.body(); }
    const DeviceTreeOverlay &overlay() const { return m_overlay; }
    AtriumListView *propertyList() const { return m_list; }
    SearchBox *searchBox() const { return m_search; }
    QCheckBox *overlayedBox() const { return m_showOverlayed; }

public slots:
    void itemRenamed(Q3ListViewItem *item, int column);
    void textChanged(const QString &text);
    void showOverlayedChanged(int state);

private:
    void buildTree(const QString &deviceTree);
    void applyFilter();

    DeviceTreeOverlay m_overlay;
    AtriumListView *m_list = nullptr;
    SearchBox *m_search = nullptr;
    QCheckBox *m_showOverlayed = nullptr;
};

// The project explorer's command: reads the compiled device tree and the overlay, runs the
// editor and, when accepted, rewrites the overlay file safely. True when the file was written
// (the caller then reloads editors and the project); false when nothing was written, with the
// reason set for a failed write.
bool editDeviceTreeOverlay(QWidget *parent, const QString &deviceTreeFile, const QString &overlayFile,
                           QString *error = nullptr);
