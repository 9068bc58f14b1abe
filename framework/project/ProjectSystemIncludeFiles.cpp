// Finding the file an include directive names, and the source files the indexer parses.
#include "project/ProjectSystem.h"

#include "base/TextFormatting.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/PropertyValueGroupFile.h"

#include <QFileInfo>

namespace {

using ProjectKeys::commonConfiguration;

// A path passes only if it exists and the process may read it. An entry that is there but
// unreadable counts as missing, so the search moves on to the next place instead of stopping at
// it.
bool isReadableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isReadable();
}

} // namespace

// Tries every place for one directory before moving to the next, so the order of the list decides
// which of two files of the same name wins. A null string means that nothing readable was found.
QString ProjectSystem::searchIncludeDirectories(const QString &projectDirectory, const QString &fileDirectory,
                                                const QString &name, const QStringList &directories)
{
    for (const QString &directory : directories) {
        if (directory.isNull())
            continue;
        // With file directory /p/src, project directory /p, entry inc and name a.h, the order is
        // /p/src/inc/a.h, inc/a.h, /p/inc/a.h. The middle form serves absolute entries; a relative
        // one is resolved there against the current directory of the process.
        const QString candidates[] = {
            fileDirectory + QLatin1Char('/') + directory + QLatin1Char('/') + name,
            directory + QLatin1Char('/') + name,
            projectDirectory + QLatin1Char('/') + directory + QLatin1Char('/') + name,
        };
        for (const QString &candidate : candidates) {
            if (isReadableFile(candidate))
                return candidate;
        }
    }
    return QString();
}

QString ProjectSystem::findIncludeFile(const QString &includingDirectory, const QString &name, ProjectElement *node,
                                       const QString &configuration)
{
    if (name.isEmpty())
        return QString();
    if (isReadableFile(name))
        return name;
    // A null directory skips this step.
    if (!includingDirectory.isNull()) {
        const QString beside = includingDirectory + QLatin1Char('/') + name;
        if (isReadableFile(beside))
            return beside;
    }
    // Everything below reads properties, so without a node just the two direct places above are
    // tried.
    if (!node)
        return QString();

    const QString project = projectDirectory(projectOf(node));
    // A node without a file of its own searches from its project's directory.
    const QString directory = node->isFile() ? fileDirectory(node, configuration, true) : projectDirectoryOf(node);
    const auto expandedList = [&](const char *propertyName) {
        const QString text = propertyValueByName(node, QString::fromLatin1(propertyName), configuration);
        return expandMacrosInList(node, splitSemicolonList(text, false), configuration);
    };

    // The list grows from user to group to system directories and is searched again after each
    // addition. Earlier directories keep their precedence, and later properties are not read once
    // a file is found.
    QStringList directories = expandedList("c_user_include_directories");
    QString found = searchIncludeDirectories(project, directory, name, directories);
    if (!found.isEmpty())
        return found;
    if (const PropertyValueGroupFile *groups = propertyGroupFile(node, configuration)) {
        directories += groups->includeDirectories(node, configuration);
        found = searchIncludeDirectories(project, directory, name, directories);
        if (!found.isEmpty())
            return found;
    }
    directories += expandedList("c_system_include_directories");
    return searchIncludeDirectories(project, directory, name, directories);
}

ProjectElementList ProjectSystem::indexableSourceFiles(ProjectElement *project, const QString &configuration)
{
    ProjectElementList projects = dependencyClosure(project, configuration);
    // The closure may lack the project itself; the check keeps it from being listed, and its files
    // from being returned, twice.
    if (project && !projects.contains(project))
        projects.append(project);
    static const QStringList indexedTypes = {
        QStringLiteral("Executable"), QStringLiteral("Externally Built Executable"), QStringLiteral("Library"),
        QStringLiteral("Externally Built Library")};
    const QString yes = QStringLiteral("Yes");
    const QString no = QStringLiteral("No");
    ProjectElementList files;
    for (ProjectElement *candidate : std::as_const(projects)) {
        // A project drops out only on an exact "Yes" in the common configuration, whereas a file
        // below stays only if both of its properties read exactly "No" in the requested
        // configuration.
        if (!indexedTypes.contains(projectTypeName(candidate, configuration))
            || propertyValue(candidate, generalProperty(ProjectInhibitIndexing), commonConfiguration) == yes)
            continue;
        for (ProjectElement *file : fileNodes(candidate)) {
            if (propertyValue(file, generalProperty(BuildExcludeFromBuild), configuration) != no
                || propertyValue(file, generalProperty(ProjectInhibitIndexing), configuration) != no)
                continue;
            const QString kind = fileType(file, configuration);
            if (kind == QLatin1String("C") || kind == QLatin1String("C++"))
                files.append(file);
        }
    }
    return files;
}
