/*
 * Connects nodes of the project tree with files on disk. resolvePath turns a stored file name or
 * project directory into a full path and caches it on the node until the name changes; names with
 * macros are worked out anew on each call. The path queries and searches resolve a node before
 * they read its path. Other methods add files and folders to the tree, put the tree's files into
 * an archive, read list files and describe a single file.
 */
#include "project/ProjectSystem.h"

#include "base/TextFormatting.h"
#include "packages/PackageArchive.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValueList.h"
#include "properties/SimplePropertyValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace {

using ProjectKeys::commonConfiguration;
using ProjectKeys::fileNameKey;
using ProjectKeys::filterKey;
const QString projectDirectoryKey = QStringLiteral("project_directory");

QString fileNamePart(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so the part starts at 0 and the whole text is
    // returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isInside(const QString &projectDirectory, const Path &path)
{
    // The file's directory is compared, not the file. A file directly in the project directory
    // counts as inside; one whose relative directory begins with ".." does not.
    const QString directory = path.dirPath(true);
    if (Path(directory) == Path(projectDirectory))
        return true;
    QString relative;
    if (!makeRelativePath(projectDirectory, directory, relative))
        return false;
    return !relative.startsWith(QLatin1String(".."));
}

// The extensions a folder takes: its own filter, or the folder-filter value reaching it in
// "Common" when it has none of its own.
QStringList folderExtensions(const ProjectSystem &system, const ProjectElement *folder)
{
    QString text = folder->property(filterKey);
    // Only a null text falls back to the inherited value. An empty filter that is not null stays
    // in force and yields no extensions.
    if (text.isNull()) {
        text = system.propertyValue(folder, system.generalProperty(ProjectSystem::FolderFilter),
                                    commonConfiguration);
    }
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

void collectFileNodes(const ProjectElement *node, ProjectElementList &list)
{
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (child->isFile())
            list.append(child);
        // Descends into children of any kind, files included, and lists a file before what lies
        // below it. The starting node itself is not added.
        collectFileNodes(child, list);
    }
}

// A member name that stays inside the archive's folder: no "..", no absolute name.
bool isArchiveMemberName(const QString &relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
    const QStringList parts = relative.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

} // namespace

// --- Path resolution of a node ---

void ProjectElement::resolvePath(const QString &configuration)
{
    // A resolved node keeps its path for every later configuration. That holds only because names
    // with macros are never marked resolved below.
    if (isResolved())
        return;
    ProjectSystem *system = projectSystem;
    if (isFile() || (isFolder() && hasProperty(fileNameKey))) {
        ProjectElement *project = system ? system->projectOf(this) : nullptr;
        QString directory;
        // Relative names start from the project's directory, or from the solution's for a node
        // outside any project. Without a project system the directory stays empty.
        if (project)
            directory = project->projectDirectory();
        else if (system)
            directory = system->solutionDirectory();
        setProjectDirectoryField(directory);

        QString name = property(fileNameKey);
        const bool macros = name.contains(QLatin1Char('$'));
        setHasMacros(macros);
        if (macros && system)
            name = system->expandMacros(project, name, configuration);
        // Kept before the directory is put in front, because relativeFileName returns this form.
        // With directory /work/app, the name src/a.cpp stays as it is here and the path becomes
        // /work/app/src/a.cpp.
        setExpandedFileName(name);
        if (QDir::isRelativePath(name))
            name = directory + QLatin1Char('/') + name;
        setPath(Path(name));
        setInsideProjectDirectory(isInside(directory, path()));
        // A name with macros can expand differently per configuration, so it stays unresolved and
        // the next call computes it again.
        setResolved(!macros);
        return;
    }
    if (isProject()) {
        QString value;
        // The directory is looked up in "Common" whatever configuration was asked for, so a
        // project has one directory for all of them.
        const bool found = lookupConfigurationValue(commonConfiguration, projectDirectoryKey, value, nullptr);
        ProjectElement *solution = system ? system->solutionOf(this) : nullptr;
        QString solutionDirectory;
        if (solution) {
            // The solution has to be resolved first, since its directory is the base for a
            // relative project directory.
            solution->resolvePath(configuration);
            if (!solution->path().isEmpty())
                solutionDirectory = solution->path().dirPath(true);
        }
        if (found && !value.isEmpty()) {
            // Expansion comes before the relative test, as a macro may supply an absolute path.
            // With the solution in /work, the value app becomes /work/app; without a value the
            // project uses the solution directory itself.
            value = PropertyClassList::expandAllMacros(value);
            if (QDir::isRelativePath(value))
                setProjectDirectoryField(solutionDirectory + QLatin1Char('/') + value);
            else
                setProjectDirectoryField(value);
        } else {
            setProjectDirectoryField(solutionDirectory);
        }
        setResolved(true);
        return;
    }
    // Whatever reaches this point gets empty location fields and is marked resolved, so later
    // calls return at once.
    setHasMacros(false);
    setInsideProjectDirectory(false);
    setPath(Path());
    setExpandedFileName(QString());
    setProjectDirectoryField(QString());
    setResolved(true);
}

QString ProjectElement::projectDirectory()
{
    resolvePath(commonConfiguration);
    return projectDirectoryField();
}

QString ProjectElement::fileName() const
{
    return property(fileNameKey);
}

void ProjectElement::setFileName(const QString &name)
{
    // Storing a file name is not an edit of its own; callers decide about the flag.
    const bool wasModified = isModified();
    setProperty(fileNameKey, name);
    setModified(wasModified);
    // Drops the cached path; otherwise resolvePath would return early and leave the path of the
    // old name in place.
    setResolved(false);
}

bool ProjectElement::refersTo(const Path &path, const QString &configuration)
{
    if (isFile() || (isFolder() && hasProperty(fileNameKey))) {
        const QString ownPart = fileNamePart(fileName());
        if (!ownPart.contains(QLatin1Char('$')) && ownPart != fileNamePart(path.toString()))
            return false;
        resolvePath(configuration);
        return this->path() == path;
    }
    if (isSolution()) {
        resolvePath(configuration);
        return this->path() == path;
    }
    return false;
}

// --- Queries of the project system ---

Path ProjectSystem::path(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return Path();
    node->resolvePath(configuration);
    return node->path();
}

QString ProjectSystem::filePath(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return QString();
    node->resolvePath(configuration);
    return node->path().filePath();
}

QString ProjectSystem::solutionFilePath()
{
    ProjectElement *root = solution();
    if (!root)
        return QString();
    root->resolvePath(commonConfiguration);
    return root->path().filePath();
}

QString ProjectSystem::fileNameProperty(const ProjectElement *node) const
{
    return node ? node->fileName() : QString();
}

void ProjectSystem::setFileNameProperty(ProjectElement *node, const QString &name, bool modified)
{
    if (!node)
        return;
    node->setFileName(name);
    // setFileName restores the previous modified flag, so the flag the caller wants has to be set
    // after it.
    node->setModified(modified);
}

QString ProjectSystem::relativeFileName(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return QString();
    node->resolvePath(configuration);
    // The name after macro expansion but before any directory is added. It is absolute if the
    // stored name was.
    return node->expandedFileName();
}

QString ProjectSystem::projectDirectory(ProjectElement *project)
{
    return project ? project->projectDirectory() : QString();
}

bool ProjectSystem::refersTo(ProjectElement *node, const QString &configuration, const Path &path)
{
    return node && node->refersTo(path, configuration);
}

ProjectElement *ProjectSystem::findNode(ProjectElement *node, const QString &configuration, const Path &path)
{
    if (!node)
        return nullptr;
    // The node itself is tested before its children, and the search goes depth first, so the first
    // match in tree order is returned.
    if (node->refersTo(path, configuration))
        return node;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (ProjectElement *found = findNode(child, configuration, path))
            return found;
    }
    return nullptr;
}

bool ProjectSystem::containsFile(ProjectElement *node, const QString &configuration, const Path &path)
{
    if (!node)
        return false;
    // Unlike findNode, this does not test the starting node and accepts file nodes only. It does
    // not look below a file.
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (child->isFile()) {
            child->resolvePath(configuration);
            if (child->path() == path)
                return true;
        } else if (containsFile(child, configuration, path)) {
            return true;
        }
    }
    return false;
}

ProjectElementList ProjectSystem::fileNodes(const ProjectElement *node) const
{
    ProjectElementList list;
    if (node)
        collectFileNodes(node, list);
    return list;
}

ProjectElement *ProjectSystem::findFile(const ProjectElement *parent, const QString &name) const
{
    if (!parent)
        return nullptr;
    for (ProjectElement *child = parent->firstChildElement(); child; child = child->nextSiblingElement()) {
        // Looks at direct children only and compares the name exactly as stored, without resolving
        // paths or expanding macros.
        if (child->isFile() && child->fileName() == name)
            return child;
    }
    return nullptr;
}

ProjectElement *ProjectSystem::findFolder(const ProjectElement *parent, const QString &name) const
{
    if (!parent)
        return nullptr;
    for (ProjectElement *child = parent->firstChildElement(); child; child = child->nextSiblingElement()) {
        // Only direct children count, and case matters.
        if (child->isFolder() && child->name() == name)
            return child;
    }
    return nullptr;
}

// --- Edits ---

ProjectElement *ProjectSystem::addFile(ProjectElement *node, const QString &filePath)
{
    if (!node)
        return nullptr;
    ProjectElement *target = node;
    if (!node->isFolder()) {
        const QString name = fileNamePart(filePath);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The name src/Main.CPP gives the extension cpp. Only this side is lowered, so a filter
        // has to be written in lower case to match. A name without a dot gives an empty extension,
        // which no folder takes because empty filter parts are skipped.
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
        for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
            // The first direct child folder that takes the extension wins. If none does, the file
            // goes under the node itself. A node that is a folder receives the file regardless of
            // its filter.
            if (child->isFolder() && folderExtensions(*this, child).contains(extension)) {
                target = child;
                break;
            }
        }
    }
    auto *file = new ProjectElement(QStringLiteral("file"));
    appendChild(target, file); // the target owns it from here
    file->setFileName(filePath);
    return file;
}

ProjectElement *ProjectSystem::findOrCreateFolder(ProjectElement *parent, const QString &name,
                                                  const QString &filter)
{
    if (!parent)
        return nullptr;
    // An existing folder is returned as it is; the filter passed in is then ignored.
    if (ProjectElement *existing = findFolder(parent, name))
        return existing;
    auto *folder = new ProjectElement(QStringLiteral("folder"));
    folder->setName(name);
    appendChild(parent, folder); // the parent owns it from here
    if (!filter.isEmpty()) {
        // The filter goes to the "Common" configuration, the one folderExtensions asks for when
        // the folder has no filter property of its own.
        ProjectElement *common = addConfiguration(folder, commonConfiguration);
        common->setProperty(filterKey, filter);
    }
    return folder;
}

QString ProjectSystem::folderPath(const ProjectElement *node) const
{
    QStringList names;
    // Walks up to the root and puts each folder name in front, the node's own included if it is a
    // folder. Projects and the solution add nothing, so folder b inside folder a gives "a/b".
    for (const ProjectElement *at = node; at; at = at->parentElement()) {
        if (at->isFolder())
            names.prepend(at->name());
    }
    if (names.isEmpty())
        return QString();
    return names.join(QLatin1Char('/'));
}

void ProjectSystem::addFilesToArchive(const QString &baseDirectory, ProjectElement *node,
                                      PackageArchive &archive)
{
    // Covers the node and the siblings after it, not just the node. The recursion relies on this
    // by passing the first child; a null child ends it.
    for (ProjectElement *at = node; at; at = at->nextSiblingElement()) {
        // A name with a macro has no single path across configurations, so the file is left out.
        if ((at->isSolution() || at->isFile()) && !at->fileName().contains(QLatin1Char('$'))) {
            at->resolvePath(commonConfiguration);
            const QString file = at->path().filePath();
            QString relative;
            // A file outside the base folder has no place in the archive.
            if (!file.isEmpty() && makeRelativeFilePath(baseDirectory, file, relative)
                && isArchiveMemberName(relative) && !archive.findFile(relative)) {
                archive.addFile(file, relative);
            }
        }
        if (at->isSolution() || at->isProject() || at->isFolder())
            addFilesToArchive(baseDirectory, at->firstChildElement(), archive);
    }
}

// --- List files ---

bool ProjectSystem::readListFile(const QString &fileName, QStringList &list)
{
    // Entries are appended to what the list already holds. If the file cannot be opened, the list
    // stays untouched and the result is false.
    QFile file(fileName);
    // Binary mode: a carriage return before the line feed stays part of the entry.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inComment = false;
    while (!file.atEnd()) {
        // Whole lines, however long; the last one may lack its line end.
        QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        if (inComment) {
            // The line that closes a comment is dropped whole, along with any text after the end
            // mark.
            if (line.contains("*/"))
                inComment = false;
            continue;
        }
        // These marks count only at the very start of a line; after a blank they are part of an
        // entry.
        if (line.startsWith("//") || line.startsWith('#'))
            continue;
        // A line with a comment start anywhere is skipped whole, text before it included. If the
        // end mark is on the same line, the next line is read normally again.
        if (line.contains("/*")) {
            if (!line.contains("*/"))
                inComment = true;
            continue;
        }
        if (line.endsWith('\n'))
            line.chop(1);
        // Tested after the line feed is removed, so blank lines are skipped. A line of spaces is
        // still an entry.
        if (line.isEmpty())
            continue;
        list.append(QString::fromLocal8Bit(line));
    }
    return true;
}

std::unique_ptr<PropertyValueList> ProjectSystem::fileInformationValues(const QString &filePath) const
{
    auto list = std::make_unique<PropertyValueList>(true);
    // The file's existence is not checked: for a missing one the times are invalid and go to
    // dateTimeText as they are.
    const QFileInfo info(filePath);
    // Not every file system keeps a birth time; the last status change is the old stand-in.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    const std::pair<GeneralProperty, QString> rows[] = {
        {FullPath, filePath},
        {DateCreated, dateTimeText(created)},
        {DateModified, dateTimeText(info.lastModified())},
    };
    for (const auto &[which, text] : rows) {
        auto *value = new SimplePropertyValue(generalProperty(which), text);
        value->setReadOnly(true);
        list->append(value);
    }
    return list;
}
