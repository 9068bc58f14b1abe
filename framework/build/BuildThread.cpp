/*
 * Records the operations of one build item and replays them on the real builder and idler. start
 * fills m_steps through the recording overrides, then the caller repeats step, which moves
 * m_cursor along and hands back control whenever a command is started or still running. Messages
 * skip the recording and go straight to the builder. Removed nodes are cleared from the item and
 * its steps, so a replayed step may carry a null node.
 */
#include "build/BuildThread.h"

#include "base/FileSystem.h"
#include "project/ProjectSystem.h"

BuildThread::BuildThread(ProjectElement *node, const QString &configuration, Builder *builder, Idler *idler,
                         quint32 flags)
    : m_node(node)
    , m_configuration(configuration)
    , m_builder(builder)
    , m_idler(idler)
    , m_parser(builder ? builder->diagnosticParser() : nullptr)
    , m_flags(flags)
{
    // The user interface runs while the steps are replayed, and may remove nodes meanwhile.
    if (projectSystem)
        projectSystem->addElementWatcher(this);
}

BuildThread::~BuildThread()
{
    if (projectSystem)
        projectSystem->removeElementWatcher(this);
}

void BuildThread::start()
{
    m_steps.clear();
    m_cursor = 0;
    // This object is passed as both builder and idler, so the generator's calls land in the
    // recording overrides. Without a project system or node nothing is recorded and didWork stays
    // false.
    m_didWork = projectSystem && m_node
        && projectSystem->buildProjectSteps(m_node, m_configuration, this, this, m_flags);
    m_cursor = 0;
}

bool BuildThread::step()
{
    while (m_cursor < m_steps.size()) {
        // The reference holds because replay never resizes m_steps; calling start from inside a
        // replayed operation would leave it dangling.
        const Step &current = m_steps[m_cursor];
        switch (current.operation) {
        case BeginGroup:
            if (m_builder)
                m_builder->beginGroup(current.node, current.text, current.configuration, current.number);
            break;
        case EndGroup:
            if (m_builder)
                m_builder->endGroup(current.node, current.configuration);
            break;
        case StartCommand:
            // The cursor moves on before the command starts, so the next call arrives at the
            // matching FinishCommand instead of starting the command again.
            ++m_cursor;
            if (m_builder)
                m_builder->startCommand(current.workingDirectory, current.arguments, current.outputFile);
            return false;
        case FinishCommand:
            // The cursor stays put while the command runs, so each later call polls this same
            // step.
            if (m_builder && !m_builder->commandFinished(current.node, current.configuration))
                return false;
            // A failed or cancelled build drops the remaining steps. The recorded EndTask will not
            // be reached, so the idler is told here that the task is over.
            if (projectSystem && (projectSystem->buildFailed() || projectSystem->buildCancelled())) {
                if (m_idler)
                    m_idler->endTask(current.node, current.configuration);
                m_cursor = m_steps.size();
                return true;
            }
            break;
        case BeginTask:
            if (m_idler)
                m_idler->beginTask(current.node, current.text, current.configuration, current.number);
            break;
        case StepTask:
            if (m_idler)
                m_idler->stepTask(current.node, current.configuration);
            break;
        case EndTask:
            if (m_idler)
                m_idler->endTask(current.node, current.configuration);
            // The cursor has already advanced here, so continue is needed to pass over the shared
            // increment below the switch.
            ++m_cursor;
            if (m_cursor == m_steps.size())
                return true;
            continue;
        case HandleFile:
            // A refused file is removed and the build marked as failed. Replay does not stop here;
            // the flag is looked at when the next FinishCommand completes.
            if (m_builder && !m_builder->handleFile(current.text)) {
                removeFile(current.text);
                if (projectSystem)
                    projectSystem->setBuildFailed(true);
            }
            break;
        default:
            break;
        }
        ++m_cursor;
    }
    return true;
}

void BuildThread::beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags)
{
    record(BeginGroup, node, configuration, text, flags);
}

void BuildThread::endGroup(ProjectElement *node, const QString &configuration)
{
    record(EndGroup, node, configuration);
}

void BuildThread::runCommand(const QString &workingDirectory, const QStringList &arguments,
                             const QString &outputFile)
{
    Step start;
    start.operation = StartCommand;
    start.workingDirectory = workingDirectory;
    start.arguments = arguments;
    start.outputFile = outputFile;
    // One command becomes two steps. If they are steps 0 and 1, the first step call starts the
    // command and returns false with the cursor at 1; later calls poll until it finishes, and the
    // cursor then reaches 2.
    record(std::move(start));
    record(FinishCommand, m_node, m_configuration);
}

bool BuildThread::handleFile(const QString &path)
{
    record(HandleFile, nullptr, QString(), path);
    // Nothing has run during recording, so the file is accepted for now and the real builder
    // judges it at replay.
    return true;
}

void BuildThread::beginTask(ProjectElement *node, const QString &title, const QString &configuration,
                            int stepTotal)
{
    record(BeginTask, node, configuration, title, stepTotal);
}

void BuildThread::stepTask(ProjectElement *node, const QString &configuration)
{
    record(StepTask, node, configuration);
}

void BuildThread::endTask(ProjectElement *node, const QString &configuration)
{
    record(EndTask, node, configuration);
}

void BuildThread::error(const QString &text)
{
    if (m_builder)
        m_builder->error(text);
}

void BuildThread::warning(const QString &text)
{
    if (m_builder)
        m_builder->warning(text);
}

void BuildThread::note(const QString &text)
{
    if (m_builder)
        m_builder->note(text);
}

void BuildThread::status(const QString &text)
{
    if (m_builder)
        m_builder->status(text);
}

void BuildThread::activity(const QString &text)
{
    if (m_builder)
        m_builder->activity(text);
}

DiagnosticParser *BuildThread::diagnosticParser()
{
    return m_parser;
}

void BuildThread::elementDestroyed(const ProjectElement *element)
{
    if (m_node == element)
        m_node = nullptr;
    // The steps are kept and only their nodes cleared, so the cursor and stepCount remain valid.
    for (Step &step : m_steps) {
        if (step.node == element)
            step.node = nullptr;
    }
}
