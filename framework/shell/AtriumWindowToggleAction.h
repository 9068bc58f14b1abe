#pragma once

#include "shell/AtriumAction.h"

// A distinct command class with the behaviour of its base.
class AtriumWindowToggleAction : public AtriumAction
{
    Q_OBJECT

public:
    AtriumWindowToggleAction(QObject *parent, const char *name);
};
