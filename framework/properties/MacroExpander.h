#pragma once

#include <QMap>
#include <QString>

// One expansion of $(Name) references: a caller's table and up to two program-wide tables,
// consulted in that order. The first table that has a name supplies its value; the date and time
// names are read from the clock instead.
class MacroExpander
{
public:
    using Table = QMap<QString, QString>;

    // The caller's table is copied (cheaply, it is shared); a program-wide table that is not
    // consulted is a null pointer, and one that is must outlive the expander.
    MacroExpander(const Table &table, const Table *globalTable, const Table *systemTable,
                  char leadCharacter = '$');

    QString expand(const QString &text) const;

    // The value a date or time name has now; a null text for any other name.
    static QString dateTimeValue(const QString &name);

    // A run of re-scans that keeps changing its text stops after this many passes.
    static constexpr int maximumPasses = 64;

private:
    Table m_table;
    const Table *m_globalTable = nullptr;
    const Table *m_systemTable = nullptr;
    QChar m_lead;
};
