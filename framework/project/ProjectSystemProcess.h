#pragma once

#include "base/Process.h"

class ProjectLoadProgressInterface;

// Runs one load command of a solution file: its output lines become progress messages, and
// the progress keeps a user interface alive while the command runs.
class ProjectSystemProcess : public Process
{
public:
    explicit ProjectSystemProcess(ProjectLoadProgressInterface *progress);
    ~ProjectSystemProcess() override;

protected:
    void outputLine(bool isStandardOutput, const char *line) override;
    void idle() override;

private:
    ProjectLoadProgressInterface *m_progress = nullptr;
};
