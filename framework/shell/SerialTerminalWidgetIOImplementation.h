#pragma once

#include "shell/TerminalWidgetIOInterface.h"

#include <QString>

#include <memory>

class HSerialLink;

// A terminal channel over a serial port. The parameters are read when the port opens.
class SerialTerminalWidgetIOImplementation : public TerminalWidgetIOInterface
{
public:
    SerialTerminalWidgetIOImplementation();
    virtual ~SerialTerminalWidgetIOImplementation();

    // Throws HException when the port cannot be opened or set up.
    bool open(int flags) override;
    bool close() override;
    int readByte() override;
    int writeByte(int byte) override;
    bool isOpen() const { return link != nullptr; }

    QString portName;
    int baud = 9600;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 0;
    int flowControl = 0;
    bool dtr = false;
    std::unique_ptr<HSerialLink> link;
};

// The port parameters of the terminal emulator's setting texts.
int serialBaudRate(const QString &text);
int serialParity(const QString &text);
int serialStopBits(const QString &text);
int serialDataBits(const QString &text);
int serialFlowControl(const QString &text);
