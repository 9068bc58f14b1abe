#pragma once

#include "build/Idler.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <list>

class BuildLog;
class BuildLogItem;
class ProjectElement;

// Tells the project explorer that a node was built in a configuration; empty while no
// explorer listens.
using BuiltNodeMarker = std::function<void(ProjectElement *node, const QString &configuration)>;

// The IDE's side of the build scheduler's waiting: it keeps the user interface served while
// builds run and shows each task (a project in a configuration) as a top-level group of the
// build log with its step count.
class AtriumIdler : public Idler
{
public:
    explicit AtriumIdler(BuildLog *buildLog);
    ~AtriumIdler() override;

    void idle() override;
    void beginTask(ProjectElement *node, const QString &title, const QString &configuration, int stepTotal) override;
    void stepTask(ProjectElement *node, const QString &configuration) override;
    void endTask(ProjectElement *node, const QString &configuration) override;
    void finish() override;

    // The group row of the task of the node and configuration, or of its nearest ancestor
    // that has one; null when none has (or the task's row could not be made).
    BuildLogItem *taskGroup(ProjectElement *node, const QString &configuration) const;
    int taskCount() const { return int(m_tasks.size()); }
    BuildLog *buildLog() const;
    void setBuiltNodeMarker(BuiltNodeMarker marker) { m_markBuilt = std::move(marker); }

private:
    struct Task {
        ProjectElement *node = nullptr;
        QString configuration;
        BuildLogItem *row = nullptr;
    };

    QPointer<BuildLog> m_buildLog;
    // In the order the tasks began; a list, since tasks end in any order.
    std::list<Task> m_tasks;
    BuiltNodeMarker m_markBuilt;
};
