/*
 * Compares file times on disk to decide whether a target is current. Both public tests resolve
 * names in the same way and send their reasons through report, which stays silent without a
 * builder. An empty dependency list counts as up to date.
 */
#include "build/UpToDateChecks.h"

#include "base/Path.h"
#include "build/Builder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString timeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

QString resolved(const QString &directory, const QString &name)
{
    if (QDir::isAbsolutePath(name) || directory.isEmpty())
        return cleanPath(name);
    return cleanPath(directory + QLatin1Char('/') + name);
}

void report(Builder *builder, bool quiet, const QString &text)
{
    if (builder && !quiet)
        builder->activity(text);
}

} // namespace

bool fileTimestamp(const QString &directory, const QString &fileName, QString &path, QDateTime &time,
                   Builder *builder, bool quiet)
{
    // The path is set before the test so that the caller has it for a missing file too; time keeps
    // its old value in that case.
    path = resolved(directory, fileName);
    const QFileInfo info(path);
    if (info.exists()) {
        time = info.lastModified();
        return true;
    }
    report(builder, quiet, fileName + QStringLiteral(" does not exist."));
    return false;
}

bool dependenciesUpToDate(const QString &directory, const QString &targetName, const QDateTime &targetTime,
                          const QStringList &dependencies, Builder *builder, bool quiet)
{
    // Taken once, so that all dependencies are measured against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &name : dependencies) {
        const QFileInfo info(resolved(directory, name));
        if (!info.exists()) {
            report(builder, quiet, name + QStringLiteral(" does not exist."));
            return false;
        }
        const QDateTime time = info.lastModified();
        // A time in the future is only reported; the comparison below still decides.
        if (time > now)
            report(builder, quiet, QStringLiteral("clock skew detected on ") + name + QLatin1Char('.'));
        // Fractions are dropped, so a dependency written at 10.9 s does not outdate a target from
        // 10.2 s, and equal seconds count as current.
        if (targetTime.toSecsSinceEpoch() < time.toSecsSinceEpoch()) {
            report(builder, quiet,
                   name + QStringLiteral(" (") + time.toString(timeFormat) + QStringLiteral(") is newer than ")
                       + targetName + QStringLiteral(" (") + targetTime.toString(timeFormat) + QStringLiteral(")."));
            return false;
        }
    }
    return true;
}
