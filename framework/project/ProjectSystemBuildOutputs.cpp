// The files nodes make: output names, the outputs of a subtree, map files, the extra output of
// a link, and their removal.
#include "project/ProjectSystem.h"

#include "base/FileSystem.h"
#include "build/Builder.h"
#include "properties/PropertyClass.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Puts a file beside another with a new suffix. Only the last suffix is replaced: app.v2.elf with
// "map" gives app.v2.map in the same directory, as an absolute path.
QString companionName(const QString &file, const QString &suffix)
{
    const QFileInfo info(file);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + suffix;
}

} // namespace

// Picks the property that holds the output name for the kind, expands its macros and, if asked,
// makes it absolute from the project directory. A null string means that the node has no output.
// The kind is passed in, so a caller that already knows it need not work it out again.
QString ProjectSystem::outputFileName(int kind, ProjectElement *node, const QString &configuration, bool absolute)
{
    if (!node)
        return QString();
    QString text;
    switch (kind) {
    case NothingToBuild:
    case ExcludedFromBuild:
        return QString();
    // A folder compiled as a unity file also gets one of these kinds, so its single object is
    // named here too.
    case CompileC:
    case CompileCpp:
    case Assemble:
        text = propertyValue(node, generalProperty(BuildObjectFileName), configuration);
        break;
    case InputAsIs:
        // A file used as it is counts as its own output; a project names the finished file in a
        // property.
        if (node->isFile()) {
            text = relativeFileName(node, configuration);
        } else if (node->isProject()) {
            text = buildPropertyValue(node, QStringLiteral("external_build_file_name"), configuration);
            if (text.isNull())
                return QString();
        }
        break;
    case LinkExecutable:
        text = propertyValue(node, generalProperty(BuildExecutableFileName), configuration);
        break;
    case ArchiveLibrary:
        text = propertyValue(node, generalProperty(BuildLibraryFileName), configuration);
        break;
    case StageFiles:
        // A staging project makes nothing itself; its files have the outputs.
        if (node->isProject())
            return QString();
        text = propertyValue(node, generalProperty(StageOutputFilePath), configuration);
        if (text.isNull())
            return QString();
        break;
    case CombineFiles:
        // The reverse of staging: the project has the one output and its files have none.
        if (node->isFile())
            return QString();
        if (node->isProject()) {
            text = propertyValue(node, generalProperty(CombineOutputFilePath), configuration);
            if (text.isNull())
                return QString();
        }
        break;
    default:
        break;
    }
    // Macros must be expanded before the test for a relative path, because a macro may expand to
    // an absolute directory.
    text = expandMacros(node, text, configuration);
    if (absolute && QDir::isRelativePath(text))
        text = projectDirectory(projectOf(node)) + QLatin1Char('/') + text;
    return text;
}

// Loads the tool definitions before the kind is worked out, then names the output for that kind.
QString ProjectSystem::outputFile(ProjectElement *node, const QString &configuration, bool absolute)
{
    loadToolDefinitions(node, configuration);
    return outputFileName(projectType(node, configuration), node, configuration, absolute);
}

// Appends what one node makes, always with absolute paths. The main output is appended whether or
// not it exists, while the companions of a link are listed only if they are on disk.
void ProjectSystem::outputFiles(ProjectElement *node, const QString &configuration, QStringList &list)
{
    const int kind = projectType(node, configuration);
    const QString main = outputFileName(kind, node, configuration, true);
    list.append(main);
    if (kind == LinkExecutable) {
        QString name;
        // The name is filled in only when the call succeeds, so the order of the two tests
        // matters.
        if (additionalOutputFileName(node, configuration, main, name) && QFileInfo::exists(name))
            list.append(name);
        if (mapFileName(node, configuration, main, name) && QFileInfo::exists(name))
            list.append(name);
        name = executableLinkInput(node, configuration, true);
        if (!name.isEmpty() && QFileInfo::exists(name))
            list.append(name);
    }
    // Asked for every kind, not just for links.
    additionalOutputFiles(node, configuration, kind, main, list);
}

// Walks the given node, its later siblings and all their children, listing a node before what is
// below it. Pass the first child of a parent to cover the whole level.
void ProjectSystem::collectOutputFiles(ProjectElement *first, const QString &configuration, QStringList &list,
                                       bool absolute, bool noUnity)
{
    for (ProjectElement *node = first; node; node = node->nextSiblingElement()) {
        // A folder's output is the object of its unity file, which a build file by file has not.
        const QString output = node->isFolder() && noUnity ? QString() : outputFile(node, configuration, absolute);
        if (!output.isEmpty())
            list.append(output);
        // The files of a unity folder are compiled into the folder's object, which is already in
        // the list. Only those that partitionUnityFiles keeps apart have objects of their own and
        // are added here.
        if (node->isFolder() && !noUnity
            && !expandedPropertyValue(node, QStringLiteral("unity_build_file_name"), configuration).isEmpty()) {
            const QStringList patterns =
                buildPropertyValue(node, QStringLiteral("unity_build_exclude_filter"), configuration)
                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            ProjectElementList unityFiles;
            ProjectElementList separateFiles;
            partitionUnityFiles(node->firstChildElement(), configuration, patterns, unityFiles, separateFiles);
            for (ProjectElement *file : std::as_const(separateFiles)) {
                const QString separate = outputFile(file, configuration, absolute);
                if (!separate.isEmpty())
                    list.append(separate);
            }
            // Going down into the folder as well would list objects for files that are merged into
            // the unity file.
            continue;
        }
        collectOutputFiles(node->firstChildElement(), configuration, list, absolute, noUnity);
    }
}

// Only works out the name, beside the executable; whether the file exists is left to the caller.
// If no map is wanted, mapFile is not touched.
bool ProjectSystem::mapFileName(ProjectElement *node, const QString &configuration, const QString &executable,
                                QString &mapFile)
{
    if (buildPropertyValue(node, QStringLiteral("linker_map_file"), configuration) != QLatin1String("Yes"))
        return false;
    mapFile = companionName(executable, QStringLiteral("map"));
    return true;
}

// False means that a map is wanted but missing. With quiet set the answer is true even then, so a
// quiet call cannot be used to detect a missing map.
bool ProjectSystem::checkMapFile(ProjectElement *node, const QString &configuration, const QString &executable,
                                 Builder *builder, bool quiet)
{
    QString mapFile;
    if (!mapFileName(node, configuration, executable, mapFile) || QFileInfo::exists(mapFile) || quiet)
        return true;
    if (builder)
        builder->activity(mapFile + QStringLiteral(" does not exist."));
    return false;
}

bool ProjectSystem::additionalOutputFileName(ProjectElement *node, const QString &configuration,
                                             const QString &outputFile, QString &fileName)
{
    const QString format = buildPropertyValue(node, QStringLiteral("linker_output_format"), configuration);
    // A toolchain that names no format makes no converted image either.
    if (format == QLatin1String("None") || format.isEmpty()) {
        const QString name = expandedPropertyValue(node, QStringLiteral("linker_post_build_command_output_file"),
                                                   configuration);
        if (name.isEmpty())
            return false;
        // The name of the command's output is taken from the working directory of that command,
        // not from the place of the executable.
        fileName = expandedPropertyValue(node, QStringLiteral("linker_post_build_command_wd"), configuration)
            + QLatin1Char('/') + name;
        return true;
    }
    fileName = companionName(outputFile, format);
    return true;
}

// Follows the same rule as checkMapFile: no such output, an existing one or a quiet call all give
// true.
bool ProjectSystem::additionalOutputExists(ProjectElement *node, const QString &configuration,
                                           const QString &outputFile, Builder *builder, bool quiet)
{
    QString name;
    if (!additionalOutputFileName(node, configuration, outputFile, name) || QFileInfo::exists(name) || quiet)
        return true;
    if (builder)
        builder->activity(name + QStringLiteral(" does not exist."));
    return false;
}

// Deletes one file and reports it. An empty path or a file that is already gone is passed over
// without a message.
void ProjectSystem::removeBuildFile(const QString &path, bool quiet, Builder *builder)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links and is false for a link whose target is gone; the second
    // test lets such a link be removed too.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return;
    // When commands are only shown, the deletion is skipped by the short circuit and still
    // reported as a removal, as a real run would do.
    const bool removed = showCommandsOnly() || removeFile(path);
    // A quiet call also hides a failed deletion.
    if (quiet || !builder)
        return;
    if (removed)
        builder->note(QStringLiteral("Remove ") + QDir::toNativeSeparators(path));
    else
        builder->error(QStringLiteral("Cannot remove ") + QDir::toNativeSeparators(path));
}

// The companion names are derived from the executable's name and not from its contents, so they
// can still be worked out after the executable itself has been removed.
void ProjectSystem::removeExecutableOutputs(ProjectElement *node, const QString &configuration,
                                            const QString &executable, bool quiet, Builder *builder)
{
    removeBuildFile(executable, quiet, builder);
    QString name;
    if (additionalOutputFileName(node, configuration, executable, name))
        removeBuildFile(name, quiet, builder);
    if (mapFileName(node, configuration, executable, name))
        removeBuildFile(name, quiet, builder);
    QStringList further;
    // The kind is fixed as a link, so the project's kind is not asked for again.
    additionalOutputFiles(node, configuration, LinkExecutable, executable, further);
    for (const QString &file : std::as_const(further))
        removeBuildFile(file, quiet, builder);
}
