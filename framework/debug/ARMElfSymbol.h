#pragma once

#include "debug/ElfSymbol.h"

class ElfFile;

// A symbol of an ARM file: Thumb code addresses lose their mode bit, and every address passes
// through the file's translation.
class ARMElfSymbol : public ElfSymbol
{
public:
    enum Kind { ArmCode = 0, ThumbCode = 1, Other = 2 };

    ARMElfSymbol(const QString &name, const ElfSymbolEntry &entry, int index, const ElfFile &file);
    ~ARMElfSymbol() override;

    std::uint32_t value() const override { return m_address; }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind = Other;
    std::uint32_t m_address = 0;
};
