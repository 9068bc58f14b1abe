#pragma once

#include <QString>

class Bookmark;
class ProjectElement;

// Turns the output lines of a tool into diagnostics (file, line, column, message, level). One
// owner, a builder or a build log, holds each parser through this base and destroys it
// through it, so the destructor releases everything a concrete parser holds.
class DiagnosticParser
{
public:
    DiagnosticParser();
    DiagnosticParser(const DiagnosticParser &) = delete;
    DiagnosticParser &operator=(const DiagnosticParser &) = delete;
    virtual ~DiagnosticParser();

    // True when the line is a diagnostic, which is then filled in.
    virtual bool parseLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) = 0;
    // True consumes the line: it is neither shown nor parsed.
    virtual bool filterLine(const QString &line);
    // The command whose output was parsed ended with status 0.
    virtual void finished(ProjectElement *node, const QString &configuration, const QString &outputFile);

    // Relative file names of diagnostics are taken from the directory the command ran in.
    const QString &workingDirectory() const { return m_workingDirectory; }
    void setWorkingDirectory(const QString &directory) { m_workingDirectory = directory; }
    // The file name of the program being run, without its directory.
    const QString &toolName() const { return m_toolName; }
    void setToolName(const QString &name) { m_toolName = name; }

private:
    QString m_workingDirectory;
    QString m_toolName;
};
