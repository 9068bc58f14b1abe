/*
 * Keeps a record of each running task beside its top-level row in the build log. Steps and endings
 * find their task by node and configuration, climbing from a file or folder to its project. The
 * log is held weakly, so the records go on working without it.
 */
#include "build/AtriumIdler.h"

#include "build/BuildLog.h"
#include "build/BuildLogItem.h"
#include "widgets/ProjectHelpers.h"

#include <QCoreApplication>

namespace {

// A timed group whose rate counts targets.
constexpr int kTaskGroupFlags = BuildLogItem::Timed | BuildLogItem::ProgressTargets;
constexpr int kLongestEventPass = 100;

} // namespace

AtriumIdler::AtriumIdler(BuildLog *buildLog)
    : m_buildLog(buildLog)
{
}

AtriumIdler::~AtriumIdler() = default;

BuildLog *AtriumIdler::buildLog() const
{
    return m_buildLog;
}

void AtriumIdler::idle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, kLongestEventPass);
}

void AtriumIdler::beginTask(ProjectElement *node, const QString &title, const QString &configuration, int stepTotal)
{
    // The null parent makes the row top-level and leaves the log's own current group untouched.
    BuildLogItem *row = m_buildLog ? m_buildLog->beginGroup(static_cast<BuildLogItem *>(nullptr), title, kTaskGroupFlags, 0) : nullptr;
    // Recorded even when the row is null, so taskCount still includes the task.
    m_tasks.push_back(Task{node, configuration, row});
    BuildLogItem::setTaskTotal(row, stepTotal);
}

BuildLogItem *AtriumIdler::taskGroup(ProjectElement *node, const QString &configuration) const
{
    // A file's or folder's step finds the task of its project.
    for (ProjectElement *element = node; element; element = parentProjectElement(element))
        for (const Task &task : m_tasks)
            if (task.node == element && task.configuration == configuration)
                return task.row;
    // Reached when neither the node nor an ancestor has a task in this configuration; a null node
    // ends here at once.
    return nullptr;
}

void AtriumIdler::stepTask(ProjectElement *node, const QString &configuration)
{
    BuildLogItem::stepTask(taskGroup(node, configuration));
}

void AtriumIdler::endTask(ProjectElement *node, const QString &configuration)
{
    if (BuildLogItem *row = taskGroup(node, configuration); row && m_buildLog)
        m_buildLog->endGroup(row, QString(), QString());
    // Called whether or not a row was found.
    if (m_markBuilt)
        m_markBuilt(node, configuration);
    // A task found only through a parent keeps its record until finish.
    for (auto task = m_tasks.begin(); task != m_tasks.end(); ++task)
        if (task->node == node && task->configuration == configuration) {
            m_tasks.erase(task);
            return;
        }
}

void AtriumIdler::finish()
{
    m_tasks.clear();
}
