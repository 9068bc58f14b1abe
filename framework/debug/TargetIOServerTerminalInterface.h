#pragma once

#include <QString>

// The debug terminal as the target I/O server sees it: output, and the lines the user typed.
class TargetIOServerTerminalInterface
{
public:
    virtual ~TargetIOServerTerminalInterface();

    virtual void write(const QString &text) = 0;
    // The oldest completed line, removed; a null text when no line is complete (an empty
    // completed line is an empty, non-null text).
    virtual QString readLine() = 0;
    virtual int completedLineCount() = 0;
    // The next typed character, removed: from the oldest line, a line feed for an empty
    // completed line, 0 when there is none.
    virtual int readCharacter() = 0;
    // A completed line exists or the line being typed is not empty.
    virtual bool characterAvailable() = 0;
};
