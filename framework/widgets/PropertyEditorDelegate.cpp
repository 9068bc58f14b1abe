/*
 * Runs the property dialog on its own clone of the value and writes accepted text into that clone,
 * not through the pointer passed in.
 */
#include "widgets/PropertyEditorDelegate.h"

#include "properties/PropertyValue.h"
#include "widgets/PropertyEditor.h"

#include <QWidget>

PropertyEditorDelegate::PropertyEditorDelegate(PropertyValue *value, QObject *parent)
    : QObject(parent), m_value(value ? value->clone() : nullptr)
{
}

// Defaulted here, where PropertyValue is complete, because unique_ptr must be able to delete it.
PropertyEditorDelegate::~PropertyEditorDelegate() = default;

void PropertyEditorDelegate::editProperty()
{
    if (!m_value)
        return;
    QString text;
    if (::editProperty(m_value.get(), qobject_cast<QWidget *>(parent()), &text))
        m_value->setValue(text);
}
