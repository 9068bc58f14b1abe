#pragma once

#include <QStringList>

// One line per crash dump of the dump directory, oldest first: date, time, size and path.
QStringList listCrashDumps();
QStringList listCrashDumps(const QString &directory);
