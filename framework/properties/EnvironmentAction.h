#pragma once

#include <QAction>
#include <QString>

class PropertyValue;

// One choice of a property in a menu: switching it on gives the value the choice text.
class EnvironmentAction : public QAction
{
public:
    // The value is not owned; it owns the action group that holds the action.
    EnvironmentAction(PropertyValue *value, const QString &choice, QObject *parent);
    ~EnvironmentAction() override;

    void setOn(bool on);

    PropertyValue *propertyValue() const { return m_value; }
    const QString &choice() const { return m_choice; }

private:
    PropertyValue *m_value = nullptr;
    QString m_choice;
};
