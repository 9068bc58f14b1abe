#pragma once

#include "shell/AtriumAction.h"

class PropertyValue;

// A toggle command bound to a Boolean setting: it follows the setting and writes it when toggled.
class PropertyAction : public AtriumAction
{
    Q_OBJECT

public:
    PropertyAction(PropertyValue *value, const QString &text, const QIcon &icon, const QString &menuText,
                   const QKeySequence &key, QObject *parent, const char *name);
    PropertyAction(PropertyValue *value, const QIcon &icon, const QString &menuText, const QKeySequence &key,
                   QObject *parent, const char *name);
    PropertyAction(PropertyValue *value, QObject *parent, const char *name);
    PropertyAction(PropertyValue *value, const QIcon &icon, QObject *parent, const char *name);

    void setOn(bool on) override;
    PropertyValue *propertyValue() const { return m_value; }

public slots:
    void settingChanged();

private:
    void bind(PropertyValue *value);

    PropertyValue *m_value = nullptr;
};

// The title of a setting's property class, empty without one.
QString settingTitle(const PropertyValue *value);
QString settingDescription(const PropertyValue *value);
