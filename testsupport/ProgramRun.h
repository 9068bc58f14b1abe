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

// Runs the program with the bytes on its standard input, closed afterwards unless asked not to;
// a program that does not end in time is killed.
inline ProgramRun runProgramWithInput(const QString &executable, const QStringList &arguments,
                                      const QString &workingDirectory, const QByteArray &input,
                                      bool closeInput = true, int timeoutMs = 30000)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(executable, arguments);
    ProgramRun result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    if (closeInput)
        process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline ProgramRun runProgram(const QString &executable, const QStringList &arguments,
                             const QString &workingDirectory, int timeoutMs = 20000)
{
    return runProgramWithInput(executable, arguments, workingDirectory, QByteArray(), false, timeoutMs);
}
