#pragma once

#include "base/Path.h"
#include "project/ProjectElement.h"
#include "project/ProjectElementWatcher.h"
#include "shell/AtriumDockWindow.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

class AtriumListView;
class ProjectItem;
class ProjectLoadProgressInterface;
class ProjectSystem;
class ProjectWindowScriptClass;
class Q3ListViewItem;

// The project explorer: the dock window that shows the loaded solution as a tree of solution,
// project, folder and file rows and holds the active project. The main window reaches it by
// its object name and calls its slots by name.
class ProjectWindow : public AtriumDockWindow, public ProjectElementWatcher
{
    Q_OBJECT
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)

public:
    static constexpr const char *caption = "&Project Explorer";
    static constexpr const char *windowName = "ProjectExplorerWindow";
    static constexpr const char *helpIdentifier = "$ide_project_explorer";

    // The actions marked for the main window are made with the parent, the rest with the
    // explorer.
    ProjectWindow(ProjectSystem *system, QWidget *parent);
    ~ProjectWindow() override;

    QString defaultDockSite(const QString &perspective) const override;

    ProjectSystem *projectSystem() const;
    AtriumListView *listView() const { return m_listView; }

    // The active project: its row, its element (none without a solution) and its names.
    ProjectItem *activeProjectItem() const { return m_activeProjectItem; }
    ProjectElement *activeProject() const;
    QString activeProjectName() const;
    QString activeProjectItemName() const;
    void activateProjectItem(ProjectItem *item);
    // The named project, else the first project row; nothing without project rows.
    void activateProject(const QString &name);

    // The current row when it is an ordinary project row (no property row, no configuration
    // heading), and its element; none otherwise.
    ProjectItem *selectedItem() const;
    ProjectElement *selectedElement() const;
    ProjectItem *itemForElement(const ProjectElement *element) const;
    // The first row of the kind among the item and its following siblings, then below each.
    static ProjectItem *findItemOfKind(Q3ListViewItem *item, int kind);
    ProjectItem *findItemForFile(const Path &path) const;

    // Loads the solution file through the project system and shows it; false (and a message)
    // when it did not load.
    bool loadSolution(const QString &path, ProjectLoadProgressInterface *progress);
    Q_INVOKABLE bool loadSolution(const QString &path);
    // Writes every changed solution file; false when one could not be written.
    Q_INVOKABLE bool saveSolution();
    // Empties the tree and forgets the active project.
    Q_INVOKABLE void clearTree();
    // Removes the "Output Files" rows of the element's row and of every row below it.
    void forgetOutputFiles(ProjectElement *element);
    Q_INVOKABLE void resetBuildMarks();
    // Whether the solution file or an imported project file changed on disk since it was read.
    Q_INVOKABLE bool solutionChangedOnDisk() const;
    // Statuses a source-control query found, by file path; its messages go to the status bar.
    Q_INVOKABLE void applySourceControlStatus(bool connected, const QVariantMap &statuses, const QString &messages);
    unsigned sourceControlStatus(const QString &path) const { return m_sourceControlStatus.value(path, 0); }
    // A build of the node in the configuration ended: its row shows the built mark.
    void markBuilt(ProjectElement *node, const QString &configuration);
    void markFileChanged(const Path &path);
    Q_INVOKABLE bool canAddFiles() const;
    Q_INVOKABLE void updateActions();

    bool canCut() const { return false; }
    bool canCopy() const { return false; }
    bool canPaste() const { return false; }
    bool canRename() const { return false; }
    bool canDelete() const { return false; }
    bool canUndo() const { return false; }
    bool canRedo() const { return false; }
    bool isSourceControlConnected() const { return m_sourceControlConnected; }

    // The object that scripts see as "Project".
    ProjectWindowScriptClass *scriptClass() const { return m_scriptClass.get(); }

    void elementDestroyed(const ProjectElement *element) override;

    // ---- Dynamic folders (ProjectWindowDynamicFolders.cpp)
    // Makes the item's folder dynamic. An absolute directory is stored below the first macro of
    // "Environment/Project Explorer/Filename Replace Macros" that holds it, else relative to the
    // project directory when it can be, else as it is.
    void setDynamicFolder(ProjectItem *item, const QString &directory, const QString &filter, bool recurse,
                          const QString &exclude);
    // Makes the item's folder dynamic with the texts as given and rebuilds its rows.
    void repopulateDynamicFolder(ProjectItem *item, const QString &directory, const QString &filter, bool recurse,
                                 const QString &exclude);
    // The text that setDynamicFolder stores for a directory of the folder.
    QString storedDynamicFolderDirectory(const ProjectElement *folder, const QString &directory) const;

public slots:
    // Runs the "Dynamic Folder" editor on the selected element.
    void dynamicFolderProperties();

public slots:
    void fileSaved(const Path &path);
    void refresh();
    void projectPropertiesChanged(ProjectElement *element);
    void setPerspective(const QString &name);
    void setActiveProject();
    void del();
    void rename();
    void importSolution();
    void startNameFiltering();
    void checkProjectChanged();
    void configureSourceControl();
    void refreshSourceControlStatus();
    void vcsCompare();
    void vcsMerge();
    void vcsShowSourceControlExplorer();
    void vcsSwitchBranch();

signals:
    void message(const QString &text);

private:
    void solutionLoaded();
    void buildTree();
    ProjectItem *newRow(ProjectItem *parent, ProjectElement *element);
    void addChildRows(ProjectItem *row, ProjectElement *element);
    // Deletes every row; with unlink, the nodes (known to be alive) forget their rows too.
    void dropRows(bool unlink);
    void refuse(const QString &command);
    void connectCommand(const char *name, void (ProjectWindow::*slot)());

    QPointer<ProjectSystem> m_system;
    AtriumListView *m_listView = nullptr;
    ProjectItem *m_activeProjectItem = nullptr;
    // The row of each node; looked up by address, so a lost node is never touched.
    QHash<const ProjectElement *, ProjectItem *> m_rows;
    bool m_sourceControlConnected = false;
    std::unique_ptr<ProjectWindowScriptClass> m_scriptClass;
    QHash<QString, unsigned> m_sourceControlStatus;
};
