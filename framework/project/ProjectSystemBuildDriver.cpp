// The build driver: a build request becomes a build list, which runs over the builders given,
// each dispatched item recorded and replayed by a BuildThread.
#include "project/ProjectSystem.h"

#include "base/FileSystem.h"
#include "build/BuildThread.h"
#include "build/Builder.h"
#include "build/Idler.h"
#include "build/NullBuilder.h"
#include "project/BuildCommandText.h"
#include "project/BuildListItem.h"
#include "project/BuildListMaker.h"
#include "project/BuildRequestFlags.h"
#include "project/ProjectElementWatcher.h"

#include <memory>
#include <vector>

namespace {

// Runs a build from a chosen node down to a result code. build() clears the failed and cancelled
// states, makes a list suited to the kind of node and hands it to runBuildList(). That method
// spreads the items over builder slots, one BuildThread to a slot, and runs the pre-build and
// post-build commands around each project's items. The failed and cancelled states live in the
// ProjectSystem and are polled between items, so whoever calls runBuildList() directly starts with
// whatever states are set. BuildListItems watches for destroyed nodes during the run, because
// waiting and commands can let nodes go away.
const QString alwaysRun = QStringLiteral("Always Run");
const QString keepGoingNote =
    QStringLiteral("Build failed - continuing because 'keep going on error' has been enabled");

// The list's own copy of its items; an item whose node goes away during the run is skipped.
class BuildListItems : public ProjectElementWatcher
{
public:
    BuildListItems(ProjectSystem &system, const QList<BuildListItem> &list)
        : m_system(system)
        , m_items(list.cbegin(), list.cend())
        , m_removed(m_items.size(), false)
    {
        // From here on the system holds a pointer to this object; the destructor takes it back, so
        // the object must not outlive the system.
        m_system.addElementWatcher(this);
    }

    ~BuildListItems() override { m_system.removeElementWatcher(this); }

    // A copy would not be registered as a watcher and would keep pointers to destroyed nodes.
    BuildListItems(const BuildListItems &) = delete;
    BuildListItems &operator=(const BuildListItems &) = delete;

    // Compares pointers only and does not look into the element. The search goes on after a match,
    // since one node can stand in several items, such as its begin and end items.
    void elementDestroyed(const ProjectElement *element) override
    {
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            if (m_items[index].node == element) {
                m_items[index].node = nullptr;
                // The flag is needed besides the null node: an item that had no node from the
                // start is a barrier, which must still be waited at, while a removed item is
                // passed over.
                m_removed[index] = true;
            }
        }
    }

    std::size_t size() const { return m_items.size(); }
    const BuildListItem &at(std::size_t index) const { return m_items[index]; }
    bool isRemoved(std::size_t index) const { return m_removed[index]; }

private:
    ProjectSystem &m_system;
    std::vector<BuildListItem> m_items;
    // Declared after m_items, because the constructor takes its size from that member and members
    // are initialised in the order of declaration.
    std::vector<bool> m_removed;
};

} // namespace

// Returns 0 when nothing was done or the arguments are unusable, 1 when work was done, 2 when the
// build failed and 3 when it was cancelled. The caller may pass no idler; a plain local one then
// serves for the run.
int ProjectSystem::build(ProjectElement *node, const QString &configuration, int builderCount,
                         Builder *const *builders, Idler *idler, quint32 flags, bool withDependencies, bool batch)
{
    setBuildCancelled(false);
    setBuildFailed(false);
    if (!node || builderCount < 1 || !builders || !builders[0])
        return 0;
    Idler plainIdler;
    if (!idler)
        idler = &plainIdler;

    bool worked = false;
    if (isSolution(node)) {
        const bool whole = builderCount == 1 || (flags & BuildParallelProjects);
        BuildListMaker maker(*this, builders[0], idler, flags, batch, whole);
        maker.addSolutionProjects(node, configuration);
        worked = runBuildList(maker.list(), builderCount, builders, idler);
    } else if (isProject(node) || isFolder(node)) {
        bool whole = builderCount == 1 || (flags & (BuildParallelProjects | BuildThisNodeOnly));
        // With several builders and neither flag, a folder is asked about its unity build and a
        // project about its staging command. For example, with four builders and no flags, a
        // "Staging" project with a non-empty post-build stage command gets true, and one with an
        // empty command gets false.
        if (!whole && isFolder(node))
            whole = isUnityBuildFolder(node, configuration, flags);
        else if (!whole)
            whole = projectTypeName(node, configuration) == QLatin1String("Staging")
                && !expandedPropertyValue(node, generalProperty(StagePostBuildCommand), configuration).isEmpty();
        BuildListMaker maker(*this, builders[0], idler, flags, batch, whole);
        maker.addProjectItems(node, configuration, configuration, withDependencies);
        worked = runBuildList(maker.list(), builderCount, builders, idler);
    } else {
        // A single file builds on the first builder whatever the count.
        BuildListMaker maker(*this, builders[0], idler, flags, false, true);
        maker.addTask(node, configuration, BuildTaskEnd);
        worked = runBuildList(maker.list(), 1, builders, idler);
    }
    // Cancelling is tested first, so a build that was both cancelled and failed returns 3.
    if (buildCancelled())
        return 3;
    if (buildFailed())
        return 2;
    return worked ? 1 : 0;
}

// Hands out the items in list order and returns whether any reaped thread did work. Failure is not
// in the return value; it is left in buildFailed(). With two builders and the items A, B, barrier,
// C, A and B run side by side, the barrier waits for both, and then C starts.
bool ProjectSystem::runBuildList(const QList<BuildListItem> &list, int builderCount, Builder *const *builders,
                                 Idler *idler)
{
    Idler plainIdler;
    if (!idler)
        idler = &plainIdler;
    const std::size_t count = builders && builderCount > 0 ? std::size_t(builderCount) : 0;
    // Slot n belongs to builders[n]; an empty pointer means that this builder is free.
    std::vector<std::unique_ptr<BuildThread>> threads(count);
    std::vector<Builder *> busy;
    busy.reserve(count);
    BuildListItems items(*this, list);
    bool result = false;
    // Failures passed over with keep going still fail the build once it has run.
    bool passedOver = false;

    auto collectBusy = [&]() {
        busy.clear();
        for (std::size_t slot = 0; slot < count; ++slot) {
            if (threads[slot])
                busy.push_back(builders[slot]);
        }
    };
    auto freeBuilder = [&]() -> Builder * {
        for (std::size_t slot = 0; slot < count; ++slot) {
            if (!threads[slot])
                return builders[slot];
        }
        return nullptr;
    };
    // The common way out for a stop before the end. It steps the running threads until each has
    // ended, and only then drops them and finishes the idler. Work done by these last threads is
    // not added to the result, and no post-build command runs for them.
    auto stopSequence = [&]() {
        // The running threads wind up by themselves; they are not reaped.
        for (bool running = true; running;) {
            collectBusy();
            idler->waitForBuilders(int(busy.size()), busy.data());
            running = false;
            for (auto &thread : threads) {
                if (thread && !thread->step())
                    running = true;
                else
                    thread.reset();
            }
        }
        if (buildFailed()) {
            for (std::size_t slot = 0; slot < count; ++slot)
                builders[slot]->markTerminated();
        }
        threads.clear();
        idler->finish();
        // The failed state was cleared each time a failure was passed over, so it has to be set
        // again for build() to return 2.
        if (passedOver)
            setBuildFailed(true);
        return result;
    };

    // A failed or cancelled state set before the call stops the run before its first item.
    if (count == 0 || buildFailed() || buildCancelled())
        return stopSequence();

    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items.isRemoved(index))
            continue;
        // This is a copy, so its node pointer stays set even when the node is destroyed and the
        // stored item is cleared. Hence isRemoved() is asked again before each use of the node
        // after anything that may have let it go.
        const BuildListItem item = items.at(index);
        if (item.flags & BuildTaskBegin) {
            // Items with BuildNoCommands start neither command here, which lets a checking run
            // pass over the list without side effects from them.
            if (!(item.flags & BuildNoCommands)) {
                // A builder that runs a started command cannot run another.
                if (Builder *builder = freeBuilder())
                    runPreBuildCommand(item.node, item.configuration, builder, idler, item.flags & BuildForce);
            }
            // The pre-build command lets the user interface run, which may remove the node.
            if (!items.isRemoved(index))
                idler->beginTask(item.node, item.title, item.configuration, int(item.flags >> buildStepTotalShift));
        } else {
            bool dispatched = false;
            bool draining = false;
            // Each pass steps the busy slots and starts the item on the first free slot it meets.
            // The loop ends only with at least one slot free, so the next item, or a pre-build
            // command, finds a builder.
            for (;;) {
                collectBusy();
                // A free builder takes the item at once; only a run with nothing to hand out sleeps
                // until a busy builder's child writes or ends.
                const bool canDispatch = item.node && !dispatched && !items.isRemoved(index) && busy.size() < count;
                if (!canDispatch)
                    idler->waitForBuilders(int(busy.size()), busy.data());
                std::vector<bool> freed(count, false);
                for (std::size_t slot = 0; slot < count; ++slot) {
                    if (BuildThread *thread = threads[slot].get()) {
                        // A thread that has not ended stays in its slot and is stepped again on
                        // the next pass.
                        if (!thread->step())
                            continue;
                        // The result gathers the work of the whole run so far, and the post-build
                        // command below is told this sum, not the work of one thread.
                        result |= thread->didWork();
                        if ((thread->flags() & BuildTaskEnd) && thread->node()) {
                            idler->endTask(thread->node(), thread->configuration());
                            // Its builder is free now: the command it ran has finished.
                            if (!(thread->flags() & BuildNoCommands))
                                runPostBuildCommand(thread->node(), thread->configuration(), builders[slot], idler,
                                                    result);
                        }
                        // The thread's own request counts too: a barrier carries no flags, and a
                        // failure reaped while waiting at one must not stop a keep-going build.
                        if (buildFailed() && ((item.flags | thread->flags()) & BuildKeepGoing)) {
                            builders[slot]->note(keepGoingNote);
                            builders[slot]->endGroup(nullptr, QString());
                            // Cleared so that the check after the loop does not stop the run;
                            // passedOver remembers the failure until the end.
                            setBuildFailed(false);
                            passedOver = true;
                        }
                        threads[slot].reset();
                        freed[slot] = true;
                    } else if (!freed[slot] && item.node && !dispatched && !items.isRemoved(index)) {
                        builders[slot]->enterTaskGroup(item.node, item.configuration);
                        threads[slot] = std::make_unique<BuildThread>(item.node, item.configuration, builders[slot],
                                                                    idler, item.flags);
                        threads[slot]->start();
                        dispatched = true;
                        // One item takes one slot. Slots after this one are stepped on the next
                        // pass.
                        break;
                    }
                }
                std::size_t busyCount = 0;
                for (const auto &thread : threads)
                    busyCount += thread ? 1 : 0;
                // An item whose node went away meanwhile is given up.
                const bool waitsForDispatch = item.node && !dispatched && !items.isRemoved(index);
                if (waitsForDispatch)
                    continue;
                if (busyCount == 0)
                    break;
                // Waiting goes on while every slot is taken, at a barrier, and while draining.
                // With one builder this makes the run strictly serial: the count is 1 after each
                // start, so the loop stays until it is 0.
                if (busyCount == count || !item.node || draining)
                    continue;
                // Running threads may be left behind here; the passes made for later items step
                // and reap them.
                if (index + 1 < items.size())
                    break;
                // After the last item no later pass would reap the threads, so the loop stays
                // until none is busy.
                draining = true;
            }
        }
        if (buildFailed() || buildCancelled())
            return stopSequence();
    }
    threads.clear();
    idler->finish();
    if (passedOver)
        setBuildFailed(true);
    return result;
}

// Splits the command at " && " and gives the parts to the builder one by one, inside a single
// group. The directory is made first, since the parts run in it, but not when commands are only
// shown.
void ProjectSystem::runCustomCommand(ProjectElement *node, const QString &configuration, Builder *builder,
                                     Idler *, const QString &command, const QString &directory, const QString &title)
{
    if (!showCommandsOnly())
        makeDirectoryPath(directory);
    builder->reset();
    builder->beginGroup(node, title, configuration, 0);
    // Every part runs; a failing one does not keep the next from running.
    for (const QStringList &words : commandSequence(command, QStringLiteral(" && ")))
        builder->runCommand(directory, words, QString());
    builder->endGroup(node, configuration);
}

// Runs the command only when it is set and needed: when forced, when its control property says so,
// or when a trial pass finds something to build.
void ProjectSystem::runPreBuildCommand(ProjectElement *node, const QString &configuration, Builder *builder,
                                       Idler *idler, bool force)
{
    if (!node || !builder)
        return;
    const QString command = expandedPropertyValue(node, generalProperty(PreBuildCommand), configuration);
    if (command.isEmpty())
        return;
    if (!force && expandedPropertyValue(node, generalProperty(PreBuildCommandControl), configuration) != alwaysRun) {
        // The trial gets its own builder and idler, so it leaves the caller's untouched.
        // BuildNoCommands belongs in its flags, as otherwise the check could itself start the
        // commands it is deciding about.
        NullBuilder nothing;
        Idler quiet;
        if (!buildProjectSteps(node, configuration, &nothing, &quiet, BuildCheckOnly | BuildQuiet | BuildNoCommands))
            return;
    }
    runCustomCommand(node, configuration, builder, idler, command,
                     expandedPropertyValue(node, generalProperty(PreBuildCommandWorkingDirectory), configuration),
                     QStringLiteral("Pre-build command "));
}

// Needs no trial pass as the pre-build command does, since the caller already knows whether work
// was done. Without work the command runs only under its control property.
void ProjectSystem::runPostBuildCommand(ProjectElement *node, const QString &configuration, Builder *builder,
                                        Idler *idler, bool buildOccurred)
{
    if (!node || !builder)
        return;
    const QString command = expandedPropertyValue(node, generalProperty(PostBuildCommand), configuration);
    if (command.isEmpty())
        return;
    if (!buildOccurred
        && expandedPropertyValue(node, generalProperty(PostBuildCommandControl), configuration) != alwaysRun)
        return;
    runCustomCommand(node, configuration, builder, idler, command,
                     expandedPropertyValue(node, generalProperty(PostBuildCommandWorkingDirectory), configuration),
                     QStringLiteral("Post-build command "));
}
