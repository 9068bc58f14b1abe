/*
 * Tests a key against each entry of the map and words a message for every clash, keeping what the
 * list already held.
 */
#include "build/ShortcutConflicts.h"

#include <QAction>

bool findShortcutConflicts(const QMap<QKeySequence, QAction *> &map, const QKeySequence &key, const QAction *action,
                           QStringList &messages)
{
    const qsizetype before = messages.size();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // matches is one-sided: Ctrl+K partly matches Ctrl+K, Ctrl+C but not the reverse, so both
        // directions are asked.
        if (key.matches(it.key()) == QKeySequence::NoMatch && it.key().matches(key) == QKeySequence::NoMatch)
            continue;
        messages.append((action ? action->objectName() : QString()) + QStringLiteral(" conflicts with ")
                        + (it.value() ? it.value()->objectName() : QString()) + QStringLiteral(" (")
                        + key.toString(QKeySequence::NativeText) + QStringLiteral(" and ")
                        + it.key().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    return messages.size() > before;
}
