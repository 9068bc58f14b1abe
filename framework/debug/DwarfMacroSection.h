#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <vector>

class DwarfFile;
class DwarfReader;

// The macro units of ".debug_macro" (the GNU extension of version 4 and DWARF 5).
class DwarfMacroSection
{
public:
    DwarfMacroSection(bool bigEndian, DwarfFile *owner);

    void setSection(const std::uint8_t *data, std::uint32_t size);

    // The replacement text of the first definition of the name in the unit at the offset or
    // in the units it includes, "1" for a definition of the name alone; null when there is
    // none. Each unit is walked at most once, so include cycles end.
    const char *lookup(std::uint32_t offset, const QByteArray &name) const;

    void dump(std::FILE *stream) const;

private:
    struct Header
    {
        std::uint16_t version = 0;
        std::uint8_t flags = 0;
        std::uint32_t lineOffset = 0;
        unsigned offsetSize = 4;
        // Operand forms of the opcodes the unit declares: opcode, count, forms.
        struct Operands
        {
            std::uint8_t opcode = 0;
            std::uint32_t count = 0;
            const std::uint8_t *forms = nullptr;
        };
        std::vector<Operands> operands;
    };

    bool readHeader(DwarfReader &reader, Header &header) const;
    // Moves past the operands of an opcode other than a definition or an include; false when
    // the opcode is unknown.
    bool skipOperands(DwarfReader &reader, std::uint8_t opcode, const Header &header) const;
    const char *lookup(std::uint32_t offset, const QByteArray &name, std::vector<std::uint32_t> &walked) const;

    bool m_bigEndian = false;
    DwarfFile *m_owner = nullptr;
    const std::uint8_t *m_data = nullptr;
    std::uint32_t m_size = 0;
};
