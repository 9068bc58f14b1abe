#pragma once

#include <QString>
#include <QStringView>

// The ANSI escape sequences that text logs keep in their stored text: ESC, "[", parameters
// made of digits and ";", and one final character. The text log measures, paints, copies
// and scans them through these helpers, so every reader agrees on where a sequence ends.
namespace AnsiEscape {

constexpr char16_t escapeCharacter = 27;
// An ESC "[" followed by a longer run of digits and ";" is no sequence: its ESC is a plain
// character. So no device output makes a reader hold or re-read an unbounded sequence.
constexpr int maximumParameterLength = 64;
// Parameter values saturate here; no SGR parameter is this large, so it changes nothing.
constexpr int parameterLimit = 1000;

// The bits of the cell attribute byte.
constexpr unsigned foregroundMask = 0x07;
constexpr unsigned backgroundMask = 0x38;
constexpr unsigned boldBit = 0x40;
constexpr unsigned underlineBit = 0x80;
// Foreground 0, background 7, neither bold nor underlined.
constexpr unsigned char defaultAttribute = 0x38;

struct Sequence {
    // Characters from the ESC to the final character; 0 when no sequence starts here.
    int length = 0;
    // The final character, or 0 when the text ends before it.
    char16_t finalCharacter = 0;
    int parametersStart = 0;
    int parametersLength = 0;

    bool isSequence() const { return length > 0; }
    bool isComplete() const { return finalCharacter != 0; }
    bool isSgr() const { return finalCharacter == u'm'; }
};

// The sequence that starts at the position of the text; a sequence cut off by the end of the
// text runs to that end.
Sequence sequenceAt(QStringView text, int position);

// Change masks: 1 foreground, 2 background, 4 font.
int applySgrParameter(int parameter, unsigned char &attribute);
// Applies every ";"-separated parameter in order (an empty one reads as 0); the changes' mask.
int applySgrParameters(QStringView parameters, unsigned char &attribute);
// The attribute after every SGR sequence of the text's first `end` characters.
unsigned char attributeAfter(QStringView text, int end, unsigned char attribute);
// The text without its sequences (the copy filter): the text in its 8-bit form, characters
// outside Latin-1 as "?".
QString stripSequences(const QString &text);

} // namespace AnsiEscape
