#pragma once

#include "project/BuildListItem.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Builder;
class Idler;
class ProjectElement;
class ProjectSystem;

// Turns one build request into a build list: projects in dependency order, each once per
// configuration, fenced by barriers where later items must wait, with their task items.
// Dependency errors are reported on the first builder; a dependency cycle fails the build.
class BuildListMaker
{
public:
    BuildListMaker(ProjectSystem &system, Builder *firstBuilder, Idler *idler, quint32 flags, bool batch,
                   bool whole);

    void addSolutionProjects(ProjectElement *node, const QString &configuration);
    void addProjectItems(ProjectElement *node, const QString &configuration, const QString &batchBase,
                         bool withDependencies);
    void addFileItems(ProjectElement *node, const QString &configuration);

    // The task-begin and final work items of one node, alone.
    void addTask(ProjectElement *node, const QString &configuration, quint32 endFlags);

    const QList<BuildListItem> &list() const { return m_list; }

private:
    bool isListed(const ProjectElement *node, const QString &configuration) const;
    void addBarrier();
    void addWork(ProjectElement *node, const QString &configuration, quint32 flags);
    void addTaskBegin(ProjectElement *node, const QString &configuration);

    ProjectSystem &m_system;
    Builder *m_builder = nullptr;
    Idler *m_idler = nullptr;
    quint32 m_flags = 0;
    bool m_batch = false;
    bool m_whole = false;
    QList<BuildListItem> m_list;
    // The projects whose dependencies are being listed, outermost first.
    QList<QPair<ProjectElement *, QString>> m_listing;
};
