#pragma once

#include "base/HSocketLink.h"

// A connection accepted by HSynchronousServer; closed in the destructor.
class HServerSocketLink : public HSocketLink
{
public:
    explicit HServerSocketLink(int descriptor);
    ~HServerSocketLink() override;

    void requestClose() { closeRequested = true; }
    bool isCloseRequested() const { return closeRequested; }

    bool closeRequested = false;
};
