/*
 * Keeps a data link and defines the destructor where HDataLink is complete, as deleting an owned
 * link requires.
 */
#include "base/HTransport.h"

#include "base/HDataLink.h"

HTransport::HTransport(HDataLink *link, bool ownsLink)
    : link(link)
    , ownsLink(ownsLink)
    , ownedLink(ownsLink ? link : nullptr)
{
}

HTransport::~HTransport() = default;
