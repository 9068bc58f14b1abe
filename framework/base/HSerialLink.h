#pragma once

#include "base/HDataLink.h"

class QString;
struct termios;

// A serial port driven through termios. Reads and writes never throw: they answer short
// counts when the time-out passes.
class HSerialLink : public HDataLink
{
public:
    // parity: 0 none, 1 even, 2 odd; stopBits: nonzero for two; flowControl: 0 none,
    // 1 software, 2 hardware. Throws HException when the port cannot be opened or set up.
    HSerialLink(const QString &device, int bitRate, int dataBits, int parity, int stopBits,
                int flowControl);
    ~HSerialLink() override;
    HSerialLink(const HSerialLink &) = delete;
    HSerialLink &operator=(const HSerialLink &) = delete;

    int read(void *buffer, int count) override;
    int write(const void *buffer, int count) override;
    void flush() override;

    // Raises or drops the DTR line; false when the device refuses.
    bool setDTR(bool on);
    // The open device, for waiting until it can take more.
    int fileDescriptor() const { return descriptor; }

    // The termios speed constant of a bit rate; other rates are answered unchanged.
    static unsigned speedConstant(int bitRate);
    // Makes the attributes raw and applies the port settings to them.
    static void applySettings(termios &settings, int bitRate, int dataBits, int parity,
                              int stopBits, int flowControl);

private:
    int transfer(void *buffer, int count, bool reading, qint32 timeout);

    int descriptor = -1;
};
