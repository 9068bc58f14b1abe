/*
 * Backs step tests with target memory and symbol addresses. ImageMemory answers reads from a byte
 * map that load, setWord and writeMemory fill, so a test can lay down an executable and then patch
 * words over it. CoreMemory offers the same interface but forwards to a simulator core, which lets
 * one piece of code run against either. symbolTable turns nm output into a map from name to
 * address.
 */
#pragma once

#include "ElfImage.h"
#include "RiscvToolchain.h"

#include "debug/TargetMemoryInterface.h"
#include "zezar/ZEZARSimulatorCore.h"

#include <QRegularExpression>

#include <cstdint>
#include <map>

// Target memory made of the bytes an executable loads; reads outside them fail.
class ImageMemory : public TargetMemoryInterface
{
public:
    ImageMemory() : TargetMemoryInterface(false, 4, false) {}

    void load(const ElfImage &image)
    {
        for (const ElfImage::Segment &segment : image.segments) {
            // Bytes already in the map stay unless a segment covers them, and where segments
            // overlap the later one wins.
            for (std::size_t i = 0; i < segment.bytes.size(); ++i)
                bytes[segment.address + std::uint32_t(i)] = segment.bytes[i];
        }
    }
    // Stores the word low byte first: 0x11223344 at 0x100 puts 0x44 at 0x100 and 0x11 at 0x103.
    void setWord(std::uint32_t address, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[address + std::uint32_t(i)] = std::uint8_t(value >> (8 * i));
    }

    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override
    {
        for (std::uint32_t i = 0; i < length; ++i)
            bytes[address + i] = data[i];
        return true;
    }
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override
    {
        // Counted before the lookup, so failed reads count too.
        ++reads;
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto found = bytes.find(address + i);
            // One gap fails the whole read, though the bytes before it are already in the buffer.
            if (found == bytes.end())
                return false;
            buffer[i] = found->second;
        }
        return true;
    }

    std::map<std::uint32_t, std::uint8_t> bytes;
    int reads = 0;
};

// The simulated hart's memory as a target's memory side.
class CoreMemory : public TargetMemoryInterface
{
public:
    explicit CoreMemory(ZEZARSimulatorCore &core) : TargetMemoryInterface(false, 4, false), m_core(core) {}

    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) override
    {
        return m_core.writeMemory(address, length, data);
    }
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) override
    {
        return m_core.readMemory(address, length, buffer);
    }

private:
    // Held by reference, so the core must outlive this object.
    ZEZARSimulatorCore &m_core;
};

// Every symbol of an executable by name, from one nm run.
inline std::map<QString, std::uint32_t> symbolTable(const QString &elf)
{
    std::map<QString, std::uint32_t> symbols;
    const ProgramRun run = runProgram(riscv::tool("riscv64-unknown-elf-nm"), {elf}, QDir::tempPath(), 60000);
    for (const QByteArray &line : run.out.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // An undefined symbol has no address and leaves two fields, so it is skipped along with
        // blank lines.
        if (fields.size() == 3)
            symbols[QString::fromLatin1(fields[2])] = fields[0].toUInt(nullptr, 16);
    }
    return symbols;
}
