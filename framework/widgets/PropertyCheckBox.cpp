/*
 * Ties a check box to one environment setting through a pair of slots, one for each direction; a
 * missing setting leaves the box unchecked.
 */
#include "widgets/PropertyCheckBox.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyClass.h"

#include <QSignalBlocker>

PropertyCheckBox::PropertyCheckBox(EnvironmentPropertyValue *setting, const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , m_setting(setting)
{
    if (m_setting && m_setting->propertyClass())
        setWhatsThis(m_setting->propertyClass()->description());
    connect(this, &QCheckBox::stateChanged, this, &PropertyCheckBox::stateChanged);
    if (m_setting)
        connect(m_setting, &EnvironmentPropertyValue::changed, this, &PropertyCheckBox::propertyChanged);
    propertyChanged();
}

void PropertyCheckBox::stateChanged(int state)
{
    if (m_setting)
        m_setting->setValue(state != Qt::Unchecked);
}

void PropertyCheckBox::propertyChanged()
{
    // Without the blocker, setChecked could emit stateChanged and send the value straight back
    // into the setting that has just reported it.
    const QSignalBlocker blocker(this);
    setChecked(m_setting && m_setting->boolValue());
}
