#pragma once

#include "widgets/AtriumToolButton.h"

// A labelled command button in a ribbon panel.
class FluentToolButton : public AtriumToolButton
{
    Q_OBJECT

public:
    explicit FluentToolButton(QWidget *parent = nullptr, const char *name = nullptr);
};
