#pragma once

// Receives the console output that a GDB server sends while the target runs or while it
// answers a monitor command. The link never deletes its sink.
class GdbServerClientLinkHelper
{
public:
    // text is NUL-terminated.
    virtual void consoleOutput(const char *text) = 0;

protected:
    ~GdbServerClientLinkHelper() = default;
};
