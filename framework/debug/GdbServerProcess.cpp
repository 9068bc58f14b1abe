/*
 * Runs the server as a child process and forwards both of its output streams, as they become
 * readable, through one function to the helper callbacks. Destruction kills a server that is still
 * running and waits up to five seconds for it to end.
 */
#include "debug/GdbServerProcess.h"

#include "debug/ProjectTargetInterfaceHelperFunctions.h"

GdbServerProcess::GdbServerProcess(ProjectTargetInterfaceHelperFunctions *callbacks, QObject *parent)
    : QProcess(parent)
    , m_callbacks(callbacks)
{
    connect(this, &QProcess::readyReadStandardError, this, &GdbServerProcess::onStandardError);
    connect(this, &QProcess::readyReadStandardOutput, this, &GdbServerProcess::onStandardOutput);
}

GdbServerProcess::~GdbServerProcess()
{
    // The server must not outlive the connection it was started for.
    if (state() != NotRunning) {
        kill();
        waitForFinished(5000);
    }
}

void GdbServerProcess::onStandardError()
{
    report(readAllStandardError());
}

void GdbServerProcess::onStandardOutput()
{
    report(readAllStandardOutput());
}

void GdbServerProcess::report(const QByteArray &bytes)
{
    // Text from the first NUL byte on is dropped, and a chunk left empty is not reported.
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    if (m_callbacks && !text.isEmpty())
        m_callbacks->output(QString::fromLatin1(text), outputFlags);
}
