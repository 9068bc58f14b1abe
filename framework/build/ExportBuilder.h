#pragma once

#include "build/Builder.h"

#include <QString>
#include <QStringList>

// A builder that records the command lines of a build instead of running them, for showing or
// writing out afterwards; every command counts as finished at once.
class ExportBuilder : public Builder
{
public:
    // The parser is not owned.
    explicit ExportBuilder(DiagnosticParser *parser);

    void beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags) override;
    // Remembers the node as the current group.
    void endGroup(ProjectElement *node, const QString &configuration) override;
    void runCommand(const QString &workingDirectory, const QStringList &arguments,
                    const QString &outputFile) override;
    // Recorded as a run command is.
    void startCommand(const QString &workingDirectory, const QStringList &arguments,
                      const QString &outputFile) override;
    bool commandFinished(ProjectElement *node, const QString &configuration) override;
    void error(const QString &text) override;
    DiagnosticParser *diagnosticParser() override { return m_parser; }

    // One line per command, its arguments quoted where a shell would split them.
    const QStringList &commandLines() const { return m_commands; }
    ProjectElement *currentGroup() const { return m_currentGroup; }
    static QString commandLine(const QStringList &arguments);

private:
    QStringList m_commands;
    DiagnosticParser *m_parser = nullptr;
    ProjectElement *m_currentGroup = nullptr;
};
