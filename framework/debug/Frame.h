#pragma once

#include <cstdint>

// One frame of a stopped program's call stack; index 0 is the innermost. Register numbers are
// the debugger's own: a number with bit 31 set names a pair of registers, the low word's
// register in bits 0 to 7 and the high word's in bits 8 to 15.
class Frame
{
public:
    // What a frame answers for a register it does not know.
    static constexpr std::uint32_t unknownRegister = 0xFEFEFEFEu;

    Frame() = default;
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;
    virtual ~Frame();

    virtual void setRegister(std::int32_t number, std::uint32_t low, std::uint32_t high) = 0;
    virtual std::uint64_t getRegister(std::int32_t number) const = 0;
    virtual std::uint32_t pc() const = 0;
    virtual std::uint32_t query() const { return 0; }
    // The canonical frame address.
    virtual std::uint32_t frameAddress() const = 0;
};
