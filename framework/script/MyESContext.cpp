/*
 * Lets the script system end a run: poll() answers 0 once a stop has been requested, otherwise 1.
 */
#include "script/MyESContext.h"

#include "script/AtriumScriptSystem.h"

#include <QCoreApplication>

MyESContext::MyESContext(AtriumScriptSystem *system, bool processEvents)
    : processEvents(processEvents)
    , m_system(system)
{
    pollEnabled = true;
}

int MyESContext::poll()
{
    // Events come first, so a stop requested by one of them counts in this same poll.
    if (processEvents)
        QCoreApplication::processEvents();
    return m_system->stopRequested() ? 0 : 1;
}
