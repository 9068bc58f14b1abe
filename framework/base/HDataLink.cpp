/*
 * Stores the time-outs and does nothing on flush; setTimeout goes through the virtual setTimeouts,
 * so overriding that one method covers both calls.
 */
#include "base/HDataLink.h"

void HDataLink::flush()
{
}

void HDataLink::setTimeouts(qint32 readMilliseconds, qint32 writeMilliseconds)
{
    readTimeout = readMilliseconds;
    writeTimeout = writeMilliseconds;
}

void HDataLink::setTimeout(qint32 milliseconds)
{
    setTimeouts(milliseconds, milliseconds);
}

int HDataLink::reserved1()
{
    return 0;
}

int HDataLink::reserved2()
{
    return 0;
}

int HDataLink::reserved3()
{
    return 0;
}

int HDataLink::reserved4()
{
    return 0;
}
