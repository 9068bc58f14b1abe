#pragma once

#include "debug/VariableListBuilder.h"

#include <QVariant>

#include <vector>

// Turns a debugger value tree into a Qt variant: structures become maps, arrays lists.
class QVariantBuilder : public VariableListBuilder
{
public:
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

    static QVariant toVariant(const ExpressionValue &value);
    // The whole value once the walk is over.
    QVariant result() const;

private:
    struct Entry
    {
        int count = 0;
        QVariant value;
    };

    void add(const QString &name, const QVariant &value);
    void end();

    // Entry 0 is the root; containers are built in place and folded into their parent on end.
    std::vector<Entry> m_stack;
    std::vector<QString> m_names;
};
