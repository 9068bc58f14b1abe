#pragma once

#include <QtGlobal>

class QString;
class VariableListBuilder;

// What the Debug script object needs of the IDE: the active project's symbols and the
// debugger of the current session (null objects mean "none").
class DebugScriptHost
{
public:
    virtual ~DebugScriptHost();

    // Whether the active project has an object file; then whether it defines the symbol.
    virtual bool hasObjectFile() const = 0;
    virtual bool symbolAddress(const QString &name, quint64 &address) const = 0;
    // Whether a debug session is there and its program is stopped.
    virtual bool programStopped() const = 0;
    // Evaluates the expression in frame 0 of the stopped program into the builder; a bad
    // expression or an unknown name throws ParserException.
    virtual void evaluate(const QString &expression, VariableListBuilder &builder) = 0;
    virtual QString functionContaining(quint32 address) const = 0;
};
