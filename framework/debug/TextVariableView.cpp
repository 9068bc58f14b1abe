/*
 * Builds text from a walk over values. Scalars go through addValue and aggregates through begin
 * and end, and both use appendItem to place separators, types and names. m_atStart suppresses the
 * separator before the first item of a level, m_depth tells top-level items from members, and
 * m_savedShowName restores the naming rule when an aggregate closes. Each begin call therefore
 * needs its matching end call.
 */
#include "debug/TextVariableView.h"

#include <algorithm>
#include <climits>

namespace {

bool isCharacterType(const QString &typeName)
{
    return typeName == QLatin1String("char") || typeName == QLatin1String("const char");
}

} // namespace

TextVariableView::TextVariableView(int radix, unsigned elementLimit, bool showType, bool showName, bool showValue,
                                   bool charPointerAsString, const QString &floatFormat, bool expandAggregates,
                                   bool showAggregateValue, bool lineSeparated)
    : m_radix(radix)
    , m_elementLimit(elementLimit)
    , m_showType(showType)
    , m_showName(showName)
    , m_showValue(showValue)
    , m_charPointerAsString(charPointerAsString)
    , m_floatFormat(floatFormat)
    , m_expandAggregates(expandAggregates)
    , m_showAggregateValue(showAggregateValue)
    , m_lineSeparated(lineSeparated)
{
}

// The type name must match exactly, so "unsigned char" stays a plain value even when character
// pointers are shown as strings.
int TextVariableView::pointerDisplayMode(const QString &, const QString &typeName, std::uint32_t, int &)
{
    return m_charPointerAsString && isCharacterType(typeName) ? Text : PlainValue;
}

// Must run just before beginArray for the same array, because begin picks up m_truncated from
// here. With a limit of 3, a count of 10 becomes 3 and the array closes with ",...]".
int TextVariableView::limitArrayElements(const QString &, const QString &, int &count)
{
    // A negative count compares as a huge one and is cut, as the unsigned limit would have it.
    m_truncated = unsigned(count) > m_elementLimit;
    // The limit is unsigned and may exceed what the int count can hold, so it is capped at
    // INT_MAX.
    if (m_truncated)
        count = int(std::min<unsigned>(m_elementLimit, unsigned(INT_MAX)));
    return Elements;
}

// Writes the parts that are switched on, in the order type, name, value. Line feeds separate
// top-level items only; inside an aggregate the separator is a comma even when m_lineSeparated is
// set.
void TextVariableView::appendItem(const QString &name, const QString &typeName, const QString &valueText)
{
    if (!m_atStart)
        m_text += m_lineSeparated && m_depth == 0 ? QStringLiteral("\n") : QStringLiteral(", ");
    if (m_showType) {
        m_text += typeName + QLatin1Char(' ');
        m_atStart = false;
    }
    if (m_showName) {
        m_text += name;
        m_atStart = false;
        if (!m_showValue)
            return;
        // The equals sign appears only between a name and a value, so array elements come out
        // bare.
        m_text += QLatin1Char('=');
    } else if (!m_showValue) {
        return;
    }
    m_text += valueText;
    m_atStart = false;
}

void TextVariableView::addValue(const QString &name, const QString &, const ExpressionValue &value,
                                const QString &typeName, const QString &)
{
    // The opening text already stands for the contents as {...} or [...], so scalars inside are
    // dropped.
    if (m_depth > 0 && !m_expandAggregates)
        return;
    QString valueText;
    // Code 11 is not a number base: it becomes base 10 with the unsigned flag set. Code 1 sets the
    // character flag instead.
    if (m_radix == 11)
        valueText = value.toText(10, true, false, m_floatFormat);
    else if (m_radix == 1)
        valueText = value.toText(1, false, true, m_floatFormat);
    else
        valueText = value.toText(m_radix, false, false, m_floatFormat);
    appendItem(name, typeName, valueText);
    if (m_depth == 0) {
        m_topValue = value;
        m_hasTopValue = true;
    }
}

void *TextVariableView::begin(const QString &name, const ExpressionValue &value, const QString &typeName,
                              bool isArray)
{
    // An aggregate's own value is written in base 16, whatever m_radix says, and directly before
    // the bracket.
    QString valueText = m_showAggregateValue ? value.toText(16, false, false, QString()) : QString();
    if (isArray)
        valueText += m_expandAggregates ? QStringLiteral("[") : QStringLiteral("[...]");
    else
        valueText += m_expandAggregates ? QStringLiteral("{") : QStringLiteral("{...}");
    appendItem(name, typeName, valueText);
    ++m_depth;
    m_atStart = true;
    // Both states are saved per level, because a nested array overwrites m_truncated before the
    // outer one is closed.
    m_savedShowName.push_back({m_showName, isArray && m_truncated});
    // Members are written as name=value, elements as bare values.
    m_showName = !isArray;
    // No token is needed, since m_depth and m_savedShowName track the nesting; the end calls
    // ignore theirs.
    return nullptr;
}

void TextVariableView::end()
{
    // Whatever follows the closed aggregate needs a separator, even if the aggregate was empty.
    m_atStart = false;
    if (m_depth > 0)
        --m_depth;
    if (!m_savedShowName.empty()) {
        m_showName = m_savedShowName.back().showName;
        m_savedShowName.pop_back();
    }
}

void *TextVariableView::beginStruct(const QString &name, const QString &, const ExpressionValue &value,
                                    const QString &typeName, const QString &, int)
{
    return begin(name, value, typeName, false);
}

void TextVariableView::endStruct(void *)
{
    if (m_expandAggregates)
        m_text += QLatin1Char('}');
    end();
}

void *TextVariableView::beginArray(const QString &name, const QString &, const ExpressionValue &value,
                                   const QString &typeName, const QString &, int)
{
    return begin(name, value, typeName, true);
}

void TextVariableView::endArray(void *)
{
    if (m_expandAggregates) {
        // Reads the flag saved for this array, and must do so before end() pops it.
        const bool cut = !m_savedShowName.empty() && m_savedShowName.back().truncated;
        m_text += cut ? QStringLiteral(",...]") : QStringLiteral("]");
    }
    end();
}

bool TextVariableView::topValue(ExpressionValue &value) const
{
    // The output is overwritten even when the result is false.
    value = m_topValue;
    return m_hasTopValue;
}
