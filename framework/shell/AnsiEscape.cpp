/*
 * Finds escape sequences of the form ESC, "[", parameters, final character in text, and folds
 * their colour and style codes into a one-byte attribute. sequenceAt is the one parser:
 * attributeAfter and stripSequences both walk the text with it, moving one character on where
 * nothing is recognised and by the whole sequence length otherwise. No state is kept between
 * calls, so the caller carries the attribute from one piece of text to the next.
 */
#include "shell/AnsiEscape.h"

#include <algorithm>

namespace AnsiEscape {

namespace {
bool isParameterCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u';';
}
} // namespace

Sequence sequenceAt(QStringView text, int position)
{
    Sequence sequence;
    const int size = int(text.size());
    if (position < 0 || position + 1 >= size || text[position] != QChar(escapeCharacter) || text[position + 1] != u'[')
        return sequence;
    const int start = position + 2;
    int end = start;
    while (end < size && isParameterCharacter(text[end])) {
        // Checked before a character is accepted, so a run of exactly the maximum length still
        // passes; a longer one returns the untouched Sequence.
        if (end - start >= maximumParameterLength)
            return sequence;
        ++end;
    }
    sequence.parametersStart = start;
    sequence.parametersLength = end - start;
    if (end < size) {
        sequence.finalCharacter = text[end].unicode();
        sequence.length = end + 1 - position;
    } else {
        // The text ended inside the parameters: the length covers the rest, and finalCharacter is
        // left unset.
        sequence.length = end - position;
    }
    return sequence;
}

int applySgrParameter(int parameter, unsigned char &attribute)
{
    switch (parameter) {
    case 0: attribute = defaultAttribute; return 5;
    case 1: attribute |= boldBit; return 5;
    case 4: attribute |= underlineBit; return 4;
    case 22: attribute &= ~boldBit; return 5;
    case 24: attribute &= ~underlineBit; return 4;
    default: break;
    }
    if (parameter >= 30 && parameter <= 37) {
        attribute = (attribute & ~foregroundMask) | unsigned(parameter - 30);
        return 1;
    }
    if (parameter >= 40 && parameter <= 47) {
        // For example, 44 stores 4 << 3 = 32 in the background bits.
        attribute = (attribute & ~backgroundMask) | unsigned(parameter - 40) << 3;
        return 2;
    }
    return 0;
}

int applySgrParameters(QStringView parameters, unsigned char &attribute)
{
    int mask = 0;
    int value = 0;
    // Runs one step past the end to apply the last parameter; an empty list thus counts as a
    // single 0, a reset.
    for (int i = 0; i <= parameters.size(); ++i) {
        if (i == parameters.size() || parameters[i] == u';') {
            mask |= applySgrParameter(value, attribute);
            value = 0;
        } else if (value < parameterLimit) {
            // Clamping keeps long digit runs from overflowing int.
            value = std::min(value * 10 + (parameters[i].unicode() - u'0'), parameterLimit);
        }
    }
    return mask;
}

unsigned char attributeAfter(QStringView text, int end, unsigned char attribute)
{
    end = std::min(end, int(text.size()));
    for (int i = 0; i < end;) {
        const Sequence sequence = sequenceAt(text, i);
        if (!sequence.isSequence()) {
            ++i;
            continue;
        }
        // A sequence reaching beyond end is skipped without being applied.
        if (sequence.isSgr() && i + sequence.length <= end)
            applySgrParameters(text.mid(sequence.parametersStart, sequence.parametersLength), attribute);
        i += sequence.length;
    }
    return attribute;
}

QString stripSequences(const QString &text)
{
    // Characters outside Latin-1 are lost here.
    const QString latin = QString::fromLatin1(text.toLatin1());
    QString result;
    result.reserve(latin.size());
    for (int i = 0; i < latin.size();) {
        const Sequence sequence = sequenceAt(latin, i);
        if (sequence.isSequence()) {
            i += sequence.length;
            continue;
        }
        result += latin[i++];
    }
    return result;
}

} // namespace AnsiEscape
