#pragma once

#include "shell/AtriumAction.h"

class PropertyValue;

// A command standing for one value of a setting: on while the setting holds the value, and
// switching it on writes the value. Its owner makes it a toggle in an exclusive group.
class PropertyValueAction : public AtriumAction
{
    Q_OBJECT

public:
    PropertyValueAction(PropertyValue *value, const QString &valueText, const QIcon &icon, const QString &menuText,
                        const QKeySequence &key, QObject *parent, const char *name);
    PropertyValueAction(PropertyValue *value, const QString &valueText, const QString &text, const QIcon &icon,
                        const QString &menuText, const QKeySequence &key, QObject *parent, const char *name);
    PropertyValueAction(PropertyValue *value, const QString &valueText, const QString &menuText,
                        const QKeySequence &key, QObject *parent, const char *name);
    PropertyValueAction(PropertyValue *value, const QString &valueText, const QString &text, const QString &menuText,
                        const QKeySequence &key, QObject *parent, const char *name);

    void setOn(bool on) override;
    QString valueText() const { return m_valueText; }

public slots:
    void settingChanged();

private:
    void bind(PropertyValue *value, const QString &valueText);

    PropertyValue *m_value = nullptr;
    QString m_valueText;
};
