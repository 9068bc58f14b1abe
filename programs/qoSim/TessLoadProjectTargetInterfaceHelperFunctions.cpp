/*
 * Gives target interfaces the services of the console session, mostly by passing calls on to the
 * shared System object. Progress and text go to one 80-column progress bar, and the quiet setting
 * silences both. Errors leave as exceptions, so a caller never sees a return from them. Requests
 * that would need debugger symbols or program memory get a fixed answer.
 */
#include "TessLoadProjectTargetInterfaceHelperFunctions.h"

#include "System.h"
#include "TextTargetIOServerTerminal.h"

#include "base/HException.h"
#include "widgets/TextProgressBar.h"

#include <climits>

TessLoadProjectTargetInterfaceHelperFunctions::TessLoadProjectTargetInterfaceHelperFunctions(System &system)
    : m_system(system)
    , m_progress(std::make_unique<TextProgressBar>(80))
{
}

TessLoadProjectTargetInterfaceHelperFunctions::~TessLoadProjectTargetInterfaceHelperFunctions() = default;

void TessLoadProjectTargetInterfaceHelperFunctions::setProgress(std::int64_t done, std::int64_t total,
                                                                const QString &text, const QString &unit, bool)
{
    if (m_system.quiet)
        return;
    // Limits a 64-bit count to -1..INT_MAX before narrowing, so 5000000000 becomes 2147483647 and
    // -7 becomes -1 and nothing wraps round.
    const auto clamp = [](std::int64_t value) { return int(std::max<std::int64_t>(-1, std::min<std::int64_t>(value, INT_MAX))); };
    // Held in a local so that the pointer given to progress() stays valid during the call; a null
    // unit is passed as nullptr, an empty one as "".
    const QByteArray units = unit.toLocal8Bit();
    m_progress->progress(clamp(done), clamp(total), text, unit.isNull() ? nullptr : units.constData());
}

void TessLoadProjectTargetInterfaceHelperFunctions::output(const QString &text, int)
{
    if (!m_system.quiet && m_system.verbose)
        m_progress->message(text);
}

int TessLoadProjectTargetInterfaceHelperFunctions::error(const QString &text)
{
    throw HException(text);
}

std::uint64_t TessLoadProjectTargetInterfaceHelperFunctions::evaluateExpression(const QString &)
{
    // Expressions need the debugger's symbols, which the console session does not load.
    return 0;
}

bool TessLoadProjectTargetInterfaceHelperFunctions::readProgramWord(std::uint32_t, bool, std::uint32_t &)
{
    // The value argument is left untouched, so callers must test the result before using it.
    return false;
}

void TessLoadProjectTargetInterfaceHelperFunctions::processEvents()
{
    m_system.processEvents();
}

bool TessLoadProjectTargetInterfaceHelperFunctions::executeScript(const QString &script, const QString &,
                                                                  const QString &)
{
    // Scripts run in the System object; the result is true whenever runScript returns normally.
    m_system.runScript(script);
    return true;
}

QStringList TessLoadProjectTargetInterfaceHelperFunctions::evaluateScript(const QString &script, const QString &,
                                                                          const QString &)
{
    QStringList results;
    m_system.evaluateScript(script, results);
    return results;
}

char *TessLoadProjectTargetInterfaceHelperFunctions::readTerminalInput(char *buffer, int size)
{
    // Without room for even the terminator nothing may be written, so the buffer goes back as it
    // came.
    if (!buffer || size <= 0)
        return buffer;
    TextTargetIOServerTerminal *terminal = m_system.consoleTerminal();
    // With no console terminal the answer is an empty string.
    if (!terminal) {
        buffer[0] = '\0';
        return buffer;
    }
    return exchangeTerminalText(*terminal, buffer, size);
}
