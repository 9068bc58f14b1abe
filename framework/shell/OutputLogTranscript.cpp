/*
 * Sends transcript text to the output view through its two-argument append, in black, behind the
 * BuildLogTranscript interface.
 */
#include "shell/OutputLogTranscript.h"

OutputLogTranscript::OutputLogTranscript(QWidget *parent)
    : OutputLog(parent, "build-log-output")
{
}

void OutputLogTranscript::appendText(const QString &text)
{
    OutputLog::append(text, Qt::black);
}

BuildLogTranscript *OutputLogTranscript::create(QWidget *parent)
{
    return new OutputLogTranscript(parent);
}
