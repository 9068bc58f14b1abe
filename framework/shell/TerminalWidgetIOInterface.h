#pragma once

// The byte channel of a terminal widget.
class TerminalWidgetIOInterface
{
public:
    virtual bool open(int flags) = 0;
    virtual bool close() = 0;
    // The next received byte, or -1 when none is waiting.
    virtual int readByte() = 0;
    // The byte when it was sent, -1 when the channel did not take it.
    virtual int writeByte(int byte) = 0;

protected:
    ~TerminalWidgetIOInterface() = default;
};
