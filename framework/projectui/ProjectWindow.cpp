/*
 * Mirrors the node tree of a ProjectSystem as rows of a list view and keeps one of those rows as
 * the active project. Two links tie nodes and rows: m_rows finds the row of a node by its address,
 * and the node itself may hold its row as list item. Loading drops the old rows, lets the project
 * system read the file, and builds new rows when it signals solutionLoaded; later changes arrive
 * through refresh, which patches the tree in place if the solution node is still the same. Nodes
 * belong to the project system and can die before their rows, so code that drops rows must know
 * whether the nodes are still alive before it writes to them.
 */
#include "projectui/ProjectWindow.h"

#include "base/HException.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "projectui/ProjectItem.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "shell/Actions.h"
#include "shell/AtriumAction.h"
#include "shell/AtriumWindow.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/EmbeddedImages.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSignalBlocker>

namespace {

// Gives null when there is no action table, so callers test the result and the window also works
// without the application's actions.
AtriumAction *globalAction(const char *name)
{
    Actions *table = Actions::instance();
    return table ? table->action(QString::fromLatin1(name)) : nullptr;
}

// Every row from the first on, its following siblings and everything below them.
template <typename Visit>
void forEachRow(Q3ListViewItem *first, const Visit &visit)
{
    // The walk reads the row's children and next sibling after the visit, so a visitor must not
    // delete the row. A null first row visits nothing.
    for (Q3ListViewItem *row = first; row; row = row->nextSibling()) {
        if (ProjectItem *item = ProjectItem::from(row))
            visit(item);
        // Outside the test above, so rows that are not project items are passed over but the items
        // below them are still visited.
        forEachRow(row->firstChild(), visit);
    }
}

// The row and everything below it.
template <typename Visit>
void forEachRowBelow(Q3ListViewItem *row, const Visit &visit)
{
    if (ProjectItem *item = ProjectItem::from(row))
        visit(item);
    // Starting at the first child keeps the row's own siblings out of the walk, which matters when
    // refresh clears up after a single orphan.
    forEachRow(row->firstChild(), visit);
}

} // namespace

ProjectWindow::ProjectWindow(ProjectSystem *system, QWidget *parent)
    : AtriumDockWindow(QString::fromLatin1(caption), embeddedIcon(EmbeddedImage::FolderClosed),
                       QString::fromLatin1(windowName), parent, helpIdentifier)
    , m_system(system)
    , m_scriptClass(std::make_unique<ProjectWindowScriptClass>(this))
{
    setWindowTitle(QStringLiteral("Project Explorer"));
    m_listView = new AtriumListView(this, "ProjectListView");
    m_listView->setMessage(QStringLiteral("No project"), 0, -1.0f);
    m_listView->addColumn(QStringLiteral("Project Items"));
    m_listView->setTreeStepSize(m_listView->treeStepSize() + 2);
    m_listView->setSelectionMode(Q3ListView::Single);
    m_listView->setSorting(0, true);
    m_listView->setItemMargin(1);
    m_listView->setRootIsDecorated(true);
    boxLayout()->addWidget(m_listView, 100);
    // Focus given to the dock window goes to the list, so keyboard input reaches the tree.
    setFocusProxy(m_listView);

    connect(m_listView, qOverload<Q3ListViewItem *>(&Q3ListView::selectionChanged), this,
            [this](Q3ListViewItem *) { updateActions(); });
    connectCommand("ProjectAddLinkToSolution", &ProjectWindow::importSolution);
    connectCommand("ProjectSetActiveProject", &ProjectWindow::setActiveProject);
    connectCommand("FocusProjectFilter", &ProjectWindow::startNameFiltering);
    // Without a project system the window stays usable but empty; the other methods test m_system
    // for the same reason.
    if (m_system) {
        connect(m_system, &ProjectSystem::fileSaved, this, &ProjectWindow::fileSaved);
        // The changed element is ignored: refresh compares the whole tree with the solution, so it
        // handles additions and removals anywhere.
        connect(m_system, &ProjectSystem::projectChanged, this, [this](ProjectElement *) { refresh(); });
        connect(m_system, &ProjectSystem::propertyChanged, this,
                [this](ProjectElement *element, const QString &, const PropertyClass *) {
                    projectPropertiesChanged(element);
                });
        connect(m_system, &ProjectSystem::solutionLoaded, this, &ProjectWindow::solutionLoaded);
        // The nodes die with the system, before its destroyed signal; the rows let go of them.
        connect(m_system, &QObject::destroyed, this, [this] {
            // The map is cleared first because its keys are now addresses of dead nodes. The rows
            // stay in the list, without elements.
            m_rows.clear();
            forEachRow(m_listView->firstChild(), [](ProjectItem *item) { item->detachElement(); });
        });
        // From here on elementDestroyed is called for dying nodes, which keeps m_rows free of
        // stale addresses between refreshes.
        m_system->addElementWatcher(this);
    }
}

ProjectWindow::~ProjectWindow()
{
    // The nodes can outlive this window, so while the system exists they must give up their
    // pointers to rows that are about to be deleted. If the system is already gone, its nodes are
    // too, and touching them would be an error.
    dropRows(m_system != nullptr);
    if (m_system)
        m_system->removeElementWatcher(this);
}

ProjectSystem *ProjectWindow::projectSystem() const
{
    return m_system;
}

QString ProjectWindow::defaultDockSite(const QString &perspective) const
{
    static const QStringList shown{QStringLiteral("Standard"), QStringLiteral("Debug"), QStringLiteral("Properties")};
    return shown.contains(perspective) ? QStringLiteral("^DockLeftTop") : QStringLiteral("DockLeftTop");
}

void ProjectWindow::connectCommand(const char *name, void (ProjectWindow::*slot)())
{
    // A command missing from the action table is simply left unconnected.
    if (AtriumAction *command = globalAction(name))
        connect(command, &Q3Action::activated, this, slot);
}

ProjectElement *ProjectWindow::activeProject() const
{
    return m_activeProjectItem ? m_activeProjectItem->element() : nullptr;
}

QString ProjectWindow::activeProjectName() const
{
    ProjectElement *project = activeProject();
    // An empty name stands for both cases: no active project and no project system.
    return project && m_system ? m_system->projectName(project) : QString();
}

QString ProjectWindow::activeProjectItemName() const
{
    return m_activeProjectItem ? m_activeProjectItem->name() : QString();
}

// Makes the row the active one and tells the list, the debug commands and the main window about
// it. A null row changes nothing, so the previous active project stays.
void ProjectWindow::activateProjectItem(ProjectItem *item)
{
    if (!item)
        return;
    // Bold marks the active row, so the previous one has to lose it before the pointer is
    // replaced. Activating the same row again skips this.
    if (m_activeProjectItem && m_activeProjectItem != item)
        m_activeProjectItem->setBold(false);
    m_activeProjectItem = item;
    item->setBold(true);
    m_listView->setSelected(item, true);
    m_listView->setCurrentItem(item);
    m_listView->ensureItemVisible(item);
    // A row can have lost its node, in which case its own name is used.
    const QString name = item->element() ? item->element()->name() : item->name();
    for (const char *command : {"DebugDownloadActive", "DebugVerifyActive"})
        if (AtriumAction *action = globalAction(command))
            action->setTextArgument(name);
    if (AtriumWindow *window = AtriumWindow::mainWindow())
        window->setActiveProject(name);
    updateActions();
}

void ProjectWindow::activateProject(const QString &name)
{
    // Stays null for an empty name, a missing solution or a name without a row; each of these
    // falls through to the first project row below.
    ProjectItem *row = nullptr;
    if (!name.isEmpty() && m_system && m_system->hasSolution())
        row = itemForElement(m_system->findProject(m_system->solution(), name));
    if (!row)
        row = findItemOfKind(m_listView->firstChild(), ProjectItem::ProjectRow);
    activateProjectItem(row);
}

void ProjectWindow::setActiveProject()
{
    // Uses the selection, where selectedItem() uses the current row; the two can differ in a list
    // view.
    ProjectItem *row = ProjectItem::from(m_listView->selectedItem());
    if (!row)
        row = findItemOfKind(m_listView->firstChild(), ProjectItem::ProjectRow);
    if (!row)
        return;
    activateProjectItem(row);
    row->setOpen(true);
}

ProjectItem *ProjectWindow::selectedItem() const
{
    ProjectItem *row = ProjectItem::from(m_listView->currentItem());
    if (!row || row->isPropertyRow() || row->isConfigurationHeading())
        return nullptr;
    return row;
}

ProjectElement *ProjectWindow::selectedElement() const
{
    ProjectItem *row = selectedItem();
    return row ? row->element() : nullptr;
}

ProjectItem *ProjectWindow::itemForElement(const ProjectElement *element) const
{
    // A node without a row also gives null, since the lookup then returns a default pointer.
    return element ? m_rows.value(element) : nullptr;
}

ProjectItem *ProjectWindow::findItemOfKind(Q3ListViewItem *item, int kind)
{
    // This level is searched completely before any level below it. With a folder holding project A
    // followed by a sibling project B, B is found first, although A stands higher in the tree.
    for (Q3ListViewItem *row = item; row; row = row->nextSibling())
        if (ProjectItem *found = ProjectItem::from(row); found && found->isKind(kind))
            return found;
    for (Q3ListViewItem *row = item; row; row = row->nextSibling())
        if (ProjectItem *found = findItemOfKind(row->firstChild(), kind))
            return found;
    return nullptr;
}

ProjectItem *ProjectWindow::findItemForFile(const Path &path) const
{
    if (!m_system || !m_system->hasSolution() || path.isEmpty())
        return nullptr;
    // The file is looked up in the build configuration of the main window, or with an empty
    // configuration name when there is no main window.
    const QString configuration =
        AtriumWindow::mainWindow() ? AtriumWindow::mainWindow()->buildConfiguration() : QString();
    return itemForElement(m_system->findNode(m_system->solution(), configuration, path));
}

bool ProjectWindow::loadSolution(const QString &path)
{
    return loadSolution(path, nullptr);
}

bool ProjectWindow::loadSolution(const QString &path, ProjectLoadProgressInterface *progress)
{
    // A relative path is resolved against the current directory here, so the project system and
    // the messages get the full path.
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!m_system) {
        emit message(QStringLiteral("No project system can open %1").arg(file));
        return false;
    }
    // Must come before the load: the old nodes are still alive now and can be told to forget their
    // rows. Afterwards they may be gone.
    clearTree();
    try {
        // A loaded solution is shown by solutionLoaded.
        m_system->prepareSolution(file, nullptr, nullptr, progress);
    } catch (const HException &e) {
        // Whatever the project system kept is shown, so the tree never names a lost node.
        dropRows(false);
        // Shows nothing if no solution remained. The active project is left unset in this case,
        // unlike after a successful load.
        buildTree();
        emit message(QStringLiteral("Cannot open the solution %1: %2").arg(file, e.text()));
        return false;
    }
    return true;
}

void ProjectWindow::solutionLoaded()
{
    // The nodes of the solution shown before may be gone: forget the rows without touching them.
    dropRows(false);
    buildTree();
    // The empty name selects the first project row.
    activateProject(QString());
}

ProjectItem *ProjectWindow::newRow(ProjectItem *parent, ProjectElement *element)
{
    // The new row goes after the last one on its level, so rows are created in the order of the
    // nodes. A null parent makes a top-level row.
    auto *row = parent ? new ProjectItem(parent, lastChildItem(parent), element)
                       : new ProjectItem(m_listView, lastTopLevelItem(m_listView), element);
    // Rows made here can be found by node until dropRows, refresh or elementDestroyed removes the
    // entry.
    m_rows.insert(element, row);
    return row;
}

void ProjectWindow::dropRows(bool unlink)
{
    // A node is cleared only if it still points to the row being dropped; one that has been given
    // another row keeps it. The cast is needed because the map holds its keys as const pointers.
    if (unlink)
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
            if (it.key()->listItem() == it.value())
                const_cast<ProjectElement *>(it.key())->setListItem(nullptr);
    // The map and the active row are forgotten before the list deletes its rows, so nothing that
    // runs during the deletion can reach a deleted row through them.
    m_rows.clear();
    m_activeProjectItem = nullptr;
    m_listView->clear();
}

void ProjectWindow::buildTree()
{
    if (!m_system || !m_system->hasSolution())
        return;
    ProjectItem *root = newRow(nullptr, m_system->solution());
    addChildRows(root, m_system->solution());
    root->setOpen(true);
    // Only projects directly below the solution are opened, which shows their first level of
    // content. Projects nested in folders are not opened here.
    for (Q3ListViewItem *row = root->firstChild(); row; row = row->nextSibling())
        if (ProjectItem *item = ProjectItem::from(row); item && item->isProject())
            item->setOpen(true);
    updateActions();
}

void ProjectWindow::addChildRows(ProjectItem *row, ProjectElement *element)
{
    for (ProjectElement *child = element->firstChildElement(); child; child = child->nextSiblingElement()) {
        // Skipping happens before the recursion, so everything below a configuration node is left
        // out as well. The same test in refresh must stay in step, or refresh would add rows that
        // this method leaves out.
        if (child->isConfiguration() || child->kind() == ProjectElement::NoKind)
            continue;
        addChildRows(newRow(row, child), child);
    }
}

void ProjectWindow::clearTree()
{
    // Unlinks on the assumption that a living system means living nodes. Callers that cannot
    // promise this use dropRows(false) instead.
    dropRows(m_system != nullptr);
    setWindowTitle(QStringLiteral("Project Explorer"));
    updateActions();
}

bool ProjectWindow::saveSolution()
{
    // Nothing to save counts as success.
    if (!m_system || !m_system->hasSolution())
        return true;
    // The solution comes first, then the other loaded files. Null entries, files without a path
    // and a second mention of the same root are left out, so no file is written twice.
    QList<ProjectElement *> roots{m_system->solution()};
    for (ProjectElement *root : std::as_const(m_system->solutionMap()))
        if (root && !roots.contains(root) && !root->path().isEmpty())
            roots.append(root);
    for (ProjectElement *root : std::as_const(roots)) {
        if (!m_system->isModified(root, false))
            continue;
        // The first failure ends the save: files written before it stay written, and later ones
        // are not tried.
        if (!m_system->saveProjectFile(root)) {
            emit message(QStringLiteral("Can't open %1 for writing").arg(root->path().toString()));
            return false;
        }
    }
    // Also sent when no file was modified and nothing had to be written.
    emit message(QStringLiteral("%1 saved").arg(QFileInfo(m_system->openedSolutionFile()).fileName()));
    return true;
}

void ProjectWindow::forgetOutputFiles(ProjectElement *element)
{
    ProjectItem *row = itemForElement(element);
    if (!row)
        return;
    // Rows are collected first and deleted afterwards, because deleting one during the walk would
    // break the step to its next sibling.
    QList<Q3ListViewItem *> doomed;
    // A lambda cannot call itself by name, so it is handed to itself as an argument.
    const auto collect = [&doomed](Q3ListViewItem *parent, const auto &self) -> void {
        for (Q3ListViewItem *child = parent->firstChild(); child; child = child->nextSibling()) {
            ProjectItem *item = ProjectItem::from(child);
            // The walk does not go below a collected heading. Its children are deleted with it,
            // and listing them too would delete them twice.
            if (item && item->isKind(ProjectItem::OutputFilesHeading))
                doomed.append(child);
            else
                self(child, self);
        }
    };
    collect(row, collect);
    qDeleteAll(doomed);
}

void ProjectWindow::resetBuildMarks()
{
    forEachRow(m_listView->firstChild(), [](ProjectItem *item) { item->setBuildMark(false); });
}

void ProjectWindow::markBuilt(ProjectElement *node, const QString &configuration)
{
    // With "Debug" shown, a finished "Release" build returns here. Without a main window, or with
    // no configuration chosen, any build is accepted.
    AtriumWindow *window = AtriumWindow::mainWindow();
    // Rows show one configuration; a build of another leaves them alone.
    if (window && !window->buildConfiguration().isEmpty() && configuration != window->buildConfiguration())
        return;
    if (ProjectItem *row = itemForElement(node)) {
        // The output rows are only flagged as pending here, not created.
        row->addPending(ProjectItem::OutputRowsPending);
        row->setBuildMark(true);
    }
}

void ProjectWindow::markFileChanged(const Path &path)
{
    // Only rows under source control have a changed state to show.
    if (!m_sourceControlConnected)
        return;
    if (ProjectItem *row = findItemForFile(path))
        row->addPending(ProjectItem::SourceControlPending);
}

void ProjectWindow::fileSaved(const Path &path)
{
    markFileChanged(path);
}

bool ProjectWindow::canAddFiles() const
{
    ProjectElement *element = selectedElement();
    // The same kinds of target that addFile accepts, with the added condition that the project
    // system lets the element be modified.
    return element && m_system && (element->isProject() || element->isFolder()) && m_system->canModify(element);
}

namespace {

// The stored name of a new file: under one of the replacement macros when the file lies
// below its folder, else relative to the project, else absolute.
QString storedFileName(ProjectSystem &system, ProjectElement *project, const QString &path)
{
    // A relative path is taken as already being in its stored form.
    if (QDir::isRelativePath(path))
        return path;
    const QFileInfo file(path);
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    EnvironmentPropertyValue *macros =
        settings ? settings->definedSetting(QStringLiteral("Environment/Project Explorer/Filename Replace Macros")) : nullptr;
    if (macros && PropertyClassList::global()) {
        // The macros are tried in the order of the setting, and the first one whose folder holds
        // the file wins, even if a later one lies closer to it.
        for (const QString &name : macros->value().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString folder = PropertyClassList::global()->globalMacro(name);
            QString relative;
            // A relative path starting with ".." means the file lies outside the macro's folder.
            // Undefined macros give an empty folder and are skipped too.
            if (folder.isEmpty() || !makeRelativePath(folder, file.absolutePath(), relative)
                || relative.startsWith(QLatin1String("..")))
                continue;
            // The file lies directly in the folder, and "." must not end up in the name. With SDK
            // standing for /sdk, /sdk/a.c becomes $(SDK)/a.c, while /sdk/src/a.c becomes
            // $(SDK)/src/a.c.
            if (relative == QLatin1String("."))
                relative.clear();
            return QStringLiteral("$(") + name + QStringLiteral(")/")
                   + (relative.isEmpty() ? file.fileName() : relative + QLatin1Char('/') + file.fileName());
        }
    }
    // Reached when no macro fits. Without a project directory there is nothing to be relative to,
    // so the absolute path is stored.
    const QString directory = project ? system.projectDirectory(project) : QString();
    return directory.isEmpty() ? path : relativeOrAbsoluteFilePath(directory, path);
}

} // namespace

// Adds the file to the project system first and then shows it as the current row. Returns null
// when the target is not a project or folder, when the file is a duplicate that is not wanted, or
// when the project system refuses it.
ProjectItem *ProjectWindow::addFile(ProjectItem *target, const QString &path, bool silent)
{
    if (!target || !target->element() || !m_system || !(target->isProject() || target->isFolder()))
        return nullptr;
    ProjectElement *project = m_system->projectOf(target->element());
    AtriumWindow *window = AtriumWindow::mainWindow();
    const QString configuration = window ? window->buildConfiguration() : QString();
    // The check covers the whole project, not just the target folder. Silent callers get null for
    // a duplicate, without a question.
    if (project && m_system->containsFile(project, configuration, Path(path))) {
        if (silent)
            return nullptr;
        const QString heading = QStringLiteral("File already in project");
        const QString text = QStringLiteral("The file ") + path
                             + QStringLiteral(" is already in the project.\n\nDo you wish to duplicate this file in the project?");
        const int answer = window ? window->askQuestion(AtriumMessageBox::Warning, QStringLiteral("Project System"),
                                                        heading, text, 3, 4 | 0x300)
                                  : showMessageBox(AtriumMessageBox::Warning, this, QStringLiteral("Project System"),
                                                   heading, text, 3, 4 | 0x300);
        // Only the answer 3 goes on to add the file a second time.
        if (answer != 3)
            return nullptr;
    }
    ProjectElement *element = m_system->addFile(target->element(), storedFileName(*m_system, project, path));
    if (!element)
        return nullptr;
    // The row goes below the row of the node's actual parent; the target serves only when that
    // parent has no row.
    ProjectItem *parentRow = itemForElement(element->parentElement());
    if (!parentRow)
        parentRow = target;
    ProjectItem *row = newRow(parentRow, element);
    // Sets the link from node to row; newRow has only set the one from row to node and the map
    // entry.
    m_system->setListViewItem(element, row);
    m_listView->setCurrentItem(row);
    m_listView->setSelected(row, true);
    m_listView->ensureItemVisible(row);
    updateActions();
    return row;
}

void ProjectWindow::updateActions()
{
    // The command needs at least one project row anywhere in the tree, so this has to run again
    // whenever rows are added or removed.
    if (AtriumAction *command = globalAction("ProjectSetActiveProject"))
        command->setEnabled(findItemOfKind(m_listView->firstChild(), ProjectItem::ProjectRow) != nullptr);
}

void ProjectWindow::refresh()
{
    if (!m_system)
        return;
    // The tree follows the solution: rows for nodes added since, none for nodes gone.
    ProjectItem *root = ProjectItem::from(m_listView->firstChild());
    // A different solution node, or none, means the rows cannot be matched one by one, so the tree
    // is built anew.
    if (!m_system->hasSolution() || !root || root->element() != m_system->solution()) {
        // Read before dropRows, which forgets the active row. If no project has this name
        // afterwards, the first project row becomes active.
        const QString active = activeProjectItemName();
        // The solution shown before may be gone with its nodes: the rows are dropped untouched.
        dropRows(false);
        buildTree();
        if (m_system->hasSolution())
            activateProject(active);
        return;
    }
    QList<Q3ListViewItem *> orphans;
    // Walks nodes and rows together: it updates the text of known rows, adds missing subtrees and
    // notes rows whose node has died.
    const auto sync = [this, &orphans](ProjectItem *row, const auto &self) -> void {
        row->updateText();
        // elementDestroyed leaves such rows in the tree without an element. The kind test spares
        // rows that are not of an ordinary node kind, such as headings; it depends on the order of
        // the kind values up to FileRow.
        for (Q3ListViewItem *child = row->firstChild(); child; child = child->nextSibling())
            if (ProjectItem *item = ProjectItem::from(child); item && !item->element() && item->kind() <= ProjectItem::FileRow)
                orphans.append(child);
        ProjectElement *element = row->element();
        if (!element)
            return;
        for (ProjectElement *child = element->firstChildElement(); child; child = child->nextSiblingElement()) {
            if (child->isConfiguration() || child->kind() == ProjectElement::NoKind)
                continue;
            ProjectItem *childRow = itemForElement(child);
            if (!childRow) {
                // addChildRows fills in everything below the new row, so the walk need not enter
                // it.
                addChildRows(newRow(row, child), child);
            } else {
                self(childRow, self);
            }
        }
    };
    sync(root, sync);
    // Deletion waits until the walk is over, since the walk still steps through these rows by
    // their sibling pointers.
    for (Q3ListViewItem *orphan : std::as_const(orphans)) {
        // Deleting an orphan deletes the rows below it as well, so pointers to any of them must be
        // cleared beforehand.
        forEachRowBelow(orphan, [this](ProjectItem *item) {
            if (item == m_activeProjectItem)
                m_activeProjectItem = nullptr;
            // Removes the entry only if it belongs to this row, so a node now shown by another row
            // stays findable. A row without an element finds nothing here.
            if (m_rows.value(item->element()) == item)
                m_rows.remove(item->element());
        });
        delete orphan;
    }
    updateActions();
}

void ProjectWindow::projectPropertiesChanged(ProjectElement *element)
{
    if (ProjectItem *row = itemForElement(element)) {
        // The property rows are only flagged as pending; the repaint makes the list draw the row
        // again.
        row->addPending(ProjectItem::PropertyRowsPending);
        row->repaint();
    }
}

void ProjectWindow::setPerspective(const QString &name)
{
    if (AtriumAction *properties = globalAction("ViewProperties")) {
        // The check mark only follows the perspective. Without the blocker, setting it would send
        // the action's signals as if the user had switched it.
        const QSignalBlocker blocker(properties);
        properties->setChecked(name == QLatin1String("Properties"));
    }
}

void ProjectWindow::elementDestroyed(const ProjectElement *element)
{
    // Takes the entry out at once, because a later node could be created at the same address and
    // would then find this row. The row itself stays until the next refresh, and nodes without a
    // row are ignored.
    if (ProjectItem *row = m_rows.take(element))
        row->detachElement();
}

void ProjectWindow::refuse(const QString &command)
{
    // Reports through the message signal only; the tree and the solution stay as they are.
    emit message(QStringLiteral("%1 is not available in this version of the project explorer").arg(command));
}

void ProjectWindow::del()
{
    refuse(QStringLiteral("Deleting project items"));
}

void ProjectWindow::rename()
{
    refuse(QStringLiteral("Renaming project items"));
}

void ProjectWindow::importSolution()
{
    refuse(QStringLiteral("Linking an existing solution"));
}

void ProjectWindow::startNameFiltering()
{
    refuse(QStringLiteral("Filtering by name"));
}

void ProjectWindow::checkProjectChanged()
{
    // Queued after saves; it speaks up only when there is a change it cannot offer to reload.
    if (solutionChangedOnDisk())
        refuse(QStringLiteral("Reloading a solution changed on disk"));
}

bool ProjectWindow::solutionChangedOnDisk() const
{
    return m_system && m_system->hasSolution() && m_system->projectFilesChangedOnDisk();
}

void ProjectWindow::applySourceControlStatus(bool connected, const QVariantMap &statuses, const QString &messages)
{
    // Set from each result, so markFileChanged starts or stops flagging rows with the latest
    // answer.
    m_sourceControlConnected = connected;
    // New statuses are merged into the known ones: a path missing from this answer keeps its
    // earlier status. A value that is not a number is stored as 0, which is also what
    // sourceControlStatus gives for an unknown path.
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        m_sourceControlStatus.insert(it.key(), it.value().toUInt());
    if (!messages.isEmpty())
        emit message(messages);
}

void ProjectWindow::configureSourceControl()
{
    refuse(QStringLiteral("Source control"));
}

void ProjectWindow::refreshSourceControlStatus()
{
    refuse(QStringLiteral("Source control"));
}

void ProjectWindow::vcsCompare()
{
    refuse(QStringLiteral("Source control"));
}

void ProjectWindow::vcsMerge()
{
    refuse(QStringLiteral("Source control"));
}

void ProjectWindow::vcsShowSourceControlExplorer()
{
    refuse(QStringLiteral("Source control"));
}

void ProjectWindow::vcsSwitchBranch()
{
    refuse(QStringLiteral("Source control"));
}
