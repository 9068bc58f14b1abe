/*
 * Splits the typed path at its last slash, lists the folder before it and returns the entries that
 * begin with the rest, folders first and then by name.
 */
#include "widgets/FileMatcher.h"

#include <QDir>
#include <QFileInfo>

QList<MatchData> FileMatcher::matches(const QString &typed)
{
    QList<MatchData> found;
    if (typed.isEmpty())
        return found;
    const int slash = int(typed.lastIndexOf(u'/'));
    // Typing src/ma lists src for ma and gives src/main.cpp with position 4 and length 2. The root
    // is a case of its own because the text left of its slash is empty.
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : typed.left(slash));
    const QString prefix = typed.mid(slash + 1);
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Dirs;
    if (m_mode != 1)
        filters |= QDir::Files;
    const QFileInfoList entries = QDir(folder).entryInfoList(filters, QDir::Name | QDir::DirsFirst);
    const QString base = slash < 0 ? QString() : typed.left(slash + 1);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().startsWith(prefix, Qt::CaseInsensitive))
            continue;
        MatchData match;
        match.text = base + entry.fileName() + (entry.isDir() ? QStringLiteral("/") : QString());
        match.position = int(base.size());
        match.length = int(prefix.size());
        found.append(match);
    }
    return found;
}
