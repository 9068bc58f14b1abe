#pragma once

#include <QtGlobal>

// The program-wide diagnostic log. Callers test their bit of traceMask before calling
// traceLog: bit 0 errors ("error"), bit 1 warnings ("warning"), bit 2 information.
extern quint32 traceMask;

enum TraceFlag { TraceLineEnd = 0x1 };

// The name is kept by pointer and read at the first write only: none, "-" or "stdout"
// mean standard output, "stderr" standard error, anything else a file.
void setTraceLogFile(const char *fileName);
void setTraceMask(quint32 mask);
// Levels -1 to 30 keep the level+1 lowest bits; lower levels give 0, higher ones every bit.
void setTraceLevel(int level);
void enableTraceTime();
void enableTraceElapsedTime();

// Writes one printf-style message after its time and source columns; answers the formatted
// length and writes nothing when it is 0 or less.
int traceLog(const char *source, int flags, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void traceWrite(const char *text);
void tracePrefix(const char *source);

// Sets the log up from the options -log, -log-flags, -log-level, -log-time and
// -log-elapsed-time, then from ATRIUM_LOG_FILE and ATRIUM_LOG_LEVEL, which win.
void configureTraceLog(int argc, const char *const *argv);
// Logs Qt's critical and fatal messages as errors while bit 0 of the mask is set.
void installTraceMessageHandler();
