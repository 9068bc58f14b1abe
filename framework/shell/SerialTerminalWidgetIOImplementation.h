#pragma once

#include "shell/TerminalWidgetIOInterface.h"

#include <QString>

#include <memory>

class HSerialLink;

// The port parameters of the terminal emulator's settings texts.
struct SerialPortParameters {
    int baud = 9600;
    int dataBits = 8;
    // 0 none, 1 even, 2 odd.
    int parity = 0;
    // 0 one, 1 one and a half, 2 two.
    int stopBits = 0;
    // 0 none, 1 Xon/Xoff, 2 RTS/CTS.
    int flowControl = 0;

    // Texts are compared exactly; anything else gives the default of its field.
    static SerialPortParameters fromTexts(const QString &baud, const QString &parity, const QString &stopBits,
                                          const QString &dataBits, const QString &flowControl);
};

// The terminal emulator's channel to a serial port: open exactly while it holds a link. The
// port is non-blocking and nothing waits: a byte the driver cannot take is refused.
class SerialTerminalWidgetIOImplementation : public TerminalWidgetIOInterface
{
public:
    SerialTerminalWidgetIOImplementation();
    ~SerialTerminalWidgetIOImplementation() override;

    // Throws HException when the port cannot be opened or set up.
    bool open(int flag) override;
    bool close() override;
    int readByte() override;
    int writeByte(int byte) override;
    // As many of the bytes as the port takes at once: their count, 0 when none.
    int writeBytes(const char *bytes, int count);

    bool isOpen() const { return m_link != nullptr; }
    // The open device, or -1.
    int descriptor() const;

    QString portName;
    SerialPortParameters parameters;
    bool dtr = false;

private:
    std::unique_ptr<HSerialLink> m_link;
};
