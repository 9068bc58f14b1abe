/*
 * Makes and reads string values; a new cell already counts one reference, which belongs to the
 * value that fromString returns.
 */
#include "script/ESValue.h"

#include "script/ESAtom.h"

ESValue ESValue::fromString(const QString &text)
{
    ESValue v;
    v.type = String;
    v.cell = new ESStringCell;
    v.cell->text = text;
    return v;
}

const QString &ESValue::stringText() const
{
    static const QString empty;
    if (type == Name)
        return atom->text;
    if (type == String)
        return cell->text;
    return empty;
}
