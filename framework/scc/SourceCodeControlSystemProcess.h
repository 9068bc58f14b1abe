#pragma once

#include "base/Process.h"

#include <list>
#include <string>

// Runs a provider's command and keeps its output lines, each channel apart, in arrival order.
// It keeps the base's idle step, so no window events are handled while the command runs.
class SourceCodeControlSystemProcess : public Process
{
public:
    // The lines as the provider reads them; valid while the process object lives.
    std::list<const char *> &outputLines() { return m_output; }
    std::list<const char *> &errorLines() { return m_errors; }

protected:
    void outputLine(bool isStandardOutput, const char *line) override;

private:
    // List nodes never move, so the pointers into them stay valid as lines arrive.
    std::list<std::string> m_storage;
    std::list<const char *> m_output;
    std::list<const char *> m_errors;
};
