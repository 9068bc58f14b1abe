#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// What a program run by a test left behind; exitCode stays -1 when it crashed or hung.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProgramRun runProgram(const QString &executable, const QStringList &arguments,
                             const QString &workingDirectory, int timeoutMs = 20000)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(executable, arguments);
    ProgramRun result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
