#pragma once

#include "debug/RegisterRule.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class DwarfFile;
class DwarfReader;

// The rule engine over a program's ".debug_frame": which rule recovers each register of the
// caller at a code address, and how much stack a function uses. Points into the program image
// and never copies the section.
class CallFrameInformation
{
public:
    CallFrameInformation(bool bigEndian, DwarfFile *owner);

    void setSection(bool adsLinked, const std::uint8_t *data, std::uint32_t size);
    void setLoadBias(std::uint32_t bias) { m_loadBias = bias; }
    std::uint32_t loadBias() const { return m_loadBias; }

    // Runs the frame program of the entry that covers the address (minus the load bias).
    // True when one was found; the rules are then in currentRules(). In stack-usage mode the
    // whole program runs and the largest CFA offset it reaches is kept.
    bool computeRegisters(std::uint32_t address, bool stackUsageMode = false);
    const RuleSet &currentRules() const { return m_rules; }
    // The largest CFA offset of the function at the address, or -1 without frame information.
    std::int32_t stackUsage(std::uint32_t address);

    void dump(std::FILE *stream);

    static constexpr std::int32_t cfaKey = -1;

private:
    enum class Step { Continue, Stop };

    struct Entry
    {
        std::uint32_t start = 0; // offset of the length field
        std::uint32_t body = 0; // offset after the identifier
        std::uint32_t next = 0; // offset of the following entry
        std::uint32_t identifier = 0;
        bool valid = false;
        bool passOver = false; // passed over: 64-bit or too short for an identifier
    };
    // The entry at the offset with its length checked against the section.
    Entry entryAt(std::uint32_t offset) const;
    // Reads the CIE fields up to its initial instructions; false for a damaged CIE.
    bool readCie(DwarfReader &reader, std::uint8_t &version, const char *&augmentation, std::uint8_t &addressSize,
                 std::uint8_t &segmentSize);
    Step step(DwarfReader &reader);
    Step advance(std::uint32_t location);
    RegisterRule &rule(std::int32_t reg) { return m_rules[reg]; }
    RegisterRule initialRule(std::int32_t reg) const;
    std::int32_t factored(std::uint32_t value) const;
    void printInstruction(DwarfReader &reader, std::FILE *stream);
    void updateMaxStack();

    bool m_adsLinked = false;
    const std::uint8_t *m_data = nullptr;
    std::uint32_t m_size = 0;
    RuleSet m_rules;
    RuleSet m_initialRules;
    std::vector<RuleSet> m_savedRules;
    std::uint32_t m_location = 0;
    std::uint32_t m_target = 0;
    std::int32_t m_codeAlignment = 1;
    std::int32_t m_dataAlignment = 1;
    std::uint32_t m_returnAddressRegister = 0;
    bool m_bigEndian = false;
    std::uint32_t m_loadBias = 0;
    std::int32_t m_maxStack = 0;
    DwarfFile *m_owner = nullptr;
};
