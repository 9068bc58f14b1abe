/*
 * Builds a project from an XML template element. instantiate creates the project through
 * projectSystem, then readTemplateContent walks the template: properties, groups, imports and
 * plain or dynamic folders take effect at once, in document order, while files, folder choices,
 * configurations and settings to choose are gathered in member lists. Those lists describe the
 * latest run only, since each call clears them first.
 */
#include "project/NewProjectTemplate.h"

#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyValueGroupClass.h"

#include <iterator>

namespace {

using ProjectKeys::commonConfiguration;

// Turns a null text into an empty one, so code that must tell an absent attribute from an empty
// one asks hasAttribute instead.
QString attributeOf(const XMLElement &element, const char *name)
{
    const QString text = element.attributeText(name);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Skips text, comments and other nodes before the first element. Its later siblings may again be
// such nodes, which is why readTemplateContent casts each one.
const XMLElement *firstChildElement(const XMLNode &node)
{
    for (const XMLNode *child = node.firstChild; child; child = child->nextSibling) {
        if (const auto *element = dynamic_cast<const XMLElement *>(child))
            return element;
    }
    return nullptr;
}

// A missing and an empty configuration attribute both mean the common configuration.
QString configurationOf(const XMLElement &element)
{
    const QString configuration = attributeOf(element, "configuration");
    return configuration.isEmpty() ? commonConfiguration : configuration;
}

} // namespace

NewProjectTemplate::NewProjectTemplate(const QString &type, const XMLElement *templateElement)
    : m_type(type)
    , m_templateElement(templateElement)
{
}

NewProjectTemplate::~NewProjectTemplate() = default;

// An order other than -1 wins outright; -1 asks for the type's position in the table, so "Library"
// ranks 2.
int NewProjectTemplate::sortRankFor(int order, const QString &type)
{
    if (order != -1)
        return order;
    static const char *const types[] = {"Executable", "Externally Built Executable", "Library", "Object file",
                                        "Staging", "Combining"};
    for (int rank = 0; rank < int(std::size(types)); ++rank)
        if (type == QLatin1String(types[rank]))
            return rank;
    // Reached only with order -1, so an unknown type ranks before "Executable", which is 0.
    return order;
}

bool NewProjectTemplate::needsTargetSelection() const
{
    return m_templateElement && attributeOf(*m_templateElement, "target_select").toLower() == QLatin1String("yes");
}

ProjectElement *NewProjectTemplate::instantiate(ProjectElement *solution, const QString &name, const QString &location)
{
    // Cleared ahead of the checks below, so that a call that fails leaves no results of an earlier
    // run behind.
    m_settings.clear();
    m_files.clear();
    m_folders.clear();
    m_configurations.clear();
    m_createdProject = nullptr;
    if (!projectSystem)
        return nullptr;
    if (!m_templateElement || !solution) {
        projectSystem->mapProjects(nullptr);
        return nullptr;
    }
    m_createdProject = projectSystem->createProject(solution, name, location, m_type);
    // If no project was created, the walk returns at once for the null node and the caller gets
    // null.
    readTemplateContent(solution, m_createdProject, firstChildElement(*m_templateElement));
    return m_createdProject;
}

void NewProjectTemplate::readTemplateContent(ProjectElement *solution, ProjectElement *node, const XMLElement *first)
{
    if (!projectSystem || !node)
        return;
    for (const XMLNode *at = first; at; at = at->nextSibling) {
        const auto *element = dynamic_cast<const XMLElement *>(at);
        if (!element)
            continue;
        if (hasTag(*element, "folder")) {
            const QString name = attributeOf(*element, "name");
            const QString filter = attributeOf(*element, "filter");
            // A folder takes one of three forms. With path and choose it is only recorded and no
            // folder is made here; with path alone it becomes a dynamic folder and its child
            // elements are not read; without path it is a plain folder whose children are read.
            if (element->hasAttribute("path") && element->hasAttribute("choose")) {
                m_files.append(FileRecord{name, element, node, QString(), false, DynamicFolderChoice, true});
            } else if (element->hasAttribute("path")) {
                ProjectElement *folder = projectSystem->findOrCreateFolder(node, name, filter);
                projectSystem->makeDynamicFolder(folder, attributeOf(*element, "path"), filter,
                                                 element->hasAttribute("recurse"), attributeOf(*element, "exclude"));
            } else {
                ProjectElement *folder = projectSystem->findOrCreateFolder(node, name, filter);
                // Prepending puts inner folders ahead of the ones that contain them: src holding
                // inc, followed by doc, gives doc, inc, src.
                m_folders.prepend(folder);
                // The folder becomes the node for its children, so a property inside it is set on
                // the folder, while solution properties and imports still go to the solution.
                readTemplateContent(solution, folder, firstChildElement(*element));
            }
        } else if (hasTag(*element, "file")) {
            QString name = attributeOf(*element, "name");
            if (attributeOf(*element, "expand").toLower() == QLatin1String("yes"))
                name = projectSystem->expandMacros(node, name, commonConfiguration);
            const bool hasSource = element->hasAttribute("source");
            const QString source = hasSource ? projectSystem->toString(element->attribute("source")) : QString();
            const bool open = attributeOf(*element, "action") == QLatin1String("open");
            // The file is only recorded, together with the node it belongs under. The record is
            // given the template's own element, so the template tree must outlive the use of the
            // list.
            m_files.append(FileRecord{name, element, node, source, open, hasSource ? FileWithSource : FileWithoutSource, true});
        } else if (hasTag(*element, "property")) {
            readProperty(solution, node, *element, false);
        } else if (hasTag(*element, "solutionproperty")) {
            readProperty(solution, node, *element, true);
        } else if (hasTag(*element, "propertygroup")) {
            readPropertyGroup(node, *element);
        } else if (hasTag(*element, "configuration")) {
            m_configurations.append(ConfigurationRecord{true, element});
        } else if (hasTag(*element, "import") && solution) {
            projectSystem->importSolutionFile(solution, attributeOf(*element, "name"), nullptr, nullptr);
        }
    }
}

void NewProjectTemplate::readProperty(ProjectElement *solution, ProjectElement *node, const XMLElement &element,
                                      bool onSolution)
{
    if (!element.hasAttribute("name"))
        return;
    ProjectElement *target = onSolution ? solution : node;
    if (!target)
        return;
    const QString name = attributeOf(element, "name");
    const QString configuration = configurationOf(element);
    QString value = attributeOf(element, "value");
    if (attributeOf(element, "expand").toLower() == QLatin1String("yes"))
        value = projectSystem->expandMacros(target, value, commonConfiguration);
    // Tested after macro expansion, so a value that expands to nothing also counts as left open:
    // it is not set, only listed as a setting.
    if (value.isEmpty()) {
        m_settings.append(Setting{false, name, configuration});
        return;
    }
    projectSystem->setPropertyByName(target, name, configuration, value);
    // With choose, the value is set and the property is listed as well, so the setting already has
    // a value when it is offered.
    if (element.hasAttribute("choose"))
        m_settings.append(Setting{false, name, configuration});
}

void NewProjectTemplate::readPropertyGroup(ProjectElement *node, const XMLElement &element)
{
    const QString name = attributeOf(element, "name");
    PropertyValueGroupClass *group = projectSystem->findPropertyGroup(node, name);
    // An unknown group is skipped without being listed as a setting.
    if (!group)
        return;
    const QString configuration = configurationOf(element);
    const QString value = attributeOf(element, "value");
    // Unlike a property's value, this text is used without macro expansion, and a given value is
    // listed only with choose.
    if (!value.isEmpty()) {
        projectSystem->setPropertyGroupValue(node, configuration, group, value);
        if (element.hasAttribute("choose"))
            m_settings.append(Setting{true, name, configuration});
        return;
    }
    // Without a value the group's default is applied, if it has one, and the setting is listed
    // whether or not choose is present.
    if (!group->defaultValue().isEmpty())
        projectSystem->setPropertyGroupValue(node, configuration, group, group->defaultValue());
    m_settings.append(Setting{true, name, configuration});
}
