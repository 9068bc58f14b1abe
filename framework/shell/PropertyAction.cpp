/*
 * Keeps a toggle action and a Boolean setting in step in both directions. Each constructor ends in
 * bind, which takes over the setting's state and listens for changes; setOn writes to the setting,
 * and settingChanged reads from it through setOn.
 */
#include "shell/PropertyAction.h"

#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"

// Accepts null because constructors call it in their initialiser lists, before anything has
// checked the value.
QString settingTitle(const PropertyValue *value)
{
    return value && value->propertyClass() ? value->propertyClass()->title() : QString();
}

QString settingDescription(const PropertyValue *value)
{
    return value && value->propertyClass() ? value->propertyClass()->description() : QString();
}

PropertyAction::PropertyAction(PropertyValue *value, const QString &text, const QIcon &icon, const QString &menuText,
                               const QKeySequence &key, QObject *parent, const char *name)
    : AtriumAction(text, icon, menuText, key, parent, name, false)
{
    bind(value);
}

PropertyAction::PropertyAction(PropertyValue *value, const QIcon &icon, const QString &menuText,
                               const QKeySequence &key, QObject *parent, const char *name)
    : AtriumAction(settingTitle(value), icon, menuText, key, parent, name, false)
{
    bind(value);
}

PropertyAction::PropertyAction(PropertyValue *value, QObject *parent, const char *name)
    : AtriumAction(parent, name, false)
{
    setText(settingTitle(value));
    bind(value);
}

PropertyAction::PropertyAction(PropertyValue *value, const QIcon &icon, QObject *parent, const char *name)
    : AtriumAction(icon, parent, name, false)
{
    setText(settingTitle(value));
    bind(value);
}

// m_value is set before setOn runs, and the state passed is the setting's own, so binding writes
// nothing back.
void PropertyAction::bind(PropertyValue *value)
{
    m_value = value;
    setToggleAction(true);
    Q3Action::setStatusTip(settingDescription(value));
    if (value)
        setOn(value->boolValue());
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        connect(settings, &EnvironmentSettings::settingChanged, this, &PropertyAction::settingChanged);
}

// The setting is written only when it differs. A change notice caused by the write therefore comes
// back through settingChanged with equal values and stops there.
void PropertyAction::setOn(bool on)
{
    AtriumAction::setOn(on);
    if (m_value && m_value->boolValue() != on)
        m_value->setValue(on);
}

// The slot is not told which setting changed, so it simply reads its own again.
void PropertyAction::settingChanged()
{
    if (m_value)
        setOn(m_value->boolValue());
}
