#pragma once

#include "widgets/AtriumDialog.h"

class AtriumListView;

// Lists every command with its menu, keys and description; Report copies a listing of all
// commands to the clipboard.
class KeyboardMapDialog : public AtriumDialog
{
    Q_OBJECT

public:
    explicit KeyboardMapDialog(QWidget *parent = nullptr);

    AtriumListView *listView() const { return m_list; }
    // The report that Report puts on the clipboard.
    static QString keymapReport();

public slots:
    void generateReport();

private:
    AtriumListView *m_list = nullptr;
};
