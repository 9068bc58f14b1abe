#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The file-type names that the main window registers for file suffixes, read by the
// all-files menus of the window groups.
QMap<QString, QString> &fileTypeNamesBySuffix();
// The file-type name of the suffix: the registered one, else its group in the program-wide
// filter list (fileTypeGroupName over fileGroupTable), "(Other Files)" when neither names it.
QString fileGroupNameForSuffix(const QString &suffix);

// The named file groups: each entry a name, "|" and ";"-separated suffixes ("C Files|c;h").
QStringList &fileGroupTable();
// The kind of file a suffix is: the name of the group with the fewest suffixes that holds it
// (compared with case), " Files" turned into " File"; ".xyz File" when no group holds it.
QString fileKindDescription(const QString &suffix);
// The group of a file suffix in a filter list ("C Source Files|c", ...): the name of the first
// entry that lists the suffix, compared exactly; "(Other Files)" when none does.
QString fileTypeGroupName(const QStringList &filterList, const QString &suffix);
