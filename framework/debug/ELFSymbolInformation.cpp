/*
 * Fetches a symbol's declaration details from the details source on the first getter call and
 * afterwards answers from what was stored. The getters here share fill(), which writes the base
 * class's fields, and then defer to SymbolInformation, so they can be called in any order.
 */
#include "debug/ELFSymbolInformation.h"

#include "debug/ElfDwarfObjectFileInterface.h"
#include "debug/SymbolDetailsSource.h"

ELFSymbolInformation::ELFSymbolInformation(SymbolDetailsSource *details, const ElfSymbol *symbol, int kind,
                                           const QString &name, std::uint32_t address, std::uint32_t size,
                                           const QString &sectionName, bool local)
    : SymbolInformation(kind, name, address, size, QString(), sectionName, QString(), 0, local, -1)
    , m_details(details)
    , m_symbol(symbol)
{
}

ELFSymbolInformation::~ELFSymbolInformation() = default;

void ELFSymbolInformation::fill()
{
    if (m_filled)
        return;
    // Set before the source is asked, so a lookup that throws is not repeated by the next getter.
    m_filled = true;
    if (!m_details)
        return;
    // A symbol of neither kind keeps the values the constructor passed to the base class.
    if (m_kind == ElfDwarfObjectFileInterface::VariableKind) {
        m_details->variableDetails(m_name, m_address, m_typeText, m_fileName, m_line);
    } else if (m_kind == ElfDwarfObjectFileInterface::FunctionKind) {
        m_details->functionDetails(m_address, m_fileName, m_line);
        m_stackUsage = m_details->stackUsage(m_address);
    }
}

int ELFSymbolInformation::line()
{
    fill();
    return SymbolInformation::line();
}

QString ELFSymbolInformation::fileName()
{
    fill();
    return SymbolInformation::fileName();
}

QString ELFSymbolInformation::typeText()
{
    fill();
    return SymbolInformation::typeText();
}

int ELFSymbolInformation::stackUsage()
{
    fill();
    return SymbolInformation::stackUsage();
}

QString ELFSymbolInformation::stackUsageText()
{
    fill();
    return SymbolInformation::stackUsageText();
}
