#pragma once

// Views that step through located items (errors, matches) for the Locate Next and Locate
// Previous commands.
class LocateInterface
{
public:
    virtual ~LocateInterface() = default;

    virtual void locateNext() = 0;
    virtual void locatePrevious() = 0;
};
