/*
 * Reads array elements with 0 as the fallback and raises an exception for values that are not
 * Boolean.
 */
#include "debug/STAPLValue.h"

#include "debug/STAPLException.h"

STAPLValue STAPLValue::elementAt(const STAPLValue &value, qint64 index)
{
    // The 64-bit index is tested before it is narrowed to qsizetype, so a huge index cannot wrap
    // to a valid one.
    if (!value.isArray() || index < 0 || index >= value.elements.size())
        return integer(0);
    const qint32 element = value.elements.at(qsizetype(index));
    return integer(value.kind == BooleanArray ? (element != 0 ? 1 : 0) : element);
}

void checkBoolean(const STAPLTree *node, const STAPLValue &value)
{
    if (value.isArray())
        throw STAPLException(node, QStringLiteral("Boolean value '0' or '1' expected, evaluated an array"));
    if (value.scalar != 0 && value.scalar != 1)
        throw STAPLException(node, QStringLiteral("Boolean value '0' or '1' expected, evaluated '%1'").arg(value.scalar));
}
