#pragma once

#include "project/ProjectPropertyValue.h"

// The solution's public configurations as one ";" list; writing it adds and removes configurations.
class PublicConfigurationsProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    ~PublicConfigurationsProjectPropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    void setValue(const QString &text) override;
    QString value() const override;
};
