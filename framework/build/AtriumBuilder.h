#pragma once

#include "base/Process.h"
#include "build/AtriumIdler.h"
#include "build/Builder.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class BuildLog;
class BuildLogItem;
class DiagnosticParser;

// The IDE's builder: build operations become rows of a build log, commands run as child
// processes whose output lines go through the builder's diagnostic parser, and the user
// interface stays served while a command runs. Every row it writes carries its number.
class AtriumBuilder : public Builder, public Process
{
public:
    // Takes the parser over; it may be null. The idler may be null: the builder then never
    // processes user-interface events itself.
    AtriumBuilder(int buildIndex, DiagnosticParser *parser, BuildLog *buildLog, AtriumIdler *idler,
                  unsigned runFlags);
    ~AtriumBuilder() override;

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
    DiagnosticParser *diagnosticParser() override { return m_parser.get(); }
    bool handleFile(const QString &path) override;
    void enterTaskGroup(ProjectElement *node, const QString &configuration) override;

    // The cancel command: the running child, if any, gets the hang-up signal.
    void cancel();
    // One build command: output directory, echo, parser context, the suite's portable tools
    // from the installation's bin folder, then the child, waited for or not.
    void runProcess(const QString &workingDirectory, const QStringList &arguments, const QString &outputFile,
                    bool wait);
    // Serves pending user-interface events for at most 100 ms.
    void processEvents();

    int buildIndex() const { return m_buildIndex; }
    unsigned runFlags() const { return m_runFlags; }
    void setRunFlags(unsigned flags) { m_runFlags = flags; }
    bool isTerminated() const { return m_terminated; }
    bool childStarted() const { return m_childStarted; }
    QString outputFile() const { return m_outputFile; }
    BuildLog *buildLog() const;
    int groupDepth() const { return int(m_groups.size()); }
    void setBuiltNodeMarker(BuiltNodeMarker marker) { m_markBuilt = std::move(marker); }

    // The program a first argument starts: a portable tool's path in the installation's bin
    // folder, else the argument itself, left to the search path.
    static QString programPath(const QString &firstArgument);
    // The command line as the log echoes it: arguments with a space in double quotes.
    static QString echoLine(const QStringList &arguments);

protected:
    void idle() override;
    void outputLine(bool isStandardOutput, const char *line) override;

private:
    BuildLogItem *innermostGroup() const;
    BuildLogItem *outermostGroup() const;
    void addRow(const QString &text, int flags);
    // A failed or cancelled command: no output file left, the build failed.
    void commandFailed();

    int m_buildIndex = 0;
    std::unique_ptr<DiagnosticParser> m_parser;
    QPointer<BuildLog> m_buildLog;
    AtriumIdler *m_idler = nullptr;
    unsigned m_runFlags = 0;
    bool m_terminated = false;
    bool m_childStarted = false;
    // Diagnostics go under the group of the latest node; rows of the open groups, outermost
    // first; a null row stands for a task group that was not found.
    BuildLogItem *m_nodeGroup = nullptr;
    QList<BuildLogItem *> m_groups;
    QElapsedTimer m_heartbeat;
    QElapsedTimer m_eventTimer;
    QString m_outputFile;
    BuiltNodeMarker m_markBuilt;
};
