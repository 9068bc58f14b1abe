#pragma once

#include <QStringList>

class SymbolicDebuggerInterface;

// What the Debug script object needs of the command-line debug session: its debugger, the
// console to print on, one step of the session's poll and the way to end it.
class LoaderHost
{
public:
    virtual ~LoaderHost() = default;

    // None before the first debug session.
    virtual SymbolicDebuggerInterface *sessionDebugger() = 0;
    virtual void printText(const QString &text) = 0;
    virtual void printBlock(const QStringList &lines) = 0;
    // False when no session runs (any more): nothing can stop then.
    virtual bool pollSession() = 0;
    virtual void quitSession() = 0;
};
