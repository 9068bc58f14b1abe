#pragma once

#include <cstdint>

// The register numbers the RISC-V debugger, its frames and its evaluator share. They are the
// RISC-V DWARF numbers except that 0 is the pc (x0 always reads zero and needs no number).
namespace ZEZARRegisterNumbers {

constexpr std::int32_t pc = 0;
constexpr std::int32_t ra = 1;
constexpr std::int32_t sp = 2;
constexpr std::int32_t firstFloat = 32;
constexpr std::int32_t firstCsr = 4096;
constexpr std::int32_t lastCsr = 8191;

// What a frame gives for a register it does not know.
constexpr std::uint32_t unknownValue = 0xFEFEFEFEu;

constexpr bool isInteger(std::int32_t number) { return number >= 1 && number < 32; }
constexpr bool isFloat(std::int32_t number) { return number >= firstFloat && number < firstFloat + 32; }
constexpr bool isCsr(std::int32_t number) { return number >= firstCsr && number <= lastCsr; }
// A negative number names two registers holding one 64-bit value.
constexpr bool isPair(std::int32_t number) { return number < 0; }
constexpr std::int32_t pairLow(std::int32_t number) { return number & 0xFF; }
constexpr std::int32_t pairHigh(std::int32_t number) { return (number >> 8) & 0xFF; }
constexpr std::int32_t pair(std::int32_t low, std::int32_t high)
{
    return std::int32_t(0x80000000u | (std::uint32_t(high & 0xFF) << 8) | std::uint32_t(low & 0xFF));
}
constexpr std::uint32_t csrOf(std::int32_t number) { return std::uint32_t(number - firstCsr); }

} // namespace ZEZARRegisterNumbers
