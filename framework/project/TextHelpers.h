#pragma once

#include <QString>

#include <cstdint>
#include <string>

// "0x" and the value in lower-case hexadecimal, padded with "0" to as many digits as the
// maximum has (at least 1, at most 8).
QString hexTextForRange(uint64_t value, uint64_t maximum);

// The text's 8-bit form.
std::string toStdString(const QString &text);

// The name of a rotated backup copy: ".bak" for number 1, ".bak.<number>" otherwise.
QString backupFileName(const QString &path, int number);

// The text without its trailing decimal digits.
QString stripTrailingDigits(const QString &text);
