#pragma once

#include <QString>

#include <cstdint>

// What the target I/O server asks of the window that debugs the program.
class TargetIOServerHelperFunctions
{
public:
    virtual ~TargetIOServerHelperFunctions();

    // The program reported a fatal condition: stop it and show the message.
    virtual void reportTargetError(const QString &message) = 0;
    virtual void stopTarget() = 0;
    // A request found no typed input; the terminal should be shown.
    virtual void inputWanted() = 0;
    virtual void outputWritten() = 0;
    virtual void targetExited(int code) = 0;
    virtual void loadDebugFile(const QString &file, std::uint32_t offset, const QString &breakpoint) = 0;
    virtual void unloadDebugFile(const QString &file) = 0;
};
