/*
 * Works out which projects depend on which, in what order to build them and which configurations a
 * batch build covers. Dependency names are read from a semicolon-separated property, resolved to
 * projects and then walked depth first. The build order puts dependencies before their users and
 * reports a cycle, while the closure lists a project before what it needs and says nothing of
 * cycles. Both walks use the output list itself as the record of projects already handled.
 */
#include "project/ProjectSystem.h"

#include "base/Wildcard.h"
#include "project/ProjectElement.h"

namespace {

// The projects on the path from the first project asked for down to the one being entered,
// so that a project that depends on itself, directly or through others, is reported.
void addInBuildOrder(const ProjectSystem &system, ProjectElement *project, const QString &configuration,
                     ProjectElementList &list, ProjectElementList &visiting, QString &cycle)
{
    // A listed project already has its dependencies in front of it, so one shared by two others is
    // walked and listed once.
    if (!project || list.contains(project))
        return;
    if (visiting.contains(project)) {
        // Only the first cycle is described. If A needs B and B needs A, A is entered again with
        // visiting at [A, B], which gives "A -> B -> A". Returning here cuts the recursion, and
        // the list still ends up as B, A.
        if (cycle.isEmpty()) {
            QStringList names;
            for (qsizetype i = visiting.indexOf(project); i < visiting.size(); ++i)
                names.append(system.nodeName(visiting.at(i)));
            names.append(system.nodeName(project));
            cycle = QStringLiteral("Cyclic project dependency: %1").arg(names.join(QStringLiteral(" -> ")));
        }
        return;
    }
    visiting.append(project);
    const ProjectElementList dependencies = system.dependencyProjects(project, configuration);
    for (ProjectElement *dependency : dependencies)
        addInBuildOrder(system, dependency, configuration, list, visiting, cycle);
    // The project leaves the path and is listed only after its dependencies, which is what puts
    // them before it in the order.
    visiting.removeLast();
    list.append(project);
}

} // namespace

QStringList ProjectSystem::dependencyNames(const ProjectElement *node, const QString &configuration,
                                           bool localOnly) const
{
    const PropertyClass *dependencies = generalProperty(ProjectDependencies);
    QString text = localOnly ? localPropertyValue(node, dependencies, configuration)
                             : propertyValue(node, dependencies, configuration);
    // Line breaks are dropped before splitting, so a value spread over lines as "A;\nB" gives A
    // and B. Blanks are kept and remain part of a name.
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

ProjectElementList ProjectSystem::dependencyProjects(const ProjectElement *node, const QString &configuration) const
{
    ProjectElementList projects;
    const QStringList names = dependencyNames(node, configuration, false);
    for (const QString &name : names) {
        // A name that findProject does not resolve is left out without an error.
        if (ProjectElement *project = findProject(node, name))
            projects.append(project);
    }
    return projects;
}

void ProjectSystem::addBuildOrder(ProjectElement *project, const QString &configuration,
                                  ProjectElementList &list, QString *error) const
{
    // The list belongs to the caller and may already hold projects; those are skipped, so repeated
    // calls extend one common order. The error text is written only when a cycle is found.
    ProjectElementList visiting;
    QString cycle;
    addInBuildOrder(*this, project, configuration, list, visiting, cycle);
    if (error && !cycle.isEmpty())
        *error = cycle;
}

ProjectElementList ProjectSystem::buildOrder(const ProjectElement *node, const QString &configuration,
                                             QString *error) const
{
    ProjectElementList list;
    ProjectElementList visiting;
    QString cycle;
    if (isSolution(node)) {
        // The projects share one list, so a project reached earlier as a dependency is not added
        // again when its own turn comes.
        const ProjectElementMap &projects = node->projects();
        for (ProjectElement *project : projects)
            addInBuildOrder(*this, project, configuration, list, visiting, cycle);
    } else if (isProject(node)) {
        addInBuildOrder(*this, const_cast<ProjectElement *>(node), configuration, list, visiting, cycle);
    }
    if (error && !cycle.isEmpty())
        *error = cycle;
    return list;
}

void ProjectSystem::addDependencyClosure(ProjectElement *project, const QString &configuration,
                                         ProjectElementList &list) const
{
    if (!project || list.contains(project))
        return;
    // Listing the project before descending is what ends the recursion on a cycle. If A needs B
    // and B needs C, the result is A, B, C, where buildOrder gives C, B, A.
    list.append(project);
    const ProjectElementList dependencies = dependencyProjects(project, configuration);
    for (ProjectElement *dependency : dependencies)
        addDependencyClosure(dependency, configuration, list);
}

ProjectElementList ProjectSystem::dependencyClosure(ProjectElement *project, const QString &configuration) const
{
    ProjectElementList list;
    addDependencyClosure(project, configuration, list);
    return list;
}

bool ProjectSystem::canBuildInParallel(const ProjectElement *node, const QString &configuration) const
{
    const QString value = propertyValue(node, generalProperty(ProjectCanBuildInParallel), configuration);
    // "Default" leaves the decision to the project type. Any value other than "Default" and "Yes",
    // an empty one included, means no.
    if (value == QLatin1String("Default")) {
        const QString type = propertyValue(node, generalProperty(ProjectType), configuration);
        return type != QLatin1String("Staging") && type != QLatin1String("Combining");
    }
    return value == QLatin1String("Yes");
}

QStringList ProjectSystem::batchBuildConfigurations(const ProjectElement *node, const QString &configuration) const
{
    const QStringList patterns = propertyValue(node, generalProperty(BatchBuildConfigurations), configuration)
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "Common" is a candidate only when it is the single pattern; in "Common;Debug" it is not
    // offered for selection.
    const bool commonOnly = patterns.size() == 1 && patterns.first() == QLatin1String("Common");
    const QStringList candidates = configurationNames(node, commonOnly ? (IncludeCommon | IncludePublic)
                                                                       : int(IncludePublic));
    // A configuration is built once, however many patterns select it.
    QStringList selected;
    auto select = [&selected](const QString &name) {
        if (!selected.contains(name))
            selected.append(name);
    };
    for (const QString &pattern : patterns) {
        if (!pattern.contains(QLatin1Char('*'))) {
            for (const QString &candidate : candidates) {
                // A pattern without a star ignores case and takes the first candidate that fits,
                // in the candidate's own spelling. So "debug" selects "Debug", while "debug*" does
                // not, because wildcards respect case.
                if (candidate.compare(pattern, Qt::CaseInsensitive) == 0) {
                    select(candidate);
                    break;
                }
            }
            continue;
        }
        for (const QString &candidate : candidates) {
            if (wildcardMatch(pattern, candidate, Qt::CaseSensitive))
                select(candidate);
        }
    }
    return selected;
}

void ProjectSystem::setBatchBuildConfigurations(ProjectElement *node, const QString &configuration,
                                                const QStringList &names)
{
    setPropertyValue(node, generalProperty(BatchBuildConfigurations), configuration, names.join(QLatin1Char(';')));
}
