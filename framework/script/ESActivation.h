#pragma once

#include "script/ESClass.h"

// The class of the variable objects of function calls; every operation is the default.
class ESActivation : public ESClass
{
public:
    ESActivation() : ESClass("activation") {}
};
