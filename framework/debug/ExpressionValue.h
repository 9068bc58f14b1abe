/*
 * Declares the value type that the expression evaluator computes with, and the exception its
 * operators throw. A value is a tagged union: the kind says whether the payload is a number, a
 * double's bits or a pointer to a counted marker holder. Callers build one from C data, combine
 * values through the static operators, which may change their operands, and read the result with
 * the conversion methods or toText.
 */
#pragma once

#include <QString>

#include <cstdint>

class ExpressionParser;
class MarkerType;

// The one exception of the expression engine.
class ParserException
{
public:
    explicit ParserException(const QString &message) : m_message(message) {}
    explicit ParserException(const char *message) : m_message(QString::fromUtf8(message)) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};

// A value of the expression evaluator: a kind, a 64-bit payload, the width of the C type it
// stands for, a bit count for bit fields and, for strings, a text.
class ExpressionValue
{
public:
    // Says which union member is live and how its bits are read. Unset is the kind of a
    // default-constructed value, and the operators reject it on the left.
    enum Kind { Boolean = 0, Signed = 1, Unsigned = 2, String = 3, Marker = 4, Float = 5, Unset = 6 };

    ExpressionValue();
    explicit ExpressionValue(bool b);
    // The argument type selects Signed or Unsigned. A plain int fits several overloads equally
    // well and does not compile, hence casts such as int64_t(0) in the operators.
    ExpressionValue(int64_t v, int size, int bitCount = 0);
    ExpressionValue(uint64_t v, int size, int bitCount = 0);
    // The payload is what toInt64 returns for the string; the size is stored as given and not
    // checked against the text.
    ExpressionValue(const QString &text, int size, uint64_t payload = 0);
    ExpressionValue(const char *bytes, int length, bool escape, bool quote);
    ExpressionValue(double v, int size);
    // Does not take ownership, so the marker must outlive this value and its copies.
    explicit ExpressionValue(MarkerType *marker);
    // Parses text as a value of like's kind (a value edited in a debug view).
    ExpressionValue(const ExpressionValue &like, const QString &text);

    ExpressionValue(const ExpressionValue &other);
    ExpressionValue &operator=(const ExpressionValue &other);
    ~ExpressionValue();

    Kind kind() const { return static_cast<Kind>(m_kind); }
    int size() const { return m_size; }
    int bitCount() const { return m_bitCount; }
    QString text() const { return m_text; }
    // Changes how the payload is read, not the payload: 0x1FF reads as -1 through toInt64 once the
    // size is 1.
    void setSize(int size) { m_size = size; }

    // Null for other kinds as well as for a marker value built from null.
    MarkerType *marker() const;
    bool isNumeric() const { return m_kind == Signed || m_kind == Unsigned || m_kind == Float; }
    bool toBool() const { return firstByte() != 0; }
    int64_t toInt64() const;
    uint64_t rawBits() const;
    double toDouble() const;
    QString typeName(bool byteForChar) const;
    QString toText(int radix = 10, bool asUnsigned = false, bool asCharacter = false,
                   const QString &floatFormat = QString()) const;
    void setKind(Kind kind);
    bool equals(const ExpressionValue &other) const;
    void resolveMarker();

    // The C operators of the evaluator: the result takes the left operand's kind and size.
    // Marker operands are resolved in place; a Float right operand promotes the left one.
    static ExpressionValue add(ExpressionValue &left, ExpressionValue &right, ExpressionParser *parser);
    static ExpressionValue subtract(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue multiply(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue divide(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue modulo(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue equal(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue notEqual(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue less(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue greater(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue lessEqual(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue greaterEqual(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue bitAnd(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue bitOr(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue bitXor(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue logicalAnd(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue logicalOr(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue shiftLeft(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue shiftRight(ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue logicalNot(ExpressionValue &value);
    static ExpressionValue bitNot(ExpressionValue &value);
    static ExpressionValue negate(ExpressionValue &value);

private:
    // Shared by the copies of one marker value; the last copy to go deletes it. The count is a
    // plain int, so copies must not be made or dropped on several threads at once.
    struct MarkerHolder
    {
        int count = 1;
        MarkerType *marker = nullptr;
    };

    // The op numbers come from separate enums in the source file that overlap, so each helper must
    // be given constants from its own enum.
    static ExpressionValue arithmetic(int op, ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue compare(int op, ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue bitwise(int op, ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue logical(bool isAnd, ExpressionValue &left, ExpressionValue &right);
    static ExpressionValue shift(bool toLeft, ExpressionValue &left, ExpressionValue &right);

    unsigned firstByte() const;
    double payloadDouble() const;
    void setPayloadDouble(double v);
    void release();

    int32_t m_kind = Unset;
    // The holder is live only while m_kind is Marker, so kind and union must change together.
    union {
        uint64_t m_bits = 0;
        MarkerHolder *m_holder;
    };
    // Width in bytes, or the byte length given for a string; 0 for Boolean and Marker values.
    int32_t m_size = 2;
    // Width of a bit field, 0 for an ordinary value. Operators build their results without it.
    int32_t m_bitCount = 0;
    QString m_text;
};
