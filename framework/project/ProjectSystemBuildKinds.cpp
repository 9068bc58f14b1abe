// What building a node means: its build kind and the predicates made from it.
#include "project/ProjectSystem.h"

#include "project/BuildRequestFlags.h"

namespace {

// Property values are compared as exact text, so "yes" or an empty value does not count as this
// one.
const QString yes = QStringLiteral("Yes");
// Used as a prefix: it matches both "Externally Built Executable" and "Externally Built Library".
const QString externallyBuilt = QStringLiteral("Externally Built");

} // namespace

// Sorts a node into one build kind, which the predicates below and the output names are made from.
// A project is judged by its type name; a file or named folder by exclusion first, then by the
// kind of its project, then by its own file type. Tool definitions are not loaded here:
// outputFile, isBuildable and isExecutable load them before asking.
int ProjectSystem::projectType(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return NothingToBuild;
    if (node->isProject()) {
        const QString type = projectTypeName(node, configuration);
        if (type == QLatin1String("Library"))
            return ArchiveLibrary;
        if (type == QLatin1String("Staging"))
            return StageFiles;
        if (type == QLatin1String("Combining"))
            return CombineFiles;
        if (type == QLatin1String("Executable"))
            return LinkExecutable;
        if (type == QLatin1String("Externally Built Executable")) {
            // An external executable is linked here when it has a link command and names no
            // finished file. With both set, the file name wins and the kind is InputAsIs.
            const bool linked = !buildPropertyValue(node, QStringLiteral("external_link_command"), configuration).isEmpty()
                && buildPropertyValue(node, QStringLiteral("external_build_file_name"), configuration).isEmpty();
            return linked ? LinkExecutable : InputAsIs;
        }
        if (type == QLatin1String("Externally Built Library")) {
            // With an archive command the library is made from the project's files; without one it
            // is taken as it was delivered.
            return buildPropertyValue(node, QStringLiteral("external_archive_command"), configuration).isEmpty()
                ? InputAsIs
                : ArchiveLibrary;
        }
        return NothingToBuild;
    }
    // A folder takes part only if it has a file name of its own; a plain grouping folder ends
    // here, and its files are judged one by one.
    if (!node->isFile() && !(node->isFolder() && !fileName(node, configuration).isEmpty()))
        return NothingToBuild;

    // Tested before the project's kind and the file type, so an excluded file in a "Combining"
    // project gives ExcludedFromBuild, not NothingToBuild.
    if (propertyValue(node, generalProperty(BuildExcludeFromBuild), configuration) == yes)
        return ExcludedFromBuild;
    ProjectElement *project = projectOf(node);
    if (!project)
        return NothingToBuild;
    const QString projectKind = projectTypeName(project, configuration);
    // Staging ignores the file type: even a C source is staged, not compiled.
    if (projectKind == QLatin1String("Staging"))
        return StageFiles;
    // Such a project has one combining step for the whole, so its files have none.
    if (projectKind == QLatin1String("Combining"))
        return NothingToBuild;
    const bool external = projectKind.startsWith(externallyBuilt);
    // In an externally built project a source is compiled only if the command for its language is
    // set: with just external_c_compile_command set, C files give CompileC and C++ files
    // NothingToBuild. The int casts keep both returns of one type, which the deduced return type
    // of the lambda needs.
    auto compiled = [&](int kind, const char *commandName) {
        if (external && buildPropertyValue(node, QString::fromLatin1(commandName), configuration).isEmpty())
            return int(NothingToBuild);
        return kind;
    };
    const QString type = fileType(node, configuration);
    if (type == QLatin1String("C"))
        return compiled(CompileC, "external_c_compile_command");
    if (type == QLatin1String("C++"))
        return compiled(CompileCpp, "external_cpp_compile_command");
    if (type == QLatin1String("Assembly"))
        return compiled(Assemble, "external_assemble_command");
    // These are already built, so they go on to later steps unchanged.
    if (type == QLatin1String("Object file") || type == QLatin1String("Executable") || type == QLatin1String("Library"))
        return InputAsIs;
    return NothingToBuild;
}

// True for nodes that have a step of their own to run. An excluded node gives false here, while
// isBuildable accepts it.
bool ProjectSystem::hasFileBuildStep(ProjectElement *node, const QString &configuration)
{
    const int kind = projectType(node, configuration);
    return kind == CompileC || kind == CompileCpp || kind == Assemble || kind == StageFiles;
}

// A node that is no file is answered from its property alone, because projectType gives
// NothingToBuild for a folder without a file name, whether or not it is excluded.
bool ProjectSystem::isExcludedFromBuild(ProjectElement *node, const QString &configuration)
{
    const bool excluded = propertyValue(node, generalProperty(BuildExcludeFromBuild), configuration) == yes;
    if (!isFile(node))
        return excluded;
    const int kind = projectType(node, configuration);
    if (kind == ExcludedFromBuild)
        return true;
    // A file with a real kind has passed the exclusion test in projectType already.
    if (kind != NothingToBuild)
        return false;
    const QString type = fileType(node, configuration);
    const bool linkerFile = type == QLatin1String("Memory Map") || type == QLatin1String("Section Placement")
        || type == QLatin1String("Linker Script");
    return linkerFile && excluded;
}

// A folder is compiled as one unit when it names a unity file, unless the caller asks with
// BuildNoUnity for a build file by file.
bool ProjectSystem::isUnityBuildFolder(ProjectElement *node, const QString &configuration, quint32 flags)
{
    return isFolder(node) && !(flags & BuildNoUnity)
        && !buildPropertyValue(node, QStringLiteral("unity_build_file_name"), configuration).isEmpty();
}

// Searches depth first, the node itself before its children, and returns the first match in tree
// order, or null.
ProjectElement *ProjectSystem::findFileOfType(ProjectElement *node, const QString &configuration, const QString &type)
{
    if (!node)
        return nullptr;
    // The property must read exactly "No"; an empty value does not match, although projectType
    // would not treat it as excluded.
    if (node->isFile() && fileType(node, configuration) == type
        && propertyValue(node, generalProperty(BuildExcludeFromBuild), configuration) == QLatin1String("No"))
        return node;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (ProjectElement *found = findFileOfType(child, configuration, type))
            return found;
    }
    return nullptr;
}

// Goes by the type name alone, so an externally built executable counts even where projectType
// says InputAsIs because nothing is linked.
bool ProjectSystem::isExecutable(ProjectElement *node, const QString &configuration)
{
    if (!node)
        return false;
    loadToolDefinitions(node, configuration);
    const QString type = projectTypeName(node, configuration);
    return type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable");
}

// Excluded nodes count as well. Since projectType tests exclusion before the file type, an
// excluded file passes here whatever its type.
bool ProjectSystem::isBuildable(ProjectElement *node, const QString &configuration)
{
    loadToolDefinitions(node, configuration);
    const int kind = projectType(node, configuration);
    return kind == ExcludedFromBuild || kind == CompileC || kind == CompileCpp || kind == Assemble
        || kind == StageFiles;
}

// Adds to isBuildable that externally built types are refused first, even when an external compile
// command would give them a step.
bool ProjectSystem::isCompilable(ProjectElement *node, const QString &configuration)
{
    if (projectTypeName(node, configuration).startsWith(externallyBuilt))
        return false;
    return isBuildable(node, configuration);
}

// Builds the name from a base and suffixes. Floating point "No", level "long", width and precision
// "No" and wide characters "Yes" give "long_nwp_wchar"; floating point "Yes" with level "int"
// gives "float_long".
QString ProjectSystem::printfLibraryVariant(const ProjectElement *node, const QString &configuration) const
{
    const QString level = buildPropertyValue(node, QStringLiteral("linker_printf_fmt_level"), configuration);
    const QString floating = buildPropertyValue(node, QStringLiteral("linker_printf_fp_enabled"), configuration);
    const QString widthPrecision =
        buildPropertyValue(node, QStringLiteral("linker_printf_width_precision_supported"), configuration);
    const QString wide = buildPropertyValue(node, QStringLiteral("linker_printf_wchar_enabled"), configuration);
    const bool longLong = level == QLatin1String("long long");
    QString variant;
    // An unknown level leaves the base empty, and the suffixes are still added to it.
    if (floating == QLatin1String("No")) {
        if (level == QLatin1String("int"))
            variant = QStringLiteral("int");
        else if (level == QLatin1String("long"))
            variant = QStringLiteral("long");
        else if (longLong)
            variant = QStringLiteral("long_long");
        // The width and precision setting has an effect only in this branch; the floating point
        // variants ignore it.
        if (widthPrecision == QLatin1String("No"))
            variant += QStringLiteral("_nwp");
    } else if (floating == QLatin1String("Double") || floating == yes) {
        // The floating point names start at long, so the levels "int" and "long" share one
        // variant.
        variant = longLong ? QStringLiteral("float_long_long") : QStringLiteral("float_long");
    } else {
        // Any other value, an empty one included, selects the short float variants.
        variant = longLong ? QStringLiteral("short_float_long_long") : QStringLiteral("short_float_long");
    }
    if (wide == yes)
        variant += QStringLiteral("_wchar");
    return variant;
}

// Works like printfLibraryVariant with fewer choices: level "int" with character groups "Yes" and
// no floating point gives "int_cc".
QString ProjectSystem::scanfLibraryVariant(const ProjectElement *node, const QString &configuration) const
{
    const QString level = buildPropertyValue(node, QStringLiteral("linker_scanf_fmt_level"), configuration);
    const QString floating = buildPropertyValue(node, QStringLiteral("linker_scanf_fp_enabled"), configuration);
    const QString groups =
        buildPropertyValue(node, QStringLiteral("linker_scanf_character_group_matching_enabled"), configuration);
    QString variant;
    // Only "Yes" selects floating point here; an empty value falls through to the integer levels,
    // unlike in the printf variant.
    if (floating == yes) {
        variant = level == QLatin1String("long long") ? QStringLiteral("float_long_long") : QStringLiteral("float_long");
    } else if (level == QLatin1String("int")) {
        variant = QStringLiteral("int");
    } else if (level == QLatin1String("long")) {
        variant = QStringLiteral("long");
    } else if (level == QLatin1String("long long")) {
        variant = QStringLiteral("long_long");
    }
    if (groups == yes)
        variant += QStringLiteral("_cc");
    return variant;
}
