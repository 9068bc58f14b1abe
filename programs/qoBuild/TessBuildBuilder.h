#pragma once

#include "base/Process.h"
#include "build/Builder.h"
#include "build/Idler.h"

#include <QString>
#include <QStringList>

#include <cstdio>

class DiagnosticParser;
class ProjectElement;

// The builder of the command-line programs: prints group headings and messages on standard
// output, runs each build command as a child process (the suite's own file tools from the
// installation's bin folder), passes the tools' output through and counts failed commands.
// Its Idler side lets the scheduler sleep until a busy builder's child writes or ends.
class TessBuildBuilder : public Builder, public Process, public Idler
{
public:
    // threadNumber 0: no prefix; 1 to N: "N>" before messages; -1: the compiler driver's.
    TessBuildBuilder(int threadNumber, bool echo, bool showOnly, bool errorsToStandardOutput,
                     DiagnosticParser *parser, bool waitForOutput, bool verbose, bool nameProjects);
    ~TessBuildBuilder() override;

    void reset() override;
    void beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags) override;
    void endGroup(ProjectElement *node, const QString &configuration) override;
    void runCommand(const QString &workingDirectory, const QStringList &arguments,
                    const QString &outputFile) override;
    void startCommand(const QString &workingDirectory, const QStringList &arguments,
                      const QString &outputFile) override;
    bool commandFinished(ProjectElement *node, const QString &configuration) override;
    // Counted: a reported error fails the run.
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void note(const QString &text) override;
    void status(const QString &text) override;
    void activity(const QString &text) override;
    void markTerminated() override;
    DiagnosticParser *diagnosticParser() override;
    bool handleFile(const QString &path) override;
    void enterTaskGroup(ProjectElement *node, const QString &configuration) override;

    void idle() override;
    void beginTask(ProjectElement *node, const QString &title, const QString &configuration, int stepTotal) override;
    void endTask(ProjectElement *node, const QString &configuration) override;
    void waitForBuilders(int count, Builder *const *builders) override;

    void printLine(const QString &text);
    int errorCount() const { return m_errors; }

protected:
    void outputLine(bool isStandardOutput, const char *line) override;

private:
    void run(const QString &workingDirectory, const QStringList &arguments, const QString &outputFile, bool wait);
    // A command that ended: failed with its status or signal named, or finished.
    void ended(int status);
    void failed();
    QString projectName() const;

    int m_threadNumber = 0;
    DiagnosticParser *m_parser = nullptr;
    bool m_echo = false;
    bool m_showOnly = false;
    int m_indent = 0;
    std::FILE *m_errorStream = stderr;
    int m_errors = 0;
    QString m_outputFile;
    bool m_waitForOutput = false;
    bool m_verbose = false;
    bool m_nameProjects = false;
    ProjectElement *m_currentProject = nullptr;
    QString m_configuration;
    QString m_command;
    bool m_pending = false;
};
