/*
 * Maps file suffixes to readable names using "Name|suffix;suffix" entries. The two tables are
 * static and handed out by mutable reference, so a change by one caller is seen by all later
 * lookups. Suffixes are given without a dot and compared case-sensitively.
 */
#include "shell/FileGroups.h"

#include "base/ProductIdentity.h"

QMap<QString, QString> &fileTypeNamesBySuffix()
{
    static QMap<QString, QString> table;
    return table;
}

QString fileGroupNameForSuffix(const QString &suffix)
{
    // A name registered for the suffix wins over the group table. An empty suffix skips the lookup
    // and ends as "(Other Files)".
    const QString name = suffix.isEmpty() ? QString() : fileTypeNamesBySuffix().value(suffix);
    return name.isEmpty() ? fileTypeGroupName(fileGroupTable(), suffix) : name;
}

QStringList &fileGroupTable()
{
    // The lambda runs once, on the first call, so the C++ support and extra suffixes are fixed
    // from then on.
    static QStringList table = [] {
        QStringList groups = {QStringLiteral("C Source Files|c"), QStringLiteral("C Header Files|h"),
                              QStringLiteral("C Files|c;h")};
        if (cppSupported())
            groups += {QStringLiteral("C and C++ Files|c;cpp;cxx;cc;h;hpp;hxx"),
                       QStringLiteral("C++ Source Files|cpp;cxx;cc"), QStringLiteral("C++ Header Files|hpp;hxx"),
                       QStringLiteral("C++ Files|cpp;cxx;cc;h;hpp;hxx")};
        groups.append(QStringLiteral("Text Files|txt;log"));
        const QString extra = QString::fromLatin1(extraAssemblerSuffixes() ? extraAssemblerSuffixes() : "");
        groups.append(extra.isEmpty() ? QStringLiteral("Assembly Source Files|asm;s;inc")
                                      : QStringLiteral("Assembly Source Files|asm;s;inc;") + extra);
        groups += {QStringLiteral("Java Source Files|java"), QStringLiteral("JavaScript Files|js;jse;scr"),
                   QStringLiteral("Web Files|htm;html;css"), QStringLiteral("XML Files|xml;xsd;xsl;xslt"),
                   QStringLiteral("VHDL Files|vhd;vhdl;bsd;bsdl"), QStringLiteral("STAPL Files|stapl;jam"),
                   QStringLiteral("Project Files|qoProject"), QStringLiteral("All Files|*")};
        return groups;
    }();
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
        // The group with the fewest suffixes is the most specific. With C++ supported, "cpp" is in
        // groups of 7, 3 and 6, so "C++ Source Files" wins and is returned as "C++ Source File".
        // On a tie the earlier entry stays.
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
        // Here the first match wins, not the narrowest: with C++ supported, "cpp" gives "C and C++
        // Files". The order of the entries therefore matters.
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
