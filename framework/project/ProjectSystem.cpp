/*
 * Holds the open solution's tree and answers questions about its nodes through wrappers that
 * accept null and walk parents, children or siblings. resetPropertyValue removes a local value,
 * logs the old one and signals; propertyUnchangedSince later reads that log to judge whether a
 * change reaches a node. The log and the pending lists hold raw node pointers, so a destroyed
 * element must be reported to forgetElement. closeSolution and the destructor both empty the log
 * before they free the tree. The methods near the end are defaults that a toolchain system can
 * override.
 */
#include "project/ProjectSystem.h"

#include "base/ProductIdentity.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectElementWatcher.h"
#include "project/ProjectKeys.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

ProjectSystem *projectSystem = nullptr;

namespace {

using ProjectKeys::hiddenKey;

// Lets the map getters return a reference even when there is no node or solution. The one instance
// is shared by every such call, so nothing may be inserted into it.
ProjectElementMap &emptyElementMap()
{
    static ProjectElementMap empty;
    return empty;
}

} // namespace

ProjectSystem::ProjectSystem(const QStringList &fileTypeNames, const QStringList &projectTypeNames,
                             const QString &defaultTemplatesFiles)
    : m_templatesFiles(defaultTemplatesFiles)
    , m_defaultTemplatesFiles(defaultTemplatesFiles)
{
    createGeneralProperties(fileTypeNames, projectTypeNames);
    createBuildMacroClasses();
    createBuildProperties();
    createPropertyGroupFiles();
}

ProjectSystem::~ProjectSystem()
{
    // The log goes first so that destroying the tree has nothing to purge.
    m_propertyChangeLog.clear();
    // Destroyed elements call forgetElement, which uses the pending lists. Those are declared
    // after m_solution and would be destroyed before it, so the tree has to go here, while the
    // members still exist.
    m_solution.reset();
    m_importElements.clear();
    m_propertyGroupFiles.reset();
    // The global is cleared just when it points here, so destroying a second system leaves the
    // active one reachable.
    if (projectSystem == this)
        projectSystem = nullptr;
}

void ProjectSystem::setSolution(std::unique_ptr<ProjectElement> root)
{
    // The pointer is replaced before the old tree is deleted, so solution() already answers the
    // new root while old elements are destroyed. Name lists and the log are not reset here;
    // closeSolution does that.
    m_solution = std::move(root);
}

// This and the following kind tests answer false for null, so the result of a parent walk can be
// passed in unchecked.
bool ProjectSystem::isSolution(const ProjectElement *node) const
{
    return node && node->isSolution();
}

bool ProjectSystem::isConfiguration(const ProjectElement *node) const
{
    return node && node->isConfiguration();
}

bool ProjectSystem::isProject(const ProjectElement *node) const
{
    return node && node->isProject();
}

bool ProjectSystem::isFolder(const ProjectElement *node) const
{
    return node && node->isFolder();
}

bool ProjectSystem::isFile(const ProjectElement *node) const
{
    return node && node->isFile();
}

QString ProjectSystem::kindTitle(const ProjectElement *node) const
{
    return node ? ProjectElement::kindTitle(node->kind()) : QString();
}

ProjectElement *ProjectSystem::firstChild(const ProjectElement *node) const
{
    return node ? node->firstChildElement() : nullptr;
}

ProjectElement *ProjectSystem::nextSibling(const ProjectElement *node) const
{
    return node ? node->nextSiblingElement() : nullptr;
}

ProjectElement *ProjectSystem::parentFolder(const ProjectElement *node) const
{
    ProjectElement *parent = node ? node->parentElement() : nullptr;
    // A node directly below a project or solution has a parent but no parent folder, and gets
    // null.
    return isFolder(parent) ? parent : nullptr;
}

ProjectElement *ProjectSystem::projectOf(const ProjectElement *node) const
{
    auto *current = const_cast<ProjectElement *>(node);
    // The walk starts at the node itself, so a project answers itself. A node with no project
    // above it, such as the root solution, gives null.
    while (current && !current->isProject())
        current = current->parentElement();
    return current;
}

ProjectElement *ProjectSystem::solutionOf(const ProjectElement *node) const
{
    auto *current = const_cast<ProjectElement *>(node);
    while (current && !current->isSolution())
        current = current->parentElement();
    return current;
}

ProjectElement *ProjectSystem::findProject(const ProjectElement *node, const QString &name) const
{
    // The search goes from the innermost solution outwards, so when an imported solution and the
    // root both have a project of that name, the one nearest the node wins.
    for (ProjectElement *solution = solutionOf(node); solution;
         solution = solutionOf(solution->parentElement())) {
        if (ProjectElement *project = solution->projects().value(name, nullptr))
            return project;
    }
    return nullptr;
}

QString ProjectSystem::projectName(const ProjectElement *project) const
{
    if (!m_solution || !project)
        return QString();
    const ProjectElementMap &projects = m_solution->projects();
    // The map is keyed by name, so finding a name from a pointer takes a linear scan. Just the
    // root solution's map is searched; a project missing from it gives an empty name.
    for (auto it = projects.constBegin(); it != projects.constEnd(); ++it) {
        if (it.value() == project)
            return it.key();
    }
    return QString();
}

const ProjectElementMap &ProjectSystem::projectMap(const ProjectElement *node) const
{
    // A solution answers its own map; any other node, null included, gets the root solution's map.
    if (isSolution(node))
        return node->projects();
    return m_solution ? m_solution->projects() : emptyElementMap();
}

const ProjectElementMap &ProjectSystem::configurations(const ProjectElement *node) const
{
    return node ? node->configurations() : emptyElementMap();
}

bool ProjectSystem::hasConfiguration(const ProjectElement *node, const QString &name) const
{
    if (!node)
        return false;
    // A configuration counts as present when the nearest solution or one enclosing it defines it.
    // "Common" needs no definition, but a null node has not even that.
    for (ProjectElement *solution = solutionOf(node); solution;
         solution = solutionOf(solution->parentElement())) {
        if (solution->configurations().contains(name))
            return true;
    }
    return name == QLatin1String("Common");
}

bool ProjectSystem::hasProperty(const ProjectElement *node, const QString &name) const
{
    return node && node->hasProperty(name);
}

QString ProjectSystem::property(const ProjectElement *node, const QString &name) const
{
    return node ? node->property(name) : QString();
}

QString ProjectSystem::nodeName(const ProjectElement *node) const
{
    return node ? node->name() : QString();
}

ProjectElement *ProjectSystem::findNodeByName(ProjectElement *node, const QString &name) const
{
    if (!node)
        return nullptr;
    // The node itself is tested first, then each subtree in sibling order, so with duplicate names
    // the first in document order is found.
    if (node->name() == name)
        return node;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (ProjectElement *found = findNodeByName(child, name))
            return found;
    }
    return nullptr;
}

int ProjectSystem::projectCount(const ProjectElement *node) const
{
    int count = 0;
    for (ProjectElement *child = firstChild(node); child; child = child->nextSiblingElement())
        count += child->isProject() ? 1 : 0;
    return count;
}

int ProjectSystem::totalProjectCount(const ProjectElement *node) const
{
    int count = 0;
    // The count takes in the node, its later siblings and everything below them. With two sibling
    // projects A and B that hold no others, starting at A gives 2 and starting at B gives 1. To
    // count below a node, pass its first child.
    for (const ProjectElement *current = node; current; current = current->nextSiblingElement()) {
        if (current->isProject())
            ++count;
        count += totalProjectCount(current->firstChildElement());
    }
    return count;
}

int ProjectSystem::fileCount(const ProjectElement *node) const
{
    int count = 0;
    for (ProjectElement *child = firstChild(node); child; child = child->nextSiblingElement())
        count += child->isFile() ? 1 : 0;
    return count;
}

int ProjectSystem::totalFileCount(const ProjectElement *node) const
{
    int count = 0;
    for (ProjectElement *child = firstChild(node); child; child = child->nextSiblingElement()) {
        if (child->isFile())
            ++count;
        else if (child->isFolder())
            count += totalFileCount(child);
    }
    return count;
}

bool ProjectSystem::isHidden(const ProjectElement *node) const
{
    // The value must be exactly "Yes" here, whereas the public and private tests below look just
    // at whether the property is present.
    return node && node->hasProperty(hiddenKey) && node->property(hiddenKey) == QLatin1String("Yes");
}

bool ProjectSystem::isPublicConfiguration(const ProjectElement *node) const
{
    if (!node)
        return false;
    // A solution answers true both here and in isPrivateConfiguration; a configuration is exactly
    // one of the two.
    return node->isSolution() || (node->isConfiguration() && !node->hasProperty(hiddenKey));
}

bool ProjectSystem::isPrivateConfiguration(const ProjectElement *node) const
{
    if (!node)
        return false;
    return node->isSolution() || (node->isConfiguration() && node->hasProperty(hiddenKey));
}

bool ProjectSystem::isImported(const ProjectElement *node) const
{
    return node && node->isImported();
}

bool ProjectSystem::canModify(const ProjectElement *node) const
{
    if (!node || !node->isModifiable())
        return false;
    // The nearest solution must be modifiable too, so nodes of a read-only imported solution are
    // locked even when their own flag allows changes. A detached node with no solution above it
    // cannot be modified.
    const ProjectElement *solution = solutionOf(node);
    return solution && solution->isModifiable();
}

AtriumListViewItem *ProjectSystem::listViewItem(const ProjectElement *node) const
{
    return node ? node->listItem() : nullptr;
}

void ProjectSystem::setListViewItem(ProjectElement *node, AtriumListViewItem *item)
{
    if (node)
        node->setListItem(item);
}

QString ProjectSystem::cachedFileType(const ProjectElement *node) const
{
    return node ? node->cachedFileType() : QString();
}

void ProjectSystem::setCachedFileType(ProjectElement *node, const QString &fileType)
{
    if (node)
        node->setCachedFileType(fileType);
}

bool ProjectSystem::isModified(const ProjectElement *node, bool all) const
{
    if (!node)
        return false;
    // The node's own flag counts even when it is an imported solution; the skip below applies to
    // solutions found among its descendants.
    if (node->isModified())
        return true;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        // Imported solutions are saved to files of their own.
        if (!all && child->isSolution())
            continue;
        if (isModified(child, all))
            return true;
    }
    return false;
}

bool ProjectSystem::isSolutionModified() const
{
    // Passing true includes imported solutions, so a change in any file of the open tree is
    // reported.
    return m_solution && isModified(m_solution.get(), true);
}

QString ProjectSystem::dotIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(".") : text;
}

void ProjectSystem::appendChild(ProjectElement *parent, ProjectElement *child)
{
    if (parent && child)
        parent->addChild(child);
}

void ProjectSystem::removeChild(ProjectElement *parent, ProjectElement *child)
{
    if (parent && child)
        parent->removeChild(child);
}

ProjectElement *ProjectSystem::cloneNode(const ProjectElement *node)
{
    if (!node)
        return nullptr;
    // The copy constructor handles the node's own data, and the loop clones the children one by
    // one and attaches them to the copy.
    auto *copy = new ProjectElement(*node);
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement())
        appendChild(copy, cloneNode(child));
    return copy;
}

void ProjectSystem::setName(ProjectElement *node, const QString &name)
{
    if (node)
        node->setName(name);
}

void ProjectSystem::setElementAttribute(ProjectElement *node, const QString &name, const QString &value)
{
    if (node)
        node->setProperty(name, value);
}

void ProjectSystem::clearModified(ProjectElement *node, bool all)
{
    if (!node)
        return;
    node->setModified(false);
    // The walk matches isModified: with all unset, imported solutions below the node keep their
    // flags, because saving this node's file has not saved theirs.
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (!all && child->isSolution())
            continue;
        clearModified(child, all);
    }
}

void ProjectSystem::invalidateFolderPaths(ProjectElement *node)
{
    // The node must not be null. Flags are reset before the signal for the same folder goes out,
    // so a directly connected listener that asks for a path gets it resolved afresh. Inner folders
    // are signalled before outer ones.
    node->setResolved(false);
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (child->isFile()) {
            child->setResolved(false);
        } else if (child->isFolder()) {
            invalidateFolderPaths(child);
            emit projectChanged(child);
        }
    }
}

void ProjectSystem::invalidatePaths(ProjectElement *project)
{
    if (!project)
        return;
    invalidateFolderPaths(project);
    // The project is signalled last, once the files and folders below it are marked stale.
    emit projectChanged(project);
}

void ProjectSystem::removeLocalProperty(ProjectElement *node, const QString &name, const QString &configuration)
{
    ProjectElement *holder = node ? node->findConfiguration(configuration) : nullptr;
    if (!holder)
        return;
    // The flag is read before the removal can alter it, and is left in a member for
    // resetPropertyValue to log. When there is no holder the member keeps its earlier value, which
    // is why that caller zeroes it first.
    m_savedModified = holder->isModified() ? 1 : 0;
    holder->removeProperty(name);
    // A holder left with a single property counts as empty and is dropped: going from two
    // properties to one deletes it, going from three to two keeps it. A solution keeps its
    // configurations in either case.
    if (holder->properties().size() == 1 && !node->isSolution()) {
        node->removeChild(holder);
        // Nothing else refers to a configuration element once it has left the map.
        delete holder;
    }
}

void ProjectSystem::resetPropertyValue(ProjectElement *node, const PropertyClass *propertyClass,
                                       const QString &configuration)
{
    if (!node || !propertyClass)
        return;
    // The old value and the node's modified flag must be read before the removal, or the log could
    // not put them back.
    const QString previous = localPropertyValue(node, propertyClass, configuration);
    const bool nodeWasModified = node->isModified();
    m_savedModified = 0;
    removeLocalProperty(node, propertyClass->name(), configuration);
    // The record names the node and not the configuration element, which may just have been
    // deleted. It is added before the signal, so a listener that calls propertyUnchangedSince sees
    // this change. An entry is made even when no local value existed.
    m_propertyChangeLog.append({node, propertyClass, configuration, QDateTime::currentDateTime(), previous,
                                quint8(nodeWasModified ? 1 : 0), m_savedModified});
    emit propertyChanged(node, configuration, propertyClass);
}

void ProjectSystem::clearPropertyChangeLog()
{
    m_propertyChangeLog.clear();
}

void ProjectSystem::forgetElement(const ProjectElement *element)
{
    // A watcher must not add or remove watchers from inside this call, since the loop runs over
    // the live list.
    for (ProjectElementWatcher *watcher : std::as_const(m_elementWatchers))
        watcher->elementDestroyed(element);
    // The loader's lists of nodes to expand and populate hold no destroyed node.
    m_pendingTemplatedProjects.removeAll(const_cast<ProjectElement *>(element));
    m_pendingDynamicFolders.removeAll(const_cast<ProjectElement *>(element));
    // While a tree is closed the log is already empty, and this return saves a pass for each
    // destroyed element.
    if (m_propertyChangeLog.isEmpty())
        return;
    m_propertyChangeLog.removeIf([element](const PropertyChangeRecord &record) {
        return record.element == element;
    });
}

bool ProjectSystem::propertyUnchangedSince(const ProjectElement *element, const PropertyClass *propertyClass,
                                           const QString &configuration, const QDateTime &time) const
{
    // Without an element or a class no record can match, so the answer is unchanged.
    if (!element || !propertyClass)
        return true;
    const QStringList inherited = inheritedConfigurations(element, configuration);
    for (const PropertyChangeRecord &record : m_propertyChangeLog) {
        // A record must be strictly newer: a change stamped with the very time asked about still
        // counts as unchanged.
        if (record.propertyClass != propertyClass || record.time <= time)
            continue;
        if (record.configuration != configuration && record.configuration != QLatin1String("Common")
            && !inherited.contains(record.configuration))
            continue;
        // Records are matched against the element and its ancestors. A change on a project
        // therefore reaches its files, while a change on one file affects neither the project nor
        // a sibling file.
        for (const ProjectElement *current = element; current; current = current->parentElement()) {
            if (current == record.element)
                return false;
        }
    }
    return true;
}

QString ProjectSystem::buildCaption(const ProjectElement *node, const QString &configuration, int flags) const
{
    // The order of these tests sets the precedence: 0x100 suppresses the caption and 0x40 wins
    // over the rest. 0x04 matters just together with 0x01, so 0x05 gives "Cleaning", 0x01
    // "Rebuilding" and 0x04 alone "Building".
    if (flags & 0x100)
        return QString();
    QString verb;
    if (flags & 0x40)
        verb = QStringLiteral("Checking");
    else if (!(flags & 0x01))
        verb = QStringLiteral("Building");
    else if (flags & 0x04)
        verb = QStringLiteral("Cleaning");
    else
        verb = QStringLiteral("Rebuilding");
    const PunctuationProvider &punctuation = PunctuationProvider::instance();
    QString text = verb + QLatin1Char(' ');
    // Only a file or folder is named in front of its project. File main.c of project App in
    // solution Demo reads: Building main.c from project App from solution Demo in configuration
    // Debug, with each name quoted.
    if (isFile(node) || isFolder(node))
        text += punctuation.quoted(nodeName(node)) + QStringLiteral(" from project ");
    const ProjectElement *project = projectOf(node);
    // A missing node is named by the empty text.
    text += punctuation.quoted(project ? nodeName(project) : QLatin1String("")) + QStringLiteral(" from solution ");
    const ProjectElement *solution = solutionOf(project);
    text += punctuation.quoted(solution ? nodeName(solution) : QLatin1String("")) + QStringLiteral(" in configuration ")
        + punctuation.quoted(configuration);
    return text;
}

void ProjectSystem::registerPropertyClass(PropertyClass *propertyClass)
{
    // The registry does not own the class, so it must be unregistered before it is destroyed. A
    // second class of the same name replaces the first.
    if (propertyClass)
        m_registry.insert(propertyClass->name(), propertyClass);
}

void ProjectSystem::unregisterPropertyClass(const PropertyClass *propertyClass)
{
    if (propertyClass)
        m_registry.remove(propertyClass->name());
}

PropertyClass *ProjectSystem::findPropertyClass(const QString &name) const
{
    return m_registry.value(name, nullptr);
}

void ProjectSystem::propertyClassesOfPage(const QString &page, QList<PropertyClass *> &list) const
{
    // Matches are added to what the caller's list already holds, without duplicates, in the
    // registry's order of class names.
    for (PropertyClass *propertyClass : m_registry) {
        if (propertyClass->page() == page && !list.contains(propertyClass))
            list.append(propertyClass);
    }
}

void ProjectSystem::appendMacroPropertyClass(PropertyClass *propertyClass)
{
    if (propertyClass)
        m_macroPropertyClasses.append(propertyClass);
}

QString ProjectSystem::solutionDirectory() const
{
    if (!m_solution || m_solution->path().isEmpty())
        return QString();
    return m_solution->path().dirPath(true);
}

void ProjectSystem::closeSolution()
{
    m_projectNames.clear();
    // The map and the pending lists refer to nodes of the tree, so they are emptied before the
    // tree is destroyed.
    m_solutionMap = ProjectElementMap();
    m_addedFileNames.clear();
    // Emptying the log first keeps the tree's destruction from searching it node by node.
    m_propertyChangeLog.clear();
    m_pendingTemplatedProjects.clear();
    m_pendingDynamicFolders.clear();
    m_loadingStack.clear();
    m_loadingNames.clear();
    m_loadedFiles.clear();
    m_buildEnvironment.clear();
    m_openedSolutionFile.clear();
    m_solutionNames.clear();
    m_solution.reset();
    clearPropertyGroupFiles();
    // A solution may have set its own templates files, so the next one starts again from the
    // constructor's default. The property classes and their registry belong to the system and
    // stay.
    m_templatesFiles = m_defaultTemplatesFiles;
}

QString ProjectSystem::projectDirectoryOf(ProjectElement *node)
{
    if (!node || node->isConfiguration())
        return QString();
    // A solution node answers the directory of its own file, so an imported one differs from the
    // root. A node outside any project falls back to the root solution's directory, and a
    // configuration has none.
    if (node->isSolution()) {
        return node->path().isEmpty() ? QString() : node->path().dirPath(true);
    }
    ProjectElement *project = projectOf(node);
    if (!project)
        return solutionDirectory();
    return project->projectDirectory();
}

// The base system knows no toolchain, so this and the next two extensions are empty until a
// concrete system overrides them.
QString ProjectSystem::objectFileExtension() const
{
    return QString();
}

QString ProjectSystem::libraryFileExtension() const
{
    return QString();
}

QString ProjectSystem::executableFileExtension() const
{
    return QString();
}

QString ProjectSystem::projectTemplatesFiles() const
{
    // The stored text keeps its macros and is expanded on each call, so a later change of a macro
    // value is picked up.
    return PropertyClassList::expandAllMacros(m_templatesFiles);
}

QString ProjectSystem::toString(const char *text) const
{
    // A null pointer gives an empty string, and other text is read as UTF-8.
    return QString::fromUtf8(text ? text : "");
}

QString ProjectSystem::platformName() const
{
    return QString::fromLatin1(productArchitecture());
}

bool ProjectSystem::isLibraryOrObject(const ProjectElement *, const QString &) const
{
    // Without a toolchain no node counts as a library or object, and canAnalyze refuses likewise.
    return false;
}

bool ProjectSystem::canAnalyze(const ProjectElement *, const QString &) const
{
    return false;
}

QString ProjectSystem::intermediateFilePath(const ProjectElement *node, const QString &configuration,
                                            const QString &fileName)
{
    // The cast is there because intermediateDirectory takes a mutable node. That call may create
    // the directory, so asking for a path can touch the disk. With directory /work/obj and name
    // main.o the answer is /work/obj/main.o; the file itself is not checked.
    return intermediateDirectory(const_cast<ProjectElement *>(node), configuration) + QLatin1Char('/') + fileName;
}
