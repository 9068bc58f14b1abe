#pragma once

#include "project/ProjectPropertyValue.h"

// A project directory: writing it makes the resolved paths of the whole enclosing project stale.
class ProjectDirectoryProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    ~ProjectDirectoryProjectPropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    void setValue(const QString &text) override;
};
