#pragma once

#include "debug/ExpressionValue.h"
#include "debug/VariableListBuilder.h"

#include <QString>

#include <vector>

// Renders one value walk of the debugger as a line of text, such as s={a=1, b=[1, 2, 3]}:
// the call stack's parameters, the data tip, the script console's print and listings. One
// object serves one rendering job; its text only grows.
class TextVariableView : public VariableListBuilder
{
public:
    // radix is a display radix code: 1 character, 2, 8, 10, 11 unsigned decimal, 16.
    TextVariableView(int radix, unsigned elementLimit, bool showType, bool showName, bool showValue,
                     bool charPointerAsString, const QString &floatFormat, bool expandAggregates,
                     bool showAggregateValue, bool lineSeparated);

    int pointerDisplayMode(const QString &expression, const QString &typeName, std::uint32_t pointer,
                           int &count) override;
    int limitArrayElements(const QString &expression, const QString &typeName, int &count) override;
    void addValue(const QString &name, const QString &expression, const ExpressionValue &value,
                  const QString &typeName, const QString &location) override;
    void *beginStruct(const QString &name, const QString &expression, const ExpressionValue &value,
                      const QString &typeName, const QString &location, int size) override;
    void endStruct(void *token) override;
    void *beginArray(const QString &name, const QString &expression, const ExpressionValue &value,
                     const QString &typeName, const QString &location, int size) override;
    void endArray(void *token) override;

    const QString &text() const { return m_text; }
    // The last value added outside any structure or array; false when there was none.
    bool topValue(ExpressionValue &value) const;

private:
    struct Saved
    {
        bool showName = false;
        // The array's own length query cut it.
        bool truncated = false;
    };

    void appendItem(const QString &name, const QString &typeName, const QString &valueText);
    void *begin(const QString &name, const ExpressionValue &value, const QString &typeName, bool isArray);
    void end();

    int m_radix = 10;
    unsigned m_elementLimit = 0;
    bool m_showType = false;
    bool m_showName = true;
    bool m_showValue = true;
    bool m_charPointerAsString = false;
    QString m_floatFormat;
    bool m_expandAggregates = true;
    bool m_showAggregateValue = false;
    bool m_lineSeparated = false;
    QString m_text;
    bool m_atStart = true;
    int m_depth = 0;
    std::vector<Saved> m_savedShowName;
    bool m_truncated = false;
    bool m_hasTopValue = false;
    ExpressionValue m_topValue;
};
