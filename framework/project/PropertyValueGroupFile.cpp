#include "project/PropertyValueGroupFile.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "base/XMLPP2.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyValueGroupClass.h"

#include <QFileInfo>

#include <cstring>

namespace {

const QString commonConfiguration = QStringLiteral("Common");

bool hasTag(const XMLElement &element, const char *tag)
{
    const char *name = element.tagName();
    return name && std::strcmp(name, tag) == 0;
}

QString attributeText(const XMLElement &element, const char *name)
{
    return QString::fromUtf8(element.attribute(name));
}

// The element children of a node, skipping text and comments.
template<typename Action>
void forEachChildElement(const XMLNode &node, Action action)
{
    for (const XMLNode *child = node.firstChild; child; child = child->nextSibling) {
        if (const auto *element = dynamic_cast<const XMLElement *>(child))
            action(*element);
    }
}

QString expanded(const ProjectElement *node, const QString &text, const QString &configuration)
{
    return projectSystem ? projectSystem->expandMacros(node, text, configuration) : text;
}

} // namespace

PropertyValueGroupFile::PropertyValueGroupFile(const QString &path)
    : m_path(path)
{
}

PropertyValueGroupFile::~PropertyValueGroupFile() = default;

bool PropertyValueGroupFile::read(bool fromLibrary)
{
    auto document = std::make_unique<XMLDocument>(false);
    if (!loadPreprocessedXml(document.get(), m_path, QString(), false) || !document->root)
        return false;
    m_timeStamp = QFileInfo(m_path).lastModified();
    m_document = std::move(document);
    forEachChildElement(*m_document->root, [this, fromLibrary](const XMLElement &element) {
        if (!hasTag(element, "group"))
            return;
        m_ownGroups.push_back(std::make_unique<PropertyValueGroupClass>(element, fromLibrary));
        m_groups.append(m_ownGroups.back().get());
    });
    return true;
}

bool PropertyValueGroupFile::isUpToDate() const
{
    return QFileInfo(m_path).lastModified() == m_timeStamp;
}

void PropertyValueGroupFile::addGroups(const QList<PropertyValueGroupClass *> &groups)
{
    m_groups.append(groups);
}

void PropertyValueGroupFile::removeGroups(const QList<PropertyValueGroupClass *> &groups)
{
    m_groups.removeIf([&groups](PropertyValueGroupClass *group) { return groups.contains(group); });
}

PropertyValueGroupClass *PropertyValueGroupFile::findGroupClass(const QString &name) const
{
    for (PropertyValueGroupClass *group : m_groups) {
        if (group->groupElement() && attributeText(*group->groupElement(), "name") == name)
            return group;
    }
    return nullptr;
}

const XMLElement *PropertyValueGroupFile::findGroupEntry(const PropertyValueGroupClass *group,
                                                         const QString &name)
{
    if (!group || !group->groupElement())
        return nullptr;
    const XMLElement *found = nullptr;
    forEachChildElement(*group->groupElement(), [&found, &name](const XMLElement &entry) {
        if (!found && hasTag(entry, "groupEntry") && attributeText(entry, "name") == name)
            found = &entry;
    });
    return found;
}

const XMLElement *PropertyValueGroupFile::chosenEntry(const PropertyValueGroupClass *group,
                                                      const ProjectElement *node, const QString &configuration)
{
    if (!projectSystem)
        return nullptr;
    return findGroupEntry(group, projectSystem->propertyValue(node, group, configuration));
}

bool PropertyValueGroupFile::applies(const XMLElement &item, const ProjectElement *node,
                                     const QString &configuration)
{
    if (item.hasAttribute("configuration")) {
        const QString wanted = attributeText(item, "configuration");
        if (wanted != commonConfiguration && wanted != configuration
            && !(projectSystem && projectSystem->inheritedConfigurations(node, configuration).contains(wanted)))
            return false;
    }
    if (item.hasAttribute("property")) {
        // A condition on a property that no class describes never holds.
        const PropertyClass *propertyClass =
            projectSystem ? projectSystem->findPropertyClass(attributeText(item, "property")) : nullptr;
        if (!propertyClass)
            return false;
        if (projectSystem->propertyValue(node, propertyClass, configuration) != attributeText(item, "property_value"))
            return false;
    }
    return true;
}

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

void PropertyValueGroupFile::cdefines(const ProjectElement *node, const QString &configuration,
                                      QStringList &list) const
{
    forEachChosenItem(node, configuration, "cdefine", [&list](const XMLElement &item) {
        QString definition = QStringLiteral("-D") + attributeText(item, "name");
        if (item.hasAttribute("value"))
            definition += QLatin1Char('=') + attributeText(item, "value");
        list.append(definition);
    });
}

void PropertyValueGroupFile::macros(const ProjectElement *node, const QString &configuration,
                                    QMap<QString, QString> &map) const
{
    if (!projectSystem)
        return;
    for (const PropertyValueGroupClass *group : m_groups) {
        const QString choice = projectSystem->propertyValue(node, group, configuration);
        map.insert(attributeText(*group->groupElement(), "name"), choice);
        const XMLElement *entry = findGroupEntry(group, choice);
        if (!entry)
            continue;
        forEachChildElement(*entry, [&](const XMLElement &item) {
            if (hasTag(item, "macro") && applies(item, node, configuration))
                map.insert(attributeText(item, "name"), attributeText(item, "value"));
        });
    }
}

void PropertyValueGroupFile::includeOptions(const ProjectElement *node, const QString &configuration,
                                            QStringList &list) const
{
    forEachChosenItem(node, configuration, "cinclude", [&](const XMLElement &item) {
        if (item.hasAttribute("value"))
            list.append(QStringLiteral("-I") + expanded(node, attributeText(item, "value"), configuration));
    });
}

QStringList PropertyValueGroupFile::includeDirectories(const ProjectElement *node, const QString &configuration) const
{
    QStringList list;
    forEachChosenItem(node, configuration, "cinclude", [&](const XMLElement &item) {
        if (item.hasAttribute("value"))
            list.append(expanded(node, attributeText(item, "value"), configuration));
    });
    return list;
}

QStringList PropertyValueGroupFile::libraries(const ProjectElement *node, const QString &configuration) const
{
    QStringList list;
    forEachChosenItem(node, configuration, "library", [&](const XMLElement &item) {
        list.append(expanded(node, attributeText(item, "name"), configuration));
    });
    return list;
}

void PropertyValueGroupFile::packages(const ProjectElement *node, const QString &configuration,
                                      QStringList &list) const
{
    forEachChosenItem(node, configuration, "package", [&](const XMLElement &item) {
        list.append(expanded(node, attributeText(item, "name"), configuration));
    });
}

void PropertyValueGroupFile::applyChoices(ProjectElement *node, const QString &configuration) const
{
    if (!projectSystem || !node)
        return;
    ProjectSystem &system = *projectSystem;
    for (const PropertyValueGroupClass *group : m_groups) {
        if (group->isFromLibrary())
            continue;
        const QString choice = system.propertyValue(node, group, configuration);
        system.appendPropertyValue(node, commonConfiguration, system.generalProperty(ProjectSystem::Macros),
                                   attributeText(*group->groupElement(), "name") + QLatin1Char('=') + choice);
        const XMLElement *entry = findGroupEntry(group, choice);
        if (!entry)
            continue;
        forEachChildElement(*entry, [&](const XMLElement &item) {
            QString target;
            QString text;
            if (hasTag(item, "cdefine")) {
                target = QStringLiteral("c_preprocessor_definitions");
                text = attributeText(item, "name");
                if (item.hasAttribute("value"))
                    text += QLatin1Char('=') + attributeText(item, "value");
            } else if (hasTag(item, "cinclude")) {
                target = QStringLiteral("c_user_include_directories");
                text = attributeText(item, "value");
            } else if (hasTag(item, "library")) {
                target = QStringLiteral("linker_additional_files");
                text = attributeText(item, "name");
            } else if (hasTag(item, "macro")) {
                target = QStringLiteral("macros");
                text = attributeText(item, "name") + QLatin1Char('=') + attributeText(item, "value");
            } else {
                return;
            }
            if (!applies(item, node, configuration))
                return;
            const PropertyClass *targetClass = system.findPropertyClass(target);
            if (!targetClass)
                return;
            const QString targetConfiguration =
                item.hasAttribute("configuration") ? attributeText(item, "configuration") : commonConfiguration;
            system.appendPropertyValue(node, targetConfiguration, targetClass, text);
        });
    }
}
