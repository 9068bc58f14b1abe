/*
 * Holds the value of a property group, whose text picks one entry of the group. Setting it writes
 * the entry's properties and files into the node and then stores the choice through the project
 * system. The reading methods look the entry up again from the current value each time, so they
 * keep no copy of it. Without a matching entry, the description falls back to the general text and
 * a property lookup gives an empty string.
 */
#include "project/PropertyValueGroupValue.h"

#include "base/Settings.h"
#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupFile.h"
#include "properties/PropertyValueGroupClass.h"

#include <QMetaObject>

#include <cstring>

namespace {

// Walks the element children of an entry in order up to the first node of another kind, for
// as long as the action answers true.
template<typename Action>
void forEachLeadingElement(const XMLElement &entry, Action action)
{
    for (const XMLNode *child = entry.firstChild; child; child = child->nextSibling) {
        const auto *element = dynamic_cast<const XMLElement *>(child);
        if (!element || !action(*element))
            return;
    }
}

// Makes sure the file node of the item exists below the named folder with the item's file name.
void applyFileItem(ProjectSystem &system, ProjectElement *node, const XMLElement &item)
{
    // The folder must already exist: without it the item is ignored, not created elsewhere.
    ProjectElement *folder = system.findFolder(node, item.attributeText("folder"));
    if (!folder)
        return;
    const QString name = item.attributeText("name");
    const QString fileName = item.attributeText("file_name");
    // The node is found by its name, not by its file name. When another choice names the same node
    // with a different file, the existing node is pointed to that file and no second one is added.
    if (ProjectElement *file = system.findNodeByName(folder, name)) {
        if (file->fileName() != fileName)
            system.setFileNameProperty(file, fileName, true);
        return;
    }
    ProjectElement *file = system.addFile(folder, fileName);
    // The node is created under its file name, so it needs the item's name for the lookup above to
    // find it next time.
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

// The new object shares the group class and the element with this one; neither is copied.
PropertyValue *PropertyValueGroupValue::clone()
{
    return new PropertyValueGroupValue(m_groupClass, element(), configuration());
}

// Builds HTML from the general description and a list of the chosen entry's items. An entry
// without children adds no list.
QString PropertyValueGroupValue::description() const
{
    QString text = propertyClass() ? propertyClass()->description() : QString();
    const XMLElement *entry = m_groupClass ? m_groupClass->findGroupEntry(value()) : nullptr;
    if (!entry || !entry->firstChild)
        return text;
    text += QStringLiteral("<ul>");
    // Attribute texts are escaped because they go into HTML. A cdefine item named LEVEL with the
    // value 2 for Debug is shown as "cdefine LEVEL=2(Debug)".
    forEachLeadingElement(*entry, [&text](const XMLElement &item) {
        text += QStringLiteral("<li><b>") + QString::fromUtf8(item.tagName()) + QStringLiteral("</b> ");
        if (item.hasAttribute("name")) {
            text += escapeHtml(item.attributeText("name"));
            if (item.hasAttribute("value"))
                text += QLatin1Char('=') + escapeHtml(item.attributeText("value"));
        } else if (item.hasAttribute("value")) {
            text += escapeHtml(item.attributeText("value"));
        }
        if (item.hasAttribute("configuration"))
            text += QLatin1Char('(') + escapeHtml(item.attributeText("configuration")) + QLatin1Char(')');
        text += QStringLiteral("</li>");
        return true;
    });
    text += QStringLiteral("</ul>");
    return text;
}

// Reads a property straight from the chosen entry, not from the node. The configuration must match
// exactly, with no fall back to the common or an inherited one.
QString PropertyValueGroupValue::groupPropertyValue(const QString &propertyName, const QString &configuration) const
{
    const XMLElement *entry = m_groupClass ? m_groupClass->findGroupEntry(value()) : nullptr;
    if (!entry)
        return QString();
    QString result;
    forEachLeadingElement(*entry, [&](const XMLElement &item) {
        if (hasTag(item, "property") && item.attributeText("name") == propertyName
            && item.attributeText("configuration") == configuration) {
            result = item.attributeText("value");
            // Answering false ends the walk, so the first match wins.
            return false;
        }
        return true;
    });
    return result;
}

// Applies the entry for the text to the node and stores the choice. Items are written over the
// node's present values, and those set by an earlier choice are not undone here.
void PropertyValueGroupValue::setValue(const QString &text)
{
    if (!projectSystem || !element() || !m_groupClass)
        return;
    ProjectSystem &system = *projectSystem;
    ProjectElement *node = element();
    QString choice = text;
    const XMLElement *entry = m_groupClass->findGroupEntry(choice);
    if (!entry) {
        // A text with no entry is replaced by the group's default, and the default is then also
        // what gets stored. If that has no entry either, no items are applied but the choice is
        // still stored.
        choice = m_groupClass->defaultValue();
        entry = m_groupClass->findGroupEntry(choice);
    }
    bool needsPackageCheck = false;
    if (entry) {
        forEachChildElement(*entry, [&](const XMLElement &item) {
            if (hasTag(item, "property")) {
                const PropertyClass *propertyClass = system.findPropertyClass(item.attributeText("name"));
                // An item for an unknown property is skipped, and the remaining items still run.
                if (!propertyClass)
                    return;
                QString itemConfiguration = item.attributeText("configuration");
                // An item that names no configuration is written to the configuration this value
                // belongs to.
                if (itemConfiguration.isEmpty())
                    itemConfiguration = configuration();
                system.setPropertyValue(node, propertyClass, itemConfiguration, item.attributeText("value"));
            } else if (hasTag(item, "file")) {
                applyFileItem(system, node, item);
            } else if (hasTag(item, "package")) {
                // Only a flag is set, so several package items lead to a single check.
                needsPackageCheck = true;
            }
        });
    }
    system.setPropertyValue(node, m_groupClass, configuration(), choice);
    // The queued call runs later from the event loop, after this method has returned and the
    // choice has been stored.
    if (needsPackageCheck)
        QMetaObject::invokeMethod(&system, &ProjectSystem::checkPackageDependencies, Qt::QueuedConnection);
}
