#pragma once

#include "debug/ExpressionValue.h"

#include <QString>

#include <cstdint>

// A location of the debugged program behind a Marker value: a variable, a register or a
// constant. Marker objects belong to the code that made them; values only point at them.
class MarkerType
{
public:
    virtual ~MarkerType();

    // Text of the location, with the address moved by offset bytes.
    virtual QString toText(int offset) const = 0;
    // The value now stored at the location.
    virtual ExpressionValue value() = 0;
    virtual bool equals(const MarkerType *other) const = 0;
    virtual bool lessThan(const MarkerType *other) const = 0;
    // Moves the marker to the location the text names.
    virtual void setLocationText(const QString &text) = 0;
    virtual QString registerName() const = 0;
    virtual bool addressLess(uint32_t a, uint32_t b) const = 0;
    // Optional name shown after the address; null for none.
    virtual const char *name() const = 0;
};
