#pragma once

#include "script/ESValue.h"

#include <QString>

// The result of one evaluation: normal (0) with the program's value, or throw (4) with the
// thrown value.
struct ESCompletion
{
    enum Type { Normal = 0, Throw = 4 };

    int type = Normal;
    ESValue value;
    QString text;
};
