/*
 * Ties a checkable menu action to one choice of a property, so that a user's pick and a setOn call
 * both write the choice text to the value.
 */
#include "properties/EnvironmentAction.h"

#include "properties/PropertyValue.h"

EnvironmentAction::EnvironmentAction(PropertyValue *value, const QString &choice, QObject *parent)
    : QAction(parent)
    , m_value(value)
    , m_choice(choice)
{
    // Picking the choice from a menu switches it as setOn would.
    connect(this, &QAction::triggered, this, [this](bool checked) {
        if (checked && m_value)
            m_value->setValue(m_choice);
    });
}

EnvironmentAction::~EnvironmentAction() = default;

void EnvironmentAction::setOn(bool on)
{
    // setChecked does not emit triggered, so the handler above stays quiet and the value is
    // written below.
    setChecked(on);
    if (on && m_value)
        m_value->setValue(m_choice);
}
