// The build macros of a node in a configuration, and expansion with them.
#include "project/ProjectSystem.h"

#include "base/TextFormatting.h"
#include "base/XMLUtilities.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

namespace {

// Expands the property against the map as it stands at the call, so the value sees the macros
// entered so far and no later ones.
QString expandedProperty(const ProjectSystem &system, const ProjectElement *node,
                         const PropertyClass *propertyClass, const QString &configuration,
                         const BuildMacroMap &map)
{
    return PropertyClassList::expandBuildMacros(map, system.propertyValue(node, propertyClass, configuration));
}

} // namespace

// Fills the map step by step, each step able to use or replace what came before, so the order of
// the steps is part of the result. Without a node the steps that look at the tree are skipped,
// while the configuration, the file extensions and the directories are still entered.
BuildMacroMap ProjectSystem::buildMacros(const ProjectElement *node, const QString &configuration)
{
    // Project macros first: every later step may replace them.
    const QString definitions =
        PropertyClassList::expandAllMacros(propertyValue(node, generalProperty(Macros), configuration));
    // The property is one text such as A=1;B=2, expanded as a whole before it is split into its
    // definitions.
    BuildMacroMap map = parseMacroDefinitions(splitSemicolonList(definitions, false));

    if (node) {
        // The cast serves path() and relativeFileName() below, which are called with a node that
        // is not const.
        auto *mutableNode = const_cast<ProjectElement *>(node);
        map.insert(QStringLiteral("ProjectNodeName"), nodeName(node));
        if (const ProjectElement *folder = parentFolder(node))
            map.insert(QStringLiteral("FolderName"), nodeName(folder));

        // Entered even when there is no parent folder, while FolderName is then left out.
        map.insert(QStringLiteral("FolderPath"), folderPath(node));

        if (ProjectElement *project = projectOf(node)) {
            map.insert(QStringLiteral("ProjectDir"), projectDirectory(project));
            map.insert(QStringLiteral("ProjectName"), nodeName(project));
        }
        if (ProjectElement *solution = solutionOf(node)) {
            const Path solutionPath = path(solution, configuration);
            map.insert(QStringLiteral("SolutionDir"), solutionPath.dirPath(true));
            map.insert(QStringLiteral("SolutionName"), solutionPath.baseName(false));
            map.insert(QStringLiteral("SolutionFileName"), solutionPath.fileName());
            map.insert(QStringLiteral("SolutionPath"), solutionPath.absoluteFilePath());
            map.insert(QStringLiteral("SolutionExt"), solutionPath.suffix(true));
        }
        // Projects, solutions and other nodes get no input macros from here.
        if (node->isFile() || node->isFolder()) {
            const Path inputPath = path(mutableNode, configuration);
            map.insert(QStringLiteral("InputDir"), inputPath.dirPath(true));
            map.insert(QStringLiteral("InputName"), inputPath.baseName(true));
            map.insert(QStringLiteral("InputFileName"), inputPath.fileName());
            map.insert(QStringLiteral("InputExt"), inputPath.suffix(false));
            map.insert(QStringLiteral("InputPath"), inputPath.filePath());
            const QString relative = relativeFileName(mutableNode, configuration);
            map.insert(QStringLiteral("RelInputPath"), relative);
            // For src/main.c the directory is src; main.c has no slash and gives a dot.
            const int slash = relative.lastIndexOf(QLatin1Char('/'));
            map.insert(QStringLiteral("RelInputDir"), slash < 0 ? QStringLiteral(".") : relative.left(slash));
        }
    }

    map.insert(QStringLiteral("Configuration"), configuration);
    map.insert(QStringLiteral("OBJ"), objectFileExtension());
    map.insert(QStringLiteral("EXE"), executableFileExtension());
    map.insert(QStringLiteral("LIB"), libraryFileExtension());
    map.insert(QStringLiteral("PackageExt"), QStringLiteral("qoPackage"));

    // These two run before the directories are entered, so a directory may use what they add.
    addPropertyGroupMacros(node, configuration, map);
    addTargetMacros(node, configuration, map);

    // The directories last, so they may use every macro above.
    map.insert(QStringLiteral("IntDir"),
               dotIfEmpty(expandedProperty(*this, node, generalProperty(BuildIntermediateDirectory), configuration, map)));
    // Entered before OutDir, so the output directory can be written in terms of $(RootOutDir). It
    // gets no dot when empty, because the test below takes an empty root as none.
    const QString rootOutDir =
        expandedProperty(*this, node, generalProperty(BuildRootOutputDirectory), configuration, map);
    map.insert(QStringLiteral("RootOutDir"), rootOutDir);
    const QString outDir =
        dotIfEmpty(expandedProperty(*this, node, generalProperty(BuildOutputDirectory), configuration, map));
    map.insert(QStringLiteral("OutDir"), outDir);
    QString relative;
    if (!rootOutDir.isEmpty() && makeRelativePath(outDir, rootOutDir, relative))
        map.insert(QStringLiteral("RootRelativeOutDir"), relative);
    // Expanded last, so it may use $(IntDir) and $(OutDir), which are themselves expanded before
    // it is entered.
    map.insert(QStringLiteral("ToolChainDir"),
               expandedProperty(*this, node, generalProperty(BuildToolchainDirectory), configuration, map));
    return map;
}

QString ProjectSystem::expandMacros(const ProjectElement *node, const QString &text, const QString &configuration)
{
    // A text without a dollar sign can hold no macro, which saves building the whole map.
    if (!text.contains(QLatin1Char('$')))
        return text;
    return PropertyClassList::expandBuildMacros(buildMacros(node, configuration), text);
}
