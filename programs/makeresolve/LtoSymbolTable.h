#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class ElfSection;

// GCC's symbol table of an intermediate-language object (a ".gnu.lto_.symtab." section).
class LtoSymbolTable
{
public:
    // GCC's linker-plugin symbol kinds.
    enum Kind { Definition = 0, WeakDefinition = 1, Undefined = 2, WeakUndefined = 3, Common = 4 };

    struct Entry
    {
        QString name;
        int kind = 0;
        std::uint32_t slot = 0;
    };

    // The entries in table order; throws HException when an entry runs past the section.
    static std::vector<Entry> read(const ElfSection &section);
};
