/*
 * Keeps a property's value as plain text that starts as the property class's default and is
 * replaced unchecked by setValue; a null property class gives an empty default and description.
 */
#include "debug/TargetInterfacePropertyValue.h"

#include "properties/PropertyClass.h"

TargetInterfacePropertyValue::TargetInterfacePropertyValue(PropertyClass *propertyClass)
    : PropertyValue(propertyClass)
{
    m_text = propertyClass ? propertyClass->defaultValue() : QString();
}

TargetInterfacePropertyValue::~TargetInterfacePropertyValue() = default;

// Returns null, so callers get no copy to own.
PropertyValue *TargetInterfacePropertyValue::clone()
{
    return nullptr;
}

bool TargetInterfacePropertyValue::isInherited() const
{
    return true;
}

QString TargetInterfacePropertyValue::description() const
{
    return propertyClass() ? propertyClass()->description() : QString();
}

void TargetInterfacePropertyValue::setValue(const QString &text)
{
    m_text = text;
}

QString TargetInterfacePropertyValue::value() const
{
    return m_text;
}
