#pragma once

#include "widgets/CheckSlider.h"

class EnvironmentPropertyValue;

// An on/off slider titled with a Boolean setting's title; a click flips and stores the setting.
// It reads the setting only when made and when clicked.
class EnvironmentPropertyCheckSlider : public CheckSlider
{
    Q_OBJECT

public:
    EnvironmentPropertyCheckSlider(EnvironmentPropertyValue *setting, QWidget *parent = nullptr,
                                   const char *name = nullptr);

public slots:
    void toggle();

private:
    EnvironmentPropertyValue *m_setting = nullptr;
};

// Sets the slider on or off (repainting only on a change) and its tip to its text followed by
// " Enabled" or " Disabled".
void setCheckedWithTip(CheckSlider *slider, bool on);
