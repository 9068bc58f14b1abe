/*
 * Splits a filter such as "C files|c;h" into its parts without checking its form.
 */
#include "build/FileFilter.h"

QString fileFilterDescription(const QString &filter)
{
    return filter.section(QLatin1Char('|'), 0, 0);
}

QString fileFilterExtensions(const QString &filter)
{
    return filter.section(QLatin1Char('|'), 1, 1);
}

QStringList fileFilterExtensionList(const QString &filter)
{
    // Empty entries are dropped, so "c;;h" gives two extensions.
    return fileFilterExtensions(filter).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString fileFilterPattern(const QString &filter, const QString &separator)
{
    QString extensions = fileFilterExtensions(filter);
    // "c;h" with a space as separator becomes "*.c *.h".
    return QStringLiteral("*.") + extensions.replace(QLatin1Char(';'), separator + QStringLiteral("*."));
}
