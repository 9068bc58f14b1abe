#pragma once

#include "project/ProjectPropertyValue.h"

class PropertyValueGroupClass;

// The choice of a property group at a node: writing it applies the chosen entry's property
// and file items before the choice itself is stored.
class PropertyValueGroupValue : public ProjectPropertyValue
{
public:
    PropertyValueGroupValue(PropertyValueGroupClass *groupClass, ProjectElement *element,
                            const QString &configuration);
    ~PropertyValueGroupValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    // The group's description and a list of what the chosen entry sets.
    QString description() const override;
    void setValue(const QString &text) override;
    // The value of the chosen entry's property item for that property and configuration (an
    // item without a configuration matches only the empty one); null when there is none.
    QString groupPropertyValue(const QString &propertyName, const QString &configuration) const;

    PropertyValueGroupClass *groupClass() const { return m_groupClass; }

private:
    PropertyValueGroupClass *m_groupClass = nullptr;
};
