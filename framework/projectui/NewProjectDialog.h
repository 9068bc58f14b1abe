/*
 * Declares a wizard that turns a template entry, a name and a location into a project, and the
 * list row that stands for one entry. The dialog holds its entries through unique_ptr, while rows
 * and the row map carry plain pointers. When it finishes, it emits projectCreated, and a receiver
 * can read isNewSolution() and savedSolutionFile() from the dialog to decide how to show the
 * result.
 */
#pragma once

#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumWizard.h"

#include <QMap>

#include <memory>
#include <vector>

class AtriumLineEdit;
class AtriumListView;
class FileSelectorComboBox;
class NewProjectTemplate;
class ProjectElement;
class ProjectTemplates;
class PropertyListView;
class PropertyValueList;
class Q3CheckListItem;
class QCheckBox;
class QLabel;
class QPushButton;
class SearchBox;
class XMLElement;

// One entry row of the template list.
class NewProjectItem : public AtriumListViewItem
{
public:
    NewProjectItem(Q3ListViewItem *parent, Q3ListViewItem *after, NewProjectTemplate *entry);
    ~NewProjectItem() override;

    // Carries no ownership: the dialog's m_entries holds the unique_ptrs, so nobody may delete an
    // entry through a row.
    NewProjectTemplate *entry() const { return m_entry; }

private:
    NewProjectTemplate *m_entry = nullptr;
};

// The New Project wizard: a template, a name and a location make a project, in a new solution
// or in the open one; the template's settings, files and configurations follow on later pages.
class NewProjectDialog : public AtriumWizard
{
    Q_OBJECT

public:
    // The constructor takes the mode as a plain int, so the compiler does not reject a value
    // outside these three.
    enum Mode { NewSolution = 0, AddToSolution = 1, Ask = 2 };

    // Both templates and solution are kept as plain pointers and must outlive the dialog. Either
    // may be null: newProjectInto passes no templates when the window has no project system, and
    // no solution when a new one is to be made.
    NewProjectDialog(QWidget *parent, ProjectTemplates *templates, ProjectElement *solution, int mode);
    // Has to be defined where NewProjectTemplate and PropertyValueList are complete, since the
    // unique_ptr members delete them and this header only forward-declares both.
    ~NewProjectDialog() override;

    void addTemplateEntries();
    void addEmptySolutionEntry();
    bool validateTemplatePage();
    void addTemplatePages(NewProjectTemplate *entry);

    QWidget *wherePage() const { return m_wherePage; }
    QWidget *templatePage() const { return m_templatePage; }
    QWidget *settingsPage() const { return m_settingsPage; }
    QWidget *filesPage() const { return m_filesPage; }
    QWidget *configurationsPage() const { return m_configurationsPage; }
    AtriumListView *templateList() const { return m_list; }
    AtriumListView *fileList() const { return m_fileList; }
    AtriumListView *configurationList() const { return m_configurationList; }
    PropertyListView *settingsList() const { return m_settingsList; }
    SearchBox *searchBox() const { return m_search; }
    AtriumLineEdit *nameEdit() const { return m_name; }
    FileSelectorComboBox *locationSelector() const { return m_location; }
    QCheckBox *importBox() const { return m_importBox; }
    // Returned by reference, so a caller sees the live vector and must not keep it, or pointers
    // taken from it, beyond the dialog.
    const std::vector<std::unique_ptr<NewProjectTemplate>> &entries() const { return m_entries; }
    NewProjectTemplate *currentEntry() const;
    ProjectElement *createdProject() const { return m_createdProject; }
    ProjectElement *solution() const { return m_solution; }
    // Tells a receiver of projectCreated where the project went; the mode given to the constructor
    // cannot, because Ask leaves that choice to the user.
    bool isNewSolution() const { return m_newSolution; }
    int groupColumn() const { return m_groupColumn; }
    // The file the last Finish saved.
    const QString &savedSolutionFile() const { return m_savedFile; }

signals:
    // After Finish: the project made (none for an empty solution) and the files to open.
    void projectCreated(ProjectElement *solution, ProjectElement *project, const QStringList &filesToOpen);
    // The package-manager link was followed; the wizard has closed.
    void installPackagesRequested();

public slots:
    void accept() override;
    void reject() override;
    void back() override;
    void next() override;
    // newProjectInto calls this once the window has prepared the dialog and before it runs.
    void refresh();
    void projectHeaderClicked(int section);
    void searchStringChanged(const QString &text);
    void projectCurrentChanged();
    void newSolutionButtonClicked();
    void addToSolutionButtonClicked();
    void openPackageManager();

private:
    void addEntry(const QString &device, const QString &chipManufacturer, const QString &board,
                  const QString &boardManufacturer, const QString &type, const QString &description,
                  const XMLElement *element, int order);
    void listEntry(NewProjectTemplate *entry, const QString &heading, const QString &search);
    void discardCreatedProject();
    void proposeLocation();
    void completeInstantiation(NewProjectTemplate *entry);
    bool confirmReplace(const QString &fileName);

    ProjectTemplates *m_templates = nullptr;
    std::vector<std::unique_ptr<NewProjectTemplate>> m_entries;
    // Keyed by row address. A key must go when its row is deleted, or a later row allocated at the
    // same address would find the wrong entry.
    QMap<const Q3ListViewItem *, NewProjectTemplate *> m_itemMap;
    ProjectElement *m_createdProject = nullptr;
    ProjectElement *m_solution = nullptr;
    bool m_newSolution = false;
    int m_groupColumn = 0;
    QWidget *m_wherePage = nullptr;
    QWidget *m_templatePage = nullptr;
    QWidget *m_placeholder = nullptr;
    QWidget *m_settingsPage = nullptr;
    QWidget *m_filesPage = nullptr;
    QWidget *m_configurationsPage = nullptr;
    SearchBox *m_search = nullptr;
    AtriumListView *m_list = nullptr;
    AtriumLineEdit *m_name = nullptr;
    FileSelectorComboBox *m_location = nullptr;
    QLabel *m_hint = nullptr;
    PropertyListView *m_settingsList = nullptr;
    std::unique_ptr<PropertyValueList> m_settingValues;
    AtriumListView *m_fileList = nullptr;
    AtriumListView *m_configurationList = nullptr;
    QCheckBox *m_importBox = nullptr;
    // Plain pointers again: clearing this list deletes no rows, and deleting a row does not take
    // it out of the list.
    QList<AtriumListViewItem *> m_fileItems;
    QList<AtriumListViewItem *> m_configurationItems;
    QString m_savedFile;
};
