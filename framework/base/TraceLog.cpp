/*
 * Writes diagnostic messages to standard output, standard error or a file, with optional time
 * columns and source name in front. The mask, destination and start times are shared by the whole
 * program. Configuration has to come before the first write, because that write opens the
 * destination for good. traceLog formats a message, then sends prefix and text through traceWrite;
 * it does not test the mask itself, which is left to its callers.
 */
#include "base/TraceLog.h"

#include "base/Encoding.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

quint32 traceMask = 0;

namespace {

const char *logFileName = nullptr;
FILE *output = nullptr;
bool opened = false;
// Zero in either time means that its column is switched off.
quint32 startTime = 0;
quint32 previousTime = 0;
QtMessageHandler previousHandler = nullptr;

void chooseDestination()
{
    // Set before opening, so a file that cannot be opened is tried once; output then stays null
    // and traceWrite drops the text.
    opened = true;
    if (!logFileName || std::strcmp(logFileName, "-") == 0 || std::strcmp(logFileName, "stdout") == 0)
        output = stdout;
    else if (std::strcmp(logFileName, "stderr") == 0)
        output = stderr;
    else
        output = std::fopen(logFileName, "w");
}

// A whole decimal text, saturated to the range of int; false for anything else.
bool parseDecimal(const char *text, long long *value)
{
    if (!text || !*text)
        return false;
    char *end = nullptr;
    // strtoll clamps numbers that are too large to the limits of long long; the step down to int
    // is left to saturatedInt.
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    *value = v;
    return true;
}

int saturatedInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

void traceMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages taken over here do not reach the previous handler as well. Passing the text through
    // "%s" keeps percent signs in it from being read as formats.
    if ((type == QtCriticalMsg || type == QtFatalMsg) && (traceMask & 1u)) {
        traceLog("error", TraceLineEnd, "%s", message.toLocal8Bit().constData());
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void setTraceLogFile(const char *fileName)
{
    logFileName = fileName;
}

void setTraceMask(quint32 mask)
{
    traceMask = mask;
}

void setTraceLevel(int level)
{
    // Level 2 gives (1 << 3) - 1 = 7, bits 0 to 2. From 31 on the shift would be 32 or more, which
    // is undefined for a 32-bit value, hence the separate case.
    if (level < 0)
        traceMask = 0;
    else if (level >= 31)
        traceMask = 0xFFFFFFFFu;
    else
        traceMask = (quint32(1) << (level + 1)) - 1;
}

void enableTraceTime()
{
    startTime = currentTimeMilliseconds();
}

void enableTraceElapsedTime()
{
    previousTime = currentTimeMilliseconds();
}

void traceWrite(const char *text)
{
    if (!opened)
        chooseDestination();
    if (output && text)
        std::fputs(text, output);
}

void tracePrefix(const char *source)
{
    if (startTime != 0 || previousTime != 0) {
        // Unsigned subtraction stays right when the 32-bit clock wraps: from 4294967290 to 10 is
        // 16 ms.
        const quint32 now = currentTimeMilliseconds();
        char column[32];
        traceWrite("[");
        if (startTime != 0) {
            std::snprintf(column, sizeof column, "%dms", qint32(now - startTime));
            traceWrite(column);
            if (previousTime != 0)
                traceWrite(" ");
        }
        if (previousTime != 0) {
            std::snprintf(column, sizeof column, "%5dms", qint32(now - previousTime));
            traceWrite(column);
            // Moves the mark, so the next message shows the time since this one.
            previousTime = now;
        }
        traceWrite("] ");
    }
    if (source) {
        traceWrite(source);
        traceWrite(": ");
    }
}

int traceLog(const char *source, int flags, const char *format, ...)
{
    // One buffer per thread: messages from two threads may interleave but never share it.
    thread_local char buffer[65536];
    if (!format)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // vsnprintf answers the full length even if the text was cut to the buffer's 65535 characters,
    // so the result can exceed what is written.
    if (length <= 0)
        return length;
    tracePrefix(source);
    traceWrite(buffer);
    if (flags & TraceLineEnd)
        traceWrite("\n");
    // Flushed after each message so that the log is complete up to a crash.
    if (output)
        std::fflush(output);
    return length;
}

void configureTraceLog(int argc, const char *const *argv)
{
    long long number = 0;
    for (int i = 0; i < argc; ++i) {
        const char *argument = argv[i];
        if (!argument)
            continue;
        // A value is skipped even if it cannot be parsed, so it is never mistaken for an option
        // itself. Where an option is repeated, the later valid one wins.
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(argument, "-log") == 0) {
            if (next) {
                setTraceLogFile(next);
                ++i;
            }
        } else if (std::strcmp(argument, "-log-flags") == 0) {
            // The cast keeps the low 32 bits, so -1 switches on the whole mask.
            if (parseDecimal(next, &number))
                setTraceMask(quint32(number));
            if (next)
                ++i;
        } else if (std::strcmp(argument, "-log-level") == 0) {
            if (parseDecimal(next, &number))
                setTraceLevel(saturatedInt(number));
            if (next)
                ++i;
        } else if (std::strcmp(argument, "-log-time") == 0) {
            enableTraceTime();
        } else if (std::strcmp(argument, "-log-elapsed-time") == 0) {
            enableTraceElapsedTime();
        }
    }
    // The level variable is read just when the file variable is set. The pointer from getenv is
    // kept, so the variable must not change before the first write.
    if (const char *file = std::getenv("ATRIUM_LOG_FILE")) {
        setTraceLogFile(file);
        // Without a usable level the mask stays as the options left it.
        if (parseDecimal(std::getenv("ATRIUM_LOG_LEVEL"), &number))
            setTraceLevel(saturatedInt(number));
    }
}

void installTraceMessageHandler()
{
    // On a second call the handler in place is already ours; storing it as the previous one would
    // make it call itself without end.
    QtMessageHandler previous = qInstallMessageHandler(traceMessageHandler);
    if (previous != traceMessageHandler)
        previousHandler = previous;
}
