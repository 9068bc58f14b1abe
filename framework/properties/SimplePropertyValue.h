#pragma once

#include "properties/PropertyValue.h"

// A free-standing value that only holds its text: read-only and deleted with its list unless
// the caller says otherwise.
class SimplePropertyValue : public PropertyValue
{
public:
    explicit SimplePropertyValue(PropertyClass *propertyClass);
    SimplePropertyValue(PropertyClass *propertyClass, const QString &text);
    SimplePropertyValue(PropertyClass *propertyClass, int number);
    ~SimplePropertyValue() override;

    using PropertyValue::setValue;

    PropertyValue *clone() override;
    void setValue(const QString &text) override;
    QString value() const override;

private:
    QString m_text;
};
