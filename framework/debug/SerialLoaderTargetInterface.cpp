/*
 * Offers the settings of a serial link as four properties and makes an HSerialLink from their
 * current values. m_classes describes the properties and m_values holds their values under the
 * same index: 0 port, 1 baud rate, 2 byte size, 3 timeout. createLink reads by index, so the order
 * set in the constructor must be kept.
 */
#include "debug/SerialLoaderTargetInterface.h"

#include "base/HSerialLink.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"

SerialLoaderTargetInterface::SerialLoaderTargetInterface(ProjectTargetInterfaceHelperFunctions *callbacks)
    : LoaderTargetInterface(QStringLiteral("Serial Loader Target Interface"), callbacks)
{
    const QString group = QStringLiteral("Serial Port");
    m_classes[0] = std::make_unique<PropertyClass>(QStringLiteral("port"), PropertyClass::String, QString(), group,
                                                   QStringLiteral("Serial Port"),
                                                   QStringLiteral("The serial port to use."),
                                                   QStringLiteral("/dev/ttyS0"), 0);
    m_classes[1] = std::make_unique<PropertyClass>(QStringLiteral("baudrate"), PropertyClass::IntegerRange, 0, 115200,
                                                   QString(), group, QStringLiteral("Baud Rate"),
                                                   QStringLiteral("The baud rate to use."), 9600, 0);
    m_classes[2] = std::make_unique<PropertyClass>(
        QStringLiteral("bits"), PropertyClass::IntegerRange, 5, 8, QString(), group, QStringLiteral("Byte Size"),
        QStringLiteral("The number of bits of a byte transmitted and received."), 8, 0);
    m_classes[3] = std::make_unique<PropertyClass>(
        QStringLiteral("timeout"), PropertyClass::IntegerRange, 0, 10000, QString(), group,
        QStringLiteral("Timeout"), QStringLiteral("The communication timeout value in milliseconds."), 5000, 0);
    // Runs after all four classes exist, as each value is given a plain pointer to its class while
    // m_classes keeps ownership.
    for (int i = 0; i < 4; ++i)
        m_values[i] = std::make_unique<TargetInterfacePropertyValue>(m_classes[i].get());
}

SerialLoaderTargetInterface::~SerialLoaderTargetInterface() = default;

void SerialLoaderTargetInterface::appendProperties(PropertyValueList &list)
{
    for (const auto &value : m_values) {
        // A class that the list already holds is not added again. The list gets plain pointers,
        // and m_values goes on owning the values.
        if (!list.findByClass(value->propertyClass()))
            list.append(value.get());
    }
    LoaderTargetInterface::appendProperties(list);
}

std::unique_ptr<HDataLink> SerialLoaderTargetInterface::createLink()
{
    // The name passes through the local 8-bit encoding and back, so characters that encoding lacks
    // do not reach the link unchanged.
    return std::make_unique<HSerialLink>(QString::fromLocal8Bit(m_values[0]->value().toLocal8Bit()),
                                         m_values[1]->intValue(), m_values[2]->intValue(), 0, 0, 0);
}
