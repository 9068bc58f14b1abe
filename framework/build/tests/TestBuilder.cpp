/*
 * Runs build commands as real child processes and writes what the builder is told into a text log.
 * runCommand and startCommand both go through launch and differ only in whether it waits for the
 * process to end. After startCommand the caller polls commandFinished until it returns true, which
 * is where the exit status of a background command is looked at. Commands that fail either way end
 * in failed, which relies on the output path that launch stored last.
 */
#include "TestBuilder.h"

#include "base/FileSystem.h"
#include "project/ProjectSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

TestBuilder::TestBuilder(const QString &name)
    : name(name)
{
}

void TestBuilder::reset()
{
    // The log, the group nodes and the counters are kept, so they add up over several builds made
    // with one builder.
    depth = 0;
}

void TestBuilder::beginGroup(ProjectElement *node, const QString &text, const QString &, int)
{
    groupNodes.append(node);
    log.append(QStringLiteral("group ") + text);
    ++depth;
}

void TestBuilder::endGroup(ProjectElement *, const QString &)
{
    log.append(QStringLiteral("end"));
    // An end without an open group is still logged, but depth stays at 0 instead of going
    // negative.
    if (depth > 0)
        --depth;
}

bool TestBuilder::launch(const QString &workingDirectory, const QStringList &arguments, const QString &outputFile,
                         bool wait)
{
    // Counted before the new process starts, and for waiting commands too, since m_running still
    // describes the earlier one here.
    if (m_running)
        ++overlaps;
    ++commands;
    m_outputFile = outputFile;
    QStringList shown = arguments;
    // Only the logged copy loses its directory; the process is started from the untouched
    // arguments.
    if (!shown.isEmpty())
        shown[0] = QFileInfo(shown[0]).fileName();
    log.append(QStringLiteral("run ") + shown.join(QLatin1Char(' ')));
    // The output directory is made up front, so a tool that only opens its output file can succeed
    // in an empty build tree.
    if (!outputFile.isEmpty())
        QDir().mkpath(QFileInfo(outputFile).absolutePath());
    QList<QByteArray> vector;
    for (const QString &argument : arguments)
        vector.append(argument.toLocal8Bit());
    // The suite's own tools run from the staged installation, as the IDE's builder runs them.
    static const QStringList portableTools = {QStringLiteral("pcopy"), QStringLiteral("xmlcopy"),
                                              QStringLiteral("makeheader"), QStringLiteral("fmode"),
                                              QStringLiteral("fremove")};
    // Only a bare name matches. A tool given with a directory, such as /x/pcopy, runs from where
    // it says.
    if (!arguments.isEmpty() && portableTools.contains(arguments.first()))
        vector[0] = QByteArray(ATRIUM_STAGE_BIN) + '/' + vector[0];
    const QByteArray directory = workingDirectory.toLocal8Bit();
    const int status = start(vector, wait, directory.constData(), true);
    // A status of -1 means that no process came up, so the error is logged here and m_running is
    // not touched.
    if (status == -1) {
        error(QStringLiteral("Error starting process ") + arguments.value(0));
        failed();
        return false;
    }
    // Without wait the exit status is not known yet; commandFinished deals with it later.
    if (wait && status != 0) {
        failed();
        return false;
    }
    m_running = !wait;
    return true;
}

void TestBuilder::failed()
{
    // A half-written output left behind could pass for an up-to-date one in a later build.
    if (!m_outputFile.isEmpty())
        removeFile(m_outputFile);
    if (projectSystem)
        projectSystem->setBuildFailed(true);
}

void TestBuilder::runCommand(const QString &workingDirectory, const QStringList &arguments,
                             const QString &outputFile)
{
    launch(workingDirectory, arguments, outputFile, true);
}

void TestBuilder::startCommand(const QString &workingDirectory, const QStringList &arguments,
                               const QString &outputFile)
{
    launch(workingDirectory, arguments, outputFile, false);
}

bool TestBuilder::commandFinished(ProjectElement *, const QString &)
{
    if (!m_running)
        return true;
    int status = 0;
    // A true result means the process still runs, so status is read only after a false one.
    if (pollOutput(status, 0))
        return false;
    m_running = false;
    if (status != 0)
        failed();
    return true;
}

void TestBuilder::error(const QString &text)
{
    log.append(QStringLiteral("error ") + text);
}

void TestBuilder::warning(const QString &text)
{
    log.append(QStringLiteral("warning ") + text);
}

void TestBuilder::note(const QString &text)
{
    log.append(QStringLiteral("note ") + text);
}

void TestBuilder::status(const QString &text)
{
    log.append(QStringLiteral("status ") + text);
}

void TestBuilder::activity(const QString &text)
{
    if (text != QLatin1String("Idle"))
        log.append(QStringLiteral("activity ") + text);
}

void TestBuilder::markTerminated()
{
    log.append(QStringLiteral("terminated"));
}

void TestBuilder::enterTaskGroup(ProjectElement *, const QString &)
{
    depth = 0;
}

void TestBuilder::outputLine(bool isStandardOutput, const char *line)
{
    log.append((isStandardOutput ? QStringLiteral("out ") : QStringLiteral("err ")) + QString::fromLocal8Bit(line));
}
