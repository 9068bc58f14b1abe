#pragma once

#include "build/Builder.h"
#include "build/Idler.h"
#include "project/ProjectElementWatcher.h"

#include <QString>
#include <QStringList>

#include <vector>

// One build item recorded once and replayed step by step on a real builder, so that several
// items build at once on one thread: start records the item's operations by running the step
// generator against this object, and each step call replays them until a command has been
// started. No operating-system thread is involved.
class BuildThread : public Builder, public Idler, public ProjectElementWatcher
{
public:
    BuildThread(ProjectElement *node, const QString &configuration, Builder *builder, Idler *idler,
                quint32 flags);
    ~BuildThread() override;

    BuildThread(const BuildThread &) = delete;
    BuildThread &operator=(const BuildThread &) = delete;

    void start();
    // True once every recorded step is done; false while a command runs.
    bool step();
    bool didWork() const { return m_didWork; }
    int stepCount() const { return int(m_steps.size()); }

    // Null once the node has been removed from the tree.
    ProjectElement *node() const { return m_node; }
    const QString &configuration() const { return m_configuration; }
    quint32 flags() const { return m_flags; }
    Builder *builder() const { return m_builder; }

    // Recording.
    void beginGroup(ProjectElement *node, const QString &text, const QString &configuration, int flags) override;
    void endGroup(ProjectElement *node, const QString &configuration) override;
    void runCommand(const QString &workingDirectory, const QStringList &arguments,
                    const QString &outputFile) override;
    bool handleFile(const QString &path) override;
    void beginTask(ProjectElement *node, const QString &title, const QString &configuration,
                   int stepTotal) override;
    void stepTask(ProjectElement *node, const QString &configuration) override;
    void endTask(ProjectElement *node, const QString &configuration) override;

    // Passed on to the real builder at once.
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void note(const QString &text) override;
    void status(const QString &text) override;
    void activity(const QString &text) override;
    DiagnosticParser *diagnosticParser() override;

    void elementDestroyed(const ProjectElement *element) override;

private:
    enum Operation {
        BeginGroup = 0,
        EndGroup = 1,
        StartCommand = 2,
        FinishCommand = 3,
        BeginTask = 4,
        StepTask = 5,
        EndTask = 6,
        HandleFile = 7,
    };

    struct Step
    {
        int operation = BeginGroup;
        ProjectElement *node = nullptr;
        QString configuration;
        QString text;
        int number = 0;
        QString workingDirectory;
        QStringList arguments;
        QString outputFile;
    };

    void record(Step step) { m_steps.push_back(std::move(step)); }
    void record(int operation, ProjectElement *node, const QString &configuration, const QString &text = QString(),
                int number = 0)
    {
        record(Step{operation, node, configuration, text, number, {}, {}, {}});
    }

    std::vector<Step> m_steps;
    ProjectElement *m_node = nullptr;
    QString m_configuration;
    Builder *m_builder = nullptr;
    Idler *m_idler = nullptr;
    DiagnosticParser *m_parser = nullptr;
    quint32 m_flags = 0;
    bool m_didWork = false;
    std::size_t m_cursor = 0;
};
