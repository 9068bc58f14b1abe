#pragma once

#include "properties/PropertyClass.h"

// A macro shown as a read-only row of a property list: system macros of the program-wide list
// and the build macros of a project.
class MacroPropertyClass : public PropertyClass
{
public:
    MacroPropertyClass(const QString &macroName, bool system, const QString &description);
    ~MacroPropertyClass() override;

    // The name without the "$(" and ")" that the class name carries.
    const QString &macroName() const { return m_macroName; }

private:
    QString m_macroName;
};
