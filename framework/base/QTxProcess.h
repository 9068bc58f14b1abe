#pragma once

#include "base/Process.h"

#include <QStringList>

// A child process whose output lines are kept in lists, one for each stream.
class QTxProcess : public Process
{
public:
    // Either list may be null: lines of that stream are then dropped.
    QTxProcess(QStringList *outputLines, QStringList *errorLines);
    ~QTxProcess() override;

protected:
    void outputLine(bool isStandardOutput, const char *line) override;

private:
    QStringList *outputLines = nullptr;
    QStringList *errorLines = nullptr;
};
