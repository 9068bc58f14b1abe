#pragma once

#include "project/ProjectLoadProgressInterface.h"

class BuildLog;
class BuildLogItem;

// Shows the stages of a solution load or save in the main build log: the outermost stage as a
// timed card with a progress count, nested stages as groups inside it, messages as plain rows.
// The rows stay in the log after the object is gone.
class AtriumProjectLoadProgress : public ProjectLoadProgressInterface
{
public:
    // The log is not owned and must outlive the object.
    explicit AtriumProjectLoadProgress(BuildLog *log);

    void beginStage(const QString &text, int kind) override;
    void endStage() override;
    void message(const QString &text) override;
    int depth() const override { return m_depth; }
    void setProgress(int done, int total) override;
    void keepAlive() override;
    QStringList messages() const override { return m_messages; }

    BuildLogItem *stageRow() const { return m_stageRow; }

private:
    BuildLog *m_log = nullptr;
    int m_depth = 0;
    BuildLogItem *m_stageRow = nullptr;
    QStringList m_messages;
};
