#pragma once

#include "debug/ElfRecords.h"

#include <QString>

#include <cstdint>

// One entry of an ElfFile's symbol table.
class ElfSymbol
{
public:
    ElfSymbol(const QString &name, const ElfSymbolEntry &entry, int index);
    ElfSymbol(const ElfSymbol &) = delete;
    ElfSymbol &operator=(const ElfSymbol &) = delete;
    virtual ~ElfSymbol();

    // The symbol's address: st_value here, a translated code address for ARM files.
    virtual std::uint32_t value() const;

    const QString &name() const { return m_name; }
    const ElfSymbolEntry &entry() const { return m_entry; }
    // Position in the symbol table; 0 is the null symbol.
    int index() const { return m_index; }

    std::uint8_t binding() const { return std::uint8_t(m_entry.st_info >> 4); }
    std::uint8_t type() const { return std::uint8_t(m_entry.st_info & 0xf); }
    std::uint32_t size() const { return m_entry.st_size; }
    std::uint16_t sectionIndex() const { return m_entry.st_shndx; }

    // False for the markers GCC puts into its intermediate-language objects.
    bool isNotLto() const { return !m_name.startsWith(QLatin1String("__gnu_lto")); }

    static bool lessByName(const ElfSymbol *a, const ElfSymbol *b) { return a->m_name < b->m_name; }
    static bool lessByValue(const ElfSymbol *a, const ElfSymbol *b) { return a->value() < b->value(); }

private:
    QString m_name;
    ElfSymbolEntry m_entry;
    int m_index = 0;
};

// The readable form of a C++ symbol name; other names, and names the demangler rejects, come
// back unchanged. The ADS (cfront) scheme is no longer in the system's demangler, so ADS-linked
// names get the standard scheme too.
QString demangleSymbolName(const QString &name, bool adsLinked);
