#include "shell/SerialTerminalWidgetIOImplementation.h"

#include "base/HSerialLink.h"

#include <QStringList>

SerialTerminalWidgetIOImplementation::SerialTerminalWidgetIOImplementation() = default;

SerialTerminalWidgetIOImplementation::~SerialTerminalWidgetIOImplementation() = default;

bool SerialTerminalWidgetIOImplementation::open(int)
{
    link.reset();
    auto opened = std::make_unique<HSerialLink>(portName, baud, dataBits, parity, stopBits, flowControl);
    // Nothing waits for the device: a transfer moves what it can at once.
    opened->setTimeouts(0, 100);
    opened->setDTR(dtr);
    link = std::move(opened);
    return true;
}

bool SerialTerminalWidgetIOImplementation::close()
{
    link.reset();
    return true;
}

int SerialTerminalWidgetIOImplementation::readByte()
{
    if (!link)
        return -1;
    unsigned char byte = 0;
    return link->read(&byte, 1) == 1 ? int(byte) : -1;
}

int SerialTerminalWidgetIOImplementation::writeByte(int byte)
{
    if (!link)
        return -1;
    const unsigned char out = static_cast<unsigned char>(byte);
    return link->write(&out, 1) == 1 ? int(out) : -1;
}

int serialBaudRate(const QString &text)
{
    static const QStringList rates{QStringLiteral("110"),   QStringLiteral("300"),   QStringLiteral("600"),
                                   QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                   QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                                   QStringLiteral("57600"), QStringLiteral("115200")};
    return rates.contains(text) ? text.toInt() : 9600;
}

int serialParity(const QString &text)
{
    if (text == QLatin1String("Even"))
        return 1;
    if (text == QLatin1String("Odd"))
        return 2;
    return 0;
}

int serialStopBits(const QString &text)
{
    if (text == QLatin1String("1.5"))
        return 1;
    if (text == QLatin1String("2"))
        return 2;
    return 0;
}

int serialDataBits(const QString &text)
{
    if (text == QLatin1String("5") || text == QLatin1String("6") || text == QLatin1String("7"))
        return text.toInt();
    return 8;
}

int serialFlowControl(const QString &text)
{
    if (text == QLatin1String("Xon/Xoff"))
        return 1;
    if (text == QLatin1String("Hardware"))
        return 2;
    return 0;
}
