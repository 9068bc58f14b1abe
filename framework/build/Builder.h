#pragma once

#include <QString>
#include <QStringList>

class DiagnosticParser;
class ProjectElement;

// The receiver of the operations a build is described by: groups, commands, messages and the
// files the steps make. What the operations do is the implementation's business: write a log,
// run processes, record them for later, or nothing at all. None of them throws; a failed step
// sets the project system's build-failed flag.
class Builder
{
public:
    virtual ~Builder();

    // Forgets every open group.
    virtual void reset();
    // Every group is closed by one endGroup, innermost first; the node may be null.
    virtual void beginGroup(ProjectElement *node, const QString &text, const QString &configuration,
                            int flags) = 0;
    virtual void endGroup(ProjectElement *node, const QString &configuration) = 0;
    // Runs the program of arguments[0] to its end; the output file, when given, is the file the
    // command makes.
    virtual void runCommand(const QString &workingDirectory, const QStringList &arguments,
                            const QString &outputFile) = 0;
    // The non-waiting form: poll commandFinished until it answers true.
    virtual void startCommand(const QString &workingDirectory, const QStringList &arguments,
                              const QString &outputFile);
    virtual bool commandFinished(ProjectElement *node, const QString &configuration);
    virtual void error(const QString &text) = 0;
    virtual void warning(const QString &text);
    virtual void note(const QString &text);
    virtual void status(const QString &text);
    // A transient text; "Idle" is the heartbeat of a waiting builder.
    virtual void activity(const QString &text);
    virtual void markTerminated();
    virtual DiagnosticParser *diagnosticParser();
    // False rejects a file a step made; the step then counts as failed.
    virtual bool handleFile(const QString &path);
    virtual void enterTaskGroup(ProjectElement *node, const QString &configuration);
};
