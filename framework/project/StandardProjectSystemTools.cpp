// Tool definition files: the assembler, compiler and linker properties and the changed
// defaults a project's file declares, and the property pages made with them.
#include "project/StandardProjectSystem.h"

#include "base/ProductIdentity.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "properties/GenericPropertyClass.h"
#include "properties/PropertyClass.h"

namespace {

// Ties the word a definition file uses for a tool to everything loadToolDefinitions needs for it:
// the index of its arrays, the page of the properties, the options text they are filled from and
// the property that keeps the earlier text.
struct ToolEntry
{
    const char *word;
    StandardProjectSystem::ToolKind tool;
    const char *page;
    const char *optionsProperty;
    const char *backupProperty;
};

// In the order in which the last named tool sets the page.
constexpr ToolEntry toolEntries[] = {
    {"assembler", StandardProjectSystem::AssemblerTool, "Assembler", "asm_additional_options",
     "asm_additional_options_backup"},
    {"compiler", StandardProjectSystem::CompilerTool, "C/C++", "c_additional_options", "c_additional_options_backup"},
    {"linker", StandardProjectSystem::LinkerTool, "Linker", "linker_additional_options",
     "link_additional_options_backup"},
};

// Drops a null class and one that is already listed, so callers can name properties freely and
// repeat them across groups. The first mention decides the position.
void appendUniqueClass(QList<PropertyClass *> &list, PropertyClass *propertyClass)
{
    if (propertyClass && !list.contains(propertyClass))
        list.append(propertyClass);
}

// The positions of the option's words in the list, one after another; -1 when absent.
qsizetype findWords(const QStringList &list, const QStringList &words)
{
    // The bound makes the loop end at once when there are more words than list entries. For the
    // list "-a", "-b", "x", "-b" and the words "-b", "x" the result is 1. An empty word list would
    // match at 0, so the caller must exclude it.
    for (qsizetype start = 0; start + words.size() <= list.size(); ++start) {
        bool match = true;
        for (qsizetype offset = 0; offset < words.size() && match; ++offset)
            match = list.at(start + offset) == words.at(offset);
        if (match)
            return start;
    }
    return -1;
}

} // namespace

// Replaces the loaded tool properties when the project names another definition file. Each element
// of the file either changes the default of an existing property or declares a new one for one or
// more tools. Options the user had typed into the additional options are then moved to the new
// property that stands for them.
void StandardProjectSystem::loadToolDefinitions(ProjectElement *node, const QString &configuration)
{
    ProjectElement *project = projectOf(node);
    if (!project)
        return;
    // The name is read from the project and not from the node, so a file, its folder and the
    // project itself arrive at the same definitions.
    const QString file = expandedPropertyValue(project, QStringLiteral("build_generic_options_file_name"),
                                               configuration);
    // Only the name is compared. Changed contents under the same name are not noticed here, while
    // a configuration that names another file causes a new load.
    if (file == toolDefinitionFile())
        return;
    clearToolDefinitions();

    // The user's own texts, kept as they were before any option moves into a tool property.
    QString kept[ToolKindCount];
    for (const ToolEntry &entry : toolEntries)
        kept[entry.tool] = localPropertyValue(project, findPropertyClass(QString::fromLatin1(entry.optionsProperty)),
                                              configuration);
    // Set for a tool once one of its options has moved. The backup property is written for those
    // tools alone, so a project with nothing to move stays unchanged.
    bool moved[ToolKindCount] = {false, false, false};

    XMLDocument document(false);
    if (!file.isEmpty() && document.readFile(file) && document.root) {
        forEachChildElement(*document.root, [&](const XMLElement &element) {
            // An element without a "tool" attribute declares nothing new. It only replaces the
            // default of a property that is already known, and is ignored if the name is unknown
            // or "default" is absent. A "default" that is present but empty still counts.
            if (!element.hasAttribute("tool")) {
                PropertyClass *existing = findPropertyClass(element.attributeText("name"));
                if (existing && element.hasAttribute("default"))
                    replaceDefaultValue(existing, element.attributeText("default"));
                return;
            }
            auto created = std::make_unique<GenericPropertyClass>(element);
            PropertyClass *propertyClass = created.get();
            const QStringList tools = element.attributeText("tool").split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // Ownership passes to the member list, but the object stays where it is, so the plain
            // pointer taken before the move remains valid for the registrations below.
            m_ownedToolPropertyClasses.push_back(std::move(created));
            // The table is walked, not the attribute, so the order of words in the file does not
            // matter. Both "assembler;linker" and "linker;assembler" add the property to the two
            // tools and leave its page at "Linker", the later entry.
            for (const ToolEntry &entry : toolEntries) {
                if (!tools.contains(QLatin1String(entry.word)))
                    continue;
                propertyClass->setPage(QString::fromLatin1(entry.page));
                addToolPropertyClass(entry.tool, propertyClass);
                const PropertyClass *options = findPropertyClass(QString::fromLatin1(entry.optionsProperty));
                if (adoptAdditionalOptions(project, configuration, propertyClass, options))
                    moved[entry.tool] = true;
            }
            registerPropertyClass(propertyClass);
        });
    }
    // Runs after the whole file is read, since several properties may take words out of the same
    // options text. The backup holds the text from before the first of them, in one piece.
    for (const ToolEntry &entry : toolEntries) {
        if (moved[entry.tool])
            setPropertyByName(project, QString::fromLatin1(entry.backupProperty), configuration, kept[entry.tool]);
    }
    // Remembered also when it is empty or unreadable, so that it is not read again and again.
    setToolDefinitionFile(file.isNull() ? QStringLiteral("") : file);
}

void StandardProjectSystem::unloadToolDefinitions()
{
    clearToolDefinitions();
}

// Lists what is loaded at the moment and loads nothing itself. The three methods below call
// loadToolDefinitions first; a caller that skips this may list the properties of another project's
// file.
void StandardProjectSystem::appendToolClasses(ToolKind tool, QList<PropertyClass *> &list) const
{
    for (PropertyClass *propertyClass : m_toolPropertyClasses[tool])
        appendUniqueClass(list, propertyClass);
}

// Loading comes first because it may replace the very classes that are appended next. A definition
// for both assembler and compiler is found by either method, yet appears once when both fill the
// same list.
void StandardProjectSystem::addAssemblerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                                            QList<PropertyClass *> &list)
{
    loadToolDefinitions(node, configuration);
    appendToolClasses(AssemblerTool, list);
}

void StandardProjectSystem::addCompilerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                                           QList<PropertyClass *> &list)
{
    loadToolDefinitions(node, configuration);
    appendToolClasses(CompilerTool, list);
}

void StandardProjectSystem::addLinkerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                                         QList<PropertyClass *> &list)
{
    loadToolDefinitions(node, configuration);
    appendToolClasses(LinkerTool, list);
}

bool StandardProjectSystem::isStepPropertyClass(int stepKind, const PropertyClass *propertyClass) const
{
    return isStepKindProperty(propertyClass, stepKind);
}

QList<const PropertyClass *> StandardProjectSystem::stepPropertyClasses(int stepKind) const
{
    const std::set<const PropertyClass *> &set = stepKindProperties(stepKind);
    // The set is ordered by pointer value, so the order of the copy means nothing and can differ
    // from run to run. Callers that need a stable order must sort it, for instance by name.
    return QList<const PropertyClass *>(set.begin(), set.end());
}

// Moves one option from the free options text into the tool property that stands for it. If the
// value "High" has the option "-opt;2", the text "-a;-opt;2;-b" becomes "-a;-b" and the property
// is set to "High". The result tells whether anything moved; if not, the node is left untouched.
bool StandardProjectSystem::adoptAdditionalOptions(ProjectElement *node, const QString &configuration,
                                                   const PropertyClass *toolClass, const PropertyClass *optionsClass)
{
    const auto *generic = dynamic_cast<const GenericPropertyClass *>(toolClass);
    if (!node || !generic || !optionsClass)
        return false;
    QStringList options = localPropertyValue(node, optionsClass, configuration).split(QLatin1Char(';'),
                                                                                       Qt::SkipEmptyParts);
    bool moved = false;
    // The first value whose words are found wins and ends the search, so at most one value is
    // adopted in a call and the order of the pairs decides between several matches.
    for (const auto &[value, option] : generic->valueOptions()) {
        if (option.isEmpty())
            continue;
        const QStringList words = option.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // An option made of semicolons alone is not empty but splits into no words. It is treated
        // as absent, because findWords would report a match at 0.
        const qsizetype at = words.isEmpty() ? -1 : findWords(options, words);
        if (at < 0)
            continue;
        // Removes exactly the matched words, and only their first occurrence. A repeated option
        // stays in the text.
        options.erase(options.begin() + at, options.begin() + at + words.size());
        setPropertyByName(node, toolClass->name(), configuration, value);
        moved = true;
        break;
    }
    if (!moved)
        return false;
    // When the last option has moved, the local property is removed instead of being stored as an
    // empty text.
    if (options.isEmpty())
        removeLocalProperty(node, optionsClass->name(), configuration);
    else
        setPropertyByName(node, optionsClass->name(), configuration, options.join(QLatin1Char(';')));
    return true;
}

// Appends in the order of the names, which is the order in which the property view gets them. A
// name without a registered class adds nothing.
void StandardProjectSystem::appendNamed(QList<PropertyClass *> &list, std::initializer_list<const char *> names) const
{
    for (const char *name : names)
        appendUniqueClass(list, findPropertyClass(QString::fromLatin1(name)));
}

// Lists the compile properties that do not depend on the language, followed by the compiler
// properties from the project's definition file. It may therefore load that file.
void StandardProjectSystem::addCommonCompilePropertyClasses(ProjectElement *node, const QString &configuration,
                                                            QList<PropertyClass *> &list)
{
    appendNamed(list, {"c_preprocessor_definitions", "c_preprocessor_undefinitions", "c_user_include_directories",
                       "c_system_include_directories", "c_undefine_all_preprocessor_definitions", "c_ignore_includes",
                       "build_treat_warnings_as_errors", "build_suppress_warnings", "build_debug_information",
                       "build_quietly", "default_code_section", "default_data_section", "default_zeroed_section",
                       "default_const_section", "default_vector_section", "default_isr_section",
                       "compile_pre_build_command", "compile_pre_build_command_output_file_name",
                       "compile_pre_build_command_wd", "compile_post_build_command", "compile_post_build_command_wd",
                       "build_dependency_file_name"});
    addCompilerToolPropertyClasses(node, configuration, list);
}

void StandardProjectSystem::addStandardLinkerPropertyClasses(ProjectElement *node, const QString &configuration,
                                                             QList<PropertyClass *> &list)
{
    appendNamed(list, {"double_is_float", "linker_memory_map_file", "linker_memory_map_macros", "linker_map_file",
                       "linker_section_placement_file", "linker_section_placement_macros",
                       "linker_section_placements_segments", "link_use_linker_script_file", "link_linker_script_file",
                       "link_dependent_projects", "link_include_standard_libraries",
                       "link_standard_libraries_directory", "link_use_multi_threaded_libraries",
                       "linker_additional_files", "linker_additional_options", "linker_additional_options_from_file",
                       "linker_output_format", "linker_printf_fmt_level", "linker_printf_fp_enabled",
                       "linker_printf_wchar_enabled", "linker_printf_width_precision_supported",
                       "linker_scanf_fmt_level", "linker_scanf_fp_enabled",
                       "linker_scanf_character_group_matching_enabled", "linker_pre_build_command",
                       "linker_pre_build_command_wd", "linker_patch_build_command", "linker_patch_build_command_wd",
                       "linker_post_build_command", "linker_post_build_command_wd",
                       "linker_post_build_command_output_file", "link_symbol_definitions", "linker_keep_symbols"});
    addLinkerToolPropertyClasses(node, configuration, list);
}

// The type is passed in and not taken from the node, because a folder asks for the "Object file"
// set inside an executable and a solution asks once for each of its projects. The order of the
// calls in a branch is the order of the list. An unknown type adds nothing.
void StandardProjectSystem::addProjectPropertyClasses(ProjectElement *node, const QString &configuration,
                                                      QList<PropertyClass *> &list, const QString &projectType)
{
    auto buildGroup = [&]() {
        appendNamed(list, {"build_toolchain_directory", "build_output_directory", "build_intermediate_directory",
                           "build_object_file_name"});
    };
    auto compilerPages = [&]() {
        appendCompilerPropertyClasses(node, configuration, list);
        addAssemblerPropertyClasses(node, configuration, list);
        // The C++ properties are left out when the system does not support the language; the C and
        // assembler ones are listed in either case.
        if (cppSupported())
            appendCppPropertyClasses(node, configuration, list);
    };
    auto debugSymbols = [&]() {
        // Name and load address are added in turn, so that the two properties of one symbol file
        // stay next to each other.
        for (int instance = 0; instance < instanceCount; ++instance) {
            appendUniqueClass(list, standardProperty(ExternalDebugSymbolsFileName, instance));
            appendUniqueClass(list, standardProperty(ExternalDebugSymbolsLoadAddress, instance));
        }
    };
    auto externalCommands = [&]() {
        appendNamed(list, {"external_c_compile_command", "external_cpp_compile_command", "external_assemble_command"});
    };
    // Shared by externally built libraries and object files. The externally built executable
    // spells out a longer list of its own, with the linker options between the compiler options
    // and the definitions.
    auto externalCompileList = [&]() {
        appendNamed(list, {"asm_additional_options", "c_additional_options", "c_only_additional_options",
                           "cpp_only_additional_options", "c_preprocessor_definitions", "c_user_include_directories",
                           "compile_pre_build_command", "compile_pre_build_command_output_file_name",
                           "compile_pre_build_command_wd", "compile_post_build_command",
                           "compile_post_build_command_wd"});
    };

    if (projectType == QLatin1String("Executable")) {
        buildGroup();
        compilerPages();
        addStandardLinkerPropertyClasses(node, configuration, list);
        appendExecutablePropertyClasses(node, configuration, list);
        appendUniqueClass(list, generalProperty(BuildExecutableFileName));
        appendNamed(list, {"property_groups_file_path", "external_build_file_name", "external_load_address",
                           "external_load_file_type"});
        debugSymbols();
        externalCommands();
        appendNamed(list, {"external_link_command", "external_objects_file_name"});
    } else if (projectType == QLatin1String("Library")) {
        buildGroup();
        compilerPages();
        appendLibraryPropertyClasses(node, configuration, list);
        appendUniqueClass(list, generalProperty(BuildLibraryFileName));
        externalCommands();
        appendNamed(list, {"external_archive_command", "external_objects_file_name"});
    } else if (projectType == QLatin1String("Object file")) {
        buildGroup();
        compilerPages();
    } else if (projectType == QLatin1String("Staging")) {
        // Staging and combining projects compile nothing, so they get an output directory but
        // neither the build group nor the compile pages.
        appendNamed(list, {"build_output_directory", "stage_post_build_command", "stage_post_build_command_wd",
                           "stage_command", "stage_command_wd", "stage_output_filepath", "stage_set_readonly"});
    } else if (projectType == QLatin1String("Combining")) {
        appendNamed(list, {"build_output_directory", "combine_command", "combine_command_wd",
                           "combine_output_filepath", "combine_set_readonly"});
    } else if (projectType == QLatin1String("Externally Built Executable")) {
        buildGroup();
        appendUniqueClass(list, generalProperty(BuildExecutableFileName));
        appendNamed(list, {"external_build_command", "external_clean_command"});
        externalCommands();
        appendNamed(list, {"external_link_command", "external_objects_file_name", "asm_additional_options",
                           "c_additional_options", "c_only_additional_options", "cpp_only_additional_options",
                           "linker_additional_options", "c_preprocessor_definitions", "c_user_include_directories",
                           "c_system_include_directories", "compile_pre_build_command",
                           "compile_pre_build_command_output_file_name", "compile_pre_build_command_wd",
                           "compile_post_build_command", "compile_post_build_command_wd",
                           "link_use_linker_script_file", "link_linker_script_file", "link_dependent_projects",
                           "linker_pre_build_command", "linker_pre_build_command_wd", "linker_post_build_command",
                           "linker_post_build_command_wd", "linker_post_build_command_output_file",
                           "build_generic_options_file_name"});
        // Added directly, since this type does not use the compile pages that bring the tool
        // properties in elsewhere. The first call loads the definition file; the next two find its
        // name remembered and only append. The backups follow, after the properties whose options
        // they preserve.
        addAssemblerToolPropertyClasses(node, configuration, list);
        addCompilerToolPropertyClasses(node, configuration, list);
        addLinkerToolPropertyClasses(node, configuration, list);
        appendNamed(list, {"asm_additional_options_backup", "c_additional_options_backup",
                           "link_additional_options_backup", "external_build_file_name", "external_load_address",
                           "external_load_file_type"});
        debugSymbols();
        // An ordinary executable has these right after its linker properties; here they come after
        // the debug symbols, so the two lists are ordered differently.
        appendExecutablePropertyClasses(node, configuration, list);
        appendNamed(list, {"property_groups_file_path", "linker_memory_map_file", "linker_memory_map_macros",
                           "linker_section_placements_segments"});
    } else if (projectType == QLatin1String("Externally Built Library")) {
        buildGroup();
        appendUniqueClass(list, generalProperty(BuildLibraryFileName));
        appendNamed(list, {"external_build_command", "external_clean_command"});
        externalCommands();
        appendNamed(list, {"external_archive_command", "external_objects_file_name"});
        externalCompileList();
    } else if (projectType == QLatin1String("Externally Built Object file")) {
        buildGroup();
        appendNamed(list, {"external_build_command", "external_clean_command"});
        externalCommands();
        externalCompileList();
    }
}
