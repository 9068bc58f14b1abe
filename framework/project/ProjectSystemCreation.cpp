// Creating projects in a solution, renaming nodes and settling a solution built in memory.
#include "project/ProjectSystem.h"

#include "base/Path.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"

namespace {

using ProjectKeys::commonConfiguration;

} // namespace

ProjectElement *ProjectSystem::createProject(ProjectElement *solution, const QString &name,
                                             const QString &projectDirectory, const QString &projectType)
{
    if (!solution)
        return nullptr;
    auto *project = new ProjectElement(QStringLiteral("project"));
    project->setName(name);
    appendChild(solution, project); // the solution owns it from here
    // mapProjects runs again after a project is added or renamed, as it does in renameNode and
    // settleLoadedSolution.
    mapProjects(nullptr);
    ProjectElement *common = addConfiguration(project, commonConfiguration);
    const QString solutionDirectory = path(solution, commonConfiguration).dirPath(true);
    QString directory;
    // A directory that cannot be written relative to the solution's is stored as given. With the
    // solution in /work and the project in /work/app, the stored value is app, which resolvePath
    // later joins to the solution directory again.
    if (!makeRelativePath(solutionDirectory, projectDirectory, directory))
        directory = projectDirectory;
    common->setProperty(QStringLiteral("project_directory"), directory);
    common->setProperty(QStringLiteral("project_type"), projectType);
    return project;
}

void ProjectSystem::renameNode(ProjectElement *node, const QString &name)
{
    if (!node)
        return;
    node->setName(name);
    if (node->isSolution() || node->isProject())
        mapProjects(nullptr);
}

void ProjectSystem::solutionOpened(ProjectElement *)
{
}

void ProjectSystem::settleLoadedSolution()
{
    mapProjects(nullptr);
    // The change log is emptied last, so that whatever the two calls before it may record goes as
    // well.
    clearModified(solution(), true);
    clearPropertyChangeLog();
}
