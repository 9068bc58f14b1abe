/*
 * Ties a slider to a Boolean setting: the constructor copies the value in and each click writes
 * the opposite back. A null setting gives an untitled slider that is off.
 */
#include "widgets/EnvironmentPropertyCheckSlider.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/PropertyClass.h"

void setCheckedWithTip(CheckSlider *slider, bool on)
{
    if (!slider)
        return;
    if (slider->isChecked() != on) {
        slider->setState(on ? 1 : 0);
        slider->update();
    }
    slider->setToolTip(slider->text() + (on ? QStringLiteral(" Enabled") : QStringLiteral(" Disabled")));
}

EnvironmentPropertyCheckSlider::EnvironmentPropertyCheckSlider(EnvironmentPropertyValue *setting, QWidget *parent,
                                                               const char *name)
    : CheckSlider(setting && setting->propertyClass() ? setting->propertyClass()->title() : QString(), parent, name)
    , m_setting(setting)
{
    connect(this, &QToolButton::clicked, this, &EnvironmentPropertyCheckSlider::toggle);
    setCheckedWithTip(this, m_setting && m_setting->boolValue());
}

void EnvironmentPropertyCheckSlider::toggle()
{
    if (!m_setting)
        return;
    // Derived from the setting, not the slider: if the setting became true elsewhere while the
    // slider shows off, a click stores false.
    const bool on = !m_setting->boolValue();
    setCheckedWithTip(this, on);
    m_setting->setValue(on);
}
