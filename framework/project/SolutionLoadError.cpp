/*
 * Joins a file name and a failure text into the exception's message and keeps both parts.
 */
#include "project/SolutionLoadError.h"

SolutionLoadError::SolutionLoadError(const QString &file, const QString &message)
    : HException(combined(file, message))
    , file(file)
    , message(message)
{
}

SolutionLoadError::SolutionLoadError(const QString &file, const QString &message, int line)
    : HException(combined(file, message))
    , file(file)
    , hasPosition(true)
    , message(message)
    , line(line)
{
}

QString SolutionLoadError::combined(const QString &file, const QString &message)
{
    if (file.isEmpty())
        return message;
    // "a.xml" with " is empty" gives "a.xml is empty"; with "bad tag" it gives "a.xml: bad tag".
    if (message.startsWith(QLatin1Char(' ')))
        return file + message;
    return file + QStringLiteral(": ") + message;
}
