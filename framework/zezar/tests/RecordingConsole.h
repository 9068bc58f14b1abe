#pragma once

#include "debug/TargetIOServerHelperFunctions.h"
#include "debug/TargetIOServerTerminalInterface.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The debug terminal and the I/O server's host for tests: it records console text, target
// errors and the program's end; it has no input.
class RecordingConsole : public TargetIOServerTerminalInterface, public TargetIOServerHelperFunctions
{
public:
    std::string shown;
    int exitCode = -1;
    std::vector<std::string> targetErrors;

    void write(const QString &text) override { shown += text.toStdString(); }
    QString readLine() override { return QString(); }
    int completedLineCount() override { return 0; }
    int readCharacter() override { return -1; }
    bool characterAvailable() override { return false; }
    void reportTargetError(const QString &text) override { targetErrors.push_back(text.toStdString()); }
    void stopTarget() override {}
    void inputWanted() override {}
    void outputWritten() override {}
    void targetExited(int code) override { exitCode = code; }
    void loadDebugFile(const QString &, std::uint32_t, const QString &) override {}
    void unloadDebugFile(const QString &) override {}
};
