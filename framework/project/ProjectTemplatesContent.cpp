// The content of a project template applied to a templated project.
#include "project/ProjectTemplates.h"

#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/ProjectSystem.h"

namespace {

using ProjectKeys::commonConfiguration;
// The marker a template writes where a configuration name belongs. It is plain text that the
// helpers below replace themselves, before any name reaches the project system.
const QString placeholder = QStringLiteral("$(Configuration)");

// A null attribute text comes back as an empty, non-null string, so a text read here can't be
// mistaken for the null string that passesOf uses as its "leave as is" mark.
QString attributeOf(const XMLElement &element, const char *name)
{
    const QString text = element.attributeText(name);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// One pass per configuration name when names are given and the element uses the placeholder
// (or always takes every name); otherwise one pass that leaves the texts as they are.
QStringList passesOf(const QString &text, const QStringList &configurations, bool everyName)
{
    // With the names Debug and Release, the text "$(Configuration)" gives two passes, while the
    // text "Debug" gives one unless everyName is set.
    if (!configurations.isEmpty() && (everyName || text.contains(placeholder)))
        return configurations;
    // The single entry is a null string, not just an empty one. substituted tests for null, so the
    // loop body still runs once and keeps the text unchanged.
    return QStringList{QString()};
}

QString substituted(const QString &text, const QString &configuration)
{
    // QString::replace changes the string it is called on, so it works on a copy.
    // "$(Configuration) Lib" with the name Debug gives "Debug Lib".
    return configuration.isNull() ? text : QString(text).replace(placeholder, configuration);
}

const XMLElement *firstChildElement(const XMLNode &node)
{
    // Nodes that are not elements, such as text before the first tag, are stepped over.
    for (const XMLNode *child = node.firstChild; child; child = child->nextSibling) {
        if (const auto *element = dynamic_cast<const XMLElement *>(child))
            return element;
    }
    return nullptr;
}

// Whether the node's own configuration element of that name holds the property.
bool holdsLocalValue(const ProjectElement *node, const QString &configuration, const QString &name)
{
    const ProjectElement *holder = node->findConfiguration(configuration);
    return holder && holder->hasProperty(name);
}

} // namespace

// Lists the keys in the order of m_projects, leaving out entries whose key is empty.
QStringList ProjectTemplates::templateNames() const
{
    QStringList names;
    for (int i = 0; i < m_projects.count(); ++i) {
        if (!m_projects.at(i).key.isEmpty())
            names.append(m_projects.at(i).key);
    }
    return names;
}

// Sets the solution and project that the nested handlers read from the members, writes the project
// type, then applies the template's children to the project. The members are set before the
// checks, so they change even when the call returns early, and they stay set afterwards.
void ProjectTemplates::instantiateProject(ProjectElement *solution, ProjectElement *project,
                                          const XMLElement *templateElement, const QStringList &configurations)
{
    m_currentSolution = solution;
    m_currentProject = project;
    if (!projectSystem || !project || !templateElement)
        return;
    projectSystem->setPropertyByName(project, QStringLiteral("project_type"), commonConfiguration,
                                     attributeOf(*templateElement, "type"));
    applyTemplateContent(project, firstChildElement(*templateElement), configurations);
}

// Walks the sibling list from the given node in document order and hands each element to the
// handler for its tag. Folders and files come back here with their own children, so the depth
// follows the nesting of the template. Other tags are skipped, and an import does nothing without
// a current solution.
void ProjectTemplates::applyTemplateContent(ProjectElement *node, const XMLElement *first,
                                            const QStringList &configurations)
{
    if (!projectSystem || !node)
        return;
    for (const XMLNode *at = first; at; at = at->nextSibling) {
        const auto *element = dynamic_cast<const XMLElement *>(at);
        if (!element)
            continue;
        if (hasTag(*element, "folder"))
            applyFolder(node, *element);
        else if (hasTag(*element, "file"))
            applyFile(node, *element);
        else if (hasTag(*element, "property"))
            applyProperty(node, *element, false, configurations);
        else if (hasTag(*element, "solutionproperty"))
            applyProperty(node, *element, true, configurations);
        else if (hasTag(*element, "propertygroup"))
            applyPropertyGroup(node, *element, configurations);
        else if (hasTag(*element, "configuration"))
            applyConfiguration(*element, configurations);
        else if (hasTag(*element, "import") && m_currentSolution)
            projectSystem->importSolutionFile(m_currentSolution, attributeOf(*element, "name"), nullptr, nullptr);
    }
}

// Reuses a child of that name or creates a plain or dynamic folder, then applies the nested
// content to it. Applying a template again therefore fills the existing folder.
void ProjectTemplates::applyFolder(ProjectElement *node, const XMLElement &element)
{
    const QString name = attributeOf(element, "name");
    const QString filter = attributeOf(element, "filter");
    ProjectElement *folder = projectSystem->findChild(node, name);
    if (folder) {
        const ProjectElement *common = folder->findConfiguration(commonConfiguration);
        // An existing filter is kept; the template's filter only fills an empty one.
        if (!common || common->property(QStringLiteral("filter")).isEmpty())
            projectSystem->setPropertyByName(folder, QStringLiteral("filter"), commonConfiguration, filter);
    } else if (element.hasAttribute("path")) {
        // A dynamic folder to choose belongs to the New Project wizard.
        if (element.hasAttribute("choose"))
            return;
        // Created without a filter, because the filter goes to makeDynamicFolder together with the
        // path and the exclusions.
        folder = projectSystem->findOrCreateFolder(node, name, QString());
        projectSystem->makeDynamicFolder(folder, attributeOf(element, "path"), filter, element.hasAttribute("recurse"),
                                         attributeOf(element, "exclude"));
    } else {
        folder = projectSystem->findOrCreateFolder(node, name, filter);
    }
    // The nested content gets no configuration names, so its elements take a single pass with
    // their texts unchanged.
    applyTemplateContent(folder, firstChildElement(element), QStringList());
}

// Finds or adds the file by its name, then applies nested elements such as properties to the file
// itself.
void ProjectTemplates::applyFile(ProjectElement *node, const XMLElement &element)
{
    // Files copied from a source belong to the New Project wizard.
    if (element.hasAttribute("source"))
        return;
    QString name = attributeOf(element, "name");
    // Macros in a file name are expanded unless the element says "no". This is the opposite
    // default to applyProperty, which expands only on "yes".
    if (attributeOf(element, "expand").toLower() != QLatin1String("no"))
        name = projectSystem->expandMacros(node, name, commonConfiguration);
    ProjectElement *file = projectSystem->findFile(node, name);
    if (!file)
        file = projectSystem->addFile(node, name);
    applyTemplateContent(file, firstChildElement(element), QStringList());
}

// Writes one property to the node or to the current solution, once per pass. With the names Debug
// and Release, the configuration text "$(Configuration)" sets it in both, and an absent text sets
// it once in the common configuration.
void ProjectTemplates::applyProperty(ProjectElement *node, const XMLElement &element, bool onSolution,
                                     const QStringList &configurations)
{
    if (!element.hasAttribute("name") || !element.hasAttribute("value"))
        return;
    ProjectElement *target = onSolution ? m_currentSolution : node;
    if (!target)
        return;
    const QString name = attributeOf(element, "name");
    const QString configurationText = attributeOf(element, "configuration");
    for (const QString &pass : passesOf(configurationText, configurations, false)) {
        QString configuration = substituted(configurationText, pass);
        if (configuration.isEmpty())
            configuration = commonConfiguration;
        // A value already held in that configuration wins over the template. Only the target's own
        // elements count here, so an inherited value doesn't stop the write.
        if (holdsLocalValue(target, configuration, name))
            continue;
        QString value = attributeOf(element, "value");
        // Expansion uses the common configuration even when the value is stored in another one.
        if (attributeOf(element, "expand").toLower() == QLatin1String("yes"))
            value = projectSystem->expandMacros(target, value, commonConfiguration);
        projectSystem->setPropertyByName(target, name, configuration, value);
    }
}

// Unlike applyProperty, this does not skip a value that is already there: it passes that value to
// setPropertyGroupValue again, and takes the template's value only when the node has none of its
// own.
void ProjectTemplates::applyPropertyGroup(ProjectElement *node, const XMLElement &element,
                                          const QStringList &configurations)
{
    if (!element.hasAttribute("name"))
        return;
    const QString name = attributeOf(element, "name");
    const QString configurationText = attributeOf(element, "configuration");
    for (const QString &pass : passesOf(configurationText, configurations, false)) {
        QString configuration = substituted(configurationText, pass);
        if (configuration.isEmpty())
            configuration = commonConfiguration;
        const ProjectElement *holder = node->findConfiguration(configuration);
        const QString value = holder && holder->hasProperty(name) ? holder->property(name)
                                                                  : attributeOf(element, "value");
        // A name for which the project system finds no property group is passed over without
        // effect.
        if (PropertyValueGroupClass *group = projectSystem->findPropertyGroup(node, name))
            projectSystem->setPropertyGroupValue(node, configuration, group, value);
    }
}

// Brings one configuration into the current solution. A name this class's own findConfiguration
// knows goes through addTemplateConfigurations; otherwise an inheritance list creates or updates
// the configuration, and a plain element only adds it.
void ProjectTemplates::applyConfiguration(const XMLElement &element, const QStringList &configurations)
{
    if (!m_currentSolution)
        return;
    const QString nameText = attributeOf(element, "name");
    const QString inheritedText = attributeOf(element, "inherited_configurations");
    // Every given name gets a pass, even when the name text lacks the placeholder, because the
    // inherited list is substituted as well. Without given names there is one pass with both texts
    // as written.
    for (const QString &pass : passesOf(nameText, configurations, true)) {
        const QString name = substituted(nameText, pass);
        if (findConfiguration(name)) {
            addTemplateConfigurations(m_currentSolution, m_currentProject, name);
        } else if (element.hasAttribute("inherited_configurations")) {
            ProjectElement *holder = projectSystem->findConfiguration(m_currentSolution, name);
            if (!holder)
                holder = projectSystem->addConfiguration(m_currentSolution, name);
            const QString inherited = substituted(inheritedText, pass);
            projectSystem->setElementAttribute(holder, QStringLiteral("inherited_configurations"), inherited);
            // Empty parts are dropped, so "Debug;;Release" brings in two base configurations.
            for (const QString &base : inherited.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                addTemplateConfigurations(m_currentSolution, m_currentProject, base);
        } else if (!configurations.isEmpty() && !projectSystem->findConfiguration(m_currentSolution, name)) {
            // Reached only when configuration names were given and the solution doesn't have this
            // one yet, so it isn't added twice.
            projectSystem->addConfiguration(m_currentSolution, name);
        }
    }
}
