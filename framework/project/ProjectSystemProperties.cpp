// The general property classes and the build-macro classes every project system has.
#include "project/ProjectSystem.h"

#include "base/ProductIdentity.h"
#include "properties/MacroPropertyClass.h"
#include "properties/PropertyClass.h"

#include <QStringConverter>

namespace {

// Bits that are combined in the flags of a row, so a further flag needs the next free bit, 8.
// CommonOnly switches off separate values per configuration, and NotRegistered keeps the class
// away from registerPropertyClass although it is still created and stored. ReadOnly |
// NotRegistered is 5, and createRows tests each bit on its own.
enum RowFlag {
    ReadOnly = 1,
    CommonOnly = 2,
    NotRegistered = 4,
};

// The constant data of one general property, from which createRows makes a PropertyClass. The rows
// are initialised by position, so a field moved or inserted here shifts the values of the rows.
// Plain pointers to literals allow the tables to be constexpr; they become QStrings when the class
// is made.
struct GeneralRow
{
    // The place of the class in m_generalProperties. A value may occur in just one row of the two
    // tables together: a second row would replace the first class and destroy it, although its
    // pointer may have been registered.
    ProjectSystem::GeneralProperty which;
    // Not a unique key. The folder filter and the dynamic folder filter are both called filter,
    // and the executable and the library share build_output_file_name, so code that needs one of
    // them has to go by the enumerator.
    const char *name;
    int type;
    const char *page;
    const char *group;
    const char *title;
    // Null for the project type, whose text createRows puts together from the names it is given.
    const char *description;
    const char *defaultValue; // null: no default given
    // A combination of RowFlag bits; 0 leaves the class as constructed and registers it.
    int flags;
    // Passed to the class as it is. It is 0 but for the executable file name, which has -300.
    int order;
};

// Short forms for the type column. Defaults are text whatever the type, so rows of type B say Yes
// or No and not true or false.
constexpr int S = PropertyClass::String;
constexpr int E = PropertyClass::Enumeration;
constexpr int B = PropertyClass::Boolean;
constexpr int L = PropertyClass::StringList;
constexpr int D = PropertyClass::DirPath;
constexpr int F = PropertyClass::FileName;
constexpr int P = PropertyClass::ProjFileName;
constexpr int C = PropertyClass::CommandLine;

using G = ProjectSystem::GeneralProperty;

// Properties that mainly describe the nodes themselves. A row of type E holds no choices here:
// they are set in the switch of createRows, so a new one needs a case there too. The file_codec
// row, for example, gets its choices from textEncodings(). Macros in a default, such as
// $(SolutionDir), are stored as written and not expanded when the class is made.
constexpr GeneralRow generalRows[] = {
    {G::DateCreated, "date_created", S, "General", "File Options", "Date Created",
     "The date the file was created.", nullptr, ReadOnly | NotRegistered, 0},
    {G::DateModified, "date_modified", S, "General", "File Options", "Date Modified",
     "The date the file was last modified.", nullptr, ReadOnly | NotRegistered, 0},
    {G::FullPath, "full_path", S, "General", "File Options", "Full Path",
     "The absolute path of the file.", nullptr, ReadOnly | NotRegistered, 0},
    {G::RelativePath, "relative_path", S, "General", "File Options", "Relative Path",
     "The path of the file relative to the project directory.", nullptr, ReadOnly | NotRegistered, 0},
    {G::NameProperty, "Name", S, "Properties", "(Information)", "Name",
     "The name of the project node. $(ProjectNodeName) is set to the value.", nullptr, ReadOnly, 0},
    {G::FileNameProperty, "file_name", S, "General", "File Options", "File Name",
     "The name of the file, with global macros expanded. It sets $(InputDir), $(InputName), "
     "$(InputFileName), $(InputExt), $(InputPath) and $(RelInputPath).",
     nullptr, ReadOnly, 0},
    {G::FileTypeProperty, "file_type", E, "General", "File Options", "File Type",
     "The type of the file, which selects how it is built.", "Default", CommonOnly, 0},
    {G::FileFlag, "file_flag", E, "General", "File Options", "Flag",
     "The colour of the flag shown beside the file.", "None", CommonOnly, 0},
    {G::ProjectFlag, "project_flag", E, "General", "Project Options", "Flag",
     "The colour of the flag shown beside the project.", "None", CommonOnly, 0},
    {G::SolutionFlag, "solution_flag", E, "General", "Solution Options", "Flag",
     "The colour of the flag shown beside the solution.", "None", CommonOnly, 0},
    {G::FileCodec, "file_codec", E, "General", "File Options", "File Encoding",
     "The text encoding of the file.", "Default", CommonOnly, 0},
    {G::FileOpenWith, "file_open_with", E, "General", "File Options", "File Open Action",
     "How the file is opened.", "Default", CommonOnly, 0},
    {G::FolderFilter, "filter", L, "General", "Folder Options", "Filter",
     "The file extensions of the files that are added to this folder.", nullptr, CommonOnly, 0},
    {G::DynamicFolderPath, "path", D, "General", "Folder Options", "Dynamic Folder Directory",
     "The directories whose files the dynamic folder shows.", nullptr, CommonOnly, 0},
    {G::DynamicFolderFilter, "filter", S, "General", "Folder Options", "Dynamic Folder Filter",
     "The wildcard patterns of the files the dynamic folder shows.", nullptr, CommonOnly, 0},
    {G::DynamicFolderRecurse, "recurse", B, "General", "Folder Options", "Dynamic Folder Recurse",
     "Whether the dynamic folder shows the sub-directories too.", "No", CommonOnly, 0},
    {G::DynamicFolderExclude, "exclude", L, "General", "Folder Options", "Dynamic Folder Exclude",
     "The wildcard patterns of the files and directories the dynamic folder leaves out.", nullptr,
     CommonOnly, 0},
    {G::Platform, "Platform", S, "Properties", "(Information)", "Platform",
     "The platform the configuration builds for. $(Platform) is set to the value.", nullptr, ReadOnly, 0},
    {G::ProjectDirectory, "project_directory", S, "General", "Build Options", "Project Directory",
     "The directory of the project, relative to the directory that holds the project file. "
     "$(ProjectDir) is set to its absolute path.",
     nullptr, CommonOnly, 0},
    {G::FullProjectDirectory, "full_project_directory", S, "General", "File Options",
     "Full Project Directory", "The absolute directory of the project.", nullptr, ReadOnly | NotRegistered, 0},
    {G::ProjectType, "project_type", E, "General", "Build Options", "Project Type", nullptr, "Executable", 0, 0},
    {G::ProjectDependencies, "project_dependencies", L, "General", "Build Options", "Project Dependencies",
     "The projects that must be built before this one.", nullptr, 0, 0},
    {G::ProjectCanBuildInParallel, "project_can_build_in_parallel", E, "General", "Build Options",
     "Project Can Build In Parallel", "Whether the project may be built alongside others.", "Default", 0, 0},
    {G::ProjectInhibitIndexing, "project_inhibit_indexing", B, "General", "Source Code Options",
     "Inhibit Source Indexing", "Leaves the project's files out of the source index.", "No", CommonOnly, 0},
    {G::PackageDependencies, "package_dependencies", L, "General", "Package Options", "Package Dependencies",
     "The packages the project needs.", nullptr, CommonOnly, 0},
    {G::SolutionFileName, "name", S, "General", "File Options", "Solution File Name",
     "The file the solution is stored in.", nullptr, ReadOnly | NotRegistered, 0},
    {G::Macros, "macros", L, "General", "Build Options", "Project Macros",
     "Project macros written name=value and separated by \";\", expanded in project properties and "
     "in file names.",
     nullptr, 0, 0},
    {G::BatchBuildConfigurations, "batch_build_configurations", L, "General", "Build Options",
     "Batch Build Configurations", "The configurations a batch build of this node builds.", nullptr, 0, 0},
    {G::InheritedConfigurations, "inherited_configurations", L, "General", "General Options",
     "Inherited Configurations", "The configurations whose values this configuration takes.", nullptr, 0, 0},
    {G::PublicConfigurations, "public_configurations", L, "General", "General Options",
     "Public Configurations", "The configurations offered for building.", nullptr, NotRegistered, 0},
    {G::PrivateConfigurations, "private_configurations", L, "General", "General Options",
     "Private Configurations", "The configurations that are only inherited.", nullptr, NotRegistered, 0},
    {G::SourceCodeControlDirectory, "source_code_control_directory", D, "General", "Source Code Options",
     "Source Code Control Directory", "The directory the source control works in.", "$(SolutionDir)",
     CommonOnly, 0},
    {G::CodeCompletionOptions, "code_completion_options", L, "General", "Source Code Options",
     "Code Completion Options", "Options passed to the source parser for code completion.", nullptr, 0, 0},
    {G::EnvironmentVariables, "environment_variables", L, "General", "General Options",
     "Environment Variables", "Environment variables set for the build, written name=value.", nullptr,
     CommonOnly, 0},
};

// Properties that steer building, staging and combining. The directory defaults depend on the
// order in ProjectSystem::buildMacros: each may use the macros entered before it, so the
// intermediate directory can't build on $(OutDir). For project app, configuration Debug and file
// main.c, the intermediate directory becomes Output/app Debug/Obj, and with an object extension of
// .o the object file name becomes Output/app Debug/Obj/main.o.
constexpr GeneralRow buildRows[] = {
    {G::BuildToolchainDirectory, "build_toolchain_directory", D, "General", "Build Options",
     "Tool Chain Directory", "The directory of the tool chain. $(ToolChainDir) is set to the macro-expanded value.",
     "$(AtriumDir)", 0, 0},
    {G::BuildTreatWarningsAsErrors, "build_treat_warnings_as_errors", B, "General", "Build Options",
     "Treat Warnings as Errors", "Fails the build when a tool reports a warning.", "No", 0, 0},
    {G::BuildSuppressWarnings, "build_suppress_warnings", B, "General", "Build Options", "Suppress Warnings",
     "Suppresses the warnings of the tools.", "No", 0, 0},
    {G::BuildIntermediateDirectory, "build_intermediate_directory", D, "General", "Build Options",
     "Intermediate Directory", "The directory of intermediate files. $(IntDir) is set to the macro-expanded value.",
     "Output/$(ProjectName) $(Configuration)/Obj", 0, 0},
    {G::BuildOutputDirectory, "build_output_directory", D, "General", "Build Options", "Output Directory",
     "The directory of the output files. $(OutDir) is set to the macro-expanded value; $(RootRelativeOutDir) "
     "is the path from it to the Root Output Directory when that is given.",
     "Output/$(Configuration)/Exe", 0, 0},
    {G::BuildRootOutputDirectory, "build_root_output_directory", D, "General", "Build Options",
     "Root Output Directory", "The root of the output directories, referenced as $(RootOutDir).", "", 0, 0},
    {G::BuildObjectFileName, "build_object_file_name", F, "C/C++", "Compiler Options", "Object File Name",
     "The name of the object file a compile produces.", "$(IntDir)/$(InputName)$(OBJ)", 0, 0},
    {G::BuildExecutableFileName, "build_output_file_name", F, "Linker", "Linker Options",
     "Executable File Name", "The name of the executable the link produces.", "$(OutDir)/$(ProjectName)$(EXE)",
     0, -300},
    {G::BuildLibraryFileName, "build_output_file_name", F, "General", "Library Options", "Library File Name",
     "The name of the library the archiver produces.", "$(OutDir)/$(ProjectName)$(LIB)", 0, 0},
    {G::BuildDebugInformation, "build_debug_information", B, "General", "Build Options",
     "Include Debug Information", "Makes the tools produce debug information.", "Yes", 0, 0},
    {G::BuildQuietly, "build_quietly", B, "General", "Build Options", "Build Quietly",
     "Shows a short line per build step instead of the command line.", "Yes", 0, 0},
    {G::BuildExcludeFromBuild, "build_exclude_from_build", B, "General", "Build Options", "Exclude From Build",
     "Leaves the node out of the build.", "No", 0, 0},
    {G::BuildAlwaysRebuild, "build_always_rebuild", B, "General", "Build Options", "Always Rebuild",
     "Builds the node whether or not it is up to date.", "No", 0, 0},
    {G::StageOutputFilePath, "stage_output_filepath", S, "General", "Staging Options", "Output File Path",
     "The file the stage command writes.", "$(OutDir)/$(RelInputPath)", 0, 0},
    {G::StageCommand, "stage_command", C, "General", "Staging Options", "Stage Command",
     "The command that stages a file, expanded with $(StageOutputFilePath), the output file path.",
     "pcopy \"$(RelInputPath)\" \"$(StageOutputFilePath)\"", 0, 0},
    {G::StageCommandWorkingDirectory, "stage_command_wd", S, "General", "Staging Options",
     "Stage Command Working Directory", "The directory the stage command runs in.", "$(ProjectDir)", 0, 0},
    {G::StageSetReadOnly, "stage_set_readonly", E, "General", "Staging Options", "Set To Read-only",
     "Whether the staged file is made read-only.", "No", 0, 0},
    {G::StagePostBuildCommand, "stage_post_build_command", C, "General", "Staging Options",
     "Stage Project Command", "The command run after the project's files are staged.", nullptr, 0, 0},
    {G::StagePostBuildCommandWorkingDirectory, "stage_post_build_command_wd", S, "General", "Staging Options",
     "Stage Project Command Working Directory", "The directory the stage project command runs in.",
     "$(ProjectDir)", 0, 0},
    {G::CombineOutputFilePath, "combine_output_filepath", S, "General", "Combining Options", "Output File Path",
     "The file the combine command writes.", nullptr, 0, 0},
    {G::CombineCommand, "combine_command", C, "General", "Combining Options", "Combine Command",
     "The command that combines the project's files, expanded with $(CombiningOutputFilePath) and "
     "$(CombiningRelInputPaths).",
     nullptr, 0, 0},
    {G::CombineCommandWorkingDirectory, "combine_command_wd", S, "General", "Combining Options",
     "Combine Command Working Directory", "The directory the combine command runs in.", "$(ProjectDir)", 0, 0},
    {G::CombineSetReadOnly, "combine_set_readonly", E, "General", "Combining Options", "Set To Read-only",
     "Whether the combined file is made read-only.", "No", 0, 0},
    {G::PropertyGroupsFilePath, "property_groups_file_path", P, "General", "Build Options",
     "Property Groups File", "The file that defines the project's property groups.", nullptr, 0, 0},
    {G::PreBuildCommand, "pre_build_command", C, "General", "User Build Step Options", "Pre-Build Command",
     "A command run before the node is built.", nullptr, 0, 0},
    {G::PreBuildCommandWorkingDirectory, "pre_build_command_wd", S, "General", "User Build Step Options",
     "Pre-Build Command Working Directory", "The directory the pre-build command runs in.", "$(ProjectDir)", 0, 0},
    {G::PreBuildCommandControl, "pre_build_command_control", E, "General", "User Build Step Options",
     "Pre-Build Command Control", "When the pre-build command runs.", "Run When Build Required", 0, 0},
    {G::PostBuildCommand, "post_build_command", C, "General", "User Build Step Options", "Post-Build Command",
     "A command run after the node is built.", nullptr, 0, 0},
    {G::PostBuildCommandWorkingDirectory, "post_build_command_wd", S, "General", "User Build Step Options",
     "Post-Build Command Working Directory", "The directory the post-build command runs in.", "$(ProjectDir)",
     0, 0},
    {G::PostBuildCommandControl, "post_build_command_control", E, "General", "User Build Step Options",
     "Post-Build Command Control", "When the post-build command runs.", "Run When Build Has Occurred", 0, 0},
};

// The name and help text of one build macro. The value is not held here, as it depends on node and
// configuration and is worked out by ProjectSystem::buildMacros.
struct MacroRow
{
    // Written bare, without the dollar sign and the brackets, just as buildMacros writes its keys.
    const char *name;
    const char *description;
};

// Has a row for each macro that ProjectSystem::buildMacros enters by name, so the two have to
// change together. The size is set by buildMacroCount: a row too many doesn't compile, but a row
// too few does and leaves null pointers at the end, from which createBuildMacroClasses would make
// a macro without a name.
constexpr MacroRow macroRows[ProjectSystem::buildMacroCount] = {
    {"Configuration", "The build configuration e.g. ARM Flash Debug."},
    {"EXE", "The default file extension for an executable file including the dot e.g. .elf."},
    {"FolderName", "The folder name of the containing folder."},
    {"FolderPath", "The folder path of the containing folders."},
    {"InputDir", "The absolute directory of the input file."},
    {"InputExt", "The extension of an input file not including the dot e.g cpp."},
    {"InputFileName", "The name of an input file relative to the project directory."},
    {"InputName", "The name of an input file relative to the project directory without the extension."},
    {"InputPath", "The absolute name of an input file including the extension."},
    {"IntDir", "The macro-expanded value of the <b>Intermediate Directory</b> project property."},
    {"LIB", "The default file extension for a library file including the dot e.g. .lib."},
    {"OBJ", "The default file extension for an object file including the dot e.g. .o."},
    {"OutDir", "The macro-expanded value of the <b>Output Directory</b> project property."},
    {"PackageExt", "The file extension of a package file e.g. qoPackage."},
    {"ProjectDir",
     "The absolute value of the <b>Project Directory</b> project property of the current proje ct. If this "
     "isn't set then the directory containing the solution file."},
    {"ProjectName", "The project name of the current project."},
    {"ProjectNodeName", "The name of the selected project node."},
    {"RelInputPath", "The relative path to the input file from the project directory."},
    {"RelInputDir", "The relative path to the directory containing the input file from the project directory."},
    {"RootOutDir", "The macro-expanded value of the <b>Root Output Directory</b> project property."},
    {"RootRelativeOutDir",
     "The relative path to get from the path specified by the <b>Output Directory</b> project property to the "
     "path specified by the <b>Root Output Directory</b> project property."},
    {"SolutionDir", "The absolute path of the directory containing the solution file."},
    {"SolutionExt", "The extension of the solution file without the dot."},
    {"SolutionFileName", "The filename of the solution file."},
    {"SolutionName", "The basename of the solution file."},
    {"SolutionPath", "The absolute path of the solution file."},
    {"ToolChainDir", "The macro-expanded value of the <b>Tool Chain Directory</b> project property."},
};

// Shared by the file, project and solution flags, so a colour added here is offered for the three
// alike. The list is built during static initialisation, so createGeneralProperties must not be
// called from the constructor of a static object in another source file, whose turn may come
// first.
const QStringList flagColours = {
    QStringLiteral("Red"),         QStringLiteral("Orange"),      QStringLiteral("Peach"),
    QStringLiteral("Yellow"),      QStringLiteral("Green"),       QStringLiteral("Teal"),
    QStringLiteral("Olive"),       QStringLiteral("Blue"),        QStringLiteral("Purple"),
    QStringLiteral("Maroon"),      QStringLiteral("Steel"),       QStringLiteral("Dark Steel"),
    QStringLiteral("Gray"),        QStringLiteral("Dark Gray"),   QStringLiteral("Charcoal"),
    QStringLiteral("Dark Red"),    QStringLiteral("Dark Orange"), QStringLiteral("Dark Peach"),
    QStringLiteral("Dark Yellow"), QStringLiteral("Dark Green"),  QStringLiteral("Dark Teal"),
    QStringLiteral("Dark Olive"),  QStringLiteral("Dark Blue"),   QStringLiteral("Dark Purple"),
    QStringLiteral("Dark Maroon"),
};

// Makes the choices for the file encoding from the encodings Qt itself names, so the list follows
// the Qt release in use. Default stands first and is no Qt encoding; it matches the default value
// in the table.
QStringList textEncodings()
{
    QStringList encodings{QStringLiteral("Default")};
    // The bound is one above LastEncoding because LastEncoding is itself a valid value.
    for (int encoding = 0; encoding < int(QStringConverter::LastEncoding) + 1; ++encoding) {
        // System means whatever the machine at hand uses, so the same file could be read
        // differently elsewhere.
        if (encoding == int(QStringConverter::System))
            continue;
        // A value without a name is passed over, so no empty entry gets in.
        if (const char *name = QStringConverter::nameForEncoding(QStringConverter::Encoding(encoding)))
            encodings.append(QString::fromLatin1(name));
    }
    return encodings;
}

// Accepts the null pointers that the tables use for a missing description or default, and turns
// them into a null QString.
QString textOf(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

namespace {

// Turns each row into a PropertyClass: it constructs the class, adds what the table can't hold,
// applies the flags, then registers and stores it. Registration comes after the flags, so the
// system is handed a finished class. The table is taken by reference with its size as N, which
// lets tables of different length share the code. Both calls write to the same array, each to the
// places its own rows name.
template<size_t N>
void createRows(const GeneralRow (&rows)[N], std::array<std::unique_ptr<PropertyClass>, ProjectSystem::GeneralPropertyCount> &members,
                ProjectSystem &system, const QStringList &fileTypeNames, const QStringList &projectTypeNames)
{
    for (const GeneralRow &row : rows) {
        QString description = textOf(row.description);
        // The text is made from the real choices, so it can't fall behind them: the names
        // Executable and Library are shown as Executable, Library.
        if (row.which == G::ProjectType) {
            description = QStringLiteral("Specifies the type of project to build. The options are <b>")
                + projectTypeNames.join(QStringLiteral(", ")) + QStringLiteral("</b>.");
        }
        // The name, page, group and title are read as Latin-1 and the description and default as
        // UTF-8, so a character outside ASCII in the first four would come out wrong from a source
        // saved as UTF-8.
        auto propertyClass = std::make_unique<PropertyClass>(
            QString::fromLatin1(row.name), row.type, QString::fromLatin1(row.page), QString::fromLatin1(row.group),
            QString::fromLatin1(row.title), description, textOf(row.defaultValue), row.order);

        // Sets what is a list or is known only at run time. The enumerators without a case need
        // nothing more than their row.
        switch (row.which) {
        // Replaces the null default of the row, since the architecture comes from a call.
        case G::Platform:
            propertyClass->setDefaultValue(QString::fromLatin1(productArchitecture()));
            break;
        // The names C and C++:Header give the choices Default, C, C++ and Header. Empty names
        // vanish in the split.
        case G::FileTypeProperty:
            // Joined and split again, so a name holding ':' gives several entries.
            propertyClass->setEnumerates(
                (QStringList{QStringLiteral("Default")} + fileTypeNames)
                    .join(QLatin1Char(':'))
                    .split(QLatin1Char(':'), Qt::SkipEmptyParts));
            break;
        case G::FileFlag:
        case G::ProjectFlag:
        case G::SolutionFlag:
            propertyClass->setEnumerates(flagColours);
            break;
        case G::FileCodec:
            propertyClass->setEnumerates(textEncodings());
            break;
        case G::FileOpenWith:
            propertyClass->setEnumerates({QStringLiteral("Default"), QStringLiteral("Text Editor"),
                                          QStringLiteral("Binary Editor"), QStringLiteral("Web Browser"),
                                          QStringLiteral("Run File")});
            break;
        // The one boolean row that is given its choices here; its default of No is the first of
        // them.
        case G::DynamicFolderRecurse:
            propertyClass->setEnumerates({QStringLiteral("No"), QStringLiteral("Yes")});
            break;
        // The same names as in the description above. The caller has to list Executable for the
        // default of the row to be among them.
        case G::ProjectType:
            propertyClass->setEnumerates(projectTypeNames);
            break;
        case G::ProjectCanBuildInParallel:
            propertyClass->setEnumerates({QStringLiteral("Default"), QStringLiteral("Yes"), QStringLiteral("No")});
            break;
        case G::StageSetReadOnly:
        case G::CombineSetReadOnly:
            propertyClass->setEnumerates({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Don't")});
            break;
        // The default in the row repeats one of these texts letter for letter, so a rewording has
        // to be made in both places. The same holds for the post-build choices.
        case G::PreBuildCommandControl:
            propertyClass->setEnumerates({QStringLiteral("Always Run"), QStringLiteral("Run When Build Required")});
            break;
        case G::PostBuildCommandControl:
            propertyClass->setEnumerates(
                {QStringLiteral("Always Run"), QStringLiteral("Run When Build Has Occurred")});
            break;
        // Written in the form of a Qt file filter: a label and, in brackets, the pattern.
        case G::PropertyGroupsFilePath:
            propertyClass->setSpecialValueText(QStringLiteral("XML (*.xml)"));
            break;
        default:
            break;
        }

        if (row.flags & ReadOnly)
            propertyClass->setReadOnly(true);
        if (row.flags & CommonOnly)
            propertyClass->setPerConfiguration(false);
        // The system gets a plain pointer and no ownership. The pointer stays good after the move
        // below, because moving a unique_ptr leaves the object where it is.
        if (!(row.flags & NotRegistered))
            system.registerPropertyClass(propertyClass.get());
        // The enumerator is the index and operator[] need not check it, so it has to be below
        // GeneralPropertyCount. Classes that were not registered are stored too.
        members[row.which] = std::move(propertyClass);
    }
}

} // namespace

// Has to run once for a project system: a second run would replace the classes in the array after
// pointers to the first ones were registered. The two lists from the caller reach the file_type
// and project_type rows.
void ProjectSystem::createGeneralProperties(const QStringList &fileTypeNames, const QStringList &projectTypeNames)
{
    createRows(generalRows, m_generalProperties, *this, fileTypeNames, projectTypeNames);
}

// Empty lists will do, as buildRows has no row for the file type or the project type, the two that
// read them. It fills other places of the array than createGeneralProperties, so neither disturbs
// the other.
void ProjectSystem::createBuildProperties()
{
    createRows(buildRows, m_generalProperties, *this, QStringList(), QStringList());
}

// Makes one class per row of macroRows, in table order, carrying the name and the help text but no
// value.
void ProjectSystem::createBuildMacroClasses()
{
    for (int index = 0; index < buildMacroCount; ++index) {
        m_buildMacroClasses[index] = std::make_unique<MacroPropertyClass>(
            QString::fromLatin1(macroRows[index].name), false, QString::fromLatin1(macroRows[index].description));
        // The array owns the class and the list holds a plain pointer. As the list is appended to,
        // a second call would double it and leave its first half pointing at destroyed classes.
        m_macroPropertyClasses.append(m_buildMacroClasses[index].get());
    }
}
