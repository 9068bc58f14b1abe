#pragma once

#include "script/ESValue.h"

// A script-level error: carries the thrown script value up to the evaluation.
class ESException
{
public:
    explicit ESException(const ESValue &thrown) : value(thrown) {}

    ESValue value;
};
