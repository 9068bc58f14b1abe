/*
 * Default behaviour for a JTAG port, built on the setTMS, clock and fillBits that an
 * implementation supplies; the scan sequence and spare hooks do nothing unless overridden.
 */
#include "debug/TargetJTAGInterface.h"

TargetJTAGInterface::~TargetJTAGInterface() = default;

bool TargetJTAGInterface::isAvailable()
{
    return true;
}

void TargetJTAGInterface::resetToIdle()
{
    resetTap();
    goToIdle();
}

std::uint32_t TargetJTAGInterface::maxScanLength()
{
    return 8192;
}

void TargetJTAGInterface::clockCycles(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        clock();
}

void TargetJTAGInterface::spareTapHookA() {}

void TargetJTAGInterface::resetTap()
{
    setTMS(true);
    clockCycles(6);
}

bool TargetJTAGInterface::goToIdle()
{
    setTMS(false);
    return clock();
}

void TargetJTAGInterface::spareTapHookB() {}
void TargetJTAGInterface::spareTapHookC() {}

void TargetJTAGInterface::beginScanSequence() {}
void TargetJTAGInterface::endScanSequence() {}

void TargetJTAGInterface::packBits(std::uint64_t data, std::uint32_t lsb, std::uint32_t msb)
{
    // Stops after 64 bits, the width of data, leaving higher buffer bits alone. With lsb 8, msb 11
    // and data 5, bits 8 and 10 are set.
    for (std::uint32_t bit = lsb; bit <= msb && bit - lsb < 64; ++bit)
        fillBits(((data >> (bit - lsb)) & 1) != 0, bit, bit);
}
