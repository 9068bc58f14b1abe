#include "project/PropertyValueGroupValue.h"

#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupFile.h"
#include "properties/PropertyValueGroupClass.h"

#include <QMetaObject>

#include <cstring>

namespace {

bool hasTag(const XMLElement &element, const char *tag)
{
    const char *name = element.tagName();
    return name && std::strcmp(name, tag) == 0;
}

QString attributeText(const XMLElement &element, const char *name)
{
    return QString::fromUtf8(element.attribute(name));
}

template<typename Action>
void forEachChildElement(const XMLNode &node, Action action)
{
    for (const XMLNode *child = node.firstChild; child; child = child->nextSibling) {
        if (const auto *element = dynamic_cast<const XMLElement *>(child))
            action(*element);
    }
}

// Makes sure the file node of the item exists below the named folder with the item's file name.
void applyFileItem(ProjectSystem &system, ProjectElement *node, const XMLElement &item)
{
    ProjectElement *folder = system.findFolder(node, attributeText(item, "folder"));
    if (!folder)
        return;
    const QString name = attributeText(item, "name");
    const QString fileName = attributeText(item, "file_name");
    if (ProjectElement *file = system.findNodeByName(folder, name)) {
        if (file->fileName() != fileName)
            system.setFileNameProperty(file, fileName, true);
        return;
    }
    ProjectElement *file = system.addFile(folder, fileName);
    file->setName(name);
}

} // namespace

PropertyValueGroupValue::PropertyValueGroupValue(PropertyValueGroupClass *groupClass, ProjectElement *element,
                                                 const QString &configuration)
    : ProjectPropertyValue(groupClass, configuration, element)
    , m_groupClass(groupClass)
{
}

PropertyValueGroupValue::~PropertyValueGroupValue() = default;

PropertyValue *PropertyValueGroupValue::clone()
{
    return new PropertyValueGroupValue(m_groupClass, element(), configuration());
}

QString PropertyValueGroupValue::description() const
{
    QString text = m_groupClass ? m_groupClass->description() : QString();
    text += QStringLiteral("<ul>");
    if (const XMLElement *entry = PropertyValueGroupFile::findGroupEntry(m_groupClass, value())) {
        forEachChildElement(*entry, [&text](const XMLElement &item) {
            const bool hasName = item.hasAttribute("name");
            const bool hasValue = item.hasAttribute("value");
            QString shown;
            if (hasName && hasValue)
                shown = attributeText(item, "name") + QLatin1Char('=') + attributeText(item, "value");
            else if (hasName)
                shown = attributeText(item, "name");
            else if (hasValue)
                shown = attributeText(item, "value");
            if (item.hasAttribute("configuration"))
                shown += QStringLiteral(" (") + attributeText(item, "configuration") + QLatin1Char(')');
            text += QStringLiteral("<li><b>") + QString::fromUtf8(item.tagName()) + QStringLiteral("</b> ") + shown;
        });
    }
    text += QStringLiteral("</ul>");
    return text;
}

void PropertyValueGroupValue::setValue(const QString &text)
{
    if (!projectSystem || !element() || !m_groupClass)
        return;
    ProjectSystem &system = *projectSystem;
    ProjectElement *node = element();
    QString choice = text;
    const XMLElement *entry = PropertyValueGroupFile::findGroupEntry(m_groupClass, choice);
    if (!entry) {
        choice = m_groupClass->defaultValue();
        entry = PropertyValueGroupFile::findGroupEntry(m_groupClass, choice);
    }
    bool needsPackageCheck = false;
    if (entry) {
        forEachChildElement(*entry, [&](const XMLElement &item) {
            if (hasTag(item, "property")) {
                const PropertyClass *propertyClass = system.findPropertyClass(attributeText(item, "name"));
                if (!propertyClass)
                    return;
                QString itemConfiguration = attributeText(item, "configuration");
                if (itemConfiguration.isEmpty())
                    itemConfiguration = configuration();
                system.setPropertyValue(node, propertyClass, itemConfiguration, attributeText(item, "value"));
            } else if (hasTag(item, "file")) {
                applyFileItem(system, node, item);
            } else if (hasTag(item, "package")) {
                needsPackageCheck = true;
            }
        });
    }
    system.setPropertyValue(node, m_groupClass, configuration(), choice);
    if (needsPackageCheck)
        QMetaObject::invokeMethod(&system, &ProjectSystem::checkPackageDependencies, Qt::QueuedConnection);
}
