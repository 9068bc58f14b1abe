#pragma once

#include "project/ProjectPropertyValue.h"

// The configurations that the value's configuration inherits, as one ";" list.
class InheritedConfigurationsProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    ~InheritedConfigurationsProjectPropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    void setValue(const QString &text) override;
    QString value() const override;
};
