/*
 * Connects running build commands with the build log. Groups form a stack of log rows, and
 * messages go below the innermost one. A command's output lines pass through the parser's filter
 * into the log and are then searched for diagnostics, which go below the current node's group if
 * there is one. The end of a started command is picked up by polling, and a failure or a cancel
 * removes the output file and marks the build as failed. Log, parser and idler may each be null.
 */
#include "build/AtriumBuilder.h"

#include "base/FileSystem.h"
#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "build/DiagnosticParser.h"
#include "navigation/Bookmark.h"
#include "project/ProjectSystem.h"

#include <QCoreApplication>

#include <ctime>

namespace {

// Row flags of the builder's messages; the low byte is the level.
constexpr int kErrorFlags = 4;
constexpr int kWarningFlags = 3;
constexpr int kNoteFlags = 2;
constexpr int kStatusFlags = BuildLogItem::CompletedAtOnce;
constexpr int kActivityFlags = 2;

// While waiting, idle reports activity only after more than this time has passed since the last
// report.
constexpr qint64 kHeartbeatMs = 100;
constexpr qint64 kEventPassMs = 500;
constexpr int kLongestEventPass = 100;
constexpr int kPollMs = 100;

} // namespace

AtriumBuilder::AtriumBuilder(int buildIndex, DiagnosticParser *parser, BuildLog *buildLog, AtriumIdler *idler,
                             unsigned runFlags)
    : m_buildIndex(buildIndex)
    , m_parser(parser)
    , m_buildLog(buildLog)
    , m_idler(idler)
    , m_runFlags(runFlags)
{
}

AtriumBuilder::~AtriumBuilder() = default;

BuildLog *AtriumBuilder::buildLog() const
{
    return m_buildLog;
}

// The result is null when no group is open, and also when the innermost group was opened without a
// log.
BuildLogItem *AtriumBuilder::innermostGroup() const
{
    return m_groups.isEmpty() ? nullptr : m_groups.last();
}

BuildLogItem *AtriumBuilder::outermostGroup() const
{
    return m_groups.isEmpty() ? nullptr : m_groups.first();
}

// Forgets the open groups without reporting their end to the log.
void AtriumBuilder::reset()
{
    m_groups.clear();
    m_nodeGroup = nullptr;
}

void AtriumBuilder::beginGroup(ProjectElement *node, const QString &text, const QString &, int flags)
{
    BuildLogItem *row = m_buildLog ? m_buildLog->beginGroup(innermostGroup(), text, flags, m_buildIndex) : nullptr;
    // A null row is pushed as well, so that each beginGroup has one entry for its endGroup to take
    // off.
    m_groups.append(row);
    if (node)
        m_nodeGroup = row;
}

// Closes the innermost group. The built mark is passed on even if there was no row, and the node
// group is cleared rather than set back to an outer one, so later diagnostics go below the
// innermost open group.
void AtriumBuilder::endGroup(ProjectElement *node, const QString &configuration)
{
    BuildLogItem *row = m_groups.isEmpty() ? nullptr : m_groups.takeLast();
    if (row && m_buildLog)
        m_buildLog->endGroup(row, QString(), QString());
    if (m_markBuilt)
        m_markBuilt(node, configuration);
    m_nodeGroup = nullptr;
}

void AtriumBuilder::runCommand(const QString &workingDirectory, const QStringList &arguments,
                               const QString &outputFile)
{
    runProcess(workingDirectory, arguments, outputFile, true);
}

// Differs from runCommand only in the last argument. The caller then repeats commandFinished until
// it returns true.
void AtriumBuilder::startCommand(const QString &workingDirectory, const QStringList &arguments,
                                 const QString &outputFile)
{
    runProcess(workingDirectory, arguments, outputFile, false);
}

// Returns false while the command still runs. True means only that it is over, not that it
// succeeded; a failure is handed on through commandFailed.
bool AtriumBuilder::commandFinished(ProjectElement *node, const QString &configuration)
{
    // A command that never started was reported, and failed the build, when it was started.
    if (!m_childStarted)
        return true;
    int status = 0;
    if (pollOutput(status, kPollMs))
        return false;
    // The end is seen once; later calls find nothing left to poll.
    m_childStarted = false;
    // A cancelled command counts as failed even with exit status 0, so the parser's finished is
    // not called for it.
    if (m_terminated || status != 0) {
        commandFailed();
        return true;
    }
    if (m_parser)
        m_parser->finished(node, configuration, m_outputFile);
    return true;
}

// A failed command may have left a partly written output file, so that file is removed before the
// failure is recorded.
void AtriumBuilder::commandFailed()
{
    if (!m_outputFile.isEmpty())
        removeFile(m_outputFile);
    if (projectSystem)
        projectSystem->setBuildFailed(true);
    if (m_terminated)
        markTerminated();
}

void AtriumBuilder::addRow(const QString &text, int flags)
{
    if (m_buildLog)
        m_buildLog->addMessage(m_buildIndex, innermostGroup(), text, flags);
}

void AtriumBuilder::error(const QString &text)
{
    addRow(text, kErrorFlags);
}

void AtriumBuilder::warning(const QString &text)
{
    addRow(text, kWarningFlags);
}

void AtriumBuilder::note(const QString &text)
{
    addRow(text, kNoteFlags);
}

void AtriumBuilder::status(const QString &text)
{
    addRow(text, kStatusFlags);
}

void AtriumBuilder::activity(const QString &text)
{
    addRow(text, kActivityFlags);
}

void AtriumBuilder::markTerminated()
{
    if (BuildLogItem *row = outermostGroup(); row && m_buildLog)
        m_buildLog->terminated(row);
}

bool AtriumBuilder::handleFile(const QString &)
{
    return true;
}

// Puts the idler's row for this task on the stack, so that the messages that follow go below it.
// Without an idler the stack stays as it is.
void AtriumBuilder::enterTaskGroup(ProjectElement *node, const QString &configuration)
{
    if (m_idler)
        m_groups.append(m_idler->taskGroup(node, configuration));
}

void AtriumBuilder::cancel()
{
    // The flag is set before the kill, so that the end of the command is already seen as a cancel
    // when it is noticed.
    m_terminated = true;
    kill();
}

// Limits one pass to 100 ms and restarts the timer by which outputLine decides when the next pass
// is due.
void AtriumBuilder::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, kLongestEventPass);
    m_eventTimer.start();
}

// Called while there is nothing to read. Without an idler no events are processed; a pause of 1 ms
// then keeps the waiting loop from using a whole processor core.
void AtriumBuilder::idle()
{
    if (m_heartbeat.isValid() && m_heartbeat.elapsed() > kHeartbeatMs) {
        m_heartbeat.start();
        activity(QStringLiteral("Idle"));
    }
    if (m_idler) {
        processEvents();
    } else {
        const timespec pause = {0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

// The order matters: a line the parser filters out reaches neither the log nor the search for
// diagnostics, and the plain line is logged before the diagnostic found in it.
void AtriumBuilder::outputLine(bool isStandardOutput, const char *line)
{
    const QString text = QString::fromUtf8(line);
    if (m_parser && m_parser->filterLine(text))
        return;
    if (m_buildLog)
        m_buildLog->addPlainOutput(m_buildIndex, text);
    if (m_parser) {
        Bookmark diagnostic;
        // The log is tested second, so the parser sees the line even when there is no log to
        // receive the result.
        if (m_parser->parseLine(text, diagnostic, !isStandardOutput) && m_buildLog) {
            diagnostic.setCategory(QStringLiteral("PROJECT_NAME"));
            BuildLogItem *parent = m_nodeGroup ? m_nodeGroup : innermostGroup();
            m_buildLog->addProcessedOutput(m_buildIndex, parent, diagnostic);
        }
    }
    // A command with steady output would otherwise hold up event handling, so a pass is made once
    // more than 500 ms have gone by since the timer started.
    if (m_idler && m_eventTimer.isValid() && m_eventTimer.elapsed() > kEventPassMs)
        processEvents();
}
