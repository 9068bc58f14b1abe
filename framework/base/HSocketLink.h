#pragma once

#include "base/HDataLink.h"

// A TCP connection. Reads and writes move every byte asked for or throw; the link's own
// time-outs are not used, the socket's send and receive time-outs bound them instead.
class HSocketLink : public HDataLink
{
public:
    explicit HSocketLink(int descriptor);
    HSocketLink(const HSocketLink &) = delete;
    HSocketLink &operator=(const HSocketLink &) = delete;

    int read(void *buffer, int count) override;
    int write(const void *buffer, int count) override;

    virtual bool dataAvailable();
    virtual bool waitWritable(int seconds);

    bool setSendTimeout(int seconds);
    bool setReceiveTimeout(int seconds);
    bool setNoDelay(bool on);

    int descriptor = -1;
};
