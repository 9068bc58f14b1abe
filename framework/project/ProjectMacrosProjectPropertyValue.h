#pragma once

#include "project/ProjectPropertyValue.h"

// Project macros: file names may use them, so writing them makes the enclosing project's resolved paths stale.
class ProjectMacrosProjectPropertyValue : public ProjectPropertyValue
{
public:
    using ProjectPropertyValue::ProjectPropertyValue;
    ~ProjectMacrosProjectPropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    void setValue(const QString &text) override;
};
