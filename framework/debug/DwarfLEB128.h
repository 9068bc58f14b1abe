#pragma once

#include <cstdint>

// LEB128 numbers of the DWARF sections. Each reads at most limit bytes, advancing the cursor
// past every byte read, and stops after the first byte without the continuation bit. The
// result keeps the low 32 bits; longer numbers are consumed whole but cut to 32 bits.
std::uint32_t readULEB128(const std::uint8_t *&cursor, std::uint32_t limit);
// Sign-extended from bit 6 of the last byte when fewer than 32 bits were read.
std::int32_t readSLEB128(const std::uint8_t *&cursor, std::uint32_t limit);
