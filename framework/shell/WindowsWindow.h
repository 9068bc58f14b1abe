#pragma once

#include "shell/AtriumDockWindow.h"

class AtriumAction;
class AtriumListView;
class Edit;
class Q3ListView;

// The "&Windows" dock window: the open editors, flat in alphabetical order or grouped by the
// type of file they edit, optionally with their line counts and sizes; the selected ones are
// saved, closed or activated.
class WindowsWindow : public AtriumDockWindow
{
    Q_OBJECT

public:
    WindowsWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                  const char *objectName, Qt::WindowFlags flags = {});

    QString defaultDockSite(const QString &perspective) const override;

    // The windows of the selected rows: for each top-level row its selected window rows first,
    // then itself when it is a window row and selected.
    QList<Edit *> selectedWindows() const;
    AtriumListView *list() const { return m_list; }
    bool isGroupedByType() const { return m_groupByType; }
    AtriumAction *activateSelectedAction() const { return m_activate; }
    AtriumAction *saveSelectedAction() const { return m_save; }
    AtriumAction *closeSelectedAction() const { return m_close; }
    AtriumAction *groupByTypeAction() const { return m_groupAction; }
    AtriumAction *alphabeticalAction() const { return m_alphabetical; }

public slots:
    void refresh();
    void sortAlphabetically(bool on);
    void groupByType(bool on);
    void close();
    void save();
    void print();
    void activate();
    void selectionChanged();
    void settingChanged(const QString &key);

private:
    bool m_groupByType = false;
    // Set while the toggles follow the setting, so they do not write it back.
    bool m_followingSetting = false;
    AtriumListView *m_list = nullptr;
    AtriumAction *m_activate = nullptr;
    AtriumAction *m_save = nullptr;
    AtriumAction *m_close = nullptr;
    AtriumAction *m_groupAction = nullptr;
    AtriumAction *m_alphabetical = nullptr;
};

// Brings the rows of the windows list in line with the main window's editors: rows of closed
// windows and emptied group rows go, new editors get rows (under their file group when
// grouped), every row shows the editor's name, lines and size, and the active editor's row
// becomes current.
void refreshWindowList(Q3ListView *list, bool groupByType, bool headingStyle);
