#pragma once

#include <QCheckBox>

class EnvironmentPropertyValue;

// A check box bound to a Boolean setting: a click stores the state at once, and a change made
// elsewhere shows without being written back.
class PropertyCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    PropertyCheckBox(EnvironmentPropertyValue *setting, const QString &text, QWidget *parent = nullptr);

    EnvironmentPropertyValue *setting() const { return m_setting; }

public slots:
    void stateChanged(int state);
    void propertyChanged();

private:
    EnvironmentPropertyValue *m_setting = nullptr;
};
