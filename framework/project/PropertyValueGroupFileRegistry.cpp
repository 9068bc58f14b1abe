/*
 * Caches property-group files by path and merges the groups of the package libraries into each. A
 * lookup returns a current file or retires the outdated one, reads the file afresh, appends the
 * library groups and only then stores it. Files own just the groups they read and point to library
 * groups owned elsewhere, so clearing has to unlink before it deletes. Pointers handed out stay
 * valid until the registry is cleared or destroyed.
 */
#include "project/PropertyValueGroupFileRegistry.h"

#include "project/PropertyValueGroupFile.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The name looked for in each library folder.
const QString groupFileName = QStringLiteral("propertyGroups.xml");

} // namespace

// Defined here, where the file type is complete, because the header only forward-declares it.
PropertyValueGroupFileRegistry::PropertyValueGroupFileRegistry() = default;

PropertyValueGroupFileRegistry::~PropertyValueGroupFileRegistry()
{
    clearPropertyGroupFiles();
}

PropertyValueGroupFile *PropertyValueGroupFileRegistry::find(const QString &path)
{
    std::unique_ptr<PropertyValueGroupFile> file;
    if (path.isEmpty() || path == QLatin1String("None")) {
        // This file is made once and reused without an up-to-date check, since it has no file of
        // its own on disk.
        if (m_noGroupFile)
            return m_noGroupFile;
        file = std::make_unique<PropertyValueGroupFile>(QString());
        m_noGroupFile = file.get();
    } else {
        // Paths are compared as text, so two spellings of the same path give two cached files.
        for (const auto &current : m_current) {
            if (current->path() == path && current->isUpToDate())
                return current.get();
        }
        // Runs before the read, so if loading then fails, the old version is already retired and
        // the caller gets null.
        retireIfStale(path);
        file = std::make_unique<PropertyValueGroupFile>(path);
        if (!file->load(false))
            return nullptr;
    }
    addLibraryGroups(*file);
    m_current.push_back(std::move(file));
    return m_current.back().get();
}

void PropertyValueGroupFileRegistry::addLibraryGroups(PropertyValueGroupFile &file)
{
    const QString librariesDirectory = PropertyClassList::expandAllMacros(QStringLiteral("$(PackagesDir)/libraries"));
    const QDir dir(librariesDirectory);
    if (!QFileInfo(librariesDirectory).isDir())
        return;
    // "." and ".." stay in the list so that a group file in the folder or its parent counts too.
    const QStringList entries = dir.entryList(QDir::Dirs, QDir::Name | QDir::IgnoreCase);
    // Entries are sorted by name without regard to case, which fixes the order of the merged
    // groups and so which of two equal names is found first.
    for (const QString &entry : entries) {
        // For the entry ".." the cleaned path is the group file directly in the packages folder,
        // and for "." the one in the libraries folder itself.
        const QString libraryPath = QDir::cleanPath(dir.filePath(entry) + QLatin1Char('/') + groupFileName);
        if (!QFileInfo(libraryPath).isFile())
            continue;
        retireIfStale(libraryPath);
        auto library = std::make_unique<PropertyValueGroupFile>(libraryPath);
        // Loading with true marks the groups as coming from a library, which makes applyChoices
        // pass over them.
        if (library->load(true))
            file.addClasses(library->classes());
        // The registry must keep the library, because the merged lists hold only plain pointers to
        // its groups.
        m_libraries.push_back(std::move(library));
    }
}

void PropertyValueGroupFileRegistry::retireIfStale(const QString &path)
{
    const auto stale = std::find_if(m_current.begin(), m_current.end(), [&path](const auto &file) {
        return file->path() == path && !file->isUpToDate();
    });
    if (stale == m_current.end())
        return;
    m_retired.push_back(std::move(*stale));
    // The move above leaves an empty pointer in the list. It has to be erased, since the loops
    // over m_current dereference every entry.
    m_current.erase(stale);
}

void PropertyValueGroupFileRegistry::clearPropertyGroupFiles()
{
    // Merged groups leave every list before the files that own them go.
    for (const auto &library : m_libraries) {
        for (const auto &file : m_current)
            file->removeClasses(library->classes());
        // Retired files were merged with library groups too, so their lists need the same
        // treatment.
        for (const auto &file : m_retired)
            file->removeClasses(library->classes());
    }
    // This pointer refers to an entry of m_current, so it is reset along with it; otherwise find
    // would return a deleted file.
    m_noGroupFile = nullptr;
    m_current.clear();
    m_retired.clear();
    m_libraries.clear();
}

PropertyValueGroupClass *PropertyValueGroupFileRegistry::findGroup(const PropertyValueGroupFile &file,
                                                            const QString &name)
{
    return file.findGroup(name);
}

// The reference is to the file's own list, so it lasts only as long as the file and shows later
// additions and removals.
const QList<PropertyValueGroupClass *> &PropertyValueGroupFileRegistry::classes(const PropertyValueGroupFile &file)
{
    return file.classes();
}

// Results are added to what the caller's list already holds.
void PropertyValueGroupFileRegistry::cdefines(const PropertyValueGroupFile &file, const ProjectElement *node,
                                              const QString &configuration, QStringList &list)
{
    file.cdefines(node, configuration, list);
}

void PropertyValueGroupFileRegistry::macros(const PropertyValueGroupFile &file, const ProjectElement *node,
                                            const QString &configuration, QMap<QString, QString> &map)
{
    file.macros(node, configuration, map);
}

void PropertyValueGroupFileRegistry::includeOptions(const PropertyValueGroupFile &file, const ProjectElement *node,
                                                    const QString &configuration, QStringList &list)
{
    file.includeOptions(node, configuration, list);
}

QStringList PropertyValueGroupFileRegistry::includeDirectories(const PropertyValueGroupFile &file,
                                                               const ProjectElement *node,
                                                               const QString &configuration)
{
    return file.includeDirectories(node, configuration);
}

QStringList PropertyValueGroupFileRegistry::libraries(const PropertyValueGroupFile &file, const ProjectElement *node,
                                                      const QString &configuration)
{
    return file.libraries(node, configuration);
}

void PropertyValueGroupFileRegistry::packages(const PropertyValueGroupFile &file, const ProjectElement *node,
                                              const QString &configuration, QStringList &list)
{
    file.packages(node, configuration, list);
}
