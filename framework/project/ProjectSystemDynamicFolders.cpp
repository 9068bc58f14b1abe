/*
 * Fills folders of the project tree from directories on disk. A folder becomes dynamic by carrying
 * a path property; its filter, recurse and exclude properties steer the scan. makeDynamicFolder
 * stores these settings, clears the old content and calls refreshDynamicFolder, which turns the
 * path entries into directories and scans them recursively. The nodes created are marked as not
 * modifiable.
 */
#include "project/ProjectSystem.h"

#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fnmatch.h>

namespace {

using ProjectKeys::pathKey;
using ProjectKeys::filterKey;
const QString recurseKey = QStringLiteral("recurse");
const QString excludeKey = QStringLiteral("exclude");

// Whole-name wildcard match ("*", "?", "[...]"), case-sensitive.
bool matchesAny(const QStringList &patterns, const QString &name)
{
    // An empty pattern list matches nothing. The scan therefore checks for empty filters first, so
    // that no filter means every file, while no excludes means nothing is left out.
    const QByteArray encodedName = QFile::encodeName(name);
    for (const QString &pattern : patterns) {
        if (fnmatch(QFile::encodeName(pattern).constData(), encodedName.constData(), 0) == 0)
            return true;
    }
    return false;
}

// The chain holds the real directories being scanned, outermost first, so that a link back
// to one of them is not entered again.
void scanDirectory(ProjectSystem &system, ProjectElement *folder, const QString &directory,
                   const QString &prefix, const QStringList &filters, bool recurse,
                   const QStringList &excludes, QSet<QString> &chain)
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    // The canonical path follows links, so a directory reached under two names is recognised as
    // the same one. It is empty when the path does not resolve.
    const QString real = QFileInfo(directory).canonicalFilePath();
    if (real.isEmpty() || chain.contains(real))
        return;
    chain.insert(real);

    QDir::Filters kinds = QDir::Files | QDir::NoDotAndDotDot;
    if (recurse)
        kinds |= QDir::Dirs;
    const QStringList names = dir.entryList(kinds, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        // The first path is used to read the disk, the second is stored in the tree. For an entry
        // src under /work/app they are /work/app/src/a.cpp and src/a.cpp, so stored names keep the
        // form of the entry.
        const QString full = directory + QLatin1Char('/') + name;
        const QString written = prefix + QLatin1Char('/') + name;
        if (QFileInfo(full).isDir()) {
            if (matchesAny(excludes, name))
                continue;
            // Tested before the folder node is made, so that a link back to a directory being
            // scanned leaves no empty folder in the tree.
            const QString realSub = QFileInfo(full).canonicalFilePath();
            if (realSub.isEmpty() || chain.contains(realSub))
                continue;
            ProjectElement *sub = system.findOrCreateFolder(folder, name, QString());
            sub->setModifiable(false);
            // The path property makes the subfolder dynamic too, so isDynamicFolder holds for it
            // and its content is shown without build properties.
            sub->setProperty(pathKey, written);
            scanDirectory(system, sub, full, written, filters, recurse, excludes, chain);
            continue;
        }
        // Filters apply to files only, whereas excludes also stop directories. An exclude wins:
        // with filter "*.cpp" and exclude "moc_*", moc_a.cpp is skipped.
        if (!filters.isEmpty() && !matchesAny(filters, name))
            continue;
        if (matchesAny(excludes, name))
            continue;
        ProjectElement *file = system.addFile(folder, written);
        file->setModifiable(false);
    }
    // Only directories on the current path stay in the chain, so two sibling links to the same
    // directory are both scanned.
    chain.remove(real);
}

QStringList splitPatterns(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

bool ProjectSystem::isDynamicFolder(const ProjectElement *node) const
{
    // The presence of the property decides, not its value.
    return node && node->isFolder() && node->hasProperty(pathKey);
}

void ProjectSystem::scanDynamicFolder(ProjectElement *folder, const QString &directory, const QString &prefix,
                                      const QStringList &filters, bool recurse, const QStringList &excludes)
{
    if (!folder)
        return;
    QSet<QString> chain;
    scanDirectory(*this, folder, directory, prefix, filters, recurse, excludes, chain);
}

void ProjectSystem::makeDynamicFolder(ProjectElement *folder, const QString &path, const QString &filter,
                                      bool recurse, const QString &exclude)
{
    if (!folder)
        return;
    folder->setProperty(pathKey, path);
    folder->setProperty(filterKey, filter);
    folder->setProperty(recurseKey, recurse ? QStringLiteral("Yes") : QStringLiteral("No"));
    folder->setProperty(excludeKey, exclude);
    ProjectElement *child = folder->firstChildElement();
    while (child) {
        // The next sibling is fetched before the child is deleted. Configuration children are
        // kept; the rest must go first, since refreshDynamicFolder adds file nodes without looking
        // for existing ones.
        ProjectElement *next = child->nextSiblingElement();
        if (!child->isConfiguration()) {
            folder->removeChild(child);
            delete child; // its destructor also drops its records from the change log
        }
        child = next;
    }
    refreshDynamicFolder(folder);
}

void ProjectSystem::refreshDynamicFolder(ProjectElement *folder)
{
    if (!folder)
        return;
    ProjectElement *project = projectOf(folder);
    // Relative entries start from the owning project's directory, or from the solution's when the
    // folder is in no project.
    const QString base = project ? project->projectDirectory() : solutionDirectory();
    const QStringList filters = splitPatterns(folder->property(filterKey));
    const QStringList excludes = splitPatterns(folder->property(excludeKey));
    const bool recurse = folder->property(recurseKey) == QLatin1String("Yes");
    const QStringList entries = folder->property(pathKey).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        // Macros are expanded before the test for a relative path, since an entry that begins with
        // a macro may turn out to be absolute.
        QString absolute = PropertyClassList::expandAllMacros(entry);
        if (QDir::isRelativePath(absolute))
            absolute = base + QLatin1Char('/') + absolute;
        const QFileInfo info(absolute);
        if (info.isDir()) {
            scanDynamicFolder(folder, absolute, entry, filters, recurse, excludes);
        } else if (info.exists()) {
            // An entry that names a single file is added by its absolute path, without regard to
            // filters and excludes. An entry that does not exist adds nothing.
            ProjectElement *file = addFile(folder, absolute);
            file->setModifiable(false);
        }
    }
}
