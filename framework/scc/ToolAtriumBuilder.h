#pragma once

#include "build/Builder.h"

class BuildLog;
class Tool;

// The builder through which a tool's build steps reach its log: groups and errors go into the
// log, commands run to their end with their output read through the log's diagnostic parser.
class ToolAtriumBuilder : public Builder
{
public:
    // Neither the tool nor the log is owned.
    ToolAtriumBuilder(Tool *tool, BuildLog *log);
    ~ToolAtriumBuilder() override;

    Tool *tool() const { return m_tool; }
    BuildLog *log() const { return m_log; }

    void beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags) override;
    void endGroup(ProjectElement *node, const QString &configuration) override;
    void runCommand(const QString &workingDirectory, const QStringList &arguments, const QString &outputFile) override;
    void error(const QString &text) override;

private:
    Tool *m_tool = nullptr;
    BuildLog *m_log = nullptr;
};
