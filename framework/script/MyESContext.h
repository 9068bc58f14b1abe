#pragma once

#include "script/ESContext.h"

class AtriumScriptSystem;

// The context of a script-system run: processes window events while it runs, when asked to,
// and stops when the script system has been asked to stop.
class MyESContext : public ESContext
{
public:
    MyESContext(AtriumScriptSystem *system, bool processEvents);

    int poll() override;

    const bool processEvents;

private:
    AtriumScriptSystem *m_system;
};
