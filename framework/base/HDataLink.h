#pragma once

#include "base/HIOInterface.h"

#include <QtGlobal>

// A data link: a byte pipe with flushing and time-outs.
class HDataLink : public HIOInterface
{
public:
    // Discards pending data; the base has none.
    virtual void flush();
    virtual void setTimeouts(qint32 readMilliseconds, qint32 writeMilliseconds);
    virtual void setTimeout(qint32 milliseconds);
    virtual int reserved1();
    virtual int reserved2();
    virtual int reserved3();
    virtual int reserved4();

    qint32 readTimeout = 1000;
    qint32 writeTimeout = 1000;
};
