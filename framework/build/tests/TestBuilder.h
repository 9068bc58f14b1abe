#pragma once

#include "base/Process.h"
#include "build/Builder.h"

#include <QString>
#include <QStringList>

// A builder that runs commands as real child processes and writes what it is told into a
// text log, one line per operation, for the tests to compare.
class TestBuilder : public Builder, public Process
{
public:
    explicit TestBuilder(const QString &name = QString());

    void reset() override;
    void beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags) override;
    void endGroup(ProjectElement *node, const QString &configuration) override;
    void runCommand(const QString &workingDirectory, const QStringList &arguments,
                    const QString &outputFile) override;
    void startCommand(const QString &workingDirectory, const QStringList &arguments,
                      const QString &outputFile) override;
    bool commandFinished(ProjectElement *node, const QString &configuration) override;
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void note(const QString &text) override;
    void status(const QString &text) override;
    void activity(const QString &text) override;
    void markTerminated() override;
    void enterTaskGroup(ProjectElement *node, const QString &configuration) override;

    // "group <text>", "end", "run <program name> <arguments>", "error <text>" and so on; the
    // program is named without its directory, so that logs compare across machines.
    QStringList log;
    // The node of every group begun, in order.
    QList<ProjectElement *> groupNodes;
    // Commands started while another one of this builder still ran.
    int overlaps = 0;
    int commands = 0;
    int depth = 0;
    QString name;

protected:
    void outputLine(bool isStandardOutput, const char *line) override;

private:
    bool launch(const QString &workingDirectory, const QStringList &arguments, const QString &outputFile, bool wait);
    void failed();

    bool m_running = false;
    QString m_outputFile;
};
