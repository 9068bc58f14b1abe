/*
 * Turns settings texts into port numbers and passes bytes to and from a serial link. The caller
 * sets portName, parameters and dtr before open, which reads them once; later changes wait for the
 * next open. Reads and writes without a link report failure through their return value.
 */
#include "shell/SerialTerminalWidgetIOImplementation.h"

#include "base/HSerialLink.h"

#include <QStringList>

#include <algorithm>

// Starts from the struct's defaults and overwrites only the fields whose text is recognised. For
// example "115200", "Even", "2", "7", "Hardware" gives 115200, 1, 2, 7, 2, while a baud text of
// "14400" is not in the list and leaves 9600.
SerialPortParameters SerialPortParameters::fromTexts(const QString &baud, const QString &parity,
                                                     const QString &stopBits, const QString &dataBits,
                                                     const QString &flowControl)
{
    static const QStringList rates{QStringLiteral("110"),   QStringLiteral("300"),   QStringLiteral("600"),
                                   QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                   QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                                   QStringLiteral("57600"), QStringLiteral("115200")};
    SerialPortParameters result;
    if (rates.contains(baud))
        result.baud = baud.toInt();
    if (parity == QLatin1String("Even"))
        result.parity = 1;
    else if (parity == QLatin1String("Odd"))
        result.parity = 2;
    if (stopBits == QLatin1String("1.5"))
        result.stopBits = 1;
    else if (stopBits == QLatin1String("2"))
        result.stopBits = 2;
    if (dataBits == QLatin1String("5") || dataBits == QLatin1String("6") || dataBits == QLatin1String("7"))
        result.dataBits = dataBits.toInt();
    if (flowControl == QLatin1String("Xon/Xoff"))
        result.flowControl = 1;
    else if (flowControl == QLatin1String("Hardware"))
        result.flowControl = 2;
    return result;
}

SerialTerminalWidgetIOImplementation::SerialTerminalWidgetIOImplementation() = default;

// Defined here because deleting the link needs the complete HSerialLink, which the header only
// forward-declares.
SerialTerminalWidgetIOImplementation::~SerialTerminalWidgetIOImplementation() = default;

// The flag is not used.
bool SerialTerminalWidgetIOImplementation::open(int)
{
    // The link has one and a half stop bits only as two.
    auto link = std::make_unique<HSerialLink>(portName, parameters.baud, parameters.dataBits, parameters.parity,
                                              parameters.stopBits, parameters.flowControl);
    link->setTimeouts(0, 0);
    link->setDTR(dtr);
    // Stored only once it is fully set up, so an exception from the lines above leaves m_link as
    // it was. A link that was already open is closed by this assignment, after the new one exists.
    m_link = std::move(link);
    return true;
}

bool SerialTerminalWidgetIOImplementation::close()
{
    m_link.reset();
    return true;
}

int SerialTerminalWidgetIOImplementation::readByte()
{
    if (!m_link)
        return -1;
    unsigned char byte = 0;
    // The byte is unsigned, so 0xFF comes back as 255 and cannot be confused with the -1 for no
    // data.
    return m_link->read(&byte, 1) == 1 ? byte : -1;
}

int SerialTerminalWidgetIOImplementation::writeByte(int byte)
{
    if (!m_link)
        return -1;
    // Only the low eight bits are sent and returned: 0x141 goes out as 0x41.
    const unsigned char value = static_cast<unsigned char>(byte);
    return m_link->write(&value, 1) == 1 ? value : -1;
}

int SerialTerminalWidgetIOImplementation::writeBytes(const char *bytes, int count)
{
    if (!m_link || count <= 0)
        return 0;
    // A negative result from the link is reported as 0 bytes taken, so a caller cannot tell an
    // error from a full port here.
    return std::max(0, m_link->write(bytes, count));
}

// The number is good only until the next close or open, since either may replace the link.
int SerialTerminalWidgetIOImplementation::descriptor() const
{
    return m_link ? m_link->fileDescriptor() : -1;
}
