#pragma once

#include <QString>

// One native method of a script class: what a script sees (name, qualified name, declared
// argument count, help text) and the number the class's call dispatches on.
struct TargetScriptMethod
{
    QString name;
    QString qualifiedName;
    int argumentCount = 0;
    int flags = 0;
    int number = 0;
    QString help;
};

// The prototype object of a target interface's script class, as the script engine builds it:
// each method defined here becomes callable from scripts.
class TargetScriptPrototype
{
public:
    virtual ~TargetScriptPrototype();
    virtual void defineMethod(const TargetScriptMethod &method) = 0;
};
