#pragma once

#include <QString>

// Where a STAPL run reports: the IDE's "STAPL Script" pane, or a test's record.
class STAPLLog
{
public:
    virtual ~STAPLLog();

    virtual void clear() = 0;
    virtual void beginGroup(const QString &text, int flags, int buildIndex) = 0;
    virtual void endGroup() = 0;
    // A diagnostic line "file(line): error: message", or plain output.
    virtual void processOutput(const QString &line, bool errorOutput) = 0;
    virtual void addMessage(const QString &text, int flags) = 0;
    virtual void addError(const QString &text) = 0;
};
