// The properties a node's property view lists, by node kind, project type and file kind.
#include "project/StandardProjectSystem.h"

#include "project/ProjectElement.h"
#include "project/ProjectPropertyValue.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueGroupClass.h"
#include "properties/PropertyValueList.h"

namespace {

// A value the list refuses (its class is there already) stays ours to delete.
void add(PropertyValueList &list, PropertyValue *value)
{
    if (!list.appendUnique(value))
        delete value;
}

} // namespace

// Gathers property classes in a plain list first and makes values of them at the end, so that the
// page filter is applied in one place. Values are appended in the order of that list, where a
// class named twice keeps its first position. A null node gets an empty list, not a null pointer.
std::unique_ptr<PropertyValueList> StandardProjectSystem::propertyValues(ProjectElement *node,
                                                                         const QString &configuration)
{
    auto values = std::make_unique<PropertyValueList>(true);
    if (!node)
        return values;
    QList<PropertyClass *> list;
    ProjectElement *project = projectOf(node);
    // A node outside a project gets an empty type, which matches none of the types tested below.
    const QString projectType = project ? projectTypeName(project, configuration) : QString();

    if (node->isFile() && !project) {
        appendNamed(list, {"file_codec", "file_open_with", "file_type"});
    } else if (node->isFile() && projectType == QLatin1String("Staging")) {
        appendNamed(list, {"stage_output_filepath", "stage_command", "stage_command_wd", "build_exclude_from_build",
                           "stage_set_readonly"});
    } else if (node->isFile()) {
        appendNamed(list, {"file_codec", "file_open_with", "file_type", "build_exclude_from_build",
                           "build_always_rebuild"});
        const QString kind = fileType(node, configuration);
        // The prefix covers the executable, library and object file variants that
        // addProjectPropertyClasses tells apart by their full names.
        const bool external = projectType.startsWith(QLatin1String("Externally Built"));
        const auto externalTail = [&] {
            appendNamed(list, {"c_preprocessor_definitions", "c_user_include_directories", "compile_pre_build_command",
                               "compile_pre_build_command_output_file_name", "compile_pre_build_command_wd",
                               "compile_post_build_command", "compile_post_build_command_wd"});
        };
        bool compiled = true;
        if (kind == QLatin1String("C")) {
            appendNamed(list, {"external_c_compile_command"});
            if (external) {
                // The tool properties are fetched directly here, because an externally built file
                // gets a short list of its own instead of the full compiler pages.
                addCompilerToolPropertyClasses(node, configuration, list);
                appendNamed(list, {"c_additional_options", "c_only_additional_options"});
                externalTail();
            } else {
                appendCompilerPropertyClasses(node, configuration, list);
            }
        } else if (kind == QLatin1String("C++")) {
            appendNamed(list, {"external_cpp_compile_command"});
            if (external) {
                addCompilerToolPropertyClasses(node, configuration, list);
                appendNamed(list, {"c_additional_options", "cpp_only_additional_options"});
                externalTail();
            } else {
                appendCompilerPropertyClasses(node, configuration, list);
                appendCppPropertyClasses(node, configuration, list);
            }
        } else if (kind == QLatin1String("Assembly")) {
            appendNamed(list, {"external_assemble_command"});
            if (external) {
                addAssemblerToolPropertyClasses(node, configuration, list);
                appendNamed(list, {"asm_additional_options"});
                externalTail();
            } else {
                addAssemblerPropertyClasses(node, configuration, list);
            }
        } else {
            // A file of any other kind keeps just the general entries above and gets no object
            // file name.
            compiled = false;
        }
        if (compiled)
            appendNamed(list, {"build_object_file_name"});
    } else if (node->isFolder()) {
        if (projectType == QLatin1String("Executable") || projectType == QLatin1String("Library")
            || projectType == QLatin1String("Object file")) {
            // A folder gets the "Object file" set even in an executable or library project: the
            // build directories and the compile pages, without the link and archive properties
            // that belong to the project as a whole.
            addProjectPropertyClasses(node, configuration, list, QStringLiteral("Object file"));
            // The intermediate directory is already in the set added above. appendNamed drops the
            // second mention, so the property keeps its earlier position.
            appendNamed(list, {"build_intermediate_directory", "unity_build_file_name", "unity_build_exclude_filter"});
        } else if (projectType == QLatin1String("Staging")) {
            addProjectPropertyClasses(node, configuration, list, QStringLiteral("Staging"));
        }
        appendNamed(list, {"build_exclude_from_build", "build_always_rebuild", "file_type", "file_codec"});
    } else if (node->isProject()) {
        addProjectPropertyClasses(node, configuration, list, projectTypeName(node, configuration));
        appendNamed(list, {"build_exclude_from_build", "build_always_rebuild", "file_codec"});
    } else if (node->isSolution()) {
        // A solution lists the union of what its projects list. Two executables name the same
        // classes, and the uniqueness checks keep one of each.
        for (ProjectElement *member : projectMap(node))
            addProjectPropertyClasses(node, configuration, list, projectTypeName(member, configuration));
        appendNamed(list, {"file_codec"});
    }

    // An empty filter, or one of semicolons alone, lets every class through. Otherwise the page
    // must match an entry exactly: "Linker;C/C++" keeps the classes of these two pages and drops
    // the rest.
    const QStringList pages = propertyValueByName(node, QStringLiteral("properties_filter"), configuration)
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (PropertyClass *propertyClass : std::as_const(list)) {
        if (pages.isEmpty() || pages.contains(propertyClass->page()))
            add(*values, new ProjectPropertyValue(propertyClass, configuration, node));
    }

    // Property groups are listed for project nodes only. They follow the ordinary properties and
    // are not subject to the page filter.
    if (node->isProject()) {
        if (const PropertyValueGroupFile *groups = propertyGroupFile(node, configuration)) {
            // The groups of package libraries only serve executables.
            for (PropertyValueGroupClass *group : groups->classes()) {
                if (!group->isFromLibrary() || projectType == QLatin1String("Executable"))
                    add(*values, new PropertyValueGroupValue(group, node, configuration));
            }
        }
    }
    return values;
}
