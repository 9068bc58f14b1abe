#pragma once

#include <QKeySequence>
#include <QMap>
#include <QStringList>

class QAction;

// Appends one message for each mapped key sequence that the key matches, partly or exactly,
// either way round; true when any was added.
bool findShortcutConflicts(const QMap<QKeySequence, QAction *> &map, const QKeySequence &key, const QAction *action,
                           QStringList &messages);
