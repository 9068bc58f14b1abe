#include "shell/FileGroups.h"

QMap<QString, QString> &fileTypeNamesBySuffix()
{
    static QMap<QString, QString> table;
    return table;
}

QString fileGroupNameForSuffix(const QString &suffix)
{
    const QString name = suffix.isEmpty() ? QString() : fileTypeNamesBySuffix().value(suffix);
    return name.isEmpty() ? QStringLiteral("(Other Files)") : name;
}

QStringList &fileGroupTable()
{
    static QStringList table;
    return table;
}

QString fileKindDescription(const QString &suffix)
{
    QString best;
    int fewest = 999;
    for (const QString &entry : fileGroupTable()) {
        const int bar = int(entry.indexOf(u'|'));
        if (bar < 0)
            continue;
        const QStringList suffixes = entry.mid(bar + 1).split(u';', Qt::SkipEmptyParts);
        if (suffixes.contains(suffix) && suffixes.size() < fewest) {
            fewest = int(suffixes.size());
            best = entry.left(bar);
        }
    }
    if (best.isEmpty())
        return QStringLiteral(".%1 File").arg(suffix);
    return best.replace(QStringLiteral(" Files"), QStringLiteral(" File"));
}

QString fileTypeGroupName(const QStringList &filterList, const QString &suffix)
{
    if (!suffix.isEmpty()) {
        for (const QString &entry : filterList) {
            const qsizetype bar = entry.indexOf(u'|');
            if (bar < 0)
                continue;
            if (entry.mid(bar + 1).split(u';', Qt::SkipEmptyParts).contains(suffix))
                return entry.left(bar);
        }
    }
    return QStringLiteral("(Other Files)");
}
