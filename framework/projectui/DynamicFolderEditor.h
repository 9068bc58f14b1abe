#pragma once

#include "widgets/PropertyEditor.h"

class AtriumLineEdit;
class FileSelectorComboBox;
class ProjectWindow;
class QCheckBox;

// The "Dynamic Folder" settings of a folder: where its files come from, which ones, whether
// sub-directories count and what is left out. OK makes the folder dynamic with them through the
// project explorer; the caller reads nothing back.
class DynamicFolderEditor : public PropertyEditor
{
    Q_OBJECT

public:
    explicit DynamicFolderEditor(PropertyValue *value, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Shows the folder's own settings when the value is a dynamic-folder value with a folder,
    // else clears every field.
    void setValue(PropertyValue *value) override;

    FileSelectorComboBox *directorySelector() const { return m_directory; }
    AtriumLineEdit *filterEdit() const { return m_filter; }
    QCheckBox *recurseBox() const { return m_recurse; }
    AtriumLineEdit *excludeEdit() const { return m_exclude; }

public slots:
    void accept() override;

private:
    // The explorer the dialog was opened from, else the main window's.
    ProjectWindow *projectWindow() const;

    FileSelectorComboBox *m_directory = nullptr;
    AtriumLineEdit *m_filter = nullptr;
    QCheckBox *m_recurse = nullptr;
    AtriumLineEdit *m_exclude = nullptr;
};
