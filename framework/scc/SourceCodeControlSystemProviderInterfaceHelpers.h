#pragma once

#include <list>

// What the IDE offers a source-control provider: running commands and logging. Plain C++ with
// no Qt, so provider libraries build against it alone; the virtual slot order is binary
// interface and must not change. The provider never deletes it.
class SourceCodeControlSystemProviderInterfaceHelpers
{
public:
    // Runs the command (the first argument is the program, found on the search path) and waits
    // for it; an empty directory means the IDE's current one. 0 when it exited with status 0.
    virtual int runCommand(std::list<const char *> arguments, const char *directory) = 0;
    // The lines of the last command, without line ends; valid until the next runCommand.
    virtual std::list<const char *> &getOutput() = 0;
    virtual std::list<const char *> &getErrorOutput() = 0;
    // Queues one line for the source-control log; answers 0.
    virtual int logMessage(const char *text) = 0;

protected:
    ~SourceCodeControlSystemProviderInterfaceHelpers() = default;
};
