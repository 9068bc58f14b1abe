#pragma once

// The byte channel of a terminal widget. None of the operations may block: the terminal
// calls them from the GUI thread.
class TerminalWidgetIOInterface
{
public:
    virtual ~TerminalWidgetIOInterface() = default;

    // The flag is the channel's own; false or an exception when it cannot open.
    virtual bool open(int flag) = 0;
    virtual bool close() = 0;
    // The next received byte (0-255), or a negative value when none is waiting.
    virtual int readByte() = 0;
    // The byte when it was sent, -1 when the channel did not take it.
    virtual int writeByte(int byte) = 0;
};
