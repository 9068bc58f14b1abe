#pragma once

#include "navigation/Bookmark.h"
#include "shell/AtriumAction.h"

#include <QString>

#include <memory>

class BuildLog;
class BuildLogItem;
class ProjectElement;
class ProjectSystem;
class ToolAtriumBuilder;

// A command of the Tools menu and the context menus. Its context is either a project node with a
// configuration (from the project explorer) or a file position (from an editor or a list).
class Tool : public AtriumAction
{
    Q_OBJECT

public:
    Tool(ProjectSystem *system, QObject *parent, const char *name);
    ~Tool() override;

    ProjectSystem *projectSystem() const { return m_system; }
    ProjectElement *contextNode() const { return m_contextNode; }
    const QString &configuration() const { return m_configuration; }
    void setContext(ProjectElement *node, const QString &configuration);
    // Takes a file position as the context, drops the node and configuration, and enables the
    // tool when it applies to that.
    void setContext(const Bookmark &bookmark);
    const Bookmark &contextBookmark() const { return m_contextBookmark; }
    void setContextBookmark(const Bookmark &bookmark) { m_contextBookmark = bookmark; }

    virtual bool isApplicable();
    virtual bool acceptsProjects() const { return true; }
    virtual bool appliesToNode(ProjectElement *node);
    virtual QString matchPattern() const { return QString(); }
    virtual void performOnFile() {}
    virtual void performOnNode(ProjectElement *) {}
    // Readies the tool's own log for a logged run: made on first use, then cleared.
    virtual void prepareRun();

    // The title of the tool's log group and its "Finished" line.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // The tool's own log and builder; null until the first logged run made them.
    BuildLog *log() const { return m_log.get(); }
    ToolAtriumBuilder *builder() const { return m_builder.get(); }
    // The log group of the current run, null outside a run.
    BuildLogItem *taskRow() const { return m_taskRow; }
    int doneCount() const { return m_doneCount; }
    void countDone() { ++m_doneCount; }

    // Runs the tool on every file below the node that the active configuration builds and the
    // tool applies to, in document order.
    void performOnSubtree(ProjectElement *node);
    // The files below the node built in the tool's own configuration that the tool applies to.
    int countApplicableFiles(ProjectElement *node);

    // Whether any ";"-separated part of the pattern, as a case-sensitive wildcard, matches
    // somewhere in the name; an empty pattern matches every name, one of only ";" none.
    static bool nameMatchesPattern(const QString &name, const QString &pattern);
    // The main window's build configuration; the tool's own one without a main window.
    QString activeConfiguration() const;

    // Whether the run may go on: a context node is needed, and a run over 20 or more files is
    // confirmed first.
    bool confirmExecution();
    // After a run on project nodes: drops the context and brings the enabled state up to date.
    void finishRun();

public slots:
    // The logged run: confirmation, the log group, every applicable file, the "Finished" line.
    virtual void execute();

protected:
    // Asks before a run over count files; true goes on.
    virtual bool confirmLargeRun(int count);
    // Makes the log on first use; with a builder for tools that run build steps.
    void makeLog(bool withBuilder);

private:
    bool includedFile(ProjectElement *node, const QString &configuration);

    ProjectSystem *m_system = nullptr;
    ProjectElement *m_contextNode = nullptr;
    QString m_configuration;
    Bookmark m_contextBookmark;
    QString m_title;
    std::unique_ptr<BuildLog> m_log;
    std::unique_ptr<ToolAtriumBuilder> m_builder;
    BuildLogItem *m_taskRow = nullptr;
    int m_doneCount = 0;
};

// The text in double quotes when it holds a space, else unchanged; inner quotes stay as they are.
QString quoteArgument(const QString &text);
