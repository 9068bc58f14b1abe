/*
 * Works through a list of jobs with at most one child process at a time. Starting takes jobs off
 * the list until a process runs or the list is empty; the exit of that process reports its status
 * and starts the next job. In between, the ready-read slots collect raw bytes per stream and pass
 * complete lines to the sink. The process pointer is set just while a child is being started or
 * run, and the other methods rely on that.
 */
#include "build/JobQueue.h"

#include "base/FileCopy.h"
#include "build/TextSink.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr int outputChannel = 0;
constexpr int errorChannel = 1;

} // namespace

JobQueue::JobQueue(QObject *parent, TextSink *sink, bool showCommandLines)
    : QObject(parent)
    , m_sink(sink)
    , m_showCommandLines(showCommandLines)
{
}

JobQueue::~JobQueue()
{
    // A child still running goes with the queue, without reporting to it.
    if (m_process) {
        // Disconnecting must come first: waiting makes the process emit its finished signal, which
        // would otherwise start the next job from within the destructor.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void JobQueue::append(const QString &title, const QString &workingDirectory, const QStringList &arguments,
                      const QStringList &environment)
{
    m_jobs.append(Job{title, workingDirectory, arguments, environment});
}

bool JobQueue::isBusy() const
{
    // The waiting jobs count as well, so a queue that was filled but not started is already busy.
    return !m_jobs.isEmpty() || (m_process && m_process->state() != QProcess::NotRunning);
}

void JobQueue::output(const QString &line, bool)
{
    if (m_sink)
        m_sink->appendText(line + QLatin1Char('\n'));
}

void JobQueue::start()
{
    // Copy jobs and jobs that cannot start are finished here, so the loop goes on to the next.
    for (;;) {
        if (m_jobs.isEmpty()) {
            emit allJobsDone();
            return;
        }
        // The job leaves the list before it runs, so it no longer counts as waiting.
        const Job job = m_jobs.takeFirst();
        output(job.title, false);
        if (m_showCommandLines) {
            output(QStringLiteral("cd ") + QDir(job.workingDirectory).canonicalPath(), false);
            output(job.arguments.join(QLatin1Char(' ')), false);
        }
        if (job.arguments.isEmpty()) {
            output(QStringLiteral("Can't start process "), true);
            emit jobDone(1);
            continue;
        }
        if (job.arguments.first() == QLatin1String("pcopy")) {
            // The command name, source and destination make three entries; with fewer, the size
            // test fails first and keeps the indexes in range.
            if (job.arguments.size() < 3 || !copyFile(job.arguments.at(1), job.arguments.at(2), false)) {
                output(QStringLiteral("Copy failed"), true);
                emit jobDone(1);
            }
            continue;
        }

        // Bytes left from an earlier job must not be joined to this job's first line.
        m_pending[outputChannel].clear();
        m_pending[errorChannel].clear();
        m_process = new QProcess(this);
        m_process->setWorkingDirectory(job.workingDirectory);
        m_process->setProgram(job.arguments.first());
        m_process->setArguments(job.arguments.mid(1));
        if (!job.environment.isEmpty()) {
            QProcessEnvironment environment;
            for (const QString &entry : job.environment) {
                const qsizetype equals = entry.indexOf(QLatin1Char('='));
                // The first "=" separates name and value, so "A=b=c" sets A to "b=c". Entries
                // without a name or without "=" are skipped.
                if (equals > 0)
                    environment.insert(entry.left(equals), entry.mid(equals + 1));
            }
            m_process->setProcessEnvironment(environment);
        }
        // Connected before the start, so that no early output or exit is missed.
        connect(m_process, &QProcess::readyReadStandardOutput, this, &JobQueue::readyReadStdout);
        connect(m_process, &QProcess::readyReadStandardError, this, &JobQueue::readyReadStderr);
        connect(m_process, &QProcess::finished, this, &JobQueue::processExited);
        m_process->start();
        // Waits without a time limit until the program has started or failed to. On success the
        // loop ends here, and processExited carries the list on.
        if (m_process->waitForStarted(-1))
            return;
        m_process->disconnect(this);
        delete m_process;
        m_process = nullptr;
        output(QStringLiteral("Can't start process ") + job.arguments.first(), true);
        emit jobDone(1);
    }
}

void JobQueue::clear()
{
    m_jobs.clear();
}

void JobQueue::kill()
{
    if (!isBusy())
        return;
    // Emptied before the kill, so that processExited finds no next job to start and the end of the
    // list is reported.
    m_jobs.clear();
    if (m_process)
        m_process->kill();
}

void JobQueue::readChannel(int channel)
{
    if (!m_process)
        return;
    m_pending[channel] += channel == outputChannel ? m_process->readAllStandardOutput()
                                                   : m_process->readAllStandardError();
}

bool JobQueue::takeLine(int channel, bool flush)
{
    QByteArray &pending = m_pending[channel];
    qsizetype end = pending.indexOf('\n');
    if (end < 0) {
        if (!flush || pending.isEmpty())
            return false;
        // Without a newline the rest of the buffer is the line; the removal below then empties it.
        end = pending.size();
    }
    QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    // Drops the carriage return of a Windows line end: from "ab\r\ncd" the line "ab" is passed on
    // and "cd" stays pending.
    if (line.endsWith('\r'))
        line.chop(1);
    output(QString::fromLocal8Bit(line), channel == errorChannel);
    return true;
}

void JobQueue::readyReadStdout()
{
    const bool blocked = m_process->blockSignals(true);
    readChannel(outputChannel);
    while (takeLine(outputChannel, false)) {
    }
    m_process->blockSignals(blocked);
}

void JobQueue::readyReadStderr()
{
    const bool blocked = m_process->blockSignals(true);
    readChannel(errorChannel);
    while (takeLine(errorChannel, false)) {
    }
    m_process->blockSignals(blocked);
}

void JobQueue::processExited()
{
    QProcess *process = m_process;
    if (!process)
        return;
    // From here on the process is only drained and deleted, so its signals stay blocked.
    process->blockSignals(true);
    readChannel(outputChannel);
    readChannel(errorChannel);
    // An error line goes first whenever one is ready; unfinished last lines are not lost.
    for (bool flush : {false, true}) {
        while (takeLine(errorChannel, flush) || takeLine(outputChannel, flush)) {
        }
    }
    const int status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    // Cleared before the signal, so that a receiver asking whether the queue is busy no longer
    // sees the ended process.
    m_process = nullptr;
    // Deletion is deferred because this slot is called from a signal of that same process.
    process->deleteLater();
    emit jobDone(status);
    start();
}
