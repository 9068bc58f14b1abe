/*
 * Holds a property value as plain text. The constructors with a value delegate to the first one,
 * which sets the flags, and then store their argument.
 */
#include "properties/SimplePropertyValue.h"

SimplePropertyValue::SimplePropertyValue(PropertyClass *propertyClass)
    : PropertyValue(propertyClass)
{
    setReadOnly(true);
    setDeleteWithList(true);
}

SimplePropertyValue::SimplePropertyValue(PropertyClass *propertyClass, const QString &text)
    : SimplePropertyValue(propertyClass)
{
    setValue(text);
}

SimplePropertyValue::SimplePropertyValue(PropertyClass *propertyClass, int number)
    : SimplePropertyValue(propertyClass)
{
    setValue(number);
}

SimplePropertyValue::~SimplePropertyValue() = default;

// The copy takes the class and the text; its flags are the constructor's defaults, even if they
// were changed on this value. The caller receives a new object.
PropertyValue *SimplePropertyValue::clone()
{
    return new SimplePropertyValue(propertyClass(), m_text);
}

void SimplePropertyValue::setValue(const QString &text)
{
    m_text = text;
}

QString SimplePropertyValue::value() const
{
    return m_text;
}
