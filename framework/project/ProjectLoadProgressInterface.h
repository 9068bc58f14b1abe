#pragma once

#include <QString>
#include <QStringList>

// What opening a solution reports: nested stages with a kind (0 projects, 1 steps, 2 files,
// 3 folders), messages, the outermost stage's progress, and a chance for a user interface to
// stay alive while a load command runs.
class ProjectLoadProgressInterface
{
public:
    enum StageKind { ProjectsStage = 0, StepsStage = 1, FilesStage = 2, FoldersStage = 3 };

    virtual ~ProjectLoadProgressInterface() = default;

    virtual void beginStage(const QString &text, int kind) = 0;
    virtual void endStage() = 0;
    virtual void message(const QString &text) = 0;
    // The number of stages begun and not yet ended.
    virtual int depth() const = 0;
    virtual void setProgress(int done, int total) = 0;
    virtual void keepAlive() = 0;
    virtual QStringList messages() const = 0;
};
