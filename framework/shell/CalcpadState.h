#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The state of the programmer's calculator: operand width, mode (1 floating point, 2 binary,
// 10 decimal, 16 hexadecimal), the stack of raw 64-bit items (top last) and the tax rate.
struct CalcpadState {
    int width = 32;
    int mode = 16;
    std::vector<std::uint64_t> stack;
    double taxRate = 0.175;
};

// The result of one word: the failure text (empty on success) and what the console must do.
struct CalcpadWordResult {
    QString failure;
    bool clearConsole = false;
    int display = -1; // 1 show, 0 hide, -1 unchanged
};

// Processes one word on the state; a failed word may leave the state part-changed, so callers
// that need a line to apply whole keep a copy.
CalcpadWordResult processCalcpadWord(CalcpadState &state, const QString &word);

// The text of one stack item as the display shows it in the state's mode and width.
QString calcpadItemText(const CalcpadState &state, std::uint64_t item);
