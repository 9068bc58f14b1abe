#pragma once

#include <QString>
#include <QStringList>

class Builder;
class QDateTime;

// The file-time tests of the build steps. Relative names resolve against the directory; the
// reasons for a verdict go to the builder as activity lines unless quiet is set.

// True when the file exists; path receives the resolved name either way, time the file's
// modification time when it exists.
bool fileTimestamp(const QString &directory, const QString &fileName, QString &path, QDateTime &time,
                   Builder *builder, bool quiet);

// True when every dependency exists and none is newer than the target, in whole seconds. The
// first missing or newer dependency ends the test.
bool dependenciesUpToDate(const QString &directory, const QString &targetName, const QDateTime &targetTime,
                          const QStringList &dependencies, Builder *builder, bool quiet);
