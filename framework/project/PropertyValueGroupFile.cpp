/*
 * Turns a property-group XML file into group classes and answers what the chosen entries
 * contribute to a node in a configuration. Loading builds the list of groups, to which groups
 * owned by other files can be appended. The readers then go from each group to its current value
 * in the project system, from the value to an entry, and from the entry to the items whose
 * conditions hold. They collect options without changing the project, while applyChoices writes
 * the same kinds of items into ordinary properties.
 */
#include "project/PropertyValueGroupFile.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "preprocessor/XMLPP2.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyValueGroupClass.h"

#include <QFileInfo>

#include <cstring>

namespace {

using ProjectKeys::commonConfiguration;

// Without a project system the text is returned with its macros unexpanded.
QString expanded(const ProjectElement *node, const QString &text, const QString &configuration)
{
    return projectSystem ? projectSystem->expandMacros(node, text, configuration) : text;
}

} // namespace

// Only stores the path. Until load succeeds, the file has no groups of its own, though others can
// be added.
PropertyValueGroupFile::PropertyValueGroupFile(const QString &path)
    : m_path(path)
{
}

// Defined here because the header only forward-declares the types held by the unique pointers.
// Members go in reverse order of declaration, so the own groups are destroyed before the document
// they were built from.
PropertyValueGroupFile::~PropertyValueGroupFile() = default;

bool PropertyValueGroupFile::load(bool fromLibrary)
{
    auto document = std::make_unique<XMLDocument>(false);
    // On failure the function returns before touching any member, so the object keeps its former
    // document, groups and time stamp.
    if (!loadPreprocessedXml(document.get(), m_path, QString(), false) || !document->root)
        return false;
    if (!m_pinned)
        m_timeStamp = QFileInfo(m_path).lastModified();
    // Moving the pointer leaves the document at its address, so the elements handed to the groups
    // below belong to the document this object keeps.
    m_document = std::move(document);
    // As with the entries of a group, text between the groups ends the list.
    for (const XMLNode *child = m_document->root->firstChild; child; child = child->nextSibling) {
        const auto *element = dynamic_cast<const XMLElement *>(child);
        if (!element)
            break;
        // An element with another tag is skipped and the walk goes on, whereas a node that is not
        // an element ends it.
        if (!hasTag(*element, "group"))
            continue;
        // The vector owns the group and m_groups holds a plain pointer to it. That pointer stays
        // valid when the vector grows, since only the unique pointers move.
        m_ownGroups.push_back(std::make_unique<PropertyValueGroupClass>(*element, fromLibrary));
        m_groups.append(m_ownGroups.back().get());
    }
    return true;
}

// Tests for equality, not for a newer date, so an older copy put in place of the file also counts
// as a change.
bool PropertyValueGroupFile::isUpToDate() const
{
    return m_pinned || QFileInfo(m_path).lastModified() == m_timeStamp;
}

// Added groups come after the ones already listed, which matters to findGroup because it returns
// the first match.
void PropertyValueGroupFile::addClasses(const QList<PropertyValueGroupClass *> &groups)
{
    m_groups.append(groups);
}

void PropertyValueGroupFile::removeClasses(const QList<PropertyValueGroupClass *> &groups)
{
    // Matches by pointer, not by name, and deletes nothing: a different group of the same name
    // stays in the list.
    m_groups.removeIf([&groups](PropertyValueGroupClass *group) { return groups.contains(group); });
}

// Returns the first group with exactly this name, so an own group hides a merged one of the same
// name.
PropertyValueGroupClass *PropertyValueGroupFile::findGroup(const QString &name) const
{
    for (PropertyValueGroupClass *group : m_groups) {
        if (group->groupElement() && group->groupElement()->attributeText("name") == name)
            return group;
    }
    return nullptr;
}

// Null means that there is no project system, no group, or no entry for the current value. Callers
// treat all of these as nothing chosen.
const XMLElement *PropertyValueGroupFile::chosenEntry(const PropertyValueGroupClass *group,
                                                      const ProjectElement *node, const QString &configuration)
{
    if (!projectSystem)
        return nullptr;
    return group ? group->findGroupEntry(projectSystem->propertyValue(node, group, configuration)) : nullptr;
}

// Tests two independent conditions, and an item with neither applies everywhere. An item for Debug
// applies in Debug and in a configuration that inherits from Debug, but not in an unrelated
// Release.
bool PropertyValueGroupFile::applies(const XMLElement &item, const ProjectElement *node,
                                     const QString &configuration)
{
    if (item.hasAttribute("configuration")) {
        const QString wanted = item.attributeText("configuration");
        if (wanted != commonConfiguration && wanted != configuration
            && !(projectSystem && projectSystem->inheritedConfigurations(node, configuration).contains(wanted)))
            return false;
    }
    if (item.hasAttribute("property")) {
        // A condition on a property that no class describes never holds.
        const PropertyClass *propertyClass =
            projectSystem ? projectSystem->findPropertyClass(item.attributeText("property")) : nullptr;
        if (!propertyClass)
            return false;
        // The property's value at the node is compared as exact text, including case.
        if (projectSystem->propertyValue(node, propertyClass, configuration) != item.attributeText("property_value"))
            return false;
    }
    return true;
}

// Calls the action for each item with the given tag that applies, group by group in list order
// and, within an entry, in document order. The readers' results therefore start with the own
// groups. It is defined in this source file because only the methods here use it.
template<typename Action>
void PropertyValueGroupFile::forEachChosenItem(const ProjectElement *node, const QString &configuration,
                                               const char *tag, Action action) const
{
    for (const PropertyValueGroupClass *group : m_groups) {
        const XMLElement *entry = chosenEntry(group, node, configuration);
        if (!entry)
            continue;
        forEachChildElement(*entry, [&](const XMLElement &item) {
            if (hasTag(item, tag) && applies(item, node, configuration))
                action(item);
        });
    }
}

// A name LEVEL with the value 2 gives "-DLEVEL=2", and a name without a value attribute gives just
// "-DLEVEL". The texts are not macro-expanded here.
void PropertyValueGroupFile::cdefines(const ProjectElement *node, const QString &configuration,
                                      QStringList &list) const
{
    forEachChosenItem(node, configuration, "cdefine", [&list](const XMLElement &item) {
        QString definition = QStringLiteral("-D") + item.attributeText("name");
        if (item.hasAttribute("value"))
            definition += QLatin1Char('=') + item.attributeText("value");
        list.append(definition);
    });
}

// Does its own loop instead of using forEachChosenItem, because each group also defines a macro of
// its own name holding the choice, even when no entry matches.
void PropertyValueGroupFile::macros(const ProjectElement *node, const QString &configuration,
                                    QMap<QString, QString> &map) const
{
    if (!projectSystem)
        return;
    for (const PropertyValueGroupClass *group : m_groups) {
        const QString choice = projectSystem->propertyValue(node, group, configuration);
        // An insert replaces an earlier value of the same name, so later groups and the entry's
        // own macro items override what is already in the map.
        map.insert(group->groupElement()->attributeText("name"), choice);
        const XMLElement *entry = group->findGroupEntry(choice);
        if (!entry)
            continue;
        forEachChildElement(*entry, [&](const XMLElement &item) {
            if (hasTag(item, "macro") && applies(item, node, configuration))
                map.insert(item.attributeText("name"), item.attributeText("value"));
        });
    }
}

// Appends the same directories that includeDirectories returns, each with "-I" in front. Items
// without a value attribute are left out.
void PropertyValueGroupFile::includeOptions(const ProjectElement *node, const QString &configuration,
                                            QStringList &list) const
{
    forEachChosenItem(node, configuration, "cinclude", [&](const XMLElement &item) {
        if (item.hasAttribute("value"))
            list.append(QStringLiteral("-I") + expanded(node, item.attributeText("value"), configuration));
    });
}

QStringList PropertyValueGroupFile::includeDirectories(const ProjectElement *node, const QString &configuration) const
{
    QStringList list;
    forEachChosenItem(node, configuration, "cinclude", [&](const XMLElement &item) {
        if (item.hasAttribute("value"))
            list.append(expanded(node, item.attributeText("value"), configuration));
    });
    return list;
}

// Library names are expanded for the node and configuration. A name chosen by two groups appears
// twice.
QStringList PropertyValueGroupFile::libraries(const ProjectElement *node, const QString &configuration) const
{
    QStringList list;
    forEachChosenItem(node, configuration, "library", [&](const XMLElement &item) {
        list.append(expanded(node, item.attributeText("name"), configuration));
    });
    return list;
}

void PropertyValueGroupFile::packages(const ProjectElement *node, const QString &configuration,
                                      QStringList &list) const
{
    forEachChosenItem(node, configuration, "package", [&](const XMLElement &item) {
        list.append(expanded(node, item.attributeText("name"), configuration));
    });
}

// Appends to the node's properties, so a second call for the same node appends the same texts
// again.
void PropertyValueGroupFile::applyChoices(ProjectElement *node, const QString &configuration) const
{
    if (!projectSystem || !node)
        return;
    ProjectSystem &system = *projectSystem;
    for (const PropertyValueGroupClass *group : m_groups) {
        // Groups read from package libraries are skipped, although the readers above include them.
        if (group->isFromLibrary())
            continue;
        const QString choice = system.propertyValue(node, group, configuration);
        // Records the choice as "name=choice" in the common configuration, whatever configuration
        // was asked for and even when the choice has no entry.
        system.appendPropertyValue(node, commonConfiguration, system.generalProperty(ProjectSystem::Macros),
                                   group->groupElement()->attributeText("name") + QLatin1Char('=') + choice);
        const XMLElement *entry = group->findGroupEntry(choice);
        if (!entry)
            continue;
        // Maps each kind of item to the property that takes it. The text goes in without an option
        // prefix and without expansion: a cdefine LEVEL with the value 2 becomes "LEVEL=2".
        forEachChildElement(*entry, [&](const XMLElement &item) {
            QString target;
            QString text;
            if (hasTag(item, "cdefine")) {
                target = QStringLiteral("c_preprocessor_definitions");
                text = item.attributeText("name");
                if (item.hasAttribute("value"))
                    text += QLatin1Char('=') + item.attributeText("value");
            } else if (hasTag(item, "cinclude")) {
                target = QStringLiteral("c_user_include_directories");
                text = item.attributeText("value");
            } else if (hasTag(item, "library")) {
                target = QStringLiteral("linker_additional_files");
                text = item.attributeText("name");
            } else if (hasTag(item, "macro")) {
                target = QStringLiteral("macros");
                text = item.attributeText("name") + QLatin1Char('=') + item.attributeText("value");
            } else {
                return;
            }
            if (!applies(item, node, configuration))
                return;
            const PropertyClass *targetClass = system.findPropertyClass(target);
            if (!targetClass)
                return;
            // The item's own configuration decides where the text goes, not the one passed in. An
            // item for Debug that applies to an inheriting configuration is still written to
            // Debug.
            const QString targetConfiguration =
                item.hasAttribute("configuration") ? item.attributeText("configuration") : commonConfiguration;
            system.appendPropertyValue(node, targetConfiguration, targetClass, text);
        });
    }
}
