#pragma once

#include <QString>

class Bookmark;
class ProjectElement;

// Turns the output lines of a command into diagnostics. A parser has exactly one owner (a
// builder or a build log), which destroys it through this base.
class DiagnosticParser
{
public:
    DiagnosticParser();
    virtual ~DiagnosticParser();

    DiagnosticParser(const DiagnosticParser &) = delete;
    DiagnosticParser &operator=(const DiagnosticParser &) = delete;

    // True when the line is a diagnostic, which is then filled in (path, line, column, message
    // as the display name, level as the kind).
    virtual bool parseLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) = 0;
    // True consumes the line: it is neither shown nor parsed.
    virtual bool filterLine(const QString &line);
    // The command ended with status 0.
    virtual void finished(ProjectElement *node, const QString &configuration, const QString &outputFile);

    // Relative names in diagnostics are taken relative to the command's working directory.
    const QString &workingDirectory() const { return m_workingDirectory; }
    void setWorkingDirectory(const QString &directory) { m_workingDirectory = directory; }
    // The file name of the program being run.
    const QString &toolName() const { return m_toolName; }
    void setToolName(const QString &name) { m_toolName = name; }

private:
    QString m_workingDirectory;
    QString m_toolName;
};
