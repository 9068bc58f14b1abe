/*
 * Describes an object of the debugged program and leaves the reading of values and the register
 * names to the evaluator. The evaluator and the type are plain pointers that copies share and the
 * destructor does not free, so both must outlive the objects that use them.
 */
#include "debug/VarInfo.h"

#include "debug/DwarfExpressionEvaluator.h"

VarInfo::VarInfo(DwarfExpressionEvaluator *evaluator, int kind, std::uint64_t location,
                 const DwarfDebuggingInformationEntry *type, int offset, int size, int bitOffset, int bitSize,
                 bool littleEndian, int pointerSize)
    : DebugMarkerType(kind, littleEndian, pointerSize, location, offset, size, bitOffset, bitSize)
    , m_type(type)
    , m_evaluator(evaluator)
{
}

// The register number takes the place of the address, and m_type stays null.
VarInfo::VarInfo(DwarfExpressionEvaluator *evaluator, std::uint32_t registerNumber, int size, bool littleEndian,
                 int pointerSize)
    : DebugMarkerType(RegisterLocation, littleEndian, pointerSize, registerNumber, 0, size, 0, 0)
    , m_evaluator(evaluator)
{
}

VarInfo::VarInfo(const VarInfo &other) = default;

VarInfo::~VarInfo() = default;

ExpressionValue VarInfo::value()
{
    return m_evaluator ? m_evaluator->readObject(this) : ExpressionValue();
}

void VarInfo::setLocationText(const QString &text)
{
    if (m_locationKind == RegisterLocation) {
        // Without an evaluator the number is -1, which is stored as an address with all 64 bits
        // set.
        const int number = m_evaluator ? m_evaluator->registerNumber(text) : -1;
        m_address = std::uint64_t(std::int64_t(number));
        return;
    }
    bool ok = false;
    const uint number = text.toUInt(&ok, 10);
    // Text that is not a decimal number, such as "0x10", or that exceeds 32 bits gives address 0.
    m_address = ok ? number : 0;
}

QString VarInfo::registerName() const
{
    return m_evaluator ? m_evaluator->registerName(std::uint32_t(m_address)) : QString();
}
