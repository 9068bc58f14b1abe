#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

// The host side of a target program's printf and scanf. Neither engine touches target
// memory: every argument is fetched, and every scanned value stored, through
// TargetArgumentAccess. A call-back may throw (HException for unreadable target memory or an
// exhausted argument list); the exception passes through the engine to its caller.

// Widths, precisions and the number of arguments one format may use are bounded, so a bad
// format from the target gets an error instead of a flood of output or argument reads.
inline constexpr int formatFieldLimit = 4096;
inline constexpr int formatArgumentLimit = 1024;

struct FormatSink
{
    // Characters produced so far, counted also when they are not stored.
    quint32 length = 0;
    // Size of the buffer; without a buffer, the limit for the call-back.
    qint32 capacity = 0;
    char *buffer = nullptr;
    // With a buffer too it receives every character.
    std::function<void(char character, FormatSink &sink)> putChar;
};

struct ScanSource
{
    bool fromString = false;
    // With fromString: the input, which ends at its end or its first NUL.
    QByteArray text;
    qsizetype position = 0;
    // Otherwise: the next input character (0 to 255) or -1, and the push-back.
    std::function<int()> nextChar;
    std::function<void(int character)> unreadChar;
};

struct TargetArgumentAccess
{
    std::function<qint32()> nextInt;
    std::function<qint32()> nextLong;
    std::function<qint64()> nextLongLong;
    std::function<double()> nextDouble;
    std::function<quint32()> nextPointer;
    // The target string read into host memory, or none for a null pointer.
    std::function<std::optional<QByteArray>()> nextString;
    // These take the count and store it through the next pointer argument.
    std::function<void(quint32 count)> storeCountLong;
    std::function<void(quint32 count)> storeCount;
    std::function<void(quint32 address, quint64 value)> storeChar;
    std::function<void(quint32 address, quint64 value)> storeShort;
    std::function<void(quint32 address, quint64 value)> storeInt;
    std::function<void(quint32 address, quint64 value)> storeLong;
    std::function<void(quint32 address, quint64 value)> storeLongLong;
    std::function<void(quint32 address, quint64 value)> storeIntegerChar;
    std::function<void(quint32 address, quint64 value)> storeIntegerShort;
    std::function<void(quint32 address, quint64 value)> storeIntegerInt;
    std::function<void(quint32 address, quint64 value)> storeIntegerLong;
    std::function<void(quint32 address, quint64 value)> storeIntegerLongLong;
    std::function<void(quint32 address, float value)> storeFloat;
    std::function<void(quint32 address, double value)> storeDouble;
    std::function<void(quint32 address, long double value)> storeLongDouble;
};

// Answers the sink's final length, or -1 when the format ends directly after a %, a field
// or the argument count passes its limit, or a needed call-back is missing. The format
// ends at its end or its first NUL.
int formatToSink(FormatSink &sink, const QByteArray &format, const TargetArgumentAccess &access);

// Answers the number of values stored, or -1 when the input ended before the first one.
// A field or argument count past its limit, or a missing call-back, ends the scan.
int __vfscanf(ScanSource &source, const QByteArray &format, const TargetArgumentAccess &access);

// Answers the new length.
quint32 sinkPut(FormatSink &sink, int character);

// The value of a digit in the radix (0-9, then letters from 10), or -1.
int digitValue(int character, int radix);
