#pragma once

#include <QDateTime>
#include <QString>

// Removes the recovery copies in the folder that are older than the keep time (in days, by
// their modification time); 0 days keeps them all. Answers how many were removed.
int removeExpiredAutoRecoveryFiles(const QString &folder, int keepDays, const QDateTime &now);
// The folder of the user's recovery copies.
QString autoRecoveryDirectory();
