// File names and directories of nodes, file kinds and the per-file build names.
#include "project/ProjectSystem.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/Wildcard.h"
#include "base/XMLDocument.h"
#include "project/BuildRequestFlags.h"
#include "project/ProjectElementWatcher.h"
#include "project/ProjectKeys.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

using ProjectKeys::commonConfiguration;

// Answers questions about single nodes: where a file lies, what kind it is, which names its
// intermediate and dependency files get, and how many build steps a subtree takes. The name and
// directory methods all go through path() for the given configuration, and property values with
// macros go through expandedPropertyValue(). File kinds come from a property, then from a cache on
// the node, then from the suffix or the XML doctype. Step counting and unity builds share
// partitionUnityFiles(), so that both see the same split of a folder's files. The list of element
// watchers is also kept here.
struct DocumentKind
{
    const char *doctype;
    const char *kind;
};

// Doctypes are compared exactly, with case. An XML file with another doctype gets no kind.
constexpr DocumentKind documentKinds[] = {
    {"Board_Memory_Definition_File", "Memory Map"},
    {"Linker_Placement_File", "Section Placement"},
    {"Register_Definition_File", "Register Definitions"},
};

// Empty parts are dropped, so "a;;b;" gives two patterns. Spaces around a part are kept.
QStringList splitPatterns(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// --- Run state and values by name ---

void ProjectSystem::addElementWatcher(ProjectElementWatcher *watcher)
{
    // A null watcher or one already in the list is ignored, so each is listed at most once. The
    // list does not own its watchers; they must take themselves out before they are destroyed.
    if (watcher && !m_elementWatchers.contains(watcher))
        m_elementWatchers.append(watcher);
}

void ProjectSystem::removeElementWatcher(ProjectElementWatcher *watcher)
{
    m_elementWatchers.removeAll(watcher);
}

QString ProjectSystem::buildPropertyValue(const ProjectElement *node, const QString &name,
                                          const QString &configuration) const
{
    return propertyValue(node, findPropertyClass(name), configuration);
}

// The value is looked up first and its macros are expanded afterwards, both for the same node and
// configuration.
QString ProjectSystem::expandedPropertyValue(ProjectElement *node, const PropertyClass *propertyClass,
                                             const QString &configuration)
{
    return expandMacros(node, propertyValue(node, propertyClass, configuration), configuration);
}

QString ProjectSystem::expandedPropertyValue(ProjectElement *node, const QString &name, const QString &configuration)
{
    return expandedPropertyValue(node, findPropertyClass(name), configuration);
}

// --- File names and directories ---

QString ProjectSystem::fileName(ProjectElement *node, const QString &configuration)
{
    return path(node, configuration).fileName();
}

QString ProjectSystem::fileDirectory(ProjectElement *node, const QString &configuration, bool absolute)
{
    return path(node, configuration).dirPath(absolute);
}

QString ProjectSystem::fileBaseName(ProjectElement *node, const QString &configuration, bool complete)
{
    return path(node, configuration).baseName(complete);
}

QString ProjectSystem::fileSuffix(ProjectElement *node, const QString &configuration, bool complete)
{
    return path(node, configuration).suffix(complete);
}

bool ProjectSystem::isInProjectDirectory(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return false;
    // The test below takes no configuration, so the path must be resolved for the wanted one
    // first.
    node->resolvePath(configuration);
    return node->isInsideProjectDirectory();
}

// Files and folders take the directory of their project, found by one recursive call; without a
// project that call gets null and the result is empty. A solution uses the directory of its own
// file.
QString ProjectSystem::nodeBaseDirectory(ProjectElement *node)
{
    if (!node)
        return QString();
    if (node->isFolder() || node->isFile())
        return nodeBaseDirectory(projectOf(node));
    if (node->isProject())
        return projectDirectory(node);
    if (node->isSolution())
        return path(node, commonConfiguration).dirPath(true);
    return QString();
}

// Searches depth first, the node itself before its children, and returns the first match. Names
// are compared without regard to case, in the form relativeFileName() gives them.
ProjectElement *ProjectSystem::findFileNode(ProjectElement *node, const QString &configuration, const QString &name)
{
    if (!node)
        return nullptr;
    const QString wanted = name.toUpper();
    if (node->isFile() && relativeFileName(node, configuration).toUpper() == wanted)
        return node;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (ProjectElement *found = findFileNode(child, configuration, name))
            return found;
    }
    return nullptr;
}

QStringList ProjectSystem::filePaths(ProjectElement *node, const QString &configuration, bool withLinkInputs)
{
    QStringList list;
    for (ProjectElement *file : fileNodes(node)) {
        list.append(path(file, configuration).absoluteFilePath());
        if (withLinkInputs) {
            // The link inputs of a source replace the list they are given.
            QStringList inputs;
            linkInputs(file, configuration, true, false, true, inputs);
            list.append(inputs);
        }
    }
    // std::unique drops only equal neighbours, so the sort must come first. The result is
    // therefore in alphabetical order, not in project order.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

QStringList ProjectSystem::expandMacrosInList(ProjectElement *node, const QStringList &list,
                                              const QString &configuration)
{
    const bool anyMacro = std::any_of(list.cbegin(), list.cend(), [](const QString &item) {
        return item.contains(QLatin1Char('$'));
    });
    // Building the macro map is skipped when no item holds a '$'. Otherwise one map serves the
    // whole list.
    if (!anyMacro)
        return list;
    const BuildMacroMap macros = buildMacros(node, configuration);
    QStringList expanded;
    expanded.reserve(list.size());
    for (const QString &item : list)
        expanded.append(PropertyClassList::expandBuildMacros(macros, item));
    return expanded;
}

// --- File kinds ---

QString ProjectSystem::derivedFileType(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return QString();
    const QString chosen = propertyValue(node, generalProperty(FileTypeProperty), configuration);
    if (!chosen.isEmpty() && chosen != QLatin1String("Default"))
        return chosen;
    // The cache holds one kind per node and not one per configuration.
    if (!node->cachedFileType().isEmpty())
        return node->cachedFileType();

    const Path filePath = path(node, configuration);
    // Lower-cased, so "Main.CPP" has the suffix "cpp" and becomes "C++".
    const QString suffix = filePath.suffix(false).toLower();
    QString kind;
    if (suffix == QLatin1String("c")) {
        kind = QStringLiteral("C");
    } else if (suffix == QLatin1String("cpp") || suffix == QLatin1String("cxx") || suffix == QLatin1String("cc")) {
        kind = QStringLiteral("C++");
    } else if (suffix == QLatin1String("h") || suffix == QLatin1String("hpp") || suffix == QLatin1String("hxx")
               || suffix == QLatin1String("hh")) {
        kind = QStringLiteral("Header");
    } else if (suffix == QLatin1String("asm") || suffix == QLatin1String("s")) {
        kind = QStringLiteral("Assembly");
    } else if (suffix == QLatin1String("xml")) {
        // Only for XML files is the file itself read; the suffix alone does not tell the kinds
        // apart.
        if (const char *doctype = readXmlDoctype(filePath.filePath())) {
            for (const DocumentKind &entry : documentKinds) {
                if (qstrcmp(doctype, entry.doctype) == 0)
                    kind = QString::fromLatin1(entry.kind);
            }
        }
    } else if (!suffix.isEmpty()) {
        // The extensions of the toolchain include the dot, so it is put back before comparing. If
        // the object extension is ".o", "main.o" becomes "Object file". The suffix is lower case
        // by now, so an extension with capitals would not match.
        const QString dotted = QLatin1Char('.') + suffix;
        if (dotted == objectFileExtension())
            kind = QStringLiteral("Object file");
        else if (dotted == executableFileExtension())
            kind = QStringLiteral("Executable");
        else if (dotted == libraryFileExtension())
            kind = QStringLiteral("Library");
        else if (suffix == QLatin1String("ld"))
            kind = QStringLiteral("Linker Script");
    }
    // An unknown kind is not stored, so the next call tries again.
    if (!kind.isEmpty())
        node->setCachedFileType(kind);
    return kind;
}

// Starts from the compiler's arguments and adds the language with -x. Headers are parsed as C++,
// and kinds not named here get no -x. The node's own completion options, split at semicolons, come
// last.
QStringList ProjectSystem::parserArguments(ProjectElement *node, const QString &configuration)
{
    QStringList arguments = compilerArguments(node, configuration);
    const QString kind = fileType(node, configuration);
    if (kind == QLatin1String("C"))
        arguments << QStringLiteral("-x") << QStringLiteral("c");
    else if (kind == QLatin1String("C++") || kind == QLatin1String("Header"))
        arguments << QStringLiteral("-x") << QStringLiteral("c++");
    else if (kind == QLatin1String("Assembly"))
        arguments << QStringLiteral("-x") << QStringLiteral("assembler-with-cpp");
    arguments.append(splitPatterns(expandedPropertyValue(node, generalProperty(CodeCompletionOptions), configuration)));
    return arguments;
}

// --- Per-file build names ---

QString ProjectSystem::intermediateDirectory(ProjectElement *node, const QString &configuration)
{
    ProjectElement *project = projectOf(node);
    const QString base = project ? projectDirectory(project) : solutionDirectory();
    QString directory = expandedPropertyValue(node, generalProperty(BuildIntermediateDirectory), configuration);
    if (directory.isEmpty())
        return base;
    if (QDir::isRelativePath(directory))
        directory = base + QLatin1Char('/') + directory;
    directory = cleanPath(directory);
    // A directory that cannot be made shows when a tool writes into it.
    if (!showCommandsOnly())
        makeDirectoryPath(directory);
    return directory;
}

// A name set by property is returned just as it expands. Otherwise the directory part of fileName
// is dropped and the last suffix replaced, so "obj/main.o" gives "main.d".
QString ProjectSystem::dependencyFileName(ProjectElement *node, const QString &configuration,
                                          const QString &fileName, bool inIntermediateDirectory)
{
    const QString named = expandedPropertyValue(node, QStringLiteral("build_dependency_file_name"), configuration);
    if (!named.isEmpty())
        return named;
    // Up to the last dot, so that lib.c and lib.test.c keep apart.
    const QString name = QFileInfo(fileName).completeBaseName() + QStringLiteral(".d");
    if (inIntermediateDirectory)
        return intermediateFilePath(node, configuration, name);
    // Here the directory stays as the property gives it, possibly relative, and is not created.
    return expandedPropertyValue(node, generalProperty(BuildIntermediateDirectory), configuration)
        + QLatin1Char('/') + name;
}

// Counts the node and its subtree. An excluded node returns 0 before its children are looked at,
// so everything below it drops out too.
int ProjectSystem::buildStepCount(ProjectElement *node, const QString &configuration, quint32 flags)
{
    if (!node || node->isConfiguration())
        return 0;
    const int kind = projectType(node, configuration);
    if (kind == ExcludedFromBuild || kind == InputAsIs || (flags & BuildThisNodeOnly))
        return 0;
    if (node->isFolder() && !(flags & BuildNoUnity)
        && !expandedPropertyValue(node, QStringLiteral("unity_build_file_name"), configuration).isEmpty()) {
        const QStringList patterns =
            splitPatterns(buildPropertyValue(node, QStringLiteral("unity_build_exclude_filter"), configuration));
        ProjectElementList unityFiles;
        ProjectElementList separateFiles;
        partitionUnityFiles(node->firstChildElement(), configuration, patterns, unityFiles, separateFiles);
        // The unity file counts as one step in place of all the files it takes in. With five files
        // of which two match the exclude filter, the count is 2 + 1 = 3.
        return int(separateFiles.size()) + 1;
    }
    int count = kind != NothingToBuild ? 1 : 0;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        // A failed or cancelled build ends the walk early, and the number returned is then only
        // partial.
        if (buildFailed() || buildCancelled())
            break;
        count += buildStepCount(child, configuration, flags);
    }
    return count;
}

// Walks the siblings from first and goes down into what is not a file to build, so the caller
// passes a first child. Names are appended in tree order. A folder's own exclude value is not
// tested here; each file is judged by the value found for it.
void ProjectSystem::collectBuildFileNames(ProjectElement *first, const QString &configuration, QStringList &list)
{
    for (ProjectElement *node = first; node; node = node->nextSiblingElement()) {
        if (node->isFile()
            && propertyValue(node, generalProperty(BuildExcludeFromBuild), configuration) == QLatin1String("No"))
            list.append(relativeFileName(node, configuration));
        else
            collectBuildFileNames(node->firstChildElement(), configuration, list);
    }
}

// Appends to both lists without clearing them and flattens nested folders, keeping tree order.
// Excluded files land in neither list.
void ProjectSystem::partitionUnityFiles(ProjectElement *first, const QString &configuration,
                                        const QStringList &patterns, ProjectElementList &unityFiles,
                                        ProjectElementList &separateFiles)
{
    for (ProjectElement *node = first; node; node = node->nextSiblingElement()) {
        if (!node->isFile()
            || propertyValue(node, generalProperty(BuildExcludeFromBuild), configuration) != QLatin1String("No")) {
            partitionUnityFiles(node->firstChildElement(), configuration, patterns, unityFiles, separateFiles);
            continue;
        }
        const QString name = relativeFileName(node, configuration);
        // A pattern may match anywhere in the name.
        const bool separate = std::any_of(patterns.cbegin(), patterns.cend(), [&name](const QString &pattern) {
            // With the stars added, "test" matches "src/test_io.c" but not "src/Test_io.c".
            // Without patterns every file goes to the unity list.
            return wildcardMatch(QString(QLatin1Char('*') + pattern + QLatin1Char('*')), name, Qt::CaseSensitive);
        });
        (separate ? separateFiles : unityFiles).append(node);
    }
}
