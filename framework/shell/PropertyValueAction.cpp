/*
 * Ties an action to one particular value of a setting. Switching the action on writes that value,
 * and settingChanged switches it on when the setting comes to hold it. Neither path switches it
 * off, which is left to the exclusive group its owner puts it in.
 */
#include "shell/PropertyValueAction.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/PropertyAction.h"

PropertyValueAction::PropertyValueAction(PropertyValue *value, const QString &valueText, const QIcon &icon,
                                         const QString &menuText, const QKeySequence &key, QObject *parent,
                                         const char *name)
    : AtriumAction(settingTitle(value), icon, menuText, key, parent, name, false)
{
    bind(value, valueText);
}

// The unnamed string is accepted but not used: the action's text is still the setting's title, as
// in the constructor it delegates to.
PropertyValueAction::PropertyValueAction(PropertyValue *value, const QString &valueText, const QString &,
                                         const QIcon &icon, const QString &menuText, const QKeySequence &key,
                                         QObject *parent, const char *name)
    : PropertyValueAction(value, valueText, icon, menuText, key, parent, name)
{
}

PropertyValueAction::PropertyValueAction(PropertyValue *value, const QString &valueText, const QString &menuText,
                                         const QKeySequence &key, QObject *parent, const char *name)
    : AtriumAction(settingTitle(value), menuText, key, parent, name, false)
{
    bind(value, valueText);
}

PropertyValueAction::PropertyValueAction(PropertyValue *value, const QString &valueText, const QString &,
                                         const QString &menuText, const QKeySequence &key, QObject *parent,
                                         const char *name)
    : PropertyValueAction(value, valueText, menuText, key, parent, name)
{
}

// Binding does not read the setting, so the action's state first follows it when settingChanged
// runs.
void PropertyValueAction::bind(PropertyValue *value, const QString &valueText)
{
    m_value = value;
    m_valueText = valueText;
    Q3Action::setStatusTip(settingDescription(value));
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &PropertyValueAction::settingChanged);
}

// Switching off writes nothing, because the setting then belongs to whichever action was switched
// on. With actions for "Tasks" and "Output", choosing "Output" writes "Output" once, and the
// "Tasks" action going off leaves it alone. The comparison also ends the round trip through
// settingChanged.
void PropertyValueAction::setOn(bool on)
{
    AtriumAction::setOn(on);
    if (on && m_value && m_value->getValue() != m_valueText)
        m_value->setValue(m_valueText);
}

void PropertyValueAction::settingChanged()
{
    if (m_value && m_value->getValue() == m_valueText)
        setOn(true);
}
