#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// A value that a target script hands to a target interface's script methods, or gets back.
// The script engine converts its own values to and from these, so the target interfaces do
// not depend on the engine.
class TargetScriptValue
{
public:
    enum Kind { Undefined, Boolean, Number, String, Array };

    TargetScriptValue() = default;
    static TargetScriptValue fromBool(bool value);
    static TargetScriptValue fromNumber(double value);
    static TargetScriptValue fromString(const QString &value);
    static TargetScriptValue fromArray(std::vector<double> elements);

    Kind kind() const { return m_kind; }
    bool isUndefined() const { return m_kind == Undefined; }
    bool boolean() const { return m_boolean; }
    double number() const { return m_number; }
    const QString &string() const { return m_string; }
    const std::vector<double> &elements() const { return m_elements; }

    // The script conversions: NaN and infinities give 0, otherwise the value modulo 2^32.
    std::uint32_t toUint32() const;
    std::int32_t toInt32() const;
    QString toString() const;
    // The elements cut to width bits; throws TargetScriptError "array argument expected" for
    // anything but an array.
    std::vector<std::uint32_t> arrayValues(int width) const;

private:
    double toNumber() const;

    Kind m_kind = Undefined;
    bool m_boolean = false;
    double m_number = 0;
    QString m_string;
    std::vector<double> m_elements;
};

// A script error raised by a method's argument conversion; the engine turns it into a script
// exception with the message.
struct TargetScriptError
{
    QString message;
};
