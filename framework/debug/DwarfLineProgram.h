#pragma once

#include <cstdint>
#include <vector>

class DwarfCompilationUnit;
class DwarfFile;
class DwarfReader;

// Runs the line-number program of one unit: fills the unit's directories and files, enters
// its rows into the file's line table and, without ".debug_aranges", derives the unit's
// address ranges. Headers of versions 2 to 5 are read; the program starts where the header
// length says, and opcodes it does not know are skipped by their declared operands.
class DwarfLineProgram
{
public:
    DwarfLineProgram(DwarfFile &file, DwarfCompilationUnit &unit, bool rangesRead);

    void run();

private:
    bool readHeader(DwarfReader &reader);
    bool readVersion4Tables(DwarfReader &reader);
    bool readVersion5Tables(DwarfReader &reader);
    // One value of an entry-format description; text for string forms, number otherwise.
    bool readFormValue(DwarfReader &reader, std::uint32_t form, std::uint32_t &number, const char *&text);
    void execute(DwarfReader &reader);
    void executeExtended(DwarfReader &reader, std::uint32_t position);
    void resetRegisters();
    void emitRow();
    void deriveRanges();

    DwarfFile &m_file;
    DwarfCompilationUnit &m_unit;
    bool m_rangesRead = false;
    const char *m_compilationDirectory = nullptr;
    std::uint32_t m_programOffset = 0; // of the unit_length field in ".debug_line"
    const std::uint8_t *m_programStart = nullptr;
    const std::uint8_t *m_programEnd = nullptr;

    std::uint32_t m_unitLength = 0;
    std::uint16_t m_version = 0;
    std::uint32_t m_headerLength = 0;
    std::uint8_t m_minimumInstructionLength = 1;
    bool m_defaultIsStmt = true;
    std::int8_t m_lineBase = 0;
    std::uint8_t m_lineRange = 1;
    std::uint8_t m_opcodeBase = 1;
    std::vector<std::uint8_t> m_standardOpcodeLengths;

    // State machine registers
    std::uint32_t m_address = 0;
    std::int32_t m_line = 1;
    std::uint32_t m_fileIndex = 1;
    bool m_isStmt = true;
    std::uint32_t m_lastSetAddress = 0;
    bool m_sequenceHasRows = false;

    // For the derived range of the unit
    bool m_emitted = false;
    std::uint32_t m_lowest = 0xffffffff;
    std::uint32_t m_highest = 0;
    std::uint32_t m_highestEnd = 0;
};
