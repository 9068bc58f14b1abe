// The name maps of the open solution and the removal of nodes.
#include "project/ProjectSystem.h"

#include "project/ProjectElement.h"
#include "project/ProjectLoadProgressInterface.h"

#include <algorithm>

namespace {

// Covers the node, its later siblings and everything below them; a null node ends the recursion.
void emptyProjectMaps(ProjectElement *node)
{
    for (ProjectElement *at = node; at; at = at->nextSiblingElement()) {
        if (at->isSolution())
            at->projects().clear();
        emptyProjectMaps(at->firstChildElement());
    }
}

// Walks the same way as emptyProjectMaps, and a null node counts as 0.
int countProjects(const ProjectElement *node)
{
    int count = 0;
    for (const ProjectElement *at = node; at; at = at->nextSiblingElement())
        count += (at->isProject() ? 1 : 0) + countProjects(at->firstChildElement());
    return count;
}

// Enters the project in the map of every solution above it: under its name in its own
// solution, and qualified by the solutions in between in the outer ones.
void enterProject(ProjectElement *project)
{
    const QString name = project->name();
    // The key is entered before the suffix grows, so a solution's own name is not in its own key.
    // Project app in solution inner, itself in outer below root, is entered as app in inner, as
    // app(inner) in outer and as app(outer,inner) in root.
    QString suffix;
    for (ProjectElement *at = project->parentElement(); at; at = at->parentElement()) {
        if (!at->isSolution())
            continue;
        at->projects().insert(suffix.isEmpty() ? name : name + QLatin1Char('(') + suffix + QLatin1Char(')'), project);
        suffix = suffix.isEmpty() ? at->name() : at->name() + QLatin1Char(',') + suffix;
    }
}

} // namespace

// Builds the maps anew from the tree, so it has to run again after a project or solution is added,
// removed or renamed. Without a solution the name lists end up empty.
void ProjectSystem::mapProjects(ProjectLoadProgressInterface *progress)
{
    m_solutionMap.clear();
    ProjectElement *root = solution();
    emptyProjectMaps(root);
    m_projectsToMap = countProjects(root);
    m_projectsMapped = 0;
    if (root) {
        mapProjectsBelow(root, progress);
        // The walk enters what lies below the root, so the root itself is entered here.
        m_solutionMap.insert(root->name(), root);
        root->updateInheritedConfigurations();
    }
    m_projectNames = root ? root->projects().keys() : QStringList();
    m_solutionNames = m_solutionMap.keys();
    // QString compares by character code, so Zed sorts before app.
    std::sort(m_projectNames.begin(), m_projectNames.end());
    std::sort(m_solutionNames.begin(), m_solutionNames.end());
}

void ProjectSystem::mapProjectsBelow(ProjectElement *node, ProjectLoadProgressInterface *progress)
{
    if (!node)
        return;
    for (ProjectElement *child = node->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (child->isProject()) {
            if (progress) {
                progress->setProgress(++m_projectsMapped, m_projectsToMap);
                progress->beginStage(QStringLiteral("Mapping project ") + child->name(),
                                     ProjectLoadProgressInterface::ProjectsStage);
                progress->endStage();
            }
            enterProject(child);
        } else if (child->isSolution()) {
            m_solutionMap.insert(child->name(), child);
            child->updateInheritedConfigurations();
        }
        mapProjectsBelow(child, progress);
    }
}

void ProjectSystem::removeNode(ProjectElement *node, bool destroy)
{
    // The root has no parent and so can't be removed this way.
    ProjectElement *parent = node ? node->parentElement() : nullptr;
    if (!parent)
        return;
    // Read now, as the node may be deleted by the time the answer is needed.
    const bool remap = node->isProject() || node->isSolution();
    parent->removeChild(node);
    // A node that is kept must not point back into the tree it left.
    node->parent = nullptr;
    node->nextSibling = nullptr;
    if (destroy)
        delete node;
    if (remap)
        mapProjects(nullptr);
}

void ProjectSystem::removeConfigurationsNamed(ProjectElement *node, const QString &name)
{
    if (!node)
        return;
    for (ProjectElement *child = node->firstChildElement(); child;) {
        // Fetched first, because removing the child clears its sibling link and deletes it.
        ProjectElement *next = child->nextSiblingElement();
        if (child->isConfiguration() && child->name() == name)
            removeNode(child, true);
        else
            removeConfigurationsNamed(child, name);
        child = next;
    }
}

// Looks at direct children only and gives the first match.
ProjectElement *ProjectSystem::findChild(const ProjectElement *node, const QString &name) const
{
    for (ProjectElement *child = firstChild(node); child; child = child->nextSiblingElement()) {
        if (child->name() == name)
            return child;
    }
    return nullptr;
}

// A change at exactly the given time counts; an empty log gives false.
bool ProjectSystem::changedSince(const QDateTime &time) const
{
    // The log grows at its end: the newest record is the last.
    return !m_propertyChangeLog.isEmpty() && !(m_propertyChangeLog.last().time < time);
}
