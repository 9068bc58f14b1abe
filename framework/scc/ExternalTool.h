#pragma once

#include "scc/Tool.h"

// A program from the tool definitions, run on the project files that match its pattern.
class ExternalTool : public Tool
{
    Q_OBJECT

public:
    ExternalTool(ProjectSystem *system, QObject *parent, const char *name);

    void setMatchPattern(const QString &pattern) { m_matchPattern = pattern; }
    // The activity word of the log, the command text and whether each command is waited for.
    const QString &message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    const QString &commands() const { return m_commands; }
    void setCommands(const QString &commands) { m_commands = commands; }
    bool waits() const { return m_wait; }
    void setWaits(bool wait) { m_wait = wait; }

    bool isApplicable() override;
    QString matchPattern() const override { return m_matchPattern; }
    bool appliesToNode(ProjectElement *node) override;

private:
    QString m_matchPattern;
    QString m_message;
    QString m_commands;
    bool m_wait = true;
};
