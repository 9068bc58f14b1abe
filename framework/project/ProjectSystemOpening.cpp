// Opening a solution: load, templated projects, package dependencies, maps, dynamic folders.
#include "project/ProjectSystem.h"

#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"
#include "project/ProjectLoadProgressInterface.h"
#include "project/ProjectTemplates.h"
#include "project/SolutionLoadError.h"
#include "project/TemplateNotFoundErrorHandler.h"

#include <QDateTime>

namespace {

constexpr int projectsStage = ProjectLoadProgressInterface::ProjectsStage;

// The progress is optional: these two helpers do nothing without one.
void beginStage(ProjectLoadProgressInterface *progress, const QString &text, int kind)
{
    if (progress)
        progress->beginStage(text, kind);
}

void endStage(ProjectLoadProgressInterface *progress)
{
    if (progress)
        progress->endStage();
}

QString quoted(const QString &text)
{
    return PunctuationProvider::instance().quoted(text);
}

} // namespace

// Runs the steps in a fixed order: templated projects are expanded before the mapping, so the maps
// cover what they add, and dynamic folders are filled after it. A project whose template can't be
// settled closes the solution again and ends in a SolutionLoadError.
void ProjectSystem::prepareSolution(const QString &fileName, ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                    TemplateNotFoundErrorHandler *templateNotFoundHandler,
                                    ProjectLoadProgressInterface *progress)
{
    // The pending lists are worked off further down, so they must hold nothing from an earlier
    // solution.
    closeSolution();
    m_pendingTemplatedProjects.clear();
    m_pendingDynamicFolders.clear();
    m_loadingStack.clear();
    m_loadingNames.clear();
    m_loadedFiles.clear();
    m_buildEnvironment.clear();

    // The project system takes ownership; root below is a borrowed pointer that must not be used
    // once the solution is closed.
    setSolution(std::unique_ptr<ProjectElement>(
        loadSolutionFile(QString(), fileName, fileNotFoundHandler, progress, QString())));
    ProjectElement *root = solution();

    if (!m_pendingTemplatedProjects.isEmpty()) {
        beginStage(progress, QStringLiteral("Expanding templated projects"), projectsStage);
        ProjectTemplates templates(projectTemplatesFiles());
        // Instantiation may import more files; their templated projects wait for the next open.
        const ProjectElementList projects = m_pendingTemplatedProjects;
        const int total = int(projects.size());
        // The number counts from 1 because the progress shows it, hence the index of one less.
        for (int number = 1; number <= total; ++number) {
            ProjectElement *project = projects.at(number - 1);
            if (progress)
                progress->setProgress(number, total);
            // These are copies, so they outlast the removal of the properties and, in the errors
            // below, the closing of the solution.
            const QString name = project->property(QStringLiteral("Name"));
            QString templateName = project->property(QStringLiteral("template_name"));
            const QString configurationText = project->property(QStringLiteral("template_configurations"));
            beginStage(progress, QStringLiteral("Expanding project ") + quoted(name), projectsStage);
            project->removeProperty(QStringLiteral("template_name"));
            project->removeProperty(QStringLiteral("template_configurations"));
            // The handler is asked when the project names no template; without a handler, or when
            // it declines, opening fails.
            if (templateName.isEmpty()
                && !(templateNotFoundHandler
                     && templateNotFoundHandler->templateNotFound(templates, name, templateName))) {
                closeSolution();
                endStage(progress);
                throw SolutionLoadError(QStringLiteral("no template for project "), name);
            }
            const XMLElement *element = templates.findTemplate(templateName);
            if (!element) {
                closeSolution();
                endStage(progress);
                throw SolutionLoadError(templateName, QStringLiteral("project template not found"));
            }
            // Empty parts are dropped, so Debug;;Release gives two configurations.
            templates.instantiateProject(solutionOf(project), project, element,
                                         configurationText.split(QLatin1Char(';'), Qt::SkipEmptyParts));
            endStage(progress);
        }
        // Expanding changes the nodes, but that is part of opening and not an edit, so the
        // modified marks and the change log are reset.
        clearModified(root, true);
        clearPropertyChangeLog();
        endStage(progress);
    }

    QStringList packages;
    collectPackageDependencies(root, packages);
    // The signal is sent once with the whole list. A listener connected directly has finished
    // before the property group files are cleared.
    if (!packages.isEmpty()) {
        emit solutionPackageDependencies(packages);
        clearPropertyGroupFiles();
    }

    beginStage(progress, QStringLiteral("Mapping project information"), projectsStage);
    mapProjects(progress);
    endStage(progress);

    if (!m_pendingDynamicFolders.isEmpty()) {
        beginStage(progress, QStringLiteral("Populating dynamic folders"), ProjectLoadProgressInterface::FoldersStage);
        // A copy, so the loop doesn't depend on the member while folders are refreshed.
        const ProjectElementList folders = m_pendingDynamicFolders;
        const int total = int(folders.size());
        for (int number = 1; number <= total; ++number) {
            ProjectElement *folder = folders.at(number - 1);
            QString text = QStringLiteral("Populating folder ") + quoted(folder->name());
            if (ProjectElement *project = projectOf(folder))
                text += QStringLiteral(" in project ") + quoted(project->name());
            beginStage(progress, text, ProjectLoadProgressInterface::FoldersStage);
            // Only folders have content; a path on another kind of node is an ordinary property.
            if (folder->isFolder())
                refreshDynamicFolder(folder);
            endStage(progress);
            // Reported after the folder is done, where the templated projects report before the
            // work.
            if (progress)
                progress->setProgress(number, total);
        }
        clearModified(root, true);
        clearPropertyChangeLog();
        endStage(progress);
    }

    solutionOpened(root);
    // The file name and the time are set before the signal, so a listener finds them in place, and
    // they are not reached when a step above throws.
    m_openedSolutionFile = fileName;
    m_openTime = QDateTime::currentDateTime();
    emit solutionLoaded();
}
