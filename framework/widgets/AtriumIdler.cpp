/*
 * Keeps a record for each running task, identified by project and configuration, and mirrors its
 * progress as done/total in the second column of a log row. beginTask creates the record, stepTask
 * advances it, and endTask or finish drops it; the log row itself stays.
 */
#include "widgets/AtriumIdler.h"

#include "project/ProjectElement.h"
#include "widgets/AtriumListView.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/ProjectHelpers.h"

#include <QCoreApplication>

AtriumIdler::AtriumIdler(AtriumListView *log)
    : m_log(log)
{
}

AtriumIdler::~AtriumIdler() = default;

void AtriumIdler::idle()
{
    // Returns as soon as no events are pending, and after about 100 ms at the latest.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

void AtriumIdler::beginTask(ProjectElement *node, const QString &title, const QString &configuration, int stepTotal)
{
    auto task = std::make_unique<Task>();
    task->project = node;
    task->configuration = configuration;
    task->total = stepTotal;
    // Without a log the task is still recorded, with a null group, so its steps are counted all
    // the same.
    if (m_log) {
        task->group = new AtriumListViewItem(m_log, lastTopLevelItem(m_log), title);
        task->group->setHeadingStyle(AtriumListViewItem::MinorHeading);
        task->group->setOpen(true);
        task->group->setText(1, QStringLiteral("0/%1").arg(stepTotal));
    }
    m_tasks.push_back(std::move(task));
}

AtriumIdler::Task *AtriumIdler::findTask(ProjectElement *node, const QString &configuration) const
{
    // The climb starts at the node itself, so a project's own task wins over one of its ancestors.
    // A null node finds nothing.
    for (ProjectElement *project = node; project; project = parentProjectElement(project))
        for (const auto &task : m_tasks)
            if (task->project == project && task->configuration == configuration)
                return task.get();
    return nullptr;
}

AtriumListViewItem *AtriumIdler::findTaskItem(ProjectElement *node, const QString &configuration) const
{
    const Task *task = findTask(node, configuration);
    return task ? task->group : nullptr;
}

int AtriumIdler::doneSteps(ProjectElement *node, const QString &configuration) const
{
    const Task *task = findTask(node, configuration);
    return task ? task->done : -1;
}

void AtriumIdler::stepTask(ProjectElement *node, const QString &configuration)
{
    Task *task = findTask(node, configuration);
    // Steps past the total are ignored, so a row at 5/5 stays there.
    if (!task || task->done >= task->total)
        return;
    ++task->done;
    // The log pointer turns null when the view is destroyed, which keeps a row from being used
    // after its view has gone.
    if (task->group && m_log)
        task->group->setText(1, QStringLiteral("%1/%2").arg(task->done).arg(task->total));
}

void AtriumIdler::endTask(ProjectElement *node, const QString &configuration)
{
    // Unlike findTask, this matches the exact project only, so ending a child does not end its
    // parent's task.
    for (auto task = m_tasks.begin(); task != m_tasks.end(); ++task)
        if ((*task)->project == node && (*task)->configuration == configuration) {
            m_tasks.erase(task);
            return;
        }
}

void AtriumIdler::finish()
{
    m_tasks.clear();
}
