/*
 * Turns the make rules of a dependency file into a list of cleaned paths. The reader strips the
 * target and the line continuation from each line and cuts the rest at unescaped blanks; each
 * piece then goes through appendDependencyPath, which undoes the escapes.
 */
#include "project/DependencyFiles.h"

#include "base/Path.h"

#include <QDir>
#include <QFile>

void appendDependencyPath(const QString &baseDirectory, QStringList &list, const QString &name)
{
    QString plain = name;
    plain.replace(QStringLiteral("$$"), QStringLiteral("$"));
    plain.replace(QStringLiteral("\\ "), QStringLiteral(" "));
    plain.replace(QStringLiteral("\\#"), QStringLiteral("#"));
    if (!baseDirectory.isEmpty() && QDir::isRelativePath(plain))
        plain = baseDirectory + QLatin1Char('/') + plain;
    list.append(cleanPath(plain));
}

QStringList readDependencyFile(const QString &path, const QString &baseDirectory)
{
    QStringList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    const QString text = QString::fromLocal8Bit(file.readAll());
    if (text.isEmpty())
        return list;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QString rest;
        // An indented line continues the rule above it. Any other line counts only from ": " on,
        // and the blank in that separator keeps the drive colon of "C:/o/main.o: main.c" from
        // ending the target.
        if (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) {
            rest = line;
        } else {
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            if (colon < 0)
                continue;
            rest = line.mid(colon + 2);
        }
        if (rest.endsWith(QLatin1Char('\r')))
            rest.chop(1);
        if (rest.endsWith(QLatin1Char('\\')))
            rest.chop(1);
        rest = rest.trimmed();
        qsizetype start = 0;
        qsizetype search = 0;
        while (start < rest.size()) {
            const qsizetype blank = rest.indexOf(QLatin1Char(' '), search);
            if (blank < 0) {
                appendDependencyPath(baseDirectory, list, rest.mid(start));
                break;
            }
            if (blank > 0 && rest.at(blank - 1) == QLatin1Char('\\')) {
                search = blank + 1;
                continue;
            }
            // Blanks in a row would otherwise give empty names.
            if (blank > start)
                appendDependencyPath(baseDirectory, list, rest.mid(start, blank - start));
            start = blank + 1;
            search = start;
        }
    }
    if (!list.isEmpty())
        list.removeFirst();
    return list;
}
