#pragma once

#include "properties/PropertyValue.h"

#include <QString>

class ProjectElement;

// The value of a project property at one node in one configuration. It keeps no text of its
// own: reads go through the property search and writes through the project system's setter,
// which records and signals them. The node must outlive the value.
class ProjectPropertyValue : public PropertyValue
{
public:
    // A class that is not per-configuration reads and writes "Common" whatever is asked. Owning
    // and non-owning lists alike delete the value with them.
    ProjectPropertyValue(PropertyClass *propertyClass, const QString &configuration, ProjectElement *element);
    ~ProjectPropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    bool isInherited() const override;
    void setValue(const QString &text) override;
    QString value() const override;

    ProjectElement *element() const { return m_element; }
    const QString &configuration() const { return m_configuration; }

private:
    ProjectElement *m_element = nullptr;
    QString m_configuration;
};
