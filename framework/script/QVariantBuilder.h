#pragma once

#include "debug/VariableListBuilder.h"

#include <QVariant>

#include <vector>

// Turns a debugger value tree into a Qt variant: structures become maps, arrays lists.
class QVariantBuilder : public VariableListBuilder
{
public:
    int pointerMode(const QString &name, const QString &typeName, bool dereferenced) override;
    int arrayMode(const QString &name, const QString &elementTypeName, int count) override;
    void addValue(const QString &name, const QString &typeName, const ExpressionValue &value) override;
    void beginStruct(const QString &name) override;
    void endStruct() override;
    void beginArray(const QString &name) override;
    void endArray() override;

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
