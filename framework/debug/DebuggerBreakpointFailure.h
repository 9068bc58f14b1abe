#pragma once

#include <QString>

// Thrown when a breakpoint cannot be set; the message says why.
class DebuggerBreakpointFailure
{
public:
    explicit DebuggerBreakpointFailure(const QString &message) : m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};
