/*
 * Keeps a pointer to the record that command-line errors go to, with a fallback that lives until
 * the program ends. The pointer does not own the record.
 */
#include "base/CommandLineDiagnostics.h"

#include <iostream>

namespace {

CommandLineDiagnostics *currentRecord = nullptr;

} // namespace

CommandLineDiagnostics::CommandLineDiagnostics(const QByteArray &programName, std::ostream &stream)
    : programName(programName)
    , stream(&stream)
{
}

CommandLineDiagnostics::~CommandLineDiagnostics()
{
    // Destroying a record that has since been replaced must not unset its successor.
    if (currentRecord == this)
        currentRecord = nullptr;
}

void CommandLineDiagnostics::makeCurrent()
{
    currentRecord = this;
}

CommandLineDiagnostics &CommandLineDiagnostics::current()
{
    if (currentRecord)
        return *currentRecord;
    static CommandLineDiagnostics fallback(QByteArray(), std::cerr);
    return fallback;
}
