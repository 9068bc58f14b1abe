/*
 * Turns one build command into a child process. It prepares the output directory, echoes the
 * command if asked, gives the diagnostic parser its context and then starts the child. A child
 * that fails to start, ends with a non-zero result or is terminated goes through commandFailed.
 */
#include "build/AtriumBuilder.h"

#include "base/Directories.h"
#include "base/FileSystem.h"
#include "build/BuildLog.h"
#include "build/DiagnosticParser.h"
#include "project/BuildRequestFlags.h"
#include "project/ProjectSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// The echoed command line: a monospaced row that may wrap.
constexpr int kEchoFlags = 0x100000 | 0x400;

// The suite's own tools, matched exactly; they run from the installation, not the search path.
constexpr std::array<const char *, 5> kPortableTools = {"pcopy", "xmlcopy", "makeheader", "fmode", "fremove"};

} // namespace

QString AtriumBuilder::programPath(const QString &firstArgument)
{
    for (const char *tool : kPortableTools)
        if (firstArgument == QLatin1String(tool))
            return installationDirectory() + QStringLiteral("/bin/") + firstArgument;
    // Everything else is passed on unchanged, including an empty string or a tool name with a path
    // in front of it.
    return firstArgument;
}

QString AtriumBuilder::echoLine(const QStringList &arguments)
{
    QStringList shown;
    shown.reserve(arguments.size());
    // Quotes are for reading only: the child gets its arguments as separate strings from
    // runProcess, never this joined line.
    for (const QString &argument : arguments)
        shown.append(argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    return shown.join(QLatin1Char(' '));
}

void AtriumBuilder::runProcess(const QString &workingDirectory, const QStringList &arguments,
                               const QString &outputFile, bool wait)
{
    m_outputFile = outputFile;
    // Cleared before the first early return, so a directory failure does not leave the previous
    // command's answer behind.
    m_childStarted = false;
    if (!outputFile.isEmpty()) {
        const QString directory = QFileInfo(outputFile).absolutePath();
        if (!makeDirectory(QDir(directory))) {
            error(QStringLiteral("Error creating directory ") + directory);
            if (projectSystem)
                projectSystem->setBuildFailed(true);
            return;
        }
    }
    if (m_runFlags & BuildShowCommandLines)
        addRow(echoLine(arguments), kEchoFlags);
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    const QString first = arguments.value(0);
    if (m_parser) {
        m_parser->setWorkingDirectory(workingDirectory);
        m_parser->setToolName(QFileInfo(first).fileName());
    }
    QList<QByteArray> vector;
    vector.reserve(arguments.size());
    if (!arguments.isEmpty())
        vector.append(programPath(first).toLocal8Bit());
    for (qsizetype index = 1; index < arguments.size(); ++index)
        vector.append(arguments.at(index).toLocal8Bit());
    const QByteArray directory = workingDirectory.toLocal8Bit();

    // Reset before start, because the flag is tested once start has returned.
    m_terminated = false;
    m_heartbeat.start();
    m_eventTimer.start();
    const int result = start(vector, wait, directory.constData(), true);
    // A child killed by a signal also answers -1; only a failed start means nothing ran.
    if (result == -1 && startFailed()) {
        error(QStringLiteral("Error starting process ") + first);
    } else {
        m_childStarted = true;
        // A zero result is not enough: a command marked terminated meanwhile still counts as
        // failed.
        if (!m_terminated && result == 0)
            return;
    }
    commandFailed();
}
