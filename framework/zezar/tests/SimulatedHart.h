/*
 * Puts a hart together for a test: state, core and memory, with the memory configured from segment
 * texts, attached and reset before use. After that load copies an ELF image in and sets the pc,
 * and the caller drives the core directly.
 */
#pragma once

#include "ElfImage.h"

#include "zezar/StandardARMSimulatorMemoryImpl.h"
#include "zezar/ZEZARSimulatorCore.h"
#include "zezar/ZEZARTargetState.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <string>

// A hart with its state and memory, as the simulator target puts them together.
struct SimulatedHart
{
    // Both timer registers lie in the second default segment, 0x02000000 to 0x0200FFFF; other
    // segments have to cover them if a program uses the timer.
    static constexpr std::uint32_t timerAddress = 0x0200BFF8;
    static constexpr std::uint32_t comparatorAddress = 0x02004000;

    explicit SimulatedHart(const QList<QByteArray> &segments = {"RWX 0x80000000 0x8000000", "RW 0x02000000 0x10000"})
    {
        memory = std::make_unique<StandardARMSimulatorMemoryImpl>();
        configured = memory->configure(true, segments);
        // Attach comes before reset, so that the reset finds the memory it has to clear.
        core.attachMemory(memory.get(), timerAddress, comparatorAddress);
        core.reset(true);
    }

    // Downloads the image after the reset (which clears writable memory) and starts at its entry.
    bool load(const ElfImage &image)
    {
        if (!image.valid)
            return false;
        // A segment that cannot be written ends the load: earlier segments stay in memory and the
        // pc is not set.
        for (const ElfImage::Segment &segment : image.segments) {
            if (!core.writeMemory(segment.address, static_cast<std::uint32_t>(segment.bytes.size()),
                                  segment.bytes.data()))
                return false;
        }
        state.setPc(image.entry);
        return true;
    }

    bool load(const std::string &elf) { return load(ElfImage::read(elf)); }

    // Puts the bytes together in little-endian order whatever the host's order; setWord is its
    // counterpart.
    std::uint32_t word(std::uint32_t address)
    {
        std::uint8_t bytes[4] = {};
        core.readMemory(address, 4, bytes);
        return static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24));
    }

    void setWord(std::uint32_t address, std::uint32_t value)
    {
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        core.writeMemory(address, 4, bytes);
    }

    ZEZARTargetState state;
    // The core is built from state, so state must be declared before it.
    ZEZARSimulatorCore core{state};
    std::unique_ptr<StandardARMSimulatorMemoryImpl> memory;
    bool configured = false;
};
