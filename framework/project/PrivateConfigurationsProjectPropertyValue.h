#pragma once

#include "project/ProjectPropertyValue.h"

// The solution's private (hidden) configurations as one ";" list; writing it adds and removes configurations.
class PrivateConfigurationsProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    ~PrivateConfigurationsProjectPropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    void setValue(const QString &text) override;
    QString value() const override;
};
