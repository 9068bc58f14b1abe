/*
 * Takes over an already open descriptor and closes it unless it is -1.
 */
#include "base/HServerSocketLink.h"

#include <unistd.h>

HServerSocketLink::HServerSocketLink(int descriptor)
    : HSocketLink(descriptor)
{
}

HServerSocketLink::~HServerSocketLink()
{
    if (descriptor != -1)
        ::close(descriptor);
}
