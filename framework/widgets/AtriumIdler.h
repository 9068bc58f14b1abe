#pragma once

#include "build/Idler.h"

#include <QPointer>
#include <QString>

#include <list>
#include <memory>

class AtriumListView;
class AtriumListViewItem;
class ProjectElement;

// The IDE's side of the build scheduler's waiting: it keeps the user interface alive while
// builds run and shows each parallel task as a group row of the build log.
class AtriumIdler : public Idler
{
public:
    explicit AtriumIdler(AtriumListView *log);
    ~AtriumIdler() override;

    void idle() override;
    void beginTask(ProjectElement *node, const QString &title, const QString &configuration, int stepTotal) override;
    void stepTask(ProjectElement *node, const QString &configuration) override;
    void endTask(ProjectElement *node, const QString &configuration) override;
    void finish() override;

    // The group row of the task of the project and configuration, or of its nearest ancestor
    // project that has one; null when none has.
    AtriumListViewItem *findTaskItem(ProjectElement *node, const QString &configuration) const;
    int taskCount() const { return int(m_tasks.size()); }
    // The done count of the task's group row, -1 without a task.
    int doneSteps(ProjectElement *node, const QString &configuration) const;

private:
    struct Task {
        ProjectElement *project = nullptr;
        QString configuration;
        AtriumListViewItem *group = nullptr;
        int done = 0;
        int total = 0;
    };
    Task *findTask(ProjectElement *node, const QString &configuration) const;

    QPointer<AtriumListView> m_log;
    std::list<std::unique_ptr<Task>> m_tasks;
};
