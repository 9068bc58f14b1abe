#pragma once

#include <QString>

// An internal failure of the engine; it reaches the owner of the context, not the script.
class ESFatalError
{
public:
    explicit ESFatalError(const QString &text) : message(text) {}

    QString message;
};
