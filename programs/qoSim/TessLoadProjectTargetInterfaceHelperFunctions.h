/*
 * Declares the callbacks through which target interfaces reach the console session. Those with an
 * effect forward to the System object or the progress bar; the others are answered inline with a
 * neutral value. The only setting a caller can change is the differential flag, stored by
 * setDifferential and reported by differentialDownload.
 */
#pragma once

#include "debug/ProjectTargetInterfaceHelperFunctions.h"

#include <memory>

class System;
class TextProgressBar;

// The target interfaces' services on the console: progress on standard output, reported
// errors as failures of the running command, every question answered "no".
class TessLoadProjectTargetInterfaceHelperFunctions : public ProjectTargetInterfaceHelperFunctions
{
public:
    explicit TessLoadProjectTargetInterfaceHelperFunctions(System &system);
    // Defined in the .cpp file because the unique_ptr member needs the complete TextProgressBar
    // type to delete it, and here the class is only declared.
    ~TessLoadProjectTargetInterfaceHelperFunctions() override;

    void setDifferential(bool differential) { m_differential = differential; }

    void setProgress(std::int64_t done, std::int64_t total, const QString &text, const QString &unit,
                     bool flag) override;
    void output(const QString &text, int flags) override;
    // Always throws, so code after a call to it is not reached.
    [[noreturn]] int error(const QString &text) override;
    bool askYesNo(const QString &) override { return false; }
    void logMessage(const QString &, bool, bool) override {}
    void spareCallback() override {}
    void beginLogGroup(const QString &, bool, bool, bool) override {}
    void endLogGroup(const QString &) override {}
    bool differentialDownload() override { return m_differential; }
    std::uint64_t evaluateExpression(const QString &expression) override;
    bool readProgramWord(std::uint32_t address, bool halfword, std::uint32_t &value) override;
    void processEvents() override;
    bool executeScript(const QString &script, const QString &fileName, const QString &description) override;
    QStringList evaluateScript(const QString &script, const QString &fileName, const QString &description) override;
    // A null string is returned whatever items are offered.
    QString chooseItem(const QString &, const QString &, const QStringList &) override { return QString(); }
    void debuggerHookA(int, int, int) override {}
    void debuggerHookB(int, int, int) override {}
    void debuggerHookC(int, int, int) override {}
    int debuggerHookD(int) override { return 0; }
    char *readTerminalInput(char *buffer, int size) override;
    void addProgramMemoryRanges(MemoryRangeList &) override {}

private:
    // Held by reference: the System object must outlive this one.
    System &m_system;
    std::unique_ptr<TextProgressBar> m_progress;
    bool m_differential = false;
};
