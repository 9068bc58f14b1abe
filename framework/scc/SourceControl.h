#pragma once

#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <memory>

class BuildLog;
class BuildLogItem;
class SourceCodeControlSystem;

// The program-wide source-control service: the mutex that keeps provider calls apart and the
// "Version Control" log in the output window, through which source control reports progress.
class SourceControl : public QObject
{
    Q_OBJECT

public:
    // The system is not owned and must outlive the service. Changes of the program's settings
    // are passed to the system's providers.
    explicit SourceControl(SourceCodeControlSystem *system, QObject *parent = nullptr);
    ~SourceControl() override;

    // The service of the program; null before one exists.
    static SourceControl *instance();

    SourceCodeControlSystem *system() const { return m_system; }
    QRecursiveMutex &mutex() { return m_mutex; }
    // Made on first use and added to the output window as the pane "Version Control".
    BuildLog *log();
    bool hasOpenGroup() const;
    BuildLogItem *beginGroup(const QString &text, int flags);
    void endGroup(const QString &status);
    void clearLog();
    void setTaskTotal(int total);
    // Every 200 steps the windows get to repaint.
    void setTaskDone(int done);
    // Runs the current provider's extra command under the log group "Running <name> command ",
    // with the provider's messages copied into the log; a failure is reported in a box.
    // Answers the provider's result.
    bool runExtra(const QString &name);

    static const QString &paneName();

public slots:
    void showLog();

protected:
    // The error box of a failed extra command; tests answer it without a modal box.
    virtual void reportFailure(const QString &heading, const QString &text);

private:
    SourceCodeControlSystem *m_system = nullptr;
    QRecursiveMutex m_mutex;
    QPointer<BuildLog> m_log;
    // The log while no output window has taken it.
    std::unique_ptr<BuildLog> m_ownLog;
};
