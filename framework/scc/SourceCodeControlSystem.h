#pragma once

#include "properties/SourceControlProvider.h"

#include <QList>
#include <QString>
#include <QStringList>

// The program's source-control system, as far as the settings layer needs it: the providers of
// the installation, which loadSourceControlProviders fills, and the lines collected for the
// source-control log until the log takes them.
class SourceCodeControlSystem
{
public:
    SourceCodeControlSystem() = default;
    SourceCodeControlSystem(const SourceCodeControlSystem &) = delete;
    SourceCodeControlSystem &operator=(const SourceCodeControlSystem &) = delete;

    QList<SourceControlProvider> &providers() { return m_providers; }

    // A provider's log call-back: the message is kept for the log. Answers 0.
    int logMessage(const QString &text);
    // The lines collected since the last call, oldest first; the next call answers only lines
    // collected after this one.
    QStringList takeLogLines();

private:
    QList<SourceControlProvider> m_providers;
    QStringList m_logLines;
};
