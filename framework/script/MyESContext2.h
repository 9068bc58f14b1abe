#pragma once

#include "script/ESContext.h"

// The JavaScript console's context: events are processed every eleventh instruction, and
// the run goes on while the console's running flag is set.
class MyESContext2 : public ESContext
{
public:
    MyESContext2();

    int poll() override;

    int pollCount = 0;
    bool running = false;
};
