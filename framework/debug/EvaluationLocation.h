#pragma once

#include "base/Path.h"

#include <QString>

class Frame;

// Where an expression is resolved: a program, a call frame (none outside a stop) and a source
// position whose scope applies instead of the frame's when its file is given.
struct EvaluationLocation
{
    QString module;
    Frame *frame = nullptr;
    Path file;
    int line = 0;
};
