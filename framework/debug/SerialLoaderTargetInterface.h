#pragma once

#include "debug/LoaderTargetInterface.h"

class PropertyClass;
class TargetInterfacePropertyValue;

// The loader target on a serial port, set up by its four "Serial Port" properties.
class SerialLoaderTargetInterface : public LoaderTargetInterface
{
public:
    explicit SerialLoaderTargetInterface(ProjectTargetInterfaceHelperFunctions *callbacks);
    ~SerialLoaderTargetInterface() override;

    // The four connection values, then the device type while connected.
    void appendProperties(PropertyValueList &list) override;

    TargetInterfacePropertyValue *portValue() const { return m_values[0].get(); }
    TargetInterfacePropertyValue *baudRateValue() const { return m_values[1].get(); }
    TargetInterfacePropertyValue *bitsValue() const { return m_values[2].get(); }
    TargetInterfacePropertyValue *timeoutValue() const { return m_values[3].get(); }

protected:
    std::unique_ptr<HDataLink> createLink() override;

private:
    std::unique_ptr<PropertyClass> m_classes[4];
    std::unique_ptr<TargetInterfacePropertyValue> m_values[4];
};
