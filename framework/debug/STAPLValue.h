#pragma once

#include <QList>

#include <cstdint>

class STAPLTree;

// A value of the STAPL evaluator: a 32-bit integer (Booleans are 1 and 0), or an array of
// integers or of bits, element 0 first.
struct STAPLValue
{
    enum Kind { Scalar = 0, IntegerArray = 1, BooleanArray = 2 };

    int kind = Scalar;
    qint32 scalar = 0;
    QList<qint32> elements;

    static STAPLValue integer(qint32 value)
    {
        STAPLValue v;
        v.scalar = value;
        return v;
    }
    bool isArray() const { return kind == IntegerArray || kind == BooleanArray; }

    // One element as a Scalar (a bit reduced to 0 or 1); 0 outside the array or for a scalar.
    static STAPLValue elementAt(const STAPLValue &value, qint64 index);
};

// Raises STAPLException at the node unless the value is the integer 0 or 1.
void checkBoolean(const STAPLTree *node, const STAPLValue &value);
