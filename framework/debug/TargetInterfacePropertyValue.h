#pragma once

#include "properties/PropertyValue.h"

// A property value that keeps its text itself, outside any project: the device type and the
// connection settings that a target interface owns.
class TargetInterfacePropertyValue : public PropertyValue
{
public:
    explicit TargetInterfacePropertyValue(PropertyClass *propertyClass);
    ~TargetInterfacePropertyValue() override;

    using PropertyValue::setValue;

    // No copies: the value belongs to its interface.
    PropertyValue *clone() override;
    bool isInherited() const override;
    QString description() const override;
    void setValue(const QString &text) override;
    QString value() const override;

private:
    QString m_text;
};
