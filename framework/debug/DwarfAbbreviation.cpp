/*
 * Decodes one abbreviation declaration: a tag, a children flag and attribute and form pairs up to
 * a pair holding a zero. Implicit constants have their value in the declaration and take no bytes
 * in an entry, so they go to a separate list and the other one matches the entry's bytes.
 */
#include "debug/DwarfAbbreviation.h"

#include "debug/DwarfConstants.h"
#include "debug/DwarfNames.h"
#include "debug/DwarfReader.h"

bool DwarfAbbreviation::read(std::int32_t code, DwarfReader &reader)
{
    m_code = code;
    m_tag = reader.uleb();
    m_hasChildren = reader.u8() != 0;
    while (reader.ok()) {
        const std::uint32_t attribute = reader.uleb();
        const std::uint32_t form = reader.uleb();
        if (attribute == 0 || form == 0)
            break;
        if (form == Dwarf::DW_FORM_implicit_const)
            m_implicitConstants.emplace_back(attribute, reader.sleb());
        else
            m_attributeForms.emplace_back(attribute, form);
    }
    return reader.ok();
}

void DwarfAbbreviation::dump(std::FILE *stream) const
{
    std::fprintf(stream, "0x%x %s %s\n", unsigned(m_code), dwarfTagName(m_tag), dwarfChildrenName(m_hasChildren ? 1 : 0));
    for (const AttributeForm &declaration : m_attributeForms)
        std::fprintf(stream, "  %s %s\n", dwarfAttributeName(declaration.first), dwarfFormName(declaration.second));
}
