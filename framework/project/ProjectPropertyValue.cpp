#include "project/ProjectPropertyValue.h"

#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "properties/PropertyClass.h"

namespace {

const QString commonConfiguration = QStringLiteral("Common");
const QString hiddenKey = QStringLiteral("hidden");

QString boundConfiguration(const PropertyClass *propertyClass, const QString &configuration)
{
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
}

ProjectPropertyValue::~ProjectPropertyValue() = default;

PropertyValue *ProjectPropertyValue::clone()
{
    return new ProjectPropertyValue(propertyClass(), m_configuration, m_element);
}

bool ProjectPropertyValue::isInherited() const
{
    if (!m_element || !propertyClass())
        return true;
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
    if (!projectSystem)
        return propertyClass()->defaultValue();
    return projectSystem->propertyValue(m_element, propertyClass(), m_configuration);
}

void ProjectPropertyValue::setSolutionConfigurations(const QString &text, bool hidden)
{
    if (!projectSystem)
        return;
    ProjectSystem &system = *projectSystem;
    ProjectElement *solution = system.solutionOf(m_element);
    if (!solution)
        return;
    const QStringList wanted = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList current = system.configurationNames(
        solution, hidden ? ProjectSystem::IncludePrivate : ProjectSystem::IncludePublic);
    for (const QString &name : wanted) {
        if (name == commonConfiguration || current.contains(name))
            continue;
        // A configuration of the other kind changes kind rather than getting a twin.
        ProjectElement *configurationElement = solution->findConfiguration(name);
        if (!configurationElement)
            configurationElement = system.addConfiguration(solution, name);
        if (hidden)
            configurationElement->setProperty(hiddenKey, QStringLiteral("Yes"));
        else if (configurationElement->hasProperty(hiddenKey))
            configurationElement->removeProperty(hiddenKey);
    }
    for (const QString &name : current) {
        if (name == commonConfiguration || wanted.contains(name))
            continue;
        if (ProjectElement *configurationElement = solution->findConfiguration(name)) {
            system.removeChild(solution, configurationElement);
            delete configurationElement;
        }
    }
    emit system.configurationsChanged(solution);
}
