#pragma once

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

class DwarfReader;

// One abbreviation declaration of a unit's table.
class DwarfAbbreviation
{
public:
    using AttributeForm = std::pair<std::uint32_t, std::uint32_t>; // attribute, form
    using ImplicitConstant = std::pair<std::uint32_t, std::int32_t>; // attribute, value

    // Reads the declaration after its code; false when the table ends inside it.
    bool read(std::int32_t code, DwarfReader &reader);

    std::int32_t code() const { return m_code; }
    std::uint32_t tag() const { return m_tag; }
    bool hasChildren() const { return m_hasChildren; }
    // In declaration order, without the implicit constants.
    const std::vector<AttributeForm> &attributeForms() const { return m_attributeForms; }
    const std::vector<ImplicitConstant> &implicitConstants() const { return m_implicitConstants; }

    void dump(std::FILE *stream) const;

private:
    std::int32_t m_code = 0;
    std::uint32_t m_tag = 0;
    bool m_hasChildren = false;
    std::vector<AttributeForm> m_attributeForms;
    std::vector<ImplicitConstant> m_implicitConstants;
};
