#pragma once

#include "debug/RegisterDescription.h"

#include <QString>

#include <memory>
#include <vector>

class MemoryMapElement;
class XMLElement;

// A group of the CPU register description; its registers are read on first use.
struct RegisterGroup
{
    QString name;
    const XMLElement *element = nullptr;
    std::unique_ptr<RegisterList> registers;
    bool defaultVisible = false;
    bool defaultOpen = false;
};

// The register groups of one name in the project's memory map, merged.
struct PeripheralGroup
{
    QString name;
    std::vector<const MemoryMapElement *> elements;
    std::unique_ptr<RegisterList> registers;
    bool defaultVisible = false;
    bool defaultOpen = false;
};
