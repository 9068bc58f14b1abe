#pragma once

#include <QString>

#include <memory>

class CrashHandlerData;

// Writes a minidump into the dumps folder when the program crashes, optionally starts the
// crash reporter with its path, and ends the program with exit status 1.
class CrashHandler
{
public:
    // An empty reporter path starts no reporter.
    CrashHandler(const QString &dumpsFolder, const QString &reporterPath);
    ~CrashHandler();

    CrashHandler(const CrashHandler &) = delete;
    CrashHandler &operator=(const CrashHandler &) = delete;

private:
    std::unique_ptr<CrashHandlerData> m_data;
};

// Makes the dumps folder and installs a handler that lives until the process ends; with
// startReporter, <installation>/bin/faultreport is started after a crash.
void installCrashHandler(const QString &dumpsFolder, bool startReporter);
// Deletes the dumps beyond 16 MiB in total, oldest first, and those from more than 14 days
// ago or from the future.
void pruneCrashDumps(const QString &dumpsFolder);
