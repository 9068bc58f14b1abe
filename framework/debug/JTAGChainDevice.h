#pragma once

#include <QString>

#include <cstdint>

// One device of a JTAG scan chain as a chain scan finds it; the device nearest TDO comes first.
struct JTAGChainDevice
{
    QString name;         // from the device table; empty when unknown
    QString manufacturer; // from the table, or "0x%03x" of the manufacturer code
    std::uint32_t idcode = 0; // 0 for a device without one (BYPASS after reset)
    int type = 10;            // the table's type code; 10 when unknown
    int irBitsTowardsTdi = 0;
    int irBitsTowardsTdo = 0;
    int irLength = 0;
    bool irLengthDerived = false; // from the scan, not from the table
    std::uint32_t irCapture = 0;  // captured IR bits, bit 0 first, at most 32 kept
    int devicesTowardsTdi = 0;
    int devicesTowardsTdo = 0;
};
