#pragma once

#include "debug/SymbolInformation.h"

class ElfSymbol;
class SymbolDetailsSource;

// A symbol of an ELF program whose declaration details are fetched from the debug information
// the first time a view asks for one of them: most symbols of a large program are never looked
// at.
class ELFSymbolInformation : public SymbolInformation
{
public:
    ELFSymbolInformation(SymbolDetailsSource *details, const ElfSymbol *symbol, int kind, const QString &name,
                         std::uint32_t address, std::uint32_t size, const QString &sectionName, bool local);
    ~ELFSymbolInformation() override;

    int line() override;
    QString fileName() override;
    QString typeText() override;
    int stackUsage() override;
    QString stackUsageText() override;
    bool isCode() const override { return m_isCode; }
    bool isConstData() const override { return m_isConstData; }
    bool isData() const override { return m_isData; }

    void setIsCode(bool on) { m_isCode = on; }
    void setIsConstData(bool on) { m_isConstData = on; }
    void setIsData(bool on) { m_isData = on; }
    const ElfSymbol *symbol() const { return m_symbol; }

    // Fetches the details once, also when nothing is found.
    void fill();

private:
    bool m_filled = false;
    SymbolDetailsSource *m_details = nullptr;
    const ElfSymbol *m_symbol = nullptr;
    bool m_isConstData = false;
    bool m_isData = false;
    bool m_isCode = false;
};
