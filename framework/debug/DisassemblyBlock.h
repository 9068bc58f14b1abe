#pragma once

#include "debug/AddressLineMap.h"

#include <QStringList>

#include <cstdint>

// One listed range of the disassembly view: [begin, end), its lines and where each
// instruction's line is. Lines count from 1.
struct DisassemblyBlock
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    QStringList lines;
    AddressLineMap map;
};
