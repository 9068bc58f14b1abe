/*
 * Binds one property class to one tree node and one configuration, and forwards to the global
 * project system. The constructor settles the configuration name, and later reads and writes use
 * that stored name. Reads search through the project system, except for string lists, which come
 * from the node's own configuration element.
 */
#include "project/ProjectPropertyValue.h"

#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"

namespace {

using ProjectKeys::commonConfiguration;

QString boundConfiguration(const PropertyClass *propertyClass, const QString &configuration)
{
    // With no class to ask, the name given is kept.
    if (propertyClass && !propertyClass->isPerConfiguration())
        return commonConfiguration;
    return configuration;
}

} // namespace

ProjectPropertyValue::ProjectPropertyValue(PropertyClass *propertyClass, const QString &configuration,
                                           ProjectElement *element)
    : PropertyValue(propertyClass)
    , m_element(element)
    , m_configuration(boundConfiguration(propertyClass, configuration))
{
    setDeleteWithList(true);
}

ProjectPropertyValue::~ProjectPropertyValue() = default;

PropertyValue *ProjectPropertyValue::clone()
{
    return new ProjectPropertyValue(propertyClass(), m_configuration, m_element);
}

bool ProjectPropertyValue::isInherited() const
{
    // An unbound value has nothing stored locally, so it counts as inherited.
    if (!m_element || !propertyClass())
        return true;
    // The test looks at the node's own element for this configuration, so a value found on a
    // parent still counts as inherited.
    const ProjectElement *configurationElement = m_element->findConfiguration(m_configuration);
    return !configurationElement || !configurationElement->hasProperty(propertyClass()->name());
}

void ProjectPropertyValue::setValue(const QString &text)
{
    if (!m_element || !propertyClass() || !projectSystem)
        return;
    projectSystem->setPropertyValue(m_element, propertyClass(), m_configuration, text);
}

QString ProjectPropertyValue::value() const
{
    if (!propertyClass())
        return QString();
    if (propertyClass()->type() == PropertyClass::StringList) {
        // An editor shows what is stored here, not the list gathered on the way up.
        const ProjectElement *configurationElement = m_element ? m_element->findConfiguration(m_configuration) : nullptr;
        return configurationElement ? configurationElement->property(propertyClass()->name()) : QString();
    }
    // Without a project system there is no search, so the class default is the answer.
    if (!projectSystem)
        return propertyClass()->defaultValue();
    return projectSystem->propertyValue(m_element, propertyClass(), m_configuration);
}
