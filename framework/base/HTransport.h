#pragma once

#include "base/HIOInterface.h"

#include <memory>

class HDataLink;

// The base of a protocol layer over a data link; a concrete transport implements read and
// write on top of the link.
class HTransport : public HIOInterface
{
public:
    // An owned link must have been made with new; the transport then deletes it.
    HTransport(HDataLink *link, bool ownsLink);
    ~HTransport() override;
    HTransport(const HTransport &) = delete;
    HTransport &operator=(const HTransport &) = delete;

    HDataLink *link = nullptr;
    bool ownsLink = false;

private:
    std::unique_ptr<HDataLink> ownedLink;
};
