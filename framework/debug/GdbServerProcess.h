#pragma once

#include <QProcess>

class ProjectTargetInterfaceHelperFunctions;

// A GDB server program started by the GDB-server target; whatever it prints goes to the
// target log.
class GdbServerProcess : public QProcess
{
    Q_OBJECT

public:
    // The helper functions are not owned.
    explicit GdbServerProcess(ProjectTargetInterfaceHelperFunctions *callbacks, QObject *parent = nullptr);
    ~GdbServerProcess() override;

    // Message flags of the server's own output in the log.
    static constexpr int outputFlags = 0x8000000;

private slots:
    void onStandardError();
    void onStandardOutput();

private:
    void report(const QByteArray &bytes);

    ProjectTargetInterfaceHelperFunctions *m_callbacks = nullptr;
};
