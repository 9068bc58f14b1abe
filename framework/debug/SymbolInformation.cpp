/*
 * Stores a symbol's facts as given and answers them through getters, some of them virtual so that
 * derived kinds can override them. stackUsageText asks stackUsage(), so overriding that one
 * changes the text too; a negative usage gives an empty text, while 0 gives "0".
 */
#include "debug/SymbolInformation.h"

// The end address is inclusive: 0x1000 with size 0x10 ends at 0x100F.
SymbolInformation::SymbolInformation(int kind, const QString &name, std::uint32_t address, std::uint32_t size,
                                     const QString &typeText, const QString &sectionName, const QString &fileName,
                                     int line, bool local, int stackUsage)
    : m_kind(kind)
    , m_name(name)
    , m_address(address)
    , m_size(size)
    , m_endAddress(address + size - 1)
    , m_typeText(typeText)
    , m_sectionName(sectionName)
    , m_fileName(fileName)
    , m_line(line)
    , m_local(local)
    , m_stackUsage(stackUsage)
{
}

SymbolInformation::~SymbolInformation() = default;

int SymbolInformation::line() { return m_line; }
QString SymbolInformation::fileName() { return m_fileName; }
QString SymbolInformation::typeText() { return m_typeText; }
int SymbolInformation::stackUsage() { return m_stackUsage; }

QString SymbolInformation::stackUsageText()
{
    const int usage = stackUsage();
    return usage < 0 ? QString() : QString::number(usage);
}

bool SymbolInformation::isCode() const { return false; }
bool SymbolInformation::isConstData() const { return false; }
bool SymbolInformation::isData() const { return false; }
