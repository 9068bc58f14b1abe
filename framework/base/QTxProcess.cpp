#include "base/QTxProcess.h"

QTxProcess::QTxProcess(QStringList *outputLines, QStringList *errorLines)
    : outputLines(outputLines)
    , errorLines(errorLines)
{
}

QTxProcess::~QTxProcess() = default;

void QTxProcess::outputLine(bool isStandardOutput, const char *line)
{
    QStringList *lines = isStandardOutput ? outputLines : errorLines;
    // Tools write in the locale's encoding (their quotes and file names are UTF-8 here).
    if (lines)
        lines->append(QString::fromLocal8Bit(line));
}
