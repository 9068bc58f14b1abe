/*
 * Flattens a tree of projects and their dependencies into one ordered list of build items. The
 * walk goes down from solutions and folders to projects, places a project's dependencies ahead of
 * it, then adds the project as one item or file by file. Barriers mark where later items must wait
 * for earlier ones. The list under construction also serves as the record of what is already
 * placed, while m_listing holds the path of projects being expanded and exposes cycles.
 */
#include "project/BuildListMaker.h"

#include "build/Builder.h"
#include "build/Idler.h"
#include "editor/PunctuationProvider.h"
#include "project/BuildRequestFlags.h"
#include "project/ProjectSystem.h"

namespace {

QString quoted(const QString &text)
{
    return PunctuationProvider::instance().quoted(text);
}

} // namespace

BuildListMaker::BuildListMaker(ProjectSystem &system, Builder *firstBuilder, Idler *idler, quint32 flags,
                               bool batch, bool whole)
    : m_system(system)
    , m_builder(firstBuilder)
    , m_idler(idler)
    , m_flags(flags)
    , m_batch(batch)
    , m_whole(whole)
{
}

// Flags are not compared, so a task-begin item counts as much as the work item that follows it.
bool BuildListMaker::isListed(const ProjectElement *node, const QString &configuration) const
{
    for (const BuildListItem &item : m_list) {
        if (item.node == node && item.configuration == configuration)
            return true;
    }
    return false;
}

void BuildListMaker::addBarrier()
{
    m_list.append(BuildListItem());
}

void BuildListMaker::addWork(ProjectElement *node, const QString &configuration, quint32 flags)
{
    m_list.append({node, configuration, flags, QString()});
}

void BuildListMaker::addTaskBegin(ProjectElement *node, const QString &configuration)
{
    const int steps = m_system.buildStepCount(node, configuration, m_flags);
    // The total shares the flag word with the request bits, so it is held to 16 bits: 12 steps are
    // stored as 12 << buildStepTotalShift.
    const quint32 total = quint32(steps) & 0xffffu;
    m_list.append({node, configuration, m_flags | BuildTaskBegin | (total << buildStepTotalShift),
                   m_system.buildCaption(node, configuration, int(m_flags))});
}

void BuildListMaker::addTask(ProjectElement *node, const QString &configuration, quint32 endFlags)
{
    addTaskBegin(node, configuration);
    addWork(node, configuration, m_flags | endFlags);
}

void BuildListMaker::addSolutionProjects(ProjectElement *node, const QString &configuration)
{
    for (ProjectElement *child = m_system.firstChild(node); child; child = m_system.nextSibling(child)) {
        if (m_system.isProject(child))
            addProjectItems(child, configuration, configuration, true);
        else if (m_system.isSolution(child) || m_system.isFolder(child))
            addSolutionProjects(child, configuration);
    }
}

void BuildListMaker::addProjectItems(ProjectElement *node, const QString &configuration, const QString &batchBase,
                                     bool withDependencies)
{
    // A batch can give one project several configurations. The recursion hands batchBase on
    // unchanged, so dependencies choose theirs from the same base.
    const QStringList configurations =
        m_batch ? m_system.batchBuildConfigurations(node, batchBase) : QStringList{configuration};
    for (const QString &current : configurations) {
        // Just the exact value "No" lets a configuration through; an empty value skips it too.
        if (m_system.propertyValue(node, m_system.generalProperty(ProjectSystem::BuildExcludeFromBuild), current)
            != QLatin1String("No"))
            continue;
        const QStringList dependencies =
            withDependencies ? m_system.dependencyNames(node, configuration, false) : QStringList();
        bool reported = false;
        int dependencyCount = 0;
        // The group opens with the first message, so a project without trouble shows none. Without
        // a builder the messages are dropped and no group needs closing.
        auto report = [&](const QString &text, bool isError) {
            if (!m_builder)
                return;
            if (!reported) {
                m_builder->beginGroup(node, QStringLiteral("Dependency error detected in ")
                                          + quoted(m_system.nodeName(node)),
                                      configuration, 0);
                reported = true;
            }
            if (isError)
                m_builder->error(text);
            else
                m_builder->warning(text);
        };
        // Pushed before the dependencies are walked, so that one leading back here is found; every
        // way out of the loop below must pop it again.
        m_listing.append({node, current});
        for (const QString &name : dependencies) {
            if (m_idler)
                m_idler->idle();
            // Items already placed stay in the list; the project's remaining configurations are
            // given up.
            if (m_system.buildCancelled()) {
                m_listing.removeLast();
                return;
            }
            ProjectElement *dependency = m_system.findProject(node, name);
            if (!dependency) {
                report(QStringLiteral("Can't find project ") + quoted(name), false);
                continue;
            }
            if (!m_system.hasConfiguration(dependency, current)) {
                report(QStringLiteral("Configuration ") + quoted(current)
                           + QStringLiteral(" doesn't apply to dependent project ")
                           + quoted(m_system.nodeName(dependency)),
                       false);
                continue;
            }
            // This must come before the isListed() test: a project on the path has no items yet,
            // so that test would miss it and the recursion would not end. If A needs B and B needs
            // A, the path is A, B and the message reads A -> B -> A.
            const qsizetype cycleStart = m_listing.indexOf(qMakePair(dependency, current));
            if (cycleStart >= 0) {
                // A project that needs itself, directly or through others, cannot be ordered.
                QStringList names;
                for (qsizetype at = cycleStart; at < m_listing.size(); ++at)
                    names.append(m_system.nodeName(m_listing.at(at).first));
                names.append(m_system.nodeName(dependency));
                report(QStringLiteral("Cyclic project dependency: ") + names.join(QStringLiteral(" -> ")), true);
                m_system.setBuildFailed(true);
                continue;
            }
            // Placed earlier through another project; it still counts, so that the barrier below
            // is added.
            if (isListed(dependency, current)) {
                ++dependencyCount;
                continue;
            }
            // A dependency that can't run in parallel gets a barrier on both sides, which keeps
            // its items apart from its neighbours'.
            const bool parallel = m_system.canBuildInParallel(dependency, current);
            if (!parallel)
                addBarrier();
            addProjectItems(dependency, current, batchBase, withDependencies);
            if (!parallel)
                addBarrier();
            ++dependencyCount;
        }
        m_listing.removeLast();
        if (reported && m_builder)
            m_builder->endGroup(nullptr, configuration);
        if (dependencyCount > 0)
            addBarrier();
        // Another project may have pulled this one in as a dependency already.
        if (isListed(node, current))
            continue;
        if (m_whole) {
            addTask(node, current, BuildTaskEnd);
        } else {
            // With two files the order is begin, first file, second file, barrier, project. The
            // barrier holds the project's own step back until its files are done.
            addTaskBegin(node, current);
            addFileItems(node, current);
            addBarrier();
            addWork(node, current, m_flags | BuildTaskEnd | BuildThisNodeOnly);
        }
    }
}

void BuildListMaker::addFileItems(ProjectElement *node, const QString &configuration)
{
    for (ProjectElement *child = m_system.firstChild(node); child; child = m_system.nextSibling(child)) {
        if (m_system.isFolder(child)) {
            // A unity build folder goes in as a single item and its files are not listed; other
            // folders are just walked through.
            if (m_system.isUnityBuildFolder(child, configuration, m_flags))
                addWork(child, configuration, m_flags);
            else
                addFileItems(child, configuration);
        } else if (m_system.isFile(child)) {
            addWork(child, configuration, m_flags);
        }
    }
}
