#pragma once

#include "scc/Tool.h"

#include <QPointer>

class BuildLog;

// The built-in tools of the Tools menu. Without a project node they act on a file position; a
// node target counts as applicable, a position when it names a local file.
class InternalTool : public Tool
{
    Q_OBJECT

public:
    InternalTool(ProjectSystem *system, QObject *parent, const char *name);

    bool isApplicable() override;
    // Whether the position's path is a local file name (a path, or a file: address).
    bool locationIsLocalFile() const;
};

// A built-in tool whose work is a build step; its log, a page of its own titled after the tool,
// is made on the first run and kept.
class InternalBuildTool : public Tool
{
    Q_OBJECT

public:
    InternalBuildTool(ProjectSystem *system, QObject *parent, const char *name, const QString &title,
                      const QString &message);

    bool isApplicable() override;
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    BuildLog *buildLog() const;
    // The start of every run: makes the log when it is missing.
    void prepareOutput();

private:
    QString m_title;
    QString m_message;
    QPointer<BuildLog> m_log;
};

class BinaryEditorTool : public InternalTool
{
    Q_OBJECT

public:
    BinaryEditorTool(ProjectSystem *system, QObject *parent, const char *name);
    bool isApplicable() override;
};

class ExternalEditorTool : public InternalTool
{
    Q_OBJECT

public:
    ExternalEditorTool(ProjectSystem *system, QObject *parent, const char *name);
    // Only with an external editor configured.
    bool isApplicable() override;
};

class DefaultBrowserTool : public InternalTool
{
    Q_OBJECT

public:
    DefaultBrowserTool(ProjectSystem *system, QObject *parent, const char *name);
    bool isApplicable() override;
};

class CodeAnalyzerTool : public InternalBuildTool
{
    Q_OBJECT

public:
    CodeAnalyzerTool(ProjectSystem *system, QObject *parent, const char *name);
    // The toolchain layer offers no analysis step: no file takes part.
    bool appliesToNode(ProjectElement *) override { return false; }
};

class PreprocessorTool : public InternalTool
{
    Q_OBJECT

public:
    PreprocessorTool(ProjectSystem *system, QObject *parent, const char *name);
    bool isApplicable() override;
};

class CodeFormatterTool : public InternalBuildTool
{
    Q_OBJECT

public:
    CodeFormatterTool(ProjectSystem *system, QObject *parent, const char *name);
    // C, C++ and header files.
    bool isApplicable() override;
    bool appliesToNode(ProjectElement *node) override;
};
