#pragma once

#include "widgets/AtriumDialog.h"

#include <QList>
#include <QMap>

class AtriumLineEdit;
class AtriumListView;
class FileSelectorComboBox;
class NewFileTemplate;
class Q3ListViewItem;
class QLabel;
class QPushButton;

// The New File dialog: a template, a name and a location make an empty file, which goes into
// the project under the explorer row the dialog was opened on and opens in an editor.
class NewFileDialog : public AtriumDialog
{
    Q_OBJECT

public:
    // Without a target row the file is made outside any project.
    NewFileDialog(QWidget *parent, Q3ListViewItem *target);
    ~NewFileDialog() override;

    // The templates belong to their owner, usually the main window.
    void addTemplate(NewFileTemplate *entry);
    // Lists the templates, makes "C File (.c)" current (else the first row) and runs the
    // dialog through the main window.
    int fillTemplateList();

    const QList<NewFileTemplate *> &templates() const { return m_templates; }
    AtriumListView *templateList() const { return m_list; }
    AtriumLineEdit *nameEdit() const { return m_name; }
    FileSelectorComboBox *locationSelector() const { return m_location; }
    QLabel *descriptionLabel() const { return m_description; }
    QPushButton *okButton() const { return m_ok; }
    NewFileTemplate *currentTemplate() const;
    // The path accept() made the file at; empty before.
    const QString &createdPath() const { return m_createdPath; }

public slots:
    void currentChanged(Q3ListViewItem *row);
    void textChanged();
    void accept() override;

private:
    QString defaultLocation() const;

    QList<NewFileTemplate *> m_templates;
    AtriumListView *m_list = nullptr;
    AtriumLineEdit *m_name = nullptr;
    FileSelectorComboBox *m_location = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_ok = nullptr;
    Q3ListViewItem *m_target = nullptr;
    QMap<const Q3ListViewItem *, NewFileTemplate *> m_itemMap;
    QString m_createdPath;
};
